/*
 * Builds flying plates from chosen hour and day pillars and compares rows of palaces, read from
 * palace 1 to 9, with literal expected text. The plate tests go through flying(), which turns a
 * FlyingCase into pillars and options and calls the plate builder directly, so no calendar or ju
 * calculation takes part. A positive ju is yang dun, a negative one yin dun. The duty palace and
 * door offset functions are also checked on their own.
 */
#include <gtest/gtest.h>

#include "QiMenChartAccess.h"
#include "QiMenTestSupport.h"
#include "qimen/QiMenPlates.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;

namespace {

// The tests fill this by position, so the field order matters: {-1, "丙子", "丙子", 0, 0, 0} reaches
// starGateShun with its sixth value.
struct FlyingCase {
    int ju;
    std::string hour;
    std::string day;
    int attachType = 0;  // 0: palace 2; 1 with the term 冬至: palace 8
    int zhongMen = 0;
    int starGateShun = 1;
    std::optional<int> horseType = 0;
};

QiMenChart flying(const FlyingCase& f) {
    PillarCase s;
    s.hour = f.hour;
    s.day = f.day;
    QiMenOptions o;
    o.attachType = f.attachType;
    o.isZhongMen = f.zhongMen;
    o.isStarGateShun = f.starGateShun;
    o.horseType = f.horseType;
    return buildFlyingPlateFrom(makePillars(s), f.ju, 0, o);
}

} // namespace

TEST(QiMenFlying, YangOneJiaZiKeepsEverythingAtHome) {
    const QiMenChart c = flying({1, "甲子", "甲子"});
    EXPECT_EQ(row(c, "roofStar"), "天蓬 天芮 天冲 天辅 天禽 天心 天柱 天任 天英");
    EXPECT_EQ(row(c, "roofDoor"), "休门 死门 伤门 杜门 \u3000 开门 惊门 生门 景门");
    EXPECT_EQ(text(c, 1, "roofDeity"), "值符");
    EXPECT_EQ(text(c, 1, "earthDeity"), "值符");
    // The nine pillars after 甲子 walk forward from the palace after 1: 乙丑 in 2, 丙寅 in 3, until 癸酉
    // comes round to 1.
    EXPECT_EQ(text(c, 2, "darkGz"), "乙丑");
    EXPECT_EQ(text(c, 1, "darkGz"), "癸酉");
    EXPECT_EQ(palaceOf(c, 8)["isHorse"], true);
    EXPECT_EQ(palaceOf(c, 6)["isEmpty"], true);
    EXPECT_EQ(palaceOf(c, 6)["isDayEmpty"], true);
    EXPECT_EQ(text(c, 3, "attachRoofStar"), "");
    for (const char* key : {"earthStar", "earthDoor", "darkDry", "attachEarthGan", "attachRoofGan"})
        EXPECT_FALSE(has(c, 3, key)) << key;
    // Palace 3 has neither horse nor void, and the exact list shows that such flags then have no
    // key at all, while attachRoofStar stays as an empty string. The key order is checked too.
    std::vector<std::string> keys;
    const auto three = palaceOf(c, 3);
    for (auto it = three.begin(); it != three.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"luoshu", "earthGan", "darkGz", "earthDeity", "roofDoor",
                                              "roofStar", "roofGan", "roofDeity", "attachRoofStar"}));
}

TEST(QiMenFlying, DutyDoorOnTheCentreStandsInTheAttachPalace) {
    // 戊 lies in palace 3 and 丙寅 is two steps after 甲子, so 伤门 arrives in the centre (3, 4, 5). It
    // then stands in palace 2, while the dark pillar 丙寅 goes to palace 8.
    const QiMenChart c = flying({3, "丙寅", "丙寅"});
    EXPECT_EQ(c.header.zhiFuText, "天冲");
    EXPECT_EQ(c.header.zhiShiText, "伤门");
    EXPECT_EQ(row(c, "roofStar"), "天冲 天辅 天禽 天心 天柱 天任 天英 天蓬 天芮");
    EXPECT_EQ(text(c, 1, "roofGan"), "戊");
    EXPECT_EQ(text(c, 1, "roofDeity"), "值符");
    EXPECT_EQ(text(c, 3, "earthDeity"), "值符");
    EXPECT_EQ(row(c, "roofDoor"), "死门 伤门 杜门 开门 \u3000 惊门 生门 景门 休门");
    EXPECT_EQ(row(c, "darkGz"), "戊辰 己巳 庚午 辛未 壬申 癸酉 乙丑 丙寅 丁卯");
    EXPECT_EQ(palaceOf(c, 2)["isHorse"], true);
}

TEST(QiMenFlying, NineDoorModeWithZhongMen) {
    const QiMenChart c = flying({3, "丙寅", "丙寅", 0, 1});
    EXPECT_EQ(text(c, 4, "darkGz"), "乙丑");
    EXPECT_EQ(text(c, 5, "darkGz"), "丙寅");
    EXPECT_EQ(text(c, 3, "darkGz"), "癸酉");
    // With 中门 in the cycle the centre can hold a door, so 伤门 stays in palace 5 and the dark pillar
    // 丙寅 with it.
    EXPECT_EQ(row(c, "roofDoor"), "生门 景门 休门 死门 伤门 杜门 中门 开门 惊门");
    EXPECT_EQ(c.header.zhiShiText, "伤门");
}

TEST(QiMenFlying, YinOneBingZi) {
    const QiMenChart c = flying({-1, "丙子", "丙子"});
    EXPECT_EQ(c.header.xunText, "甲戌己");
    // Both results are zero-based. 己 lies in palace 9 and two steps back is palace 7, index 6; the
    // hour stem 丙 lies in palace 3, index 2.
    EXPECT_EQ(dutyDoorPalaceIndex(-1, 9, "丙子"), 6);
    EXPECT_EQ(dutyStarPalaceIndex(-1, 9, 1, "丙子"), 2);
    EXPECT_EQ(row(c, "earthGan"), "戊 乙 丙 丁 癸 壬 辛 庚 己");
    EXPECT_EQ(row(c, "roofStar"), "天柱 天任 天英 天蓬 天芮 天冲 天辅 天禽 天心");
    EXPECT_EQ(row(c, "roofDoor"), "伤门 杜门 开门 惊门 \u3000 生门 景门 休门 死门");
    EXPECT_EQ(row(c, "roofDeity"), "太阴 螣蛇 值符 九天 九地 玄武 太常 白虎 六合");
    EXPECT_EQ(text(c, 8, "darkGz"), "乙亥");
    EXPECT_EQ(text(c, 7, "darkGz"), "丙子");
    EXPECT_EQ(text(c, 9, "darkGz"), "癸未");
    for (int p : {2, 7}) {
        EXPECT_EQ(palaceOf(c, p)["isEmpty"], true) << p;
        EXPECT_EQ(palaceOf(c, p)["isDayEmpty"], true) << p;
    }
}

TEST(QiMenFlying, YinStarsAndDoorsBackwardWhenNotAlwaysForward) {
    const QiMenChart forward = flying({-1, "丙子", "丙子"});
    const QiMenChart c = flying({-1, "丙子", "丙子", 0, 0, 0});
    // The duty star 天英 keeps palace 3 and the duty door 景门 keeps palace 7; what turns round is the
    // direction in which the others follow them.
    EXPECT_EQ(row(c, "roofStar"), "天芮 天蓬 天英 天任 天柱 天心 天禽 天辅 天冲");
    EXPECT_EQ(text(c, 4, "roofGan"), "庚");
    EXPECT_EQ(row(c, "roofDoor"), "开门 杜门 伤门 死门 \u3000 休门 景门 生门 惊门");
    for (const char* key : {"roofDeity", "earthGan", "darkGz", "earthDeity"})
        EXPECT_EQ(row(c, key), row(forward, key)) << key;
}

TEST(QiMenFlying, XunHeadInTheCentre) {
    const QiMenChart c = flying({5, "戊辰", "戊辰"});
    EXPECT_EQ(c.header.zhiFuText, "天禽");
    EXPECT_EQ(c.header.zhiShiText, "死门");
    EXPECT_EQ(row(c, "roofStar"), "天蓬 天芮 天冲 天辅 天禽 天心 天柱 天任 天英");
    // The centre has no door of its own, so 死门 serves as duty door. It still counts from palace 5:
    // four steps to 戊辰 end in palace 9.
    EXPECT_EQ(row(c, "roofDoor"), "伤门 杜门 开门 惊门 \u3000 生门 景门 休门 死门");
}

TEST(QiMenFlying, YinSevenWithAttachPalaceEight) {
    const QiMenChart c = flying({-7, "丙寅", "丙寅", 1});
    EXPECT_EQ(text(c, 3, "darkGz"), "乙丑");  // the walk starts after palace 4
    EXPECT_EQ(text(c, 4, "darkGz"), "癸酉");
    EXPECT_EQ(text(c, 2, "darkGz"), "丙寅");
    EXPECT_EQ(row(c, "roofDoor"), "景门 休门 死门 伤门 \u3000 杜门 开门 惊门 生门");
    EXPECT_EQ(text(c, 9, "roofStar"), "天柱");
    EXPECT_EQ(text(c, 9, "roofGan"), "戊");
}

TEST(QiMenFlying, HorseRules) {
    EXPECT_EQ(palaceOf(flying({1, "甲子", "庚午", 0, 0, 1, 1}), 2)["isHorse"], true);
    EXPECT_EQ(palaceOf(flying({1, "甲子", "庚午", 0, 0, 1, 2}), 8)["isHorse"], true);
    // Both pillars are 庚午, whose horse 申 belongs to palace 2, so palace 8 shows that an unset type
    // reads neither of them.
    EXPECT_EQ(palaceOf(flying({1, "庚午", "庚午", 0, 0, 1, std::nullopt}), 8)["isHorse"], true);
}

TEST(QiMenFlying, CentreAlwaysHasStarStemAndDeity) {
    for (int ju : {-9, -5, -2, 1, 4, 8})
        for (int zhongMen : {0, 1}) {
            const QiMenChart c = flying({ju, "辛卯", "丁亥", 0, zhongMen});
            EXPECT_NE(text(c, 5, "roofStar"), "") << ju;
            EXPECT_NE(text(c, 5, "roofGan"), "") << ju;
            EXPECT_NE(text(c, 5, "roofDeity"), "") << ju;
            EXPECT_EQ(text(c, 5, "roofDoor") == "\u3000", zhongMen == 0) << ju;
        }
}

TEST(QiMenFlying, DoorOffsetTables) {
    std::vector<int> forward, backward;
    for (const auto& door : flyingDoors) {
        forward.push_back(flyingDoorIndex(1, 2, door));
        backward.push_back(flyingDoorIndex(0, 2, door));
    }
    // From palace 2 the door number shifts by one: 死门, number 1, gives 0 forward and 2 backward,
    // and 休门 wraps to 7 forward.
    EXPECT_EQ(forward, (std::vector<int>{7, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(backward, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    for (int palace : {1, 5})
        for (int e = 0; e < 8; ++e) {
            EXPECT_EQ(flyingDoorIndex(1, palace, flyingDoors[static_cast<std::size_t>(e)]), e);
            EXPECT_EQ(flyingDoorIndex(0, palace, flyingDoors[static_cast<std::size_t>(e)]), e);
        }
    // An unknown direction, door or palace also gives 0, which is a valid offset as well, so
    // callers can't tell the two apart by the result.
    EXPECT_EQ(flyingDoorIndex(2, 3, "休门"), 0);
    EXPECT_EQ(flyingDoorIndex(1, 3, "中门"), 0);
    EXPECT_EQ(flyingDoorIndex(1, 10, "休门"), 0);
}
