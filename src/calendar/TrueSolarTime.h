#pragma once

// True solar time: the clock time of China Standard Time (the 120° meridian)
// corrected by two rows, one for the place's longitude and one for the
// equation of time of the calendar day. A moment's two rows travel as a list,
// longitude row first.

#include "calendar/AlmanacData.h"
#include "calendar/SolarDate.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ovantu::calendar {

// A correction: opt "+" adds the offset, "-" subtracts it; date is the offset
// as hours, minutes and seconds joined by ":" ("0:14:12", leading zeros allowed).
struct CorrectionRow {
    std::string opt;
    std::string date;
    friend bool operator==(const CorrectionRow&, const CorrectionRow&) = default;
};

// The row of an offset in seconds: sign by x >= 0, |x| rounded to the second
// (halves away from zero), "h:m:s" without leading zeros (119.7 -> "+" "0:2:0").
// Throws CalendarError beyond 10^15 seconds.
CorrectionRow correctionRowOfSeconds(double seconds);

// The longitude row of a place (decimal degrees east, as text): 4 minutes per
// degree from 120° (116.4484808 -> "-" "0:14:12"). Throws CalendarError when
// the text is not a finite number (or one too far from 120° to be a place).
CorrectionRow longitudeTimeOffset(std::string_view longitude);

// The 366 day rows from "0101" to "1231", "0229" included, in calendar order.
std::span<const EquationOfTimeEntry, 366> equationOfTimeTable();
// The row of a day key "MMdd"; nothing for a key that is not a day of the year.
std::optional<CorrectionRow> equationOfTimeRow(std::string_view mmdd);
// The row of a month [1, 12] and day; nothing for a day that does not exist.
std::optional<CorrectionRow> equationOfTimeRow(int month, int day);
// The row of a moment's calendar day (always present).
CorrectionRow equationOfTimeRow(const SolarDate& moment);

// s moved by the row: "+" adds hours*3600 + minutes*60 + seconds, "-"
// subtracts them, any other opt leaves s unchanged. Throws CalendarError when
// date has fewer than three ":"-separated parts or a part is not a decimal
// integer.
std::int64_t applyOffsetRow(std::int64_t seconds, std::string_view opt, std::string_view date);

// Epoch milliseconds (truncated toward zero to seconds) corrected by rows[0]
// then rows[1]; epoch seconds of true solar time. Throws CalendarError when
// fewer than two rows are given.
std::int64_t toTrueSolarSeconds(std::int64_t epochMilliseconds, std::span<const CorrectionRow> rows);

// The one-line solar and lunar caption of a moment:
// "2024年3月5日(正月廿五)08:30".
std::string lunarDateCaption(const SolarDate& moment);

} // namespace ovantu::calendar
