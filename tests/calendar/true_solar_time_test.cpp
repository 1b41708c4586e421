/*
 * Checks the two corrections that turn clock time into true solar time: one from longitude and one
 * from the equation of time for the day. Both are passed around as a sign and an h:m:s text, which
 * applyOffsetRow parses and adds to a count of seconds. toTrueSolarSeconds cuts epoch milliseconds
 * to seconds and then applies the rows.
 */
#include "calendar/CalendarError.h"
#include "calendar/TrueSolarTime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ovantu::calendar;

TEST(TrueSolarTime, LongitudeRows) {
    struct Case { const char* longitude; const char* opt; const char* date; };
    // Each degree from 120 is 240 seconds, rounded to a whole second: 120 - 113.26 = 6.74 gives
    // 1617.6, so 1618, or 0:26:58. East is plus and west minus; outer spaces and one leading plus
    // are accepted.
    for (const auto& c : std::vector<Case>{{"120", "+", "0:0:0"}, {"116.4484808", "-", "0:14:12"},
                                           {"113.26", "-", "0:26:58"}, {"121.47", "+", "0:5:53"},
                                           {"180", "+", "4:0:0"}, {" 120.0 ", "+", "0:0:0"},
                                           {"+121.47", "+", "0:5:53"}}) {
        SCOPED_TRACE(c.longitude);
        EXPECT_EQ(longitudeTimeOffset(c.longitude), (CorrectionRow{c.opt, c.date}));
    }
}

// Rounding comes before the split into fields, so 119.7 becomes 120 and 0:2:0, never 0:1:60. A
// half rounds away from zero, and zero takes the plus sign.
TEST(TrueSolarTime, SecondsCarryIntoMinutes) {
    EXPECT_EQ(correctionRowOfSeconds(119.7), (CorrectionRow{"+", "0:2:0"}));
    EXPECT_EQ(correctionRowOfSeconds(-0.5), (CorrectionRow{"-", "0:0:1"}));
    EXPECT_EQ(correctionRowOfSeconds(0), (CorrectionRow{"+", "0:0:0"}));
}

TEST(TrueSolarTime, LongitudeThatIsNotANumberFails) {
    // nan, inf and 1e300 can be parsed as floating point numbers, so a parse check alone would let
    // them through.
    for (const char* bad : {"", "abc", "116.4x", "nan", "inf", "+", "++120", "1e300"})
        EXPECT_THROW(longitudeTimeOffset(bad), CalendarError) << bad;
}

TEST(TrueSolarTime, EquationOfTimeTellingRows) {
    struct Case { const char* key; const char* opt; const char* date; };
    for (const auto& c : std::vector<Case>{{"0101", "-", "0:3:09"}, {"0210", "-", "0:14:15"},
                                           {"0229", "-", "0:12:08"}, {"1102", "+", "0:16:25"},
                                           {"1103", "+", "0:16:25"}, {"1231", "-", "0:3:03"}}) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(equationOfTimeRow(c.key).has_value());
        EXPECT_EQ(*equationOfTimeRow(c.key), (CorrectionRow{c.opt, c.date}));
    }
    EXPECT_EQ(equationOfTimeRow(2, 29), equationOfTimeRow("0229"));
    EXPECT_NE(equationOfTimeRow("0229"), equationOfTimeRow("0228"));
    for (const char* bad : {"0230", "1301", "0000", "229", "02-9", "ab12"})
        EXPECT_FALSE(equationOfTimeRow(bad).has_value()) << bad;
}

TEST(TrueSolarTime, EquationOfTimeTableCoversEveryDayWithinItsExtremes) {
    const auto table = equationOfTimeTable();
    EXPECT_EQ(table.front().key, "0101");
    EXPECT_EQ(table.back().key, "1231");
    // Applied to 0, a row gives its own signed length in seconds.
    auto seconds = [](const EquationOfTimeEntry& e) {
        return applyOffsetRow(0, e.opt, e.date);
    };
    int month = 1, day = 1;
    for (const auto& e : table) {
        ASSERT_EQ(equationOfTimeRow(month, day)->date, e.date) << e.key;
        EXPECT_GE(seconds(e), -(14 * 60 + 15)) << e.key;
        EXPECT_LE(seconds(e), 16 * 60 + 25) << e.key;
        // A month ends where the next day has no row, so the walk needs no month lengths of its
        // own. After 1231 the month reaches 13, which shows that the table did not stop early.
        if (!equationOfTimeRow(month, day + 1)) {
            ++month;
            day = 1;
        } else {
            ++day;
        }
    }
    EXPECT_EQ(month, 13);
}

TEST(TrueSolarTime, ApplyOffsetRow) {
    EXPECT_EQ(applyOffsetRow(1000, "+", "0:3:09"), 1189);
    EXPECT_EQ(applyOffsetRow(1000, "-", "0:3:09"), 811);
    // A sign other than plus or minus leaves the seconds unchanged, but a malformed time text
    // throws.
    EXPECT_EQ(applyOffsetRow(1000, "", "0:3:09"), 1000);
    EXPECT_EQ(applyOffsetRow(1000, "x", "0:3:09"), 1000);
    EXPECT_EQ(applyOffsetRow(0, "+", "01:02:03"), 3723);
    EXPECT_THROW(applyOffsetRow(0, "+", "0:3"), CalendarError);
    EXPECT_THROW(applyOffsetRow(0, "+", "0:a:1"), CalendarError);
    EXPECT_THROW(applyOffsetRow(0, "+", "0::1"), CalendarError);
}

TEST(TrueSolarTime, ToTrueSolarSeconds) {
    const std::vector<CorrectionRow> rows{{"-", "0:14:12"}, {"+", "0:16:25"}};
    // 1700000000 - 852 + 985 = 1700000133; the 999 milliseconds are dropped.
    EXPECT_EQ(toTrueSolarSeconds(1700000000999, rows), 1700000133);
    // Truncation toward zero before the rows apply.
    EXPECT_EQ(toTrueSolarSeconds(-1999, std::vector<CorrectionRow>{{"+", "0:0:0"}, {"+", "0:0:0"}}), -1);
    EXPECT_THROW(toTrueSolarSeconds(0, std::vector<CorrectionRow>{{"+", "0:0:0"}}), CalendarError);
}
