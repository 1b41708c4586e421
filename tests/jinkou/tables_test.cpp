/*
 * Checks the JinKou lookups: ruling elements and strengths, stem and branch attributes, names,
 * home branches and voids. The ruling element is derived a second time by rulerByRule, which works
 * only from the generating and overcoming cycles, so the table is compared with a rule and not
 * with a copy of itself. The strength tests build on one another: wangShuaiRuler is held against
 * that rule, standingTowards against fixed samples, and wangShuaiOf against the two combined over
 * 625 inputs. In these lookups an element is a number from 1 to 5, and the tests share no state.
 */
#include "jinkou/JinKouTables.h"

#include "calendar/StemBranchTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

using namespace ovantu::jinkou;
using ovantu::calendar::diZhiList;
using ovantu::calendar::tianGanList;

namespace {

// 水 1 → 木 2 → 火 3 → 土 4 → 金 5 → 水; each overcomes the one two steps on.
int generated(int e) { return e % 5 + 1; }
// Two steps on, wrapped into 1 to 5: overcome(1) is 3, and overcome(4) is 5 % 5 + 1 = 1.
int overcome(int e) { return (e + 1) % 5 + 1; }

// The ruling element by the rules the table was written from.
int rulerByRule(const std::vector<int>& sorted)
{
    // The map keeps its keys ascending, so distinct comes out sorted and a < b holds below.
    std::map<int, int> count;
    for (int e : sorted)
        ++count[e];
    std::vector<int> distinct;
    for (const auto& [e, n] : count)
        distinct.push_back(e);
    if (distinct.size() == 1)
        return distinct[0];
    // With four numbers of two kinds the split is either three to one, where the majority rules,
    // or two and two.
    if (distinct.size() == 2 && sorted.size() == 4) {
        for (const auto& [e, n] : count)
            if (n == 3)
                return e;
        // Two and two: the one overcoming the other, or the one generated.
        const int a = distinct[0], b = distinct[1];
        if (overcome(a) == b)
            return a;
        if (overcome(b) == a)
            return b;
        // Neither overcomes the other, so the two are neighbours in the generating cycle. For
        // 1155, generated(1) is 2 and not 5, so 5 generates 1 and a = 1 rules.
        return generated(a) == b ? b : a;
    }
    // Different elements: the one none of the others overcomes; of two such, the
    // one generating the other.
    std::vector<int> free;
    // For 124, 2 overcomes 4 and 4 overcomes 1, which leaves 2 alone. For 123, 1 overcomes 3,
    // which leaves 1 and 2, and 1 wins because it generates 2.
    for (int e : distinct) {
        const bool overcomeByOther =
            std::any_of(distinct.begin(), distinct.end(), [e](int o) { return o != e && overcome(o) == e; });
        if (!overcomeByOther)
            free.push_back(e);
    }
    // The ascending order does not tell who generates whom: 125 leaves 1 and 5 free, and 5 rules
    // since it generates 1.
    if (free.size() == 2)
        return generated(free[0]) == free[1] ? free[0] : free[1];
    // Five different elements would leave none free and give 0; the keys built here hold four at
    // most.
    return free.size() == 1 ? free[0] : 0;
}

// Writes one character per digit in the order given, without sorting, so callers pass ascending
// digits to get a table key.
std::string keyOf(const std::vector<int>& digits)
{
    std::string key;
    for (int d : digits)
        key += static_cast<char>('0' + d);
    return key;
}

TEST(JinKouTables, EveryStrengthKeyFollowsItsRule)
{
    int fourDigit = 0;
    for (int a = 1; a <= 5; ++a)
        for (int b = a; b <= 5; ++b)
            for (int c = b; c <= 5; ++c)
                for (int d = c; d <= 5; ++d) {
                    const std::vector<int> digits{a, b, c, d};
                    // Four numbers of three kinds have no key of their own; they are looked up by
                    // the three different digits, which the second loop covers.
                    if (std::set<int>(digits.begin(), digits.end()).size() == 3) {
                        EXPECT_FALSE(wangShuaiRuler(keyOf(digits))) << keyOf(digits);
                        continue;
                    }
                    ++fourDigit;
                    // The assertion stops the test before an empty result is dereferenced on the
                    // next line.
                    ASSERT_TRUE(wangShuaiRuler(keyOf(digits))) << keyOf(digits);
                    EXPECT_EQ(*wangShuaiRuler(keyOf(digits)), rulerByRule(digits)) << keyOf(digits);
                }
    // Of the 70 ascending combinations, 30 have three kinds. The other 40 are 5 of one kind, 10
    // pairs with 3 splits each, and 5 of four kinds.
    EXPECT_EQ(fourDigit, 40);
    for (int a = 1; a <= 5; ++a)
        for (int b = a + 1; b <= 5; ++b)
            for (int c = b + 1; c <= 5; ++c) {
                const std::vector<int> digits{a, b, c};
                ASSERT_TRUE(wangShuaiRuler(keyOf(digits))) << keyOf(digits);
                EXPECT_EQ(*wangShuaiRuler(keyOf(digits)), rulerByRule(digits)) << keyOf(digits);
            }
    // A digit outside 1 to 5 and an empty key give no ruler.
    EXPECT_FALSE(wangShuaiRuler("1236"));
    EXPECT_FALSE(wangShuaiRuler(""));
}

TEST(JinKouTables, StandingsTowardsTheRuler)
{
    // 水 rules: 木 (generated) 相, 金 (generating) 休, 火 (overcome) 死, 土 (overcoming) 囚.
    EXPECT_EQ(standingTowards(1, 1), "旺");
    EXPECT_EQ(standingTowards(2, 1), "相");
    EXPECT_EQ(standingTowards(5, 1), "休");
    EXPECT_EQ(standingTowards(3, 1), "死");
    EXPECT_EQ(standingTowards(4, 1), "囚");
    // The part comes first and the ruler second; a number outside 1 to 5 in either place gives an
    // empty text.
    EXPECT_EQ(standingTowards(0, 1), "");
    EXPECT_EQ(standingTowards(1, 6), "");
}

TEST(JinKouTables, StrengthsOfFourParts)
{
    // 水 木 火 金 (key 1235): 水 旺, 木 相, 火 死, 金 休.
    EXPECT_EQ(wangShuaiOf({1, 2, 3, 5}), (std::array<std::string_view, 4>{"旺", "相", "死", "休"}));
    // 水 水 木 火: three different numbers, key 123.
    EXPECT_EQ(wangShuaiOf({3, 1, 2, 1}), (std::array<std::string_view, 4>{"死", "旺", "相", "旺"}));
    // 1155: 水 rules over 金.
    EXPECT_EQ(wangShuaiOf({5, 1, 5, 1}), (std::array<std::string_view, 4>{"休", "旺", "休", "旺"}));
    // One number out of range empties all four strengths, including those of the valid parts.
    EXPECT_EQ(wangShuaiOf({0, 1, 2, 3}), (std::array<std::string_view, 4>{}));
    EXPECT_EQ(wangShuaiOf({1, 2, 3, 6}), (std::array<std::string_view, 4>{}));
}

TEST(JinKouTables, StrengthsOfEveryFourNumbersFollowTheRulerOfTheirSortedKey)
{
    // Every order of every four numbers: the ruler is that of the ascending
    // key (three different numbers looked up by those three), each part
    // standing towards it; no ruler, no strengths.
    for (int n = 0; n < 625; ++n) {
        // Reads n as four base-5 digits and adds 1 to each: n = 7 gives {1, 1, 2, 3}, whose key is
        // 1123 and whose distinct digits are 123.
        const std::array<int, 4> e{n / 125 + 1, n / 25 % 5 + 1, n / 5 % 5 + 1, n % 5 + 1};
        std::array<int, 4> sorted = e;
        std::sort(sorted.begin(), sorted.end());
        std::string key;
        for (int v : sorted)
            key += static_cast<char>('0' + v);
        std::string distinct = key;
        // std::unique drops only adjacent repeats, so it relies on the key being sorted.
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        // With two kinds the full key must stay, because the counts decide: 1112 is ruled by 1,
        // but 1222 by 2.
        const auto ruler = wangShuaiRuler(distinct.size() == 3 ? distinct : key);
        std::array<std::string_view, 4> expected{};
        if (ruler) {
            for (std::size_t i = 0; i < 4; ++i)
                expected[i] = standingTowards(e[i], *ruler);
        }
        EXPECT_EQ(wangShuaiOf(e), expected) << key;
    }
}

TEST(JinKouTables, AttributesAgreeWithNumbersAndPolarities)
{
    for (std::size_t i = 0; i < tianGanList.size(); ++i) {
        const StemBranchAttribute* a = stemBranchAttribute(tianGanList[i]);
        // A missing attribute is a null pointer, so the test must stop here before reading it.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(elementNumber(a->wuXing), stemElementNumber(tianGanList[i])) << tianGanList[i];
        EXPECT_EQ(a->biaoJi, stemPolarity(tianGanList[i]) == 1 ? "+" : "-") << tianGanList[i];
    }
    for (std::size_t i = 0; i < diZhiList.size(); ++i) {
        const StemBranchAttribute* a = stemBranchAttribute(diZhiList[i]);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(elementNumber(a->wuXing), branchElementNumber(diZhiList[i])) << diZhiList[i];
        EXPECT_EQ(a->biaoJi, branchPolarity(diZhiList[i]) == 1 ? "+" : "-") << diZhiList[i];
    }
    EXPECT_EQ(stemBranchAttribute("巳")->wuXing, "火");
    EXPECT_EQ(stemBranchAttribute("巳")->biaoJi, "-");
    EXPECT_EQ(stemBranchAttribute("壬")->wuXing, "水");
    EXPECT_EQ(stemBranchAttribute("某"), nullptr);
    EXPECT_EQ(stemElementNumber("庚"), 5);
    EXPECT_EQ(branchElementNumber("戌"), 4);
    EXPECT_EQ(stemPolarity(""), -1);
    // Stems and branches are looked up separately: a stem given as a branch is unknown and yields
    // -1.
    EXPECT_EQ(branchPolarity("甲"), -1);
}

TEST(JinKouTables, NamesAndHomes)
{
    EXPECT_EQ(monthGeneralName("子"), "神后");
    EXPECT_EQ(monthGeneralName("酉"), "从魁");
    EXPECT_EQ(monthGeneralName("亥"), "登明");
    EXPECT_EQ(monthGeneralName("某"), "");
    EXPECT_EQ(spiritFullName("贵"), "贵人");
    EXPECT_EQ(spiritFullName("蛇"), "螣蛇");
    EXPECT_EQ(spiritFullName("后"), "天后");
    EXPECT_EQ(spiritFullName(""), "");
    // The second argument chooses between two arrangements: 天后 and 玄武 exchange 亥 and 子, while 白虎
    // stays at 申 in both.
    EXPECT_EQ(spiritHomeBranch("天后", 2), "亥");
    EXPECT_EQ(spiritHomeBranch("玄武", 2), "子");
    EXPECT_EQ(spiritHomeBranch("天后", 1), "子");
    EXPECT_EQ(spiritHomeBranch("玄武", 1), "亥");
    EXPECT_EQ(spiritHomeBranch("白虎", 1), "申");
    EXPECT_EQ(spiritHomeBranch("白虎", 2), "申");
    EXPECT_EQ(spiritHomeBranch("某", 2), "");
}

TEST(JinKouTables, FourGreatVoidsByXunHead)
{
    EXPECT_EQ(fourGreatVoidOf("甲子"), "水");
    EXPECT_EQ(fourGreatVoidOf("甲午"), "水");
    EXPECT_EQ(fourGreatVoidOf("甲申"), "金");
    EXPECT_EQ(fourGreatVoidOf("甲寅"), "金");
    // 无 is a real answer for a xun head without a void, distinct from the empty text for a pillar
    // that is no head.
    EXPECT_EQ(fourGreatVoidOf("甲戌"), "无");
    EXPECT_EQ(fourGreatVoidOf("甲辰"), "无");
    EXPECT_EQ(fourGreatVoidOf("乙丑"), ""); // only xun heads are looked up
}

} // namespace
