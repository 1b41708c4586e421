/*
 * Checks how a China-time moment becomes the numbers of a time cast. timeWorkingNumbers turns the
 * moment into year branch, lunar month, lunar day and hour branch, timeNumbersOf does the
 * arithmetic on those four, and meiHuaTimeNumbers joins both and records the moment in epoch
 * milliseconds. Most of the dates sit at a boundary where one of the four numbers changes and its
 * neighbours may not.
 */
#include "calendar/DateTime.h"
#include "calendar/LunarDate.h"
#include "calendar/SolarDate.h"
#include "hexagram/TimeNumbers.h"

#include <gtest/gtest.h>

using namespace ovantu::hexagram;

TEST(TimeNumbers, Arithmetic)
{
    // With s as year + month + day and t as s + hour, sg is s mod 8, xg is t mod 8 and dy is t mod
    // 6, a remainder of 0 counting as 8 or 6. The last case has s 54 and t 66, giving 6, 2 and 6.
    struct Case { int year, month, day, hour, sg, xg, dy; };
    const Case cases[] = {
        {5, 1, 1, 7, 7, 6, 2},   // 辰 year, 正月初一, 午 hour: s 7, t 14
        {5, 1, 10, 8, 8, 8, 6},  // s 16 → sg 8; t 24 → xg 8, dy 6
        {1, 1, 1, 9, 3, 4, 6},   // t 12 → xg 4, dy 6
        {12, 12, 30, 12, 6, 2, 6},
    };
    for (const auto& c : cases) {
        const auto n = timeNumbersOf(c.year, c.month, c.day, c.hour);
        EXPECT_EQ(n.sg, c.sg);
        EXPECT_EQ(n.xg, c.xg);
        EXPECT_EQ(n.dy, c.dy);
        EXPECT_EQ(n.id, 0);
        EXPECT_EQ(n.type, 1);
        EXPECT_EQ(n.sc, 1);
        EXPECT_EQ(n.n1, 1);
        EXPECT_EQ(n.n2, 1);
    }
}

TEST(TimeNumbers, MapForm)
{
    auto n = timeNumbersOf(5, 1, 1, 7);
    // timeNumbersOf is given no moment, so the time is filled in by hand before the whole text,
    // field order included, is compared.
    n.time = 1707000000000;
    EXPECT_EQ(n.toJson().dump(), R"({"id":0,"type":1,"sg":7,"xg":6,"dy":2,"sc":1,"n1":1,"n2":1,"time":1707000000000})");
}

namespace {

using ovantu::calendar::DateTime;

DateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return DateTime{y, mo, d, h, mi, s, 0};
}

// The 立春 moment of a year, from the calendar core's term table.
DateTime liChunOf(int year)
{
    // 1 June lies well inside the lunar year of the same number; a date in early January would
    // still belong to the previous one.
    const auto lunar = ovantu::calendar::LunarDate::fromSolar(ovantu::calendar::SolarDate::fromYmd(year, 6, 1));
    return lunar.termMoment("立春").value().toDateTime();
}

DateTime secondBefore(DateTime m)
{
    // Going through epoch milliseconds lets the borrowed second carry into minute, hour and day.
    const auto ms = ovantu::calendar::epochMillisecondsOfChinaDateTime(m) - 1000;
    return ovantu::calendar::chinaDateTimeFromEpochMilliseconds(ms);
}

} // namespace

TEST(TimeNumbers, TheWorkedExampleOnANewYearsDay)
{
    // 2024-02-10 is 甲辰年正月初一; 12:00 is the 午 hour.
    const auto n = meiHuaTimeNumbers(at(2024, 2, 10, 12, 0));
    EXPECT_EQ(timeWorkingNumbers(at(2024, 2, 10, 12, 0)), (TimeWorkingNumbers{5, 1, 1, 7}));
    EXPECT_EQ(n.sg, 7);
    EXPECT_EQ(n.xg, 6);
    EXPECT_EQ(n.dy, 2);
}

TEST(TimeNumbers, YearTurnsAtTheLiChunSecond)
{
    // 2020: 立春 falls after the lunar new year (01-25); 己亥 (12) turns to 庚子 (1).
    const auto liChun = liChunOf(2020);
    // The second of 立春 itself already counts to the new year.
    EXPECT_EQ(timeWorkingNumbers(secondBefore(liChun)).year, 12);
    EXPECT_EQ(timeWorkingNumbers(liChun).year, 1);
    // 2024: 癸卯 (4) → 甲辰 (5).
    EXPECT_EQ(timeWorkingNumbers(secondBefore(liChunOf(2024))).year, 4);
    EXPECT_EQ(timeWorkingNumbers(liChunOf(2024)).year, 5);
}

TEST(TimeNumbers, AfterLiChunBeforeTheLunarNewYear)
{
    // 2021-02-08: 立春 was 02-03, the lunar new year 02-12; the date is 腊月廿七.
    const auto w = timeWorkingNumbers(at(2021, 2, 8, 12, 0));
    EXPECT_EQ(w.year, 2); // 辛丑 already
    EXPECT_EQ(w.month, 12);
    EXPECT_EQ(w.day, 27);
}

TEST(TimeNumbers, LeapMonthCountsAsTheMonthItRepeats)
{
    // 2023-04-01 is 闰二月十一.
    EXPECT_EQ(timeWorkingNumbers(at(2023, 4, 1, 12, 0)), (TimeWorkingNumbers{4, 2, 11, 7}));
    const auto n = meiHuaTimeNumbers(at(2023, 4, 1, 12, 0)); // s 17, t 24
    EXPECT_EQ(n.sg, 1);
    EXPECT_EQ(n.xg, 8);
    EXPECT_EQ(n.dy, 6);
}

TEST(TimeNumbers, HourBranches)
{
    const auto noon = timeWorkingNumbers(at(2024, 6, 1, 12, 0));
    const auto lateNight = timeWorkingNumbers(at(2024, 6, 1, 23, 30));
    // Hour branches span two hours from 23:00, so 23:30 and 00:30 share number 1 although their
    // calendar dates differ.
    EXPECT_EQ(lateNight.hour, 1);
    EXPECT_EQ(lateNight.day, noon.day); // the lunar day stays that of the calendar date
    EXPECT_EQ(timeWorkingNumbers(at(2024, 6, 2, 0, 30)).hour, 1);
    EXPECT_EQ(timeWorkingNumbers(at(2024, 6, 1, 22, 59)).hour, 12);
    EXPECT_EQ(timeWorkingNumbers(at(2024, 6, 1, 1, 0)).hour, 2);
    EXPECT_EQ(timeWorkingNumbers(at(2024, 6, 1, 0, 59, 59)).hour, 1);
}

TEST(TimeNumbers, TimeRoundTrips)
{
    for (const auto& m : {at(2024, 6, 1, 23, 30, 15), at(1990, 1, 27, 4, 5, 6), liChunOf(2020)}) {
        const auto n = meiHuaTimeNumbers(m);
        EXPECT_EQ(n.time, ovantu::calendar::epochMillisecondsOfChinaDateTime(m));
        const auto again = meiHuaTimeNumbers(ovantu::calendar::chinaDateTimeFromEpochMilliseconds(n.time));
        EXPECT_EQ(again, n);
        EXPECT_EQ(n.id, 0);
        EXPECT_EQ(n.type, 1);
        EXPECT_EQ(n.sc + n.n1 + n.n2, 3);
    }
    // 2024-06-01 00:00 China time is 2024-05-31 16:00 UTC.
    EXPECT_EQ(meiHuaTimeNumbers(at(2024, 6, 1, 0, 0)).time, 1717171200000);
}
