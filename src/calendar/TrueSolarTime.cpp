/*
 * Turns a clock time into true solar time by adding or subtracting two textual offsets.
 * longitudeTimeOffset computes one row from a longitude, equationOfTimeRow looks the other up by
 * calendar day, and toTrueSolarSeconds applies both through applyOffsetRow. Rows travel as a sign
 * and an "h:m:s" text, so an offset is formatted in correctionRowOfSeconds and parsed again when
 * it is applied. Malformed offsets and longitudes throw CalendarError, while an unknown day key
 * gives an empty optional.
 */
#include "calendar/TrueSolarTime.h"

#include "calendar/CalendarError.h"
#include "calendar/LunarDate.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace ovantu::calendar {

namespace {

// February has 29 days whatever the year, because the day table has a row for the leap day.
constexpr int daysInMonthOfLeapYear[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// One decimal integer with an optional sign, the whole part consumed.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus, so the plus is removed here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text rejects trailing characters such as "12x"; a value
    // too large for 64 bits is reported through error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

CorrectionRow correctionRowOfSeconds(double seconds) {
    CorrectionRow row;
    row.opt = seconds >= 0 ? "+" : "-";
    // Offsets of real places stay within a day; the bound only keeps the
    // conversion to an integer defined for absurd inputs.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15)
        throw CalendarError("time offset out of range");
    // The sign is already stored in opt, so the absolute value is rounded and both directions
    // round alike.
    const auto t = static_cast<std::int64_t>(std::round(std::fabs(seconds)));
    // Hours wrap at 24, so whole days are dropped. 852 seconds gives 0, 14 and 12.
    row.date = std::to_string(t / 3600 % 24) + ":" + std::to_string(t / 60 % 60) + ":" + std::to_string(t % 60);
    return row;
}

CorrectionRow longitudeTimeOffset(std::string_view longitude) {
    std::string_view text = trimmed(longitude);
    // std::from_chars takes no plus sign. A lone "+" is left in place and fails the parse below.
    if (text.size() > 1 && text.front() == '+')
        text.remove_prefix(1);
    double degrees = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    // The finite test is needed because std::from_chars also reads "inf" and "nan" as numbers.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(degrees))
        throw CalendarError("invalid longitude: " + std::string(longitude));
    // Four minutes per degree are 240 seconds: 116.4484808 is 3.5515192 degrees west of 120,
    // giving about -852.36 seconds and the row "-" "0:14:12".
    return correctionRowOfSeconds((degrees - 120) * 60 * 4);
}

std::span<const EquationOfTimeEntry, 366> equationOfTimeTable() {
    return std::span<const EquationOfTimeEntry, 366>(data::equationOfTimeRows, 366);
}

std::optional<CorrectionRow> equationOfTimeRow(int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > daysInMonthOfLeapYear[month - 1])
        return std::nullopt;
    // Counts the days before this one from zero. 1 March gives 0 + 31 + 29 = 60 in common years
    // too, so rows after February do not shift.
    int index = day - 1;
    for (int m = 1; m < month; ++m)
        index += daysInMonthOfLeapYear[m - 1];
    const auto& entry = data::equationOfTimeRows[index];
    return CorrectionRow{std::string(entry.opt), std::string(entry.date)};
}

CorrectionRow equationOfTimeRow(const SolarDate& moment) {
    // A SolarDate always holds a real day, but it is built unchecked from
    // stored date-times; such a day has no correction.
    return equationOfTimeRow(moment.month(), moment.day()).value_or(CorrectionRow{"+", "0:0:0"});
}

std::optional<CorrectionRow> equationOfTimeRow(std::string_view mmdd) {
    if (mmdd.size() != 4)
        return std::nullopt;
    const auto month = parseInteger(mmdd.substr(0, 2));
    const auto day = parseInteger(mmdd.substr(2, 2));
    // parseInteger accepts signs, so without these tests "+102" would pass as 2 January.
    if (!month || !day || mmdd[0] == '+' || mmdd[0] == '-' || mmdd[2] == '+' || mmdd[2] == '-')
        return std::nullopt;
    return equationOfTimeRow(static_cast<int>(*month), static_cast<int>(*day));
}

std::int64_t applyOffsetRow(std::int64_t seconds, std::string_view opt, std::string_view date) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto colon = date.find(':', start);
        parts.push_back(date.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    // Only the first three parts are read; further ones are ignored.
    if (parts.size() < 3)
        throw CalendarError("invalid time offset: " + std::string(date));
    std::int64_t offset = 0;
    constexpr std::int64_t unit[3] = {3600, 60, 1};
    for (int i = 0; i < 3; ++i) {
        const auto value = parseInteger(parts[i]);
        // Bounded so that the sum cannot overflow.
        if (!value || *value > 1'000'000'000'000LL || *value < -1'000'000'000'000LL)
            throw CalendarError("invalid time offset: " + std::string(date));
        // With each part at most 10^12 in size the sum stays below 3.7 * 10^15, far inside 64
        // bits. "0:14:12" adds 0, 840 and 12, which is 852. The parts are parsed before opt is
        // looked at, so a malformed date throws even when opt would leave seconds unchanged.
        offset += *value * unit[i];
    }
    if (opt == "+")
        return seconds + offset;
    if (opt == "-")
        return seconds - offset;
    return seconds;
}

std::int64_t toTrueSolarSeconds(std::int64_t epochMilliseconds, std::span<const CorrectionRow> rows) {
    if (rows.size() < 2)
        throw CalendarError("two correction rows are needed, longitude first");
    // Milliseconds are dropped before the rows are applied: -1500 becomes -1, not -2.
    std::int64_t s = epochMilliseconds / 1000; // C++ division truncates toward zero
    s = applyOffsetRow(s, rows[0].opt, rows[0].date);
    s = applyOffsetRow(s, rows[1].opt, rows[1].date);
    return s;
}

std::string lunarDateCaption(const SolarDate& moment) {
    // The lunar date is derived from the same moment as the solar part, so the caption describes
    // the time passed in; a true solar correction has to be applied beforehand.
    const LunarDate lunar = LunarDate::fromSolar(moment);
    return std::to_string(moment.year()) + "年" + std::to_string(moment.month()) + "月" + std::to_string(moment.day()) +
           "日(" + lunar.monthName() + "月" + std::string(lunarDayName(lunar.day())) + ")" +
           formatDateTime(moment, "HH:mm");
}

} // namespace ovantu::calendar
