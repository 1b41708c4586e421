/*
 * Finds which named stars fall on the four parts of a position, and which moving lines hold
 * between the parts' elements. Constant rows of text are turned once into evaluated tables that
 * later calls share. computeShenSha maps pillar items to stem and branch indexes, asks the tables
 * for the names on a part's character and appends the fixed marks last. The moving lines use no
 * star table: detectJinKouDong compares element numbers through matchesElementRelation. A target's
 * column is the index of its key, so reordering the columns of a row changes the result.
 */
#include "jinkou/JinKouShenSha.h"

#include "calendar/PillarInfo.h"
#include "calendar/StemBranchTables.h"
#include "jinkou/JinKouTables.h"
#include "calendar/ShenShaTables.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ovantu::jinkou {
namespace {

using Item = calendar::PillarInfoIndex;

// One star with a target per key value: N is 12 for branches, 10 for stems and 4 for seasons. The
// views point at string literals, so the rows can be constexpr. A row given fewer than N targets
// still compiles and ends in empty ones, so count the columns when editing.
template <std::size_t N>
struct StarRow {
    std::string_view name;
    std::array<std::string_view, N> targets;
};

// Indexed by the year branch 子 … 亥. 马倒 repeats 卯 子 酉 午 from 子, so the 巳
// year holds 子.
constexpr std::array<StarRow<12>, 4> kYearBranch{{
    {"丧门", {"寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥", "子", "丑"}},
    {"吊客", {"戌", "亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉"}},
    {"病符", {"亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "子"}},
    {"马倒", {"卯", "子", "酉", "午", "卯", "子", "酉", "午", "卯", "子", "酉", "午"}},
}};

// By season: winter (亥 子 丑), spring (寅 卯 辰), summer (巳 午 未), autumn (申 酉 戌).
constexpr std::array<StarRow<4>, 7> kSeason{{
    {"天喜", {"未", "戌", "丑", "辰"}},
    {"孤辰", {"寅", "巳", "申", "亥"}},
    {"丧车", {"午", "酉", "子", "卯"}},
    {"天盗", {"子", "卯", "午", "酉"}},
    {"天赦", {"甲子", "戊寅", "甲午", "戊申"}},
    {"四墓", {"辰", "未", "戌", "丑"}},
    {"四丘", {"戌", "丑", "辰", "未"}},
}};

// Indexed by the month branch 子 … 亥. 天德 mixes stems and branches (子 gives 巳, 丑 gives 庚); 月德 and 月合
// hold stems alone, so they can only match a part that holds a stem.
constexpr std::array<StarRow<12>, 12> kMonth{{
    {"生气", {"戌", "亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉"}},
    {"死气", {"辰", "巳", "午", "未", "申", "酉", "戌", "亥", "子", "丑", "寅", "卯"}},
    {"天马", {"寅", "辰", "午", "申", "戌", "子", "寅", "辰", "午", "申", "戌", "子"}},
    {"天医", {"寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥", "子", "丑"}},
    {"地医", {"申", "酉", "戌", "亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未"}},
    {"月厌", {"子", "亥", "戌", "酉", "申", "未", "午", "巳", "辰", "卯", "寅", "丑"}},
    {"月破", {"午", "未", "申", "酉", "戌", "亥", "子", "丑", "寅", "卯", "辰", "巳"}},
    {"飞廉", {"申", "酉", "戌", "巳", "午", "未", "寅", "卯", "辰", "亥", "子", "丑"}},
    {"天德", {"巳", "庚", "丁", "申", "壬", "辛", "亥", "甲", "癸", "寅", "丙", "乙"}},
    {"月德", {"壬", "庚", "丙", "甲", "壬", "庚", "丙", "甲", "壬", "庚", "丙", "甲"}},
    {"月合", {"丁", "乙", "辛", "己", "丁", "乙", "辛", "己", "丁", "乙", "辛", "己"}},
    {"灭门", {"酉", "辰", "亥", "午", "丑", "申", "卯", "戌", "巳", "子", "未", "寅"}},
}};

// Indexed by the day branch 子 … 亥. The rows repeat after four branches, except 破碎, which repeats 巳
// 丑 酉 after three: for 辰 (index 4) 劫煞 is 巳 again, while 破碎 is 丑.
constexpr std::array<StarRow<12>, 7> kDayBranch{{
    {"劫煞", {"巳", "寅", "亥", "申", "巳", "寅", "亥", "申", "巳", "寅", "亥", "申"}},
    {"驿马", {"寅", "亥", "申", "巳", "寅", "亥", "申", "巳", "寅", "亥", "申", "巳"}},
    {"华盖", {"辰", "丑", "戌", "未", "辰", "丑", "戌", "未", "辰", "丑", "戌", "未"}},
    {"破碎", {"巳", "丑", "酉", "巳", "丑", "酉", "巳", "丑", "酉", "巳", "丑", "酉"}},
    {"桃花", {"酉", "午", "卯", "子", "酉", "午", "卯", "子", "酉", "午", "卯", "子"}},
    {"地煞", {"戌", "未", "辰", "丑", "戌", "未", "辰", "丑", "戌", "未", "辰", "丑"}},
    {"望门", {"亥", "申", "巳", "寅", "亥", "申", "巳", "寅", "亥", "申", "巳", "寅"}},
}};

// Indexed by the day stem 甲 … 癸: for 丙 (index 2) 日禄 is 巳 and 文昌 is 申.
constexpr std::array<StarRow<10>, 4> kDayStem{{
    {"日德", {"寅", "申", "巳", "亥", "巳", "寅", "申", "巳", "亥", "巳"}},
    {"日禄", {"寅", "卯", "巳", "午", "巳", "午", "申", "酉", "亥", "子"}},
    {"文昌", {"巳", "午", "申", "酉", "申", "酉", "亥", "子", "寅", "卯"}},
    {"五鬼", {"巳", "寅", "子", "戌", "申", "午", "卯", "丑", "亥", "酉"}},
}};

// Indexed by the year stem 甲 … 癸. 死符 changes with each pair of stems: 甲 乙 give 申, 丙 丁 give 亥.
constexpr std::array<StarRow<10>, 2> kYearStem{{
    {"死符", {"申", "申", "亥", "亥", "寅", "寅", "巳", "巳", "辰", "辰"}},
    {"禄倒", {"卯", "辰", "午", "未", "午", "未", "酉", "戌", "子", "丑"}},
}};

// Copies constant rows into the owning strings of a ShenShaTable. Row order and column order are
// both kept: the first decides the order of names found, the second is the lookup index.
template <std::size_t N, std::size_t R>
calendar::ShenShaTable evaluatorTable(const std::array<StarRow<N>, R>& rows)
{
    calendar::ShenShaTable table;
    for (const auto& row : rows)
        table.push_back({std::string(row.name), std::vector<std::string>(row.targets.begin(), row.targets.end())});
    return table;
}

// The season column of a month branch: 亥 子 丑 0, 寅 卯 辰 1, 巳 午 未 2, 申 酉 戌 3.
constexpr std::size_t seasonOf(std::size_t branch)
{
    return (branch + 1) % 12 / 3;
}

// Removes a name wherever it stands and appends it, so it stands once, at the end.
void appendLast(std::vector<std::string>& names, std::string_view name)
{
    // The removal matters for 天盗: in a winter month the season table already puts it on 子, and the
    // fixed mark for 子 adds it again. Erasing first leaves one entry, moved to the end.
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    names.emplace_back(name);
}

// A list too short for the item gives -1, the same as a character the lookup does not know, so an
// empty pillar list needs no separate branch in computeShenSha.
int indexOf(const std::vector<std::string>& list, std::size_t item, int (*lookup)(std::string_view))
{
    return item < list.size() ? lookup(list[item]) : -1;
}

} // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. As a function-local static it is also ready whenever EvaluatedTables first asks, whatever
// the order of static initialisation.
const calendar::ShenShaTable& JinKouShenShaTables::yearBranch()
{
    static const calendar::ShenShaTable table = evaluatorTable(kYearBranch);
    return table;
}

const calendar::ShenShaTable& JinKouShenShaTables::season()
{
    static const calendar::ShenShaTable table = [] {
        calendar::ShenShaTable t;
        for (const auto& row : kSeason) {
            std::vector<std::string> targets;
            // Widens four season targets to twelve month columns, so the table is looked up by
            // month branch like the monthly one. For 天喜, 寅 卯 辰 (branches 2 to 4) take column 1, 戌.
            for (std::size_t b = 0; b < 12; ++b)
                targets.emplace_back(row.targets[seasonOf(b)]);
            t.push_back({std::string(row.name), std::move(targets)});
        }
        return t;
    }();
    return table;
}

const calendar::ShenShaTable& JinKouShenShaTables::month()
{
    static const calendar::ShenShaTable table = evaluatorTable(kMonth);
    return table;
}

const calendar::ShenShaTable& JinKouShenShaTables::dayBranch()
{
    static const calendar::ShenShaTable table = evaluatorTable(kDayBranch);
    return table;
}

const calendar::ShenShaTable& JinKouShenShaTables::dayStem()
{
    static const calendar::ShenShaTable table = evaluatorTable(kDayStem);
    return table;
}

const calendar::ShenShaTable& JinKouShenShaTables::yearStem()
{
    static const calendar::ShenShaTable table = evaluatorTable(kYearStem);
    return table;
}

namespace {

// The tables evaluated once at every index, in the order of evaluation.
struct EvaluatedTables {
    calendar::EvaluatedShenShaTable yearBranch{JinKouShenShaTables::yearBranch()};
    calendar::EvaluatedShenShaTable season{JinKouShenShaTables::season()};
    calendar::EvaluatedShenShaTable month{JinKouShenShaTables::month()};
    calendar::EvaluatedShenShaTable dayBranch{JinKouShenShaTables::dayBranch()};
    calendar::EvaluatedShenShaTable dayStem{JinKouShenShaTables::dayStem()};
    calendar::EvaluatedShenShaTable yearStem{JinKouShenShaTables::yearStem()};
    // Keyed by the xun number from xunIndex, not by a stem or branch index like the members above.
    calendar::EvaluatedShenShaTable xunDing{calendar::LiuRenShenShaTables::xunDing().evaluatorRows};
};

// One constant set shared by all calls, so the evaluation at every index is paid for on the first
// chart alone.
const EvaluatedTables& evaluatedTables()
{
    static const EvaluatedTables tables;
    return tables;
}

} // namespace

// The names of a part come out in table order, followed by its fixed marks. The pillar items are
// read once up front; the four parts then go through the same starsOn, so a part differs from
// another only by its character and the marks added afterwards.
JinKouShenSha computeShenSha(const std::vector<std::string>& baziList, int castType, const JinKouPosition& position)
{
    const auto stem = [](std::string_view c) { return calendar::stemIndexOf(c); };
    const auto branch = [](std::string_view c) { return calendar::branchIndexOf(c); };
    const int yearStem = indexOf(baziList, Item::yearStem, stem);
    const int yearBranch = indexOf(baziList, Item::yearBranch, branch);
    const int monthBranch = indexOf(baziList, Item::monthBranch, branch);
    const int dayStem = indexOf(baziList, Item::dayStem, stem);
    const int dayBranch = indexOf(baziList, Item::dayBranch, branch);
    // Stays empty when the list has no xun item or xunIndex does not know its text; the 旬丁 lookup
    // is then skipped.
    const auto xun = Item::dayXun < baziList.size() ? calendar::LiuRenShenShaTables::xunIndex(baziList[Item::dayXun])
                                                    : std::nullopt;

    // The stars on one part, table by table in the order of evaluation: only
    // the four parts are read, so no other character's list is made. An
    // empty part (a position of bad inputs) carries no star.
    const EvaluatedTables& tables = evaluatedTables();
    const auto starsOn = [&](const std::string& character) {
        std::vector<std::string> names;
        const auto add = [&](const std::vector<std::string>& found) {
            names.insert(names.end(), found.begin(), found.end());
        };
        add(tables.yearBranch.namesOn(yearBranch, character));
        add(tables.season.namesOn(monthBranch, character));
        add(tables.month.namesOn(monthBranch, character));
        add(tables.dayBranch.namesOn(dayBranch, character));
        // Type 2 skips the three lookups by day stem, year stem and xun; the four by branch above
        // still apply.
        if (castType != 2) {
            add(tables.dayStem.namesOn(dayStem, character));
            add(tables.yearStem.namesOn(yearStem, character));
            if (xun)
                add(tables.xunDing.namesOn(*xun, character));
        }
        return names;
    };
    // The 天罗 / 地网 of a branch part, and the 天盗 of a spirit's branch.
    const auto addBranchMarks = [](std::vector<std::string>& names, const std::string& b, bool withTianDao) {
        // With withTianDao false a 子 falls through both other tests and gets no mark. The 地分 is
        // called that way, yet it can still carry 天盗 from the season table in winter.
        if (withTianDao && b == "子")
            appendLast(names, "天盗");
        else if (b == "辰")
            appendLast(names, "天罗");
        else if (b == "戌")
            appendLast(names, "地网");
    };

    JinKouShenSha result;
    result.renSha = starsOn(position.renYuan);
    // These marks depend on the 人元 stem alone, so they are added for type 2 as well.
    if (position.renYuan == "甲")
        appendLast(result.renSha, "六甲");
    else if (position.renYuan == "丁")
        appendLast(result.renSha, "六丁");
    result.guiSha = starsOn(position.guiShenZhi);
    addBranchMarks(result.guiSha, position.guiShenZhi, true);
    result.jiangSha = starsOn(position.jiangShenZhi);
    addBranchMarks(result.jiangSha, position.jiangShenZhi, true);
    result.diSha = starsOn(position.diFenZhi);
    addBranchMarks(result.diSha, position.diFenZhi, false);
    result.sanDong = detectJinKouDong(position, kSanDong);
    result.wuDong = detectJinKouDong(position, kWuDong);
    return result;
}

bool matchesElementRelation(int x, int y, int k)
{
    if (x < 1 || x > 5 || y < 1 || y > 5)
        return false;
    // x − y lies in −4..4, and adding 5 keeps the remainder from going negative. For 水 1 and 火 3:
    // (1 − 3 + 5) % 5 = 3, so 水 overcomes 火.
    return (x - y + 5) % 5 == k;
}

std::vector<std::string> detectJinKouDong(const JinKouPosition& position, int kind)
{
    const int r = stemElementNumber(position.renYuan);
    const int g = branchElementNumber(position.guiShenZhi);
    const int j = branchElementNumber(position.jiangShenZhi);
    const int d = branchElementNumber(position.diFenZhi);
    struct Rule {
        int kind;
        std::string_view text;
        int x, y, k;
    };
    // The array is rebuilt per call because its rows hold this position's element numbers. Operand
    // order matters: 妻动 is 人元 overcoming 地分, 鬼动 the reverse. The three rules of kind 1 compare the
    // same pair with different k, so at most one holds. With 甲 (2) over 午 (3), (2 − 3 + 5) % 5 = 4
    // gives 子孙动; with 甲 over 丑 (4) the result is 3, so 妻动.
    const std::array<Rule, 8> rules{{
        {kSanDong, "子孙动", r, d, 4},
        {kSanDong, "兄弟动", r, d, 0},
        {kSanDong, "父母动", r, d, 1},
        {kWuDong, "妻动", r, d, 3},
        {kWuDong, "官动", g, r, 3},
        {kWuDong, "贼动", g, j, 3},
        {kWuDong, "财动", j, g, 3},
        {kWuDong, "鬼动", d, r, 3},
    }};
    std::vector<std::string> found;
    for (const Rule& rule : rules) {
        if (rule.kind == kind && matchesElementRelation(rule.x, rule.y, rule.k))
            found.emplace_back(rule.text);
    }
    return found;
}

} // namespace ovantu::jinkou
