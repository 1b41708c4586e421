// Long-range invariants of the engine on the calendar core: every moment the
// calendar accepts gets a ju and complete plates.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "QiMenChartAccess.h"
#include "base/DebugLog.h"
#include "qimen/JuFixing.h"
#include "qimen/QiMenCalendar.h"
#include "qimen/QiMenCast.h"
#include "qimen/QiMenTables.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;

namespace {

std::multiset<std::string> outerValues(const QiMenChart& c, const char* key) {
    std::multiset<std::string> out;
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9})
        out.insert(text(c, p, key));
    return out;
}

std::multiset<std::string> ringSet(const auto& names) { return {names.begin(), names.end()}; }

} // namespace

TEST(QiMenInvariants, ZhiRunTermStaysNextToTheTermInForce) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const CoreCalendarSource calendar(false);
    // Every 3rd day from 1901 to 2099, at an hour that walks through the day.
    CivilDateTime m{1901, 3, 1, 0, 0, 0, 0};
    int hour = 0;
    int checked = 0;
    while (m.year < 2100) {
        m.hour = hour;
        const PillarList p = calendar.pillarInfoList(m);
        ASSERT_EQ(p.size(), 34u) << formatYmdHm(m);
        const auto ju = juByZhiRun(p, m, calendar);
        ASSERT_TRUE(ju) << formatYmdHm(m);
        const int a = termIndexOf(p[20]);
        const int distance = floorMod(ju->termIndex - a + 12, 24) - 12;  // [-12, 11]
        EXPECT_TRUE(distance >= -1 && distance <= 1) << formatYmdHm(m) << " " << *ju->desc;
        EXPECT_NE(ju->juNum, 0);
        EXPECT_EQ(ju->juNum > 0, ju->termIndex < 12);
        m = m.plusDays(3);
        hour = (hour + 7) % 24;
        ++checked;
    }
    EXPECT_GT(checked, 24000);
}

TEST(QiMenInvariants, EveryPlateIsComplete) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const CoreCalendarSource calendar(false);
    CivilDateTime m{1990, 1, 1, 0, 0, 0, 0};
    int hour = 0;
    while (m.year < 2040) {
        m.hour = hour;
        for (int dingJu : {0, 1, 2, 4})
            for (bool isFp : {false, true}) {
                QiMenOptions o;
                o.dateStr = m;
                o.juType = dingJu;
                o.attachType = (m.day + dingJu) % 5;
                QiMenPageChoice page;
                page.dingJu = dingJu;
                page.isFp = isFp;
                const auto r = castQiMenChart(m, o, page, calendar);
                ASSERT_EQ(r.message, "") << formatYmdHm(m) << dingJu << isFp;
                ASSERT_EQ(r.chart.palaces.size(), 9u);
                EXPECT_EQ(outerValues(r.chart, "roofDoor"), ringSet(ringDoors)) << formatYmdHm(m) << dingJu << isFp;
                EXPECT_EQ(outerValues(r.chart, "earthGan").size(), 8u);
                const bool flying = dingJu == 4 || isFp;
                if (flying) {
                    std::multiset<std::string> stars = outerValues(r.chart, "roofStar");
                    stars.insert(text(r.chart, 5, "roofStar"));
                    EXPECT_EQ(stars, ringSet(nineStars)) << formatYmdHm(m);
                    EXPECT_EQ(text(r.chart, 5, "roofDoor"), "\u3000");
                } else {
                    EXPECT_EQ(outerValues(r.chart, "roofStar"), ringSet(ringStars)) << formatYmdHm(m);
                    EXPECT_EQ(outerValues(r.chart, "roofDeity"), ringSet(eightDeities));
                }
                for (const auto& palace : r.chart.palaces) {
                    EXPECT_TRUE(palace.contains("roofDoorWangTag"));
                    EXPECT_TRUE(palace.contains("jx"));
                }
            }
        m = m.plusDays(37);
        hour = (hour + 5) % 24;
    }
}

TEST(QiMenInvariants, MomentsOutsideTheCalendarGiveAMessage) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const CoreCalendarSource calendar(false);
    for (const CivilDateTime m : {CivilDateTime{2024, 2, 30, 12, 0, 0, 0}, CivilDateTime{2024, 13, 1, 0, 0, 0, 0},
                                  CivilDateTime{1500, 6, 1, 12, 0, 0, 0}, CivilDateTime{3000, 6, 1, 12, 0, 0, 0},
                                  CivilDateTime{1582, 10, 10, 0, 0, 0, 0}})
        for (int dingJu : {0, 1, 2, 4}) {
            QiMenOptions o;
            o.dateStr = m;
            o.juType = dingJu;
            QiMenPageChoice page;
            page.dingJu = dingJu;
            const auto r = castQiMenChart(m, o, page, calendar);
            if (r.chart.empty())
                EXPECT_NE(r.message, "") << formatYmdHm(m);
            else
                EXPECT_EQ(r.chart.palaces.size(), 9u);
        }
}
