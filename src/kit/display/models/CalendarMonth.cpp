/*
 * Builds the data behind a calendar view: a month grid of 42 day cells, the detail card of one day
 * and the month heading. buildCalendarMonth() clamps its input, walks on from a Sunday and fills
 * each cell through calendarDayCellOf(). That function and loadCalendarDay() both pass validDate()
 * before they touch the lunar calendar, so a date outside the supported years gives a mostly
 * unfilled result rather than an error. Nothing is kept between calls.
 */
#include "kit/display/models/CalendarMonth.h"

#include "calendar/CalendarError.h"
#include "calendar/DayActivities.h"
#include "calendar/FourPillars.h"
#include "calendar/Holidays.h"
#include "calendar/LunarDate.h"
#include "calendar/SolarDate.h"

#include <algorithm>
#include <optional>

namespace ovantu::kitdisplay {

using calendar::LunarDate;
using calendar::SolarDate;

namespace {

bool inRange(int year) { return year >= kCalendarFirstYear && year <= kCalendarLastYear; }

bool validDate(int year, int month, int day)
{
    // The month is checked before it serves as an index into the table below.
    if (!inRange(year) || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 counts as a leap year, 1900 does not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length = lengths[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
    return day <= length;
}

// The holiday entry of a valid date of the range (four-digit years), looked up
// by its key yyyyMMdd; built by hand, as printf was a fifth of a month's build.
std::optional<calendar::HolidayEntry> holidayOfDay(int year, int month, int day)
{
    // Four pairs of two digits: 2024, 5, 1 splits into 20, 24, 5, 1 and gives "20240501".
    const int digits[4] = {year / 100, year % 100, month, day};
    std::string key(8, '0');
    for (std::size_t i = 0; i < 4; ++i) {
        key[2 * i] = static_cast<char>('0' + digits[i] / 10);
        key[2 * i + 1] = static_cast<char>('0' + digits[i] % 10);
    }
    auto entries = calendar::HolidayTable::holidaysOf(key);
    if (entries.empty())
        return std::nullopt;
    // Only the first entry of a day is used; `entries` is local, so it can be moved out.
    return std::move(entries.front());
}

std::string holidayNameOf(const calendar::HolidayEntry& entry)
{
    return entry.workDay ? entry.name + " 调休上班" : entry.name;
}

} // namespace

// The date is stored before the check, so a rejected day still carries its numbers. inMonth is
// left to buildCalendarMonth(), as a single day knows no grid.
CalendarDayCell calendarDayCellOf(int year, int month, int day)
{
    CalendarDayCell cell;
    cell.year = year;
    cell.month = month;
    cell.day = day;
    if (!validDate(year, month, day))
        return cell;
    const SolarDate solar = SolarDate::fromYmd(year, month, day);
    cell.weekday = solar.weekday();
    cell.enabled = true;
    const LunarDate lunar = LunarDate::fromSolar(solar);
    const std::string term = lunar.termNameOfDay();
    cell.isTerm = !term.empty();
    // On the day of a solar term its name takes the place of the lunar day's name.
    cell.secondLine = cell.isTerm ? term : std::string(calendar::lunarDayName(lunar.day()));
    if (const auto holiday = holidayOfDay(year, month, day)) {
        cell.holidayMark = holiday->workDay ? "班" : "休";
        cell.holidayName = holidayNameOf(*holiday);
    }
    return cell;
}

std::array<CalendarDayCell, 42> buildCalendarMonth(int year, int month)
{
    year = std::clamp(year, kCalendarFirstYear, kCalendarLastYear);
    month = std::clamp(month, 1, 12);
    // weekday() is 0 for Sunday: a 1st on a Wednesday (3) starts the grid three days earlier and
    // lands in cell 3. At most 6 leading days plus 31 make 37, so 42 cells hold every month.
    const SolarDate first = SolarDate::fromYmd(year, month, 1);
    // Sunday first: the grid starts on the Sunday on or before the 1st.
    const SolarDate start = first.nextDay(-first.weekday());
    std::array<CalendarDayCell, 42> cells;
    for (int i = 0; i < 42; ++i) {
        const SolarDate d = start.nextDay(i);
        CalendarDayCell cell = calendarDayCellOf(d.year(), d.month(), d.day());
        // Set from the position, because calendarDayCellOf() returns before the weekday for
        // neighbouring days outside the supported years.
        cell.weekday = i % 7;
        cell.inMonth = d.year() == year && d.month() == month;
        cells[static_cast<std::size_t>(i)] = std::move(cell);
    }
    return cells;
}

CalendarDayCard loadCalendarDay(int year, int month, int day, int hour, int minute, int second, bool isZiShi)
{
    CalendarDayCard card;
    if (!validDate(year, month, day))
        return card;
    // An invalid date is refused above, but a time out of range is pulled to the nearest valid
    // value: hour 25 becomes 23.
    const SolarDate moment = SolarDate::fromYmdHms(year, month, day, std::clamp(hour, 0, 23),
                                                   std::clamp(minute, 0, 59), std::clamp(second, 0, 59));
    const LunarDate lunar = LunarDate::fromSolar(moment);
    card.yiList = calendar::dayYi(lunar);
    card.jiList = calendar::dayJi(lunar);
    card.lunarLine = "农历" + lunar.monthName() + "月" + std::string(calendar::lunarDayName(lunar.day()));
    // isZiShi affects the pillars alone; the lunar line and the two activity lists come from
    // `lunar` directly.
    const calendar::FourPillars pillars = lunar.fourPillars().withZiHourMode(calendar::ziHourModeForSetting(isZiShi));
    card.pillarLine = pillars.yearStem() + pillars.yearBranch() + "年 " + pillars.monthStem() + pillars.monthBranch() +
                      "月 " + pillars.dayStem() + pillars.dayBranch() + "日 " + pillars.hourStem() +
                      pillars.hourBranch() + "时";
    // The term table of every day of the range reaches past both neighbours;
    // a miss would be a core fault, shown as empty term texts, not a crash.
    try {
        const calendar::SolarTermPoint prev = lunar.prevTerm();
        const calendar::SolarTermPoint next = lunar.nextTerm();
        card.termInfo = {{"prev", prev.name}, {"prevTm", prev.solar.toYmdHms()},
                         {"next", next.name}, {"nextTm", next.solar.toYmdHms()}};
    } catch (const calendar::CalendarError&) {
        // The same four keys as on success, so a reader of the map finds each of them either way.
        card.termInfo = {{"prev", ""}, {"prevTm", ""}, {"next", ""}, {"nextTm", ""}};
    }
    if (const auto holiday = holidayOfDay(year, month, day))
        card.holidayName = holidayNameOf(*holiday);
    return card;
}

std::string calendarMonthTitle(int year, int month)
{
    // Takes the numbers as given, unclamped and unpadded: 2024 and 5 give "2024年5月".
    return std::to_string(year) + "年" + std::to_string(month) + "月";
}

} // namespace ovantu::kitdisplay
