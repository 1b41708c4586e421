#pragma once

// The pillar info list: the 34 texts of a moment that every chart system but
// BaZi starts from, read by position. And the month-general (月将) lookups of
// the Liu Ren and Jin Kou charts.
//
//  0- 7 year, month, day, hour stem and branch (day by the zi-hour mode)
//  8-11 their void pairs     12-15 their na-yin     16-19 their xun heads
// 20-23 last term at or before the moment, its moment; first term after, its moment
// 24-25 lunar month (negative for a leap month) and day, in decimal
// 26-29 the same pair of zhong-qi (中气)    30-33 the same pair of jie (节)
// Term moments are "yyyy-MM-dd HH:mm:ss".

#include "calendar/FourPillars.h"
#include "calendar/SolarDate.h"

#include <string>
#include <string_view>
#include <vector>

namespace ovantu::calendar {

inline constexpr std::size_t pillarInfoListSize = 34;

// Named positions of the list: list[PillarInfoIndex::dayXun].
struct PillarInfoIndex {
    static constexpr std::size_t yearStem = 0;
    static constexpr std::size_t yearBranch = 1;
    static constexpr std::size_t monthStem = 2;
    static constexpr std::size_t monthBranch = 3;
    static constexpr std::size_t dayStem = 4;
    static constexpr std::size_t dayBranch = 5;
    static constexpr std::size_t hourStem = 6;
    static constexpr std::size_t hourBranch = 7;
    static constexpr std::size_t yearXunKong = 8;
    static constexpr std::size_t monthXunKong = 9;
    static constexpr std::size_t dayXunKong = 10;
    static constexpr std::size_t hourXunKong = 11;
    static constexpr std::size_t yearNaYin = 12;
    static constexpr std::size_t monthNaYin = 13;
    static constexpr std::size_t dayNaYin = 14;
    static constexpr std::size_t hourNaYin = 15;
    static constexpr std::size_t yearXun = 16;
    static constexpr std::size_t monthXun = 17;
    static constexpr std::size_t dayXun = 18;
    static constexpr std::size_t hourXun = 19;
    static constexpr std::size_t prevTermName = 20;
    static constexpr std::size_t prevTermTime = 21;
    static constexpr std::size_t nextTermName = 22;
    static constexpr std::size_t nextTermTime = 23;
    static constexpr std::size_t lunarMonth = 24;
    static constexpr std::size_t lunarDay = 25;
    static constexpr std::size_t prevQiName = 26;
    static constexpr std::size_t prevQiTime = 27;
    static constexpr std::size_t nextQiName = 28;
    static constexpr std::size_t nextQiTime = 29;
    static constexpr std::size_t prevJieName = 30;
    static constexpr std::size_t prevJieTime = 31;
    static constexpr std::size_t nextJieName = 32;
    static constexpr std::size_t nextJieTime = 33;
};

// The 34 texts of a moment (seconds kept) under a zi-hour mode; the caller
// chooses the mode, for the setting "isZiShi" with ziHourModeForSetting.
std::vector<std::string> buildPillarInfoList(const SolarDate& moment, ZiHourMode mode);
std::vector<std::string> buildPillarInfoList(const LunarDate& lunar, ZiHourMode mode);

// 月将 by the last zhong-qi (大寒 -> 0 子, 冬至 -> 1 丑 ... 雨水 -> 11 亥) or by the
// last jie (小寒 -> 0 子 ... 立春 -> 11 亥); any other name gives 11.
int monthGeneralByZhongQi(std::string_view termName);
int monthGeneralByJie(std::string_view termName);
// 月将 by the sun's place, from twelve fixed date rows of every year ("12-07
// 09:13" to "01-04 06:28" 寅 ... "11-08 20:55" to "12-07 09:13" 卯, both ends
// included, the first row that holds the moment wins); 寅 for a moment no row
// holds (before 01-04 06:28).
std::string monthGeneralFromDateTable(const SolarDate& moment);
// The branch index of monthGeneralFromDateTable; logs
// "----monthWillText----V3:" followed by the branch.
int monthGeneralBySun(const SolarDate& moment);

} // namespace ovantu::calendar
