#pragma once

// The spirit-star (神煞) evaluator shared by the chart systems. A chart system
// keeps each of its spirit stars as a row: the spirit's name and, for each value
// of the index the table is read by (10 stems, 12 branches or 6 xun), the target
// characters the spirit falls on there ("" for nowhere). Evaluating a table at
// one index collects, per target character, the names that fall on it.

#include "calendar/StemBranchTables.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovantu::calendar {

struct ShenShaRow {
    std::string name;
    std::vector<std::string> targets; // one target string per index value
};

// Rows in their display order.
using ShenShaTable = std::vector<ShenShaRow>;

// Target character -> spirit names in the order they were added; characters
// keep the order of their first appearance. Several tables may collect into one
// result.
class ShenShaResult {
public:
    // Appends `name` to the list of `character`, creating the entry if needed.
    void add(std::string_view character, std::string_view name);
    // The names collected on a character, empty when none.
    const std::vector<std::string>& namesOf(std::string_view character) const;
    const std::vector<std::pair<std::string, std::vector<std::string>>>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> entries_;
};

// Applies `table` at a stem index (0 = 甲) or branch index (0 = 子) and adds
// every spirit name to each character of its target string, once per
// occurrence. A row whose list has no entry at `index` contributes nothing.
// Returns `result`.
ShenShaResult& evaluateShenShaTable(const ShenShaTable& table, ShenShaResult& result, int index);
// The same for a table indexed by xun in the Liu Ren order (旬丁 and the like).
ShenShaResult& evaluateShenShaTable(const ShenShaTable& table, ShenShaResult& result, LiuRenXunNumber xun);

// The slot of a target character: 0..9 for a stem, 10..21 for a branch, -1
// for any other text.
int characterSlot(std::string_view character);

// A table evaluated once at every index its rows hold, for reading the names
// on single characters many times (a chart reads its tables for a few
// characters; a table has up to about a hundred rows).
class EvaluatedShenShaTable {
public:
    explicit EvaluatedShenShaTable(const ShenShaTable& table);
    // What evaluateShenShaTable(table, result, index) puts on `character`, as
    // result.namesOf(character) holds it; none for an index no row holds.
    const std::vector<std::string>& namesOn(int index, std::string_view character) const;
    const std::vector<std::string>& namesOn(LiuRenXunNumber xun, std::string_view character) const {
        return namesOn(xun.value, character);
    }

private:
    // One index's result, with the entries of the ten stems and twelve
    // branches also found by their index (what charts mostly ask for); -1
    // where the result has none.
    struct Evaluated {
        ShenShaResult result;
        std::array<int, 22> entryOf{};
    };
    std::vector<Evaluated> byIndex_;
};

} // namespace ovantu::calendar
