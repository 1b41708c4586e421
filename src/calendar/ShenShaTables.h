#pragma once

#include "calendar/ShenSha.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace ovantu::calendar {

// One spirit star (神煞) of a keyed table: for each value of the governing pillar
// character (stem index 0..9 or branch index 0..11, or xun index 0..5) the
// character(s) it falls on. A target is one branch, one stem, two branches that
// both count ("丑未") or a stem-branch pillar ("甲子"); none is empty.
struct KeyedShenShaRow {
    std::string_view name;
    std::array<std::string_view, 12> cells; // the first `size` are the targets
    std::size_t size = 0;                   // 10, 12 or 6
    std::string_view reading;               // a short comment; shown nowhere

    std::span<const std::string_view> targets() const { return {cells.data(), size}; }
    // The target at `index`; "" when the index is outside the row.
    std::string_view target(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < size ? cells[index] : std::string_view{};
    }
};

// An ordered table of rows; the order is data (an evaluator meets the stars in it).
struct KeyedShenShaTable {
    std::span<const KeyedShenShaRow> rows;
    // The same rows (names and targets) for evaluateShenShaTable.
    ShenShaTable evaluatorRows;

    // The row of a name, or nullptr when the table has none.
    const KeyedShenShaRow* row(std::string_view name) const;
    // The target of a named row at an index; "" for an absent name or index.
    std::string_view target(std::string_view name, int index) const;
};

// A reading category: its name and the star names it holds, in order.
struct ShenShaCategory {
    std::string_view name;
    std::span<const std::string_view> names;
};

// The Liu Ren spirit-star tables, read-only constant data. Which item of the pillar
// info list governs each table: byYearStem item 0, byYearBranch item 1, byMonthBranch
// and byMonthBranchExtra (seasonal stars) item 3, byDayStem item 4, byDayBranch item 5.
// The same name in two tables (破碎, 劫煞, 官符, 大煞) is two different stars.
struct LiuRenShenShaTables {
    static const KeyedShenShaTable& byYearStem();         // 5 rows, stem-indexed
    static const KeyedShenShaTable& byDayStem();          // 14 rows, stem-indexed
    static const KeyedShenShaTable& byDayBranch();        // 10 rows, branch-indexed
    static const KeyedShenShaTable& byMonthBranch();      // 57 rows, branch-indexed
    static const KeyedShenShaTable& byMonthBranchExtra(); // 24 rows, branch-indexed, one target per season
    static const KeyedShenShaTable& byYearBranch();       // 15 rows, branch-indexed

    // Eight categories in order; only 综合 is read by the charts.
    static std::span<const ShenShaCategory> categories();
    // The names of a category; empty for an unknown category.
    static std::span<const std::string_view> category(std::string_view name);

    // Index of a xun head (甲子 0, 甲寅 1, 甲辰 2, 甲午 3, 甲申 4, 甲戌 5), or nothing.
    static std::optional<LiuRenXunNumber> xunIndex(std::string_view xunHead);
    // The one-row table "旬丁" by that index: 卯 巳 未 酉 亥 丑.
    static const KeyedShenShaTable& xunDing();
    // 旬丁 of a day's xun head (pillar info list item 18); "" for an unknown head.
    static std::string_view xunDingOf(std::string_view xunHead);
};

} // namespace ovantu::calendar
