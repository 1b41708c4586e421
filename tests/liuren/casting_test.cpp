/*
 * Checks how a cast input turns into a chart: which pillar list each cast type uses, what goes
 * into the record, and which texts the chart shows. Tests fill a LiuRenCastInput, often from one
 * shared moment list, and cast it; a list that the cast chose itself comes back in an optional,
 * which stays empty when the page's list is kept. The later tests start from a time in
 * milliseconds and let the calendar supply the list. Helpers for single steps, such as the live
 * hour or the year of life, are also called directly with out-of-range values.
 */
#include "liuren/LiuRenCasting.h"

#include "calendar/CalendarError.h"

#include "LiuRenTestSupport.h"

#include <gtest/gtest.h>

using namespace ovantu::liuren;
using liurentest::cells;

namespace {

// A 34-text list of the moment 甲辰 year, 丙寅 month, 甲子 day, 乙丑 hour (as the
// calendar writes it), with its terms left out.
std::vector<std::string> momentList()
{
    // Five groups of data follow one order, year, month, day, hour: stem and branch pairs at 0 to
    // 7, void branches at 8 to 11, element names at 12 to 15 and heads of the ten at 16 to 19. The
    // hour thus owns 6, 7, 11, 15 and 19.
    std::vector<std::string> list = cells(
        "甲 辰 丙 寅 甲 子 乙 丑 寅卯 戌亥 戌亥 戌亥 覆灯火 炉中火 海中金 海中金 甲辰 甲子 甲子 甲子");
    // Entries 20 to 33 become empty texts.
    list.resize(34);
    return list;
}

using CastingTest = liurentest::SilentLogTest;

} // namespace

TEST_F(CastingTest, GivenPillarsBuildTheTwentyTextList)
{
    LiuRenCastInput input;
    input.type = kCastGivenPillars;
    input.momentPillars = momentList();
    // Picker order is year branch, month branch, day stem, day branch, hour branch: 丑, 寅, 甲, 子, 午.
    // The moment list above differs in year and hour, so using it by mistake would show.
    input.dry = {1, 2, 0, 0, 6};
    // 亥 is 11 and the hour 午 is 6; 11 - 6 = 5, so earth 子 carries branch 5, 巳.
    input.monthWillIdx = 11;
    input.sc = 7;
    const LiuRenCast cast = castLiuRenChart(input);
    ASSERT_TRUE(cast.pillars.has_value());
    // Stems of year, month and hour stay blank because the pickers give none. Of the derived texts
    // just the day's are filled, at 10, 14 and 18.
    EXPECT_EQ(*cast.pillars, cells(" 丑  寅 甲 子  午   戌亥    海中金    甲子 "));
    EXPECT_EQ(cast.monthGeneral, 11);
    // The four lessons are stored as lower, upper pairs, so 0 and 4 are the lowers of lessons 1
    // and 3: day stem and day branch.
    EXPECT_EQ(cast.plate.siKe[0] + cast.plate.siKe[4], "甲子");
    EXPECT_EQ(cast.plate.baziList, *cast.pillars);
    // Hour 午 with general 亥: the heaven plate turns by five.
    EXPECT_EQ(cast.plate.tianPan[0], "巳");
    // The input's sc of 7 is dropped, since this type does not cast by live hour.
    EXPECT_EQ(cast.record.sc, 0);
    EXPECT_EQ(cast.record.type, 2);
    EXPECT_EQ(cast.record.dry, (std::vector<std::int64_t>{1, 2, 0, 0, 6}));
    EXPECT_EQ(cast.typeText, "指定干支");
}

TEST_F(CastingTest, GivenPillarsWithoutFivePickerIndexesKeepThePageList)
{
    LiuRenCastInput input;
    input.type = kCastGivenPillars;
    input.momentPillars = momentList();
    // Three indexes instead of five: no list is built, the month general stays unset, and the
    // plate is computed from the moment list.
    input.dry = {1, 2, 0};
    const LiuRenCast cast = castLiuRenChart(input);
    EXPECT_FALSE(cast.pillars.has_value());
    EXPECT_FALSE(cast.monthGeneral.has_value());
    EXPECT_EQ(cast.plate.baziList, momentList());
    // An unknown type falls back in the same way and has no type text.
    input.type = 7;
    EXPECT_FALSE(castLiuRenChart(input).pillars.has_value());
    EXPECT_EQ(castLiuRenChart(input).typeText, "");
}

TEST_F(CastingTest, LiveHourReplacesTheWholeHourPillar)
{
    LiuRenCastInput input;
    input.type = kCastLiveHour;
    input.momentPillars = momentList();
    input.sc = 4;
    input.monthWillIdx = 11;
    const LiuRenCast cast = castLiuRenChart(input);
    ASSERT_TRUE(cast.pillars.has_value());
    const auto& list = *cast.pillars;
    EXPECT_EQ(list[7], "辰");
    EXPECT_EQ(list[6], "戊"); // 甲 day: 子 hour 甲 … 辰 hour 戊
    // 戊辰 belongs to the ten that begins with 甲子, whose void branches are 戌亥; the derived hour
    // texts must follow the new pillar, not the old 乙丑.
    EXPECT_EQ(list[11], "戌亥");
    EXPECT_EQ(list[15], "大林木");
    EXPECT_EQ(list[19], "甲子");
    EXPECT_EQ(list[4], "甲");
    EXPECT_EQ(list.size(), 34u);
    EXPECT_EQ(cast.record.sc, 4);
    EXPECT_EQ(cast.record.type, 3);
    EXPECT_EQ(cast.typeText, "活时起课 辰时");
    // Never an impossible pair: the 己 day's 子 hour is 甲子.
    auto ji = momentList();
    // Stem and branch are replaced together so that the day stays a possible pair, 己巳.
    ji[4] = "己";
    ji[5] = "巳";
    const auto hour = withLiveHour(ji, 0);
    EXPECT_EQ(hour[6] + hour[7], "甲子");
    EXPECT_EQ(hour[15], "海中金");
    // Out of range: the hour block is blank, nothing is read out of a table.
    const auto bad = withLiveHour(momentList(), 12);
    for (std::size_t i : {6u, 7u, 11u, 15u, 19u})
        EXPECT_EQ(bad[i], "") << i;
}

TEST_F(CastingTest, MomentTypesRecordScZero)
{
    for (int type : {kCastAtMoment, kCastSolarDate}) {
        LiuRenCastInput input;
        input.type = type;
        input.momentPillars = momentList();
        input.momentMillis = 1720615980123;
        input.sc = 9;
        input.monthWillIdx = 11;
        input.shehai = 2;
        input.dry = {0, 0, 0, 0, 0};
        const LiuRenCast cast = castLiuRenChart(input);
        // An empty optional compares unequal to a list, so this also proves that the pillars are
        // set.
        EXPECT_EQ(cast.pillars, momentList());
        // Comparing the dumped text fixes the order of the keys too. The values of guiren, paiban
        // and guirenfun are not set above, so they are the input's defaults; the sc of 9 is
        // recorded as 0.
        EXPECT_EQ(cast.record.toJson().dump(),
                  R"({"id":0,"sc":0,"yj":11,"dry":[0,0,0,0,0],"shi":"","time":1720615980123,"type":)"
                      + std::to_string(type)
                      + R"(,"guiren":1,"paiban":1,"shehai":2,"guazhu1":[],"guazhu2":[],"guirenfun":3})");
    }
}

TEST_F(CastingTest, YearOfLifeRows)
{
    // Year branch 辰.
    EXPECT_EQ(yearOfLifeRow({1, 1}, "辰"), (YearOfLifeRow{"男", "子", "午"}));
    // A man counts forward from 寅, a woman backward from 申. From 子 to 辰 is four steps, giving 午
    // above; from 丑 to 辰 is three, giving 巳 here.
    EXPECT_EQ(yearOfLifeRow({2, 2}, "辰"), (YearOfLifeRow{"女", "丑", "巳"}));
    // A zero index or a wrong number of entries gives a blank row, whereas an empty list gives no
    // row at all.
    EXPECT_EQ(yearOfLifeRow({1, 0}, "辰"), YearOfLifeRow{});
    EXPECT_EQ(yearOfLifeRow({0, 0, 0}, "辰"), YearOfLifeRow{});
    EXPECT_EQ(yearOfLifeRow({}, "辰"), std::nullopt);
    // With a bad birth branch or year branch the parts that can still be read are kept.
    EXPECT_EQ(yearOfLifeRow({1, 13}, "辰"), (YearOfLifeRow{"男", "", ""}));
    EXPECT_EQ(yearOfLifeRow({2, 1}, ""), (YearOfLifeRow{"女", "子", ""}));

    LiuRenCastInput input;
    input.momentPillars = momentList();
    input.querent1 = {1, 1};
    input.querent2 = {1, 0};
    const LiuRenCast cast = castLiuRenChart(input);
    EXPECT_EQ(cast.yearOfLife1, (YearOfLifeRow{"男", "子", "午"}));
    EXPECT_EQ(cast.yearOfLife2, YearOfLifeRow{});
    EXPECT_EQ(cast.record.guazhu1, (std::vector<std::int64_t>{1, 1}));
    // The querent without a birth branch is stored as an empty list, not as {1, 0}.
    EXPECT_TRUE(cast.record.guazhu2.empty());
}

TEST_F(CastingTest, ChartFieldsWithAndWithoutHiddenStems)
{
    LiuRenCastInput input;
    input.momentPillars = momentList();
    input.momentPillars[7] = "寅";
    input.monthWillIdx = 11;
    const LiuRenCast cast = castLiuRenChart(input);
    const LiuRenChartFields shown = chartFieldsOf(cast.plate, true);
    EXPECT_EQ(shown.lessonType, "元首，三交，三奇，高盖，天烦。");
    EXPECT_EQ(shown.tianGan, cast.plate.tianGan);
    // 甲 lodges in 寅 and the plate turns by nine (亥 11 less 寅 2), so the uppers are 亥, 申, 酉, 午. In
    // the 甲子 ten 亥 is void, shown as ◎, and the others carry 壬, 癸, 庚.
    EXPECT_EQ(shown.siKeTianGan, cells("◎ 壬 癸 庚"));
    const LiuRenChartFields hidden = chartFieldsOf(cast.plate, false);
    // Hidden stems become full-width blanks and the lists keep their lengths; the stems of the
    // three transmissions stay visible.
    EXPECT_EQ(hidden.tianGan, std::vector<std::string>(12, "　"));
    EXPECT_EQ(hidden.siKeTianGan, std::vector<std::string>(4, "　"));
    EXPECT_EQ(hidden.sanChuanTianGan, cast.plate.sanChuanTianGan);
    EXPECT_EQ(hidden.tianJiang, cast.plate.tianJiang);
    EXPECT_EQ(hidden.tianPan, cast.plate.tianPan);
    EXPECT_EQ(cast.plate.tianGan[0], "癸"); // the plate keeps them
}

TEST_F(CastingTest, OutOfRangePickerIndexesGiveEmptyTexts)
{
    // Each index is just outside its range, twelve for branches and ten for stems, yet the list
    // keeps its twenty entries.
    EXPECT_EQ(givenPillarList({12, -1, 10, 12, 13}), std::vector<std::string>(20));
    // 甲 with 丑 mixes a yang stem with a yin branch, a pair the cycle of sixty lacks. The two texts
    // are shown, but nothing can be derived from them.
    const auto unequal = givenPillarList({0, 0, 0, 1, 0});
    EXPECT_EQ(unequal[4] + unequal[5], "甲丑");
    EXPECT_EQ(unequal[10] + unequal[14] + unequal[18], "");
    LiuRenCastInput input;
    input.type = kCastGivenPillars;
    input.dry = {0, 0, 0, 1, 0};
    const LiuRenCast cast = castLiuRenChart(input);
    EXPECT_EQ(lessonKey(cast.plate), "");
    EXPECT_EQ(chartFieldsOf(cast.plate, true).lessonType, "");
}

// 2000-01-01 12:00 and 2000-01-10 12:00 China Standard Time (04:00 UTC).
constexpr std::int64_t kNewYear2000Noon = 946699200000;
// Nine days of 86400000 ms after the moment above.
constexpr std::int64_t kJan10Noon = 947476800000;

TEST_F(CastingTest, MomentEntryCastsFromTheCalendarsPillarList)
{
    LiuRenCastInput input;
    input.monthWillIdx = 1;
    // No pillars are set in the input; the calendar provides them for the given time.
    const LiuRenCast cast = castLiuRenChartAt(kNewYear2000Noon, ovantu::calendar::ZiHourMode::NextDayAt23, input);
    ASSERT_TRUE(cast.pillars.has_value());
    EXPECT_EQ(cast.pillars->size(), 34u);
    // 2000-01-01 is a 戊午 day; noon is the 午 hour.
    EXPECT_EQ(lessonKey(cast.plate).substr(0, 6), "戊午");
    EXPECT_EQ((*cast.pillars)[7], "午");
    EXPECT_EQ(cast.plate.baziList, *cast.pillars);
    EXPECT_EQ(cast.record.time, kNewYear2000Noon);

    input.type = kCastLiveHour;
    input.sc = 0;
    const LiuRenCast live = castLiuRenChartAt(kNewYear2000Noon, ovantu::calendar::ZiHourMode::NextDayAt23, input);
    EXPECT_EQ((*live.pillars)[6] + (*live.pillars)[7], "壬子"); // 戊 day: the 子 hour is 壬子
    // The element name belongs to the new hour 壬子, so it was worked out again after the calendar's
    // 午 hour was replaced.
    EXPECT_EQ((*live.pillars)[15], "桑柘木");
    EXPECT_EQ(live.typeText, "活时起课 子时");
}

TEST_F(CastingTest, MonthGeneralByRule)
{
    const auto list = castLiuRenChartAt(kJan10Noon, ovantu::calendar::ZiHourMode::NextDayAt23, {}).pillars.value();
    // After 小寒 (jie → 子) and 冬至 (zhong-qi → 丑); the sun's rows give 丑 from 01-04.
    EXPECT_EQ(monthGeneralOf(kJan10Noon, list, 0), 0);
    EXPECT_EQ(monthGeneralOf(kJan10Noon, list, 1), 1);
    EXPECT_EQ(monthGeneralOf(kJan10Noon, list, 2), 1);
    // An unknown rule gives 丑 here, as rules 1 and 2 both do, so this line does not tell which of
    // them it falls back to.
    EXPECT_EQ(monthGeneralOf(kJan10Noon, list, 7), 1);
    // The empty list shows that rule 2 works from the time alone.
    EXPECT_EQ(monthGeneralOf(kNewYear2000Noon, {}, 2), 2); // 12-07 … 01-04: 寅
}

TEST_F(CastingTest, MomentOutsideTheCalendarIsReported)
{
    // A time beyond the calendar throws instead of giving an empty chart, so callers have to be
    // ready for the exception.
    EXPECT_THROW(castLiuRenChartAt(INT64_MAX, ovantu::calendar::ZiHourMode::NextDayAt23, {}),
                 ovantu::calendar::CalendarError);
}
