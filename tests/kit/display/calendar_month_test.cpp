// The calendar page's month grid and day card from the calendar core.
#include "kit/display/models/CalendarMonth.h"

#include "calendar/DayActivities.h"

#include <gtest/gtest.h>

using namespace ovantu::kitdisplay;

namespace {

// Finds a cell by month and day alone, which is unambiguous because 42 consecutive days cannot
// hold the same date twice. The result refers into the caller's array, so that array must outlive
// it.
const CalendarDayCell& cellOf(const std::array<CalendarDayCell, 42>& cells, int month, int day)
{
    for (const auto& c : cells)
        if (c.month == month && c.day == day)
            return c;
    // Static, so that the reference returned after a miss stays valid; the miss is recorded as a
    // failure and the test goes on.
    static const CalendarDayCell none;
    ADD_FAILURE() << "no cell " << month << "-" << day;
    return none;
}

TEST(CalendarMonth, SundayFirstSixWeeks)
{
    // 2024-03-01 is a Friday: the grid starts on Sunday 2024-02-25.
    const auto cells = buildCalendarMonth(2024, 3);
    EXPECT_EQ(cells.front().month, 2);
    EXPECT_EQ(cells.front().day, 25);
    EXPECT_FALSE(cells.front().inMonth);
    // February 25 to 29 fill cells 0 to 4 of this leap year, so March 1 is cell 5, March 31 cell
    // 35 and April 6 the last cell, 41.
    EXPECT_EQ(cells[5].day, 1);
    EXPECT_TRUE(cells[5].inMonth);
    EXPECT_EQ(cells[5].weekday, 5);
    EXPECT_EQ(cells.back().month, 4);
    EXPECT_EQ(cells.back().day, 6);
    // Weekday 0 is Sunday, so a cell's weekday equals its column.
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i].weekday, static_cast<int>(i % 7));
    EXPECT_EQ(calendarMonthTitle(2024, 3), "2024年3月");
}

TEST(CalendarMonth, SecondLineIsTermOrLunarDay)
{
    const auto cells = buildCalendarMonth(2024, 3);
    // 惊蛰 falls on 2024-03-05, 春分 on 2024-03-20; 2024-03-10 is 二月初一.
    EXPECT_EQ(cellOf(cells, 3, 5).secondLine, "惊蛰");
    EXPECT_TRUE(cellOf(cells, 3, 5).isTerm);
    EXPECT_EQ(cellOf(cells, 3, 20).secondLine, "春分");
    EXPECT_EQ(cellOf(cells, 3, 10).secondLine, "初一");
    EXPECT_FALSE(cellOf(cells, 3, 10).isTerm);
}

TEST(CalendarMonth, HolidayMarks)
{
    const auto cells = buildCalendarMonth(2020, 1);
    // A make-up working day is marked 班 and a day off 休. The cell carries just the mark, while the
    // day card below spells the working day out after the holiday's name.
    EXPECT_EQ(cellOf(cells, 1, 19).holidayMark, "班");
    EXPECT_EQ(cellOf(cells, 1, 25).holidayMark, "休");
    EXPECT_EQ(cellOf(cells, 1, 25).holidayName, "春节");
    EXPECT_EQ(cellOf(cells, 1, 15).holidayMark, "");
    EXPECT_EQ(loadCalendarDay(2020, 1, 19, 10, 0, 0, false).holidayName, "春节 调休上班");
    EXPECT_EQ(loadCalendarDay(2020, 1, 25, 10, 0, 0, false).holidayName, "春节");
}

TEST(CalendarMonth, RangeEdgesAreDisabledNotFatal)
{
    const auto first = buildCalendarMonth(1900, 1);
    // January 1, 1900 is a Monday, so the grid needs one day before the range; it keeps its place
    // but is disabled and has no second line.
    EXPECT_FALSE(first.front().enabled); // 1899-12-31
    EXPECT_EQ(first.front().secondLine, "");
    EXPECT_TRUE(cellOf(first, 1, 1).enabled);
    const auto last = buildCalendarMonth(2099, 12);
    EXPECT_FALSE(last.back().enabled);
    EXPECT_TRUE(cellOf(last, 12, 31).enabled);
    // Months outside the range are clamped into it.
    EXPECT_EQ(buildCalendarMonth(2150, 14)[10].year, 2099);
    // A day outside the range and a date that does not exist both give a card with an empty pillar
    // line instead of an error.
    EXPECT_TRUE(loadCalendarDay(1899, 12, 31, 0, 0, 0, false).pillarLine.empty());
    EXPECT_TRUE(loadCalendarDay(2024, 2, 30, 0, 0, 0, false).pillarLine.empty());
    // The range limits the days, not the solar terms: the term after the last second lies in
    // January 2100, and the one before the first in December 1899.
    EXPECT_FALSE(loadCalendarDay(2099, 12, 31, 23, 59, 59, false).termInfo.at("next").empty());
    EXPECT_FALSE(loadCalendarDay(1900, 1, 1, 0, 0, 0, false).termInfo.at("prev").empty());
}

TEST(CalendarDayCard, PillarsLunarLineAndTerms)
{
    const CalendarDayCard card = loadCalendarDay(2024, 2, 24, 0, 30, 0, false);
    EXPECT_EQ(card.pillarLine, "甲辰年 丙寅月 戊午日 壬子时");
    EXPECT_EQ(card.lunarLine, "农历正月十五");
    EXPECT_EQ(card.termInfo.at("prev"), "雨水");
    EXPECT_EQ(card.termInfo.at("next"), "惊蛰");
    // 19 is the length of a text such as 2024-03-05 10:22:00.
    EXPECT_EQ(card.termInfo.at("nextTm").size(), 19u);
    EXPECT_FALSE(card.yiList.empty());
    EXPECT_FALSE(card.jiList.empty());
}

TEST(CalendarDayCard, LeapMonthAndLastDay)
{
    // 2023 has a leap second month: 2023-03-22 is 闰二月初一.
    EXPECT_EQ(loadCalendarDay(2023, 3, 22, 12, 0, 0, false).lunarLine, "农历闰二月初一");
    // March 1, 2023 is a Wednesday in cell 3, so cell 24 is March 22, the first day of the leap
    // month.
    EXPECT_EQ(buildCalendarMonth(2023, 3)[24].secondLine.empty(), false);
    // 2024-02-09 is 腊月三十.
    EXPECT_EQ(loadCalendarDay(2024, 2, 9, 12, 0, 0, false).lunarLine, "农历腊月三十");
}

TEST(CalendarDayCard, ZiHourAt2330)
{
    // 23:30: without isZiShi the day pillar is already the next day's.
    const CalendarDayCard rolled = loadCalendarDay(2024, 2, 23, 23, 30, 0, false);
    const CalendarDayCard kept = loadCalendarDay(2024, 2, 23, 23, 30, 0, true);
    // The same pillars as half past midnight on the 24th, an hour later: both moments belong to
    // one 子 hour.
    EXPECT_EQ(rolled.pillarLine, "甲辰年 丙寅月 戊午日 壬子时");
    EXPECT_NE(kept.pillarLine.find("丁巳日"), std::string::npos) << kept.pillarLine;
    // Each of these characters takes three bytes in UTF-8, so the last six bytes are the two
    // characters of the hour.
    EXPECT_EQ(kept.pillarLine.substr(kept.pillarLine.size() - 6), "子时");
}

TEST(CalendarDayCard, TermDayFollowsTheClock)
{
    // 惊蛰 2024-03-05 at about 10:22: before it the term is next, after it previous.
    EXPECT_EQ(loadCalendarDay(2024, 3, 5, 8, 0, 0, false).termInfo.at("next"), "惊蛰");
    EXPECT_EQ(loadCalendarDay(2024, 3, 5, 12, 0, 0, false).termInfo.at("prev"), "惊蛰");
}

TEST(CalendarDayCard, NoActivityEntryShowsWu)
{
    // A 丙申 day of a 甲子 month lists no unsuitable activity: the one word 无.
    EXPECT_EQ(ovantu::calendar::lookupDayJi("甲子", "丙申"), std::vector<std::string>{"无"});
    // The suitable activities of the same pair are a real list, so the single word 无 applies to
    // one list and not to the whole day.
    EXPECT_GT(ovantu::calendar::lookupDayYi("甲子", "丙申").size(), 1u);
}

} // namespace
