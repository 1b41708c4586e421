// The palace record and the map forms of a chart, which the pages and the
// copy text read key for key.

#include <gtest/gtest.h>

#include <set>

#include "QiMenChartAccess.h"
#include "QiMenTestSupport.h"
#include "qimen/QiMenCalendar.h"
#include "qimen/QiMenCast.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;
using nlohmann::ordered_json;

// Setters append a key on first use and later calls overwrite the value in place, so the dumped
// string depends on call order and not on enum order. Comparing the dump rather than the object is
// what pins that order.
TEST(QiMenPalace, KeysKeepTheOrderTheyWereFirstSetIn) {
    QiMenPalace p;
    EXPECT_EQ(p.toJson(), ordered_json::object());
    EXPECT_EQ(p.luoshu(), 0);
    p.setText(PalaceKey::roofDoor, "休门");
    p.setLuoshu(3);
    p.setMark(PalaceKey::isEmpty, true);
    // Both stages are written even when the second is empty, so a reader can count on a
    // two-element array.
    p.setStages(PalaceKey::earthGanZs, "胎", "");
    p.setText(PalaceKey::earthGan, "戊");
    p.setText(PalaceKey::roofDoor, "死门");  // a second value keeps its place
    // A mark set to false is still stored: has() is true while mark() is false, and the key
    // appears in the dump.
    p.setMark(PalaceKey::jx, false);
    EXPECT_EQ(p.toJson().dump(),
              R"({"roofDoor":"死门","luoshu":3,"isEmpty":true,"earthGanZs":["胎",""],"earthGan":"戊","jx":false})");
    EXPECT_TRUE(p.has(PalaceKey::jx));
    EXPECT_FALSE(p.mark(PalaceKey::jx));
    EXPECT_FALSE(p.has(PalaceKey::roofStar));
    // Reading a key that was never set gives empty text, or a pair of empty stages.
    EXPECT_EQ(p.text(PalaceKey::roofStar), "");
    EXPECT_EQ(p.stages(PalaceKey::roofGanZs), (QiMenPalace::Stages{"", ""}));
}

TEST(QiMenPalace, ValuesOfTheWrongKindAreIgnored) {
    QiMenPalace p;
    p.setText(PalaceKey::isHorse, "x");
    p.setText(PalaceKey::luoshu, "x");
    p.setMark(PalaceKey::earthGan, true);
    // Each call pairs a setter with a key of another kind. The write is dropped without an
    // exception, so the record stays empty.
    p.setStages(PalaceKey::jx, "a", "b");
    EXPECT_EQ(p.toJson(), ordered_json::object());
    EXPECT_EQ(p.text(PalaceKey::isHorse), "");
    EXPECT_FALSE(p.mark(PalaceKey::earthGan));
}

TEST(QiMenPalace, EveryKeyHasItsMapName) {
    std::set<std::string> names;
    // A set drops duplicates, so its size reaches kPalaceKeyCount only if no two keys share a
    // name. The value one past the last key gives an empty name.
    for (int k = 0; k < kPalaceKeyCount; ++k)
        names.insert(std::string(palaceKeyName(static_cast<PalaceKey>(k))));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kPalaceKeyCount));
    EXPECT_EQ(palaceKeyName(PalaceKey::roofStarYueWangTag), "roofStarYueWangTag");
    EXPECT_EQ(palaceKeyName(PalaceKey::luoshu), "luoshu");
    EXPECT_EQ(palaceKeyName(static_cast<PalaceKey>(kPalaceKeyCount)), "");
}

TEST(QiMenChartMaps, HeaderAndPalaceMapsOfACast) {
    const CivilDateTime m{2024, 2, 10, 23, 30, 0, 0};
    QiMenOptions o;
    o.dateStr = m;
    o.juType = 2;
    QiMenPageChoice page;
    page.dingJu = 2;
    const auto r = castQiMenChart(m, o, page, CoreCalendarSource(false));
    const QiMenChartMaps maps = r.chart.toJson();
    EXPECT_EQ(keysOf(maps.header), (std::vector<std::string>{"dayGan", "hourGan", "baziList", "juText", "xunText",
                                                             "zhiFuText", "zhiShiText"}));
    EXPECT_EQ(maps.header["baziList"], ordered_json(r.pillars));
    EXPECT_EQ(maps.header["juText"], r.chart.header.juText);
    ASSERT_EQ(maps.palaces.size(), 9u);
    // Palaces follow gridOrder, so index i is a grid cell and not the palace number.
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(maps.palaces[i], r.chart.palaces[i].toJson());
        EXPECT_EQ(maps.palaces[i]["luoshu"], gridOrder[i]);
    }

    // An empty chart has an empty header map and no palaces.
    const QiMenChartMaps none = QiMenChart{}.toJson();
    EXPECT_EQ(none.header, ordered_json::object());
    EXPECT_TRUE(none.palaces.empty());
}
