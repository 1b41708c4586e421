#pragma once

// The ruling stem of the month (人元司令): within each month, counted from jie
// to jie, the hidden stems of the month branch rule in turn for a set number
// of days after the jie, the branch's main stem last.

#include "calendar/LunarDate.h"

#include <span>
#include <string>
#include <string_view>

namespace ovantu::bazi {

// The stem ruling at `moment` in the month of branch `monthBranch` (the month
// that began at the jie at or before the moment), "" when the branch is
// unknown or the moment lies in no segment.
std::string siMingStem(const calendar::LunarDate& lunar, std::string_view monthBranch,
                       const calendar::SolarDate& moment);

// The segment number of t among the dates (sorted first): 0 before the first,
// i + 1 in [dates[i], dates[i + 1]), the count at or after the last; 0 for a
// list of fewer than two dates.
int indexInSortedDates(const calendar::SolarDate& t, std::span<const calendar::SolarDate> dates);

} // namespace ovantu::bazi
