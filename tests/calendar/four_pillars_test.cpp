/*
 * Checks the year, month, day and hour pillars of a moment and the readings derived from them. A
 * solar date becomes a LunarDate, and FourPillars reads that date under a ZiHourMode, which
 * decides whether 23:00 to midnight still counts to the calendar day. The tests use moments where
 * a pillar changes, such as 23:30 or the exact time of a solar term, and compare both sides. Later
 * tests fix the palaces, 胎元, 胎息, hidden stems and growth stages for known charts.
 */
#include "calendar/FourPillars.h"

#include <gtest/gtest.h>

using namespace ovantu::calendar;

namespace {

FourPillars pillarsAt(int y, int m, int d, int h, int mi, int s = 0, ZiHourMode mode = ZiHourMode::CalendarDate) {
    return FourPillars(LunarDate::fromSolar(SolarDate::fromYmdHms(y, m, d, h, mi, s)), mode);
}

// Asks from 1 June, well inside the lunar year, so the terms belong to the given year. The result
// is dereferenced unchecked, so the key must be a term name the date knows.
SolarDate termMoment(int year, std::string_view key) {
    return *LunarDate::fromSolar(SolarDate::fromYmd(year, 6, 1)).termMoment(key);
}

// Goes through epoch milliseconds so that a step back over an hour, day or month boundary needs no
// handling here.
SolarDate minutesEarlier(const SolarDate& moment, int minutes) {
    const auto ms = epochMillisecondsOfChinaDateTime(moment.toDateTime()) - minutes * 60000LL;
    return SolarDate::fromDateTime(chinaDateTimeFromEpochMilliseconds(ms));
}

} // namespace

TEST(FourPillars, ZiHourAt2330) {
    const auto kept = pillarsAt(2024, 2, 10, 23, 30);
    // The hour stem follows from the day stem: a 甲 day opens with 甲子, a 乙 day with 丙子. At 23:30
    // the day stays 甲辰 while the hour is already that of 乙巳.
    EXPECT_EQ(kept.toString(), "甲辰 丙寅 甲辰 丙子");
    EXPECT_EQ(kept.dayGanZhi(), LunarDate::fromSolar(SolarDate::fromYmd(2024, 2, 10)).dayGanZhi());
    const auto rolled = kept.withZiHourMode(ZiHourMode::NextDayAt23);
    EXPECT_EQ(rolled.dayGanZhi(), LunarDate::fromSolar(SolarDate::fromYmd(2024, 2, 11)).dayGanZhi());
    EXPECT_EQ(rolled.dayGanZhi(), "乙巳");
    // The hour is the 子 hour of the next day in both modes.
    EXPECT_EQ(rolled.hourGanZhi(), "丙子");
    EXPECT_EQ(rolled.hourGanZhi(), LunarDate::fromSolar(SolarDate::fromYmdHms(2024, 2, 11, 0, 30, 0)).hourGanZhi());
    // The same readings straight from the date.
    const auto& date = kept.lunar();
    // These functions take the date without a mode, so each day reading exists in a kept and a
    // rolled form.
    EXPECT_EQ(dayXunKept(date), kept.dayXun());
    EXPECT_EQ(dayXunRolled(date), rolled.dayXun());
    // 甲辰 and 乙巳 lie in the same ten days, so both forms give the same empty branches.
    EXPECT_EQ(dayXunKongKept(date), "寅卯");   // 甲辰
    EXPECT_EQ(dayXunKongRolled(date), "寅卯"); // 乙巳
    EXPECT_EQ(hourXun(date), "甲戌");          // 丙子
    EXPECT_EQ(monthXunExact(date), "甲子");    // 丙寅
    EXPECT_EQ(monthXunKongExact(date), "戌亥");
    EXPECT_EQ(yearXunExact(date), "甲辰");     // 甲辰
    EXPECT_EQ(yearXunKongExact(date), "寅卯");
    // withZiHourMode returned a changed copy; the source keeps its mode.
    EXPECT_EQ(kept.ziHourMode(), ZiHourMode::CalendarDate);
}

TEST(FourPillars, ModeNumbers) {
    auto p = pillarsAt(2024, 2, 10, 23, 30);
    p.setZiHourMode(1);
    EXPECT_EQ(p.ziHourMode(), ZiHourMode::NextDayAt23);
    // Of the numbers tried here, only 1 selects the next day; the rest fall back to the calendar
    // date.
    for (int mode : {0, 2, 7, -1}) {
        p.setZiHourMode(mode);
        EXPECT_EQ(p.ziHourMode(), ZiHourMode::CalendarDate) << mode;
    }
    // The sense is opposite to the mode numbers: true keeps the calendar date, whereas mode 1
    // rolls the day over.
    EXPECT_EQ(ziHourModeForSetting(true), ZiHourMode::CalendarDate);
    EXPECT_EQ(ziHourModeForSetting(false), ZiHourMode::NextDayAt23);
    // The shared pillars of a date keep the calendar date; changing a copy
    // does not touch them.
    const auto date = LunarDate::fromSolar(SolarDate::fromYmdHms(2024, 2, 10, 23, 30, 0));
    FourPillars copy = date.fourPillars();
    copy.setZiHourMode(1);
    EXPECT_EQ(date.fourPillars().ziHourMode(), ZiHourMode::CalendarDate);
    // Equal addresses show that repeated calls hand out one shared object, which is why a change
    // to a copy must not reach it.
    EXPECT_EQ(&date.fourPillars(), &date.fourPillars());
}

TEST(FourPillars, YearAndMonthChangeAtTheTermMoment) {
    // The term's own second already belongs to the new year and month. The year pillar turns here,
    // not at the lunar new year, which falls on 10 February in 2024.
    const SolarDate liChun = termMoment(2024, "立春");
    const FourPillars at(LunarDate::fromSolar(liChun), ZiHourMode::CalendarDate);
    EXPECT_EQ(at.yearGanZhi(), "甲辰");
    EXPECT_EQ(at.monthGanZhi(), "丙寅");
    const FourPillars before(LunarDate::fromSolar(minutesEarlier(liChun, 1)), ZiHourMode::CalendarDate);
    EXPECT_EQ(before.yearGanZhi(), "癸卯");
    EXPECT_EQ(before.monthGanZhi(), "乙丑");

    // 惊蛰 opens a month but no year, so only the month pillar is compared.
    const SolarDate jingZhe = termMoment(2024, "惊蛰");
    EXPECT_EQ(FourPillars(LunarDate::fromSolar(jingZhe), ZiHourMode::CalendarDate).monthGanZhi(), "丁卯");
    EXPECT_EQ(FourPillars(LunarDate::fromSolar(minutesEarlier(jingZhe, 1)), ZiHourMode::CalendarDate).monthGanZhi(),
              "丙寅");
}

TEST(FourPillars, Palaces) {
    struct Case { SolarDate moment; const char* yearMonthHour; const char* ming; const char* shen; };
    // With 寅 counted as 1, the expected 命宫 is 14 less month plus hour, or 26 less the sum once it
    // reaches 14. The last case sits on that edge: 子 is 11 and 辰 is 3, so 26 - 14 = 12, which is
    // 丑. A 甲 year starts 寅 with 丙, so the twelfth branch carries 丁.
    const std::vector<Case> cases{
        // Year 甲, month 寅, hour 卯.
        {SolarDate::fromYmdHms(2024, 2, 20, 6, 0, 0), "甲丙卯", "丙子", "庚午"},
        // Year 甲, month 子, hour 子: 身宫 at 丑 takes the month-stem rule's 丁.
        {SolarDate::fromYmdHms(2024, 12, 10, 0, 30, 0), "甲丙子", "己巳", "丁丑"},
        // Year 甲, month 子, hour 辰.
        {SolarDate::fromYmdHms(2024, 12, 10, 8, 0, 0), "甲丙辰", "丁丑", "己巳"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment.toYmdHms());
        const FourPillars p(LunarDate::fromSolar(c.moment), ZiHourMode::CalendarDate);
        // Confirms the inputs first, so a wrong pillar is not mistaken for a wrong palace.
        EXPECT_EQ(p.yearStem() + p.monthStem() + p.hourBranch(), c.yearMonthHour);
        EXPECT_EQ(p.mingGong(), c.ming);
        EXPECT_EQ(p.shenGong(), c.shen);
    }
}

TEST(FourPillars, TaiYuanAndTaiXi) {
    EXPECT_EQ(pillarsAt(2024, 2, 20, 12, 0).monthGanZhi(), "丙寅");
    // 胎元 moves the month stem on by one and the branch by three: 丙寅 gives 丁巳. 癸亥 below wraps in
    // both cycles to 甲寅.
    EXPECT_EQ(pillarsAt(2024, 2, 20, 12, 0).taiYuan(), "丁巳");
    EXPECT_EQ(pillarsAt(2023, 11, 20, 12, 0).monthGanZhi(), "癸亥");
    EXPECT_EQ(pillarsAt(2023, 11, 20, 12, 0).taiYuan(), "甲寅");
    const auto jiaZi = pillarsAt(2024, 3, 1, 12, 0);
    EXPECT_EQ(jiaZi.dayGanZhi(), "甲子");
    // 胎息 takes the partners of the day pillar: 甲 combines with 己 and 子 with 丑.
    EXPECT_EQ(jiaZi.taiXi(), "己丑");
    EXPECT_EQ(pillarsAt(2024, 3, 7, 12, 0).dayGanZhi(), "庚午");
    EXPECT_EQ(pillarsAt(2024, 3, 7, 12, 0).taiXi(), "乙未");
    // 胎息 follows the day pillar of the mode.
    EXPECT_EQ(pillarsAt(2024, 2, 29, 23, 30, 0, ZiHourMode::NextDayAt23).taiXi(), "己丑");
}

TEST(FourPillars, DerivedReadings) {
    const auto p = pillarsAt(2024, 2, 10, 12, 0); // 甲辰 丙寅 甲辰 庚午
    EXPECT_EQ(p.hourGanZhi(), "庚午");
    // Ten gods are read against the day stem 甲, in the order of the branch's hidden stems.
    EXPECT_EQ(p.hiddenStemTenGods("丑"), (std::vector<std::string>{"正财", "正印", "正官"}));
    EXPECT_EQ(p.dayHiddenStems(), (std::vector<std::string>{"戊", "乙", "癸"}));
    EXPECT_EQ(p.dayHiddenStemTenGods(), (std::vector<std::string>{"偏财", "劫财", "正印"}));
    EXPECT_EQ(p.monthHiddenStemTenGods(), (std::vector<std::string>{"比肩", "食神", "偏财"}));
    EXPECT_EQ(p.yearNaYin(), "覆灯火");
    EXPECT_EQ(p.hourNaYin(), "路旁土");
    EXPECT_EQ(p.dayXun(), "甲辰");
    EXPECT_EQ(p.dayXunKong(), "寅卯");
    EXPECT_EQ(p.hourXun(), "甲子");
    EXPECT_EQ(p.hourXunKong(), "戌亥");
    EXPECT_EQ(p.monthGrowthStage(), "临官"); // 甲 on 寅
    EXPECT_EQ(p.dayGrowthStage(), "衰");     // 甲 on 辰
    EXPECT_EQ(p.hourGrowthStage(), "死");    // 甲 on 午
    // Branch indexes run from 0 for 子 to 11 for 亥; 12 is out of range and gives an empty text.
    EXPECT_EQ(p.growthStageOfDayStem(11), "长生");
    EXPECT_EQ(p.growthStageOfDayStem(12), "");
    EXPECT_EQ(p.dayStemIndex(), 0);
    EXPECT_EQ(p.dayBranchIndex(), 4);
}
