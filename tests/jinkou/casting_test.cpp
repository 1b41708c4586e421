/*
 * Checks the whole path of a Jin Kou cast, from options and a moment to the finished chart.
 * castJinKouAt is given the moment and works out its pillars, while castJinKou relies on what the
 * input holds. The cast then yields a pillar list, a plate, twelve positions, the chosen one with
 * its stars, and a record of the options. Expected values come partly from calling the building
 * blocks directly, such as computeLiuRenPlate and buildPosition, and partly from charts worked by
 * hand.
 */
#include "jinkou/JinKouCasting.h"

#include "JinKouTestSupport.h"
#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"

#include <gtest/gtest.h>

#include <string>

using namespace ovantu::jinkou;
using ovantu::calendar::ZiHourMode;
using ovantu::liuren::computeLiuRenPlate;
using Texts = std::vector<std::string>;

namespace {

class JinKouCastingTest : public jinkoutest::SilentLogTest {};

// Compares two plates list by list, so a failure names the list that differs. The entries of
// lists() are dereferenced to compare contents, not addresses.
void expectSamePlate(const ovantu::liuren::LiuRenPlate& actual, const ovantu::liuren::LiuRenPlate& expected)
{
    const auto a = actual.lists(), e = expected.lists();
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(*a[i], *e[i]) << "list " << i;
}

// 2020-06-15 10:00 CST: a 庚子 year, 壬午 month, hour 巳.
const std::int64_t kMoment =
    ovantu::calendar::epochMillisecondsOfChinaDateTime({2020, 6, 15, 10, 0, 0, 0});

std::vector<std::string> momentList()
{
    return ovantu::calendar::buildPillarInfoList(
        ovantu::calendar::SolarDate::fromDateTime(ovantu::calendar::chinaDateTimeFromEpochMilliseconds(kMoment)),
        ZiHourMode::CalendarDate);
}

// The base input for casts from given pillars. Month general 11 is 亥, counting branches from 子 as
// 0; options not set here stay at their defaults, and tests override single fields afterwards.
JinKouCastInput givenInput(std::vector<int> dry)
{
    JinKouCastInput input;
    input.momentMillis = kMoment;
    input.type = kCastGivenPillars;
    input.canShu.dry = std::move(dry);
    input.canShu.monthWillIdx = 11;
    return input;
}

TEST_F(JinKouCastingTest, MomentCastKeepsTheMomentsList)
{
    JinKouCastInput input;
    input.type = kCastAtMoment;
    // Filled by position: sc, dry, month general, three plate options, then the two year-of-life
    // lists. The 5 comes back as yj in the record and the 3 as guirenfun, so a reordered struct
    // would shift them without a compile error.
    input.canShu = {0, {}, 5, 3, 1, 1, {}, {}};
    input.dfIndex = 3;
    // The input's own momentMillis is not set; castDate and the record's time must come from the
    // argument.
    const JinKouChart chart = castJinKouAt(kMoment, ZiHourMode::CalendarDate, input);
    EXPECT_EQ(chart.castDate, kMoment);
    EXPECT_EQ(chart.baziList, momentList());
    expectSamePlate(chart.plate, computeLiuRenPlate({5, 3, 1, 1}, momentList()));
    EXPECT_EQ(chart.chartRecord.dry, std::vector<std::int64_t>{});
    EXPECT_EQ(chart.chartRecord.sc, 0);
    EXPECT_EQ(chart.chartRecord.time, kMoment);
    EXPECT_EQ(chart.chartRecord.type, 1);
    EXPECT_EQ(chart.chartRecord.df, 3);
    EXPECT_EQ(chart.chartRecord.yj, 5);
    EXPECT_EQ(chart.chartRecord.paiban, 1);
    EXPECT_EQ(chart.chartRecord.guirenfun, 3);
    EXPECT_EQ(chart.dataTypeText, "时间起课");
    EXPECT_EQ(chart.castType, 1);
    ASSERT_EQ(chart.defaultJkjList.size(), 12u);
}

TEST_F(JinKouCastingTest, NumberedHourBuildsThePlateOnItsBranch)
{
    JinKouCastInput input;
    input.type = kCastNumberedHour;
    input.canShu.sc = 5;
    input.canShu.monthWillIdx = 7;
    // At kMoment the hour is already 巳, the same branch that sc 5 names. Four hours later the two
    // differ, so the test can tell whether the plate used the numbered hour or the moment's.
    const JinKouChart chart = castJinKouAt(kMoment + 4 * 3600 * 1000, ZiHourMode::CalendarDate, input); // hour 未
    std::vector<std::string> atSi = chart.baziList;
    EXPECT_EQ(atSi[7], "未"); // the list of this cast, with the moment's own hour
    atSi[7] = "巳";
    // The 3, 1, 1 are what the plate options amount to when the input leaves them unset.
    expectSamePlate(chart.plate, computeLiuRenPlate({7, 3, 1, 1}, atSi));
    EXPECT_EQ(chart.chartRecord.sc, 5);
    EXPECT_EQ(chart.chartRecord.dry, std::vector<std::int64_t>{});
    EXPECT_EQ(chart.chartRecord.type, 3);
    EXPECT_EQ(chart.dataTypeText, "报数起课");
}

TEST_F(JinKouCastingTest, EightGivenIndexes)
{
    // Eight indexes are stem and branch pairs for year, month, day and hour, so 2, 2 is 丙寅. The
    // list then holds the eight characters, four void pairs, four 纳音 names and four decade heads.
    // All four pillars fall in the decade of 甲子, hence 戌亥 throughout.
    const JinKouChart chart = castJinKou(givenInput({0, 0, 2, 2, 4, 4, 6, 6}));
    EXPECT_EQ(chart.baziList, (Texts{"甲", "子", "丙", "寅", "戊", "辰", "庚", "午",
                                     "戌亥", "戌亥", "戌亥", "戌亥",
                                     "海中金", "炉中火", "大林木", "路旁土",
                                     "甲子", "甲子", "甲子", "甲子"}));
    EXPECT_EQ(chart.chartRecord.dry, (std::vector<std::int64_t>{0, 0, 2, 2, 4, 4, 6, 6}));
    EXPECT_EQ(chart.chartRecord.sc, 0);
    EXPECT_EQ(chart.chartRecord.type, 2);
    EXPECT_EQ(chart.dataTypeText, "干支起课");
}

TEST_F(JinKouCastingTest, FiveGivenIndexes)
{
    // Five indexes are year branch, month branch, day stem, day branch and hour branch. Only the
    // day, 乙卯, is a full pillar, so only it gets a void pair, a 纳音 and a decade head; the other
    // places are filled with 某.
    const JinKouChart chart = castJinKou(givenInput({0, 2, 1, 3, 5}));
    EXPECT_EQ(chart.baziList, (Texts{"某", "子", "某", "寅", "乙", "卯", "某", "巳",
                                     "某某", "某某", "子丑", "某某",
                                     "某某某", "某某某", "大溪水", "某某某",
                                     "某某", "某某", "甲寅", "某某"}));
    EXPECT_EQ(chart.chartRecord.dry, (std::vector<std::int64_t>{0, 2, 1, 3, 5}));
    EXPECT_EQ(chart.fourGreatVoid, "金");
}

TEST_F(JinKouCastingTest, YearOfLifeRows)
{
    JinKouCastInput input = givenInput({0, 0, 2, 2, 4, 4, 6, 6}); // a 子 year
    input.flag = 0;
    input.canShu.guazhu1 = {1, 6, 6};
    input.canShu.guazhu2 = {2, 5};
    JinKouChart chart = castJinKou(input);
    // Three numbers are sex, stem and branch; with two the stem is missing and shows as 某. The
    // last text counts from the birth branch to the year branch: 午 to 子 is 6 steps, forward from 寅
    // to 申 for 男; 巳 to 子 is 7, back from 申 to 丑 for 女.
    EXPECT_EQ(chart.nianMing1, (Texts{"男", "庚", "午", "申"}));
    EXPECT_EQ(chart.nianMing2, (Texts{"女", "某", "巳", "丑"}));
    EXPECT_EQ(chart.chartRecord.guazhu1, (std::vector<std::int64_t>{1, 6, 6}));
    EXPECT_EQ(chart.chartRecord.guazhu2, (std::vector<std::int64_t>{2, 5}));

    // Flag 1: an unticked person is off, whatever canShu holds; a ticked one is read.
    input.flag = 1;
    input.isSelectedNm1 = false;
    input.isSelectedNm2 = true;
    chart = castJinKou(input);
    // A person switched off has three empty texts, a list of the wrong length four, and the vector
    // comparison keeps these apart.
    EXPECT_EQ(chart.nianMing1, (Texts{"", "", ""}));
    EXPECT_EQ(chart.chartRecord.guazhu1, std::vector<std::int64_t>{});
    EXPECT_EQ(chart.nianMing2, (Texts{"女", "某", "巳", "丑"}));

    // An empty list that flag 1 did not switch off keeps the row held.
    input.flag = 0;
    input.canShu.guazhu1 = {};
    input.nianMing1 = {"男", "某", "子", "寅"};
    chart = castJinKou(input);
    EXPECT_EQ(chart.nianMing1, input.nianMing1);
    // The held row is shown in the chart but does not enter the record, which follows canShu
    // alone.
    EXPECT_EQ(chart.chartRecord.guazhu1, std::vector<std::int64_t>{});

    // A list of another length gives four empty texts.
    input.canShu.guazhu1 = {1};
    EXPECT_EQ(castJinKou(input).nianMing1, (Texts{"", "", "", ""}));
}

TEST_F(JinKouCastingTest, ChosenPositionIsAtDfIndex)
{
    // Board cells by branch from 子, running around the edge of a four-by-four grid numbered row by
    // row: 子 is 14 in the bottom row, 巳 is 0 at the top left. Cells 5, 6, 9 and 10 are the middle
    // and belong to no branch.
    const std::vector<int> cells{14, 13, 12, 8, 4, 0, 1, 2, 3, 7, 11, 15};
    JinKouCastInput input = givenInput({0, 0, 2, 2, 4, 4, 6, 6});
    for (int df = 0; df < 12; ++df) {
        input.dfIndex = df;
        const JinKouChart chart = castJinKou(input);
        EXPECT_EQ(chart.chosenCell, cells[static_cast<std::size_t>(df)]);
        EXPECT_EQ(chart.chosenPosition, chart.defaultJkjList[static_cast<std::size_t>(df)]);
        EXPECT_EQ(chart.shenSha, computeShenSha(chart.baziList, 2, chart.chosenPosition));
        EXPECT_EQ(branchOfBoardCell(chart.chosenCell), df);
    }
    input.dfIndex = 40; // no branch: the cell of 巳
    const JinKouChart chart = castJinKou(input);
    EXPECT_EQ(chart.chosenCell, 0);
    EXPECT_EQ(chart.chosenPosition, chart.defaultJkjList[5]);
    EXPECT_EQ(branchOfBoardCell(5), -1);
    // Cell 0 therefore stands both for 巳 and for an index without a branch, and going back from
    // the cell cannot tell which it was.
    EXPECT_EQ(boardCellOf(-1), 0);
}

TEST_F(JinKouCastingTest, DataTypeTexts)
{
    EXPECT_EQ(dataTypeText(1), "时间起课");
    EXPECT_EQ(dataTypeText(2), "干支起课");
    EXPECT_EQ(dataTypeText(3), "报数起课");
    EXPECT_EQ(dataTypeText(4), "");
    EXPECT_EQ(dataTypeText(0), "");
}

TEST_F(JinKouCastingTest, TianHouSettingAndTheRecordsTh)
{
    JinKouCastInput input = givenInput({0, 0, 2, 2, 0, 0, 2, 2}); // day 甲子, hour 寅
    input.isJkjthValue = 0;
    const JinKouChart hai = castJinKou(input);
    input.isJkjthValue = 1;
    const JinKouChart zi = castJinKou(input);
    // The setting reaches buildPosition as 2 for value 0 and as 1 for value 1, but the record's th
    // is 2 in both charts and does not tell them apart.
    EXPECT_EQ(hai.chartRecord.th, 2);
    EXPECT_EQ(zi.chartRecord.th, 2);
    for (int a = 0; a < 12; ++a) {
        const auto i = static_cast<std::size_t>(a);
        EXPECT_EQ(hai.defaultJkjList[i], buildPosition(hai.plate, a, 2, "甲子", "戌亥"));
        EXPECT_EQ(zi.defaultJkjList[i], buildPosition(zi.plate, a, 1, "甲子", "戌亥"));
    }
}

// Day 甲子, hour 寅, month general 亥, noble by the hour: the position at 子 worked
// by hand in the position tests, reached through the cast.
TEST_F(JinKouCastingTest, WorkedChartAtZi)
{
    JinKouCastInput input = givenInput({0, 0, 2, 2, 0, 0, 2, 2});
    // Stated although they may match the defaults, so the hand-worked result below does not depend
    // on what the defaults are.
    input.canShu.helpmanMode = 3;
    input.canShu.helpmanType = 1;
    const JinKouChart chart = castJinKou(input);
    const JinKouPosition& p = chart.chosenPosition;
    // Joining the fields checks the characters and their order, not where one field ends and the
    // next begins.
    EXPECT_EQ(p.renYuan + p.guiShenGan + p.guiShenZhi + p.guiShenXing + p.guiShenMing, "甲壬申白虎");
    EXPECT_EQ(p.jiangShenGan + p.jiangShenZhi + p.jiangShenXing + p.jiangShenMing, "癸酉从魁");
    EXPECT_EQ(p.yong, "2");
    EXPECT_EQ(chart.fourGreatVoid, "水");
    // Stars of year 子, month 寅 (spring), day 子, given pillars (no stem stars):
    // 甲 has only 六甲 (a spring 天赦 is 戊寅, a 寅 month's 天德 丁, 月德 丙, 月合 辛);
    // 申 the 月破 of a 寅 month; 酉 the spring 丧车 and the 桃花 of a 子 day; 子 the
    // 生气 of a 寅 month.
    EXPECT_EQ(chart.shenSha.renSha, Texts{"六甲"});
    EXPECT_EQ(chart.shenSha.guiSha, Texts{"月破"});
    // Vectors compare in order, so the sequence of the stars counts as well as their presence.
    EXPECT_EQ(chart.shenSha.jiangSha, (Texts{"丧车", "桃花"}));
    EXPECT_EQ(chart.shenSha.diSha, Texts{"生气"});
    // 甲 木 against 子 水: 子 generates 甲 (父母动); 申 金 overcomes 甲 (官动).
    EXPECT_EQ(chart.shenSha.sanDong, Texts{"父母动"});
    EXPECT_EQ(chart.shenSha.wuDong, Texts{"官动"});
}

TEST_F(JinKouCastingTest, OutOfRangeOptionsGiveEmptyTexts)
{
    // Stems run from 0 to 9 and branches from 0 to 11. The day stem 10 is one past the end, which
    // leaves the day pillar incomplete and the great void empty.
    JinKouCastInput input = givenInput({99, -4, 12, 40, 10, 0, 2, 2});
    input.canShu.monthWillIdx = 30;
    input.canShu.guazhu1 = {1, 40, 50};
    input.flag = 0;
    input.dfIndex = -3;
    JinKouChart chart = castJinKou(input);
    EXPECT_EQ(chart.baziList[0], "");
    EXPECT_EQ(chart.baziList[8], "");
    EXPECT_EQ(chart.chosenPosition.renYuan, "");
    // Each number is read by itself: the sex is valid and still gives 男, while the bad stem and
    // branch turn empty.
    EXPECT_EQ(chart.nianMing1, (Texts{"男", "", "", ""}));
    EXPECT_EQ(chart.fourGreatVoid, "");

    // Too few given indexes, a numbered hour out of range, an unknown type.
    input = givenInput({0, 0, 2});
    EXPECT_EQ(castJinKou(input).baziList.size(), 20u);
    input.type = kCastNumberedHour;
    // One past 亥, the last branch. The moment's list passes through unchanged, and only what
    // depends on the numbered hour comes out empty.
    input.canShu.sc = 12;
    input.momentPillars = momentList();
    chart = castJinKou(input);
    EXPECT_EQ(chart.baziList, momentList());
    EXPECT_EQ(chart.chosenPosition.jiangShenZhi, "");
    input.type = 9;
    EXPECT_EQ(castJinKou(input).dataTypeText, "");
    input.momentPillars.clear();
    input.type = kCastNumberedHour;
    EXPECT_NO_THROW(castJinKou(input));
}

TEST_F(JinKouCastingTest, AStoredRecordCastsAgain)
{
    JinKouCastInput input = givenInput({0, 2, 1, 3, 5});
    input.flag = 0;
    input.canShu.guazhu1 = {1, 0, 4};
    input.dfIndex = 9;
    const JinKouChart chart = castJinKou(input);
    // The trip through JSON must bring every field back equal, since the recast below is built
    // from this record alone.
    const JinKouChartInput record = JinKouChartInput::fromJson(chart.chartRecord.toJson());
    EXPECT_EQ(record, chart.chartRecord);

    JinKouCastInput again;
    again.momentMillis = record.time;
    again.type = static_cast<int>(record.type);
    // The record holds 64-bit numbers and the input plain int. Braces forbid narrowing, hence the
    // casts, while the lists are copied through iterator pairs that convert each element.
    again.canShu = {static_cast<int>(record.sc), {record.dry.begin(), record.dry.end()}, static_cast<int>(record.yj),
                    static_cast<int>(record.guirenfun), static_cast<int>(record.guiren),
                    static_cast<int>(record.shehai), {record.guazhu1.begin(), record.guazhu1.end()},
                    {record.guazhu2.begin(), record.guazhu2.end()}};
    // With flag 1 an unticked person would be dropped whatever guazhu1 holds, and the rows would
    // no longer match.
    again.flag = 0;
    again.dfIndex = static_cast<int>(record.df);
    const JinKouChart recast = castJinKou(again);
    EXPECT_EQ(recast.chosenPosition, chart.chosenPosition);
    EXPECT_EQ(recast.nianMing1, chart.nianMing1);
    EXPECT_EQ(recast.chartRecord, chart.chartRecord);
}

} // namespace
