// The three-transmission and lesson-type tables: the quoted cells and the
// structural checks that hold over all 720 lessons.
#include "liuren/LessonTypes.h"
#include "liuren/LiuRenTexts.h"
#include "liuren/SanChuanTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace ovantu::liuren;

namespace {

// A pillar pairs stem and branch by stepping both together, so cycles 0 to 59 give sixty distinct
// pairs: 40 gives stem 0 and branch 4, 甲辰. Pairs of unlike parity such as 甲丑 never come out.
std::string pillarText(int cycle)
{
    return std::string(stems[cycle % 10]) + std::string(branches[cycle % 12]);
}

// The three transmissions of a table text as branch indices.
std::array<int, 3> chuanOf(std::string_view text)
{
    // Each branch character takes three bytes in UTF-8, hence the offsets 0, 3 and 6. A text under
    // six bytes, the empty one included, makes substr throw std::out_of_range.
    return {branchIndexOf(text.substr(0, 3)), branchIndexOf(text.substr(3, 3)), branchIndexOf(text.substr(6, 3))};
}

// Compares whole words, so "长幼度厄" does not count as "度厄"; a plain substring search would inflate
// the counts checked below.
bool hasWord(std::string_view text, std::string_view word)
{
    // Words are separated by "，", "、" or U+3000 and the text ends with "。".
    std::size_t start = 0;
    while (start < text.size()) {
        // Starting from the text's end lets a last word without a separator still be compared; the
        // loop then pulls end back to the nearest separator of the four.
        std::size_t end = text.size();
        for (std::string_view sep : {"，", "、", "　", "。"})
            end = std::min(end, text.find(sep, start) == std::string_view::npos ? text.size() : text.find(sep, start));
        if (text.substr(start, end - start) == word)
            return true;
        // All four separators are three bytes long in UTF-8. For "反吟。" the word ends at byte 6 and
        // start becomes 9, the size, which ends the loop.
        start = end + 3;
    }
    return false;
}

} // namespace

// The arguments are the day pillar, the index of the upper branch (子 is 0, 亥 is 11) and the
// variant, 1 or 2.
TEST(SanChuanTable, QuotedCells)
{
    EXPECT_EQ(lookupSanChuan("丁卯", 5, 1), "亥酉未");
    EXPECT_EQ(lookupSanChuan("丁卯", 5, 2), "丑亥酉");
    EXPECT_EQ(lookupSanChuan("甲子", 2, 1), "寅巳申");
    EXPECT_EQ(lookupSanChuan("甲子", 2, 2), "寅巳申");
    EXPECT_EQ(lookupSanChuan("癸亥", 11, 1), "未巳卯");
}

// A bad variant, a pillar outside the sixty, a pillar cut to its stem and an upper index on either
// side of 0 to 11 each give an empty text, not an exception.
TEST(SanChuanTable, OutOfRangeGivesEmptyText)
{
    for (int shehai : {0, 3, -1})
        EXPECT_EQ(lookupSanChuan("甲子", 2, shehai), "");
    EXPECT_EQ(lookupSanChuan("甲丑", 2, 1), "");
    EXPECT_EQ(lookupSanChuan("甲", 2, 1), "");
    EXPECT_EQ(lookupSanChuan("甲子", 12, 1), "");
    EXPECT_EQ(lookupSanChuan("甲子", -1, 1), "");
}

TEST(SanChuanTable, VariantsDifferInTwentyThreeCells)
{
    // The 23 differing cells fall on 60 − 44 = 16 days, and no day has more than three.
    int cellsDiffering = 0;
    int daysWithout = 0;
    std::map<std::string, int> perDay;
    for (int p = 0; p < 60; ++p) {
        int here = 0;
        for (int u = 0; u < 12; ++u)
            here += lookupSanChuan(pillarText(p), u, 1) != lookupSanChuan(pillarText(p), u, 2);
        cellsDiffering += here;
        daysWithout += here == 0;
        perDay[pillarText(p)] = here;
    }
    EXPECT_EQ(cellsDiffering, 23);
    EXPECT_EQ(daysWithout, 44);
    EXPECT_EQ(perDay["甲辰"], 3);
    EXPECT_EQ(std::max_element(perDay.begin(), perDay.end(),
                               [](auto& a, auto& b) { return a.second < b.second; })->second, 3);
    // 甲辰 has exactly three differing cells, so these three upper branches account for all of them.
    for (int u : {0, 7, 10})
        EXPECT_NE(lookupSanChuan("甲辰", u, 1), lookupSanChuan("甲辰", u, 2));
}

// In 613 cells of either variant the middle transmission is the heaven branch over
// the initial and the final the heaven branch over the middle; the heaven plate of
// a cell turns by (upper branch − lodging branch). The 60 cells without a turn
// break it, and 47 others.
TEST(SanChuanTable, MostCellsFollowTheHeavenPlate)
{
    for (int shehai : {1, 2}) {
        int following = 0, unturnedFollowing = 0;
        for (int p = 0; p < 60; ++p) {
            for (int u = 0; u < 12; ++u) {
                // For 丁卯 with upper branch 5 the lodging branch is 7, so turn is mod12(−2) = 10.
                // Variant 1 reads 亥酉未: 11 + 10 gives 9 and 9 + 10 gives 7, so this cell follows.
                const int turn = mod12(u - lodgingBranch[p % 10]);
                const auto c = chuanOf(lookupSanChuan(pillarText(p), u, shehai));
                // An unknown branch would make the arithmetic below meaningless, so the test stops
                // here instead of counting on.
                ASSERT_TRUE(c[0] >= 0 && c[1] >= 0 && c[2] >= 0) << pillarText(p) << u;
                const bool follows = c[1] == mod12(c[0] + turn) && c[2] == mod12(c[1] + turn);
                following += follows;
                // With turn 0 a cell could follow only by repeating one branch three times; the
                // expected zero says that none does.
                unturnedFollowing += follows && turn == 0;
            }
        }
        EXPECT_EQ(following, 613) << "shehai " << shehai;
        EXPECT_EQ(unturnedFollowing, 0);
    }
}

TEST(LessonTypes, QuotedEntries)
{
    // Texts are compared byte for byte, so the separators matter: some entries use "，", others "、"
    // or U+3000.
    const std::map<std::string, std::string> quoted{
        {"甲子子", "比用，悖戾，斩关，励德。"}, {"甲子丑", "比用，连茹。"}, {"甲子寅", "伏吟，元胎。"},
        {"甲子卯", "重审，进茹。"}, {"甲子辰", "重审，不备，斩关，登三天，狡童。"},
        {"甲子巳", "重审，元胎，苛察。"}, {"甲子午", "元首，润下，斩关，闭口，励德。"},
        {"甲子未", "知一，铸印，乘轩，度厄。"}, {"甲子申", "反吟，元胎，涉害。"}, {"甲子酉", "知一，长幼度厄。"},
        {"甲子戌", "重审，斩关，炎上，狡童，泆女。"}, {"甲子亥", "元首，三交，三奇，高盖，天烦。"},
        {"壬寅未", "重审、炎上、斩关、励德。"}, {"癸卯戌", "元首、稼穑、斩关。"}, {"壬辰丑", "重审、六仪、涉三渊。"},
        {"癸卯子", "重审、退茹、三奇。"}, {"辛丑酉", "重审，退茹\u3000励德。"}, {"己卯寅", "重审\u3000斩关。"},
        {"丁亥丑", "反吟。"}, {"庚戌丑", "知一。"}, {"庚申未", "八专。"}, {"癸丑午", "重审。"}, {"庚午酉", "昴星。"},
        {"甲戌未", "知一。"}, {"壬寅丑", "重审，斩关，间传，登三天，泆女，寡宿，天网。"},
        {"庚午戌", "涉害，间传，乱首，斩关，魄化，芜淫，涉三渊，飞魄。"}};
    // The fallback turns a missing key into an ordinary mismatch that names the key, where value()
    // would throw.
    for (const auto& [key, text] : quoted)
        EXPECT_EQ(lessonTypeOf(key).value_or("<none>"), text) << key;
}

TEST(LessonTypes, KeysAreTheSixtyPillarsTimesTwelveBranches)
{
    const auto entries = lessonTypeEntries();
    ASSERT_EQ(entries.size(), 720u);
    // Fewer distinct texts than keys means lessons share texts, so a text cannot serve to find its
    // key.
    std::set<std::string_view> keys, texts;
    for (const LessonTypeEntry& e : entries) {
        keys.insert(e.key);
        texts.insert(e.text);
        EXPECT_EQ(lessonTypeOf(e.key), e.text);
        EXPECT_TRUE(e.text.ends_with("。")) << e.key;
    }
    EXPECT_EQ(keys.size(), 720u);
    EXPECT_EQ(texts.size(), 588u);
    // Together with the 720 distinct keys above, finding each of the 60 × 12 combinations proves
    // that the table has no other key.
    for (int p = 0; p < 60; ++p)
        for (int u = 0; u < 12; ++u)
            EXPECT_TRUE(keys.count(pillarText(p) + std::string(branches[u]))) << pillarText(p) << u;
}

TEST(LessonTypes, KeysOutsideTheTableHaveNoText)
{
    // In turn: a pillar outside the sixty, no upper branch, one character too many, an unknown
    // stem, a stem in the branch's place, nothing, and plain ASCII.
    for (std::string_view key : {"甲丑寅", "甲子", "甲子寅寅", "某子寅", "甲子甲", "", "abc"})
        EXPECT_FALSE(lessonTypeOf(key).has_value()) << key;
}

// Each word below implies a property of its lesson (never the other way round);
// transmissions come from both table variants unless a variant is named.
TEST(LessonTypes, WordsAgreeWithTheirLessons)
{
    using Chuan = std::array<int, 3>;
    // Steps wrap round the twelve branches: with by = −1, 子 (0) must be followed by 11 and then
    // 10.
    const auto step = [](int by) {
        return [by](const Chuan& c) { return c[1] == mod12(c[0] + by) && c[2] == mod12(c[1] + by); };
    };
    // Repeats are allowed and the set need not be used up: 寅巳申 (2, 5, 8) passes for {2, 8, 5, 11}
    // without 11.
    const auto among = [](std::set<int> set) {
        return [set](const Chuan& c) { return set.count(c[0]) && set.count(c[1]) && set.count(c[2]); };
    };
    // Order is free, but all three branches must occur, since a repeated one leaves the set too
    // small to be equal.
    const auto triad = [](std::set<int> set) {
        return [set](const Chuan& c) { return std::set<int>(c.begin(), c.end()) == set; };
    };
    // The count keeps a rule from passing emptily: a misspelt word would match no entry and fail
    // on the number.
    struct ByChuan { std::string word; int count; std::vector<int> variants; std::function<bool(const Chuan&)> holds; };
    const std::vector<ByChuan> byChuan{
        {"进茹", 42, {1, 2}, step(1)},
        {"退茹", 45, {1, 2}, step(-1)},
        {"间传", 95, {1, 2}, [&](const Chuan& c) { return step(2)(c) || step(-2)(c); }},
        {"稼穑", 37, {1, 2}, among({4, 10, 1, 7})},
        {"曲直", 37, {1, 2}, triad({11, 3, 7})},
        {"润下", 23, {1, 2}, triad({8, 0, 4})},
        {"元胎", 114, {1, 2}, among({2, 8, 5, 11})},
        {"从革", 34, {2}, triad({5, 9, 1})},
        {"炎上", 21, {2}, triad({2, 6, 10})},
    };
    for (const ByChuan& rule : byChuan) {
        int carried = 0;
        for (const LessonTypeEntry& e : lessonTypeEntries()) {
            if (!hasWord(e.text, rule.word))
                continue;
            ++carried;
            // A key is nine bytes: six for the day pillar, three for the upper branch.
            const std::string_view pillar = e.key.substr(0, 6);
            const int upper = branchIndexOf(e.key.substr(6, 3));
            for (int v : rule.variants)
                EXPECT_TRUE(rule.holds(chuanOf(lookupSanChuan(pillar, upper, v))))
                    << rule.word << " " << e.key << " variant " << v;
        }
        EXPECT_EQ(carried, rule.count) << rule.word;
    }

    // These rules need only the key's stem, day branch and upper branch, so no transmissions are
    // looked up.
    struct ByKey { std::string word; int count; std::function<bool(int stem, int branch, int upper)> holds; };
    // 甲 lodges at 2, so its opposite is 8, 申, which is why 甲子申 may carry 反吟.
    const auto opposite = [](int stem, int, int upper) { return upper == mod12(lodgingBranch[stem] + 6); };
    const std::vector<ByKey> byKey{
        {"反吟", 57, opposite},
        {"无依", 17, opposite},
        {"无亲", 3, opposite},
        {"井栏射", 3, opposite},
        {"自信", 7, [](int stem, int, int upper) { return upper == lodgingBranch[stem] && stem % 2 == 1; }},
        {"八专", 19, [](int stem, int branch, int) { return branch == lodgingBranch[stem]; }},
    };
    for (const ByKey& rule : byKey) {
        int carried = 0;
        for (const LessonTypeEntry& e : lessonTypeEntries()) {
            if (!hasWord(e.text, rule.word))
                continue;
            ++carried;
            EXPECT_TRUE(rule.holds(stemIndexOf(e.key.substr(0, 3)), branchIndexOf(e.key.substr(3, 3)),
                                   branchIndexOf(e.key.substr(6, 3))))
                << rule.word << " " << e.key;
        }
        EXPECT_EQ(carried, rule.count) << rule.word;
    }
}
