// Ten gods, hidden stems and growth stages seen from the day stem.

#include "bazi/BaZiTables.h"
#include "bazi/TenGods.h"
#include "calendar/StemBranchTables.h"

#include <gtest/gtest.h>

using namespace ovantu::bazi;
namespace cal = ovantu::calendar;

namespace {
// Checks what is looked up from a day stem (hidden stem cells, ten gods, growth stages) in two
// ways: hand-written cases pin single values, and sweeps over the ten stems and twelve branches
// compare the results with the calendar's tables. Characters that are not a stem or branch in the
// expected place must give empty text or blank cells.
const std::string B(blankCellText);
}

TEST(TenGods, HiddenStemCells) {
    struct Case {
        const char* day;
        const char* branch;
        std::vector<TextValueCell> cells;
    };
    // A row has three cells in fixed order, padded with blanks: 子 hides only 癸, so two blanks
    // follow. For day stem 甲, 癸 is water feeding wood with opposite polarity, hence 正印.
    const Case cases[] = {
        {"甲", "子", {{"癸", "正印"}, {B, B}, {B, B}}},
        {"甲", "丑", {{"己", "正财"}, {"癸", "正印"}, {"辛", "正官"}}},
        {"丙", "午", {{"丁", "劫财"}, {"己", "伤官"}, {B, B}}},
        {"癸", "亥", {{"壬", "劫财"}, {"甲", "伤官"}, {B, B}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildCangGanCells(c.day, c.branch), c.cells) << c.day << c.branch;
    // Not a branch: three blank cells; not a stem: the stems without ten gods.
    EXPECT_EQ(buildCangGanCells("甲", "x"), (std::vector<TextValueCell>{TextValueCell::blank(), TextValueCell::blank(),
                                                                        TextValueCell::blank()}));
    EXPECT_EQ(buildCangGanCells("", "子")[0], (TextValueCell{"癸", ""}));
}

TEST(TenGods, BranchTenGodShortForms) {
    // Each key is a day stem and a branch. The branch's first hidden stem decides: 甲子 takes 癸,
    // which is 正印 to 甲, short form 印.
    const std::pair<const char*, const char*> pairs[] = {{"甲子", "印"}, {"甲寅", "比"}, {"戊午", "印"},
                                                         {"庚午", "官"}, {"壬戌", "杀"}, {"乙巳", "伤"},
                                                         {"辛卯", "才"}, {"丁亥", "官"}, {"己丑", "比"}};
    for (const auto& [key, expected] : pairs) {
        const auto chars = cal::utf8Characters(key);
        EXPECT_EQ(branchTenGod(chars[0], chars[1]), expected) << key;
    }
    // The arguments are not interchangeable: a stem in the branch's place, or the reverse, finds
    // nothing.
    EXPECT_EQ(branchTenGod("甲", "甲"), "");
    EXPECT_EQ(branchTenGod("子", "子"), "");
    EXPECT_EQ(stemTenGod("甲", "庚"), "杀");
    EXPECT_EQ(stemTenGod("甲", "子"), "");
}

TEST(TenGods, EveryBranchTenGodFollowsTheRule) {
    const auto& table = TenGodTable::branchTenGods();
    // The twelve branches hide 28 stems in all, seen from ten day stems: 280 entries.
    ASSERT_EQ(table.size(), 280u);
    EXPECT_EQ(table.at("甲子癸"), "正印");
    EXPECT_EQ(table.at("甲寅甲"), "比肩");
    EXPECT_EQ(table.at("癸亥甲"), "伤官");
    int seen = 0;
    for (const auto stem : cal::tianGanList) {
        for (const auto branch : cal::diZhiList) {
            for (const auto& hidden : cal::cangGanOf(branch)) {
                const std::string key = std::string(stem) + std::string(branch) + hidden;
                ASSERT_TRUE(table.contains(key)) << key;
                // The branch in the key must not affect the god: 甲子癸 has to equal the calendar's
                // entry for 甲癸.
                EXPECT_EQ(table.at(key), cal::tenGodMap().at(std::string(stem) + hidden)) << key;
                ++seen;
            }
        }
    }
    // The visited keys are distinct, so reaching the table's size also shows that it holds no
    // other keys.
    EXPECT_EQ(seen, 280);
}

TEST(TenGods, ShortFormsInOrder) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"正印", "印"}, {"偏印", "枭"}, {"比肩", "比"}, {"劫财", "劫"}, {"食神", "食"},
        {"伤官", "伤"}, {"正财", "财"}, {"偏财", "才"}, {"正官", "官"}, {"七杀", "杀"}};
    EXPECT_EQ(TenGodTable::shortForms(), expected);
    EXPECT_EQ(TenGodTable::shortFormOf("日主"), "");
}

TEST(TenGods, GrowthStages) {
    // Yang stems count forward through the branches and yin stems backward. 帝旺 is four steps from
    // 长生: 甲 goes from 亥 on to 卯, 乙 from 午 back to 寅.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"甲", "亥", "长生"}, {"甲", "卯", "帝旺"}, {"乙", "午", "长生"}, {"乙", "寅", "帝旺"},
        {"庚", "子", "死"},   {"癸", "卯", "长生"}, {"甲", "戌", "养"},   {"乙", "未", "养"},
        {"辛", "丑", "养"},   {"壬", "未", "养"},
    };
    for (const auto& [stem, branch, stage] : cases)
        EXPECT_EQ(growthStage(stem, branch), stage) << stem << branch;
    // 长生 of every stem; 戊 shares 丙's stages, 己 丁's.
    const char* birth = "亥午寅酉寅酉巳子申卯";
    // One branch per stem in stem order, each several bytes long, so the text is cut into
    // characters before indexing.
    const auto births = cal::utf8Characters(birth);
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(growthStage(cal::stemAt(s), births[static_cast<std::size_t>(s)]), "长生") << s;
    for (const auto branch : cal::diZhiList) {
        EXPECT_EQ(growthStage("戊", branch), growthStage("丙", branch));
        EXPECT_EQ(growthStage("己", branch), growthStage("丁", branch));
    }
    // The same stages as the calendar's own table, for every stem and branch.
    for (int s = 0; s < 10; ++s) {
        // Lookup by text must agree with lookup by index for all 120 pairs.
        for (int b = 0; b < 12; ++b)
            EXPECT_EQ(growthStage(cal::stemAt(s), cal::branchAt(b)), cal::growthStageOf(s, b)) << s << " " << b;
    }
    EXPECT_EQ(growthStage("子", "子"), "");
    EXPECT_EQ(growthStage("甲", ""), "");
}
