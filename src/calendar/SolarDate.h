#pragma once

// Solar (civil) dates: the proleptic Julian calendar up to 1582-10-04, the
// Gregorian calendar from 1582-10-15 (the ten days between do not exist), and
// the Julian day as the hub every lunar date and solar term goes through.

#include "calendar/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ovantu::calendar {

// The years a date may have: far enough from 1900 to 2099 for every table
// and term around them, near enough that no day or Julian-day arithmetic can
// overflow. Outside them every constructor throws CalendarError
// "wrong solar year Y".
inline constexpr int minSolarYear = -9999;
inline constexpr int maxSolarYear = 9999;
// Throws CalendarError "wrong solar year Y" when `year` is outside
// [minSolarYear - slack, maxSolarYear + slack].
void checkSolarYear(int year, int slack = 0);

// Day counts. October 1582 counts 21 days, the year 1582 355 days; the leap
// rule is Julian before 1600 and Gregorian from 1600.
bool isLeapSolarYear(int year);
int daysInSolarMonth(int year, int month);
int daysInSolarYear(int year);
// 1 for January 1. Throws CalendarError "wrong solar year Y month 10 day D"
// for a day from 5 to 14 of October 1582.
int dayOfSolarYear(int year, int month, int day);
// Days from the first date to the second (negative when the second is earlier).
int daysBetween(int year1, int month1, int day1, int year2, int month2, int day2);

class YearMonth {
public:
    YearMonth(int year, int month) : year_(year), month_(month) {}
    int year() const { return year_; }
    int month() const { return month_; }
    // The YearMonth n months later (n may be negative).
    YearMonth next(int n) const;
    // "2024-3": no leading zeros.
    std::string toString() const;
    friend bool operator==(const YearMonth&, const YearMonth&) = default;

private:
    int year_;
    int month_;
};

class SolarDate {
public:
    // 2000-01-01 00:00:00.
    SolarDate() = default;
    // Validating constructor; throws CalendarError with the first text that
    // applies: "wrong solar year Y" (outside minSolarYear..maxSolarYear),
    // "wrong solar year Y month 10 day D" (1582-10-05..14),
    // "wrong month M", "wrong day D", "only N days in solar year Y month M",
    // "wrong hour H", "wrong minute M", "wrong second S".
    static SolarDate fromYmdHms(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static SolarDate fromYmd(int year, int month, int day);
    // The fields (milliseconds dropped), checked as by fromYmdHms.
    static SolarDate fromDateTime(const DateTime& dateTime);
    // The moment of a Julian day, to the nearest second. Throws CalendarError
    // "wrong julian day J" for a value that is not finite or whose year is
    // outside the supported range.
    static SolarDate fromJulianDay(double julianDay);

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }

    // Time of day included: 2000-01-01 12:00:00 -> 2451545.0.
    double julianDay() const;
    // floor(julianDay + 0.5) of the calendar date: the whole day number.
    std::int64_t julianDayNumber() const;
    // 0 = Sunday ... 6 = Saturday.
    int weekday() const;
    // daysBetween from `other` to this date, times ignored.
    int daysAfter(const SolarDate& other) const;
    // daysAfter * 1440 + minutes of the day difference; seconds ignored. 64-bit:
    // the supported years are more than int's 4085 years of minutes apart.
    std::int64_t minutesAfter(const SolarDate& other) const;

    SolarDate nextDay(int n) const;
    SolarDate nextHour(int n) const;
    SolarDate nextMonth(int n) const;
    SolarDate nextYear(int n) const;

    // "2024-03-05" (year left-padded with "0" to four characters, a minus sign
    // counting as one); toString() is the same text.
    std::string toYmd() const;
    // "2024-03-05 08:07:00".
    std::string toYmdHms() const;
    std::string toString() const { return toYmd(); }
    DateTime toDateTime() const;

    // Integer keys in the same order as toYmd() / toYmdHms() for years 0 to 9999
    // (and in time order for every year): cheap comparisons of dates and moments.
    std::int64_t ymdKey() const { return (static_cast<std::int64_t>(year_) * 100 + month_) * 100 + day_; }
    std::int64_t ymdHmsKey() const { return ((ymdKey() * 100 + hour_) * 100 + minute_) * 100 + second_; }

    friend bool operator==(const SolarDate&, const SolarDate&) = default;

private:
    SolarDate(int year, int month, int day, int hour, int minute, int second)
        : year_(year), month_(month), day_(day), hour_(hour), minute_(minute), second_(second) {}

    int year_ = 2000;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};

// SolarDate texts for a DateTime-less caller: formatDateTime of a solar date.
std::string formatDateTime(const SolarDate& date, std::string_view pattern);

} // namespace ovantu::calendar
