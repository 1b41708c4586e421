#include "bazi/BaZiShenSha.h"

#include "bazi/BaZiTables.h"
#include "calendar/StemBranchTables.h"

#include <algorithm>

namespace ovantu::bazi {

namespace cal = ovantu::calendar;

namespace {

// The character at position `i` of a pillar text, "" when there is none.
std::string_view characterOf(std::span<const std::string> list, std::size_t index, std::size_t i) {
    if (index >= list.size())
        return {};
    // Stems, branches and the blank are all three-byte characters.
    if (list[index].size() == 6 && i < 2)
        return std::string_view(list[index]).substr(3 * i, 3);
    const auto chars = cal::utf8Characters(list[index]);
    return i < chars.size() ? chars[i] : std::string_view();
}

// The last character and the number of characters of a text, as
// utf8Characters splits it, without building the list.
std::string_view lastCharacterOf(std::string_view text) {
    std::string_view last;
    while (!text.empty()) {
        last = text.substr(0, cal::utf8CharacterLength(text));
        text.remove_prefix(last.size());
    }
    return last;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(cal::utf8CharacterLength(text));
    return count;
}

std::string_view entryOf(std::span<const std::string> list, std::size_t index) {
    return index < list.size() ? std::string_view(list[index]) : std::string_view();
}

bool contains(std::string_view text, std::string_view character) {
    return !character.empty() && text.find(character) != std::string_view::npos;
}

bool inSet(const PillarSet& set, std::string_view pillar) {
    return std::find(set.begin(), set.end(), pillar) != set.end();
}

std::string_view monthText(const MonthBranchTexts& texts, int branch) {
    return branch >= 0 && branch < 12 ? std::string_view(texts[static_cast<std::size_t>(branch)]) : std::string_view();
}

std::string_view naYinRule(const std::map<std::string, std::string, std::less<>>& table, std::string_view element) {
    const auto it = table.find(element);
    return it == table.end() ? std::string_view() : std::string_view(it->second);
}

void evaluate(const cal::ShenShaTable& table, cal::ShenShaResult& result, int index) {
    if (index >= 0)
        cal::evaluateShenShaTable(table, result, index);
}

void appendUnique(std::vector<std::string>& names, const std::vector<std::string>& found) {
    for (const auto& name : found) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
}

} // namespace

cal::ShenShaResult shenShaByCharacter(std::span<const std::string> pillars) {
    cal::ShenShaResult hits;
    evaluate(BaZiShenShaTables::byYearStem(), hits, cal::stemIndexOf(characterOf(pillars, 0, 0)));
    evaluate(BaZiShenShaTables::byYearBranch(), hits, cal::branchIndexOf(characterOf(pillars, 0, 1)));
    evaluate(BaZiShenShaTables::byMonthBranch(), hits, cal::branchIndexOf(characterOf(pillars, 1, 1)));
    evaluate(BaZiShenShaTables::byDayStem(), hits, cal::stemIndexOf(characterOf(pillars, 2, 0)));
    evaluate(BaZiShenShaTables::byDayBranch(), hits, cal::branchIndexOf(characterOf(pillars, 2, 1)));
    return hits;
}

std::vector<TextValueCell> buildPillarShenSha(int c, std::span<const std::string> pillars,
                                              std::span<const std::string> voids,
                                              std::span<const std::string> naYins) {
    return buildPillarShenSha(c, pillars, voids, naYins, shenShaByCharacter(pillars));
}

std::vector<TextValueCell> buildPillarShenSha(int c, std::span<const std::string> pillars,
                                              std::span<const std::string> voids,
                                              std::span<const std::string> naYins,
                                              const cal::ShenShaResult& hits) {
    if (c < 0 || c >= columnCount || static_cast<std::size_t>(c) >= pillars.size())
        return {};
    const auto column = static_cast<std::size_t>(c);
    const std::string_view pillar = pillars[column];
    const std::string_view stem = characterOf(pillars, column, 0);
    const std::string_view branch = characterOf(pillars, column, 1);
    const int monthBranch = cal::branchIndexOf(characterOf(pillars, 1, 1)); // -1 when unknown
    const std::string_view element = lastCharacterOf(entryOf(naYins, 0)); // "" for an empty na-yin

    std::vector<std::string> names;
    if (!stem.empty())
        appendUnique(names, hits.namesOf(stem));
    std::vector<std::string> branchNames;
    if (!branch.empty())
        appendUnique(branchNames, hits.namesOf(branch));

    if (contains(entryOf(voids, 0), branch))
        branchNames.emplace_back("年空");
    if (contains(entryOf(voids, 2), branch))
        branchNames.emplace_back("日空");

    const std::string_view xueTang = naYinRule(BaZiShenShaTables::xueTangByNaYin(), element);
    if (!xueTang.empty() && xueTang == pillar)
        branchNames.emplace_back("正学堂");
    else if (contains(xueTang, branch))
        branchNames.emplace_back("学堂");

    if (c == 2) {
        const std::pair<const PillarSet&, const char*> daySets[] = {
            {BaZiShenShaTables::shiEDaBaiPillars(), "十恶大败"},
            {BaZiShenShaTables::yinChaYangCuoPillars(), "阴差阳错"},
            {BaZiShenShaTables::guLuanPillars(), "孤鸾煞"},
            {BaZiShenShaTables::kuiGangPillars(), "魁罡"},
            {BaZiShenShaTables::shiLingPillars(), "十灵日"},
            {BaZiShenShaTables::liuXiuPillars(), "六秀日"},
        };
        for (const auto& [set, name] : daySets) {
            if (inSet(set, pillar))
                branchNames.emplace_back(name);
        }
        const std::string_view tianShe = monthText(BaZiShenShaTables::tianSheByMonth(), monthBranch);
        if (!tianShe.empty() && tianShe == pillar)
            branchNames.emplace_back("天赦");
        // Two pillars of two characters each, six bytes apiece.
        const std::string_view siFei = monthText(BaZiShenShaTables::siFeiByMonth(), monthBranch);
        if (!pillar.empty() && pillar.size() == 6 && siFei.size() == 12 &&
            (siFei.substr(0, 6) == pillar || siFei.substr(6) == pillar))
            branchNames.emplace_back("四废日");
        if (inSet(BaZiShenShaTables::baZhuanPillars(), pillar))
            branchNames.emplace_back("八专");
    }
    if (c == 2 || c == 3) {
        if (contains(monthText(BaZiShenShaTables::tongZiByMonth(), monthBranch), branch) ||
            contains(naYinRule(BaZiShenShaTables::tongZiByNaYin(), element), branch))
            branchNames.emplace_back("童子煞");
    }
    if (c == 3 && inSet(BaZiShenShaTables::jinShenPillars(), pillar))
        branchNames.emplace_back("金神");

    names.insert(names.end(), branchNames.begin(), branchNames.end());
    std::vector<std::pair<std::size_t, const std::string*>> byLength; // (characters, name)
    byLength.reserve(names.size());
    for (const auto& name : names)
        byLength.emplace_back(characterCount(name), &name);
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<TextValueCell> cells;
    cells.reserve(byLength.size());
    for (const auto& entry : byLength)
        cells.push_back({*entry.second, *entry.second});
    return cells;
}

} // namespace ovantu::bazi
