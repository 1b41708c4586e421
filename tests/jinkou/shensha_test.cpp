#include "jinkou/JinKouShenSha.h"

#include "JinKouTestSupport.h"
#include "calendar/StemBranchTables.h"
#include "liuren/LiuRenPlate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace ovantu::jinkou;
using ovantu::calendar::ShenShaResult;
using ovantu::calendar::evaluateShenShaTable;
using jinkoutest::pillarList;
using Names = std::vector<std::string>;

namespace {

class JinKouShenShaTest : public jinkoutest::SilentLogTest {};

// A position with the four parts alone (what the stars and moving lines read).
JinKouPosition partsOf(const std::string& renYuan, const std::string& gui, const std::string& jiang,
                       const std::string& di)
{
    JinKouPosition p;
    p.renYuan = renYuan;
    p.guiShenZhi = gui;
    p.jiangShenZhi = jiang;
    p.diFenZhi = di;
    return p;
}

// A 34-text list with year 甲子, the given month branch, day 甲子 (xun 甲子).
std::vector<std::string> chartList(const std::string& monthBranch)
{
    std::vector<std::string> list = pillarList("子", monthBranch, "甲", "子", "寅");
    list[0] = "甲";
    list[18] = "甲子";
    return list;
}

bool hasName(const Names& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(JinKouShenShaTest, ThirtySevenStarsOfStemsAndBranches)
{
    const std::vector<std::pair<const ovantu::calendar::ShenShaTable*, std::size_t>> tables{
        {&JinKouShenShaTables::yearBranch(), 12}, {&JinKouShenShaTables::season(), 12},
        {&JinKouShenShaTables::month(), 12},      {&JinKouShenShaTables::dayBranch(), 12},
        {&JinKouShenShaTables::dayStem(), 10},    {&JinKouShenShaTables::yearStem(), 10}};
    std::size_t rows = 1; // 旬丁, the Liu Ren table
    for (const auto& [table, width] : tables) {
        rows += table->size();
        for (const auto& row : *table) {
            ASSERT_EQ(row.targets.size(), width) << row.name;
            for (const std::string& target : row.targets)
                for (std::string_view c : ovantu::calendar::utf8Characters(target))
                    EXPECT_TRUE(ovantu::calendar::stemIndexOf(c) >= 0 || ovantu::calendar::branchIndexOf(c) >= 0)
                        << row.name << " " << target;
        }
    }
    EXPECT_EQ(rows, 37u);
}

TEST_F(JinKouShenShaTest, YearBranchStars)
{
    ShenShaResult ziYear;
    evaluateShenShaTable(JinKouShenShaTables::yearBranch(), ziYear, 0);
    EXPECT_EQ(ziYear.namesOf("寅"), Names{"丧门"});
    EXPECT_EQ(ziYear.namesOf("戌"), Names{"吊客"});
    EXPECT_EQ(ziYear.namesOf("亥"), Names{"病符"});
    EXPECT_EQ(ziYear.namesOf("卯"), Names{"马倒"});
    // 马倒 repeats 卯 子 酉 午, so a 巳 year has 子; a 亥 year's 病符 falls on 子.
    ShenShaResult siYear, haiYear;
    evaluateShenShaTable(JinKouShenShaTables::yearBranch(), siYear, 5);
    EXPECT_EQ(siYear.namesOf("子"), Names{"马倒"});
    evaluateShenShaTable(JinKouShenShaTables::yearBranch(), haiYear, 11);
    EXPECT_EQ(haiYear.namesOf("子"), Names{"病符"});
    EXPECT_EQ(haiYear.namesOf("丑"), Names{"丧门"});
}

TEST_F(JinKouShenShaTest, SeasonStarsFollowTheSeasonOfTheMonth)
{
    for (int month = 0; month < 12; ++month) {
        ShenShaResult result;
        evaluateShenShaTable(JinKouShenShaTables::season(), result, month);
        // 天盗 falls on the middle branch of the season: 子 卯 午 酉.
        const char* tianDao = month == 11 || month <= 1 ? "子" : month <= 4 ? "卯" : month <= 7 ? "午" : "酉";
        EXPECT_TRUE(hasName(result.namesOf(tianDao), "天盗")) << month;
    }
}

TEST_F(JinKouShenShaTest, TianSheAndLiuJiaOnJiaInAZiMonth)
{
    const JinKouShenSha stars = computeShenSha(chartList("子"), 1, partsOf("甲", "丑", "卯", "巳"));
    EXPECT_EQ(stars.renSha, (Names{"天赦", "六甲"}));
    // A 子 month's 月合 is 丁; a 午 month's is 辛, so 丁 has 六丁 alone.
    EXPECT_EQ(computeShenSha(chartList("子"), 1, partsOf("丁", "丑", "卯", "巳")).renSha, (Names{"月合", "六丁"}));
    EXPECT_EQ(computeShenSha(chartList("午"), 1, partsOf("丁", "丑", "卯", "巳")).renSha, Names{"六丁"});
}

TEST_F(JinKouShenShaTest, StarsOnBranchesInTableOrder)
{
    // Year 甲子, month 子, day 甲子 (xun 甲子). On 巳: 天德 of a 子 month, 劫煞 and
    // 破碎 of a 子 day, 文昌 and 五鬼 of a 甲 day. On 卯: 马倒 of a 子 year, 禄倒 of a
    // 甲 year, 旬丁 of the 甲子 xun.
    const JinKouShenSha stars = computeShenSha(chartList("子"), 1, partsOf("乙", "丑", "卯", "巳"));
    EXPECT_EQ(stars.diSha, (Names{"天德", "劫煞", "破碎", "文昌", "五鬼"}));
    EXPECT_EQ(stars.jiangSha, (Names{"马倒", "禄倒", "旬丁"}));
}

TEST_F(JinKouShenShaTest, GivenPillarsCarryNoStemStars)
{
    const std::set<std::string> stemStars{"日德", "日禄", "文昌", "五鬼", "死符", "禄倒", "旬丁"};
    const std::string order = "子丑寅卯辰巳午未申酉戌亥";
    for (int month = 0; month < 12; ++month) {
        const auto list = chartList(std::string(ovantu::calendar::branchAt(month)));
        for (int b = 0; b < 12; ++b) {
            const std::string branch(ovantu::calendar::branchAt(b));
            const JinKouPosition p = partsOf("甲", branch, branch, branch);
            const JinKouShenSha moment = computeShenSha(list, 1, p), given = computeShenSha(list, 2, p);
            Names withoutStemStars;
            for (const std::string& name : moment.diSha)
                if (!stemStars.count(name))
                    withoutStemStars.push_back(name);
            EXPECT_EQ(given.diSha, withoutStemStars) << month << branch;
            for (const Names* names : {&given.renSha, &given.guiSha, &given.jiangSha, &given.diSha})
                for (const std::string& name : *names)
                    EXPECT_FALSE(stemStars.count(name)) << name;
        }
    }
}

TEST_F(JinKouShenShaTest, StemPartsOnlyCarryStarsWithStemTargets)
{
    const std::set<std::string> stemTargeted{"天德", "月德", "月合", "天赦", "六甲", "六丁"};
    const std::set<std::string> stemOnly{"月德", "月合", "六甲", "六丁"};
    for (int month = 0; month < 12; ++month)
        for (int day = 0; day < 60; ++day) {
            const std::string pillar = ovantu::calendar::jiaZiAt(day);
            std::vector<std::string> list = chartList(std::string(ovantu::calendar::branchAt(month)));
            list[4] = pillar.substr(0, 3);
            list[5] = pillar.substr(3);
            list[18] = ovantu::calendar::xunOf(pillar);
            for (int i = 0; i < 12; ++i) {
                const std::string stem(ovantu::calendar::stemAt(i % 10)), branch(ovantu::calendar::branchAt(i));
                const JinKouShenSha stars = computeShenSha(list, 1, partsOf(stem, branch, branch, branch));
                for (const std::string& name : stars.renSha)
                    EXPECT_TRUE(stemTargeted.count(name)) << name;
                for (const Names* names : {&stars.guiSha, &stars.jiangSha, &stars.diSha})
                    for (const std::string& name : *names)
                        EXPECT_FALSE(stemOnly.count(name)) << name;
            }
        }
}

TEST_F(JinKouShenShaTest, TianDaoOnceAtTheEndOfASpiritOnZi)
{
    // Winter: the season table also puts 天盗 on 子.
    const JinKouShenSha winter = computeShenSha(chartList("子"), 1, partsOf("乙", "子", "子", "子"));
    for (const Names* names : {&winter.guiSha, &winter.jiangSha}) {
        ASSERT_FALSE(names->empty());
        EXPECT_EQ(names->back(), "天盗");
        EXPECT_EQ(std::count(names->begin(), names->end(), "天盗"), 1);
    }
    // The 地分 keeps the season's 天盗 where it stands and gets no other.
    EXPECT_EQ(std::count(winter.diSha.begin(), winter.diSha.end(), "天盗"), 1);
    const JinKouShenSha summer = computeShenSha(chartList("午"), 1, partsOf("乙", "子", "子", "子"));
    EXPECT_EQ(summer.guiSha.back(), "天盗");
    EXPECT_FALSE(hasName(summer.diSha, "天盗"));
}

TEST_F(JinKouShenShaTest, TianLuoAndDiWangOnBranchParts)
{
    const JinKouShenSha stars = computeShenSha(chartList("子"), 1, partsOf("乙", "辰", "戌", "辰"));
    EXPECT_EQ(stars.guiSha.back(), "天罗");
    EXPECT_EQ(stars.jiangSha.back(), "地网");
    EXPECT_EQ(stars.diSha.back(), "天罗");
    EXPECT_EQ(computeShenSha(chartList("子"), 1, partsOf("乙", "辰", "戌", "戌")).diSha.back(), "地网");
}

TEST_F(JinKouShenShaTest, UnknownCharactersAddNothing)
{
    const std::vector<std::string> unknown(20, "某");
    const JinKouShenSha stars = computeShenSha(unknown, 1, partsOf("", "", "", ""));
    EXPECT_EQ(stars, JinKouShenSha{});
    EXPECT_NO_THROW(computeShenSha({}, 1, partsOf("甲", "子", "子", "子")));
}

TEST(JinKouMoving, ElementRelation)
{
    struct Case {
        int x, y, k;
        bool holds;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 0, true},  // same
                                           {2, 1, 1, true},  // 水 generates 木
                                           {1, 2, 4, true},  // 水 generates 木
                                           {1, 3, 3, true},  // 水 overcomes 火
                                           {3, 1, 2, true},  // 水 overcomes 火
                                           {5, 2, 3, true},  // 金 overcomes 木
                                           {1, 3, 2, false},
                                           {0, 0, 0, false},
                                           {6, 1, 0, false}})
        EXPECT_EQ(matchesElementRelation(c.x, c.y, c.k), c.holds) << c.x << c.y << c.k;
}

TEST(JinKouMoving, SanDongAndWuDong)
{
    // 甲 木 generates 午 火.
    EXPECT_EQ(detectJinKouDong(partsOf("甲", "丑", "丑", "午"), 1), Names{"子孙动"});
    // 子 水 generates 甲 木; 申 金 overcomes 甲 (官动) and 寅 (贼动).
    EXPECT_EQ(detectJinKouDong(partsOf("甲", "申", "寅", "子"), 1), Names{"父母动"});
    EXPECT_EQ(detectJinKouDong(partsOf("甲", "申", "寅", "子"), 2), (Names{"官动", "贼动"}));
    // 甲 overcomes 辰 (妻动); 午 火 overcomes 申 金 (财动).
    EXPECT_EQ(detectJinKouDong(partsOf("甲", "申", "午", "辰"), 2), (Names{"妻动", "官动", "财动"}));
    // 申 地分 overcomes 甲 (鬼动).
    EXPECT_EQ(detectJinKouDong(partsOf("甲", "子", "子", "申"), 2), Names{"鬼动"});
    EXPECT_EQ(detectJinKouDong(partsOf("甲", "子", "子", "申"), 3), Names{});
    EXPECT_EQ(detectJinKouDong(partsOf("", "", "", ""), 1), Names{});
}

TEST(JinKouMoving, BrothersExcludeWifeAndGhost)
{
    for (int s = 0; s < 10; ++s)
        for (int g = 0; g < 12; ++g)
            for (int j = 0; j < 12; ++j)
                for (int d = 0; d < 12; ++d) {
                    const JinKouPosition p = partsOf(std::string(ovantu::calendar::stemAt(s)),
                                                     std::string(ovantu::calendar::branchAt(g)),
                                                     std::string(ovantu::calendar::branchAt(j)),
                                                     std::string(ovantu::calendar::branchAt(d)));
                    const Names san = detectJinKouDong(p, 1);
                    ASSERT_EQ(san.size(), hasName(san, "兄弟动") || hasName(san, "子孙动") || hasName(san, "父母动") ? 1u : 0u);
                    if (hasName(san, "兄弟动")) {
                        const Names wu = detectJinKouDong(p, 2);
                        EXPECT_FALSE(hasName(wu, "妻动"));
                        EXPECT_FALSE(hasName(wu, "鬼动"));
                    }
                }
}

} // namespace
