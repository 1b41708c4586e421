#include <gtest/gtest.h>

#include "QiMenTestSupport.h"
#include "qimen/JuFixing.h"
#include "qimen/QiMenPlates.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;

TEST(QiMenJu, DayYuanByFuTou) {
    const struct { const char* day; int yuan, yuanDay; } rows[] = {
        {"甲子", 0, 1}, {"乙丑", 0, 2}, {"戊戌", 0, 5}, {"己巳", 1, 1}, {"戊申", 2, 5},
        {"己卯", 0, 1}, {"甲寅", 1, 1}, {"甲辰", 2, 1}, {"癸亥", 2, 5}};
    for (const auto& r : rows) {
        const YuanDay y = dayYuan(r.day);
        EXPECT_EQ(y.yuan, r.yuan) << r.day;
        EXPECT_EQ(y.yuanDay, r.yuanDay) << r.day;
    }
    EXPECT_EQ(dayYuan("").yuanDay, 0);
}

TEST(QiMenJu, ChaiBuOnJiaZiDay) {
    PillarCase s;
    s.day = "甲子";
    s.term = "冬至";
    EXPECT_EQ(juByChaiBu(makePillars(s))->juNum, 1);
    s.term = "夏至";
    s.nextTerm = "小暑";
    const auto summer = juByChaiBu(makePillars(s));
    EXPECT_EQ(summer->juNum, -9);
    EXPECT_EQ(summer->termIndex, 12);
    EXPECT_EQ(summer->yuanDay, 1);
    EXPECT_FALSE(summer->desc.has_value());
}

TEST(QiMenJu, YinPanFromYearMonthDayAndHour) {
    PillarCase s;
    s.year = "甲子";
    s.hour = "甲子";
    s.lunarMonth = 1;
    s.lunarDay = 1;
    EXPECT_EQ(juByYinPan(makePillars(s))->juNum, 4);
    s.lunarMonth = -1;  // a leap month counts with its absolute value
    EXPECT_EQ(juByYinPan(makePillars(s))->juNum, 4);
    s.term = "夏至";
    EXPECT_EQ(juByYinPan(makePillars(s))->juNum, -4);
    s.lunarMonth = 4;
    s.lunarDay = 1;
    s.hour = "庚午";
    s.year = "丙辰";  // 4 + 4 + 1 + 6 + 2 = 17 -> 8
    EXPECT_EQ(juByYinPan(makePillars(s))->juNum, -8);
    s.lunarDay = 2;  // 18 -> 0, read as 9
    EXPECT_EQ(juByYinPan(makePillars(s))->juNum, -9);
}

TEST(QiMenJu, SelectionKeepsTheJuAsGiven) {
    PillarCase s;
    s.day = "己巳";
    const auto r = juBySelection(makePillars(s), -3);
    EXPECT_EQ(r->juNum, -3);
    EXPECT_EQ(r->termIndex, 0);
    EXPECT_EQ(r->yuan, 1);
    EXPECT_EQ(juBySelection(makePillars(s), 0)->juNum, 0);
}

TEST(QiMenJu, MaoShanCountsDaysFromTheTermMoment) {
    PillarCase s;
    s.term = "小雪";
    s.nextTerm = "大雪";
    s.termMoment = "2016-11-22 10:22:00";
    const PillarList p = makePillars(s);
    const CivilDateTime t = at(2016, 11, 22, 10, 22, 0);
    const struct { std::int64_t offset; int yuan; } rows[] = {
        {0, 0}, {5 * 86400 - 1, 0}, {5 * 86400, 1}, {10 * 86400 - 1, 1},
        {10 * 86400, 2}, {16 * 86400, 2}};
    for (const auto& r : rows) {
        const auto ju = juByMaoShan(p, CivilDateTime::fromLocalSeconds(t.localSeconds() + r.offset));
        EXPECT_EQ(ju->yuan, r.yuan) << r.offset;
        EXPECT_EQ(ju->yuanDay, 0);
        EXPECT_EQ(ju->juNum, juDigit(r.yuan, 22)) << r.offset;
    }
}

TEST(QiMenJu, UnusablePillarListGivesNoJu) {
    PillarCase s;
    s.term = "春节";
    EXPECT_FALSE(juByChaiBu(makePillars(s)));
    EXPECT_FALSE(juByChaiBu(PillarList(3, "")));
    s = {};
    s.termMoment = "2023-13-01 00:00:00";
    EXPECT_FALSE(juByMaoShan(makePillars(s), at(2023, 12, 1)));
}

namespace {

// The 2023 solstices with their day pillars: 夏至 2023-06-21 22:57:37 (庚戌, the
// second day after the 上元 符头 己酉), 冬至 2023-12-22 11:27:09 (甲寅, 中元).
FakeCalendar calendar2023() {
    FakeCalendar c;
    c.solstices[{2023, 11}] = {"庚戌", at(2023, 6, 21, 22, 57, 37)};
    c.solstices[{2023, 23}] = {"甲寅", at(2023, 12, 22, 11, 27, 9)};
    c.solstices[{2022, 23}] = {"癸亥", at(2022, 12, 22, 5, 48, 1)};
    c.solstices[{2024, 11}] = {"丙辰", at(2024, 6, 21, 4, 50, 46)};
    return c;
}

} // namespace

TEST(QiMenJu, SolsticeHeadCountsFromTheLastUpperFuTou) {
    const FakeCalendar c = calendar2023();
    EXPECT_EQ(solsticeHead(c, 2023, 12)->diffDay, 2);
    EXPECT_EQ(solsticeHead(c, 2023, 0)->diffDay, 6);
    EXPECT_EQ(solsticeHead(c, 2023, 0)->termDate, at(2023, 12, 22, 11, 27, 9));
    EXPECT_FALSE(solsticeHead(c, 1800, 0));
}

TEST(QiMenJu, ZhiRunMovesToTheNextTermOnItsFuTou) {
    // 2023-12-20 12:00 (壬子 day) in 大雪: the 冬至 上元 began on 己酉 12-17 (23:00 on the
    // 16th), five days before the solstice, so the day is 冬至上元, 阳遁一局.
    const FakeCalendar c = calendar2023();
    PillarCase s;
    s.day = "壬子";
    s.term = "大雪";
    s.termMoment = "2023-12-07 23:32:44";
    s.nextTerm = "冬至";
    const auto ju = juByZhiRun(makePillars(s), at(2023, 12, 20, 12), c);
    ASSERT_TRUE(ju);
    EXPECT_EQ(ju->termIndex, 0);
    EXPECT_EQ(ju->juNum, 1);
    EXPECT_EQ(ju->yuan, 0);
    EXPECT_EQ(ju->yuanDay, 4);
    EXPECT_EQ(ju->desc.value_or(""), "冬至上元，第4天,节,isLeepTerm:false");
}

TEST(QiMenJu, ZhiRunAtExactlyTheFuTouKeepsTheTerm) {
    // 大雪 of the yin half from the 2023 夏至 (w = 2): shift = -2 + 15 * 11 = 163 days,
    // so its first 符头 starts at 23:00 on 2023-12-01.
    const FakeCalendar c = calendar2023();
    PillarCase s;
    s.day = "甲午";
    s.term = "大雪";
    s.nextTerm = "冬至";
    const PillarList p = makePillars(s);
    EXPECT_EQ(juByZhiRun(p, at(2023, 12, 1, 23), c)->termIndex, 23);
    EXPECT_EQ(juByZhiRun(p, at(2023, 12, 1, 22, 59, 59), c)->termIndex, 22);
    EXPECT_EQ(juByZhiRun(p, at(2023, 12, 1, 23, 0, 1), c)->termIndex, 23);
    EXPECT_EQ(juByZhiRun(p, at(2023, 12, 16, 23), c)->termIndex, 23);  // exactly the next head
}

TEST(QiMenJu, ZhiRunLeapAtTheEndOfAHalf) {
    // The half began early (w = 2) and the coming 冬至 lies late after its 上元 符头
    // (甲辰, 下元, diffDay 11): 大雪 is repeated as a leap term.
    FakeCalendar c = calendar2023();
    c.solstices[{2023, 23}] = {"甲辰", at(2023, 12, 22, 11, 27, 9)};
    PillarCase s;
    s.day = "丙寅";
    s.term = "大雪";
    s.nextTerm = "冬至";
    const auto ju = juByZhiRun(makePillars(s), at(2023, 12, 18, 12), c);
    EXPECT_EQ(ju->termIndex, 23);
    EXPECT_EQ(ju->juNum, -4);
    EXPECT_EQ(ju->desc.value_or(""), "大雪（润）上元，第3天,节,isLeepTerm:true");
}

TEST(QiMenJu, ZhiRunLeapAtTheStartOfAHalf) {
    // 冬至 on day 11 of its fifteen (甲辰) starts its half late; the 夏至 before lay early.
    FakeCalendar c = calendar2023();
    c.solstices[{2023, 23}] = {"甲辰", at(2023, 12, 22, 11, 27, 9)};
    PillarCase s;
    s.day = "丙寅";
    s.term = "冬至";
    s.termMoment = "2023-12-22 11:27:09";
    s.nextTerm = "小寒";
    const auto ju = juByZhiRun(makePillars(s), at(2023, 12, 23, 12), c);
    EXPECT_EQ(ju->termIndex, 23);
    EXPECT_EQ(ju->desc.value_or(""), "大雪（润）上元，第3天,节,isLeepTerm:true");
}

TEST(QiMenJu, ZhiRunWithoutTheSolsticeGivesNoJu) {
    FakeCalendar c;
    PillarCase s;
    EXPECT_FALSE(juByZhiRun(makePillars(s), at(2024, 1, 5), c));
}
