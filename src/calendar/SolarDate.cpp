/*
 * Counts, converts and shifts civil dates across October 1582, where the 4th is followed by the
 * 15th. The month and year lengths leave out the ten missing days, so day counts and day steps
 * translate between the printed day number and its position in that shortened month. The stepping
 * methods work on plain fields, adjust a day the target month does not have, and finish in
 * fromYmdHms, which validates the result. The Julian day conversions use closed formulas instead
 * of walking months.
 */
#include "calendar/SolarDate.h"

#include "calendar/CalendarError.h"

#include <cmath>
#include <cstdio>

namespace ovantu::calendar {
namespace {

constexpr int monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Non-negative remainder, so that year 0 and negative years follow the rule.
constexpr int floorMod(int a, int b) {
    const int r = a % b;
    return r < 0 ? r + b : r;
}

std::string wrongSolarDayText(int year, int month, int day) {
    return "wrong solar year " + std::to_string(year) + " month " + std::to_string(month) + " day " +
           std::to_string(day);
}

bool inOctober1582Gap(int year, int month, int day) {
    return year == 1582 && month == 10 && day >= 5 && day <= 14;
}

} // namespace

bool isLeapSolarYear(int year) {
    // From 1582 to 1599 both leap rules agree, as no century year lies between, so switching at
    // 1600 rather than 1582 changes no result.
    if (year < 1600) {
        return floorMod(year, 4) == 0;
    }
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInSolarMonth(int year, int month) {
    // An invalid month counts zero days instead of throwing, so callers that need an error must
    // check the month themselves, as fromYmdHms does.
    if (month < 1 || month > 12) {
        return 0;
    }
    if (year == 1582 && month == 10) {
        return 21;
    }
    return monthLengths[month - 1] + (month == 2 && isLeapSolarYear(year) ? 1 : 0);
}

int daysInSolarYear(int year) {
    if (year == 1582) {
        return 355;
    }
    return isLeapSolarYear(year) ? 366 : 365;
}

int dayOfSolarYear(int year, int month, int day) {
    int days = 0;
    for (int m = 1; m < month && m <= 12; ++m) {
        days += daysInSolarMonth(year, m);
    }
    int d = day;
    if (year == 1582 && month == 10) {
        if (day >= 15) {
            // The 15th is the fifth day that exists in this month. With 273 days before October,
            // the 4th is day 277 and the 15th is day 278.
            d -= 10;
        } else if (day >= 5) {
            throw CalendarError(wrongSolarDayText(year, month, day));
        }
    }
    return days + d;
}

int daysBetween(int year1, int month1, int day1, int year2, int month2, int day2) {
    // Within the supported years the count stays under 7.4 million days; past
    // them the loop below would run for billions of years and overflow.
    checkSolarYear(year1);
    checkSolarYear(year2);
    if (year1 == year2) {
        return dayOfSolarYear(year2, month2, day2) - dayOfSolarYear(year1, month1, day1);
    }
    if (year1 < year2) {
        // Days left in the first year, then whole years, then the day of the last year. From
        // 2023-12-31 to 2024-01-01 this is 365 - 365 + 1 = 1.
        int n = daysInSolarYear(year1) - dayOfSolarYear(year1, month1, day1);
        for (int y = year1 + 1; y < year2; ++y) {
            n += daysInSolarYear(y);
        }
        return n + dayOfSolarYear(year2, month2, day2);
    }
    // Swapping the dates makes the first year the smaller one, so this recurses only once.
    return -daysBetween(year2, month2, day2, year1, month1, day1);
}

YearMonth YearMonth::next(int n) const {
    const int s = n < 0 ? -1 : 1;
    // Widened before negating, because the lowest int has no positive counterpart.
    const long long k = n < 0 ? -static_cast<long long>(n) : n;
    // For a month from 1 to 12 the sum lies between -10 and 23, so one correction by 12 is enough.
    // 2024-1 with n = -14 gives month -1 of 2023, which becomes 2022-11.
    int m = month_ + s * static_cast<int>(k % 12);
    int y = year_ + s * static_cast<int>(k / 12);
    if (m > 12) {
        m -= 12;
        ++y;
    } else if (m < 1) {
        m += 12;
        --y;
    }
    return YearMonth(y, m);
}

std::string YearMonth::toString() const {
    return std::to_string(year_) + "-" + std::to_string(month_);
}

void checkSolarYear(int year, int slack) {
    if (year < minSolarYear - slack || year > maxSolarYear + slack) {
        throw CalendarError("wrong solar year " + std::to_string(year));
    }
}

SolarDate SolarDate::fromYmdHms(int year, int month, int day, int hour, int minute, int second) {
    checkSolarYear(year);
    if (inOctober1582Gap(year, month, day)) {
        throw CalendarError(wrongSolarDayText(year, month, day));
    }
    if (month < 1 || month > 12) {
        throw CalendarError("wrong month " + std::to_string(month));
    }
    if (day < 1) {
        throw CalendarError("wrong day " + std::to_string(day));
    }
    const int count = daysInSolarMonth(year, month);
    // October 1582 has 21 days but its day numbers run to 31, so the limit and the count in the
    // message differ.
    const int lastDay = (year == 1582 && month == 10) ? 31 : count;
    if (day > lastDay) {
        throw CalendarError("only " + std::to_string(count) + " days in solar year " + std::to_string(year) +
                            " month " + std::to_string(month));
    }
    if (hour < 0 || hour > 23) {
        throw CalendarError("wrong hour " + std::to_string(hour));
    }
    if (minute < 0 || minute > 59) {
        throw CalendarError("wrong minute " + std::to_string(minute));
    }
    if (second < 0 || second > 59) {
        throw CalendarError("wrong second " + std::to_string(second));
    }
    return SolarDate(year, month, day, hour, minute, second);
}

SolarDate SolarDate::fromYmd(int year, int month, int day) {
    return fromYmdHms(year, month, day, 0, 0, 0);
}

SolarDate SolarDate::fromDateTime(const DateTime& dt) {
    return fromYmdHms(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

SolarDate SolarDate::fromJulianDay(double julianDay) {
    // NaN, or a value whose integer casts below would be undefined, holds no
    // date; neither does one far outside the supported years (two years of
    // slack: the terms of a year's table reach into the next year).
    if (!(julianDay > -1.0e9 && julianDay < 1.0e9)) {
        throw CalendarError("wrong julian day " + std::to_string(julianDay));
    }
    // Julian days begin at noon; adding one half moves the change of whole number to midnight. For
    // 2451545.0, z is 2451545 and the remaining half day is 12:00.
    const double z = std::floor(julianDay + 0.5);
    double a = z;
    // 2299161 is the day number of 1582-10-15. From there on, the century leap days the Gregorian
    // calendar skipped are added back, so the Julian formulas below fit both calendars; for
    // 2451545 that adds 13.
    if (z >= 2299161) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::floor(alpha / 4);
    }
    const double c = std::floor((a + 1524 - 122.1) / 365.25);
    const double e = std::floor(365.25 * c);
    const double f = std::floor((a + 1524 - e) / 30.601);
    const int day = static_cast<int>(a + 1524 - e - std::floor(30.601 * f));
    // The formula counts years from March, which puts the leap day at the end. January and
    // February come out as f = 14 and 15 and belong to the next civil year, hence the different
    // offsets here and for the year.
    const int month = static_cast<int>(f < 14 ? f - 1 : f - 13);
    const int year = static_cast<int>(f < 14 ? c - 4716 : c - 4715);
    if (year < minSolarYear - 2 || year > maxSolarYear + 2) {
        throw CalendarError("wrong julian day " + std::to_string(julianDay));
    }

    double t = (julianDay + 0.5 - z) * 24;
    int hour = static_cast<int>(std::floor(t));
    t = (t - hour) * 60;
    int minute = static_cast<int>(std::floor(t));
    int second = static_cast<int>(std::round((t - minute) * 60)); // halves away from zero
    // Rounding can reach 60 seconds, and the carry then runs upwards: 23:59:59.7 becomes 24:00:00,
    // which ends as 00:00:00 of the next day.
    if (second > 59) {
        second -= 60;
        ++minute;
    }
    if (minute > 59) {
        minute -= 60;
        ++hour;
    }
    // Built directly, since fromYmdHms would refuse both a year within the slack and the hour 24
    // that the carry can leave.
    SolarDate result(year, month, day, hour, minute, second);
    if (hour > 23) {
        result.hour_ = hour - 24;
        result = result.nextDay(1);
    }
    return result;
}

double SolarDate::julianDay() const {
    const double d = day_ + ((static_cast<double>(second_) / 60 + minute_) / 60 + hour_) / 24;
    // Weights of 372 (12 * 31) and 31 keep dates in order, and 1582 * 372 + 10 * 31 + 15 = 588829
    // marks the first Gregorian day.
    const bool gregorian = year_ * 372.0 + month_ * 31.0 + std::floor(d) >= 588829;
    // Real arithmetic throughout: exact for every int year, no overflow.
    double y = year_;
    double m = month_;
    if (m <= 2) {
        // January and February count as months 13 and 14 of the previous year, so that the leap
        // day falls at the end of the counted year.
        y -= 1;
        m += 12;
    }
    double b = 0;
    if (gregorian) {
        const double a = std::floor(y / 100.0);
        b = 2 - a + std::floor(a / 4);
    }
    // 30.6001 instead of 30.6 keeps a product such as 30.6 * 5 from rounding to just under 153 and
    // losing a day. For 2000-01-01 12:00 the sum is 2452653 + 428 + 1.5 - 13 - 1524.5 = 2451545.
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5;
}

std::int64_t SolarDate::julianDayNumber() const {
    // At noon the Julian day is a whole number, so the time of day held by this date cannot shift
    // the result.
    return static_cast<std::int64_t>(std::floor(SolarDate(year_, month_, day_, 12, 0, 0).julianDay()));
}

int SolarDate::weekday() const {
    // 7000000 is a multiple of 7 and only keeps the sum positive for early years; the 1 aligns
    // Sunday with 0. Day 2451545 gives remainder 6, a Saturday.
    const auto n = static_cast<std::int64_t>(std::floor(julianDay() + 0.5)) + 7000001;
    const auto r = n % 7;
    return static_cast<int>(r < 0 ? r + 7 : r);
}

int SolarDate::daysAfter(const SolarDate& other) const {
    return daysBetween(other.year_, other.month_, other.day_, year_, month_, day_);
}

std::int64_t SolarDate::minutesAfter(const SolarDate& other) const {
    // The clock difference may be negative and corrects the day count: from 23:50 to 00:10 the
    // next day is 1440 + 10 - 1430 = 20.
    return std::int64_t{daysAfter(other)} * 1440 + (hour_ * 60 + minute_) - (other.hour_ * 60 + other.minute_);
}

SolarDate SolarDate::nextDay(int n) const {
    // A step longer than the supported years reaches no date: refused at
    // once, not after walking millions of months.
    constexpr long long supportedDays = 366LL * (maxSolarYear - minSolarYear + 1);
    if (n > supportedDays || n < -supportedDays) {
        // The year in the message is an estimate at 365.2425 days a year, computed in 64 bits.
        throw CalendarError("wrong solar year " + std::to_string(year_ + n * 10000LL / 3652425));
    }
    int y = year_;
    int m = month_;
    long long d = day_;
    if (y == 1582 && m == 10 && d > 4) {
        // Turns the printed day into its position, 1 to 21, so the loops can use the month length;
        // the matching step after them turns it back. One day after 1582-10-04 is position 5,
        // printed as 15.
        d -= 10;
    }
    if (n > 0) {
        d += n;
        for (int count = daysInSolarMonth(y, m); d > count; count = daysInSolarMonth(y, m)) {
            d -= count;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    } else if (n < 0) {
        d += n;
        while (d < 1) {
            if (--m < 1) {
                m = 12;
                --y;
            }
            // Adds the length of the month just entered, so the step must follow the change of
            // month. One day before 2024-03-01, d is 0 and becomes 29.
            d += daysInSolarMonth(y, m);
        }
    }
    if (y == 1582 && m == 10 && d > 4) {
        d += 10;
    }
    return fromYmdHms(y, m, static_cast<int>(d), hour_, minute_, second_);
}

SolarDate SolarDate::nextHour(int n) const {
    const long long h = static_cast<long long>(hour_) + n;
    long long shift = h / 24;
    long long hour = h % 24;
    // Division truncates towards zero, so a negative remainder borrows a day. Two hours before
    // 01:00, h is -1, which becomes hour 23 with a shift of -1.
    if (hour < 0) {
        hour += 24;
        --shift;
    }
    const SolarDate moved = nextDay(static_cast<int>(shift));
    return fromYmdHms(moved.year_, moved.month_, moved.day_, static_cast<int>(hour), minute_, second_);
}

SolarDate SolarDate::nextMonth(int n) const {
    const YearMonth ym = YearMonth(year_, month_).next(n);
    int d = day_;
    if (ym.year() == 1582 && ym.month() == 10) {
        if (d >= 5 && d <= 14) {
            // Days 5 to 14 do not exist here and move on by ten, so a month after 1582-09-10 is
            // 1582-10-20; later day numbers are kept.
            d += 10;
        }
    } else {
        const int count = daysInSolarMonth(ym.year(), ym.month());
        if (d > count) {
            // A day past the end of the month becomes its last day: 2024-01-31 plus one month is
            // 2024-02-29. Stepping back therefore need not restore the original day.
            d = count;
        }
    }
    return fromYmdHms(ym.year(), ym.month(), d, hour_, minute_, second_);
}

SolarDate SolarDate::nextYear(int n) const {
    // Summed wide: a step past the supported years is refused before any
    // arithmetic on the year can overflow.
    const long long wide = static_cast<long long>(year_) + n;
    if (wide < minSolarYear || wide > maxSolarYear) {
        throw CalendarError("wrong solar year " + std::to_string(wide));
    }
    const int y = static_cast<int>(wide);
    int d = day_;
    if (y == 1582 && month_ == 10 && d >= 5 && d <= 14) {
        d += 10;
    } else if (month_ == 2 && d > 28 && !isLeapSolarYear(y)) {
        // February 29 is the only other day that can be missing in the target year: 2024-02-29
        // plus one year is 2025-02-28.
        d = 28;
    }
    return fromYmdHms(y, month_, d, hour_, minute_, second_);
}

namespace {
// "-05" for (-, 5): a field in [0, 99].
void appendSeparatedTwoDigits(std::string& text, char separator, int value) {
    const char digits[3] = {separator, static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    text.append(digits, 3);
}
} // namespace

std::string SolarDate::toYmd() const {
    // The year text is padded on the left as a whole, sign included ("00-5").
    std::string year = std::to_string(year_);
    // Pads only shorter texts; a year such as -9999 keeps its five characters.
    if (year.size() < 4) {
        year.insert(0, 4 - year.size(), '0');
    }
    // Month, day and the clock fields are valid, so two digits each.
    year.reserve(year.size() + 6);
    appendSeparatedTwoDigits(year, '-', month_);
    appendSeparatedTwoDigits(year, '-', day_);
    return year;
}

std::string SolarDate::toYmdHms() const {
    std::string text = toYmd();
    appendSeparatedTwoDigits(text, ' ', hour_);
    appendSeparatedTwoDigits(text, ':', minute_);
    appendSeparatedTwoDigits(text, ':', second_);
    return text;
}

DateTime SolarDate::toDateTime() const {
    return DateTime{year_, month_, day_, hour_, minute_, second_, 0};
}

std::string formatDateTime(const SolarDate& date, std::string_view pattern) {
    return formatDateTime(date.toDateTime(), pattern);
}

} // namespace ovantu::calendar
