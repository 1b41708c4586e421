/*
 * Pins the solar calendar arithmetic: dates that are Julian up to 1582-10-04 and Gregorian from
 * 1582-10-15, stepping, Julian days, text formats and conversion between epoch milliseconds and
 * UTC+8 fields. SolarDate refuses impossible fields and years beyond four digits with an exact
 * error text. The plain DateTime conversions do not refuse such years, so far values pass through
 * them first and are stopped when a SolarDate is made. The final test walks two centuries day by
 * day to tie stepping, weekdays and Julian days together.
 */
#include "calendar_test_support.h"
#include "calendar/CalendarError.h"
#include "calendar/LunarDate.h"
#include "calendar/SolarDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace ovantu::calendar;
using calendar_test::thrownText;

// Days 5 to 14 do not exist, so 4 and 15 October are neighbours in stepping and in day counts, in
// both directions.
TEST(SolarDate, TheOctober1582Gap) {
    EXPECT_EQ(SolarDate::fromYmd(1582, 10, 4).nextDay(1).toYmd(), "1582-10-15");
    EXPECT_EQ(SolarDate::fromYmd(1582, 10, 15).nextDay(-1).toYmd(), "1582-10-04");
    EXPECT_EQ(daysBetween(1582, 10, 4, 1582, 10, 15), 1);
    EXPECT_EQ(daysBetween(1582, 10, 15, 1582, 10, 4), -1);
    // The month has 21 days, yet day 25 is valid: the length is a count of days, not the highest
    // day number, so a plain day <= length check would refuse good dates here.
    EXPECT_EQ(SolarDate::fromYmd(1582, 10, 25).toYmd(), "1582-10-25");
    EXPECT_EQ(SolarDate::fromYmd(1582, 10, 20).nextDay(5).toYmd(), "1582-10-25");
    // Counts 2, 3, 4, 15, 16: the fifth day after the 1st is the 16th.
    EXPECT_EQ(SolarDate::fromYmd(1582, 10, 1).nextDay(5).toYmd(), "1582-10-16");
    EXPECT_EQ(daysInSolarMonth(1582, 10), 21);
    // January to September hold 273 days and 1 to 4 October four more, which makes the 15th day
    // 278.
    EXPECT_EQ(dayOfSolarYear(1582, 10, 15), 278);
    // Month and year steps that land in the gap move on by ten days: the 10th becomes the 20th,
    // and in the next check the 7th becomes the 17th.
    EXPECT_EQ(SolarDate::fromYmd(1582, 9, 10).nextMonth(1).toYmd(), "1582-10-20");
    EXPECT_EQ(SolarDate::fromYmd(1581, 10, 7).nextYear(1).toYmd(), "1582-10-17");
}

TEST(SolarDate, ThrownTexts) {
    struct Case {
        int y, m, d, h, mi, s;
        const char* text;
    };
    // The texts are compared whole, so wording and numbers are part of the contract. Days 5 and 10
    // of October 1582 get the gap text, while day 32 is past the month's end and gets the length
    // text.
    const Case cases[] = {
        {1582, 10, 10, 0, 0, 0, "wrong solar year 1582 month 10 day 10"},
        {1582, 10, 5, 0, 0, 0, "wrong solar year 1582 month 10 day 5"},
        {1582, 10, 32, 0, 0, 0, "only 21 days in solar year 1582 month 10"},
        {2023, 2, 29, 0, 0, 0, "only 28 days in solar year 2023 month 2"},
        {1700, 2, 29, 0, 0, 0, "only 28 days in solar year 1700 month 2"},
        {2024, 13, 1, 0, 0, 0, "wrong month 13"},
        {2024, 0, 1, 0, 0, 0, "wrong month 0"},
        {2024, 1, 0, 0, 0, 0, "wrong day 0"},
        {2024, 1, 1, 24, 0, 0, "wrong hour 24"},
        {2024, 1, 1, -1, 0, 0, "wrong hour -1"},
        {2024, 1, 1, 0, 60, 0, "wrong minute 60"},
        {2024, 1, 1, 0, 0, 60, "wrong second 60"},
        // The gap is checked before the month range, the day before the time.
        {2024, 2, 30, 25, 0, 0, "only 29 days in solar year 2024 month 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thrownText([&] { SolarDate::fromYmdHms(c.y, c.m, c.d, c.h, c.mi, c.s); }), c.text);
    }
    EXPECT_EQ(thrownText([] { dayOfSolarYear(1582, 10, 14); }), "wrong solar year 1582 month 10 day 14");
}

// Every constructor from fields refuses what fromYmdHms refuses, and years far
// outside 1900 to 2099 before any arithmetic; so does the lunar side.
TEST(SolarDate, ImpossibleFieldsAndFarYearsAreRefused) {
    // Trailing time fields left out of a case are zero, so {2024, 1, 1, 24} differs from a valid
    // midnight only in its hour.
    struct Case {
        DateTime at;
        const char* text;
    };
    const Case cases[] = {
        {{2024, 0, 1}, "wrong month 0"},
        {{2023, 2, 29}, "only 28 days in solar year 2023 month 2"},
        {{2024, 1, 1, 24}, "wrong hour 24"},
        {{-100000, 1, 1}, "wrong solar year -100000"},
        {{500000, 1, 1}, "wrong solar year 500000"},
        {{10000, 1, 1}, "wrong solar year 10000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thrownText([&] { SolarDate::fromDateTime(c.at); }), c.text);
        EXPECT_EQ(thrownText([&] {
                      SolarDate::fromYmdHms(c.at.year, c.at.month, c.at.day, c.at.hour, c.at.minute, c.at.second);
                  }),
                  c.text);
    }
    // Together with the refused year 10000 above, this fixes the upper bound at 9999; the next
    // line shows that -9999 is still accepted.
    EXPECT_EQ(SolarDate::fromDateTime({9999, 12, 31, 23, 59, 59}).toYmdHms(), "9999-12-31 23:59:59");
    EXPECT_EQ(SolarDate::fromDateTime({-9999, 1, 1}).toYmd(), "-9999-01-01");
    // The lunar entry points give the solar year text too, both for the looked-up table and for
    // the computed one.
    EXPECT_EQ(thrownText([] { LunarYearTable::of(500000); }), "wrong solar year 500000");
    EXPECT_EQ(thrownText([] { LunarYearTable::compute(-100000); }), "wrong solar year -100000");
    EXPECT_EQ(thrownText([] { LunarDate::fromLunar(500000, 1, 1); }), "wrong solar year 500000");
    // NaN compares false with any bound, so the range check must be written so that NaN fails it.
    // rfind with position 0 tests for a prefix, which leaves the printed form of the number open.
    EXPECT_EQ(thrownText([] { SolarDate::fromJulianDay(std::nan("")); }).rfind("wrong julian day ", 0), 0u);
    EXPECT_EQ(thrownText([] { SolarDate::fromJulianDay(1.0e12); }).rfind("wrong julian day ", 0), 0u);
    // About 9000 years after 2000 is near year 11000: a finite and modest number, but past the
    // year limit.
    EXPECT_EQ(thrownText([] { SolarDate::fromJulianDay(2451545.0 + 365.25 * 9000); }).rfind("wrong julian day ", 0),
              0u);
}

// Epoch milliseconds at the ends of the 64-bit range convert without
// overflow, and the far years they give are then refused.
TEST(SolarDate, EpochExtremesDoNotOverflow) {
    // Adding the eight hour offset directly to the maximum would overflow a signed 64-bit value,
    // which is undefined behaviour.
    const std::int64_t extremes[] = {std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t ms : extremes) {
        const DateTime at = chinaDateTimeFromEpochMilliseconds(ms);
        EXPECT_GE(at.month, 1);
        EXPECT_LE(at.month, 12);
        EXPECT_EQ(thrownText([&] { SolarDate::fromDateTime(at); }).rfind("wrong solar year ", 0), 0u);
    }
    // The largest value falls at 07:12:55.807 UTC, so the hour in China is 7 + 8 = 15; a wrapped
    // sum would give another time.
    EXPECT_EQ(chinaDateTimeFromEpochMilliseconds(std::numeric_limits<std::int64_t>::max()).hour, 15);
    // Two billion years are about 6.8e19 milliseconds, above the 64-bit limit of about 9.2e18, so
    // the result is held at the limit instead of wrapping. The negative year is held at the
    // minimum in the same way.
    EXPECT_EQ(epochMillisecondsOfChinaDateTime(DateTime{2147483647, 12, 31}), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(epochMillisecondsOfChinaDateTime(DateTime{-2147483647, 1, 1}), std::numeric_limits<std::int64_t>::min());
    // A month past 12 carries into the year, as it always did.
    EXPECT_EQ(epochMillisecondsOfChinaDateTime(DateTime{2023, 13, 1}),
              epochMillisecondsOfChinaDateTime(DateTime{2024, 1, 1}));
}

TEST(SolarDate, LeapRulesAndDayCounts) {
    EXPECT_NO_THROW(SolarDate::fromYmd(1500, 2, 29)); // Julian rule before 1600
    // 1600 is a leap year under both rules and no other century year lies between 1582 and 1600,
    // so the choice of rule matters first at 1700, and backwards at 1500.
    EXPECT_NO_THROW(SolarDate::fromYmd(1600, 2, 29));
    EXPECT_NO_THROW(SolarDate::fromYmd(2000, 2, 29));
    // Year 0 exists and is a leap year, so negative years follow the same multiples of four with
    // no shift.
    EXPECT_TRUE(isLeapSolarYear(0));
    EXPECT_TRUE(isLeapSolarYear(-4));
    EXPECT_FALSE(isLeapSolarYear(1900));
    // A common year of 365 days less the ten dropped ones.
    EXPECT_EQ(daysInSolarYear(1582), 355);
    EXPECT_EQ(daysInSolarYear(1600), 366);
    EXPECT_EQ(daysInSolarYear(1700), 365);
    EXPECT_EQ(daysInSolarYear(1500), 366);
    // 24 years of 365 days are 8760, plus 6 leap days from 2000 to 2020, plus 64 days from 1
    // January to 5 March 2024.
    EXPECT_EQ(daysBetween(2000, 1, 1, 2024, 3, 5), 8830);
    EXPECT_EQ(daysBetween(2024, 3, 5, 2000, 1, 1), -8830);
}

// Julian days begin at noon, so midnight ends in .5 and a fraction of .25 is 18:00. The days on
// the two sides of the 1582 gap differ by exactly 1.
TEST(SolarDate, JulianDays) {
    EXPECT_DOUBLE_EQ(SolarDate::fromYmdHms(2000, 1, 1, 12, 0, 0).julianDay(), 2451545.0);
    EXPECT_DOUBLE_EQ(SolarDate::fromYmd(1582, 10, 15).julianDay(), 2299160.5);
    EXPECT_DOUBLE_EQ(SolarDate::fromYmd(1582, 10, 4).julianDay(), 2299159.5);
    EXPECT_EQ(SolarDate::fromJulianDay(2299160.5).toYmdHms(), "1582-10-15 00:00:00");
    EXPECT_EQ(SolarDate::fromJulianDay(2299159.5).toYmdHms(), "1582-10-04 00:00:00");
    EXPECT_EQ(SolarDate::fromJulianDay(2451545.25).toYmdHms(), "2000-01-01 18:00:00");
    // The last half second of a month's (and a year's) last day rounds into the next day.
    const double endOfFebruary = SolarDate::fromYmd(2024, 3, 1).julianDay() - 0.4 / 86400;
    EXPECT_EQ(SolarDate::fromJulianDay(endOfFebruary).toYmdHms(), "2024-03-01 00:00:00");
    // This is 23:59:59.7 on 31 December. Rounding gives second 60, which has to carry through
    // minute, hour, day and month into the new year.
    const double endOfYear = SolarDate::fromYmd(2024, 1, 1).julianDay() - 0.3 / 86400;
    EXPECT_EQ(SolarDate::fromJulianDay(endOfYear).toYmdHms(), "2024-01-01 00:00:00");
    // The carry out of 4 October must land on the 15th; adding 1 to the day number would give the
    // missing 5th.
    const double beforeGap = SolarDate::fromYmd(1582, 10, 15).julianDay() - 0.2 / 86400;
    EXPECT_EQ(SolarDate::fromJulianDay(beforeGap).toYmdHms(), "1582-10-15 00:00:00");
}

// Sunday is 0. The week runs on through the gap: Thursday the 4th is followed by Friday the 15th.
TEST(SolarDate, Weekdays) {
    EXPECT_EQ(SolarDate::fromYmd(2000, 1, 1).weekday(), 6);
    EXPECT_EQ(SolarDate::fromYmd(1582, 10, 15).weekday(), 5);
    EXPECT_EQ(SolarDate::fromYmd(1582, 10, 4).weekday(), 4);
    EXPECT_EQ(SolarDate::fromYmd(2024, 3, 5).weekday(), 2);
}

TEST(SolarDate, Stepping) {
    struct Case {
        SolarDate from;
        SolarDate to;
    };
    // Month and year steps keep the day where they can and otherwise use the last day of the
    // target month, so 31 January gives 28 or 29 February. Hours carry into days: 22 + 50 = 72 is
    // three days and hour 0.
    const Case cases[] = {
        {SolarDate::fromYmd(2023, 1, 31).nextMonth(1), SolarDate::fromYmd(2023, 2, 28)},
        {SolarDate::fromYmd(2024, 1, 31).nextMonth(1), SolarDate::fromYmd(2024, 2, 29)},
        {SolarDate::fromYmd(2024, 3, 31).nextMonth(-13), SolarDate::fromYmd(2023, 2, 28)},
        {SolarDate::fromYmd(2024, 2, 29).nextYear(1), SolarDate::fromYmd(2025, 2, 28)},
        {SolarDate::fromYmd(2024, 2, 29).nextYear(4), SolarDate::fromYmd(2028, 2, 29)},
        {SolarDate::fromYmdHms(2024, 1, 1, 0, 30, 0).nextHour(-1), SolarDate::fromYmdHms(2023, 12, 31, 23, 30, 0)},
        {SolarDate::fromYmdHms(2024, 12, 31, 22, 5, 7).nextHour(50), SolarDate::fromYmdHms(2025, 1, 3, 0, 5, 7)},
        {SolarDate::fromYmdHms(2024, 3, 5, 8, 0, 0).nextHour(0), SolarDate::fromYmdHms(2024, 3, 5, 8, 0, 0)},
        {SolarDate::fromYmd(2024, 12, 31).nextDay(1), SolarDate::fromYmd(2025, 1, 1)},
        {SolarDate::fromYmd(2024, 1, 1).nextDay(-1), SolarDate::fromYmd(2023, 12, 31)},
        {SolarDate::fromYmd(2024, 1, 1).nextDay(366), SolarDate::fromYmd(2025, 1, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from.toYmdHms(), c.to.toYmdHms());
    }
    EXPECT_EQ(YearMonth(2024, 1).next(-1).toString(), "2023-12");
    EXPECT_EQ(YearMonth(2024, 11).next(14).toString(), "2026-1");
    // Steps below January need floor division: with months from 0, 2 - 27 = -25 is -3 years and
    // month 11, December 2021. Truncation would leave a negative month.
    EXPECT_EQ(YearMonth(2024, 3).next(-27).toString(), "2021-12");
    EXPECT_EQ(YearMonth(2024, 3).next(0).toString(), "2024-3");
}

TEST(SolarDate, MinutesAndTexts) {
    // The moments are 119 seconds apart and give 1, so minutes are not rounded up.
    EXPECT_EQ(SolarDate::fromYmdHms(2024, 3, 5, 10, 0, 59).minutesAfter(SolarDate::fromYmdHms(2024, 3, 5, 9, 59, 0)), 1);
    EXPECT_EQ(SolarDate::fromYmdHms(2024, 3, 6, 0, 10, 0).minutesAfter(SolarDate::fromYmdHms(2024, 3, 5, 23, 50, 0)), 20);
    // One hour apart but on different dates: daysAfter counts calendar days and ignores the time.
    EXPECT_EQ(SolarDate::fromYmd(2024, 3, 6).daysAfter(SolarDate::fromYmdHms(2024, 3, 5, 23, 0, 0)), 1);
    EXPECT_EQ(SolarDate::fromYmd(800, 3, 5).toYmd(), "0800-03-05");
    EXPECT_EQ(SolarDate::fromYmd(-5, 3, 5).toYmd(), "00-5-03-05"); // the whole year text is padded
    EXPECT_EQ(SolarDate::fromYmdHms(2024, 3, 5, 8, 7, 0).toYmdHms(), "2024-03-05 08:07:00");
    EXPECT_EQ(SolarDate::fromYmd(2024, 3, 5).toString(), "2024-03-05");
}

TEST(SolarDate, FormatDateTime) {
    const DateTime morning{2024, 3, 5, 8, 7, 9, 0};
    const DateTime afternoon{2024, 12, 25, 15, 30, 0, 0};
    const DateTime midnight{2024, 1, 1, 0, 5, 0, 0};
    const DateTime noon{2024, 1, 1, 12, 0, 0, 0};
    struct Case {
        DateTime at;
        const char* pattern;
        const char* text;
    };
    // Case matters: MM is the month and mm the minute, HH the 24 hour clock and hh the 12 hour
    // clock, where hours 0 and 12 both print as 12. Other characters, including 月 and 日, are
    // copied as they are.
    const Case cases[] = {
        {morning, "yyyy-MM-dd HH:mm", "2024-03-05 08:07"},
        {morning, "MMdd", "0305"},
        {morning, "MM月dd日 HH:mm", "03月05日 08:07"},
        {morning, "HH:mm", "08:07"},
        {morning, "yyyy-MM-dd_HH-mm-ss", "2024-03-05_08-07-09"},
        {afternoon, "yyyy-MM-dd hh:mm", "2024-12-25 03:30"},
        {afternoon, "yyyy-MM-dd hh:mm:ss", "2024-12-25 03:30:00"},
        {midnight, "hh:mm", "12:05"},
        {noon, "hh:mm", "12:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDateTime(c.at, c.pattern), c.text) << c.pattern;
    }
    EXPECT_EQ(formatDateTime(SolarDate::fromYmdHms(2024, 2, 29, 23, 59, 1), "MMdd HH:mm:ss"), "0229 23:59:01");
}

TEST(SolarDate, ChinaStandardTimeFromEpoch) {
    // A fixed UTC+8: 1988-07-01 (during the years China observed daylight saving) too.
    EXPECT_EQ(chinaDateTimeFromEpochMilliseconds(0), (DateTime{1970, 1, 1, 8, 0, 0, 0}));
    // 04:00 UTC plus 8 hours is 12:00; with daylight saving time it would be 13:00.
    EXPECT_EQ(chinaDateTimeFromEpochMilliseconds(583732800000), (DateTime{1988, 7, 1, 12, 0, 0, 0}));
    // Negative values round down, not toward zero, so that the milliseconds stay within 0 to 999.
    EXPECT_EQ(chinaDateTimeFromEpochMilliseconds(-1), (DateTime{1970, 1, 1, 7, 59, 59, 999}));
    const DateTime d{2024, 3, 5, 8, 30, 15, 250};
    EXPECT_EQ(chinaDateTimeFromEpochMilliseconds(epochMillisecondsOfChinaDateTime(d)), d);
    EXPECT_EQ(epochMillisecondsOfChinaDateTime(DateTime{2023, 11, 15, 6, 13, 20, 999}), 1700000000999);
}

TEST(SolarDate, EveryDayFrom1900To2099RoundTripsThroughTheJulianDay) {
    SolarDate day = SolarDate::fromYmdHms(1900, 1, 1, 0, 0, 0);
    int weekday = day.weekday();
    // Starts one day back so that the first pass can make the same comparison as the others.
    double previous = day.julianDay() - 1;
    int count = 0;
    while (day.year() < 2100) {
        const double jd = day.julianDay();
        ASSERT_DOUBLE_EQ(jd, previous + 1) << day.toYmd();
        ASSERT_EQ(SolarDate::fromJulianDay(jd), day) << day.toYmd();
        // 21:47:33 is not an exact binary fraction of a day, so this checks that rounding restores
        // the second. The midnight value above it is exact and could not show that.
        const SolarDate evening = SolarDate::fromYmdHms(day.year(), day.month(), day.day(), 21, 47, 33);
        ASSERT_EQ(SolarDate::fromJulianDay(evening.julianDay()), evening) << evening.toYmdHms();
        ASSERT_EQ(day.weekday(), weekday) << day.toYmd();
        weekday = (weekday + 1) % 7;
        previous = jd;
        day = day.nextDay(1);
        ++count;
    }
    // 200 years of 365 days are 73000, plus 49 leap days from 1904 to 2096; 1900 has none.
    EXPECT_EQ(count, 73049);
}
