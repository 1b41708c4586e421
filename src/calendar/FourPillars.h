#pragma once

// The eight characters of a moment: year pillar from the 立春 moment, month
// pillar from the jie moments, day pillar by the zi-hour convention, hour
// pillar (always the 子 hour of the next day from 23:00). Around them the
// derived readings every chart system uses: na-yin, xun heads and void pairs,
// hidden stems with their ten gods, the day stem's growth stages and the
// pillars 命宫, 身宫, 胎元 and 胎息.
//
// The zi-hour convention is always passed explicitly: a FourPillars is a value
// that carries its own mode, so no reader depends on a mode another caller set.

#include "calendar/LunarDate.h"

#include <string>
#include <vector>

namespace ovantu::calendar {

enum class ZiHourMode : int {
    // 1: the day pillar moves on to the next day's pillar at 23:00.
    NextDayAt23 = 1,
    // 2: the day pillar is that of the calendar date through 23:59.
    CalendarDate = 2,
};

// A stored mode number: 1 is NextDayAt23, any other value CalendarDate.
ZiHourMode ziHourModeOf(int mode);
// The mode chosen by the setting "isZiShi": on keeps the calendar date (2),
// off moves on at 23:00 (1).
ZiHourMode ziHourModeForSetting(bool isZiShi);

// Xun heads and void pairs of a date's pairs, straight from the date (the
// kept day pair is LunarDate::dayGanZhi, the rolled one dayGanZhiRolled; the
// void pair of the hour is LunarDate::hourXunKong).
std::string hourXun(const LunarDate& date);
std::string dayXunRolled(const LunarDate& date);
std::string dayXunKept(const LunarDate& date);
std::string monthXunExact(const LunarDate& date);
std::string yearXunExact(const LunarDate& date);
std::string dayXunKongRolled(const LunarDate& date);
std::string dayXunKongKept(const LunarDate& date);
std::string monthXunKongExact(const LunarDate& date);
std::string yearXunKongExact(const LunarDate& date);

class FourPillars {
public:
    FourPillars(const LunarDate& lunar, ZiHourMode mode);

    ZiHourMode ziHourMode() const { return mode_; }
    // 1 gives NextDayAt23, any other value CalendarDate. Changes only this value.
    void setZiHourMode(int mode) { mode_ = ziHourModeOf(mode); }
    FourPillars withZiHourMode(ZiHourMode mode) const;
    const LunarDate& lunar() const { return lunar_; }

    // Single characters; the day ones follow the mode.
    std::string yearStem() const;
    std::string yearBranch() const;
    std::string monthStem() const;
    std::string monthBranch() const;
    std::string dayStem() const;
    std::string dayBranch() const;
    std::string hourStem() const;
    std::string hourBranch() const;
    int dayStemIndex() const;   // [0, 9]
    int dayBranchIndex() const; // [0, 11]

    // Pillar texts ("甲子").
    std::string yearGanZhi() const;
    std::string monthGanZhi() const;
    std::string dayGanZhi() const;
    std::string hourGanZhi() const;

    std::string yearNaYin() const;
    std::string monthNaYin() const;
    std::string dayNaYin() const;
    std::string hourNaYin() const;

    // Void pairs ("戌亥") and xun heads ("甲子") of the pillars.
    std::string yearXunKong() const;
    std::string monthXunKong() const;
    std::string dayXunKong() const;
    std::string hourXunKong() const;
    std::string yearXun() const;
    std::string monthXun() const;
    std::string dayXun() const;
    std::string hourXun() const;

    // Hidden stems of each pillar's branch, main stem first.
    std::vector<std::string> yearHiddenStems() const;
    std::vector<std::string> monthHiddenStems() const;
    std::vector<std::string> dayHiddenStems() const;
    std::vector<std::string> hourHiddenStems() const;
    // Their ten gods seen from the day stem.
    std::vector<std::string> yearHiddenStemTenGods() const;
    std::vector<std::string> monthHiddenStemTenGods() const;
    std::vector<std::string> dayHiddenStemTenGods() const;
    std::vector<std::string> hourHiddenStemTenGods() const;
    // Ten gods of the hidden stems of any branch text (empty for a non-branch).
    std::vector<std::string> hiddenStemTenGods(std::string_view branch) const;

    // Growth stage of the day stem on each pillar's branch.
    std::string yearGrowthStage() const;
    std::string monthGrowthStage() const;
    std::string dayGrowthStage() const;
    std::string hourGrowthStage() const;
    // On a branch index [0, 11]; "" outside.
    std::string growthStageOfDayStem(int branchIndex) const;

    std::string mingGong() const; // 命宫
    std::string shenGong() const; // 身宫
    std::string taiYuan() const;  // 胎元
    std::string taiXi() const;    // 胎息

    // "甲辰 丙寅 甲辰 丙子"
    std::string toString() const;

private:
    LunarDate lunar_;
    ZiHourMode mode_;
};

} // namespace ovantu::calendar
