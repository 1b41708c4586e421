// The engine on the calendar core against moments worked out independently
// (tools/qimen/gen_reference_fixture.py): term moments from PyEphem (VSOP87),
// day pillars from the Julian day count, the 阴阳遁 verse for the ju numbers,
// 超神接气置闰 by half years, and the rotating plate by 值符随时干、值使随时支.
// The first two moments are the well-known reference charts 2016-12-02 17:00
// (小雪中元 阴八局) and 2021-03-09 09:00 (惊蛰中元 阳七局).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "QiMenChartAccess.h"
#include "qimen/JuFixing.h"
#include "qimen/QiMenCast.h"
#include "qimen/QiMenCalendar.h"
#include "qimen/QiMenPlates.h"
#include "qimen/QiMenTables.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;
using nlohmann::ordered_json;

namespace {

ordered_json loadFixture() {
    const char* root = std::getenv("OVANTU_TEST_DATA");
    std::ifstream in(std::string(root ? root : "tests") + "/qimen/qimen_reference_moments.json");
    return in ? ordered_json::parse(in) : ordered_json();
}

CivilDateTime momentOf(const std::string& text) {
    return *parseYmdHms(text + ":00");
}

std::string outerRow(const QiMenChart& c, const char* key) {
    std::string out;
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9})
        out += (out.empty() ? "" : " ") + text(c, p, key);
    return out;
}

} // namespace

TEST(QiMenReference, JuAndRotatingPlateOfReferenceMoments) {
    const ordered_json fixture = loadFixture();
    ASSERT_TRUE(fixture.contains("moments")) << "fixture missing";
    ASSERT_GE(fixture["moments"].size(), 20u);
    const CoreCalendarSource calendar(false);
    for (const auto& row : fixture["moments"]) {
        const std::string when = row["moment"];
        SCOPED_TRACE(when + " " + row["note"].get<std::string>());
        const CivilDateTime m = momentOf(when);
        const PillarList p = calendar.pillarInfoList(m);
        ASSERT_EQ(p.size(), 34u);
        // The calendar's inputs agree with the independent ones.
        EXPECT_EQ(p[4] + p[5], row["dayPillar"]);
        EXPECT_EQ(p[6] + p[7], row["hourPillar"]);
        EXPECT_EQ(p[20], row["term"]);
        EXPECT_EQ(p[22], row["nextTerm"]);
        const auto termMoment = parseYmdHms(p[21]);
        ASSERT_TRUE(termMoment);
        const auto expectedTerm = parseYmdHms(row["termMoment"]);
        EXPECT_LE(std::llabs(termMoment->localSeconds() - expectedTerm->localSeconds()), 120) << p[21];

        const auto chaiBu = juByChaiBu(p);
        ASSERT_TRUE(chaiBu);
        EXPECT_EQ(chaiBu->juNum, row["chaiBuJu"].get<int>());
        EXPECT_EQ(yuanNames[static_cast<std::size_t>(chaiBu->yuan)], row["yuan"].get<std::string>());

        const auto zhiRun = juByZhiRun(p, m, calendar);
        ASSERT_TRUE(zhiRun);
        EXPECT_EQ(zhiRun->juNum, row["zhiRunJu"].get<int>());
        EXPECT_EQ(termNameAt(zhiRun->termIndex), row["zhiRunTerm"].get<std::string>());
        EXPECT_EQ(zhiRun->desc->find("（润）") != std::string::npos, row["zhiRunLeap"].get<bool>()) << *zhiRun->desc;

        QiMenOptions o;
        o.dateStr = m;
        o.juType = 2;
        o.attachType = fixture["attachPalace"] == 2 ? 0 : 1;
        const QiMenChart c = buildRotatingPlate(o, calendar);
        const auto& plate = row["rotatingChaiBu"];
        EXPECT_EQ(c.header.zhiFuText, plate["zhiFuText"]);
        EXPECT_EQ(c.header.zhiShiText, plate["zhiShiText"]);
        for (const char* key : {"roofStar", "roofGan", "roofDoor", "roofDeity"})
            EXPECT_EQ(outerRow(c, key), plate[key].get<std::string>()) << key;
    }
}

TEST(QiMenReference, ZhiRunOf20231220DerivedFromTheCalendarsTermMoments) {
    // The calendar core puts the 2023 夏至 on a 庚戌 day (day 2 after the 上元 符头
    // 己酉), so the yin half's terms begin 2 days before their nominal dates: 大雪's
    // 符头 is 23:00 on 2023-12-01 and 冬至's 23:00 on 2023-12-16 (163 and 178 days
    // on). 2023-12-20 12:00 is past it: 冬至. The 冬至 itself lies on 甲寅 (day 6 of
    // its fifteen), so no leap; the day 壬子 is the fourth of the 上元 from 己酉:
    // 冬至上元, 阳遁一局.
    const CoreCalendarSource calendar(false);
    const auto summer = calendar.solsticeDayPillar(2023, 11);
    const auto winter = calendar.solsticeDayPillar(2023, 23);
    ASSERT_TRUE(summer && winter);
    EXPECT_EQ(summer->dayGz, "庚戌");
    EXPECT_EQ(winter->dayGz, "甲寅");
    EXPECT_EQ(summer->dayTime.month, 6);
    EXPECT_EQ(summer->dayTime.day, 21);
    EXPECT_EQ(winter->dayTime.day, 22);

    const CivilDateTime m{2023, 12, 20, 12, 0, 0, 0};
    const PillarList p = calendar.pillarInfoList(m);
    EXPECT_EQ(p[20], "大雪");
    const auto ju = juByZhiRun(p, m, calendar);
    ASSERT_TRUE(ju);
    EXPECT_EQ(ju->juNum, 1);
    EXPECT_EQ(ju->desc.value_or(""), "冬至上元，第4天,节,isLeepTerm:false");
    EXPECT_EQ(juByChaiBu(p)->juNum, -4);  // 拆补 stays in 大雪: 大雪上元 阴四局
}

TEST(QiMenReference, ZiShiSettingChoosesTheSolsticeDayPillar) {
    // The 2019 夏至 fell at 23:54 on 06-21 (己丑): the day moves on at 23:00 unless
    // the setting keeps the calendar date.
    EXPECT_EQ(CoreCalendarSource(false).solsticeDayPillar(2019, 11)->dayGz, "庚寅");
    EXPECT_EQ(CoreCalendarSource(true).solsticeDayPillar(2019, 11)->dayGz, "己丑");
    EXPECT_FALSE(CoreCalendarSource(false).solsticeDayPillar(2019, 5));
}

TEST(QiMenReference, CastAt2330ShowsTheNextDaysPillarWhenZiShiIsOff) {
    const CivilDateTime m{2018, 1, 15, 23, 30, 0, 0};
    QiMenOptions o;
    o.dateStr = m;
    o.juType = 2;
    const auto off = castQiMenChart(m, o, {}, CoreCalendarSource(false));
    EXPECT_EQ(off.pillarHeader, "丁酉年 癸丑月 戊申日 壬子时");
    const auto on = castQiMenChart(m, o, {}, CoreCalendarSource(true));
    EXPECT_EQ(on.pillarHeader, "丁酉年 癸丑月 丁未日 壬子时");
    EXPECT_EQ(off.message, "");
    EXPECT_EQ(off.chart.palaces.size(), 9u);
}
