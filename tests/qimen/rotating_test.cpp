#include <gtest/gtest.h>

#include "QiMenChartAccess.h"
#include "QiMenTestSupport.h"
#include "qimen/QiMenPlates.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;

namespace {

QiMenChart rotating(int ju, const std::string& hour, int attachType = 0, const std::string& day = "甲子",
                    int juType = 2, std::optional<int> horseType = 0) {
    PillarCase s;
    s.hour = hour;
    s.day = day;
    QiMenOptions o;
    o.attachType = attachType;
    o.juType = juType;
    o.horseType = horseType;
    return buildRotatingPlateFrom(makePillars(s), ju, 0, o);
}

} // namespace

TEST(QiMenRotating, YangOneJiaZiIsFuYin) {
    const QiMenChart c = rotating(1, "甲子");
    ASSERT_EQ(c.palaces.size(), 9u);
    // Grid order 4 9 2 / 3 5 7 / 8 1 6.
    std::vector<int> order;
    for (const auto& p : c.palaces)
        order.push_back(p.luoshu());
    EXPECT_EQ(order, (std::vector<int>{4, 9, 2, 3, 5, 7, 8, 1, 6}));
    EXPECT_EQ(row(c, "earthGan"), "戊 己 庚 辛 壬 癸 丁 丙 乙");
    EXPECT_EQ(text(c, 2, "attachEarthGan"), "壬");
    EXPECT_EQ(text(c, 2, "attachEarthStar"), "天禽");
    EXPECT_EQ(text(c, 8, "attachEarthGan"), "");
    EXPECT_EQ(row(c, "roofGan", true), row(c, "earthGan", true));
    EXPECT_EQ(row(c, "roofStar", true), row(c, "earthStar", true));
    EXPECT_EQ(row(c, "roofDoor", true), row(c, "earthDoor", true));
    EXPECT_EQ(text(c, 2, "attachRoofStar"), "天禽");
    EXPECT_EQ(text(c, 2, "attachRoofGan"), "壬");
    EXPECT_EQ(row(c, "roofDeity", true), "值符 玄武 太阴 六合 九天 九地 螣蛇 白虎");
    EXPECT_EQ(c.header.zhiFuText, "天蓬");
    EXPECT_EQ(c.header.zhiShiText, "休门");
    EXPECT_EQ(c.header.juText, "阳遁一局");
    EXPECT_EQ(c.header.xunText, "甲子戊");
    EXPECT_EQ(c.header.hourGan, "戊");
    EXPECT_EQ(c.header.dayGan, "戊");
    // The duty door stays in palace 1, whose earth stem is the hour's 戊: the hidden
    // stems start from the centre.
    EXPECT_EQ(row(c, "darkDry"), "癸 丁 丙 乙 戊 己 庚 辛 壬");
}

TEST(QiMenRotating, CentrePalaceCarriesOnlyItsEarthKeys) {
    const QiMenChart c = rotating(1, "丙寅");
    const auto& centre = palaceOf(c, 5);
    std::vector<std::string> keys;
    for (auto it = centre.begin(); it != centre.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"luoshu", "earthGan", "earthStar", "earthDoor", "darkDry",
                                              "attachDarkDry", "attachRoofStar"}));
    EXPECT_TRUE(centre.value("roofGan", nlohmann::ordered_json()).is_null());  // reads as null
    EXPECT_FALSE(centre.contains("roofStar"));
    EXPECT_FALSE(centre.contains("roofDeity"));
    EXPECT_FALSE(centre.contains("isEmpty"));
    EXPECT_EQ(text(c, 5, "earthStar"), "天禽");
    EXPECT_EQ(text(c, 5, "earthDoor"), "");
}

TEST(QiMenRotating, JiaHourIsFuYinInEveryJu) {
    for (int ju : {-9, -4, 2, 7})
        for (const char* hour : {"甲戌", "甲午", "甲寅"}) {
            const QiMenChart c = rotating(ju, hour, 1);
            EXPECT_EQ(row(c, "roofGan", true), row(c, "earthGan", true)) << ju << hour;
            EXPECT_EQ(row(c, "roofStar", true), row(c, "earthStar", true)) << ju << hour;
            EXPECT_EQ(row(c, "roofDoor", true), row(c, "earthDoor", true)) << ju << hour;
        }
    EXPECT_EQ(rotating(-9, "甲午").header.hourGan, "辛");
}

TEST(QiMenRotating, XunHeadInTheCentre) {
    // Yang 1, hour 乙巳: the xun 甲辰 hides under 壬, the centre stem. The duty star
    // is 天禽 and the duty door that of the attach palace 2.
    const QiMenChart c = rotating(1, "乙巳");
    EXPECT_EQ(xunHeadPalaceNumber(1, "乙巳"), 5);
    EXPECT_EQ(c.header.zhiFuText, "天禽");
    EXPECT_EQ(c.header.zhiShiText, "死门");
    // 天芮 with the riding 天禽 and 壬 moves over the hour stem 乙 in palace 9.
    EXPECT_EQ(text(c, 9, "roofStar"), "天芮");
    EXPECT_EQ(text(c, 9, "roofGan"), "己");
    EXPECT_EQ(text(c, 9, "attachRoofStar"), "天禽");
    EXPECT_EQ(text(c, 9, "attachRoofGan"), "壬");
    EXPECT_EQ(text(c, 9, "roofDeity"), "值符");
    // One hour after the head: palace 6 receives the duty door.
    EXPECT_EQ(text(c, 6, "roofDoor"), "死门");
}

TEST(QiMenRotating, DutyDoorCountOnTheCentreGoesToTheAttachPalace) {
    // Yang 1, hour 戊辰: four hours after 甲子 the count reaches palace 5.
    EXPECT_EQ(rotatingZhiShiIndex(1, 2, "戊辰"), 5);  // ring index of palace 2
    EXPECT_EQ(rotatingZhiShiIndex(1, 8, "戊辰"), 1);
    const QiMenChart c = rotating(1, "戊辰");
    EXPECT_EQ(text(c, 2, "roofDoor"), "休门");
}

TEST(QiMenRotating, AttachTypeChoosesTheAttachPalace) {
    const QiMenChart c = rotating(1, "甲子", 1);  // term 冬至: 阳艮
    EXPECT_EQ(text(c, 8, "attachEarthGan"), "壬");
    EXPECT_EQ(text(c, 2, "attachEarthGan"), "");
}

TEST(QiMenRotating, HorseAndVoidMarksArePresentOnlyWhereTrue) {
    const QiMenChart c = rotating(1, "甲子", 0, "甲子", 2, 2);  // horseType 2: the horse of 子
    EXPECT_EQ(palaceOf(c, 8)["isHorse"], true);
    EXPECT_EQ(palaceOf(c, 6)["isEmpty"], true);
    EXPECT_EQ(palaceOf(c, 6)["isDayEmpty"], true);
    for (int p : {1, 2, 3, 4, 5, 7, 9}) {
        EXPECT_FALSE(has(c, p, "isHorse")) << p;
        EXPECT_FALSE(has(c, p, "isEmpty")) << p;
        EXPECT_FALSE(has(c, p, "isDayEmpty")) << p;
    }
    const QiMenChart hour = rotating(1, "丙寅", 0, "丙子", 2, 0);  // horse of 寅 is 申
    EXPECT_EQ(palaceOf(hour, 2)["isHorse"], true);
    EXPECT_EQ(palaceOf(hour, 6)["isEmpty"], true);     // hour 丙寅: 戌亥
    EXPECT_EQ(palaceOf(hour, 2)["isDayEmpty"], true);  // day 丙子: 申酉
    EXPECT_EQ(palaceOf(hour, 7)["isDayEmpty"], true);
    EXPECT_FALSE(has(hour, 6, "isDayEmpty"));
    const QiMenChart absent = rotating(1, "丙寅", 0, "丙子", 2, std::nullopt);
    EXPECT_EQ(palaceOf(absent, 8)["isHorse"], true);
}

TEST(QiMenRotating, YinPanHiddenStemsTurnWithTheDoor) {
    const QiMenChart c = rotating(-3, "丙寅", 0, "甲子", 4);
    // Not 伏吟: each palace takes the earth stem of palace (i + Y - Z).
    EXPECT_EQ(text(c, 5, "darkDry"), "");
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9})
        EXPECT_NE(text(c, p, "darkDry"), "<absent>") << p;
    const QiMenChart fu = rotating(1, "甲子", 0, "甲子", 4);  // 伏吟 in palace 1
    EXPECT_EQ(row(fu, "darkDry"), "癸 丁 丙 乙 戊 己 庚 辛 壬");
    EXPECT_EQ(text(fu, 2, "attachDarkDry"), "戊");  // the riding 天禽 takes the centre's
    EXPECT_EQ(text(fu, 8, "attachDarkDry"), "");
}

TEST(QiMenRotating, BadInputGivesAnEmptyChart) {
    EXPECT_TRUE(rotating(0, "甲子").empty());
    EXPECT_TRUE(rotating(10, "甲子").empty());
    EXPECT_TRUE(rotating(3, "甲丑").empty());
}
