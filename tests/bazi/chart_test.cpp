// The whole chart of a birth: columns, lucks, chosen decade and year, flows.

#include "base/DebugLog.h"
#include "bazi/BaZiChart.h"
#include "calendar/CalendarError.h"
#include "calendar/StemBranchTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ovantu::bazi;
namespace cal = ovantu::calendar;
using cal::ZiHourMode;

namespace {

cal::DateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return {y, mo, d, h, mi, s, 0}; }

// Counts every flag instead of stopping at the first, so a chart with two chosen decades gives 2
// and fails the checks for exactly one.
int selectedDecades(const BaZiChartResult& chart) {
    int n = 0;
    for (const auto& row : chart.daYunList)
        n += row.isSelected ? 1 : 0;
    return n;
}

// Walks the rows of all decades in the map, not just the chosen one's, so a year wrongly marked in
// another decade is counted too.
int selectedYears(const BaZiChartResult& chart) {
    int n = 0;
    for (const auto& [year, rows] : chart.map) {
        for (const auto& row : rows)
            n += row.isSelected ? 1 : 0;
    }
    return n;
}

const std::string blankColumn(blankColumnText);

} // namespace

// The columns are indexed alike in all the lists: 0 to 3 are the year, month, day and hour of
// birth, 4 is the luck, 5 the flow year, and 6 to 8 stay blank until fillColumnRows fills them.
TEST(BaZiChart, NatalColumns) {
    // 1984-02-04 23:30, after 立春 (23:19): 甲子 丙寅, day 戊辰 kept (mode 2), hour 甲子.
    const auto chart = computeBaZiChart(at(1984, 2, 4, 23, 30), 1, ZiHourMode::CalendarDate, 2024);
    EXPECT_EQ(chart.baZiInfo[0], "甲子");
    EXPECT_EQ(chart.baZiInfo[1], "丙寅");
    EXPECT_EQ(chart.baZiInfo[2], "戊辰");
    EXPECT_EQ(chart.baZiInfo[3], "甲子");
    // Stars are named from the day stem, here 戊 (yang earth). 甲 (yang wood) controls earth with
    // the same polarity, which is 七杀; 丙 (yang fire) feeds earth, which is 偏印; 戊 itself is 比肩.
    EXPECT_EQ(chart.zhuXing[0], "七杀");
    EXPECT_EQ(chart.zhuXing[1], "偏印");
    EXPECT_EQ(chart.zhuXing[2], "比肩");
    EXPECT_EQ(chart.cangGan[1], (std::vector<TextValueCell>{{"甲", "七杀"}, {"丙", "偏印"}, {"戊", "比肩"}}));
    // 甲子 and 戊辰 lie in the same run of ten pillars, the one starting at 甲子, which leaves 戌 and 亥
    // unused; hence both columns show the same pair.
    EXPECT_EQ(chart.kongWang[0], "戌亥");
    EXPECT_EQ(chart.kongWang[2], "戌亥");
    EXPECT_EQ(chart.naYin[0], "海中金");
    EXPECT_EQ(chart.xingYun[1], "长生"); // 戊 on 寅
    EXPECT_EQ(chart.ziZuo[2], "冠带");   // 戊 on 辰
    EXPECT_EQ(chart.qiYunText, "起运 出生9年10个月29天 时间 1994-01-03");
    for (std::size_t c = 6; c < 9; ++c) {
        EXPECT_EQ(chart.baZiInfo[c], blankColumn);
        EXPECT_EQ(chart.zhuXing[c], blankColumn);
        EXPECT_EQ(chart.naYin[c], blankColumn);
        EXPECT_EQ(chart.cangGan[c], std::vector<TextValueCell>{TextValueCell::blank()});
        EXPECT_EQ(chart.shenSha[c], std::vector<TextValueCell>{TextValueCell::blank()});
    }
    // 子 hides the single stem 癸, yet its columns have three cells like the others, so shorter
    // lists are filled up to three.
    for (std::size_t c = 0; c < 6; ++c)
        EXPECT_EQ(chart.cangGan[c].size(), 3u) << c;
    // The attached pillars come from the calendar.
    const auto lunar = cal::LunarDate::fromSolar(cal::SolarDate::fromYmdHms(1984, 2, 4, 23, 30, 0));
    // The mode has to be the one given to the chart, because at 23:30 it decides the day pillar.
    const cal::FourPillars pillars(lunar, ZiHourMode::CalendarDate);
    EXPECT_EQ(chart.baZiAttachInfo,
              (std::array<std::string, 4>{pillars.taiYuan(), pillars.taiXi(), pillars.mingGong(), pillars.shenGong()}));
}

TEST(BaZiChart, MainStarOfTheDayIsAlwaysShoulder) {
    auto day = cal::SolarDate::fromYmdHms(1990, 1, 1, 23, 10, 0);
    // 37 has no common factor with 60, so sixty steps of 37 days meet each of the sixty day
    // pillars once. The start at 23:10 lies in the late 子 hour, where the two modes differ, and
    // the gender alternates with i.
    for (int i = 0; i < 60; ++i, day = day.nextDay(37)) {
        for (const auto mode : {ZiHourMode::NextDayAt23, ZiHourMode::CalendarDate}) {
            const auto chart = computeBaZiChart(day.toDateTime(), 1 + i % 2, mode, 2030);
            // The day stem is compared with itself here, so no other star can appear.
            ASSERT_EQ(chart.zhuXing[2], "比肩") << day.toYmdHms();
            ASSERT_EQ(selectedDecades(chart), 1) << day.toYmdHms();
            ASSERT_EQ(chart.daYunList.size(), 10u);
            ASSERT_EQ(chart.liuNianList().size(), 10u);
            ASSERT_EQ(chart.liuYueList.size(), 12u);
            ASSERT_EQ(chart.liuShiList.size(), 12u);
            ASSERT_GE(chart.liuRiList.size(), 28u);
            ASSERT_LE(chart.liuRiList.size(), 32u);
            EXPECT_EQ(chart.liuYueList[0].jq, "立春");
            // The day rows belong to the first month row, the one opened by 立春, and so begin on
            // the same date.
            EXPECT_EQ(chart.liuRiList[0].dt, chart.liuYueList[0].dt);
        }
    }
}

TEST(BaZiChart, ZiHourCases) {
    // 23:30: the day column is the next day's pillar with the setting off
    // (mode 1) and the calendar date's with it on (mode 2); the hour is the same.
    const auto moment = at(2024, 7, 10, 23, 30);
    const auto off = computeBaZiChart(moment, 1, ZiHourMode::NextDayAt23, 2024);
    const auto on = computeBaZiChart(moment, 1, ZiHourMode::CalendarDate, 2024);
    // Noon is used for the reference pillars because it lies far from the 子 hour, so the rule
    // under test cannot influence them.
    const auto sameDay = cal::LunarDate::fromSolar(cal::SolarDate::fromYmdHms(2024, 7, 10, 12, 0, 0)).dayGanZhi();
    const auto nextDay = cal::LunarDate::fromSolar(cal::SolarDate::fromYmdHms(2024, 7, 11, 12, 0, 0)).dayGanZhi();
    EXPECT_EQ(on.baZiInfo[2], sameDay);
    EXPECT_EQ(off.baZiInfo[2], nextDay);
    EXPECT_EQ(on.baZiInfo[3], off.baZiInfo[3]);
    EXPECT_EQ(cal::utf8Characters(on.baZiInfo[3])[1], "子");
    // Everything is then seen from a different day stem.
    EXPECT_NE(on.zhuXing[0], off.zhuXing[0]);
}

TEST(BaZiChart, LuckStartingInTheBirthYear) {
    // A woman of a yang year born 1934-04-07: the lucks start 1934-11-09.
    const auto chart = computeBaZiChart(at(1934, 4, 7, 14, 11, 39), 2, ZiHourMode::CalendarDate, 1934);
    EXPECT_EQ(chart.qiYunText, "起运 出生0年7个月2天 时间 1934-11-09");
    const DecadeRow& first = chart.daYunList[0];
    // The lucks start in the birth year itself, so decade 0 has no years of its own and this flag
    // is set; in the 1967 chart below, where it has two, the flag is off.
    EXPECT_TRUE(first.isSlear);
    EXPECT_EQ(first.year, 1934);
    EXPECT_EQ(first.gan + first.zhi, "戊午"); // the first minor luck of ten-year luck 1
    EXPECT_EQ(first.xk, cal::xunKongOf("戊午"));
    EXPECT_FALSE(first.isSelected);
    // Decades 0 and 1 both start in 1934, and the choice has to fall on decade 1, which holds the
    // years.
    EXPECT_TRUE(chart.daYunList[1].isSelected);
    EXPECT_EQ(chart.daYunList[1].year, 1934);
    // The shared start year holds ten-year luck 1's rows.
    const auto& rows = chart.map.at(1934);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_FALSE(rows[0].blank);
    EXPECT_FALSE(rows[0].isShowXy);
    EXPECT_EQ(rows[0].year, 1934);
    EXPECT_TRUE(rows[0].isSelected);
    EXPECT_EQ(chart.liuNianYear, 1934);
    EXPECT_EQ(chart.daYunViewText, "大运");
    EXPECT_EQ(chart.baZiInfo[4], chart.daYunList[1].gan + chart.daYunList[1].zhi);
    EXPECT_EQ(chart.baZiInfo[5], "甲戌");
    // The map is keyed by the start year of a decade. Decades 0 and 1 share the key 1934, so ten
    // decades give nine entries.
    EXPECT_EQ(chart.map.size(), 9u);

    // Never decade 0, even for a current year outside every luck.
    const auto later = computeBaZiChart(at(1934, 4, 7, 14, 11, 39), 2, ZiHourMode::CalendarDate, 2500);
    EXPECT_TRUE(later.daYunList[1].isSelected);
    // No row matches 2500, so none is marked, but column 5 still needs a year to show.
    EXPECT_EQ(selectedYears(later), 0);
    EXPECT_EQ(later.baZiInfo[5], "甲戌"); // first year of the chosen decade
}

TEST(BaZiChart, CurrentYearInsideDecadeZero) {
    // A woman born 1967-08-02: the lucks start in 1969, so decade 0 holds 1967 and 1968.
    const auto chart = computeBaZiChart(at(1967, 8, 2, 11, 15, 54), 2, ZiHourMode::NextDayAt23, 1968);
    EXPECT_EQ(chart.qiYunText, "起运 出生2年0个月11天 时间 1969-08-14");
    const DecadeRow& first = chart.daYunList[0];
    EXPECT_FALSE(first.isSlear);
    EXPECT_TRUE(first.isSelected);
    EXPECT_EQ(first.gan + first.zhi, "己未");
    EXPECT_EQ(first.age, "1岁");
    const auto& years = chart.liuNianList();
    // The list keeps ten rows even for a short decade: the years 1967 and 1968, then eight blank
    // rows, which code reading the list must expect.
    ASSERT_EQ(years.size(), 10u);
    EXPECT_EQ(years[0].year, 1967);
    EXPECT_EQ(years[0].age, "1岁");
    EXPECT_EQ(years[1].year, 1968);
    EXPECT_EQ(years[1].age, "2岁");
    EXPECT_TRUE(years[0].isShowXy && years[1].isShowXy);
    EXPECT_EQ(years[0].xy, "己未");
    EXPECT_FALSE(years[0].isSelected);
    EXPECT_TRUE(years[1].isSelected);
    for (std::size_t j = 2; j < 10; ++j)
        EXPECT_TRUE(years[j].blank) << j;
    // Column 4 shows the first minor luck, not the current year's.
    EXPECT_EQ(chart.daYunViewText, "小运");
    // The minor luck of the first year stays in this column although 1968 is the chosen year and
    // has a different one, as the check on years[1].xy shows.
    EXPECT_EQ(chart.baZiInfo[4], "己未");
    EXPECT_NE(years[1].xy, "己未");
    EXPECT_EQ(chart.kongWang[4], cal::xunKongOf("己未"));
    EXPECT_EQ(chart.baZiInfo[5], "戊申");
    // The month rows follow the chosen flow year, and their year is a text.
    EXPECT_EQ(chart.liuYueList[0].y, "1968");
    // The later decades show their year rows without minor lucks.
    EXPECT_FALSE(chart.map.at(1969)[0].isShowXy);
    // Ages count the birth year as 1: 1969 - 1967 + 1 = 3.
    EXPECT_EQ(chart.daYunList[1].age, "3岁");
}

TEST(BaZiChart, CurrentYearOutsideEveryDecade) {
    // One year before the birth and one after the last decade. Both fall back to decade 0, which
    // has years of its own here, while the 1934 chart falls back to decade 1.
    for (const int current : {1800, 2300}) {
        const auto chart = computeBaZiChart(at(1967, 8, 2, 11, 15, 54), 2, ZiHourMode::NextDayAt23, current);
        EXPECT_TRUE(chart.daYunList[0].isSelected);
        EXPECT_EQ(selectedDecades(chart), 1);
        EXPECT_EQ(selectedYears(chart), 0);
        EXPECT_EQ(chart.daYunViewText, "小运");
        EXPECT_EQ(chart.baZiInfo[5], "丁未"); // 1967, the first year of decade 0
        EXPECT_EQ(chart.liuYueList[0].y, "1967");
    }
}

TEST(BaZiChart, ChosenDecadeAndYear) {
    const auto chart = computeBaZiChart(at(1984, 2, 4, 23, 30), 1, ZiHourMode::CalendarDate, 2024);
    // Lucks from 1994 in steps of ten: 2024 is in the decade of index 4.
    EXPECT_TRUE(chart.daYunList[4].isSelected);
    // Index 1 starts in 1994, so index 4 starts in 1994 + 3 × 10 = 2024, at the age of 2024 - 1984
    // + 1 = 41.
    EXPECT_EQ(chart.daYunList[4].year, 2024);
    EXPECT_EQ(chart.daYunList[4].age, "41岁");
    // The lucks of a man born in a yang year run forward from the month pillar 丙寅: 丁卯, 戊辰, 己巳, and
    // 庚午 as the fourth.
    EXPECT_EQ(chart.daYunList[4].gan + chart.daYunList[4].zhi, "庚午");
    EXPECT_EQ(chart.baZiInfo[4], "庚午");
    EXPECT_EQ(chart.daYunViewText, "大运");
    EXPECT_EQ(chart.baZiInfo[5], "甲辰");
    // 甲辰 opens its own run of ten pillars, which ends at 癸丑 and leaves out 寅 and 卯.
    EXPECT_EQ(chart.kongWang[5], "寅卯");
    EXPECT_TRUE(chart.liuNianList()[0].isSelected);
    EXPECT_EQ(selectedYears(chart), 1);
    // liuNianList is the map's entry itself.
    auto copy = chart;
    // The change is made through the copy's accessor and must show up in the copy's map, so a
    // copied chart has to reach its own rows and not those of the source.
    copy.liuNianList()[3].isSelected = true;
    EXPECT_TRUE(copy.map.at(2024)[3].isSelected);
    // Decade 0 has ten years (1984 to 1993) with their minor lucks.
    EXPECT_EQ(chart.map.at(1984).size(), 10u);
    EXPECT_TRUE(chart.map.at(1984)[9].isShowXy);
    // Minor lucks step on from the hour pillar 甲子, forward in this chart, so the first is 乙丑.
    // Decade 0 has no luck pillar and shows this one instead.
    EXPECT_EQ(chart.map.at(1984)[0].xy, "乙丑");
    EXPECT_EQ(chart.daYunList[0].gan + chart.daYunList[0].zhi, "乙丑");
    // Spirit stars of the luck and the flow year come from the natal hits.
    EXPECT_FALSE(chart.shenSha[4].empty());
}

TEST(BaZiChart, ResultMapKeys) {
    const auto json = computeBaZiChart(at(1984, 2, 4, 23, 30), 1, ZiHourMode::CalendarDate, 2024).toJson();
    std::vector<std::string> keys;
    for (const auto& [k, v] : json.items())
        keys.push_back(k);
    // ordered_json keeps the order of insertion, so the comparison fixes the order of the keys as
    // well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"qiYunText", "baZiAttachInfo", "baZiInfo", "zhuXing", "cangGan",
                                              "shenSha", "kongWang", "xingYun", "ziZuo", "naYin", "daYunList",
                                              "liuNianList", "liuYueList", "liuRiList", "liuShiList",
                                              "daYunViewText", "map", "siMingText"}));
    EXPECT_EQ(json["cangGan"][0][0], (nlohmann::ordered_json{{"t", "癸"}, {"v", "正财"}}));
    const auto& decade = json["daYunList"][0];
    std::vector<std::string> decadeKeys;
    for (const auto& [k, v] : decade.items())
        decadeKeys.push_back(k);
    EXPECT_EQ(decadeKeys, (std::vector<std::string>{"year", "age", "gan", "ganshen", "zhi", "zhishen", "xk",
                                                    "isSlear", "isSelected"}));
    std::vector<std::string> yearKeys;
    for (const auto& [k, v] : json["liuNianList"][0].items())
        yearKeys.push_back(k);
    EXPECT_EQ(yearKeys, (std::vector<std::string>{"year", "age", "gan", "ganshen", "zhi", "zhishen", "xy", "xk",
                                                  "isShowXy", "isSelected"}));
    // The integer years of the map become text keys in JSON.
    EXPECT_EQ(json["map"]["2024"], json["liuNianList"]);
    EXPECT_EQ(json["liuShiList"][0].size(), 6u);
    const auto blank = YearRow::blankRow().toJson();
    // A blank row writes six keys where a real year row writes ten, so a reader cannot count on
    // ganshen, zhishen, xk or isShowXy being present.
    EXPECT_EQ(blank.dump(), R"({"year":"　","age":"　","gan":"　","zhi":"　","xy":"　","isSelected":false})");
}

// The ruling stem depends on the time passed since the term that opened the month, so one birth
// just after a term and one late in a month are tried.
TEST(BaZiChart, RulingStemOfTheBirth) {
    // 1984-02-04 23:30 is minutes after 立春: the 寅 month's first segment, 戊.
    EXPECT_EQ(computeBaZiChart(at(1984, 2, 4, 23, 30), 1, ZiHourMode::CalendarDate, 2024).siMingText, "戊");
    // 2024-06-25 is more than 19 days after 芒种 (06-05): 丁.
    EXPECT_EQ(computeBaZiChart(at(2024, 6, 25, 12, 0), 1, ZiHourMode::CalendarDate, 2024).siMingText, "丁");
}

TEST(BaZiChart, ColumnRowsOfAPick) {
    auto chart = computeBaZiChart(at(1984, 2, 4, 23, 30), 1, ZiHourMode::CalendarDate, 2024);
    // The last argument is the day stem the stars are named from: 乙 (yin wood) controls 戊 (yang
    // earth) with opposite polarity, which gives 正官.
    fillColumnRows(chart, 6, "乙丑", "戊");
    EXPECT_EQ(chart.baZiInfo[6], "乙丑");
    EXPECT_EQ(chart.zhuXing[6], "正官");
    EXPECT_EQ(chart.kongWang[6], "戌亥");
    EXPECT_EQ(chart.naYin[6], "海中金");
    EXPECT_EQ(chart.cangGan[6].size(), 3u);
    // The valid indexes are 0 to 8; 9 and -1 are the nearest ones outside, and must not write past
    // the arrays.
    fillColumnRows(chart, 9, "乙丑", "戊"); // ignored
    fillColumnRows(chart, -1, "乙丑", "戊");
}

TEST(BaZiChart, EdgesOfTheCalendarRange) {
    // The silent log keeps the eighteen charts of the loops below from writing their texts.
    const auto previous = ovantu::setDebugLog(ovantu::silentDebugPrint);
    // The first and last moments of the accepted years, and the late 子 hour of 1900-01-31, the
    // first day of the lunar year 1900.
    for (const auto& moment : {at(1900, 1, 1, 0, 0), at(1900, 1, 31, 23, 30), at(2099, 12, 31, 23, 59, 59)}) {
        for (const int gender : {1, 2}) {
            for (const int current : {1900, 2099, 2200}) {
                const auto chart = computeBaZiChart(moment, gender, ZiHourMode::NextDayAt23, current);
                EXPECT_EQ(selectedDecades(chart), 1);
                EXPECT_EQ(chart.liuYueList.size(), 12u);
                EXPECT_EQ(chart.liuShiList.size(), 12u);
                EXPECT_FALSE(chart.liuRiList.empty());
            }
        }
    }
    ovantu::setDebugLog(previous);
}

TEST(BaZiChart, ImpossibleMomentThrowsTheCalendarMessage) {
    try {
        computeBaZiChart(at(2024, 13, 1, 0, 0), 1, ZiHourMode::CalendarDate, 2024);
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test.
        FAIL() << "no error";
    } catch (const cal::CalendarError& e) {
        EXPECT_STREQ(e.what(), "wrong month 13");
    }
    EXPECT_THROW(computeBaZiChart(at(2023, 2, 29, 0, 0), 1, ZiHourMode::CalendarDate, 2024), cal::CalendarError);
    // Hour 24 is refused, not read as midnight of the next day.
    EXPECT_THROW(computeBaZiChart(at(2024, 2, 1, 24, 0), 1, ZiHourMode::CalendarDate, 2024), cal::CalendarError);
}

TEST(BaZiChart, LogLinesAreWrittenToAnInstalledLogOnly) {
    std::vector<std::string> lines;
    // The function holds a reference to lines, so it must be replaced before lines goes out of
    // scope, which the calls at the end of the test do.
    const auto previous = ovantu::setDebugLog([&lines](std::string_view text, std::optional<int>) {
        lines.emplace_back(text);
    });
    EXPECT_TRUE(ovantu::debugLogActive());
    computeBaZiChart(at(1984, 2, 4, 23, 30), 1, ZiHourMode::CalendarDate, 2024);
    // Searches for a part of a line, so the checks do not depend on what else the line holds.
    const auto logged = [&lines](std::string_view part) {
        return std::any_of(lines.begin(), lines.end(), [part](const std::string& l) { return l.find(part) != l.npos; });
    };
    EXPECT_TRUE(logged("---小运1---"));
    EXPECT_TRUE(logged("--======流年====--"));
    EXPECT_TRUE(logged("--======xyxyxyxyxy====--"));
    // Silenced or without a log function, the texts need not be built.
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    EXPECT_FALSE(ovantu::debugLogActive());
    ovantu::setDebugLog(nullptr);
    EXPECT_FALSE(ovantu::debugLogActive());
    ovantu::setDebugLog(previous);
}
