/*
 * Finds which hidden stem rules a month at a given moment. siMingStem puts the jie before, the
 * days reached by the branch's segment offsets and the jie after into one boundary list, and
 * indexInSortedDates turns the moment into a segment number that picks the stem.
 */
#include "bazi/SiMing.h"

#include "bazi/BaZiTables.h"
#include "calendar/StemBranchTables.h"

#include <algorithm>
#include <vector>

namespace ovantu::bazi {

namespace cal = ovantu::calendar;

int indexInSortedDates(const cal::SolarDate& t, std::span<const cal::SolarDate> dates) {
    if (dates.size() < 2)
        return 0;
    std::vector<std::int64_t> keys; // moments to the second, comparable as integers
    keys.reserve(dates.size());
    for (const auto& date : dates)
        keys.push_back(date.ymdHmsKey());
    std::sort(keys.begin(), keys.end());
    const std::int64_t at = t.ymdHmsKey();
    if (at < keys.front())
        return 0;
    // The intervals are half open, so a moment equal to a boundary falls in the later one.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        if (keys[i] <= at && at < keys[i + 1])
            return static_cast<int>(i) + 1;
    }
    return static_cast<int>(keys.size());
}

std::string siMingStem(const cal::LunarDate& lunar, std::string_view monthBranch, const cal::SolarDate& moment) {
    const int branch = cal::branchIndexOf(monthBranch);
    if (branch < 0)
        return {};
    const SiMingSegments& segments = siMingSegmentTable()[static_cast<std::size_t>(branch)];
    const cal::SolarDate previous = lunar.prevJie().solar;
    std::vector<cal::SolarDate> boundaries{previous};
    for (const int offset : segments.offsets)
        boundaries.push_back(previous.nextDay(offset));
    boundaries.push_back(lunar.nextJie().solar);
    const int s = indexInSortedDates(moment, boundaries); // [0, segments + 1]
    // With two offsets there are four boundaries; a moment between the second and the third gives
    // 2 and so stems[1].
    if (s < 1 || static_cast<std::size_t>(s) > segments.stems.size())
        return {};
    return segments.stems[static_cast<std::size_t>(s - 1)];
}

} // namespace ovantu::bazi
