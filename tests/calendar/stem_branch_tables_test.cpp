/*
 * Checks the stem and branch lookups: the sixty pair cycle, its six xun, hidden stems, ten gods,
 * na yin, growth stages, xing nian rows and the UTF-8 splitting of their texts. Stems and branches
 * are counted from 0, and names or positions outside a list mostly come back as -1, empty text or
 * null instead of an error. Where one fact can be had in two ways, by rule and by table or through
 * two numberings, the tests require both to agree.
 */
#include "calendar/StemBranchTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovantu::calendar;

namespace {

// Joins a row into one text so that twelve branches can be compared with a single literal.
std::string joined(const BranchRow& row) {
    std::string s;
    for (auto b : row)
        s += b;
    return s;
}

} // namespace

TEST(StemBranchTables, CycleListAndIndexRoundTrip) {
    EXPECT_EQ(jiaZiList()[0], "甲子");
    EXPECT_EQ(jiaZiList()[2], "丙寅");
    EXPECT_EQ(jiaZiList()[59], "癸亥");
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(jiaZiIndexOf(jiaZiList()[i]), i);
    EXPECT_EQ(jiaZiIndexOf(""), -1);
    // Stem and branch advance together, so their indices are both even or both odd in a real pair;
    // 甲 (0) never meets 丑 (1).
    EXPECT_EQ(jiaZiIndexOf("甲丑"), -1);
    EXPECT_EQ(jiaZiIndexOf("甲子 "), -1);
    // The position wraps around the cycle, -1 to 59 and 60 to 0, unlike stemAt and branchAt, which
    // give empty text outside their lists.
    EXPECT_EQ(jiaZiAt(-1), "癸亥");
    EXPECT_EQ(jiaZiAt(60), "甲子");
}

TEST(StemBranchTables, XunHeadsAndVoidPairs) {
    struct Case { const char* pillar; int xun; const char* head; const char* kong; };
    // The xun is the cycle position divided by ten, so 癸亥 at 59 is in xun 5. The void pair is the
    // two branches its ten days do not reach: from 甲子 they run 子 to 酉 and leave 戌亥.
    const std::vector<Case> cases{
        {"甲子", 0, "甲子", "戌亥"}, {"癸酉", 0, "甲子", "戌亥"}, {"甲戌", 1, "甲戌", "申酉"},
        {"甲申", 2, "甲申", "午未"}, {"甲午", 3, "甲午", "辰巳"}, {"甲辰", 4, "甲辰", "寅卯"},
        {"癸亥", 5, "甲寅", "子丑"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pillar);
        EXPECT_EQ(ganZhiXunIndex(c.pillar).value, c.xun);
        EXPECT_EQ(xunOf(c.pillar), c.head);
        EXPECT_EQ(xunKongOf(c.pillar), c.kong);
    }
    // Unrecognised characters count as 0 and still give an index in range.
    for (const char* text : {"", "x", "甲", "子", "？？", "癸x"}) {
        const int v = ganZhiXunIndex(text).value;
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 5);
    }
}

TEST(StemBranchTables, LiuRenXunNumbersAreTheirOwnOrder) {
    // Apart from 甲子, which is 0 in both, the Liu Ren number is 6 minus the cycle's xun index: 甲寅
    // is 5 there and 1 here. 甲子 and 甲午 have equal numbers in both, so those two alone could not
    // reveal a mix-up.
    const std::vector<std::pair<const char*, int>> heads{
        {"甲子", 0}, {"甲寅", 1}, {"甲辰", 2}, {"甲午", 3}, {"甲申", 4}, {"甲戌", 5}};
    for (const auto& [head, number] : heads) {
        SCOPED_TRACE(head);
        ASSERT_TRUE(liuRenXunNumberOfHead(head).has_value());
        EXPECT_EQ(liuRenXunNumberOfHead(head)->value, number);
        // Both numberings name the same xun.
        EXPECT_EQ(xunHeadAt(toGanZhiXunIndex(LiuRenXunNumber{number})), head);
        EXPECT_EQ(toLiuRenXunNumber(ganZhiXunIndex(head)).value, number);
    }
    // Any pillar is accepted here and mapped to its xun, while liuRenXunNumberOfHead takes a head
    // and gives no value for 乙丑.
    EXPECT_EQ(liuRenXunNumberOf("乙丑").value, 0);
    EXPECT_EQ(liuRenXunNumberOf("癸亥").value, 1);
    EXPECT_FALSE(liuRenXunNumberOfHead("乙丑").has_value());
}

TEST(StemBranchTables, HiddenStemsAndTenGods) {
    EXPECT_EQ(cangGanOf("丑"), (std::vector<std::string>{"己", "癸", "辛"}));
    EXPECT_EQ(cangGanOf("亥"), (std::vector<std::string>{"壬", "甲"}));
    EXPECT_EQ(cangGanOf("子"), (std::vector<std::string>{"癸"}));
    EXPECT_TRUE(cangGanOf("甲").empty());
    EXPECT_EQ(cangGanMap().size(), 12u);

    std::vector<std::string_view> gods;
    for (const auto& h : cangGanOf("丑"))
        gods.push_back(tenGodOf("甲", h));
    // Order counts: 己, 癸 and 辛 seen from 甲 give these gods in the same sequence as the hidden
    // stems.
    EXPECT_EQ(gods, (std::vector<std::string_view>{"正财", "正印", "正官"}));

    struct Case { const char* day; const char* other; const char* god; };
    for (const auto& c : std::vector<Case>{{"甲", "甲", "比肩"}, {"甲", "乙", "劫财"}, {"甲", "丙", "食神"},
                                           {"甲", "丁", "伤官"}, {"甲", "戊", "偏财"}, {"甲", "庚", "七杀"},
                                           {"甲", "壬", "偏印"}, {"癸", "戊", "正官"}, {"丁", "乙", "偏印"}}) {
        EXPECT_EQ(tenGodOf(c.day, c.other), c.god) << c.day << c.other;
        // The map key is the day stem followed by the other stem, so swapping them asks a
        // different question; ten by ten stems make the 100 entries below.
        EXPECT_EQ(tenGodMap().at(std::string(c.day) + c.other), c.god);
    }
    EXPECT_EQ(tenGodMap().size(), 100u);
    EXPECT_EQ(tenGodOf("子", "甲"), "");
}

TEST(StemBranchTables, NaYinPairsShareNames) {
    EXPECT_EQ(naYinOf("甲子"), "海中金");
    EXPECT_EQ(naYinOf("乙丑"), "海中金");
    EXPECT_EQ(naYinOf("丙寅"), "炉中火");
    EXPECT_EQ(naYinOf("壬戌"), "大海水");
    EXPECT_EQ(naYinOf("癸亥"), "大海水");
    EXPECT_EQ(naYinOf("甲丑"), "");
    EXPECT_EQ(naYinMap().size(), 60u);
}

TEST(StemBranchTables, DayStemGrowthStages) {
    EXPECT_EQ(growthStageOf(0, 11), "长生"); // 甲 at 亥
    EXPECT_EQ(growthStageOf(1, 6), "长生");  // 乙 at 午
    EXPECT_EQ(growthStageOf(4, 2), "长生");  // 戊 at 寅
    EXPECT_EQ(growthStageOf(5, 9), "长生");  // 己 at 酉
    // 甲 starts at 亥 (11) and runs forward: (3 - 11 + 12) % 12 = 4, the fifth stage. 乙 starts at 午
    // and runs backward.
    EXPECT_EQ(growthStageOf(0, 3), "帝旺");  // 甲 at 卯
    EXPECT_EQ(growthStageOf(7, 0), "长生");  // 辛 at 子
    EXPECT_EQ(growthStageOf(10, 0), "");
    EXPECT_EQ(growthStageOf(0, 12), "");
    // The day-stem rule agrees with the fire-earth table for every stem.
    for (int s = 0; s < 10; ++s) {
        // The table goes the other way round from the function: row[stage] holds the branch on
        // which that stage falls, so the branch is turned into an index and must lead back to the
        // same stage.
        const auto& row = growthStageTableFireEarth()[s];
        for (int stage = 0; stage < 12; ++stage)
            EXPECT_EQ(growthStageOf(s, branchIndexOf(row[stage])), growthStageNames[stage]) << s << " " << stage;
    }
}

// Earth follows fire in one table and water in the other: 戊 starts at 寅 or at 申. The 土 row starts
// where 戊 does, and an unknown label gives null.
TEST(StemBranchTables, GrowthStageTables) {
    const auto& fire = growthStageTableFireEarth();
    const auto& water = growthStageTableWaterEarth();
    EXPECT_EQ(joined(*growthStageRow(fire, "戊")), "寅卯辰巳午未申酉戌亥子丑");
    EXPECT_EQ(joined(*growthStageRow(water, "己")), "卯寅丑子亥戌酉申未午巳辰");
    EXPECT_EQ(joined(*growthStageRow(water, "甲")), "亥子丑寅卯辰巳午未申酉戌");
    EXPECT_EQ(joined(*growthStageRow(water, "乙")), "午巳辰卯寅丑子亥戌酉申未");
    EXPECT_EQ(joined(*growthStageRow(water, "土")), "申酉戌亥子丑寅卯辰巳午未");
    EXPECT_EQ(joined(*growthStageRow(fire, "土")), "寅卯辰巳午未申酉戌亥子丑");
    EXPECT_EQ(growthStageRow(fire, "子"), nullptr);
    // The two placings differ only in 戊, 己 and 土.
    for (std::size_t i = 0; i < growthStageRowLabels.size(); ++i) {
        const auto label = growthStageRowLabels[i];
        const bool earth = label == "戊" || label == "己" || label == "土";
        EXPECT_EQ(fire[i] != water[i], earth) << label;
    }
}

// Along a row the male table steps forward through the branches and the female table backward, one
// branch a column. A row of 12 or a column of -1 gives empty text.
TEST(StemBranchTables, XingNianTables) {
    std::string male, female, maleZi, femaleChou;
    for (int i = 0; i < 12; ++i) {
        male += xingNianOf(xingNianTableMale(), 11, i);
        female += xingNianOf(xingNianTableFemale(), 11, i);
        maleZi += xingNianOf(xingNianTableMale(), 0, i);
        femaleChou += xingNianOf(xingNianTableFemale(), 1, i);
    }
    EXPECT_EQ(male, "卯辰巳午未申酉戌亥子丑寅");
    EXPECT_EQ(female, "未午巳辰卯寅丑子亥戌酉申");
    EXPECT_EQ(maleZi, "寅卯辰巳午未申酉戌亥子丑");
    EXPECT_EQ(femaleChou, "酉申未午巳辰卯寅丑子亥戌");
    EXPECT_EQ(xingNianOf(xingNianTableMale(), 12, 0), "");
    EXPECT_EQ(xingNianOf(xingNianTableMale(), 0, -1), "");
}

TEST(StemBranchTables, NameLists) {
    EXPECT_EQ(stemIndexOf("癸"), 9);
    EXPECT_EQ(branchIndexOf("亥"), 11);
    EXPECT_EQ(stemIndexOf("子"), -1);
    EXPECT_EQ(stemAt(10), "");
    EXPECT_EQ(branchAt(-1), "");
    // The list begins with 立春, not with the first term of January, so 冬至 stands at 21 with two
    // terms still after it.
    EXPECT_EQ(jieQiList[0], "立春");
    EXPECT_EQ(jieQiList[21], "冬至");
    EXPECT_EQ(utf8Characters("丑未").size(), 2u);
    EXPECT_EQ(utf8Characters("a丑").size(), 2u);
}

TEST(StemBranchTables, CharacterLengthsSplitAsTheCharacterList) {
    // Lead bytes of one to four bytes, a cut character at the end, stray
    // continuation bytes and the empty text.
    for (const std::string text : {"", "a", "丑", "a丑未", "é丑", "\xF0\x9F\x98\x80x", "丑\xE4\xB8", "\x80\x80", "\xC3"}) {
        SCOPED_TRACE(text);
        std::vector<std::string_view> split;
        for (std::string_view rest = text; !rest.empty();) {
            const std::size_t n = utf8CharacterLength(rest);
            // A length of 0 would never shorten rest, and the loop would not end.
            ASSERT_GT(n, 0u);
            split.push_back(rest.substr(0, n));
            rest.remove_prefix(n);
        }
        EXPECT_EQ(split, utf8Characters(text));
    }
    EXPECT_EQ(utf8CharacterLength(""), 0u);
    EXPECT_EQ(utf8CharacterLength("丑"), 3u);
    // The lead byte announces three bytes but two are left; the length is cut to what is there, so
    // callers can drop it from the view without passing the end.
    EXPECT_EQ(utf8CharacterLength("\xE4\xB8"), 2u);
}
