#include "calendar/DateTime.h"

#include <limits>

namespace ovantu::calendar {
namespace {

constexpr std::int64_t msPerDay = 86400000;
constexpr std::int64_t chinaOffsetMs = 8 * 3600 * 1000; // UTC+8, no daylight saving

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;                                  // [0, 399]
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1; // [0, 365]
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // [0, 146096]
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, DateTime& out) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;                                  // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);           // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                // [0, 11]
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void appendNumber(std::string& out, long long value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    if (value < 0) {
        out += '-';
    }
    out += digits;
}

} // namespace

DateTime chinaDateTimeFromEpochMilliseconds(std::int64_t epochMilliseconds) {
    // Day and time of day from the truncating division, so that no product
    // leaves the 64-bit range (floor(INT64_MIN / msPerDay) * msPerDay would),
    // and the offset added to the time of day; the days then give years of
    // about +-292 million, well inside int.
    std::int64_t days = epochMilliseconds / msPerDay;
    std::int64_t rest = epochMilliseconds % msPerDay; // (-msPerDay, msPerDay)
    if (rest < 0) {
        rest += msPerDay;
        --days;
    }
    rest += chinaOffsetMs; // [0, 115199999]
    if (rest >= msPerDay) {
        rest -= msPerDay;
        ++days;
    }
    DateTime out;
    civilFromDays(days, out);
    out.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    out.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    out.second = static_cast<int>(rest / 1000);
    out.millisecond = static_cast<int>(rest % 1000);
    return out;
}

std::int64_t epochMillisecondsOfChinaDateTime(const DateTime& dt) {
    // Fields are taken as they are; the month is carried into the year so the
    // day count stays exact, and the sum is computed wide and saturated, so
    // no field value can overflow.
    const std::int64_t month0 = dt.month - 1LL;
    const std::int64_t year = dt.year + floorDiv(month0, 12);
    const std::int64_t month = month0 - floorDiv(month0, 12) * 12 + 1; // [1, 12]
    const std::int64_t days = daysFromCivil(year, month, dt.day);
    const __int128 ms = static_cast<__int128>(days) * msPerDay +
                        ((dt.hour * 60LL + dt.minute) * 60 + dt.second) * 1000 + dt.millisecond - chinaOffsetMs;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    return ms > most ? most : ms < least ? least : static_cast<std::int64_t>(ms);
}

std::string formatDateTime(const DateTime& dt, std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 8);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        switch (c) {
        case 'y':
            appendNumber(out, run == 2 ? ((dt.year % 100) + 100) % 100 : dt.year, run);
            break;
        case 'M':
            appendNumber(out, dt.month, run);
            break;
        case 'd':
            appendNumber(out, dt.day, run);
            break;
        case 'H':
            appendNumber(out, dt.hour, run);
            break;
        case 'h': {
            const int h12 = dt.hour % 12 == 0 ? 12 : dt.hour % 12; // [1, 12]
            appendNumber(out, h12, run);
            break;
        }
        case 'm':
            appendNumber(out, dt.minute, run);
            break;
        case 's':
            appendNumber(out, dt.second, run);
            break;
        default:
            out.append(pattern.substr(i, run));
            break;
        }
        i += run;
    }
    return out;
}

} // namespace ovantu::calendar
