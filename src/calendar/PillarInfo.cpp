/*
 * Flattens one moment into a fixed-order list of texts, and maps a moment or a solar term name to
 * a month general. The list takes its pillar texts from a FourPillars built under the given mode,
 * while terms, lunar month and lunar day come straight from the LunarDate, so the mode does not
 * touch them. The month general comes either from a term name or from fixed date rows that ignore
 * the computed terms.
 */
#include "calendar/PillarInfo.h"

#include "base/DebugLog.h"
#include "calendar/StemBranchTables.h"

#include <array>
#include <cstdint>

namespace ovantu::calendar {

namespace {

struct MonthGeneralRow {
    int startMonth, startDay, startHour, startMinute;
    int endMonth, endDay, endHour, endMinute;
    std::string_view zodiac;
};

// The same rows every year; row 1 runs into January of the next year.
constexpr std::array<MonthGeneralRow, 12> monthGeneralRows{{
    {12, 7, 9, 13, 1, 4, 6, 28, "寅"},   {1, 4, 6, 28, 2, 1, 9, 50, "丑"},
    {2, 1, 9, 50, 3, 3, 4, 50, "子"},    {3, 3, 4, 50, 4, 4, 22, 58, "亥"},
    {4, 4, 22, 58, 5, 6, 23, 55, "戌"},  {5, 6, 23, 55, 6, 5, 22, 34, "酉"},
    {6, 5, 22, 34, 7, 4, 21, 6, "申"},   {7, 4, 21, 6, 8, 3, 21, 11, "未"},
    {8, 3, 21, 11, 9, 5, 4, 4, "午"},    {9, 5, 4, 4, 10, 8, 11, 2, "巳"},
    {10, 8, 11, 2, 11, 8, 20, 55, "辰"}, {11, 8, 20, 55, 12, 7, 9, 13, "卯"},
}};

// Moments of one year in time order, to the second.
std::int64_t momentKey(std::int64_t year, int month, int day, int hour, int minute, int second) {
    // Each factor exceeds the largest value of the field it makes room for (13 for months, 32 for
    // days), so keys sort like the dates. They are not a count of seconds, so differences between
    // them mean nothing.
    return ((((year * 13 + month) * 32 + day) * 24 + hour) * 60 + minute) * 60 + second;
}

void appendTerm(std::vector<std::string>& list, const SolarTermPoint& term) {
    list.push_back(term.name);
    list.push_back(term.solar.toYmdHms());
}

} // namespace

std::vector<std::string> buildPillarInfoList(const LunarDate& lunar, ZiHourMode mode) {
    const FourPillars p(lunar, mode);
    std::vector<std::string> list;
    list.reserve(pillarInfoListSize);
    list.push_back(p.yearStem());
    list.push_back(p.yearBranch());
    list.push_back(p.monthStem());
    list.push_back(p.monthBranch());
    list.push_back(p.dayStem());
    list.push_back(p.dayBranch());
    list.push_back(p.hourStem());
    list.push_back(p.hourBranch());
    const std::array<std::string, 4> pillars{p.yearGanZhi(), p.monthGanZhi(), p.dayGanZhi(), p.hourGanZhi()};
    // Each loop finishes one kind of text for all four pillars before the next kind starts;
    // readers rely on these positions through PillarInfoIndex.
    for (const auto& pillar : pillars)
        list.push_back(xunKongOf(pillar));
    for (const auto& pillar : pillars)
        list.emplace_back(naYinOf(pillar));
    for (const auto& pillar : pillars)
        list.push_back(xunOf(pillar));
    appendTerm(list, lunar.prevTerm());
    appendTerm(list, lunar.nextTerm());
    list.push_back(std::to_string(lunar.month()));
    list.push_back(std::to_string(lunar.day()));
    appendTerm(list, lunar.prevQi());
    appendTerm(list, lunar.nextQi());
    appendTerm(list, lunar.prevJie());
    appendTerm(list, lunar.nextJie());
    return list;
}

std::vector<std::string> buildPillarInfoList(const SolarDate& moment, ZiHourMode mode) {
    return buildPillarInfoList(LunarDate::fromSolar(moment), mode);
}

int monthGeneralByZhongQi(std::string_view termName) {
    // Steps back through every second list entry: i = 0 reads entry 23, i = 11 reads entry 1.
    for (int i = 0; i < 12; ++i) {
        if (termName == jieQiList[23 - 2 * i])
            return i;
    }
    return 11;
}

int monthGeneralByJie(std::string_view termName) {
    for (int i = 0; i < 12; ++i) {
        if (termName == jieQiList[22 - 2 * i])
            return i;
    }
    // Same value as a match at i = 11, so callers cannot tell an unknown name from that term.
    return 11;
}

std::string monthGeneralFromDateTable(const SolarDate& moment) {
    const std::int64_t y = moment.year();
    const auto now = momentKey(y, moment.month(), moment.day(), moment.hour(), moment.minute(), moment.second());
    for (const auto& row : monthGeneralRows) {
        const auto start = momentKey(y, row.startMonth, row.startDay, row.startHour, row.startMinute, 0);
        auto end = momentKey(y, row.endMonth, row.endDay, row.endHour, row.endMinute, 0);
        // Only the December row wraps: its January end sorts before its start, so the end moves to
        // the next year.
        if (end < start)
            end = momentKey(y + 1, row.endMonth, row.endDay, row.endHour, row.endMinute, 0);
        // Neighbouring rows share a boundary minute, so row order decides: 02-01 09:50:00 gives 丑,
        // one second later 子.
        if (start <= now && now <= end)
            return std::string(row.zodiac);
    }
    // Early January lands here, because the wrapping row starts in December of the moment's own
    // year; 01-02 still belongs to that 寅 span.
    return "寅";
}

int monthGeneralBySun(const SolarDate& moment) {
    const std::string zodiac = monthGeneralFromDateTable(moment);
    debugLog("----monthWillText----V3:" + zodiac);
    return branchIndexOf(zodiac);
}

} // namespace ovantu::calendar
