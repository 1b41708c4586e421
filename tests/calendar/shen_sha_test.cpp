/*
 * Exercises the evaluator that turns a table and an index into names collected by character. For
 * each row it takes the target at the index, splits it into characters and appends the row's name
 * under each of them. Results accumulate in the caller's ShenShaResult across calls. The last test
 * holds the prebuilt EvaluatedShenShaTable to the same answers.
 */
#include "calendar/ShenSha.h"

#include <gtest/gtest.h>

using namespace ovantu::calendar;

namespace {

// Ten targets, one for each stem from 甲 (0): index 0 is 辰 and index 2 is 未. Index 10 is therefore
// the first one past the row.
const ShenShaRow jinYu{"金舆", {"辰", "巳", "未", "申", "未", "申", "戌", "亥", "丑", "寅"}};

using Names = std::vector<std::string>;

} // namespace

TEST(ShenSha, JinYuFallsOnTheBranchOfTheStem) {
    const ShenShaTable table{jinYu};
    ShenShaResult first;
    evaluateShenShaTable(table, first, 0);
    EXPECT_EQ(first.namesOf("辰"), Names{"金舆"});
    EXPECT_EQ(first.entries().size(), 1u);

    ShenShaResult third;
    evaluateShenShaTable(table, third, 2);
    EXPECT_EQ(third.namesOf("未"), Names{"金舆"});
    EXPECT_TRUE(third.namesOf("辰").empty());
}

TEST(ShenSha, NamesCollectInTableOrderAndAcrossCalls) {
    // At index 0 the first row lands on both 丑 and 未, the second has an empty target and adds
    // nothing, and the third adds 月德 to 丑 after 天乙.
    const ShenShaTable table{{"天乙", {"丑未", "子"}}, {"空", {"", "丑"}}, {"月德", {"丑", ""}}};
    ShenShaResult result;
    // Returns the same map, so calls can be chained.
    EXPECT_EQ(&evaluateShenShaTable(table, result, 0), &result);
    EXPECT_EQ(result.namesOf("丑"), (Names{"天乙", "月德"}));
    EXPECT_EQ(result.namesOf("未"), Names{"天乙"}); // two-character target
    EXPECT_EQ(result.entries().front().first, "丑");

    // A repeated call appends again instead of replacing, so a caller that wants one index alone
    // needs a fresh result.
    evaluateShenShaTable(table, result, 0);
    EXPECT_EQ(result.namesOf("丑"), (Names{"天乙", "月德", "天乙", "月德"}));
}

TEST(ShenSha, RepeatedCharacterCountsTwice) {
    ShenShaResult result;
    evaluateShenShaTable(ShenShaTable{{"重", {"子子"}}}, result, 0);
    EXPECT_EQ(result.namesOf("子"), (Names{"重", "重"}));
}

TEST(ShenSha, IndexOutsideARowAddsNothing) {
    ShenShaResult result;
    evaluateShenShaTable(ShenShaTable{jinYu}, result, 10);
    evaluateShenShaTable(ShenShaTable{jinYu}, result, -1);
    EXPECT_TRUE(result.empty());
}

TEST(ShenSha, XunTablesAreReadByLiuRenNumber) {
    // 旬丁 by Liu Ren xun number: the 丁 day of each xun.
    const ShenShaTable xunDing{{"旬丁", {"卯", "巳", "未", "酉", "亥", "丑"}}};
    ShenShaResult result;
    evaluateShenShaTable(xunDing, result, *liuRenXunNumberOfHead("甲寅"));
    EXPECT_EQ(result.namesOf("巳"), Names{"旬丁"});
    ShenShaResult fromPillar;
    // 丙子 is the third day of xun 甲戌, Liu Ren number 5, which picks the last target, 丑.
    evaluateShenShaTable(xunDing, fromPillar, liuRenXunNumberOf("丙子")); // xun 甲戌
    EXPECT_EQ(fromPillar.namesOf("丑"), Names{"旬丁"});
}

TEST(ShenSha, EvaluatedTablesGiveTheNamesOnOneCharacter) {
    // A table read at an index for one character gives what the collected
    // result of that index holds for it.
    const ShenShaTable tables[] = {{{"天乙", {"丑未", "子"}}, {"空", {"", "丑"}}, {"月德", {"丑", ""}}},
                                   {{"重", {"子子", "丑"}}, {"短", {"未"}}, {"德", {"甲乙x", "甲"}}},
                                   {jinYu}};
    for (const auto& table : tables) {
        const EvaluatedShenShaTable evaluated(table);
        // Covers both sides of the valid range: 9 is the last index of jinYu but already past the
        // shorter rows, and 短 has no target even at 1.
        for (int index : {-1, 0, 1, 2, 9, 10}) {
            ShenShaResult result;
            evaluateShenShaTable(table, result, index);
            for (const char* character : {"丑", "未", "子", "辰", "亥", "甲", "乙", "x", "未丑", ""})
                EXPECT_EQ(evaluated.namesOn(index, character), result.namesOf(character)) << index << " " << character;
        }
    }
    // The table passed in is a temporary that is gone after this statement, so the evaluated table
    // must keep what namesOn needs.
    const EvaluatedShenShaTable xunDing(ShenShaTable{{"旬丁", {"卯", "巳", "未", "酉", "亥", "丑"}}});
    EXPECT_EQ(xunDing.namesOn(*liuRenXunNumberOfHead("甲寅"), "巳"), Names{"旬丁"});
    EXPECT_TRUE(EvaluatedShenShaTable(ShenShaTable{}).namesOn(0, "子").empty());
}
