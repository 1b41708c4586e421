/*
 * Derives the trigram numbers and the moving line of a cast from its moment. meiHuaTimeNumbers()
 * first gets the four working numbers from the lunar calendar, passes them to timeNumbersOf() for
 * the sums and remainders, and then adds the timestamp.
 */
#include "hexagram/TimeNumbers.h"

#include "base/DebugLog.h"
#include "calendar/LunarDate.h"
#include "calendar/SolarDate.h"

#include <string>

namespace ovantu::hexagram {
namespace {

// n mod m with a remainder of 0 read as m; n >= 0 here, so the result is [1, m].
int wrap(int n, int m)
{
    const int r = n % m;
    // Trigrams and lines are numbered from 1, so an exact multiple means the last one: wrap(16, 8)
    // is 8.
    return r == 0 ? m : r;
}

} // namespace

nlohmann::ordered_json TimeNumbers::toJson() const
{
    return {{"id", id}, {"type", type}, {"sg", sg}, {"xg", xg}, {"dy", dy},
            {"sc", sc}, {"n1", n1},     {"n2", n2}, {"time", time}};
}

TimeNumbers timeNumbersOf(int yearNumber, int monthNumber, int dayNumber, int hourNumber)
{
    const int s = yearNumber + monthNumber + dayNumber; // [3, 54]
    const int t = s + hourNumber;                       // [4, 66]
    // For example, 1, 1, 6 and 2 give s = 8 and t = 10, hence sg 8, xg 2 and dy 4.
    TimeNumbers n;
    n.sg = wrap(s, 8);
    n.xg = wrap(t, 8);
    n.dy = wrap(t, 6);
    debugLog(std::to_string(yearNumber) + " " + std::to_string(monthNumber) + " " + std::to_string(dayNumber) + " " +
             std::to_string(hourNumber));
    debugLog(std::to_string(s) + " " + std::to_string(t));
    debugLog(std::to_string(n.sg) + " " + std::to_string(n.xg) + " " + std::to_string(n.dy));
    return n;
}

TimeWorkingNumbers timeWorkingNumbers(const calendar::DateTime& moment)
{
    const auto lunar = calendar::LunarDate::fromSolar(calendar::SolarDate::fromDateTime(moment));
    const int month = lunar.month() < 0 ? -lunar.month() : lunar.month(); // a leap month counts as its month
    // The calendar's branch indexes start at 0, the working numbers at 1.
    return {lunar.yearBranchExact() + 1, month, lunar.day(), lunar.hourBranch() + 1};
}

TimeNumbers meiHuaTimeNumbers(const calendar::DateTime& moment)
{
    const auto w = timeWorkingNumbers(moment);
    auto numbers = timeNumbersOf(w.year, w.month, w.day, w.hour);
    numbers.time = calendar::epochMillisecondsOfChinaDateTime(moment);
    return numbers;
}

} // namespace ovantu::hexagram
