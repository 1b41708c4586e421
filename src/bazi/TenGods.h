#pragma once

// Ten gods, hidden stems and growth stages as the BaZi chart labels them, all
// seen from the chart's day stem. Inputs are one stem or branch character; any
// other text gives "" (or blank cells), never an error.

#include "bazi/BaZiCells.h"

#include <string>
#include <string_view>
#include <vector>

namespace ovantu::bazi {

// Exactly three cells: the hidden stems of `branch` (main stem first) with
// their full ten gods against `dayStem`, padded with blank cells.
std::vector<TextValueCell> buildCangGanCells(std::string_view dayStem, std::string_view branch);

// The one-character ten god of the branch's main hidden stem ("印"), "" when
// either text is unknown.
std::string branchTenGod(std::string_view dayStem, std::string_view branch);

// The one-character ten god of a stem ("比"), "" when either text is unknown.
std::string stemTenGod(std::string_view dayStem, std::string_view stem);

// The same by index: day stem [0, 9] against a branch [0, 11] or a stem
// [0, 9]; "" for an index out of range.
const std::string& branchTenGodAt(int dayStem, int branch);
const std::string& stemTenGodAt(int dayStem, int stem);
// The growth stage of `stem` on `branch` (earth grows with fire: 戊 as 丙,
// 己 as 丁), "" when either text is unknown.
std::string growthStage(std::string_view stem, std::string_view branch);

} // namespace ovantu::bazi
