#pragma once

// Declarations of the generated constant tables (generated/*.cpp, written by
// tools/liuren/gen_tables.py). Internal to the engine: readers use the lookups of
// SanChuanTable.h and LessonTypes.h.

#include "liuren/LessonTypes.h"

#include <array>
#include <string_view>

namespace ovantu::liuren::data {

// [pillar 0..59][upper branch 0..11] → three branch characters.
using SanChuanGrid = std::array<std::array<std::string_view, 12>, 60>;
extern const SanChuanGrid sanChuanVariant1;
extern const SanChuanGrid sanChuanVariant2;

extern const std::array<LessonTypeEntry, 720> lessonTypes;

} // namespace ovantu::liuren::data
