#pragma once
// The calendar page's month grid and day card, computed from the calendar core:
// 42 day cells (six weeks, Sunday first) with the lunar day or the solar term,
// the public-holiday marks, and the card of one selected day.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace ovantu::kitdisplay {

// Days before or after this range are shown but cannot be selected.
inline constexpr int kCalendarFirstYear = 1900;
inline constexpr int kCalendarLastYear = 2099;

struct CalendarDayCell {
    int year = 0;
    int month = 0;                // [1, 12]
    int day = 0;                  // [1, 31]
    int weekday = 0;              // 0 Sunday ... 6 Saturday
    bool inMonth = false;         // false for the neighbouring months' days of the first and last rows
    bool enabled = false;         // inside 1900-01-01 ... 2099-12-31
    bool isTerm = false;          // the second line is a solar term's name
    std::string secondLine;       // term name, else 初一 ... 三十; "" for a disabled day
    std::string holidayMark;      // "休" on a day off, "班" on a make-up working day, else ""
    std::string holidayName;      // the holiday the day belongs to, "" when none
};

// The 42 cells of the month (year [1900, 2099], month [1, 12]) as the grid
// shows them; a month outside the range is clamped into it.
std::array<CalendarDayCell, 42> buildCalendarMonth(int year, int month);

// One cell's texts (the lunar day or term, the holiday mark) for a date inside
// the range; a date outside gives a disabled cell.
CalendarDayCell calendarDayCellOf(int year, int month, int day);

// The card of a selected day.
struct CalendarDayCard {
    std::vector<std::string> yiList;  // never empty ("无" when the day has no entry)
    std::vector<std::string> jiList;
    std::string lunarLine;            // 农历闰四月初一
    std::string pillarLine;           // 甲辰年 丙寅月 戊午日 壬子时
    std::map<std::string, std::string> termInfo; // prev, prevTm, next, nextTm
    std::string holidayName;          // "春节" or "春节 调休上班", "" when none
};

// The card for the date (y, m, d) at the clock time (h, mi, s); `isZiShi` keeps
// the calendar date's own day pillar from 23:00 (else the next day's).
// A date outside the range gives an empty card.
CalendarDayCard loadCalendarDay(int year, int month, int day, int hour, int minute, int second, bool isZiShi);

// "2024年3月"
std::string calendarMonthTitle(int year, int month);

} // namespace ovantu::kitdisplay
