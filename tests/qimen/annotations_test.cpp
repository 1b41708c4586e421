/*
 * Checks the marks and tags written onto finished palaces. markStemStrikes and annotatePalaces
 * change a vector of palaces in place, and the tests then read the result as JSON maps, the form
 * in which the keys are visible. The state and stage functions are first pinned row by row against
 * quoted text; later tests check that the annotations carry the same values, on hand-made palaces
 * and on whole rotating and flying plates.
 */
#include <gtest/gtest.h>

#include "QiMenChartAccess.h"
#include "QiMenTestSupport.h"
#include "qimen/PalaceAnnotations.h"
#include "qimen/QiMenPlates.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;
using nlohmann::ordered_json;

namespace {

// The roof stem comes before the earth stem in the arguments; swapping them would exchange the
// expected jx and jx2.
QiMenPalace palace(int luoshu, const char* roofGan, const char* earthGan) {
    QiMenPalace m;
    m.setLuoshu(luoshu);
    m.setText(PalaceKey::earthGan, earthGan);
    m.setText(PalaceKey::roofGan, roofGan);
    return m;
}

// The palace maps of the palaces, as the pages read them.
std::vector<ordered_json> mapsOf(const std::vector<QiMenPalace>& palaces) {
    std::vector<ordered_json> out;
    for (const auto& p : palaces)
        out.push_back(p.toJson());
    return out;
}


// Joins the states of nine stars in a fixed order. The quoted rows depend on that order, so moving
// a star here means rewriting each of them.
std::string starRow(int palaceOrMonth, bool month) {
    std::string out;
    for (const char* star : {"天蓬", "天任", "天冲", "天辅", "天禽", "天英", "天芮", "天柱", "天心"})
        out += (out.empty() ? "" : " ") +
               std::string(month ? starStateByMonth(palaceOrMonth, star) : starStateByPalace(palaceOrMonth, star));
    return out;
}

std::string doorRow(int palaceOrMonth, bool month) {
    std::string out;
    for (const char* door : {"休门", "死门", "伤门", "杜门", "中门", "开门", "惊门", "生门", "景门"})
        out += (out.empty() ? "" : " ") +
               std::string(month ? doorStateByMonth(palaceOrMonth, door) : doorStateByPalace(palaceOrMonth, door));
    return out;
}

} // namespace

TEST(QiMenAnnotations, StrikeMarks) {
    // jx marks a strike by the roof stem and jx2 one by the earth stem, but jx2 stays false when
    // jx is set. In palace 4, 癸 below 乙 sets jx2, while the same 癸 below 壬 does not because 壬
    // already strikes. 辛 over 辛 in palace 9 likewise sets jx alone.
    std::vector<QiMenPalace> palaces{palace(4, "壬", "癸"), palace(4, "乙", "癸"), palace(3, "壬", "己"),
                                     palace(2, "己", "戊"), palace(8, "丙", "庚"), palace(9, "辛", "辛"),
                                     palace(5, "戊", "戊"), palace(1, "庚", "辛")};
    markStemStrikes(palaces);
    // The maps are const, and operator[] on a const JSON object requires the key to exist, so
    // false marks must be written out too.
    const auto ps = mapsOf(palaces);
    const bool jx[] = {true, false, false, true, false, true, false, false};
    const bool jx2[] = {false, true, false, false, true, false, false, false};
    for (std::size_t i = 0; i < ps.size(); ++i) {
        EXPECT_EQ(ps[i]["jx"], jx[i]) << i;
        EXPECT_EQ(ps[i]["jx2"], jx2[i]) << i;
        EXPECT_EQ(ps[i]["mp"], false) << i;
    }
}

TEST(QiMenAnnotations, QuotedStateRows) {
    // Stars and doors use different scales. In palace 1 (water) the water star 天蓬 is 相 but the
    // water door 休门 is 旺. An earth door, which overcomes water, is 迫 against the palace and 囚
    // against the month.
    EXPECT_EQ(starRow(1, false), "相 休 废 废 休 囚 休 旺 旺");
    EXPECT_EQ(starRow(6, true), "休 废 旺 旺 废 相 废 囚 囚");
    EXPECT_EQ(doorRow(1, false), "旺 迫 相 相 迫 休 休 迫 死");
    EXPECT_EQ(doorRow(1, true), "旺 囚 相 相 囚 休 休 囚 死");
    // Rows of the same phase are equal.
    EXPECT_EQ(starRow(3, false), starRow(4, false));
    EXPECT_EQ(doorRow(2, false), doorRow(8, false));
    // Months are numbered by branch from 子 = 1, so 1 and 12 are 子 and 亥, both water, and 6 and 7
    // are 巳 and 午, both fire.
    EXPECT_EQ(doorRow(1, true), doorRow(12, true));
    EXPECT_EQ(starRow(6, true), starRow(7, true));
    // Numbers outside the range and a blank door give an empty state instead of failing.
    EXPECT_EQ(starStateByPalace(0, "天蓬"), "");
    EXPECT_EQ(doorStateByMonth(13, "休门"), "");
    EXPECT_EQ(doorStateByPalace(1, "　"), "");
}

TEST(QiMenAnnotations, QuotedStageRows) {
    // A palace holding one branch fills only the first half of the pair, so row 1 has single
    // characters. Palace 8 holds 丑 and 寅, and 戊 reads 养 at the first and 长 at the second, joined
    // as 养长.
    const auto rowOf = [](int p) {
        std::string out;
        for (const auto& stem : stemRing) {
            const auto pair = palaceStemStages(p, stem);
            out += (out.empty() ? "" : " ") + pair[0] + pair[1];
        }
        return out;
    };
    EXPECT_EQ(rowOf(1), "胎 绝 死 长 帝 临 绝 胎 病");
    EXPECT_EQ(rowOf(8), "养长 死墓 墓绝 胎养 衰病 沐冠 死墓 养长 帝衰");
    EXPECT_EQ(rowOf(4), "冠临 帝衰 养长 死墓 墓绝 胎养 帝衰 冠临 沐冠");
    EXPECT_EQ(rowOf(6), "墓绝 胎养 衰病 沐冠 冠临 帝衰 胎养 墓绝 死墓");
    // The centre has no branch and 甲 is not among the stems of the plate, so both give a blank
    // pair.
    EXPECT_EQ(palaceStemStages(5, "戊"), (std::array<std::string, 2>{"", ""}));
    EXPECT_EQ(palaceStemStages(1, "甲"), (std::array<std::string, 2>{"", ""}));
}

TEST(QiMenAnnotations, StarAndDoorTagsAgainstPalaceAndMonth) {
    PillarCase s;
    s.month = "丙寅";  // month 3
    QiMenPalace m = palace(1, "辛", "戊");
    m.setText(PalaceKey::roofStar, "天冲");
    m.setText(PalaceKey::roofDoor, "死门");
    std::vector<QiMenPalace> palaces{m};
    annotatePalaces(palaces, makePillars(s));
    auto ps = mapsOf(palaces);
    EXPECT_EQ(ps[0]["roofStarWangTag"], "废");
    // Wood star 天冲 is 废 in water palace 1 but 相 in the wood month 寅. Month tags carry the prefix
    // 月, palace tags do not.
    EXPECT_EQ(ps[0]["roofStarYueWangTag"], "月相");
    EXPECT_EQ(ps[0]["roofDoorWangTag"], "迫");
    EXPECT_EQ(ps[0]["roofDoorYueWangTag"], "月死");
    EXPECT_EQ(ps[0]["roofGanZs"], ordered_json::array({"长", ""}));
    // No attached stem was set, yet the key is written with two blanks.
    EXPECT_EQ(ps[0]["attachRoofGanZs"], ordered_json::array({"", ""}));

    // 子 and 亥 are both water, so the month tag must come out the same for either.
    for (const char* month : {"甲子", "乙亥"}) {
        s.month = month;
        QiMenPalace two = palace(2, "戊", "己");
        two.setText(PalaceKey::roofStar, "天芮");
        two.setText(PalaceKey::roofDoor, "死门");
        std::vector<QiMenPalace> palaces2{two};
        annotatePalaces(palaces2, makePillars(s));
        auto p2 = mapsOf(palaces2);
        EXPECT_EQ(p2[0]["roofDoorWangTag"], "旺") << month;
        EXPECT_EQ(p2[0]["roofDoorYueWangTag"], "月囚") << month;
    }
}

TEST(QiMenAnnotations, GrowthStagesOfStems) {
    PillarCase s;
    std::vector<QiMenPalace> palaces{palace(8, "戊", "己"), palace(6, "乙", "戊")};
    palaces[0].setText(PalaceKey::attachRoofGan, "壬");
    annotatePalaces(palaces, makePillars(s));
    auto ps = mapsOf(palaces);
    EXPECT_EQ(ps[0]["roofGanZs"], ordered_json::array({"养", "长"}));
    EXPECT_EQ(ps[0]["earthGanZs"], ordered_json::array({"死", "墓"}));
    EXPECT_EQ(ps[0]["attachRoofGanZs"], ordered_json::array({"衰", "病"}));
    EXPECT_EQ(ps[1]["roofGanZs"], ordered_json::array({"死", "墓"}));
}

TEST(QiMenAnnotations, CentrePalacesOfEachPlate) {
    PillarCase s;
    s.hour = "丙寅";
    s.month = "丙寅";
    const PillarList p = makePillars(s);
    QiMenOptions o;
    o.attachType = 0;
    o.isZhongMen = 0;
    o.isStarGateShun = 1;

    QiMenChart rotating = buildRotatingPlateFrom(p, 3, 0, o);
    annotatePalaces(rotating.palaces, p);
    const auto centre = palaceOf(rotating, 5);
    // The rotating centre has no star, so its star tags are absent, while its door tags exist and
    // hold a full-width blank.
    for (const char* key : {"roofGanZs", "earthGanZs", "attachRoofGanZs"})
        EXPECT_EQ(centre[key], ordered_json::array({"", ""})) << key;
    EXPECT_FALSE(centre.contains("roofStarWangTag"));
    EXPECT_FALSE(centre.contains("roofStarYueWangTag"));
    EXPECT_EQ(centre["roofDoorWangTag"], "\u3000");
    EXPECT_EQ(centre["roofDoorYueWangTag"], "\u3000");

    QiMenChart flying = buildFlyingPlateFrom(p, 3, 0, o);
    annotatePalaces(flying.palaces, p);
    const auto fc = palaceOf(flying, 5);
    EXPECT_EQ(fc["roofDoorWangTag"], "\u3000");
    // The flying centre does carry a star, and palace 5 is valid for star states although it has
    // no growth stages.
    EXPECT_EQ(fc["roofStarWangTag"], std::string(starStateByPalace(5, fc["roofStar"].get<std::string>())));
    for (int palaceNumber = 1; palaceNumber <= 9; ++palaceNumber)
        EXPECT_EQ(palaceOf(flying, palaceNumber)["attachRoofGanZs"], ordered_json::array({"", ""}));
}
