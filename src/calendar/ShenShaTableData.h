#pragma once

// Declarations of the generated spirit-star rows (generated/ShenShaData.cpp,
// written by tools/calendar/gen_shensha_tables.py). Internal to the calendar
// core: readers use the lookups of ShenShaTables.h.

#include "calendar/ShenShaTables.h"

#include <array>

namespace ovantu::calendar::shensha_data {

extern const std::array<KeyedShenShaRow, 5> byYearStemRows;
extern const std::array<KeyedShenShaRow, 14> byDayStemRows;
extern const std::array<KeyedShenShaRow, 10> byDayBranchRows;
extern const std::array<KeyedShenShaRow, 57> byMonthBranchRows;
extern const std::array<KeyedShenShaRow, 24> byMonthBranchExtraRows;
extern const std::array<KeyedShenShaRow, 15> byYearBranchRows;
extern const std::array<ShenShaCategory, 8> categories;
extern const std::array<KeyedShenShaRow, 1> xunDingRows;

} // namespace ovantu::calendar::shensha_data
