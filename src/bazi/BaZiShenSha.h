#pragma once

// The spirit stars (神煞) of one column of a BaZi chart: the stars the natal
// year stem, year branch, month branch, day stem and day branch put on the
// column's stem and branch, then the fixed rules on the column's own pillar
// (void branches, 学堂, the special days of the day column, 童子煞, 金神).

#include "bazi/BaZiCells.h"
#include "calendar/ShenSha.h"

#include <span>
#include <string>
#include <vector>

namespace ovantu::bazi {

// Character to the names that target it, from the five keyed tables evaluated
// at the natal year stem, year branch, month branch (pillars[1]), day stem and
// day branch (pillars[2]). Reads pillars 0 to 2 only; a missing or unknown
// pillar contributes nothing.
calendar::ShenShaResult shenShaByCharacter(std::span<const std::string> pillars);

// One cell {name, name} per spirit star of column c (0 to 8), names of more
// characters first, equal lengths in the order they were found. Reads pillars
// 0, 1, 2 and c, voids 0 and 2 and naYins 0; an index outside a list, or a
// column outside 0 to 8, gives what the available entries give (an empty list
// for a column that has no pillar).
std::vector<TextValueCell> buildPillarShenSha(int c, std::span<const std::string> pillars,
                                              std::span<const std::string> voids,
                                              std::span<const std::string> naYins);

// The same with the hits of shenShaByCharacter(pillars) already evaluated. The
// form above reads the tables for the column's two characters alone, which
// is cheaper for the one column or the six of a chart.
std::vector<TextValueCell> buildPillarShenSha(int c, std::span<const std::string> pillars,
                                              std::span<const std::string> voids,
                                              std::span<const std::string> naYins,
                                              const calendar::ShenShaResult& hits);

// The cells of columns 0 to columns.size() - 1, each as the first
// buildPillarShenSha gives it; what they read of the natal pillars is found once.
void buildColumnsShenSha(std::span<const std::string> pillars, std::span<const std::string> voids,
                         std::span<const std::string> naYins, std::span<std::vector<TextValueCell>> columns);

} // namespace ovantu::bazi
