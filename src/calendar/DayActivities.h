#pragma once

// The day's suitable (宜) and unsuitable (忌) activities, found in one built-in
// code text keyed by the day pillar of the calendar date and the month pillar
// counted from the exact jie moment.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::calendar {

class LunarDate;

// The low byte of a value as two upper-case hexadecimal digits (10 -> "0A",
// -1 -> "FF").
std::string hexPairOf(int value);

// The code text: entries of day code "=" month codes ":" suitable codes ","
// unsuitable codes, each code two hexadecimal digits.
std::string_view dayActivityCodes();
// The 142 activity words the codes index (00 祭祀 ... 8D 无).
std::span<const std::string_view, 142> dayActivityWords();

// The activities of a day pillar in a month pillar; never empty (["无"] when
// the text lists none).
std::vector<std::string> lookupDayYi(std::string_view monthPillar, std::string_view dayPillar);
std::vector<std::string> lookupDayJi(std::string_view monthPillar, std::string_view dayPillar);

// Of a date: its month pillar by the jie moment and its calendar-date day
// pillar (which never moves on at 23:00).
std::vector<std::string> dayYi(const LunarDate& date);
std::vector<std::string> dayJi(const LunarDate& date);

} // namespace ovantu::calendar
