// Moments and steps at the ends of the integer ranges, from the calendar's
// conversions up to the chart casts that start from a moment. Each must give
// its exact value or the calendar's refusal text, never a wrapped number: the
// same table is also built under the undefined-behaviour sanitizer
// (moment_edges_ubsan), where any overflow on the way ends the run.
#include "calendar/CalendarError.h"
#include "calendar/DateTime.h"
#include "calendar/SolarDate.h"
#include "jinkou/JinKouCasting.h"
#include "liuren/LiuRenCasting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

using namespace ovantu;
using calendar::DateTime;
using calendar::SolarDate;

namespace {

constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

// The text of the CalendarError `run` throws; "" when it throws nothing.
std::string refusal(const std::function<void()>& run)
{
    try {
        run();
    } catch (const calendar::CalendarError& error) {
        return error.text();
    }
    return {};
}

} // namespace

// Epoch milliseconds to China Standard Time over the whole 64-bit range; the
// expected fields come from an independent proleptic Gregorian count.
TEST(MomentEdges, EpochMillisecondsConvertExactly)
{
    struct Case {
        std::int64_t ms;
        DateTime at;
    };
    const Case cases[] = {
        {kLeast, {-292275055, 5, 17, 0, 47, 4, 192}},
        {kLeast + 1, {-292275055, 5, 17, 0, 47, 4, 193}},
        {kMost, {292278994, 8, 17, 15, 12, 55, 807}},
        {-1, {1970, 1, 1, 7, 59, 59, 999}},
        {0, {1970, 1, 1, 8, 0, 0, 0}},
        {-28800001, {1969, 12, 31, 23, 59, 59, 999}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calendar::chinaDateTimeFromEpochMilliseconds(c.ms), c.at) << c.ms;
        EXPECT_EQ(refusal([&] { SolarDate::fromDateTime(c.at); }).empty(), c.at.year == 1970 || c.at.year == 1969)
            << c.ms;
    }
    EXPECT_EQ(calendar::formatDateTime(calendar::chinaDateTimeFromEpochMilliseconds(kLeast), "yyyy-MM-dd HH:mm"),
              "-292275055-05-17 00:47");
}

// Steps and spans that leave the supported years are refused with the year
// they would reach, before the arithmetic on it; inside, they stay exact.
TEST(MomentEdges, StepsAndSpansPastTheSupportedYearsAreRefused)
{
    const SolarDate day = SolarDate::fromYmdHms(2024, 2, 29, 12);
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string text;
    };
    const Case cases[] = {
        {"nextYear(INT_MAX)", [&] { day.nextYear(INT_MAX); }, "wrong solar year 2147485671"},
        {"nextYear(INT_MIN)", [&] { day.nextYear(INT_MIN); }, "wrong solar year -2147481624"},
        {"nextYear to 10000", [&] { day.nextYear(10000 - 2024); }, "wrong solar year 10000"},
        {"nextDay(INT_MAX)", [&] { day.nextDay(INT_MAX); }, "wrong solar year 5881634"},
        {"nextDay(INT_MIN)", [&] { day.nextDay(INT_MIN); }, "wrong solar year -5877586"},
        {"nextHour(INT_MAX)", [&] { day.nextHour(INT_MAX); }, "wrong solar year 247007"},
        {"nextMonth(INT_MAX)", [&] { day.nextMonth(INT_MAX); }, "wrong solar year 178958994"},
        {"nextMonth(INT_MIN)", [&] { day.nextMonth(INT_MIN); }, "wrong solar year -178954947"},
        {"daysBetween extremes", [] { calendar::daysBetween(INT_MIN, 1, 1, INT_MAX, 12, 31); },
         "wrong solar year -2147483648"},
        {"daysBetween reversed", [] { calendar::daysBetween(INT_MAX, 12, 31, 2024, 1, 1); },
         "wrong solar year 2147483647"},
        {"daysBetween past 9999", [] { calendar::daysBetween(2024, 1, 1, 10000, 1, 1); }, "wrong solar year 10000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.run), c.text) << c.name;

    EXPECT_EQ(day.nextYear(9999 - 2024).toYmdHms(), "9999-02-28 12:00:00");
    EXPECT_EQ(day.nextYear(-9999 - 2024).toYmd(), "-9999-02-28");
    const SolarDate first = SolarDate::fromYmd(-9999, 1, 1);
    const SolarDate last = SolarDate::fromYmdHms(9999, 12, 31, 23, 59);
    EXPECT_EQ(calendar::daysBetween(-9999, 1, 1, 9999, 12, 31), 7304560);
    EXPECT_EQ(calendar::daysBetween(9999, 12, 31, -9999, 1, 1), -7304560);
    EXPECT_EQ(last.minutesAfter(first), 7304560LL * 1440 + 23 * 60 + 59);
    EXPECT_EQ(first.nextDay(7304560).toYmd(), "9999-12-31");
    EXPECT_EQ(last.nextDay(-7304560).toYmd(), "-9999-01-01");
}

// The casts that start from a moment meet the far moments as the calendar's
// refusal of the year, whichever end of the range they come from.
TEST(MomentEdges, CastsFromFarMomentsAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(std::int64_t)> cast;
    };
    const Case cases[] = {
        {"castLiuRenChartAt",
         [](std::int64_t ms) { liuren::castLiuRenChartAt(ms, calendar::ZiHourMode::CalendarDate, {}); }},
        {"castJinKouAt", [](std::int64_t ms) { jinkou::castJinKouAt(ms, calendar::ZiHourMode::CalendarDate, {}); }},
        {"monthGeneralOf by the sun", [](std::int64_t ms) { liuren::monthGeneralOf(ms, {}, 2); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { c.cast(kLeast); }), "wrong solar year -292275055") << c.name;
        EXPECT_EQ(refusal([&] { c.cast(kMost); }), "wrong solar year 292278994") << c.name;
    }
}
