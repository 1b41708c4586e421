/*
 * Collects which names fall on which target characters when a table is read at one index.
 * evaluateShenShaTable cuts the target string of every row into characters and adds the row's name
 * to each, so names gather in row order. EvaluatedShenShaTable runs this once per index when it is
 * built, then answers lookups through an array of slots for stems and branches and falls back to a
 * search by text for anything else.
 */
#include "calendar/ShenSha.h"

#include <algorithm>

namespace ovantu::calendar {

// Searches linearly, which keeps the entries in order of first appearance. Repeated names are
// kept: adding one twice lists it twice.
void ShenShaResult::add(std::string_view character, std::string_view name) {
    for (auto& [key, names] : entries_) {
        if (key == character) {
            names.emplace_back(name);
            return;
        }
    }
    entries_.emplace_back(std::string(character), std::vector<std::string>{std::string(name)});
}

// The reference points into entries_ or to a shared empty list. A later add can reallocate
// entries_, so do not hold it across one.
const std::vector<std::string>& ShenShaResult::namesOf(std::string_view character) const {
    static const std::vector<std::string> none;
    for (const auto& [key, names] : entries_) {
        if (key == character)
            return names;
    }
    return none;
}

namespace {

// Calls visit(character, name) for every target character of `table` at
// `index`, row by row, once per occurrence.
template <class Visit>
void forEachTarget(const ShenShaTable& table, int index, Visit&& visit) {
    // Must come before the cast to size_t below, which would turn -1 into a huge number.
    if (index < 0)
        return;
    for (const auto& row : table) {
        // A stored chart can hold any index; a short row simply has no target.
        if (static_cast<std::size_t>(index) >= row.targets.size())
            continue;
        // Character by character as utf8Characters splits it, without a list.
        std::string_view targets = row.targets[static_cast<std::size_t>(index)];
        // Each pass drops n bytes, so the loop relies on a length of at least 1 for non-empty
        // text. "丑未" gives two visits, 丑 then 未, under the same row name.
        while (!targets.empty()) {
            const std::size_t n = utf8CharacterLength(targets);
            visit(targets.substr(0, n), row.name);
            targets.remove_prefix(n);
        }
    }
}

} // namespace

ShenShaResult& evaluateShenShaTable(const ShenShaTable& table, ShenShaResult& result, int index) {
    forEachTarget(table, index, [&](std::string_view character, const std::string& name) {
        result.add(character, name);
    });
    return result;
}

ShenShaResult& evaluateShenShaTable(const ShenShaTable& table, ShenShaResult& result, LiuRenXunNumber xun) {
    return evaluateShenShaTable(table, result, xun.value);
}

namespace {

} // namespace

int characterSlot(std::string_view character) {
    if (const int s = stemIndexOf(character); s >= 0)
        return s;
    // Branches follow the ten stems: 子 is branch 0 and gets slot 10, 亥 is branch 11 and gets slot
    // 21, the last place in entryOf.
    if (const int b = branchIndexOf(character); b >= 0)
        return 10 + b;
    return -1;
}

EvaluatedShenShaTable::EvaluatedShenShaTable(const ShenShaTable& table) {
    std::size_t count = 0;
    // The longest row sets the number of indexes. With rows of 10 and 12 targets there are 12
    // results, and the shorter rows add nothing to the last two.
    for (const auto& row : table)
        count = std::max(count, row.targets.size());
    byIndex_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Evaluated& e = byIndex_[i];
        evaluateShenShaTable(table, e.result, static_cast<int>(i));
        // The array starts out as zeros, and 0 would mean the first entry, so it has to be set to
        // -1 before the slots are filled.
        e.entryOf.fill(-1);
        const auto& entries = e.result.entries();
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const int slot = characterSlot(entries[k].first);
            // Stores a position and not a pointer, so a copied object finds its own entries.
            if (slot >= 0 && e.entryOf[static_cast<std::size_t>(slot)] < 0)
                e.entryOf[static_cast<std::size_t>(slot)] = static_cast<int>(k);
        }
    }
}

const std::vector<std::string>& EvaluatedShenShaTable::namesOn(int index, std::string_view character) const {
    static const std::vector<std::string> none;
    if (index < 0 || static_cast<std::size_t>(index) >= byIndex_.size())
        return none;
    const Evaluated& e = byIndex_[static_cast<std::size_t>(index)];
    const int slot = characterSlot(character);
    // Text without a slot can still be a key of the result, so it is looked up by comparison.
    if (slot < 0)
        return e.result.namesOf(character);
    const int entry = e.entryOf[static_cast<std::size_t>(slot)];
    return entry >= 0 ? e.result.entries()[static_cast<std::size_t>(entry)].second : none;
}

} // namespace ovantu::calendar
