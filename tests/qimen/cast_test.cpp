/*
 * Checks castQiMenChart from options and page choices to the finished chart, pillar header, texts
 * and saved record. The calendar is a fake that answers each moment with the same pillars, so the
 * ju follows from those pillars and the options, while the moment shows up in the record's date
 * and time. Failures come back as an empty chart with a message, not as an exception. The last
 * test calls the plate builders directly and expects the ju the entry finds.
 */
#include <gtest/gtest.h>

#include "QiMenChartAccess.h"
#include "QiMenTestSupport.h"
#include "qimen/QiMenCast.h"
#include "qimen/QiMenPlates.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;

namespace {

// The solstice table is left empty, which the 置闰 case below relies on.
FakeCalendar calendar() {
    PillarCase s;
    s.year = "甲辰";
    s.month = "丙寅";
    s.day = "戊子";
    s.hour = "壬子";
    s.term = "立春";
    s.termMoment = "2024-02-04 16:26:53";
    s.nextTerm = "雨水";
    FakeCalendar c;
    c.pillars = makePillars(s);
    return c;
}

// The moment is stored in the options as well as passed to the cast, so a test that changes one
// has to change both.
QiMenOptions options(const CivilDateTime& moment, int juType = 2) {
    QiMenOptions o;
    o.dateStr = moment;
    o.juType = juType;
    o.attachType = 1;
    return o;
}

} // namespace

TEST(QiMenCast, RotatingCastFillsHeaderRecordAndAnnotations) {
    const FakeCalendar c = calendar();
    const CivilDateTime moment{2024, 2, 10, 23, 30, 0, 0};
    QiMenOptions o = options(moment);
    QiMenPageChoice page;
    page.dingJu = 2;
    const QiMenCastResult r = castQiMenChart(moment, o, page, c);
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(r.chart.palaces.size(), 9u);
    EXPECT_EQ(r.pillarHeader, "甲辰年 丙寅月 戊子日 壬子时");
    EXPECT_EQ(r.chart.header.juText, "阳遁五局");  // 立春中元 (戊子: 符头 甲申)
    // The cast takes the options by reference and may write to them. A rotating cast leaves these
    // two unset; the flying and 建宗 casts fill them in.
    EXPECT_FALSE(o.isZhongMen.has_value());
    EXPECT_FALSE(o.isStarGateShun.has_value());
    // Annotations and strike marks are on every palace.
    for (const auto& p : r.chart.palaces) {
        EXPECT_TRUE(p.has(PalaceKey::roofGanZs));
        EXPECT_TRUE(p.has(PalaceKey::mp));
    }
    EXPECT_EQ(r.record.id, 0);
    EXPECT_EQ(r.record.ext, (QiMenChartExt{0, 0}));
    EXPECT_EQ(r.record.attachType, 1);
    EXPECT_EQ(r.record.juType, 2);
    EXPECT_EQ(r.record.panType, 1);
    EXPECT_EQ(r.record.horseType, 0);
    // The text stops at the minute; seconds and milliseconds survive only in the record's time.
    EXPECT_EQ(r.record.dateStr, "2024-02-10 23:30");
    EXPECT_TRUE(r.record.guazhu1.empty());
    EXPECT_EQ(r.nianMing1, (std::array<std::string, 3>{"", "", ""}));
}

TEST(QiMenCast, RecordTimeIsEpochMilliseconds) {
    const FakeCalendar c = calendar();
    const CivilDateTime moment{2024, 1, 1, 0, 0, 0, 0};
    QiMenOptions o = options(moment);
    // Midnight in China is 16:00 UTC of the day before, so the value is eight hours less than
    // 2024-01-01 00:00 UTC (1704067200000).
    EXPECT_EQ(castQiMenChart(moment, o, {}, c).record.time, 1704038400000);
    const CivilDateTime withMs{2024, 1, 1, 0, 0, 0, 789};
    o.dateStr = withMs;
    EXPECT_EQ(castQiMenChart(withMs, o, {}, c).record.time, 1704038400789);
}

TEST(QiMenCast, PlateChoice) {
    const FakeCalendar c = calendar();
    const CivilDateTime moment{2024, 2, 10, 12, 0, 0, 0};
    {
        // Each block starts from new options, since values written by an earlier cast would
        // otherwise carry over.
        QiMenOptions o = options(moment, 4);
        QiMenPageChoice page;
        page.dingJu = 4;
        page.isFp = true;  // 建宗 wins over the flying flag
        const auto r = castQiMenChart(moment, o, page, c);
        EXPECT_EQ(o.isZhongMen, 0);
        EXPECT_EQ(o.isStarGateShun, 1);
        EXPECT_EQ(r.record.juType, 4);
        // panType is 2 for 建宗 as well as for the flying plate, so only juType tells the two apart
        // in the record.
        EXPECT_EQ(r.record.panType, 2);
        EXPECT_TRUE(has(r.chart, 3, "darkGz"));
        EXPECT_EQ(r.chart.header.juText, "阴遁八局");  // month 寅, hour 子
    }
    {
        QiMenOptions o = options(moment, 2);
        QiMenPageChoice page;
        page.isFp = true;
        const auto r = castQiMenChart(moment, o, page, c);
        EXPECT_EQ(o.isZhongMen, 0);
        EXPECT_TRUE(has(r.chart, 5, "roofStar"));  // the flying centre has a star
        EXPECT_EQ(r.record.panType, 2);
    }
    {
        QiMenOptions o = options(moment, 2);
        // The sign picks 阴 or 阳 and the size picks the number: -3 is 阴遁三局. It replaces the 阳遁五局
        // that method 2 finds from these pillars.
        o.selectJu = -3;
        const auto r = castQiMenChart(moment, o, {}, c);
        EXPECT_FALSE(has(r.chart, 5, "roofStar"));
        EXPECT_EQ(r.chart.header.juText, "阴遁三局");
        EXPECT_EQ(r.record.selectJu, -3);
    }
}

TEST(QiMenCast, GuaZhuTexts) {
    const FakeCalendar c = calendar();
    const CivilDateTime moment{2024, 2, 10, 12, 0, 0, 0};
    QiMenOptions o = options(moment);
    QiMenPageChoice page;
    page.guazhu1 = {1, 1, 1};
    // The three numbers are sex, stem and branch, counted from 1: {2, 10, 12} gives 女, the tenth
    // stem 癸 and the twelfth branch 亥.
    page.guazhu2 = {2, 10, 12};
    auto r = castQiMenChart(moment, o, page, c);
    EXPECT_EQ(r.nianMing1, (std::array<std::string, 3>{"男", "甲", "子"}));
    EXPECT_EQ(r.nianMing2, (std::array<std::string, 3>{"女", "癸", "亥"}));
    EXPECT_EQ(r.record.guazhu1, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(r.record.guazhu2, (std::vector<int>{2, 10, 12}));

    // A single 0 makes the whole choice incomplete: all three texts are blank and the record
    // stores an empty list, although the sex and branch were given.
    page.guazhu1 = {1, 0, 3};
    page.guazhu2 = {};
    r = castQiMenChart(moment, o, page, c);
    EXPECT_EQ(r.nianMing1, (std::array<std::string, 3>{"", "", ""}));
    EXPECT_TRUE(r.record.guazhu1.empty());
    EXPECT_FALSE(r.nianMing2.has_value());  // an empty list keeps the page's texts
    EXPECT_TRUE(r.record.guazhu2.empty());

    page.guazhu1 = {3, 11, 13};  // out of range from a broken caller: blank, never a crash
    r = castQiMenChart(moment, o, page, c);
    EXPECT_EQ(r.nianMing1, (std::array<std::string, 3>{"女", "", ""}));
}

TEST(QiMenCast, NoJuGivesAnEmptyChartWithAMessage) {
    const FakeCalendar c = calendar();
    const CivilDateTime moment{2024, 2, 10, 12, 0, 0, 0};
    QiMenOptions o = options(moment, 3);
    // Method 3 needs a chosen ju, and 0 counts as none. The header and record are still filled, so
    // a caller must look at the chart or message to notice the failure.
    o.selectJu = 0;
    auto r = castQiMenChart(moment, o, {}, c);
    EXPECT_TRUE(r.chart.empty());
    EXPECT_EQ(r.message, kMessageNoJu);
    EXPECT_EQ(r.pillarHeader, "甲辰年 丙寅月 戊子日 壬子时");
    EXPECT_EQ(r.record.juType, 3);

    o = options(moment, 7);
    r = castQiMenChart(moment, o, {}, c);
    EXPECT_TRUE(r.chart.empty());
    EXPECT_EQ(r.message, kMessageBadMethod);

    o = options(moment, 3);
    o.selectJu = 12;
    EXPECT_EQ(castQiMenChart(moment, o, {}, c).message, kMessageNoJu);

    // The fake returns no solstice for any year, and the cast reports that as a moment out of
    // range.
    o = options(moment, 1);  // 置闰 without the solstices
    r = castQiMenChart(moment, o, {}, c);
    EXPECT_TRUE(r.chart.empty());
    EXPECT_EQ(r.message, kMessageOutOfRange);
}

TEST(QiMenCast, OptionBuildersMatchTheEntry) {
    const FakeCalendar c = calendar();
    const CivilDateTime moment{2024, 2, 10, 12, 0, 0, 0};
    QiMenOptions o = options(moment, 2);
    // Set by hand because the builders are called without the cast that would fill them in.
    o.isZhongMen = 0;
    o.isStarGateShun = 1;
    EXPECT_EQ(buildRotatingPlate(o, c).header.juText, "阳遁五局");
    EXPECT_EQ(buildFlyingPlate(o, c).palaces.size(), 9u);
    o.juType = 4;
    // 0 means no chosen ju, so method 4 works it out and gets the same 阴遁八局 as the cast above.
    o.selectJu = 0;
    EXPECT_EQ(buildJianZongPlate(o, c).header.juText, "阴遁八局");
    o.juType = 2;
    o.selectJu = 6;  // 建宗 ignores a chosen ju unless the method reads it
    EXPECT_EQ(buildJianZongPlate(o, c).header.juText, "阳遁五局");
    EXPECT_EQ(buildFlyingPlate(o, c).header.juText, "阳遁六局");
}
