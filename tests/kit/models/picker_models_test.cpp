/*
 * Opens the date-time picker on chosen moments, turns its wheels and compares the column texts,
 * positions and resulting time with fixed expectations, then checks the list of remembered times
 * and the parser for typed dates. Mode 0 has solar columns and mode 1 lunar ones, over one range
 * from 1900-01-01 to 2099-12-31 00:00. A wheel call changes the current day and refreshes the
 * columns that depend on it, and finalTime() or confirm() reads the outcome. Positions count from
 * zero, so a year's position depends on the mode: solar years begin at 1900, lunar ones at 1899.
 */
#include "kit/models/PickerModels.h"

#include "calendar/LunarYearTable.h"

#include <gtest/gtest.h>

using namespace ovantu::kit;
using ovantu::calendar::SolarDate;

namespace {

SolarDate at(int y, int mo, int d, int h = 0, int mi = 0) { return SolarDate::fromYmdHms(y, mo, d, h, mi, 0); }

// The range is derived from the same moment the picker opens on, so a start outside the limits is
// already handled before any wheel moves.
DateTimePickerState open(const SolarDate& initial, int mode) { return DateTimePickerState(pickerDateRange(initial), mode); }

// Yields a marker for a position outside the list, so a wrong index shows up as a failed
// comparison instead of an out-of-bounds read.
std::string text(const std::vector<std::string>& list, int i)
{
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : "<none>";
}

} // namespace

TEST(DateTimePicker, OpeningAfterTheMaximumClampsToItInBothModes)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // The maximum is midnight at the start of 2099-12-31, so 10:00 on that same day already
        // lies beyond it and loses its hour.
        for (const SolarDate& initial : {at(2100, 1, 5), at(2099, 12, 31, 10, 0), at(9000, 1, 1)}) {
            const DateTimePickerState s = open(initial, mode);
            EXPECT_EQ(s.columns().current.toYmdHms(), "2099-12-31 00:00:00");
            EXPECT_EQ(s.finalTime().toYmdHms(), "2099-12-31 00:00:00");
            EXPECT_EQ(s.columns().hourIndex, 0);
            EXPECT_EQ(s.columns().minuteIndex, 0);
            EXPECT_EQ(s.columns().yearIndex + 1, static_cast<int>(s.columns().yearTexts.size()));
        }
    }
}

TEST(DateTimePicker, OpeningBeforeTheMinimumClampsToIt)
{
    for (int mode : {0, 1}) {
        // This many milliseconds before 1970 is roughly 2,850 years, far below the 1900 limit.
        const DateTimePickerState s(pickerDateRange(solarDateOfEpochMilliseconds(-90000000000000LL)), mode);
        EXPECT_EQ(s.finalTime().toYmdHms(), "1900-01-01 00:00:00") << mode;
        EXPECT_EQ(s.columns().yearIndex, 0);
    }
}

TEST(DateTimePicker, SolarColumns)
{
    const DateTimePickerState s = open(at(2024, 5, 1, 9, 30), 0);
    const PickerColumns& c = s.columns();
    // 1900 to 2099 inclusive makes 200 items, which puts 2024 at position 124.
    ASSERT_EQ(c.yearTexts.size(), 200u);
    EXPECT_EQ(c.yearTexts.front(), "1900年");
    EXPECT_EQ(c.yearTexts.back(), "2099年");
    EXPECT_EQ(text(c.yearTexts, c.yearIndex), "2024年");
    EXPECT_EQ(text(c.monthTexts, c.monthIndex), "5月");
    EXPECT_EQ(text(c.dayTexts, c.dayIndex), "1日");
    EXPECT_EQ(c.dayTexts.size(), 31u);
    EXPECT_EQ(c.hour, 9);
    EXPECT_EQ(c.minute, 30);
}

// Changing year or month keeps the day number where the target month has it and otherwise takes
// that month's last day. January 31 moved to month position 3, April, becomes April 30.
TEST(DateTimePicker, SolarWheelChangesCutTheDay)
{
    struct Case {
        SolarDate start;
        char wheel; // 'y' year position, 'm' month position
        int position;
        const char* expected;
    };
    const Case cases[] = {
        {at(2024, 2, 29), 'y', 2023 - 1900, "2023-02-28"},
        {at(2023, 1, 31), 'm', 1, "2023-02-28"},
        {at(2024, 1, 31), 'm', 3, "2024-04-30"},
        {at(2023, 3, 15), 'y', 2099 - 1900, "2099-03-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DateTimePickerState s = open(c.start, 0);
        if (c.wheel == 'y')
            s.selectYear(c.position);
        else
            s.selectMonth(c.position);
        EXPECT_EQ(s.columns().current.toYmd(), c.expected);
        // The day column must be rebuilt together with the date, or its position would point at a
        // text that no longer matches the current day.
        EXPECT_EQ(text(s.columns().dayTexts, s.columns().dayIndex), std::to_string(s.columns().current.day()) + "日");
    }
    // Back to 2024 the day stays the 28th.
    DateTimePickerState s = open(at(2024, 2, 29), 0);
    // The cut is permanent because the state holds just the current day: 29 becomes 28 in 2023,
    // and returning to 2024 brings back the 29-item column but not the 29th.
    s.selectYear(2023 - 1900);
    s.selectYear(2024 - 1900);
    EXPECT_EQ(s.columns().current.toYmd(), "2024-02-28");
    EXPECT_EQ(s.columns().dayTexts.size(), 29u);
}

// The range limits the day, not the time wheels. On the last day 23:59 can be set, although
// opening the picker at such a time would clamp to 00:00.
TEST(DateTimePicker, HourAndMinuteAreNotLimitedByTheRange)
{
    DateTimePickerState s = open(at(2099, 12, 31), 0);
    s.setHour(23);
    s.setMinute(59);
    EXPECT_EQ(s.finalTime().toYmdHms(), "2099-12-31 23:59:00");
    s.setHour(24); // outside the wheel: ignored
    s.setMinute(-1);
    EXPECT_EQ(s.finalTime().toYmdHms(), "2099-12-31 23:59:00");
}

// 1900-01-01 is the first day of the twelfth month of lunar year 1899. That year therefore heads
// the lunar wheel, and its eleven earlier months lie before the minimum and are left out.
TEST(DateTimePicker, FirstLunarYearOffersOnlyTheTwelfthMonth)
{
    const DateTimePickerState s = open(at(1900, 1, 1), 1);
    const PickerColumns& c = s.columns();
    EXPECT_EQ(c.yearTexts.front(), "1899年");
    EXPECT_EQ(c.yearTexts.back(), "2099年");
    EXPECT_EQ(c.monthTexts, std::vector<std::string>{"腊月"});
    EXPECT_EQ(c.dayTexts.front(), "初一");
    EXPECT_EQ(c.dayIndex, 0);
}

TEST(DateTimePicker, LunarYearToTheFirstYearGivesTheMinimum)
{
    DateTimePickerState s = open(at(1950, 3, 1), 1); // 正月 of 1950
    // The first month of 1899 lies before the range, so the result is the minimum itself. The day
    // is not carried over either: the 13th becomes the 1st.
    s.selectYear(0);
    EXPECT_EQ(s.columns().current.toYmdHms(), "1900-01-01 00:00:00");
    EXPECT_EQ(s.columns().monthTexts.size(), 1u);
}

TEST(DateTimePicker, LeapMonthFollowsTheOrdinaryMonthOfItsNumber)
{
    // 2020 has 闰四月; 2023 闰二月.
    struct Case {
        SolarDate day;
        const char* month;
        int index;
    };
    const Case cases[] = {
        {at(2020, 5, 10), "四月", 3},   // ordinary month up to the leap one: m − 1
        {at(2020, 6, 1), "闰四月", 4},  // the leap month at L
        {at(2020, 7, 1), "五月", 5},    // later months: m
        {at(2020, 12, 20), "冬月", 11},
        {at(2021, 1, 20), "腊月", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        const DateTimePickerState s = open(c.day, 1);
        // Stops the test before positions 3 and 4 are read; a leap year has 13 months.
        ASSERT_EQ(s.columns().monthTexts.size(), 13u);
        EXPECT_EQ(s.columns().monthTexts[4], "闰四月");
        EXPECT_EQ(s.columns().monthTexts[3], "四月");
        EXPECT_EQ(s.columns().monthIndex, c.index);
        EXPECT_EQ(text(s.columns().monthTexts, s.columns().monthIndex), c.month);
    }
}

TEST(DateTimePicker, LunarYearChangeDropsTheLeapMarkAndCutsTheDay)
{
    DateTimePickerState s = open(at(2020, 6, 1), 1); // 闰四月初十 2020
    ASSERT_TRUE(s.lunarModel());
    // A leap month is held as its number negated, so the fourth leap month is -4 and the sign
    // alone tells it from the ordinary fourth.
    ASSERT_LT(s.lunarModel()->currentLunar.month(), 0);
    // Lunar positions count from 1899, so 2021 is position 122. It has no leap fourth month, and
    // the selection falls back to the ordinary fourth.
    s.selectYear(2021 - 1899);
    EXPECT_EQ(s.lunarModel()->currentLunar.year(), 2021);
    EXPECT_EQ(s.lunarModel()->currentLunar.month(), 4);
    EXPECT_EQ(text(s.columns().monthTexts, s.columns().monthIndex), "四月");

    // 三十 into a year where that month has 29 days becomes 廿九.
    int thirtyYear = 0, shortYear = 0;
    for (int y = 2000; y < 2040; ++y) {
        const auto m = ovantu::calendar::findLunarMonth(y, 1);
        ASSERT_TRUE(m);
        int& slot = m->dayCount == 30 ? thirtyYear : shortYear;
        if (slot == 0)
            slot = y;
    }
    ASSERT_TRUE(thirtyYear && shortYear);
    const auto first = ovantu::calendar::findLunarMonth(thirtyYear, 1);
    // The first day of the month is day 1, so adding 29 lands on day 30.
    const SolarDate thirtieth = SolarDate::fromJulianDay(first->firstJulianDay + 29);
    DateTimePickerState t = open(at(thirtieth.year(), thirtieth.month(), thirtieth.day()), 1);
    ASSERT_EQ(text(t.columns().dayTexts, t.columns().dayIndex), "三十");
    t.selectYear(shortYear - 1899);
    EXPECT_EQ(text(t.columns().dayTexts, t.columns().dayIndex), "廿九");
    EXPECT_EQ(t.columns().dayTexts.size(), 29u);
}

TEST(DateTimePicker, LunarMonthAndDayWheels)
{
    DateTimePickerState s = open(at(2020, 5, 10), 1); // 四月十八
    // In 2020 position 4 is the leap month. The day number 18 is kept because the new month has
    // that day too.
    s.selectMonth(4);                                 // 闰四月
    EXPECT_EQ(s.lunarModel()->currentLunar.month(), -4);
    EXPECT_EQ(s.lunarModel()->currentLunar.day(), 18);
    s.selectDay(0);
    EXPECT_EQ(s.lunarModel()->currentLunar.day(), 1);
    EXPECT_EQ(s.columns().current.toYmd(), "2020-05-23");
    s.selectMonth(99); // outside the wheel: ignored
    EXPECT_EQ(s.columns().current.toYmd(), "2020-05-23");
}

TEST(DateTimePicker, MaximumLunarYearEndsWithTheMaximumMonth)
{
    const DateTimePickerState s = open(at(2099, 12, 31), 1);
    const LunarPickerModel* m = s.lunarModel();
    ASSERT_TRUE(m);
    const auto& c = s.columns();
    EXPECT_EQ(c.monthIndex + 1, static_cast<int>(c.monthTexts.size()));
    EXPECT_EQ(c.dayIndex + 1, static_cast<int>(c.dayTexts.size()));
    EXPECT_EQ(c.dayTexts.front(), "初一");
    // The last month is cut at the maximum, so its day count equals the maximum's lunar day, not
    // the month's full length.
    EXPECT_EQ(static_cast<int>(c.dayTexts.size()), m->maxLunar.day());
    // Every month of that lunar year up to the maximum's, in order.
    const int leap = ovantu::calendar::LunarYearTable::of(m->maxLunar.year())->leapMonth();
    const int upTo = std::abs(m->maxLunar.month());
    // A leap month adds an item if it falls before the maximum's month: leap month 2 with a last
    // month 11 would give 12 items.
    EXPECT_EQ(static_cast<int>(c.monthTexts.size()), upTo + (leap > 0 && leap < upTo ? 1 : 0));
}

TEST(DateTimePicker, ModeSwitchKeepsTheMoment)
{
    // The moments include a day in a leap month and one on the first day of the range, where a
    // conversion to lunar columns and back could most easily lose something.
    for (const SolarDate& moment : {at(2024, 5, 1, 9, 30), at(2020, 6, 1, 23, 59), at(1900, 1, 1, 12, 5)}) {
        SCOPED_TRACE(moment.toYmdHms());
        DateTimePickerState s = open(moment, 0);
        s.onModeChanged(1);
        EXPECT_EQ(s.mode(), 1);
        EXPECT_EQ(s.finalTime(), moment);
        s.onModeChanged(0);
        EXPECT_EQ(s.mode(), 0);
        EXPECT_EQ(s.finalTime(), moment);
    }
}

TEST(DateTimePicker, NowRebuildsTheModelOfTheMode)
{
    DateTimePickerState s = open(at(2000, 1, 1), 1);
    // The new moment replaces the old one while the mode stays lunar, so the columns must be lunar
    // texts for the new day.
    s.onNow(at(2024, 5, 1, 9, 30));
    EXPECT_TRUE(s.isLunar());
    EXPECT_EQ(text(s.columns().monthTexts, s.columns().monthIndex), "三月");
    EXPECT_EQ(text(s.columns().dayTexts, s.columns().dayIndex), "廿三");
    EXPECT_EQ(s.columns().hour, 9);
    EXPECT_EQ(s.columns().minute, 30);
}

TEST(DateTimePicker, ConfirmationGivesMillisecondsAndCaption)
{
    const DateTimePickerState s = open(at(2024, 5, 1, 9, 30), 1);
    const auto c = s.confirm();
    EXPECT_EQ(c.label, "2024年5月1日(三月廿三)09:30");
    EXPECT_EQ(c.epochMilliseconds, 1714527000000LL); // 01:30 UTC
    EXPECT_EQ(c.mode, 1);
    // The caption can be rebuilt from the milliseconds alone, so both must describe the same
    // minute at UTC+8.
    EXPECT_EQ(pickerCaptionOf(c.epochMilliseconds), c.label);
    const auto texts = pickerMomentTexts(c.epochMilliseconds, false);
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts[0] + texts[1], "甲辰");
    EXPECT_EQ(texts[8], c.label);
}

TEST(HistoryTimes, NewestFirstUniqueAndCappedAtThirty)
{
    HistoryTimes h;
    // 31 entries against a limit of 30 push out L0, the first one added.
    for (int i = 0; i < 31; ++i)
        h = pushHistoryTime(h, "L" + std::to_string(i), i * 60000LL);
    ASSERT_EQ(h.size(), 30u);
    EXPECT_EQ(h.front().first, "L30");
    EXPECT_EQ(h.back().first, "L1"); // the oldest dropped

    // Adding a label that is already present moves it to the front instead of storing it twice.
    h = pushHistoryTime(h, "L10", 600000LL);
    EXPECT_EQ(h.front().first, "L10");
    EXPECT_EQ(std::count_if(h.begin(), h.end(), [](const auto& p) { return p.first == "L10"; }), 1);

    const std::string text = historyTimesText(h);
    // Searching backwards from position 0 makes this a test for a prefix. The order of the keys
    // carries the newest-first order, so the parser must not sort them.
    EXPECT_EQ(text.rfind("{\"L10\":600000,\"L30\":1800000,", 0), 0u) << text;
    EXPECT_EQ(parseHistoryTimes(text), h);
}

TEST(HistoryTimes, DamagedTextsReadAsEmpty)
{
    for (const char* stored : {"", "not json", "[1,2]", "42"})
        EXPECT_TRUE(parseHistoryTimes(stored).empty()) << stored;
    // An entry whose value is not a number is skipped without discarding its neighbours.
    EXPECT_EQ(parseHistoryTimes(R"({"a":1,"b":"x","c":3})"), (HistoryTimes{{"a", 1}, {"c", 3}}));
}

TEST(PickerDateTimeText, OneDigitFieldsAreAccepted)
{
    struct Case {
        const char* text;
        const char* expected; // "" for a refused text
    };
    // The year needs four digits and an hour needs its minute, while seconds may be missing.
    // Impossible dates, hour 24, slashes and a trailing blank are refused, not corrected.
    const Case cases[] = {
        {"2024-3-5 9:7", "2024-03-05 09:07:00"},
        {"2024-03-05 09:07", "2024-03-05 09:07:00"},
        {"2024-3-5", "2024-03-05 00:00:00"},
        {"2024-3-5 9:7:8", "2024-03-05 09:07:08"},
        {"2023-2-29 1:0", ""},
        {"2024-13-1", ""},
        {"2024-3-5 24:00", ""},
        {"2024-3-5 9", ""},
        {"24-3-5", ""},
        {"2024/3/5", ""},
        {"2024-3-5 9:7 ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto parsed = parsePickerDateTime(c.text);
        EXPECT_EQ(parsed ? parsed->toYmdHms() : "", c.expected) << c.text;
    }
}
