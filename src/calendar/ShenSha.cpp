#include "calendar/ShenSha.h"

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

void appendShenShaNamesOn(const ShenShaTable& table, int index, std::string_view character,
                          std::vector<std::string>& names) {
    if (character.empty())
        return;
    forEachTarget(table, index, [&](std::string_view target, const std::string& name) {
        if (target == character)
            names.push_back(name);
    });
}

void appendShenShaNamesOn(const ShenShaTable& table, LiuRenXunNumber xun, std::string_view character,
                          std::vector<std::string>& names) {
    appendShenShaNamesOn(table, xun.value, character, names);
}

} // namespace ovantu::calendar
