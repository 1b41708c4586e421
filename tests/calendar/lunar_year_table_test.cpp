/*
 * Checks the table that describes one year by its lunar months and solar terms, and the stepping
 * from month to month built on it. LunarYearTable::of hands out a shared, cached table, while
 * compute builds a separate one, which lets the tests compare cached contents with a fresh
 * calculation. Month records carry their lunar year, signed number, length and first Julian day.
 * The later tests use those fields to follow next across leap months, year borders and long
 * distances.
 */
#include "calendar/LunarYearTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace ovantu::calendar;

// In a plain year index 13 holds month 12. The leap month takes that place here and pushes month
// 12 to index 14, the last one. leapMonth reports 11 without the sign that the month record
// carries.
TEST(LunarYearTable, FixedLeapEleventhMonthOf2033) {
    const auto t = LunarYearTable::of(2033);
    EXPECT_EQ(t->leapMonth(), 11);
    EXPECT_EQ(t->months()[13].month, -11);
    EXPECT_EQ(t->months()[13].lunarYear, 2033);
    EXPECT_EQ(t->months()[12].month, 11);
    EXPECT_EQ(t->months()[14].month, 12);
    EXPECT_EQ(SolarDate::fromJulianDay(t->months()[13].firstJulianDay).toYmd(), "2033-12-22");
    EXPECT_EQ(t->toString(), "2033");
}

TEST(LunarYearTable, LeapMonthsByThePrincipalTermRule) {
    struct Case {
        int year;
        int leap;
    };
    // A leap value of 0 means that the year has no leap month.
    const Case cases[] = {{1900, 8}, {2017, 6}, {2020, 4}, {2023, 2}, {2025, 6}, {2024, 0}, {2022, 0}, {2099, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(LunarYearTable::of(c.year)->leapMonth(), c.leap) << c.year;
    }
    // Over the whole range a year has at most one leap month, and none when
    // twelve new moons lie between its winter solstices.
    for (int year = 1900; year <= 2099; ++year) {
        const auto t = LunarYearTable::compute(year);
        int negatives = 0;
        for (const auto& m : t.months()) {
            // The table also holds months of the neighbouring lunar years, so a leap month counts
            // only if its lunarYear is the year under test.
            negatives += (m.lunarYear == year && m.month < 0) ? 1 : 0;
        }
        EXPECT_LE(negatives, 1) << year;
        // Checks both directions: a reported leap month must be present in the table, and one that
        // is present must be reported.
        EXPECT_EQ(negatives == 1, t.leapMonth() != 0) << year;
    }
    const auto plain = LunarYearTable::of(2024);
    for (const auto& m : plain->months()) {
        EXPECT_GT(m.month, 0) << m.toString();
    }
}

TEST(LunarYearTable, FindMonth) {
    const auto t = LunarYearTable::of(2023);
    // Stops the test before the next line dereferences an empty optional.
    ASSERT_TRUE(t->findMonth(-2).has_value());
    EXPECT_EQ(t->findMonth(-2)->toString(), "2023年闰二月(29)天");
    EXPECT_FALSE(t->findMonth(-3).has_value());
    EXPECT_FALSE(t->findMonth(13).has_value());
    EXPECT_FALSE(t->findMonth(0).has_value());
    // Month 11 occurs twice in the table, first as the opening month, which belongs to lunar year
    // 2022. The search must therefore match the lunar year as well as the number.
    EXPECT_EQ(t->findMonth(11)->lunarYear, 2023);
    EXPECT_EQ(findLunarMonth(2024, 1)->toString(), "2024年正月(29)天");
    EXPECT_EQ(SolarDate::fromJulianDay(findLunarMonth(2024, 1)->firstJulianDay).toYmd(), "2024-02-10");
    EXPECT_FALSE(findLunarMonth(2024, -5).has_value());
}

TEST(LunarYearTable, MonthNumbersAndLunarYears) {
    const auto t = LunarYearTable::of(2024);
    // Fifteen months cover the last two of the previous lunar year, the twelve of this one and the
    // first of the next: 2 + 12 + 1.
    const int numbers[15] = {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
    const int years[15] = {2023, 2023, 2024, 2024, 2024, 2024, 2024, 2024, 2024, 2024, 2024, 2024, 2024, 2024, 2025};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(t->months()[i].month, numbers[i]) << i;
        EXPECT_EQ(t->months()[i].lunarYear, years[i]) << i;
    }
    // Months are contiguous and their lengths are the new-moon distances.
    for (int year = 1900; year <= 2100; ++year) {
        // The pointer returned by of is gone after this statement, so a reference into the table
        // stays valid only while the cache holds on to it.
        const auto& months = LunarYearTable::of(year)->months();
        for (int i = 0; i + 1 < 15; ++i) {
            ASSERT_EQ(months[i].firstJulianDay + months[i].dayCount, months[i + 1].firstJulianDay) << year;
            ASSERT_TRUE(months[i].dayCount == 29 || months[i].dayCount == 30) << year;
        }
        // The first month holds the winter solstice before the year.
        const double solstice = std::floor(LunarYearTable::of(year)->termJulianDays()[1] + 0.5);
        // Julian days turn over at noon, so adding 0.5 and rounding down gives the day number of
        // the civil date: 2023-12-22 11:27 is about 2460300.98 and becomes 2460301. A new moon on
        // the solstice day itself opens the first month, hence less-or-equal here and strictly
        // greater for the second.
        EXPECT_LE(months[0].firstJulianDay, solstice) << year;
        EXPECT_GT(months[1].firstJulianDay, solstice) << year;
    }
}

TEST(LunarYearTable, TermMomentsInKeyOrder) {
    const auto t = LunarYearTable::of(2024);
    // There are 24 terms in a year, so the two 冬至 stand at 1 and 1 + 24 = 25, and the table runs
    // on to index 30 in the next year.
    EXPECT_EQ(t->termMoments()[1].toYmdHms(), "2023-12-22 11:27:20");   // 冬至 of the previous year
    EXPECT_EQ(t->termMoments()[7].toYmdHms(), "2024-03-20 11:06:23");   // 春分
    EXPECT_EQ(t->termMoments()[25].toYmdHms(), "2024-12-21 17:20:32");  // 冬至 of the year
    EXPECT_EQ(t->termMoments()[30].toYmdHms(), "2025-03-05 16:07:15");  // 惊蛰 of the next year
    for (int i = 0; i + 1 < 31; ++i) {
        // Gaps are in days. They vary because the sun's apparent speed changes over the year, so
        // the bounds leave room around the mean of about 15.2.
        const double gap = t->termJulianDays()[i + 1] - t->termJulianDays()[i];
        EXPECT_GT(gap, 14.5);
        EXPECT_LT(gap, 16.0);
    }
}

TEST(LunarYearTable, CacheKeepsEveryTable) {
    const auto held = LunarYearTable::of(1999);
    // Comparing shared pointers compares addresses, so this asks for the same object and not just
    // for equal contents.
    EXPECT_EQ(LunarYearTable::of(1999), held);
    for (int year = 1900; year < 2100; ++year) {
        LunarYearTable::of(year);
    }
    // Still the one table after every other year was built.
    EXPECT_EQ(LunarYearTable::of(1999), held);
    // compute returns a table of its own, so here the contents are compared instead of the
    // address.
    const LunarYearTable fresh = LunarYearTable::compute(1999);
    EXPECT_EQ(fresh.months(), held->months());
    EXPECT_EQ(fresh.termJulianDays(), held->termJulianDays());
}

// Threads asking for the same years at once all get the one table of each.
TEST(LunarYearTable, CacheIsSharedAcrossThreads) {
    constexpr int threadCount = 4;
    // Threads append to separate vectors, and the array itself does not change size, so the
    // collecting needs no lock. The cache is then the only thing they contend for.
    std::array<std::vector<std::shared_ptr<const LunarYearTable>>, threadCount> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is copied because the loop goes on changing it while the thread runs; seen outlives
        // the threads, which are joined below.
        threads.emplace_back([t, &seen] {
            // These years lie beyond those the other tests here ask for, so the threads are likely
            // to meet at tables that still have to be built.
            for (int year = 2200; year < 2240; ++year) {
                seen[static_cast<std::size_t>(t)].push_back(LunarYearTable::of(year));
            }
        });
    }
    for (auto& thread : threads) {
        // The results may be read only after all threads have ended.
        thread.join();
    }
    for (std::size_t i = 0; i < seen[0].size(); ++i) {
        for (const auto& tables : seen) {
            EXPECT_EQ(tables[i], seen[0][i]);
        }
        EXPECT_EQ(seen[0][i]->year(), 2200 + static_cast<int>(i));
    }
}

TEST(LunarMonthStepping, AcrossLeapMonthsAndYearBorders) {
    const LunarMonthInfo feb2023 = *findLunarMonth(2023, 2);
    EXPECT_EQ(feb2023.next(1).month, -2);
    EXPECT_EQ(feb2023.next(1).next(1).month, 3);
    EXPECT_EQ(feb2023.next(2), *findLunarMonth(2023, 3));

    // Twelve months on: the same number in a year without a leap month, one
    // number earlier across a leap month.
    const LunarMonthInfo m2024 = findLunarMonth(2024, 3).value();
    EXPECT_EQ(m2024.next(12).lunarYear, 2025);
    EXPECT_EQ(m2024.next(12).month, 3);
    const LunarMonthInfo jan2023 = findLunarMonth(2023, 1).value();
    // 2023 has thirteen months, so twelve steps from month 1 pass 2 and -2 and end at month 12 of
    // the same year.
    EXPECT_EQ(jan2023.next(12).lunarYear, 2023);
    EXPECT_EQ(jan2023.next(12).month, 12);

    const LunarMonthInfo zheng = findLunarMonth(2024, 1).value();
    EXPECT_EQ(zheng.next(-1).lunarYear, 2023);
    EXPECT_EQ(zheng.next(-1).month, 12);
    EXPECT_EQ(zheng.next(0), zheng);
    EXPECT_EQ(findLunarMonth(2023, -2)->next(-1), feb2023);

    // Long steps there and back.
    for (const int n : {1, 13, 14, 15, 29, 100, 1000}) {
        // Steps of 13 to 15 lie around the length of one table, and 1000 months cross about eighty
        // years. Starting in both directions covers forward and backward stepping across table
        // borders.
        EXPECT_EQ(zheng.next(n).next(-n), zheng) << n;
        EXPECT_EQ(zheng.next(-n).next(n), zheng) << n;
    }
}

TEST(LunarMonthStepping, WalksEveryMonthFrom1900To2099) {
    LunarMonthInfo m = findLunarMonth(1900, 1).value();
    int count = 0;
    while (m.lunarYear < 2100) {
        const LunarMonthInfo next = m.next(1);
        ASSERT_EQ(next.firstJulianDay, m.firstJulianDay + m.dayCount) << m.toString();
        // The record reached by stepping must equal the one looked up by year and number, even
        // where two tables overlap and both contain the month.
        ASSERT_EQ(next, *findLunarMonth(next.lunarYear, next.month)) << next.toString();
        m = next;
        ++count;
    }
    // 200 times 12 makes 2400 months, and the other 74 are leap months.
    EXPECT_EQ(count, 2474); // 200 years of lunar months
    // One long step must end at the same month as the chain of single steps.
    EXPECT_EQ(findLunarMonth(1900, 1)->next(count), m);
}
