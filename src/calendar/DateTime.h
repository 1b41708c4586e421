#pragma once

// A civil date-time of China Standard Time (fixed UTC+8, no daylight saving,
// whatever the machine's zone) and the one pattern formatter of the system.

#include <cstdint>
#include <string>
#include <string_view>

namespace ovantu::calendar {

// A plain broken-down date-time, fields as they are (no validation).
struct DateTime {
    int year = 1970;
    int month = 1;       // [1, 12]
    int day = 1;         // [1, 31]
    int hour = 0;        // [0, 23]
    int minute = 0;      // [0, 59]
    int second = 0;      // [0, 59]
    int millisecond = 0; // [0, 999]
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Epoch milliseconds <-> China Standard Time (proleptic Gregorian, UTC+8).
DateTime chinaDateTimeFromEpochMilliseconds(std::int64_t epochMilliseconds);
std::int64_t epochMillisecondsOfChinaDateTime(const DateTime& dateTime);

// Formats with a pattern: "yyyy" year, "MM" month, "dd" day, "HH" hour 0-23,
// "hh" hour 1-12, "mm" minute, "ss" second, all zero-padded to the length of
// the run (a single letter gives the plain number, "yy" the last two digits of
// the year); every other character stands as it is ("MM月dd日 HH:mm").
std::string formatDateTime(const DateTime& dateTime, std::string_view pattern);

} // namespace ovantu::calendar
