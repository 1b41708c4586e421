#pragma once

// The flow rows below the pillar table: the twelve months of a year counted
// from jie to jie (流月), the days of one month (流日) and the twelve double
// hours of one day (流时). The day stem is the chart's; it only labels the
// ten gods of the cells.

#include "bazi/BaZiCells.h"

#include <string_view>
#include <vector>

namespace ovantu::bazi {

// The 12 months whose jie day falls after 1 February of `year`: 立春 ... 大雪
// of the year and 小寒 of the next.
std::vector<MonthCell> buildLiuYueList(int year, std::string_view dayStem);

// One cell per day from the date (decimal texts, normally a month cell's y, m,
// d) up to the day before the first jie after it; a jie on the date itself is
// passed over. Throws BaZiError for a text that is not a decimal number and
// calendar::CalendarError for a date the calendar rejects.
std::vector<DayCell> buildLiuRiList(std::string_view y, std::string_view m, std::string_view d,
                                    std::string_view dayStem);

// The 12 double hours 子 ... 亥 of the date (the moments 00:00, 02:00, ...,
// 22:00); throws like buildLiuRiList.
std::vector<HourCell> buildLiuShiList(std::string_view y, std::string_view m, std::string_view d,
                                      std::string_view dayStem);

// The three lists a chart opens with for its flow year: buildLiuYueList of the
// year, buildLiuRiList from its first month and buildLiuShiList of that
// month's first day (each empty when the one before is). What does not depend
// on the day stem is made once per year and kept (at most 128 years), so a
// chart only labels the ten gods. Throws as the three functions do.
struct FlowYearLists {
    std::vector<MonthCell> months;
    std::vector<DayCell> days;
    std::vector<HourCell> hours;
};
FlowYearLists flowYearLists(int year, std::string_view dayStem);

} // namespace ovantu::bazi
