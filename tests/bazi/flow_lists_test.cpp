// Month, day and hour rows of a flow year.

#include "bazi/BaZiError.h"
#include "bazi/FlowLists.h"
#include "calendar/CalendarError.h"
#include "calendar/LunarDate.h"
#include "calendar/StemBranchTables.h"

#include <gtest/gtest.h>

using namespace ovantu::bazi;
namespace cal = ovantu::calendar;

namespace {

// Checks the month, day and hour rows against dates, pillars and void branches worked out by the
// calendar library, plus a few fixed cells. The builders pass dates on as text: a month cell's y,
// m and d feed the day builder, and a day cell's feed the hour builder. dateOf turns such a cell
// back into a date for comparison, and std::stoi throws on text that does not start with a number,
// which fails the test. The last test chains the three builders and expects flowYearLists to give
// equal lists.
cal::SolarDate dateOf(const CellDate& c) {
    return cal::SolarDate::fromYmd(std::stoi(c.y.str()), std::stoi(c.m.str()), std::stoi(c.d.str()));
}

} // namespace

TEST(FlowLists, TwelveJieMonthsForEveryYear) {
    // The row starts at 立春 in February and not on January 1, so 小寒 comes last and falls in the
    // next calendar year.
    const std::vector<std::string> jie{"立春", "惊蛰", "清明", "立夏", "芒种", "小暑",
                                       "立秋", "白露", "寒露", "立冬", "大雪", "小寒"};
    for (int year = 1900; year <= 2099; ++year) {
        const auto months = buildLiuYueList(year, "甲");
        // The size is asserted first because the loop below indexes twelve cells without a bounds
        // check.
        ASSERT_EQ(months.size(), 12u) << year;
        for (std::size_t i = 0; i < 12; ++i) {
            const MonthCell& m = months[i];
            ASSERT_EQ(m.jq, jie[i]) << year << " " << i;
            // 寅 ... 亥 子 丑
            ASSERT_EQ(m.zhi, cal::branchAt(static_cast<int>((i + 2) % 12))) << year << " " << i;
            // For flow year 2024, cells 0 to 10 carry 2024 and cell 11 carries 2025, so y is the
            // calendar year of the date and not the flow year.
            ASSERT_EQ(m.y, std::to_string(i == 11 ? year + 1 : year)) << year << " " << i;
            ASSERT_EQ(m.dt, m.m + "." + m.d);
            ASSERT_FALSE(m.isSelected);
        }
        ASSERT_EQ(months[11].m, "1") << year;
        ASSERT_EQ(months[0].m, "2") << year;
    }
}

TEST(FlowLists, MonthCellOf2024) {
    const auto months = buildLiuYueList(2024, "甲");
    // 立春 2024-02-04: month 丙寅, void 戌亥; 丙 is 食 to 甲, 寅's main stem 甲 比.
    const MonthCell& first = months[0];
    EXPECT_EQ(first.dt, "2.4");
    EXPECT_EQ(first.gan + first.zhi, "丙寅");
    EXPECT_EQ(first.ganshen, "食");
    EXPECT_EQ(first.zhishen, "比");
    EXPECT_EQ(first.xk, "戌亥");
    // This is 2025-01-05, the 小寒 that closes flow year 2024.
    EXPECT_EQ(months[11].dt, "1.5");
    EXPECT_EQ(months[10].dt, "12.6");
    const auto json = first.toJson();
    std::vector<std::string> keys;
    for (const auto& [k, v] : json.items())
        keys.push_back(k);
    // Comparing vectors checks the order of the keys too, so moving a field in toJson fails here
    // even when the same keys are present.
    EXPECT_EQ(keys, (std::vector<std::string>{"jq", "dt", "gan", "ganshen", "zhi", "zhishen", "xk", "y", "m", "d",
                                              "isSelected"}));
}

TEST(FlowLists, DaysOfAJieMonth) {
    for (const int year : {1900, 1984, 2024, 2099}) {
        const auto months = buildLiuYueList(year, "丙");
        // The last month is left out because its end is the 立春 of the next flow year, which this
        // list does not hold.
        for (std::size_t i = 0; i + 1 < months.size(); ++i) {
            const auto days = buildLiuRiList(months[i].y, months[i].m, months[i].d, "丙");
            ASSERT_FALSE(days.empty());
            const auto first = dateOf(days.front());
            EXPECT_EQ(first, dateOf(months[i])) << year << " " << i;
            // One cell per day, up to the day before the next jie.
            EXPECT_EQ(static_cast<int>(days.size()), dateOf(months[i + 1]).daysAfter(first)) << year << " " << i;
            // Walking by offset from the first day proves that the days are consecutive, with none
            // skipped or repeated across month and year ends.
            for (std::size_t k = 0; k < days.size(); ++k) {
                const auto day = first.nextDay(static_cast<int>(k));
                ASSERT_EQ(dateOf(days[k]), day);
                ASSERT_EQ(days[k].gan + days[k].zhi, cal::LunarDate::fromSolar(day).dayGanZhi());
                ASSERT_EQ(days[k].xk, cal::xunKongOf(days[k].gan + days[k].zhi));
            }
        }
    }
}

TEST(FlowLists, DaysFromInsideAMonth) {
    // 立春 2024 is 02-04, 惊蛰 03-05: from 02-20 the list runs to 03-04.
    const auto days = buildLiuRiList("2024", "2", "20", "甲");
    // February 20 to 29 gives ten days, 2024 being a leap year, and March 1 to 4 gives four more.
    ASSERT_EQ(days.size(), 14u);
    EXPECT_EQ(days.front().dt, "2.20");
    EXPECT_EQ(days.back().dt, "3.4");
    const auto json = days.front().toJson();
    std::vector<std::string> keys;
    for (const auto& [k, v] : json.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"gan", "ganshen", "zhi", "zhishen", "xk", "dt", "y", "m", "d",
                                              "isSelected"}));
}

TEST(FlowLists, HoursOfADay) {
    // The 子 hour of a 甲 or 己 day is 甲子, of a 乙 or 庚 day 丙子, and so on.
    const char* ziStems[] = {"甲", "丙", "戊", "庚", "壬"};
    // Ten days in a row meet each of the ten day stems once, whichever stem the first day has.
    auto day = cal::SolarDate::fromYmd(2024, 1, 1);
    for (int i = 0; i < 10; ++i, day = day.nextDay(1)) {
        const auto hours = buildLiuShiList(std::to_string(day.year()), std::to_string(day.month()),
                                           std::to_string(day.day()), "甲");
        ASSERT_EQ(hours.size(), 12u);
        const int dayStem = cal::LunarDate::fromSolar(day).dayStem();
        // Stems five apart share a 子 hour stem: 甲 is 0 and 己 is 5, and both give index 0, 甲.
        EXPECT_EQ(hours[0].gan, ziStems[dayStem % 5]);
        for (int h = 0; h < 12; ++h) {
            const auto& cell = hours[static_cast<std::size_t>(h)];
            EXPECT_EQ(cell.zhi, cal::branchAt(h));
            // Clock hour 2 * h lies inside the double hour of branch h: 0 is 子, 2 is 丑, 22 is 亥.
            const auto lunar = cal::LunarDate::fromSolar(cal::SolarDate::fromYmdHms(day.year(), day.month(), day.day(), 2 * h));
            EXPECT_EQ(cell.gan + cell.zhi, lunar.hourGanZhi());
            EXPECT_EQ(cell.xk, lunar.hourXunKong());
        }
    }
    const auto hours = buildLiuShiList("2024", "2", "4", "甲");
    EXPECT_EQ(hours[0].gan + hours[0].zhi, "壬子"); // 2024-02-04 is a 戊戌 day
    // 壬 is water that feeds the wood of 甲 with the same polarity, hence 枭; the main stem of 子 is
    // 癸, of the other polarity, hence 印.
    EXPECT_EQ(hours[0].ganshen, "枭");
    EXPECT_EQ(hours[0].zhishen, "印");
}

TEST(FlowLists, BadDateTexts) {
    // Text that is not wholly a number gives BaZiError, even with just a trailing space, which
    // std::stoi alone would accept. February 30 parses as numbers and fails later, in the
    // calendar, so its own error type comes through.
    EXPECT_THROW(buildLiuRiList("2024", "x", "1", "甲"), BaZiError);
    EXPECT_THROW(buildLiuShiList("", "1", "1", "甲"), BaZiError);
    EXPECT_THROW(buildLiuShiList("2024", "1 ", "1", "甲"), BaZiError);
    EXPECT_THROW(buildLiuRiList("2024", "2", "30", "甲"), cal::CalendarError);
}

TEST(FlowLists, KeptFlowYearsGiveTheListsOfTheThreeBuilds) {
    // Each year twice, and more years than are kept, so that kept, dropped and
    // rebuilt years are all compared.
    for (int round = 0; round < 2; ++round) {
        // The first round takes every year from 1899 to 2100, the second every other year, 1899 to
        // 2099.
        for (int year = 1899; year <= 2100; year += 1 + round) {
            // Several stems follow each other on the same year, so lists kept by year alone would
            // come back with another stem's stars.
            for (const char* stem : {"甲", "丁", "癸", ""}) {
                SCOPED_TRACE(std::to_string(year) + stem);
                const FlowYearLists lists = flowYearLists(year, stem);
                const auto months = buildLiuYueList(year, stem);
                ASSERT_EQ(lists.months, months);
                ASSERT_FALSE(months.empty());
                const auto days = buildLiuRiList(months[0].y, months[0].m, months[0].d, stem);
                ASSERT_EQ(lists.days, days);
                ASSERT_FALSE(days.empty());
                ASSERT_EQ(lists.hours, buildLiuShiList(days[0].y, days[0].m, days[0].d, stem));
            }
        }
    }
}
