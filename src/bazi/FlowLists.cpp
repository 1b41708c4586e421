/*
 * Builds the month, day and hour lists of a flow year and keeps them per year. The lists are
 * chained: the first month cell's date starts the days, and the first day cell's date starts the
 * hours. flowYearLists caches them without ten gods, because the pillars and dates depend on the
 * year alone, and then labels a copy for the chart's day stem.
 */
#include "bazi/FlowLists.h"

#include "base/BoundedCache.h"
#include "bazi/BaZiError.h"
#include "bazi/TenGods.h"
#include "bazi/PillarText.h"
#include "calendar/LunarDate.h"
#include "calendar/StemBranchTables.h"

#include <charconv>

namespace ovantu::bazi {

namespace cal = ovantu::calendar;

namespace {

// The whole text must be one number: for "12a" from_chars stops at the "a", so ptr differs from
// end and it throws, as it does for an empty text or a value too large for int. A minus sign is
// accepted here.
int decimal(std::string_view text, const char* what) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw BaZiError(std::string(what) + " is not a decimal number: " + std::string(text));
    return value;
}

cal::SolarDate dateOf(std::string_view y, std::string_view m, std::string_view d, int hour = 0) {
    return cal::SolarDate::fromYmdHms(decimal(y, "y"), decimal(m, "m"), decimal(d, "d"), hour, 0, 0);
}

void fillDate(CellDate& cell, const cal::SolarDate& date) {
    cell.dt = std::to_string(date.month()) + "." + std::to_string(date.day());
    cell.y = std::to_string(date.year());
    cell.m = std::to_string(date.month());
    cell.d = std::to_string(date.day());
}

} // namespace

std::vector<MonthCell> buildLiuYueList(int year, std::string_view dayStem) {
    const auto table = cal::LunarYearTable::of(year);
    // Widened before multiplying so that a large year cannot overflow int. For 2024 the bound is
    // 20240201, which passes over the jie of January and lets the list open with the one in early
    // February.
    const std::int64_t after = static_cast<std::int64_t>(year) * 10000 + 201; // year-02-01
    std::vector<MonthCell> cells;
    cells.reserve(12);
    for (const cal::SolarDate& moment : table->termMoments()) { // the 31 terms, in table order
        // The term's day must lie strictly after 1 February (compared by date).
        if (moment.ymdKey() <= after)
            continue;
        const cal::LunarDate lunar = cal::LunarDate::fromSolar(moment);
        std::string jie = lunar.jieNameOfDay();
        // Only a jie opens a month; the terms between them have no jie name and are skipped.
        if (jie.empty())
            continue;
        MonthCell cell;
        cell.jq = std::move(jie);
        fillPillarFields(cell, lunar.monthGanZhi(), dayStem);
        fillDate(cell, moment);
        cells.push_back(std::move(cell));
        // Twelve jie complete the year; if the table runs out sooner, the list is shorter.
        if (cells.size() == 12)
            break;
    }
    return cells;
}

std::vector<DayCell> buildLiuRiList(std::string_view y, std::string_view m, std::string_view d,
                                    std::string_view dayStem) {
    const cal::SolarDate start = dateOf(y, m, d);
    const cal::LunarDate first = cal::LunarDate::fromSolar(start);
    // The search starts a day later because start is at 00:00 and may itself be a jie day, whose
    // term would otherwise be found again and leave no days. From 2024-02-04 the next jie falls on
    // 2024-03-05, so n is 30 and the last cell is 2024-03-04; the next jie's day is left out.
    const cal::SolarDate next = first.nextDay().nextJie().solar;
    const int n = next.daysAfter(start); // whole days between the two dates
    // The day pillar moves one place through the sixty pairs per calendar day.
    const int firstPillar = cal::jiaZiIndexOf(first.dayGanZhi()); // [0, 59]
    const int stem = cal::stemIndexOf(dayStem);
    std::vector<DayCell> cells;
    // A negative n cast to size_t would ask for an enormous reservation.
    cells.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        DayCell cell;
        // The position is passed on unreduced and can exceed 59, for example 50 + 20 = 70, so
        // fillPillarFieldsAt has to accept places beyond the sixty.
        fillPillarFieldsAt(cell, firstPillar + i, stem);
        fillDate(cell, start.nextDay(i));
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::vector<HourCell> buildLiuShiList(std::string_view y, std::string_view m, std::string_view d,
                                      std::string_view dayStem) {
    // The 子 hour at 00:00 takes the date's own day stem; the next eleven
    // hours follow it through the sixty pairs.
    const cal::LunarDate midnight = cal::LunarDate::fromSolar(dateOf(y, m, d));
    const int ziHour = cal::jiaZiIndexOf(midnight.hourGanZhi()); // [0, 59]
    const int stem = cal::stemIndexOf(dayStem);
    std::vector<HourCell> cells(12);
    for (int i = 0; i < 12; ++i)
        fillPillarFieldsAt(cells[static_cast<std::size_t>(i)], ziHour + i, stem);
    return cells;
}

namespace {

// A flow year as kept: its lists without ten gods, and the stem and branch
// index of each cell, so labelling a chart's copy compares no texts.
struct KeptFlowYear {
    FlowYearLists lists;
    // Parallel to the cells in lists: entry i of each vector belongs to cell i of the matching
    // list, and labelled relies on equal lengths.
    std::vector<PillarIndices> months;
    std::vector<PillarIndices> days;
    std::vector<PillarIndices> hours;
};

template <class Cell>
std::vector<PillarIndices> indicesOf(const std::vector<Cell>& cells) {
    std::vector<PillarIndices> out;
    out.reserve(cells.size());
    for (const Cell& cell : cells)
        out.push_back({cal::stemIndexOf(cell.gan), cal::branchIndexOf(cell.zhi)});
    return out;
}

KeptFlowYear makeFlowYear(int year) {
    // No day stem: the ten gods stay "" until a chart labels them.
    KeptFlowYear kept;
    FlowYearLists& lists = kept.lists;
    lists.months = buildLiuYueList(year, {});
    // front() on an empty list is undefined, so an empty list leaves those after it empty too.
    if (!lists.months.empty()) {
        const auto& month = lists.months.front();
        lists.days = buildLiuRiList(month.y, month.m, month.d, {});
    }
    if (!lists.days.empty()) {
        const auto& day = lists.days.front();
        lists.hours = buildLiuShiList(day.y, day.m, day.d, {});
    }
    kept.months = indicesOf(lists.months);
    kept.days = indicesOf(lists.days);
    kept.hours = indicesOf(lists.hours);
    return kept;
}

template <class Cell>
std::vector<Cell> labelled(const std::vector<Cell>& cells, const std::vector<PillarIndices>& indices, int dayStem) {
    // Works on a copy, since the kept cells serve other day stems as well and must stay
    // unlabelled.
    std::vector<Cell> out = cells;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].ganshen = stemTenGodAt(dayStem, indices[i].stem);
        out[i].zhishen = branchTenGodAt(dayStem, indices[i].branch);
    }
    return out;
}

} // namespace

FlowYearLists flowYearLists(int year, std::string_view dayStem) {
    // Keyed by year only, so charts with different day stems share one entry; anything that
    // depends on the day stem must stay out of KeptFlowYear.
    static BoundedCache<int, KeptFlowYear> cache(128);
    const auto kept = cache.get(year, [year] { return makeFlowYear(year); });
    const int stem = cal::stemIndexOf(dayStem); // [-1, 9]
    return {labelled(kept->lists.months, kept->months, stem), labelled(kept->lists.days, kept->days, stem),
            labelled(kept->lists.hours, kept->hours, stem)};
}

} // namespace ovantu::bazi
