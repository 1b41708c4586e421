#pragma once

#include "calendar/DateTime.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace ovantu::hexagram {

// The numbers of a cast by time, shared by the Liu Yao and the Mei Hua charts so
// that one moment gives one hexagram in both. id, type, sc, n1 and n2 carry
// fixed values of the Mei Hua record.
struct TimeNumbers {
    int id = 0;
    int type = 1; // cast by time
    int sg = 0;   // upper trigram number [1, 8]
    int xg = 0;   // lower trigram number [1, 8]
    int dy = 0;   // moving line counted from the bottom [1, 6]
    int sc = 1;
    int n1 = 1;
    int n2 = 1;
    std::int64_t time = 0; // the moment, epoch milliseconds

    bool operator==(const TimeNumbers&) const = default;

    // The map {id, type, sg, xg, dy, sc, n1, n2, time} in that order.
    nlohmann::ordered_json toJson() const;
};

// The numbers from the year branch number (子 1 … 亥 12), the lunar month
// (1..12, a leap month as the month it repeats), the lunar day (1..30) and the
// hour branch number (子 1 … 亥 12): s = year + month + day, t = s + hour;
// sg = s mod 8, xg = t mod 8, dy = t mod 6, a remainder of 0 read as 8 (6).
// Writes the working numbers to the debug log. `time` is left 0.
TimeNumbers timeNumbersOf(int yearNumber, int monthNumber, int dayNumber, int hourNumber);

// The working numbers of a moment: year branch (子 1 … 亥 12) by the exact 立春
// moment, lunar month (a leap month as the month it repeats), lunar day, hour
// branch (子 1 … 亥 12).
struct TimeWorkingNumbers {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    bool operator==(const TimeWorkingNumbers&) const = default;
};
TimeWorkingNumbers timeWorkingNumbers(const calendar::DateTime& moment);

// The numbers of a moment (China Standard Time, taken as given: the caller
// decides between clock and true solar time). The year branch turns at the
// exact 立春 moment, not at the lunar new year; month and day are those of the
// calendar date (no move at 23:00); the hour branch comes from hour and minute.
// The day-boundary setting "isZiShi" changes none of these, so it is not asked.
// Whatever the calendar core raises for the moment reaches the caller.
TimeNumbers meiHuaTimeNumbers(const calendar::DateTime& moment);

} // namespace ovantu::hexagram
