#pragma once

// The BaZi engine: from a birth moment and a gender the whole chart the BaZi
// page shows. The zi-hour convention (the setting "isZiShi") and the current
// year (the page's clock) are inputs, so the result depends on nothing else.

#include "bazi/BaZiCells.h"
#include "calendar/DateTime.h"
#include "calendar/FourPillars.h"

#include <string_view>

namespace ovantu::bazi {

// `moment` is a civil date-time (UTC+8); gender 1 is male, any other value
// female. The chosen luck and flow year are those holding `currentYear`.
// Throws calendar::CalendarError ("wrong month 13", ...) for an impossible
// date or time.
BaZiChartResult computeBaZiChart(const calendar::DateTime& moment, int gender, calendar::ZiHourMode mode,
                                 int currentYear);

// The column rows of a pillar shown in column c (0 to 8): baZiInfo, zhuXing,
// cangGan, kongWang, xingYun, ziZuo and naYin, all against `dayStem`; the
// spirit stars are left to buildPillarShenSha. A column outside 0 to 8 is
// ignored.
void fillColumnRows(BaZiChartResult& chart, int c, std::string_view pillar, std::string_view dayStem);

// The luck-start text: "起运 出生Y年M个月D天 时间 yyyy-MM-dd".
std::string qiYunTextOf(int years, int months, int days, const calendar::SolarDate& start);

} // namespace ovantu::bazi
