/*
 * Answers lookups on stems, branches, elements and spirits from constant arrays, and rates four
 * elements against the one that rules them. Text lookups turn a character into its index and pass
 * it to a range-checked reader, so unknown text ends in an empty or zero result. For the
 * strengths, wangShuaiOf checks its four numbers, reads the ruler from a table built on first use
 * through rulerOfElements and wangShuaiRuler, and gets each standing from standingTowards. The
 * arrays depend on one another by index and by element number, so change them together.
 */
#include "jinkou/JinKouTables.h"

#include "calendar/StemBranchTables.h"

#include <algorithm>
#include <string>

namespace ovantu::jinkou {
namespace {

using calendar::branchIndexOf;
using calendar::stemIndexOf;

// Stems 甲 … 癸 and branches 子 … 亥, in index order.
constexpr std::array<StemBranchAttribute, 10> kStemAttributes{{
    {"木", "+"}, {"木", "-"}, {"火", "+"}, {"火", "-"}, {"土", "+"},
    {"土", "-"}, {"金", "+"}, {"金", "-"}, {"水", "+"}, {"水", "-"},
}};
// Must agree with kBranchElement below, which gives the same elements as numbers: 丑 is 土 here and
// 4 there.
constexpr std::array<StemBranchAttribute, 12> kBranchAttributes{{
    {"水", "+"}, {"土", "-"}, {"木", "+"}, {"木", "-"}, {"土", "+"}, {"火", "-"},
    {"火", "+"}, {"土", "-"}, {"金", "+"}, {"金", "-"}, {"土", "+"}, {"水", "-"},
}};
// The elements of kStemAttributes as numbers, in the same stem order.
constexpr std::array<int, 10> kStemElement{2, 2, 3, 3, 4, 4, 5, 5, 1, 1};
constexpr std::array<int, 12> kBranchElement{1, 4, 2, 2, 4, 3, 3, 4, 5, 5, 4, 1};

// Indexed by branch, from 子.
constexpr std::array<std::string_view, 12> kMonthGeneralNames{
    "神后", "大吉", "功曹", "太冲", "天罡", "太乙", "胜光", "小吉", "传送", "从魁", "河魁", "登明"};

// The two home columns differ for 玄武 and 天后 alone, which swap 子 and 亥.
struct Spirit {
    std::string_view shortName, fullName, homeHai, homeZi;
};
// Home branches with 天后 at 亥 (th 2) and with 天后 at 子 (any other th).
constexpr std::array<Spirit, 12> kSpirits{{
    {"贵", "贵人", "丑", "丑"}, {"蛇", "螣蛇", "巳", "巳"}, {"雀", "朱雀", "午", "午"},
    {"合", "六合", "卯", "卯"}, {"勾", "勾陈", "辰", "辰"}, {"龙", "青龙", "寅", "寅"},
    {"空", "天空", "戌", "戌"}, {"虎", "白虎", "申", "申"}, {"常", "太常", "未", "未"},
    {"玄", "玄武", "子", "亥"}, {"阴", "太阴", "酉", "酉"}, {"后", "天后", "亥", "子"},
}};

struct XunVoid {
    std::string_view head, element;
};
// "无" is a real entry, so a known xun without a void element can be told apart from an unknown
// head, which gives empty text.
constexpr std::array<XunVoid, 6> kFourGreatVoids{{
    {"甲子", "水"}, {"甲午", "水"}, {"甲申", "金"}, {"甲寅", "金"}, {"甲戌", "无"}, {"甲辰", "无"},
}};

// The digits of a key must ascend, as the search compares whole texts: "135" is found, "315" is
// not.
struct RulerEntry {
    std::string_view key;
    int ruler;
};
// The ruling element of each key of four element numbers (forty) and of three
// distinct ones (ten); the other standings follow from it by the cycles.
constexpr std::array<RulerEntry, 50> kRulers{{
    {"1111", 1}, {"2222", 2}, {"3333", 3}, {"4444", 4}, {"5555", 5},
    {"1112", 1}, {"1113", 1}, {"1114", 1}, {"1115", 1}, {"1222", 2},
    {"2223", 2}, {"2224", 2}, {"2225", 2}, {"1333", 3}, {"2333", 3},
    {"3334", 3}, {"3335", 3}, {"1444", 4}, {"2444", 4}, {"3444", 4},
    {"4445", 4}, {"1555", 5}, {"2555", 5}, {"3555", 5}, {"4555", 5},
    {"1122", 2}, {"1133", 1}, {"1144", 4}, {"1155", 1}, {"2233", 3},
    {"2244", 2}, {"2255", 5}, {"3344", 4}, {"3355", 3}, {"4455", 5},
    {"1234", 2}, {"1235", 1}, {"1245", 5}, {"1345", 4}, {"2345", 3},
    {"123", 1}, {"124", 2}, {"125", 5}, {"134", 4}, {"135", 1},
    {"145", 4}, {"234", 2}, {"235", 3}, {"245", 5}, {"345", 3},
}};

// Standing by (element − ruler) mod 5: the cycle 水 → 木 → 火 → 土 → 金 runs
// upward by one, and each element overcomes the one two steps on.
constexpr std::array<std::string_view, 5> kStandings{"旺", "相", "死", "囚", "休"};

} // namespace

const StemBranchAttribute* stemAttributeAt(int stem)
{
    // The range check comes before the cast, as a negative index would turn into a huge unsigned
    // one.
    return stem >= 0 && stem < 10 ? &kStemAttributes[static_cast<std::size_t>(stem)] : nullptr;
}

const StemBranchAttribute* branchAttributeAt(int branch)
{
    return branch >= 0 && branch < 12 ? &kBranchAttributes[static_cast<std::size_t>(branch)] : nullptr;
}

const StemBranchAttribute* stemBranchAttribute(std::string_view character)
{
    // Stems are tried first; no character is both a stem and a branch, so the order does not
    // affect the result.
    if (const StemBranchAttribute* a = stemAttributeAt(stemIndexOf(character)))
        return a;
    return branchAttributeAt(branchIndexOf(character));
}

int stemElementNumberAt(int stem)
{
    return stem >= 0 && stem < 10 ? kStemElement[static_cast<std::size_t>(stem)] : 0;
}

int branchElementNumberAt(int branch)
{
    return branch >= 0 && branch < 12 ? kBranchElement[static_cast<std::size_t>(branch)] : 0;
}

int elementNumber(std::string_view element)
{
    // Starts at 1 because slot 0 holds the empty name that stands for no element.
    for (int n = 1; n < static_cast<int>(elementNames.size()); ++n) {
        if (elementNames[static_cast<std::size_t>(n)] == element)
            return n;
    }
    return 0;
}

std::string_view elementName(int number)
{
    return number >= 1 && number <= 5 ? elementNames[static_cast<std::size_t>(number)] : std::string_view{};
}

int stemElementNumber(std::string_view stem)
{
    return stemElementNumberAt(stemIndexOf(stem));
}

int branchElementNumber(std::string_view branch)
{
    return branchElementNumberAt(branchIndexOf(branch));
}

// Yang stems and branches sit at even indexes.
int stemPolarity(std::string_view stem)
{
    const int s = stemIndexOf(stem);
    // 甲 (index 0) gives 1, 乙 (index 1) gives 0; unknown text gives -1, so it is not taken for yin.
    return s >= 0 ? (s % 2 == 0 ? 1 : 0) : -1;
}

int branchPolarity(std::string_view branch)
{
    const int b = branchIndexOf(branch);
    return b >= 0 ? (b % 2 == 0 ? 1 : 0) : -1;
}

std::string_view monthGeneralName(std::string_view branch)
{
    const int b = branchIndexOf(branch);
    return b >= 0 ? kMonthGeneralNames[static_cast<std::size_t>(b)] : std::string_view{};
}

std::string_view spiritFullName(std::string_view shortName)
{
    for (const Spirit& spirit : kSpirits) {
        if (spirit.shortName == shortName)
            return spirit.fullName;
    }
    return {};
}

std::string_view spiritHomeBranch(std::string_view fullName, int th)
{
    for (const Spirit& spirit : kSpirits) {
        if (spirit.fullName == fullName)
            return th == 2 ? spirit.homeHai : spirit.homeZi;
    }
    return {};
}

std::string_view fourGreatVoidOf(std::string_view xunHead)
{
    for (const XunVoid& entry : kFourGreatVoids) {
        if (entry.head == xunHead)
            return entry.element;
    }
    return {};
}

std::optional<int> wangShuaiRuler(std::string_view key)
{
    for (const RulerEntry& entry : kRulers) {
        if (entry.key == key)
            return entry.ruler;
    }
    return std::nullopt;
}

std::string_view standingTowards(int element, int ruler)
{
    if (element < 1 || element > 5 || ruler < 1 || ruler > 5)
        return {};
    // With 木 (2) ruling, 火 (3) gives 1, 相; 土 (4) gives 2, 死; 金 (5) gives 3, 囚; and 水 (1) gives (1
    // − 2 + 5) % 5 = 4, 休.
    return kStandings[static_cast<std::size_t>((element - ruler + 5) % 5)];
}

namespace {

// The ruler of four element numbers in [1, 5], 0 for none: looked up by the
// numbers in ascending order.
int rulerOfElements(const std::array<int, 4>& elements)
{
    // Sorts a copy, since the caller still needs the numbers in the order of the parts.
    std::array<int, 4> sorted = elements;
    std::sort(sorted.begin(), sorted.end());
    std::string key;
    for (int e : sorted)
        key += static_cast<char>('0' + e);
    // Exactly three different numbers are looked up by those three alone.
    std::string distinct = key;
    // unique drops adjacent repeats only, which is enough because the digits are sorted: "1355"
    // becomes "135".
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() == 3)
        key = distinct;
    // The fifty keys cover every mix of four numbers in 1..5: forty by four digits, the other
    // thirty through the ten three-digit keys. Removing an entry would give 0 here and four empty
    // strengths in wangShuaiOf.
    return wangShuaiRuler(key).value_or(0);
}

} // namespace

std::array<std::string_view, 4> wangShuaiOf(const std::array<int, 4>& elements)
{
    // Must run before the table is indexed: a number outside 1..5 could point outside the 625
    // entries or at another combination's ruler.
    if (std::any_of(elements.begin(), elements.end(), [](int e) { return e < 1 || e > 5; }))
        return {};
    // All 625 rulers, worked out once: every position of a chart asks.
    static const std::array<int, 625> rulers = [] {
        std::array<int, 625> table{};
        for (std::size_t i = 0; i < table.size(); ++i) {
            const int n = static_cast<int>(i);
            // Reads the index as four base-5 digits, the first part highest, and must mirror the
            // index formula below. Index 74 gives digits 0 2 4 4, so elements 1 3 5 5.
            table[i] = rulerOfElements({n / 125 + 1, n / 25 % 5 + 1, n / 5 % 5 + 1, n % 5 + 1});
        }
        return table;
    }();
    // Elements 1 3 5 5 give 0·125 + 2·25 + 4·5 + 4 = 74. The ruler there is 1, so the strengths
    // are 旺 死 休 休.
    const int ruler = rulers[static_cast<std::size_t>(
        (((elements[0] - 1) * 5 + elements[1] - 1) * 5 + elements[2] - 1) * 5 + elements[3] - 1)];
    if (ruler == 0)
        return {};
    std::array<std::string_view, 4> strengths;
    for (std::size_t i = 0; i < 4; ++i)
        strengths[i] = standingTowards(elements[i], ruler);
    return strengths;
}

} // namespace ovantu::jinkou
