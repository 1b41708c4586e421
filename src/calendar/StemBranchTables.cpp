/*
 * Answers lookups on stems, branches and the sixty-pair cycle, mostly by turning a character into
 * an index and doing modular arithmetic on it. stemIndexOf and branchIndexOf are the entry points:
 * jiaZiIndexOf, ganZhiXunIndex, tenGodOf and cangGanOf build on them, and na-yin names and xun
 * texts build on those in turn. The larger tables and maps are function-local statics, built on
 * first use from the same index helpers and then handed out by const reference, so the maps and
 * the direct lookups agree. The constant arrays depend on position, so reordering one changes the
 * answers.
 */
#include "calendar/StemBranchTables.h"

#include <algorithm>
#include <cstdint>

namespace ovantu::calendar {

namespace {

// Void pairs and xun heads by GanZhiXunIndex.
constexpr std::array<std::string_view, 6> xunHeads{"甲子", "甲戌", "甲申", "甲午", "甲辰", "甲寅"};
// Each entry holds the two branches just before its xun head, which the ten pairs of that xun do
// not reach. 甲戌 starts at branch 10 and runs round to 未 (7), leaving 申酉 (8 and 9).
constexpr std::array<std::string_view, 6> xunKongs{"戌亥", "申酉", "午未", "辰巳", "寅卯", "子丑"};
// Liu Ren number -> GanZhiXunIndex.
constexpr std::array<int, 6> liuRenToCycle{0, 5, 4, 3, 2, 1};

// One name serves two neighbouring pairs, so readers index this with cycle position / 2: 甲子 (0)
// and 乙丑 (1) both read entry 0.
constexpr std::array<std::string_view, 30> naYinNames{
    "海中金", "炉中火", "大林木", "路旁土", "剑锋金", "山头火", "涧下水", "城头土", "白蜡金", "杨柳木",
    "泉中水", "屋上土", "霹雳火", "松柏木", "长流水", "沙中金", "山下火", "平地木", "壁上土", "金箔金",
    "覆灯火", "天河水", "大驿土", "钗钏金", "桑柘木", "大溪水", "沙中土", "天上火", "石榴木", "大海水"};

// Offset into growthStageNames of the day stem on 子 (see growthStageOf).
constexpr std::array<int, 10> growthStageStartOffsets{1, 6, 10, 9, 10, 9, 7, 0, 4, 3};

// Hidden stems by branch index, as stem indices (-1 ends a list).
constexpr std::array<std::array<int, 3>, 12> hiddenStemIndices{{
    {9, -1, -1}, {5, 9, 7}, {0, 2, 4}, {1, -1, -1}, {4, 1, 9}, {2, 6, 4},
    {3, 5, -1}, {5, 3, 1}, {6, 8, 4}, {7, -1, -1}, {4, 7, 3}, {8, 0, -1}}};

// Ten-god names: [relation][same polarity ? 0 : 1]; relation 0 same element,
// 1 day stem generates, 2 day stem controls, 3 controls the day stem,
// 4 generates the day stem.
constexpr std::array<std::array<std::string_view, 2>, 5> tenGodNames{{
    {"比肩", "劫财"}, {"食神", "伤官"}, {"偏财", "正财"}, {"七杀", "正官"}, {"偏印", "正印"}}};

int indexIn(std::string_view text, const auto& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

// The remainder of a negative number is negative in C++, so n is added and the remainder taken
// again. For positive n the result is in [0, n - 1]: mod(-1, 12) goes -1, 11, 11.
int mod(int a, int n) { return ((a % n) + n) % n; }

// Every stem and branch is one three-byte character: its bytes as one number
// compare in a single step, where the engines' inner loops would otherwise
// compare texts.
constexpr std::uint32_t characterKey(std::string_view c) {
    // Reads three bytes without a length check, so callers must make sure they exist. The cast to
    // unsigned char comes first because a negative char would otherwise spread set bits over the
    // higher bytes. 子 is E5 AD 90 and becomes 0xE5AD90.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[2]));
}

template <std::size_t N>
constexpr std::array<std::uint32_t, N> characterKeys(const std::array<std::string_view, N>& list) {
    std::array<std::uint32_t, N> keys{};
    for (std::size_t i = 0; i < N; ++i)
        keys[i] = characterKey(list[i]);
    return keys;
}

constexpr auto stemKeys = characterKeys(tianGanList);
constexpr auto branchKeys = characterKeys(diZhiList);
// characterKey and indexOfCharacter rely on three-byte entries; a longer character in either list
// would be cut to its first three bytes, so the build stops instead.
static_assert(std::all_of(tianGanList.begin(), tianGanList.end(), [](auto c) { return c.size() == 3; }));
static_assert(std::all_of(diZhiList.begin(), diZhiList.end(), [](auto c) { return c.size() == 3; }));

// The same answer as indexIn over the texts: only a three-byte text can match.
template <std::size_t N>
int indexOfCharacter(std::string_view text, const std::array<std::uint32_t, N>& keys) {
    // The length test must stay ahead of characterKey, which would read past the end of a shorter
    // text.
    if (text.size() != 3)
        return -1;
    const std::uint32_t key = characterKey(text);
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

// Expects both indices in [0, 9]; tenGodOf checks them and tenGodMap loops over exactly that
// range. For 甲 (0) and 庚 (6) the elements are 0 and 3, and (3 + 2) % 5 = 0 matches the day stem,
// so the relation is 3. Both indices are even, which gives 七杀.
std::string_view tenGodByIndex(int day, int other) {
    // Elements wood fire earth metal water = stem / 2; each generates the next
    // and controls the one after that.
    const int d = day / 2;
    const int x = other / 2;
    const int polarity = (day % 2 == other % 2) ? 0 : 1;
    int relation = 0;
    if (x == d)
        relation = 0;
    else if (x == (d + 1) % 5)
        relation = 1;
    else if (x == (d + 2) % 5)
        relation = 2;
    else if (d == (x + 2) % 5)
        relation = 3;
    else
        relation = 4;
    return tenGodNames[relation][polarity];
}

// Lays out all twelve branches from start, wrapping at either end. Backward from 午 (6), the entry
// at i = 7 is mod(-1, 12) = 11, which is 亥.
BranchRow runFrom(int start, bool forward) {
    BranchRow row{};
    for (int i = 0; i < 12; ++i)
        row[i] = diZhiList[mod(forward ? start + i : start - i, 12)];
    return row;
}

// The rows must keep the order of growthStageRowLabels, because growthStageRow uses a label's
// position there as the row number. Only the earth rows differ between the two published tables,
// hence the three parameters.
GrowthStageTable growthTable(int wuStart, int jiStart, int tuStart) {
    // 长生 branches of 甲 ... 癸 and of 木 火 土 金 水.
    const std::array<int, 15> starts{11, 6, 2, 9, wuStart, jiStart, 5, 0, 8, 3, 11, 2, tuStart, 5, 8};
    GrowthStageTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Only the ten stem rows alternate in direction. Without i < 10 the element rows at odd
        // positions, such as 火 at 11, would run backwards too.
        const bool yinStem = i < 10 && i % 2 == 1;
        table[i] = runFrom(starts[i], !yinStem);
    }
    return table;
}

// Row k holds 寅 (2) for men and 申 (8) for women at the person's own birth branch, where k and i
// cancel out. From there the male row moves forward with the year branch and the female row moves
// back.
XingNianTable xingNianTable(bool male) {
    XingNianTable table{};
    for (int k = 0; k < 12; ++k) {
        for (int i = 0; i < 12; ++i)
            table[k][i] = diZhiList[male ? mod(2 - k + i, 12) : mod(8 + k - i, 12)];
    }
    return table;
}

} // namespace

int stemIndexOf(std::string_view character) { return indexOfCharacter(character, stemKeys); }
int branchIndexOf(std::string_view character) { return indexOfCharacter(character, branchKeys); }

std::string_view stemAt(int index) {
    return index >= 0 && index < 10 ? tianGanList[index] : std::string_view{};
}

std::string_view branchAt(int index) {
    return index >= 0 && index < 12 ? diZhiList[index] : std::string_view{};
}

const std::array<std::string, 60>& jiaZiList() {
    static const std::array<std::string, 60> list = [] {
        std::array<std::string, 60> l;
        // Sixty is the least common multiple of 10 and 12, so the two remainders first repeat
        // together after the last entry and no pair occurs twice.
        for (int i = 0; i < 60; ++i)
            l[i] = std::string(tianGanList[i % 10]) + std::string(diZhiList[i % 12]);
        return l;
    }();
    return list;
}

int jiaZiIndexOf(std::string_view pillar) {
    // A pillar is two three-byte characters; anything else is outside the cycle.
    if (pillar.size() != 6)
        return -1;
    const int s = stemIndexOf(pillar.substr(0, 3));
    const int b = branchIndexOf(pillar.substr(3));
    // Both indices are remainders of one cycle position by an even number, so they share its
    // parity; 甲丑 is therefore no pair. The formula below also needs this: for 乙亥, 6 * 1 - 5 * 11 =
    // -49 wraps to 11, and 11 leaves 1 by 10 and 11 by 12.
    if (s < 0 || b < 0 || s % 2 != b % 2)
        return -1;
    // The position i with i mod 10 = s and i mod 12 = b.
    return mod(6 * s - 5 * b, 60);
}

const std::string& jiaZiAt(int index) { return jiaZiList()[mod(index, 60)]; }

// Counts stems and branches from 1 so that 0 can stand for an unknown one. For 甲戌 the difference
// is 1 - 11 = -10, plus 12 is 2, halved is 1. For 癸亥 it is 10 - 12 = -2, then 10, then 5.
GanZhiXunIndex ganZhiXunIndex(std::string_view pillar) {
    const auto chars = utf8Characters(pillar);
    const int s = chars.empty() ? 0 : stemIndexOf(chars[0]) + 1; // [0, 10]
    // The branch is looked up in everything after the first character, so text following a valid
    // pair makes the branch unknown.
    const int b = chars.empty() ? 0 : branchIndexOf(pillar.substr(chars[0].size())) + 1; // [0, 12]
    int d = s - b;
    if (d < 0)
        d += 12;
    return GanZhiXunIndex{d / 2}; // d in [0, 11], also for unknown characters
}

std::string_view xunHeadAt(GanZhiXunIndex index) {
    return index.value >= 0 && index.value < 6 ? xunHeads[index.value] : std::string_view{};
}

std::string_view xunKongAt(GanZhiXunIndex index) {
    return index.value >= 0 && index.value < 6 ? xunKongs[index.value] : std::string_view{};
}

// An unreadable or empty pillar counts as index 0 and so yields 甲子, not an empty text. Use
// jiaZiIndexOf first where that difference matters.
std::string xunOf(std::string_view pillar) { return std::string(xunHeadAt(ganZhiXunIndex(pillar))); }
std::string xunKongOf(std::string_view pillar) { return std::string(xunKongAt(ganZhiXunIndex(pillar))); }

// Accepts the six heads only. 乙丑 gives nothing here, while liuRenXunNumberOf places it in the 甲子
// xun.
std::optional<LiuRenXunNumber> liuRenXunNumberOfHead(std::string_view xunHead) {
    const int cycle = indexIn(xunHead, xunHeads);
    if (cycle < 0)
        return std::nullopt;
    return toLiuRenXunNumber(GanZhiXunIndex{cycle});
}

LiuRenXunNumber liuRenXunNumberOf(std::string_view pillar) { return toLiuRenXunNumber(ganZhiXunIndex(pillar)); }

// The inner mod accepts an index outside [0, 5], and the outer one turns the 6 that index 0
// produces back into 0. Index 1 becomes 5 and index 3 stays 3.
LiuRenXunNumber toLiuRenXunNumber(GanZhiXunIndex index) {
    // The two orders run in opposite directions from 甲子.
    return LiuRenXunNumber{mod(6 - mod(index.value, 6), 6)};
}

GanZhiXunIndex toGanZhiXunIndex(LiuRenXunNumber number) { return GanZhiXunIndex{liuRenToCycle[mod(number.value, 6)]}; }

const std::map<std::string, std::vector<std::string>>& cangGanMap() {
    static const std::map<std::string, std::vector<std::string>> map = [] {
        std::map<std::string, std::vector<std::string>> m;
        for (int b = 0; b < 12; ++b) {
            // Keys are sorted by their bytes, so iterating over the map does not follow branch
            // order; within a list the table's order is kept, main stem first.
            auto& stems = m[std::string(diZhiList[b])];
            for (int s : hiddenStemIndices[b]) {
                if (s >= 0)
                    stems.emplace_back(tianGanList[s]);
            }
        }
        return m;
    }();
    return map;
}

const std::vector<std::string>& cangGanOf(std::string_view branch) {
    static const std::vector<std::string> none;
    // The map's lists by branch index, so a lookup builds no key text.
    static const std::array<const std::vector<std::string>*, 12> byBranch = [] {
        std::array<const std::vector<std::string>*, 12> lists{};
        for (int b = 0; b < 12; ++b)
            lists[b] = &cangGanMap().at(std::string(diZhiList[b]));
        return lists;
    }();
    const int b = branchIndexOf(branch);
    // Both operands are const lists that outlive the call, so the result refers to one of them
    // directly and no temporary is made.
    return b < 0 ? none : *byBranch[b];
}

std::string_view tenGodOf(std::string_view dayStem, std::string_view other) {
    const int d = stemIndexOf(dayStem);
    const int x = stemIndexOf(other);
    if (d < 0 || x < 0)
        return {};
    return tenGodByIndex(d, x);
}

const std::map<std::string, std::string>& tenGodMap() {
    static const std::map<std::string, std::string> map = [] {
        std::map<std::string, std::string> m;
        for (int d = 0; d < 10; ++d) {
            for (int x = 0; x < 10; ++x)
                m[std::string(tianGanList[d]) + std::string(tianGanList[x])] = std::string(tenGodByIndex(d, x));
        }
        return m;
    }();
    return map;
}

std::string_view naYinOf(std::string_view pillar) {
    const int i = jiaZiIndexOf(pillar);
    return i < 0 ? std::string_view{} : naYinNames[i / 2];
}

const std::map<std::string, std::string>& naYinMap() {
    static const std::map<std::string, std::string> map = [] {
        std::map<std::string, std::string> m;
        for (int i = 0; i < 60; ++i)
            m[jiaZiList()[i]] = std::string(naYinNames[i / 2]);
        return m;
    }();
    return map;
}

// The start offset is the stage on 子, where branchIndex is 0. For 乙 on 午 it is 6 - 6 = 0, 长生; for
// 丁 on 亥 it is 9 - 11 = -2, which wraps to 10, 胎.
std::string_view growthStageOf(int stemIndex, int branchIndex) {
    if (stemIndex < 0 || stemIndex > 9 || branchIndex < 0 || branchIndex > 11)
        return {};
    const int o = growthStageStartOffsets[stemIndex];
    // Yang stems advance through the branches, yin stems go back.
    const int e = stemIndex % 2 == 0 ? o + branchIndex : o - branchIndex; // [-11, 21]
    return growthStageNames[mod(e, 12)];
}

const GrowthStageTable& growthStageTableWaterEarth() {
    static const GrowthStageTable table = growthTable(8, 3, 8);
    return table;
}

const GrowthStageTable& growthStageTableFireEarth() {
    static const GrowthStageTable table = growthTable(2, 9, 2);
    return table;
}

// The pointer leads into the table passed in and is valid only as long as that table.
const BranchRow* growthStageRow(const GrowthStageTable& table, std::string_view label) {
    const int i = indexIn(label, growthStageRowLabels);
    return i < 0 ? nullptr : &table[i];
}

const XingNianTable& xingNianTableMale() {
    static const XingNianTable table = xingNianTable(true);
    return table;
}

const XingNianTable& xingNianTableFemale() {
    static const XingNianTable table = xingNianTable(false);
    return table;
}

std::string_view xingNianOf(const XingNianTable& table, int birthYearBranch, int yearBranch) {
    if (birthYearBranch < 0 || birthYearBranch > 11 || yearBranch < 0 || yearBranch > 11)
        return {};
    return table[birthYearBranch][yearBranch];
}

std::size_t utf8CharacterLength(std::string_view text) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    // A stray continuation byte (0x80 to 0xBF) counts as one character. A non-empty text thus
    // gives at least 1, which is what lets the loop in utf8Characters end on malformed input.
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(n, text.size());
}

// The pieces are views into the caller's text, which must outlive them.
std::vector<std::string_view> utf8Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    while (!text.empty()) {
        const std::size_t n = utf8CharacterLength(text);
        chars.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return chars;
}

} // namespace ovantu::calendar
