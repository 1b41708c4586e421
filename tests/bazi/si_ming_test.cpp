// The ruling stem of the month.

#include "bazi/SiMing.h"
#include "calendar/StemBranchTables.h"

#include <gtest/gtest.h>

using namespace ovantu::bazi;
namespace cal = ovantu::calendar;

namespace {

std::string rulerAt(const cal::SolarDate& moment) {
    const auto lunar = cal::LunarDate::fromSolar(moment);
    return siMingStem(lunar, std::string(cal::branchAt(lunar.monthBranchExact())), moment);
}

// The jie that begins the month holding `moment`.
cal::SolarDate jieBefore(const cal::SolarDate& moment) { return cal::LunarDate::fromSolar(moment).prevJie().solar; }

cal::SolarDate plusSeconds(const cal::SolarDate& d, int seconds) {
    return cal::SolarDate::fromJulianDay(d.julianDay() + seconds / 86400.0);
}

} // namespace

TEST(SiMing, SortedDateSegments) {
    const auto a = cal::SolarDate::fromYmdHms(2024, 1, 1, 0, 0, 0);
    const auto b = cal::SolarDate::fromYmdHms(2024, 1, 2, 0, 0, 0);
    const auto c = cal::SolarDate::fromYmdHms(2024, 1, 3, 0, 0, 0);
    const std::vector<cal::SolarDate> list{c, a, b}; // sorted before use
    EXPECT_EQ(indexInSortedDates(cal::SolarDate::fromYmdHms(2023, 12, 31, 23, 59, 59), list), 0);
    EXPECT_EQ(indexInSortedDates(a, list), 1);
    EXPECT_EQ(indexInSortedDates(cal::SolarDate::fromYmdHms(2024, 1, 1, 23, 59, 59), list), 1);
    EXPECT_EQ(indexInSortedDates(b, list), 2);
    EXPECT_EQ(indexInSortedDates(c, list), 3);
    EXPECT_EQ(indexInSortedDates(cal::SolarDate::fromYmd(2030, 1, 1), list), 3);
    EXPECT_EQ(indexInSortedDates(b, std::vector<cal::SolarDate>{a}), 0);
    EXPECT_EQ(indexInSortedDates(b, std::vector<cal::SolarDate>{}), 0);
}

TEST(SiMing, HorseMonthThreeSegments) {
    // 芒种 2024 begins the 午 month: 丙 for ten days, 己 to day 19, then 丁.
    const auto p = jieBefore(cal::SolarDate::fromYmd(2024, 6, 10));
    EXPECT_EQ(p.month(), 6);
    EXPECT_EQ(rulerAt(p), "丙"); // exactly at the jie: segment 1
    EXPECT_EQ(rulerAt(plusSeconds(p.nextDay(10), -1)), "丙");
    EXPECT_EQ(rulerAt(p.nextDay(10)), "己"); // exactly at the first offset: segment 2
    EXPECT_EQ(rulerAt(plusSeconds(p.nextDay(19), -1)), "己");
    EXPECT_EQ(rulerAt(p.nextDay(19)), "丁");
    const auto next = cal::LunarDate::fromSolar(p).nextJie().solar; // 小暑
    EXPECT_EQ(rulerAt(plusSeconds(next, -1)), "丁");
}

TEST(SiMing, TwoSegmentMonths) {
    // 子 (大雪), 卯 (惊蛰), 酉 (白露): from day 10 to the next jie the second stem.
    const std::tuple<cal::SolarDate, const char*, const char*> months[] = {
        {cal::SolarDate::fromYmd(2024, 12, 15), "壬", "癸"},
        {cal::SolarDate::fromYmd(2024, 3, 15), "甲", "乙"},
        {cal::SolarDate::fromYmd(2024, 9, 15), "庚", "辛"},
    };
    for (const auto& [inside, first, second] : months) {
        const auto p = jieBefore(inside);
        EXPECT_EQ(rulerAt(p), first);
        EXPECT_EQ(rulerAt(plusSeconds(p.nextDay(10), -1)), first);
        EXPECT_EQ(rulerAt(p.nextDay(10)), second);
        const auto next = cal::LunarDate::fromSolar(p).nextJie().solar;
        EXPECT_EQ(rulerAt(plusSeconds(next, -1)), second);
    }
}

TEST(SiMing, OutsideTheSegments) {
    const auto moment = cal::SolarDate::fromYmd(2024, 6, 10);
    const auto lunar = cal::LunarDate::fromSolar(moment);
    EXPECT_EQ(siMingStem(lunar, "x", moment), "");
    // A moment after the month's next jie lies in no segment of that month.
    EXPECT_EQ(siMingStem(lunar, "午", cal::SolarDate::fromYmd(2024, 8, 1)), "");
    EXPECT_EQ(siMingStem(lunar, "午", cal::SolarDate::fromYmd(2024, 5, 1)), "");
}
