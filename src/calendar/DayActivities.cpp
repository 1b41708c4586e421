/*
 * Turns a month pillar and a day pillar into word lists by scanning one packed text. Both pillars
 * become two-digit hex codes; the day code finds candidate entries, the month code picks one of
 * them, and the activity codes in that entry index the word table. The suitable and unsuitable
 * lookups share this scan and differ only in which side of the comma they read.
 */
#include "calendar/DayActivities.h"

#include "calendar/AlmanacData.h"
#include "calendar/LunarDate.h"
#include "calendar/StemBranchTables.h"

namespace ovantu::calendar {

namespace {

// Gives -1 for a character that is no hex digit, which lets the caller drop the pair.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::vector<std::string> lookup(std::string_view monthPillar, std::string_view dayPillar, bool suitable) {
    const std::string dayKey = hexPairOf(jiaZiIndexOf(dayPillar)) + "=";
    const std::string month = hexPairOf(jiaZiIndexOf(monthPillar));
    std::vector<std::string> words;
    std::string_view rest = data::dayActivityCodes;
    auto a = rest.find(dayKey);
    while (a != std::string_view::npos) {
        // Moves past the three characters of the key, so when this entry lacks the month the
        // search goes on behind it; one day code can have several entries for different months.
        rest = rest.substr(a + 3);
        // The entry runs up to the next entry's day code, two characters
        // before its "=".
        const auto nextEquals = rest.find('=');
        const std::string_view entry =
            nextEquals == std::string_view::npos ? rest : rest.substr(0, nextEquals < 2 ? 0 : nextEquals - 2);
        const auto colon = entry.find(':');
        const std::string_view months = entry.substr(0, colon);
        bool matched = false;
        for (std::size_t i = 0; i + 2 <= months.size(); i += 2) {
            // Steps of two keep the comparison on code borders: in "1021" the month "02" is not
            // found, although its characters occur there.
            if (months.substr(i, 2) == month) {
                matched = true;
                break;
            }
        }
        if (matched) {
            std::string_view codes;
            if (colon != std::string_view::npos) {
                const auto comma = entry.find(',', colon);
                if (suitable)
                    codes = entry.substr(colon + 1, comma == std::string_view::npos ? std::string_view::npos
                                                                                     : comma - colon - 1);
                else if (comma != std::string_view::npos)
                    codes = entry.substr(comma + 1);
            }
            for (std::size_t i = 0; i + 2 <= codes.size(); i += 2) {
                const int hi = hexDigit(codes[i]);
                const int lo = hexDigit(codes[i + 1]);
                const int code = hi * 16 + lo;
                // Codes from 142 up would index past the word table. "1F" gives 1 * 16 + 15 = 31.
                if (hi >= 0 && lo >= 0 && code < 142)
                    words.emplace_back(data::dayActivityWords[code]);
            }
            // The first entry listing the month settles the result, even when the wanted half is
            // empty.
            break;
        }
        a = rest.find(dayKey);
    }
    if (words.empty())
        words.emplace_back("无");
    return words;
}

} // namespace

std::string hexPairOf(int value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const unsigned byte = static_cast<unsigned>(value) & 0xFFu;
    return std::string{digits[byte >> 4], digits[byte & 0xFu]};
}

std::string_view dayActivityCodes() { return data::dayActivityCodes; }

std::span<const std::string_view, 142> dayActivityWords() {
    // A fixed-extent span requires a count equal to its extent, so the table size, both numbers
    // here and the bound in lookup change together.
    return std::span<const std::string_view, 142>(data::dayActivityWords, 142);
}

std::vector<std::string> lookupDayYi(std::string_view monthPillar, std::string_view dayPillar) {
    return lookup(monthPillar, dayPillar, true);
}

std::vector<std::string> lookupDayJi(std::string_view monthPillar, std::string_view dayPillar) {
    return lookup(monthPillar, dayPillar, false);
}

std::vector<std::string> dayYi(const LunarDate& date) { return lookupDayYi(date.monthGanZhiExact(), date.dayGanZhi()); }

std::vector<std::string> dayJi(const LunarDate& date) { return lookupDayJi(date.monthGanZhiExact(), date.dayGanZhi()); }

} // namespace ovantu::calendar
