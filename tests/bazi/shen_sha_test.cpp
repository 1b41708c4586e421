// Spirit stars of the chart columns.

#include "bazi/BaZiShenSha.h"
#include "calendar/StemBranchTables.h"

#include <gtest/gtest.h>

#include <array>

using namespace ovantu::bazi;
namespace cal = ovantu::calendar;

namespace {

struct Columns {
    std::vector<std::string> pillars;
    std::vector<std::string> voids;
    std::vector<std::string> naYins;
};

// Columns 0 to 3 as given, the rest blank; voids and na-yin from the calendar.
Columns chartOf(std::vector<std::string> natal) {
    Columns c;
    natal.resize(9, std::string(blankColumnText));
    for (const auto& p : natal) {
        c.pillars.push_back(p);
        c.voids.push_back(cal::jiaZiIndexOf(p) >= 0 ? cal::xunKongOf(p) : std::string(blankColumnText));
        c.naYins.push_back(std::string(cal::naYinOf(p)));
    }
    return c;
}

std::vector<std::string> names(int column, const Columns& c) {
    std::vector<std::string> out;
    for (const auto& cell : buildPillarShenSha(column, c.pillars, c.voids, c.naYins)) {
        EXPECT_EQ(cell.t, cell.v);
        out.push_back(cell.t);
    }
    return out;
}

using Names = std::vector<std::string>;

} // namespace

TEST(BaZiShenSha, NatalColumnsAndALuck) {
    Columns c = chartOf({"甲子", "丙寅", "甲午", "庚午"});
    EXPECT_EQ(c.naYins[0], "海中金");
    EXPECT_EQ(names(0, c), (Names{"福星贵人", "太极贵人", "阴注阳受", "将星"}));
    EXPECT_EQ(names(1, c), (Names{"月德贵人", "德秀贵人", "福星贵人", "年马", "孤辰", "丧门", "禄神"}));
    const Names dayAndHour{"太极贵人", "童子煞", "灾煞", "红艳", "将星"};
    EXPECT_EQ(names(2, c), dayAndHour);
    EXPECT_EQ(names(3, c), dayAndHour);
    c.pillars[4] = "乙丑";
    EXPECT_EQ(names(4, c), (Names{"天乙贵人", "天医"}));
}

TEST(BaZiShenSha, DayPillarByTheMonthRule) {
    const Columns c = chartOf({"甲子", "丙寅", "丙子", "庚午"});
    EXPECT_EQ(names(2, c), (Names{"月德贵人", "德秀贵人", "福星贵人", "太极贵人", "阴注阳受", "阴差阳错",
                                  "童子煞", "将星"}));
}

TEST(BaZiShenSha, VoidBranches) {
    // Year 甲子 (void 戌亥), day 甲午 (void 辰巳); a branch in both pairs gets both.
    Columns c = chartOf({"甲子", "丙寅", "甲午", "庚午"});
    c.pillars[5] = "丙戌";
    EXPECT_EQ(names(5, c).back(), "年空");
    c.pillars[5] = "辛巳";
    auto n = names(5, c);
    EXPECT_NE(std::find(n.begin(), n.end(), "日空"), n.end());
    c.voids[2] = "巳亥";
    c.pillars[5] = "丁亥";
    n = names(5, c);
    const auto year = std::find(n.begin(), n.end(), "年空");
    const auto day = std::find(n.begin(), n.end(), "日空");
    ASSERT_NE(year, n.end());
    ASSERT_NE(day, n.end());
    EXPECT_LT(year, day);
}

TEST(BaZiShenSha, StudyHall) {
    // Year na-yin element 金: 辛巳 is the true hall, any 巳 pillar the hall.
    Columns c = chartOf({"甲子", "丙寅", "甲午", "庚午"});
    c.pillars[4] = "辛巳";
    auto n = names(4, c);
    EXPECT_NE(std::find(n.begin(), n.end(), "正学堂"), n.end());
    EXPECT_EQ(std::find(n.begin(), n.end(), "学堂"), n.end());
    c.pillars[4] = "癸巳";
    n = names(4, c);
    EXPECT_NE(std::find(n.begin(), n.end(), "学堂"), n.end());
    EXPECT_EQ(std::find(n.begin(), n.end(), "正学堂"), n.end());
}

TEST(BaZiShenSha, SpecialDaysOnlyOnTheDayColumn) {
    const Columns gengChen = chartOf({"甲子", "丙寅", "庚辰", "庚辰"});
    auto n = names(2, gengChen);
    EXPECT_NE(std::find(n.begin(), n.end(), "十恶大败"), n.end());
    EXPECT_NE(std::find(n.begin(), n.end(), "魁罡"), n.end());
    n = names(3, gengChen);
    EXPECT_EQ(std::find(n.begin(), n.end(), "十恶大败"), n.end());
    EXPECT_EQ(std::find(n.begin(), n.end(), "魁罡"), n.end());

    n = names(2, chartOf({"甲子", "丙寅", "壬辰", "庚午"}));
    EXPECT_NE(std::find(n.begin(), n.end(), "阴差阳错"), n.end());
    EXPECT_NE(std::find(n.begin(), n.end(), "魁罡"), n.end());

    // 天赦 of month 寅 is 戊寅 (also 阴差阳错); 四废日 of month 寅 庚申 辛酉.
    n = names(2, chartOf({"甲子", "丙寅", "戊寅", "庚午"}));
    EXPECT_NE(std::find(n.begin(), n.end(), "天赦"), n.end());
    n = names(2, chartOf({"甲子", "丙寅", "辛酉", "庚午"}));
    EXPECT_NE(std::find(n.begin(), n.end(), "四废日"), n.end());
    EXPECT_NE(std::find(n.begin(), n.end(), "八专"), n.end());
}

TEST(BaZiShenSha, GoldSpiritOnlyOnTheHourColumn) {
    const Columns c = chartOf({"甲子", "丙寅", "乙丑", "乙丑"});
    auto n = names(3, c);
    EXPECT_NE(std::find(n.begin(), n.end(), "金神"), n.end());
    n = names(2, c);
    EXPECT_EQ(std::find(n.begin(), n.end(), "金神"), n.end());
}

TEST(BaZiShenSha, ChildStarOnceWhenBothRulesHold) {
    // Month branch 子 lists 卯未辰, year element 金 lists 午卯: a 卯 day and hour.
    const Columns c = chartOf({"甲子", "丙子", "丁卯", "癸卯"});
    for (const int column : {2, 3}) {
        const auto n = names(column, c);
        EXPECT_EQ(std::count(n.begin(), n.end(), "童子煞"), 1) << column;
    }
    const auto year = names(0, c);
    EXPECT_EQ(std::count(year.begin(), year.end(), "童子煞"), 0);
}

TEST(BaZiShenSha, LongerNamesFirst) {
    for (const auto& natal : {std::vector<std::string>{"甲子", "丙寅", "庚辰", "庚午"},
                              std::vector<std::string>{"癸亥", "甲子", "壬辰", "辛亥"}}) {
        const Columns c = chartOf(natal);
        for (int column = 0; column < 4; ++column) {
            const auto n = names(column, c);
            for (std::size_t i = 1; i < n.size(); ++i)
                EXPECT_GE(cal::utf8Characters(n[i - 1]).size(), cal::utf8Characters(n[i]).size());
        }
    }
}

TEST(BaZiShenSha, NoHitsAndBadInput) {
    // 丁 / 戌 draw nothing from 甲子 丙寅 甲午 and lie in no void pair.
    Columns c = chartOf({"甲子", "丙寅", "甲午", "庚午"});
    c.pillars[6] = "　　";
    EXPECT_TRUE(names(6, c).empty());
    EXPECT_TRUE(names(9, c).empty());
    EXPECT_TRUE(names(-1, c).empty());
    const std::vector<std::string> shortList{"甲子"};
    EXPECT_TRUE(buildPillarShenSha(3, shortList, {}, {}).empty());
    EXPECT_FALSE(buildPillarShenSha(0, shortList, {}, {}).empty());
    EXPECT_TRUE(shenShaByCharacter({}).empty());
}

TEST(BaZiShenSha, TheColumnsOfAChartAtOnceAsEachAloneAndAsTheCollectedHits) {
    // Every year, month, day and hour pillar position of the sixty (stepped so
    // each meets many others), with a luck and a flow year column: the cells
    // of all nine columns at once, of each alone, and from the hits of every
    // character are the same.
    for (int y = 0; y < 60; y += 7) {
        for (int d = 0; d < 60; ++d) {
            Columns c = chartOf({cal::jiaZiAt(y), cal::jiaZiAt(y + d % 12), cal::jiaZiAt(d), cal::jiaZiAt(d * 7 + 3)});
            c.pillars[4] = cal::jiaZiAt(d + 11);
            c.pillars[5] = cal::jiaZiAt(y + d);
            std::array<std::vector<TextValueCell>, columnCount> together;
            buildColumnsShenSha(c.pillars, c.voids, c.naYins, together);
            const auto hits = shenShaByCharacter(c.pillars);
            for (int column = 0; column < columnCount; ++column) {
                const auto alone = buildPillarShenSha(column, c.pillars, c.voids, c.naYins);
                ASSERT_EQ(together[static_cast<std::size_t>(column)], alone) << y << " " << d << " " << column;
                ASSERT_EQ(buildPillarShenSha(column, c.pillars, c.voids, c.naYins, hits), alone)
                    << y << " " << d << " " << column;
            }
        }
    }
}
