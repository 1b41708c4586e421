/*
 * Pins LunarDate to known calendar values and then walks two centuries of days. Dates enter either
 * from a solar moment or from lunar numbers, and the tests read back names, stem and branch pairs
 * and neighbouring solar terms. Much of the checking sits on borders: 23:00, the lunar new year,
 * the second at which a term falls, and leap months, which carry a negative number. The closing
 * walk compares LunarDate with the month records from findLunarMonth, so an error in either one
 * shows up there.
 */
#include "calendar_test_support.h"
#include "calendar/CalendarError.h"
#include "calendar/LunarDate.h"

#include <gtest/gtest.h>

#include <string>

using namespace ovantu::calendar;
using calendar_test::thrownText;

namespace {

// Leaving out the time means midnight, so a date-only call sits at the very start of its day,
// before a term that falls later that day.
LunarDate at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return LunarDate::fromSolar(SolarDate::fromYmdHms(y, m, d, h, mi, s));
}

} // namespace

TEST(LunarDate, MonthNamesAndTexts) {
    EXPECT_EQ(LunarDate::fromLunar(2023, 1, 1).monthName(), "正");
    // A negative month is the leap month that follows the plain one: -4 is the second fourth month
    // of 2020 and gets the prefix 闰.
    EXPECT_EQ(LunarDate::fromLunar(2020, -4, 1).monthName(), "闰四");
    EXPECT_EQ(LunarDate::fromLunar(2023, 11, 1).monthName(), "冬");
    EXPECT_EQ(LunarDate::fromLunar(2023, 12, 1).monthName(), "腊");
    // The first lunar month of 2024 starts on 2024-02-10, so 2024-03-05 is 24 days later and
    // therefore day 25, 廿五.
    const LunarDate d = at(2024, 3, 5, 8, 30);
    EXPECT_EQ(d.toString(), "二〇二四年正月廿五");
    EXPECT_EQ(d.yearInChinese(), "二〇二四");
    EXPECT_EQ(lunarDayName(1), "初一");
    EXPECT_EQ(lunarDayName(30), "三十");
    // Numbers outside the range give an empty name instead of an exception, on both sides of 1 to
    // 30.
    EXPECT_EQ(lunarDayName(0), "");
    EXPECT_EQ(lunarDayName(31), "");
    EXPECT_EQ(lunarMonthName(13), "");
}

TEST(LunarDate, DayAndHourPairs) {
    const LunarDate d = at(2000, 1, 1);
    // Stems count from 0 for 甲 and branches from 0 for 子, so 4 and 6 spell 戊午.
    EXPECT_EQ(d.dayStem(), 4);
    EXPECT_EQ(d.dayBranch(), 6);
    EXPECT_EQ(d.dayGanZhi(), "戊午");

    // From 23:00 the plain and the Kept getters stay on the calendar day, while the Rolled one
    // moves to the next pair. The hour stem follows the rolled day: a 己 day opens with 甲子, whereas
    // a 戊 day opens with 壬子.
    const LunarDate late = at(2000, 1, 1, 23, 30);
    EXPECT_EQ(late.dayGanZhi(), "戊午");
    EXPECT_EQ(late.dayGanZhiRolled(), "己未");
    EXPECT_EQ(late.dayStemKept(), 4);
    EXPECT_EQ(late.dayBranchKept(), 6);
    EXPECT_EQ(late.hourGanZhi(), "甲子");
    EXPECT_EQ(late.hourXunKong(), "戌亥");

    // Half past midnight is the same 子 branch as 23:30, but it belongs to the day just begun, so
    // nothing rolls and the hour is 壬子.
    const LunarDate early = at(2000, 1, 1, 0, 30);
    EXPECT_EQ(early.hourGanZhi(), "壬子");
    EXPECT_EQ(early.dayGanZhiRolled(), "戊午");
    // 22:59 is the last minute of 亥 and 01:00 the first of 丑. Counting stems on from 壬 (8) at 子
    // gives (8 + 11) % 10 = 9 and (8 + 1) % 10 = 9, so both hours carry 癸.
    EXPECT_EQ(at(2000, 1, 1, 22, 59).hourGanZhi(), "癸亥");
    EXPECT_EQ(at(2000, 1, 1, 1, 0).hourGanZhi(), "癸丑");
}

TEST(LunarDate, HourBranchIndexOf) {
    struct Case {
        const char* text;
        int branch;
    };
    // Branches last two hours and change on the odd hours, which matches (hour + 1) / 2 modulo 12:
    // 12 gives 6, 22 gives 11 and 23 wraps to 0. Seconds in the text are accepted, and an empty
    // text yields 0.
    const Case cases[] = {{"23:15", 0}, {"00:59", 0}, {"00:00", 0}, {"01:00", 1}, {"02:59", 1}, {"03:00", 2},
                          {"12:30", 6}, {"21:00", 11}, {"22:59", 11}, {"23:00", 0}, {"22:59:59", 11}, {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(hourBranchIndexOf(c.text), c.branch) << c.text;
    }
    // The text lookup and the hour of a LunarDate must agree through the whole day. Hours below
    // ten are padded to give the hh:mm form.
    for (int h = 0; h < 24; ++h) {
        EXPECT_EQ(at(2024, 3, 5, h, 10).hourBranch(), hourBranchIndexOf((h < 10 ? "0" : "") + std::to_string(h) + ":10"));
    }
}

TEST(LunarDate, YearPairsAroundLiChun) {
    // 立春 2024: 2024-02-04 16:27:05.
    const LunarDate before = at(2024, 2, 4, 16, 27, 4);
    // The Exact getters switch at the very second of the term, so one second earlier still counts
    // as the old year.
    const LunarDate on = at(2024, 2, 4, 16, 27, 5);
    EXPECT_EQ(before.yearGanZhiExact(), "癸卯");
    EXPECT_EQ(on.yearGanZhiExact(), "甲辰");
    // By date the stem changes at 00:00 of the 立春 day.
    EXPECT_EQ(at(2024, 2, 3, 23, 59, 59).yearStemByLiChun(), 9);
    // Three year borders are kept apart here: the lunar new year for yearStem, the date of 立春 for
    // yearStemByLiChun, and its second for the Exact getters. On this day the second has moved to
    // 甲 (0) while the first is still 癸 (9).
    EXPECT_EQ(at(2024, 2, 4, 0, 0, 0).yearStemByLiChun(), 0);
    EXPECT_EQ(before.yearStemByLiChun(), 0);
    // The lunar year 2024 begins on 2024-02-10, after 立春.
    EXPECT_EQ(on.yearStem(), 9);
    EXPECT_EQ(at(2024, 2, 10).yearGanZhi(), "甲辰");

    // January, before both the lunar new year and 立春: all stems of the previous year.
    const LunarDate january = at(2024, 1, 15, 12);
    EXPECT_EQ(january.yearStem(), 9);
    EXPECT_EQ(january.yearStemByLiChun(), 9);
    EXPECT_EQ(january.yearStemExact(), 9);
    // Between the lunar new year (2023-01-22) and a later 立春 (2023-02-04).
    const LunarDate between = at(2023, 1, 25, 12);
    // Here the lunar year has already changed to 2023 (癸, 9), but the two 立春 counts are still in
    // 2022: stem 壬 (8) and branch 寅 (2).
    EXPECT_EQ(between.year(), 2023);
    EXPECT_EQ(between.yearStem(), 9);
    EXPECT_EQ(between.yearStemByLiChun(), 8);
    EXPECT_EQ(between.yearStemExact(), 8);
    EXPECT_EQ(between.yearBranchExact(), 2);
}

TEST(LunarDate, MonthPairsAroundAJie) {
    // 惊蛰 2024: 2024-03-05 10:22:43.
    EXPECT_EQ(at(2024, 3, 4, 23, 59, 59).monthGanZhi(), "丙寅");
    // monthGanZhi changes at midnight of the day that holds the jie, more than ten hours before
    // the moment itself. monthGanZhiExact waits for the second.
    EXPECT_EQ(at(2024, 3, 5, 0, 0, 0).monthGanZhi(), "丁卯");
    const LunarDate morning = at(2024, 3, 5, 8, 30);
    EXPECT_EQ(morning.monthGanZhi(), "丁卯");
    EXPECT_EQ(morning.monthGanZhiExact(), "丙寅");
    EXPECT_EQ(at(2024, 3, 5, 10, 22, 42).monthGanZhiExact(), "丙寅");
    EXPECT_EQ(at(2024, 3, 5, 10, 22, 43).monthGanZhiExact(), "丁卯");
    // Before 立春 the months count back from the next stem's 寅 month.
    EXPECT_EQ(at(2024, 1, 10).monthGanZhi(), "乙丑");
    // The stem of the 子 month depends on the year: a 癸 year starts with 甲寅 and reaches 甲子 ten
    // months later, a 甲 year starts with 丙寅 and reaches 丙子.
    EXPECT_EQ(at(2023, 12, 10).monthGanZhi(), "甲子");
    EXPECT_EQ(at(2024, 12, 10).monthGanZhi(), "丙子");
    EXPECT_EQ(at(2024, 2, 4, 16, 27, 4).monthGanZhiExact(), "乙丑");
    EXPECT_EQ(at(2024, 2, 4, 16, 27, 5).monthGanZhiExact(), "丙寅");
}

TEST(LunarDate, TermLookups) {
    // A moment equal to a term belongs to that term: the prev lookups include it and the next
    // lookups look strictly later. A change to either comparison would repeat or skip a term here.
    const LunarDate jingZhe = at(2024, 3, 5, 10, 22, 43);
    EXPECT_EQ(jingZhe.nextTerm().name, "春分");
    EXPECT_EQ(jingZhe.nextTerm().solar.toYmdHms(), "2024-03-20 11:06:23");
    EXPECT_EQ(jingZhe.prevTerm().name, "惊蛰");
    EXPECT_EQ(jingZhe.prevTerm().solar.toYmdHms(), "2024-03-05 10:22:43");
    // Jie and qi alternate, so the next jie after 惊蛰 passes over 春分 and lands on 清明.
    EXPECT_EQ(jingZhe.nextJie().name, "清明");
    EXPECT_EQ(jingZhe.prevJie().name, "惊蛰");
    EXPECT_EQ(jingZhe.nextQi().name, "春分");
    EXPECT_EQ(jingZhe.prevQi().name, "雨水");
    // Keys of the next year count under their names.
    const LunarDate december = at(2024, 12, 25);
    EXPECT_EQ(december.nextJie().name, "小寒");
    EXPECT_EQ(december.nextJie().solar.toYmd(), "2025-01-05");
    EXPECT_EQ(december.prevQi().name, "冬至");
    EXPECT_EQ(december.prevQi().solar.toYmd(), "2024-12-21");
    // 小寒 of 2024 has not come yet on January 2, so the search has to reach back into December
    // 2023.
    const LunarDate january = at(2024, 1, 2);
    EXPECT_EQ(january.prevJie().name, "大雪");
    EXPECT_EQ(january.prevJie().solar.toYmd(), "2023-12-07");
    EXPECT_EQ(jingZhe.nextTerm().toString(), "春分");
}

TEST(LunarDate, TermNamesOfDays) {
    // The day getters match by date, not by moment: midnight already reports 冬至, although the term
    // falls at 11:27:20 that day.
    EXPECT_EQ(at(2023, 12, 22).termNameOfDay(), "冬至");
    EXPECT_EQ(at(2024, 12, 21).termNameOfDay(), "冬至");
    EXPECT_EQ(at(2022, 12, 22).termNameOfDay(), "冬至");
    EXPECT_EQ(at(2024, 3, 5).termNameOfDay(), "惊蛰");
    EXPECT_EQ(at(2024, 3, 5).jieNameOfDay(), "惊蛰");
    EXPECT_EQ(at(2024, 3, 20).termNameOfDay(), "春分");
    // 春分 is a qi, so the jie getter stays empty on a day when termNameOfDay has an answer.
    EXPECT_EQ(at(2024, 3, 20).jieNameOfDay(), "");
    EXPECT_EQ(at(2024, 3, 21).termNameOfDay(), "");
    // Table keys in Latin letters are translated, and a key that is already a Chinese name comes
    // back unchanged.
    EXPECT_EQ(termKeyToName("LI_CHUN"), "立春");
    EXPECT_EQ(termKeyToName("清明"), "清明");
    // The table of 2024 holds two winter solstices; this key picks the one in December 2024, not
    // the one of the December before. An unknown key gives an empty optional.
    EXPECT_EQ(at(2024, 6, 1).termMoment("DONG_ZHI")->toYmd(), "2024-12-21");
    EXPECT_FALSE(at(2024, 6, 1).termMoment("NONE").has_value());
}

TEST(LunarDate, FromLunarAndItsTexts) {
    EXPECT_EQ(LunarDate::fromLunar(2024, 1, 25).solar().toYmdHms(), "2024-03-05 00:00:00");
    EXPECT_EQ(LunarDate::fromLunar(2023, -2, 1).solar().toYmd(), "2023-03-22");
    // A date in the next solar year takes that year's term table.
    const LunarDate late = LunarDate::fromLunar(2023, 12, 20);
    EXPECT_EQ(late.solar().toYmd(), "2024-01-30");
    // Index 7 is 春分. It shows the table of solar 2024 even though the lunar year, and with it the
    // year pair, is still that of 2023.
    EXPECT_EQ(late.termTable()[7].toYmd(), "2024-03-20");
    EXPECT_EQ(late.yearGanZhi(), "癸卯");
    struct Case {
        int y, m, d;
        const char* text;
    };
    // Months are refused when the lunar year lacks them, including a leap month that does not
    // occur, and days when they are below 1 or past the length of that month.
    const Case cases[] = {
        {2023, 13, 1, "wrong lunar year 2023 month 13"},
        {2023, 0, 1, "wrong lunar year 2023 month 0"},
        {2024, -5, 1, "wrong lunar year 2024 month -5"},
        {2024, 1, 0, "lunar day must bigger than 0"},
        {2024, 1, 30, "only 29 days in lunar year 2024 month 1"},
        {2023, -2, 30, "only 29 days in lunar year 2023 month -2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thrownText([&] { LunarDate::fromLunar(c.y, c.m, c.d); }), c.text);
    }
    // Day 30 is refused in month 1 above but valid in month 2, so the limit comes from the month
    // itself and not from a fixed number.
    EXPECT_EQ(thrownText([] { LunarDate::fromLunar(2024, 2, 30); }), "(nothing thrown)");
}

TEST(LunarDate, EveryDayFrom1900To2099RoundTripsAndFollowsTheYearTable) {
    SolarDate day = SolarDate::fromYmd(1900, 1, 31); // 正月初一 of 1900
    LunarDate previous = LunarDate::fromSolar(day);
    ASSERT_EQ(previous.year(), 1900);
    ASSERT_EQ(previous.month(), 1);
    ASSERT_EQ(previous.day(), 1);
    // The stem is read once and then counted on by hand, so later days are checked against plain
    // counting modulo 10 and not against the calendar's own arithmetic.
    int dayStem = previous.dayStem();
    for (day = day.nextDay(1); day.year() < 2100; day = day.nextDay(1)) {
        const LunarDate lunar = LunarDate::fromSolar(day);
        const auto month = findLunarMonth(lunar.year(), lunar.month());
        ASSERT_TRUE(month.has_value()) << day.toYmd();
        // Day 1 falls on firstJulianDay itself, hence the minus 1.
        ASSERT_EQ(month->firstJulianDay + lunar.day() - 1, static_cast<double>(day.julianDayNumber())) << day.toYmd();
        // A new month may start only after the last day of the one before, and stepping that month
        // by one must give this one. Any other day must follow its predecessor within the same
        // month.
        if (lunar.day() == 1) {
            const LunarMonthInfo before = *findLunarMonth(previous.year(), previous.month());
            ASSERT_EQ(previous.day(), before.dayCount) << day.toYmd();
            ASSERT_EQ(before.next(1), *month) << day.toYmd();
        } else {
            ASSERT_EQ(lunar.day(), previous.day() + 1) << day.toYmd();
            ASSERT_EQ(lunar.month(), previous.month()) << day.toYmd();
        }
        ASSERT_LE(lunar.day(), 30);
        dayStem = (dayStem + 1) % 10;
        ASSERT_EQ(lunar.dayStem(), dayStem) << day.toYmd();
        ASSERT_EQ(LunarDate::fromLunar(lunar.year(), lunar.month(), lunar.day()).solar(), day) << day.toYmd();
        previous = lunar;
    }
}
