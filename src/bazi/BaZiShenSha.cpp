#include "bazi/BaZiShenSha.h"

#include "bazi/BaZiTables.h"
#include "calendar/StemBranchTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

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

// A pillar set as a mask over the sixty pillars, for the day column's many
// set tests.
std::uint64_t maskOf(const PillarSet& set) {
    std::uint64_t mask = 0;
    for (const std::string& member : set)
        if (const int j = cal::jiaZiIndexOf(member); j >= 0)
            mask |= std::uint64_t{1} << j;
    return mask;
}

// Whether `pillar`, at position `jiaZi` of the sixty (-1 for a text outside
// them), is in the set whose mask is `mask`.
bool inSet(const PillarSet& set, std::uint64_t mask, int jiaZi, std::string_view pillar) {
    return jiaZi >= 0 ? (mask >> jiaZi & 1) != 0 : inSet(set, pillar);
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

// The indices the five keyed tables are read at: natal year stem, year
// branch, month branch, day stem and day branch; -1 for an unknown one.
struct KeyedIndices {
    int yearStem;
    int yearBranch;
    int monthBranch;
    int dayStem;
    int dayBranch;
};

KeyedIndices keyedIndicesOf(std::span<const std::string> pillars) {
    return {cal::stemIndexOf(characterOf(pillars, 0, 0)), cal::branchIndexOf(characterOf(pillars, 0, 1)),
            cal::branchIndexOf(characterOf(pillars, 1, 1)), cal::stemIndexOf(characterOf(pillars, 2, 0)),
            cal::branchIndexOf(characterOf(pillars, 2, 1))};
}

// The tables in their order of evaluation, each with its index.
std::array<std::pair<const cal::ShenShaTable*, int>, 5> keyedTables(const KeyedIndices& k) {
    return {{{&BaZiShenShaTables::byYearStem(), k.yearStem},
             {&BaZiShenShaTables::byYearBranch(), k.yearBranch},
             {&BaZiShenShaTables::byMonthBranch(), k.monthBranch},
             {&BaZiShenShaTables::byDayStem(), k.dayStem},
             {&BaZiShenShaTables::byDayBranch(), k.dayBranch}}};
}

// The keyed tables evaluated once at every index (they hold about a hundred
// rows, and a chart reads them for twelve characters).
const cal::EvaluatedShenShaTable& evaluated(const cal::ShenShaTable& table) {
    static const std::array<std::pair<const cal::ShenShaTable*, cal::EvaluatedShenShaTable>, 5> tables{{
        {&BaZiShenShaTables::byYearStem(), cal::EvaluatedShenShaTable(BaZiShenShaTables::byYearStem())},
        {&BaZiShenShaTables::byYearBranch(), cal::EvaluatedShenShaTable(BaZiShenShaTables::byYearBranch())},
        {&BaZiShenShaTables::byMonthBranch(), cal::EvaluatedShenShaTable(BaZiShenShaTables::byMonthBranch())},
        {&BaZiShenShaTables::byDayStem(), cal::EvaluatedShenShaTable(BaZiShenShaTables::byDayStem())},
        {&BaZiShenShaTables::byDayBranch(), cal::EvaluatedShenShaTable(BaZiShenShaTables::byDayBranch())},
    }};
    for (const auto& [key, value] : tables)
        if (key == &table)
            return value;
    static const cal::EvaluatedShenShaTable none{cal::ShenShaTable{}};
    return none;  // only the five keyed tables are asked for
}

// The names the keyed tables put on a stem or branch, by name number: every
// name the five tables hold is numbered once, so a column's lists are merged
// without comparing texts.
class KeyedNames {
public:
    static constexpr int tableCount = 5;
    static constexpr int slotCount = 22; // 0..9 the stems, 10..21 the branches

    static const KeyedNames& instance() {
        static const KeyedNames names;
        return names;
    }
    // The name numbers table t puts on a slot at `index`, in the order the
    // table lists them; none for an index the table does not hold.
    std::span<const std::uint8_t> on(int t, int index, int slot) const {
        const auto& byIndex = ids_[static_cast<std::size_t>(t)];
        if (index < 0 || static_cast<std::size_t>(index) >= byIndex.size() || slot < 0 || slot >= slotCount)
            return {};
        return byIndex[static_cast<std::size_t>(index)][static_cast<std::size_t>(slot)];
    }
    std::string_view name(std::uint8_t id) const { return names_[id]; }
    std::size_t count() const { return names_.size(); }

private:
    KeyedNames() {
        const auto tables = keyedTables({}); // the five tables in their order
        for (int t = 0; t < tableCount; ++t) {
            const cal::ShenShaTable& table = *tables[static_cast<std::size_t>(t)].first;
            std::size_t indices = 0;
            for (const auto& row : table)
                indices = std::max(indices, row.targets.size());
            auto& byIndex = ids_[static_cast<std::size_t>(t)];
            byIndex.resize(indices);
            const cal::EvaluatedShenShaTable& e = evaluated(table);
            for (std::size_t i = 0; i < indices; ++i) {
                for (int slot = 0; slot < slotCount; ++slot) {
                    const std::string_view character = slot < 10 ? cal::stemAt(slot) : cal::branchAt(slot - 10);
                    for (const std::string& name : e.namesOn(static_cast<int>(i), character))
                        byIndex[i][static_cast<std::size_t>(slot)].push_back(idOf(name));
                }
            }
        }
    }
    std::uint8_t idOf(const std::string& name) {
        const auto it = std::find(names_.begin(), names_.end(), name);
        if (it != names_.end())
            return static_cast<std::uint8_t>(it - names_.begin());
        if (names_.size() > 255)
            throw std::logic_error("too many spirit-star names to number in a byte");
        names_.push_back(name);
        return static_cast<std::uint8_t>(names_.size() - 1);
    }

    std::vector<std::string> names_;
    std::array<std::vector<std::array<std::vector<std::uint8_t>, slotCount>>, tableCount> ids_;
};

// Puts the stars the keyed tables give a column on `names`: the stem's, then
// the branch's, each list without repeats. `namesOn(character, take)` hands
// each name on one character to `take`.
template <class NamesOn>
void appendKeyedNames(std::vector<std::string_view>& names, std::string_view stem, std::string_view branch,
                      NamesOn&& namesOn) {
    const auto appendUnique = [&names, &namesOn](std::string_view character, std::size_t from) {
        namesOn(character, [&names, from](const std::string& name) {
            if (std::find(names.begin() + static_cast<std::ptrdiff_t>(from), names.end(), name) == names.end())
                names.push_back(name);
        });
    };
    if (!stem.empty())
        appendUnique(stem, 0);
    const std::size_t branchStart = names.size();
    if (!branch.empty())
        appendUnique(branch, branchStart);
}

// What the stars of every column read of the natal pillars, found once for
// the columns of a chart: the keyed tables' indices, the year and day voids,
// and the rules of the year's na-yin element and of the month branch.
struct NatalReadings {
    KeyedIndices keyed;
    std::string_view yearVoid;
    std::string_view dayVoid;
    std::string_view xueTang;       // by na-yin element
    std::string_view tongZiByNaYin; // by na-yin element
    std::string_view tianShe;       // by month branch
    std::string_view siFei;         // by month branch
    std::string_view tongZiByMonth; // by month branch
};

NatalReadings natalReadingsOf(std::span<const std::string> pillars, std::span<const std::string> voids,
                              std::span<const std::string> naYins) {
    const int monthBranch = cal::branchIndexOf(characterOf(pillars, 1, 1)); // -1 when unknown
    const std::string_view element = lastCharacterOf(entryOf(naYins, 0));   // "" for an empty na-yin
    return {keyedIndicesOf(pillars),
            entryOf(voids, 0),
            entryOf(voids, 2),
            naYinRule(BaZiShenShaTables::xueTangByNaYin(), element),
            naYinRule(BaZiShenShaTables::tongZiByNaYin(), element),
            monthText(BaZiShenShaTables::tianSheByMonth(), monthBranch),
            monthText(BaZiShenShaTables::siFeiByMonth(), monthBranch),
            monthText(BaZiShenShaTables::tongZiByMonth(), monthBranch)};
}

template <class AppendKeyed>
std::vector<TextValueCell> pillarShenSha(int c, std::span<const std::string> pillars, const NatalReadings& natal,
                                         AppendKeyed&& appendKeyed) {
    if (c < 0 || c >= columnCount || static_cast<std::size_t>(c) >= pillars.size())
        return {};
    const auto column = static_cast<std::size_t>(c);
    const std::string_view pillar = pillars[column];
    const std::string_view stem = characterOf(pillars, column, 0);
    const std::string_view branch = characterOf(pillars, column, 1);

    // The stem's stars, then the branch's (each list without repeats), then
    // the fixed rules. Every name is a table's or a literal, so the lists
    // hold views and only the cells own texts.
    // Kept per thread and cleared: a chart builds six columns, a page more.
    thread_local std::vector<std::string_view> names;
    names.clear();
    appendKeyed(names, stem, branch);

    if (contains(natal.yearVoid, branch))
        names.emplace_back("年空");
    if (contains(natal.dayVoid, branch))
        names.emplace_back("日空");

    if (!natal.xueTang.empty() && natal.xueTang == pillar)
        names.emplace_back("正学堂");
    else if (contains(natal.xueTang, branch))
        names.emplace_back("学堂");

    const int jiaZi = c == 2 || c == 3 ? cal::jiaZiIndexOf(pillar) : -1; // -1 outside the sixty
    if (c == 2) {
        struct DaySet {
            const PillarSet& set;
            std::uint64_t mask;
            const char* name;
        };
        static const DaySet daySets[] = {
            {BaZiShenShaTables::shiEDaBaiPillars(), maskOf(BaZiShenShaTables::shiEDaBaiPillars()), "十恶大败"},
            {BaZiShenShaTables::yinChaYangCuoPillars(), maskOf(BaZiShenShaTables::yinChaYangCuoPillars()), "阴差阳错"},
            {BaZiShenShaTables::guLuanPillars(), maskOf(BaZiShenShaTables::guLuanPillars()), "孤鸾煞"},
            {BaZiShenShaTables::kuiGangPillars(), maskOf(BaZiShenShaTables::kuiGangPillars()), "魁罡"},
            {BaZiShenShaTables::shiLingPillars(), maskOf(BaZiShenShaTables::shiLingPillars()), "十灵日"},
            {BaZiShenShaTables::liuXiuPillars(), maskOf(BaZiShenShaTables::liuXiuPillars()), "六秀日"},
        };
        for (const DaySet& day : daySets) {
            if (inSet(day.set, day.mask, jiaZi, pillar))
                names.emplace_back(day.name);
        }
        if (!natal.tianShe.empty() && natal.tianShe == pillar)
            names.emplace_back("天赦");
        // Two pillars of two characters each, six bytes apiece.
        const std::string_view siFei = natal.siFei;
        if (!pillar.empty() && pillar.size() == 6 && siFei.size() == 12 &&
            (siFei.substr(0, 6) == pillar || siFei.substr(6) == pillar))
            names.emplace_back("四废日");
        static const std::uint64_t baZhuan = maskOf(BaZiShenShaTables::baZhuanPillars());
        if (inSet(BaZiShenShaTables::baZhuanPillars(), baZhuan, jiaZi, pillar))
            names.emplace_back("八专");
    }
    if (c == 2 || c == 3) {
        if (contains(natal.tongZiByMonth, branch) || contains(natal.tongZiByNaYin, branch))
            names.emplace_back("童子煞");
    }
    static const std::uint64_t jinShen = maskOf(BaZiShenShaTables::jinShenPillars());
    if (c == 3 && inSet(BaZiShenShaTables::jinShenPillars(), jinShen, jiaZi, pillar))
        names.emplace_back("金神");

    // Names of more characters first, equal lengths in their order: the few
    // names of a column are passed over once per length, longest first.
    thread_local std::vector<std::size_t> counts; // characters of each name
    counts.clear();
    std::size_t longest = 0;
    for (const std::string_view name : names) {
        counts.push_back(characterCount(name));
        longest = std::max(longest, counts.back());
    }
    std::vector<TextValueCell> cells;
    cells.reserve(names.size());
    for (std::size_t length = longest + 1; length-- > 0 && cells.size() < names.size();)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (counts[i] == length)
                cells.push_back({std::string(names[i]), std::string(names[i])});
    return cells;
}

} // namespace

cal::ShenShaResult shenShaByCharacter(std::span<const std::string> pillars) {
    cal::ShenShaResult hits;
    for (const auto& [table, index] : keyedTables(keyedIndicesOf(pillars)))
        evaluate(*table, hits, index);
    return hits;
}

namespace {

// The column's stars from the keyed tables, read for its two characters
// alone: each table gives the names on them directly, in the order
// shenShaByCharacter would collect them.
std::vector<TextValueCell> columnShenSha(int c, std::span<const std::string> pillars, const NatalReadings& natal) {
    const KeyedIndices& k = natal.keyed;
    const int indices[KeyedNames::tableCount] = {k.yearStem, k.yearBranch, k.monthBranch, k.dayStem, k.dayBranch};
    return pillarShenSha(c, pillars, natal,
                         [&k, &indices](std::vector<std::string_view>& names, std::string_view stem,
                                        std::string_view branch) {
        const int stemSlot = stem.empty() ? -1 : cal::characterSlot(stem);
        const int branchSlot = branch.empty() ? -1 : cal::characterSlot(branch);
        if ((stem.empty() || stemSlot >= 0) && (branch.empty() || branchSlot >= 0)) {
            // Both characters are stems or branches: merge the numbered lists.
            const KeyedNames& keyed = KeyedNames::instance();
            const auto append = [&](int slot) {
                std::uint64_t seen[4] = {}; // one bit per name number
                for (int t = 0; t < KeyedNames::tableCount; ++t)
                    for (const std::uint8_t id : keyed.on(t, indices[t], slot)) {
                        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
                        if ((seen[id / 64] & bit) == 0) {
                            seen[id / 64] |= bit;
                            names.push_back(keyed.name(id));
                        }
                    }
            };
            if (stemSlot >= 0)
                append(stemSlot);
            if (branchSlot >= 0)
                append(branchSlot);
            return;
        }
        const auto tables = keyedTables(k);
        appendKeyedNames(names, stem, branch, [&tables](std::string_view character, auto&& take) {
            for (const auto& [table, index] : tables)
                for (const auto& name : evaluated(*table).namesOn(index, character))
                    take(name);
        });
    });
}

} // namespace

std::vector<TextValueCell> buildPillarShenSha(int c, std::span<const std::string> pillars,
                                              std::span<const std::string> voids,
                                              std::span<const std::string> naYins) {
    return columnShenSha(c, pillars, natalReadingsOf(pillars, voids, naYins));
}

void buildColumnsShenSha(std::span<const std::string> pillars, std::span<const std::string> voids,
                         std::span<const std::string> naYins, std::span<std::vector<TextValueCell>> columns) {
    const NatalReadings natal = natalReadingsOf(pillars, voids, naYins);
    for (std::size_t c = 0; c < columns.size(); ++c)
        columns[c] = columnShenSha(static_cast<int>(c), pillars, natal);
}

std::vector<TextValueCell> buildPillarShenSha(int c, std::span<const std::string> pillars,
                                              std::span<const std::string> voids,
                                              std::span<const std::string> naYins,
                                              const cal::ShenShaResult& hits) {
    return pillarShenSha(c, pillars, natalReadingsOf(pillars, voids, naYins),
                         [&hits](std::vector<std::string_view>& names, std::string_view stem, std::string_view branch) {
        appendKeyedNames(names, stem, branch, [&hits](std::string_view character, auto&& take) {
            for (const auto& name : hits.namesOf(character))
                take(name);
        });
    });
}

} // namespace ovantu::bazi
