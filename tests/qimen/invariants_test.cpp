// Long-range invariants of the engine on the calendar core: every moment the
// calendar accepts gets a ju and complete plates.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "QiMenChartAccess.h"
#include "base/DebugLog.h"
#include "qimen/JuFixing.h"
#include "qimen/QiMenCalendar.h"
#include "qimen/QiMenCast.h"
#include "qimen/QiMenTables.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;

namespace {

// A multiset keeps duplicates, so a door that stands in two palaces makes the comparison with the
// full ring fail. Palace 5 is left out because the ring names belong to the eight outer palaces.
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
    // The hour moves on by 7 with each sample. As 7 and 24 share no factor, 24 samples in a row
    // cover every hour of the day, including 23, when a 符头 day has already begun.
    int hour = 0;
    int checked = 0;
    while (m.year < 2100) {
        m.hour = hour;
        const PillarList p = calendar.pillarInfoList(m);
        // The list must have its full length before p[20], the term in force, is read. The
        // assertion ends the test otherwise.
        ASSERT_EQ(p.size(), 34u) << formatYmdHm(m);
        const auto ju = juByZhiRun(p, m, calendar);
        ASSERT_TRUE(ju) << formatYmdHm(m);
        const int a = termIndexOf(p[20]);
        // Signed distance on the circle of 24 terms, so the turn of the cycle counts as one step:
        // 冬至 (0) against 大雪 (23) gives floorMod(-11, 24) - 12 = 13 - 12 = 1.
        const int distance = floorMod(ju->termIndex - a + 12, 24) - 12;  // [-12, 11]
        EXPECT_TRUE(distance >= -1 && distance <= 1) << formatYmdHm(m) << " " << *ju->desc;
        // Zero is ruled out first, because the sign check below would accept it for any term of
        // the yin half, where juNum > 0 is expected to be false.
        EXPECT_NE(ju->juNum, 0);
        EXPECT_EQ(ju->juNum > 0, ju->termIndex < 12);
        m = m.plusDays(3);
        hour = (hour + 7) % 24;
        ++checked;
    }
    // Guards against a loop that ends early: about 72,600 days in steps of three give some 24,200
    // samples.
    EXPECT_GT(checked, 24000);
}

namespace {

// One day of the chain, reduced to what the block checks compare between neighbouring days.
struct ChainDay {
    CivilDateTime moment;
    int term = 0;
    bool leap = false;
    int yuan = 0;
};

// The 置闰 result of every day 1900..2099 at one time of day.
std::vector<ChainDay> zhiRunChain(const CoreCalendarSource& calendar, int hour, int minute) {
    std::vector<ChainDay> days;
    for (CivilDateTime m{1900, 1, 1, hour, minute, 0, 0}; m.year < 2100; m = m.plusDays(1)) {
        const PillarList p = calendar.pillarInfoList(m);
        if (p.empty())
            continue;  // the calendar's own range edge
        const auto ju = juByZhiRun(p, m, calendar);
        if (!ju)
            continue;  // the solstice before 1900 or after 2099 is out of the calendar
        EXPECT_EQ(ju->juNum, juDigit(ju->yuan, ju->termIndex)) << formatYmdHm(m);
        // The leap flag is taken from the description, which carries the mark （润） after the term
        // name. A change to that wording would make each leap look like a regular block here.
        days.push_back({m, ju->termIndex, ju->desc->find("（润）") != std::string::npos, ju->yuan});
    }
    return days;
}

// Half-years (year, 0 for 冬至 / 12 for 夏至) whose solstice opens its half late
// after a half that opened early: the last term before it is repeated.
std::set<std::pair<int, int>> leapHalves(const CoreCalendarSource& calendar) {
    std::set<std::pair<int, int>> out;
    // The 冬至 of 1900 is the starting value for the first comparison. Within a year 夏至 (12) is
    // visited before 冬至 (0), so before holds the solstice half a year earlier.
    int before = solsticeHead(calendar, 1900, 0)->diffDay;
    for (int year = 1901; year <= 2099; ++year)
        for (int half : {12, 0}) {
            const int w = solsticeHead(calendar, year, half)->diffDay;
            // diffDay counts the 上元 符头 itself as day 1, and day 9 still belongs to the early side.
            // A pair of 2 and then 11 gives a leap; 11 followed by 12 gives none, since the half
            // before did not open early.
            if (w > 9 && before <= 9)
                out.insert({year, half});
            before = w;
        }
    return out;
}

// Walks the chain once and checks three things: the order of the terms, the length of each block
// and yuan, and that the leaps found are those that leapHalves() derives from the solstices alone.
void checkChain(int hour, int minute) {
    const CoreCalendarSource calendar(false);
    const auto days = zhiRunChain(calendar, hour, minute);
    // The 200 years hold about 73,000 days; the margin allows for the days zhiRunChain() skips at
    // both ends of the calendar.
    ASSERT_GT(days.size(), 72000u);
    std::set<std::pair<int, int>> leapsSeen;
    std::size_t blockStart = 0;
    std::size_t yuanStart = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const ChainDay& d = days[i];
        if (d.leap) {
            EXPECT_TRUE(d.term == 11 || d.term == 23) << formatYmdHm(d.moment);
            // A repeated 芒种 (11) belongs to the 夏至 of its year and a repeated 大雪 (23) to the 冬至.
            // The set merges the days of one leap block into a single entry.
            leapsSeen.insert({d.moment.year, d.term == 11 ? 12 : 0});
        }
        if (i == 0)
            continue;
        const ChainDay& prev = days[i - 1];
        const int step = floorMod(d.term - prev.term, 24);
        // Forward by one term, or the same term; the same term again as a leap only
        // straight after its regular block.
        EXPECT_TRUE(step == 0 || step == 1) << formatYmdHm(d.moment) << " " << termNameAt(d.term) << " after "
                                            << termNameAt(prev.term);
        if (step == 0 && d.leap != prev.leap) {
            EXPECT_TRUE(d.leap && !prev.leap) << formatYmdHm(d.moment);
        }
        if (step == 1) {
            EXPECT_FALSE(prev.leap && d.leap) << formatYmdHm(d.moment);
        }
        const bool newBlock = step != 0 || d.leap != prev.leap;
        if (newBlock) {
            // blockStart is still 0 in the first block, which the start of the range may have cut
            // short, so its length is not checked. Lengths count entries, so a day skipped in
            // mid-range would also show up here as a short block.
            if (blockStart != 0) {
                EXPECT_EQ(i - blockStart, 15u) << "block ending " << formatYmdHm(prev.moment);
            }
            blockStart = i;
        }
        if (newBlock || d.yuan != prev.yuan) {
            if (yuanStart != 0) {
                EXPECT_EQ(i - yuanStart, 5u) << "yuan ending " << formatYmdHm(prev.moment);
            }
            yuanStart = i;
        }
    }
    EXPECT_EQ(leapsSeen, leapHalves(calendar));
}

} // namespace

TEST(QiMenInvariants, ZhiRunChainAtNoonOfEveryDay) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    checkChain(12, 0);
}

TEST(QiMenInvariants, ZhiRunChainAtHalfPastElevenOfEveryDay) {
    // At 23:30 a 符头 that starts at 23:00 is already in force, so this run covers the late hour
    // that the noon run can't reach.
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    checkChain(23, 30);
}

TEST(QiMenInvariants, ZhiRunAroundSolsticesOnTheNinthDayAndAfterElevenAtNight) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const CoreCalendarSource calendar(false);
    // The solstices 1950..2050 that lie on day 9 after their 上元 符头, and those
    // after 23:00: the two cases whose heads used to disagree.
    std::vector<std::pair<int, int>> ninth;
    std::vector<std::pair<int, int>> lateNight;
    for (int year = 1950; year <= 2050; ++year)
        for (int half : {12, 0}) {
            const auto s = solsticeHead(calendar, year, half);
            ASSERT_TRUE(s);
            // Day 9 is the last one that leapHalves() counts as early, so one day of difference
            // here would turn a regular half into a leap.
            if (s->diffDay == 9)
                ninth.push_back({year, half == 0 ? 12 : 6});
            if (s->termDate.hour == 23)
                lateNight.push_back({year, half == 0 ? 12 : 6});
        }
    EXPECT_EQ(ninth, (std::vector<std::pair<int, int>>{{1952, 12}, {1967, 6}, {1972, 12}, {1975, 12}, {1987, 6},
                                                       {1995, 12}, {2007, 6}, {2010, 6}, {2015, 12}, {2030, 6},
                                                       {2035, 12}, {2050, 6}}));
    for (const auto& half : std::vector<std::pair<int, int>>{{1961, 6}, {1988, 12}, {2019, 6}, {2025, 12}, {2048, 6}})
        EXPECT_NE(std::find(lateNight.begin(), lateNight.end(), half), lateNight.end()) << half.first;

    struct Case {
        CivilDateTime moment;
        const char* desc;
        int ju;
    };
    // Day 9 falls on 22 December 1952, so 14 December is day 1. The 21st is day 8, the third of
    // 中元; the 24th is day 11, the first of 下元; the 29th is day 16 and opens 小寒.
    const Case cases[] = {
        {{1952, 12, 21, 12, 0, 0, 0}, "冬至中元，第3天,节,isLeepTerm:false", 7},
        {{1952, 12, 22, 12, 0, 0, 0}, "冬至中元，第4天,节,isLeepTerm:false", 7},
        {{1952, 12, 23, 12, 0, 0, 0}, "冬至中元，第5天,节,isLeepTerm:false", 7},
        {{1952, 12, 24, 12, 0, 0, 0}, "冬至下元，第1天,节,isLeepTerm:false", 4},
        {{1952, 12, 28, 12, 0, 0, 0}, "冬至下元，第5天,节,isLeepTerm:false", 4},
        {{1952, 12, 29, 12, 0, 0, 0}, "小寒上元，第1天,节,isLeepTerm:false", 2},
        {{1961, 6, 29, 12, 0, 0, 0}, "夏至下元，第5天,节,isLeepTerm:false", -6},
    };
    for (const Case& c : cases) {
        const auto ju = juByZhiRun(calendar.pillarInfoList(c.moment), c.moment, calendar);
        ASSERT_TRUE(ju) << formatYmdHm(c.moment);
        EXPECT_EQ(ju->desc.value_or(""), c.desc) << formatYmdHm(c.moment);
        EXPECT_EQ(ju->juNum, c.ju) << formatYmdHm(c.moment);
    }
}

TEST(QiMenInvariants, EveryPlateIsComplete) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const CoreCalendarSource calendar(false);
    CivilDateTime m{1990, 1, 1, 0, 0, 0, 0};
    // Steps of 37 days with the hour moving on by 5 reach all 24 hours, since 5 and 24 share no
    // factor.
    int hour = 0;
    while (m.year < 2040) {
        m.hour = hour;
        for (int dingJu : {0, 1, 2, 4})
            for (bool isFp : {false, true}) {
                QiMenOptions o;
                o.dateStr = m;
                o.juType = dingJu;
                // Runs through the attach types 0 to 4 as day and ju type change: day 3 with ju
                // type 4 gives 7 % 5 = 2.
                o.attachType = (m.day + dingJu) % 5;
                QiMenPageChoice page;
                page.dingJu = dingJu;
                page.isFp = isFp;
                const auto r = castQiMenChart(m, o, page, calendar);
                ASSERT_EQ(r.message, "") << formatYmdHm(m) << dingJu << isFp;
                ASSERT_EQ(r.chart.palaces.size(), 9u);
                EXPECT_EQ(outerValues(r.chart, "roofDoor"), ringSet(ringDoors)) << formatYmdHm(m) << dingJu << isFp;
                EXPECT_EQ(outerValues(r.chart, "earthGan").size(), 8u);
                // Ju type 4 gives a plate of nine stars even when isFp is false, so it is checked
                // by the flying rules.
                const bool flying = dingJu == 4 || isFp;
                if (flying) {
                    // The flying plates use nine stars, one of them in the centre, so palace 5 is
                    // added before the comparison. The rotating plates below have eight stars on
                    // the outer ring.
                    std::multiset<std::string> stars = outerValues(r.chart, "roofStar");
                    stars.insert(text(r.chart, 5, "roofStar"));
                    EXPECT_EQ(stars, ringSet(nineStars)) << formatYmdHm(m);
                    EXPECT_EQ(text(r.chart, 5, "roofDoor"), "\u3000");
                } else {
                    EXPECT_EQ(outerValues(r.chart, "roofStar"), ringSet(ringStars)) << formatYmdHm(m);
                    EXPECT_EQ(outerValues(r.chart, "roofDeity"), ringSet(eightDeities));
                }
                for (const auto& palace : r.chart.palaces) {
                    EXPECT_TRUE(palace.has(PalaceKey::roofDoorWangTag));
                    EXPECT_TRUE(palace.has(PalaceKey::jx));
                }
            }
        m = m.plusDays(37);
        hour = (hour + 5) % 24;
    }
}

TEST(QiMenInvariants, MomentsOutsideTheCalendarGiveAMessage) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const CoreCalendarSource calendar(false);
    // A day and a month that don't exist, years far outside the range, and one of the ten days
    // dropped in the Gregorian reform of October 1582.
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
            // Either outcome is accepted, a message without a chart or a chart with nine palaces.
            // What must not happen is an empty chart with no explanation.
            if (r.chart.empty())
                EXPECT_NE(r.message, "") << formatYmdHm(m);
            else
                EXPECT_EQ(r.chart.palaces.size(), 9u);
        }
}
