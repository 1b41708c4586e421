#pragma once

// Declarations of the generated constant tables (generated/*.cpp, written by
// tools/liuren/gen_tables.py). Internal to the engine: readers use the lookups of
// SanChuanTable.h, LessonTypes.h and ShenShaTables.h.

#include "liuren/engine/LessonTypes.h"
#include "liuren/engine/ShenShaTables.h"

#include <array>
#include <string_view>

namespace ovantu::liuren::data {

// [pillar 0..59][upper branch 0..11] → three branch characters.
using SanChuanGrid = std::array<std::array<std::string_view, 12>, 60>;
extern const SanChuanGrid sanChuanVariant1;
extern const SanChuanGrid sanChuanVariant2;

extern const std::array<LessonTypeEntry, 720> lessonTypes;

extern const std::array<ShenShaRow, 5> byYearStemRows;
extern const std::array<ShenShaRow, 14> byDayStemRows;
extern const std::array<ShenShaRow, 10> byDayBranchRows;
extern const std::array<ShenShaRow, 57> byMonthBranchRows;
extern const std::array<ShenShaRow, 24> byMonthBranchExtraRows;
extern const std::array<ShenShaRow, 15> byYearBranchRows;
extern const std::array<ShenShaCategory, 8> categories;
extern const std::array<ShenShaRow, 1> xunDingRows;

} // namespace ovantu::liuren::data
