#pragma once

#include <string_view>

namespace ovantu::liuren {

// The three transmissions (三传) of a lesson, initial transmission first, as three
// branch characters. No rule computes them: the table decides every cell.
//
// dayPillar: day stem + day branch ("甲子"); upperBranch: branch index 0..11 of the
// upper branch of the first lesson (the heaven branch over the day stem's lodging
// branch); shehai: 1 the 涉害深度法 variant, 2 the 直取孟仲季 variant (they differ
// in 23 of the 720 cells).
// Returns "" for a shehai other than 1 or 2, a text that is no day pillar, or a
// branch index outside 0..11.
std::string_view lookupSanChuan(std::string_view dayPillar, int upperBranch, int shehai);

} // namespace ovantu::liuren
