#include "calendar/ShenSha.h"

#include <algorithm>

namespace ovantu::calendar {

void ShenShaResult::add(std::string_view character, std::string_view name) {
    for (auto& [key, names] : entries_) {
        if (key == character) {
            names.emplace_back(name);
            return;
        }
    }
    entries_.emplace_back(std::string(character), std::vector<std::string>{std::string(name)});
}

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
    if (index < 0)
        return;
    for (const auto& row : table) {
        // A stored chart can hold any index; a short row simply has no target.
        if (static_cast<std::size_t>(index) >= row.targets.size())
            continue;
        // Character by character as utf8Characters splits it, without a list.
        std::string_view targets = row.targets[static_cast<std::size_t>(index)];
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

EvaluatedShenShaTable::EvaluatedShenShaTable(const ShenShaTable& table) {
    std::size_t count = 0;
    for (const auto& row : table)
        count = std::max(count, row.targets.size());
    byIndex_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        evaluateShenShaTable(table, byIndex_[i], static_cast<int>(i));
}

const std::vector<std::string>& EvaluatedShenShaTable::namesOn(int index, std::string_view character) const {
    static const std::vector<std::string> none;
    return index >= 0 && static_cast<std::size_t>(index) < byIndex_.size()
               ? byIndex_[static_cast<std::size_t>(index)].namesOf(character)
               : none;
}

} // namespace ovantu::calendar
