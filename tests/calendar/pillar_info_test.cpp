/*
 * Checks the flat list of strings that describes a moment by its pillars, solar terms and lunar
 * date, along with the month general lookups, the date caption and the day activities. Lists are
 * built from a solar moment plus a ZiHourMode, and PillarInfoIndex names the positions in them.
 * The mode decides whether the day pillar changes at 23:00 or stays with the calendar date, so
 * several tests build neighbouring moments and compare the same positions.
 */
#include "calendar/PillarInfo.h"

#include "base/DebugLog.h"
#include "calendar/CalendarError.h"
#include "calendar/DayActivities.h"
#include "calendar/TrueSolarTime.h"

#include <gtest/gtest.h>

using namespace ovantu::calendar;
using I = PillarInfoIndex;

namespace {

std::vector<std::string> listAt(int y, int m, int d, int h, int mi, int s, ZiHourMode mode) {
    return buildPillarInfoList(SolarDate::fromYmdHms(y, m, d, h, mi, s), mode);
}

} // namespace

TEST(PillarInfoList, LayoutOfAMoment) {
    const auto list = listAt(2024, 2, 10, 12, 0, 0, ZiHourMode::NextDayAt23);
    // The reads below index straight into the list, so a wrong size must end the test here.
    ASSERT_EQ(list.size(), pillarInfoListSize);
    // The first eight entries are stem and branch in turn for year, month, day and hour.
    const std::vector<std::string> pillars(list.begin(), list.begin() + 8);
    EXPECT_EQ(pillars, (std::vector<std::string>{"甲", "辰", "丙", "寅", "甲", "辰", "庚", "午"}));
    // The ten pairs from 甲辰 run to 癸丑 and leave out 寅 and 卯. The hour pair 庚午 lies in the ten from
    // 甲子, which leave out 戌 and 亥.
    EXPECT_EQ(list[I::yearXunKong], "寅卯");
    EXPECT_EQ(list[I::hourXunKong], "戌亥");
    EXPECT_EQ(list[I::yearNaYin], "覆灯火");
    EXPECT_EQ(list[I::hourNaYin], "路旁土");
    EXPECT_EQ(list[I::dayXun], "甲辰");
    EXPECT_EQ(list[I::hourXun], "甲子");
    EXPECT_EQ(list[I::prevTermName], "立春");
    EXPECT_EQ(list[I::prevJieName], "立春");
    // The latest term is itself a jie, so both entries name the same moment. The previous qi lies
    // further back, at 大寒.
    EXPECT_EQ(list[I::prevTermTime], list[I::prevJieTime]);
    EXPECT_EQ(list[I::nextTermName], "雨水");
    EXPECT_EQ(list[I::nextQiName], "雨水");
    EXPECT_EQ(list[I::prevQiName], "大寒");
    EXPECT_EQ(list[I::nextJieName], "惊蛰");
    EXPECT_EQ(list[I::lunarMonth], "1");
    EXPECT_EQ(list[I::lunarDay], "1");
    // The form yyyy-mm-dd hh:mm:ss has 19 characters.
    EXPECT_EQ(list[I::prevTermTime].size(), 19u);
    EXPECT_TRUE(list[I::prevTermTime].starts_with("2024-02-04 16:"));
}

TEST(PillarInfoList, ZiShiAt2330) {
    // The setting false moves the day pillar on at 23:00, and true keeps it until midnight. Noon
    // of either day serves as the yardstick because no mode matters at that hour.
    const auto rolled = listAt(2024, 2, 10, 23, 30, 0, ziHourModeForSetting(false));
    const auto kept = listAt(2024, 2, 10, 23, 30, 0, ziHourModeForSetting(true));
    const auto nextDay = listAt(2024, 2, 11, 12, 0, 0, ZiHourMode::CalendarDate);
    const auto sameDay = listAt(2024, 2, 10, 12, 0, 0, ZiHourMode::CalendarDate);
    // The void branches, the na yin and the xun derive from the day pair, so they must move or
    // stay together with it.
    for (std::size_t i : {I::dayStem, I::dayBranch, I::dayXunKong, I::dayNaYin, I::dayXun}) {
        EXPECT_EQ(rolled[i], nextDay[i]) << i;
        EXPECT_EQ(kept[i], sameDay[i]) << i;
    }
    EXPECT_NE(rolled[I::dayBranch], kept[I::dayBranch]);
    // The hour is the next day's 子 hour either way.
    const auto nextZi = listAt(2024, 2, 11, 0, 30, 0, ZiHourMode::CalendarDate);
    // The mode touches the day and not the hour: even the kept list takes its hour stem from the
    // following day.
    for (std::size_t i : {I::hourStem, I::hourBranch}) {
        EXPECT_EQ(rolled[i], nextZi[i]);
        EXPECT_EQ(kept[i], nextZi[i]);
    }
}

TEST(PillarInfoList, MomentExactlyAtATerm) {
    // Taking the moment from the term table itself hits the border exactly, with no rounding from
    // a typed time.
    const auto term = *LunarDate::fromSolar(SolarDate::fromYmd(2024, 6, 1)).termMoment("夏至");
    const auto list = buildPillarInfoList(term, ZiHourMode::CalendarDate);
    EXPECT_EQ(list[I::prevTermName], "夏至");
    EXPECT_EQ(list[I::prevTermTime], term.toYmdHms());
    // The term just reached counts as the previous one, so the next one is strictly later, and the
    // next qi skips ahead to 大暑.
    EXPECT_EQ(list[I::nextTermName], "小暑");
    EXPECT_EQ(list[I::prevQiName], "夏至");
    EXPECT_EQ(list[I::nextQiName], "大暑");
}

TEST(PillarInfoList, LeapMonthIsNegative) {
    const auto list = listAt(2020, 6, 1, 12, 0, 0, ZiHourMode::CalendarDate); // 闰四月 of 2020
    EXPECT_EQ(list[I::lunarMonth], "-4");
    EXPECT_EQ(list[I::lunarDay], "10");
}

// A list is only ever built for a real moment: the moment's fields are
// checked on the way in, from a picker's fields or a stored record's time.
TEST(PillarInfoList, ImpossibleMomentsAreRefused) {
    struct Case {
        DateTime at;
        const char* text;
    };
    // Fields left out are zero, which is valid for minutes and seconds. Hour 24 is refused and not
    // carried over to the next day, and February 29 fails in a year without one.
    const Case cases[] = {
        {{2024, 0, 1, 12}, "wrong month 0"},
        {{2023, 2, 29, 12}, "only 28 days in solar year 2023 month 2"},
        {{2024, 1, 1, 24}, "wrong hour 24"},
        {{-100000, 1, 1}, "wrong solar year -100000"},
        {{500000, 1, 1}, "wrong solar year 500000"},
    };
    for (const auto& c : cases) {
        // If nothing is thrown this text remains and fails the comparison, so a moment that is
        // wrongly accepted cannot pass unnoticed.
        std::string thrown = "(nothing thrown)";
        try {
            buildPillarInfoList(SolarDate::fromDateTime(c.at), ZiHourMode::CalendarDate);
        } catch (const CalendarError& e) {
            thrown = e.what();
        }
        EXPECT_EQ(thrown, c.text);
    }
}

TEST(MonthGeneral, ByTermNames) {
    // Both rows run backwards through the year so that the position equals the expected branch
    // index: 大寒 gives 0 (子) and 雨水 gives 11 (亥).
    const char* qi[] = {"大寒", "冬至", "小雪", "霜降", "秋分", "处暑", "大暑", "夏至", "小满", "谷雨", "春分", "雨水"};
    const char* jie[] = {"小寒", "大雪", "立冬", "寒露", "白露", "立秋", "小暑", "芒种", "立夏", "清明", "惊蛰", "立春"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(monthGeneralByZhongQi(qi[i]), i) << qi[i];
        EXPECT_EQ(monthGeneralByJie(jie[i]), i) << jie[i];
    }
    // Names of the other kind and the empty name fall back to 11. That is also the proper answer
    // for 雨水 and 立春, so a caller cannot tell the two cases apart.
    EXPECT_EQ(monthGeneralByZhongQi("立春"), 11);
    EXPECT_EQ(monthGeneralByJie("冬至"), 11);
    EXPECT_EQ(monthGeneralByJie(""), 11);
}

TEST(MonthGeneral, ByDateTable) {
    struct Case { SolarDate moment; const char* zodiac; };
    // The pair at 09:12:59 and 09:13:00 on December 7 fixes a border of the table to the second.
    // The entries for December 31 and January 2 are both 寅, so that span runs across the new year
    // until the border in January.
    for (const auto& c : std::vector<Case>{{SolarDate::fromYmdHms(2024, 1, 4, 6, 28, 0), "丑"},
                                           {SolarDate::fromYmdHms(2024, 12, 7, 9, 13, 0), "寅"},
                                           {SolarDate::fromYmdHms(2024, 1, 2, 12, 0, 0), "寅"},
                                           {SolarDate::fromYmdHms(2024, 12, 7, 9, 12, 59), "卯"},
                                           {SolarDate::fromYmdHms(2024, 3, 3, 4, 50, 30), "亥"},
                                           {SolarDate::fromYmdHms(2024, 7, 1, 0, 0, 0), "申"},
                                           {SolarDate::fromYmdHms(2024, 12, 31, 23, 59, 59), "寅"}}) {
        EXPECT_EQ(monthGeneralFromDateTable(c.moment), c.zodiac) << c.moment.toYmdHms();
    }
}

TEST(MonthGeneral, BySunLogsItsBranch) {
    std::vector<std::string> lines;
    // The log text arrives as a view, so emplace_back stores a copy that outlives the call.
    auto previous = ovantu::setDebugLog([&](std::string_view text, std::optional<int>) { lines.emplace_back(text); });
    const int branch = monthGeneralBySun(SolarDate::fromYmdHms(2024, 7, 1, 0, 0, 0));
    // The logger refers to the local vector, so the old one must be back in place before the
    // vector goes away.
    ovantu::setDebugLog(previous);
    // Branch 8 is 申, the same one the log line spells out.
    EXPECT_EQ(branch, 8);
    EXPECT_EQ(lines, std::vector<std::string>{"----monthWillText----V3:申"});
}

TEST(LunarDateCaption, SolarAndLunarDate) {
    EXPECT_EQ(lunarDateCaption(SolarDate::fromYmdHms(2024, 3, 5, 8, 30, 0)), "2024年3月5日(正月廿五)08:30");
    // At 23:05 the caption still shows the lunar day of the calendar date. Month and day are
    // written without padding, hours and minutes with two digits.
    EXPECT_EQ(lunarDateCaption(SolarDate::fromYmdHms(2020, 6, 1, 23, 5, 0)), "2020年6月1日(闰四月初十)23:05");
}

TEST(DayActivitiesOfADate, MonthPillarByTheJieMoment) {
    // No jie between noon and 23:30: the same lists.
    const auto noon = LunarDate::fromSolar(SolarDate::fromYmdHms(2024, 2, 10, 12, 0, 0));
    const auto late = LunarDate::fromSolar(SolarDate::fromYmdHms(2024, 2, 10, 23, 30, 0));
    EXPECT_EQ(dayYi(noon), dayYi(late));
    EXPECT_EQ(dayJi(noon), dayJi(late));
    // Activities are looked up by the month pair and the day pair. At 23:30 the day pair is still
    // 甲辰, so the day does not roll over here.
    EXPECT_EQ(dayYi(late), lookupDayYi("丙寅", "甲辰"));
    // 立春 2024 falls at 16:26: the morning still has the 丑 month.
    const auto morning = LunarDate::fromSolar(SolarDate::fromYmdHms(2024, 2, 4, 10, 0, 0));
    const auto evening = LunarDate::fromSolar(SolarDate::fromYmdHms(2024, 2, 4, 20, 0, 0));
    // The day pair is the same in the morning and the evening, so the month pair alone makes the
    // two lists differ.
    EXPECT_EQ(dayYi(morning), lookupDayYi("乙丑", morning.dayGanZhi()));
    EXPECT_EQ(dayYi(evening), lookupDayYi("丙寅", evening.dayGanZhi()));
    EXPECT_NE(dayYi(morning), dayYi(evening));
}
