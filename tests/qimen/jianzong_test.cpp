/*
 * Checks the 建宗 method in three stages: the ju taken from month and hour pillars, the door layout
 * by itself, and the finished plate. The jianZong() helper builds plates from a given ju, so plate
 * tests don't depend on the ju rule. Palaces are numbered from 1 in the tests, while the layout
 * function and its result count from 0. Doors follow the ring of outer palaces, and the centre
 * stays blank.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "QiMenChartAccess.h"
#include "QiMenTestSupport.h"
#include "qimen/QiMenPlates.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;

namespace {

QiMenChart jianZong(int ju, const std::string& hour, const std::string& day, int starGateShun = 1,
                    std::optional<int> horseType = 0) {
    PillarCase s;
    s.hour = hour;
    s.day = day;
    QiMenOptions o;
    o.attachType = 0;
    o.juType = 4;
    o.isZhongMen = 0;
    o.isStarGateShun = starGateShun;
    o.horseType = horseType;
    return buildJianZongPlateFrom(makePillars(s), ju, 0, o);
}

// Joins the doors of the eight outer palaces, passing over the centre. at() throws for the empty
// layout that invalid input gives, so those cases call jianZongDoorLayout() directly.
std::string layoutText(bool yang, const char* door, int hourPalace) {
    const auto layout = jianZongDoorLayout(yang, door, hourPalace - 1);
    std::string out;
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9}) {
        if (!out.empty())
            out += ' ';
        out += layout.at(static_cast<std::size_t>(p - 1));
    }
    return out;
}

} // namespace

TEST(QiMenJianZong, JuFromMonthPalaceAndHourPolarity) {
    // The sign doesn't follow the yin or yang of the stem: 甲子 gives minus and 丁卯 plus. The hours
    // 卯, 午 and 申 count as yang here, 酉 and 子 as yin. A selected ju of -3 replaces the calculated
    // -8.
    const struct { const char* month; const char* hour; int select; int ju; } rows[] = {
        {"戊辰", "庚午", 0, 5}, {"丙寅", "甲子", 0, -8}, {"甲子", "丁卯", 0, 1},
        {"辛未", "癸酉", 0, -5}, {"丙寅", "甲子", -3, -3}, {"壬申", "壬申", 0, 2}, {"壬申", "癸酉", 0, -2}};
    for (const auto& r : rows) {
        PillarCase s;
        s.month = r.month;
        s.hour = r.hour;
        const auto ju = juByJianZong(makePillars(s), r.select);
        ASSERT_TRUE(ju);
        EXPECT_EQ(ju->juNum, r.ju) << r.month << r.hour;
    }
}

TEST(QiMenJianZong, SignFollowsTheHourInEveryTerm) {
    // The solar term is still recorded in termIndex but has no say in the sign, so one month gives
    // 8 and -8 in both halves of the year.
    for (int t = 0; t < 24; ++t) {
        PillarCase s;
        s.month = "丙寅";
        s.term = std::string(solarTermsFromDongZhi[static_cast<std::size_t>(t)]);
        s.hour = "壬申";
        EXPECT_EQ(juByJianZong(makePillars(s), 0)->juNum, 8) << t;
        EXPECT_EQ(juByJianZong(makePillars(s), 0)->termIndex, t);
        s.hour = "癸酉";
        EXPECT_EQ(juByJianZong(makePillars(s), 0)->juNum, -8) << t;
    }
}

TEST(QiMenJianZong, QuotedDoorLayouts) {
    EXPECT_EQ(layoutText(true, "休门", 1), "休 死 伤 杜 开 惊 生 景");
    EXPECT_EQ(layoutText(true, "休门", 2), "杜 休 死 惊 伤 生 景 开");
    EXPECT_EQ(layoutText(false, "休门", 1), "休 杜 惊 死 生 伤 开 景");
    EXPECT_EQ(layoutText(false, "景门", 1), "景 开 伤 生 死 惊 杜 休");
    EXPECT_EQ(layoutText(true, "死门", 4), "伤 开 景 死 生 休 杜 惊");
    EXPECT_EQ(layoutText(true, "伤门", 8), "生 惊 杜 景 休 开 伤 死");
    EXPECT_EQ(jianZongDoorLayout(true, "休门", 4).size(), 0u);  // hour palace 5 is never used
    EXPECT_EQ(jianZongDoorLayout(true, "中门", 0).size(), 0u);
    EXPECT_EQ(jianZongDoorLayout(true, "休门", 9).size(), 0u);
}

TEST(QiMenJianZong, EveryLayoutPutsTheDutyDoorInTheHourPalaceAndEachDoorOnce) {
    for (bool yang : {true, false})
        for (const auto& door : ringDoors)
            for (int h : {1, 2, 3, 4, 6, 7, 8, 9}) {
                const auto layout = jianZongDoorLayout(yang, door, h - 1);
                ASSERT_EQ(layout.size(), 9u);
                // The layout marks the centre with a plain space, whereas the finished chart has
                // the full-width U+3000 there.
                EXPECT_EQ(layout[4], " ");
                EXPECT_EQ(layout[static_cast<std::size_t>(h - 1)] + "门", door);
                std::vector<std::string> doors;
                for (int p : {1, 2, 3, 4, 6, 7, 8, 9})
                    doors.push_back(layout[static_cast<std::size_t>(p - 1)] + "门");
                std::sort(doors.begin(), doors.end());
                std::vector<std::string> all(ringDoors.begin(), ringDoors.end());
                std::sort(all.begin(), all.end());
                EXPECT_EQ(doors, all);
                // The next palace along the ring (forward in yang dun) holds the next door.
                const int ring = ringIndexOf(h);
                // For 休门 in palace 1 the next palace is 8 in yang dun and 6 in yin dun, and 生门 is
                // expected there in both cases. floorMod keeps the index valid when the backward
                // step leaves 0.
                const int next = palaceRing[static_cast<std::size_t>(floorMod(ring + (yang ? 1 : -1), 8))];
                const int e = indexIn(door, ringDoors.data(), 8);
                EXPECT_EQ(layout[static_cast<std::size_t>(next - 1)] + "门",
                          ringDoors[static_cast<std::size_t>((e + 1) % 8)]);
            }
}

TEST(QiMenJianZong, XunHeadInTheCentre) {
    const QiMenChart c = jianZong(5, "戊辰", "戊辰");
    EXPECT_EQ(c.header.zhiFuText, "天禽");
    EXPECT_EQ(c.header.zhiShiText, "死门");
    // The duty door goes to the home palace of the hour branch: 死门 stands in palace 4, the place
    // of 辰. The flying plate, which counts steps from the centre, puts it in palace 9 for the same
    // input.
    EXPECT_EQ(row(c, "roofDoor"), "伤门 开门 景门 死门 \u3000 生门 休门 杜门 惊门");
}

TEST(QiMenJianZong, YangThreeBingYin) {
    const QiMenChart c = jianZong(3, "丙寅", "丙寅");
    EXPECT_EQ(row(c, "darkGz"), "戊辰 己巳 庚午 辛未 壬申 癸酉 乙丑 丙寅 丁卯");
    EXPECT_EQ(text(c, 1, "roofStar"), "天冲");
    EXPECT_EQ(text(c, 1, "roofGan"), "戊");
    EXPECT_EQ(text(c, 1, "roofDeity"), "值符");
    EXPECT_EQ(text(c, 3, "earthDeity"), "值符");
    EXPECT_EQ(row(c, "roofDoor"), "生门 惊门 杜门 景门 \u3000 休门 开门 伤门 死门");
    EXPECT_EQ(palaceOf(c, 2)["isHorse"], true);
    EXPECT_EQ(palaceOf(c, 6)["isEmpty"], true);
    EXPECT_EQ(palaceOf(c, 6)["isDayEmpty"], true);
    EXPECT_EQ(text(c, 4, "attachRoofStar"), "");
    // The star key is present with an empty value, while the stem key is absent, so text() alone
    // would not show the difference.
    EXPECT_FALSE(has(c, 4, "attachRoofGan"));
}

TEST(QiMenJianZong, YinOneBingZi) {
    const QiMenChart c = jianZong(-1, "丙子", "丙子");
    EXPECT_EQ(text(c, 3, "roofStar"), "天英");
    EXPECT_EQ(text(c, 3, "roofGan"), "己");
    EXPECT_EQ(text(c, 3, "roofDeity"), "值符");
    EXPECT_EQ(row(c, "roofDoor"), "景门 开门 伤门 生门 \u3000 死门 惊门 杜门 休门");
}

// In yin dun the heaven stem is taken from palace P + O - S while the heaven star
// comes from palace S + O - P: away from palace S the stem is not the earth stem
// of the star's home palace. This is the plate's stated rule and is kept.
TEST(QiMenJianZong, YinHeavenStemComesFromPalacePPlusOMinusS) {
    const QiMenChart c = jianZong(-4, "庚午", "庚午");
    EXPECT_EQ(dutyStarPalaceIndex(-4, 4, 0, "庚午"), 1);  // S = 2
    // With O = 4 and S = 2, palace 3 takes its star from 2 + 4 - 3 = 3 and its stem from 3 + 4 - 2
    // = 5. In palace 2, where P equals S, both formulas give 4.
    EXPECT_EQ(text(c, 3, "roofStar"), "天冲");
    EXPECT_EQ(text(c, 3, "roofGan"), "乙");  // earth stem of palace 5, not that of palace 3
    EXPECT_EQ(text(c, 3, "earthGan"), "己");
    EXPECT_EQ(text(c, 2, "roofStar"), "天辅");  // duty star with the six-yi 戊
    EXPECT_EQ(text(c, 2, "roofGan"), "戊");
}

TEST(QiMenJianZong, CentreDoorAndHorseAndStarGateShun) {
    for (int ju : {-9, -4, 3, 7}) {
        const QiMenChart c = jianZong(ju, "辛卯", "丁亥");
        EXPECT_EQ(text(c, 5, "roofDoor"), "\u3000") << ju;
        // Built with isStarGateShun 0 and otherwise equal input: the option has no effect on these
        // rows, in yang or yin dun.
        const QiMenChart other = jianZong(ju, "辛卯", "丁亥", 0);
        for (const auto& key : {"roofStar", "roofGan", "roofDoor", "roofDeity", "darkGz", "earthDeity"})
            EXPECT_EQ(row(c, key), row(other, key)) << ju << key;
    }
    // Type 0 puts the horse in palace 2 for these same pillars, so palace 8 comes from the type.
    // An unset type gives the same result as type 2.
    EXPECT_EQ(palaceOf(jianZong(3, "丙寅", "丙寅", 1, 2), 8)["isHorse"], true);
    EXPECT_EQ(palaceOf(jianZong(3, "丙寅", "丙寅", 1, std::nullopt), 8)["isHorse"], true);
}
