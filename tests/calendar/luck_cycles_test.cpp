/*
 * Checks how the start of a person's luck is derived from the birth moment, and the ten-year,
 * annual and minor lucks that follow. LuckStart takes the pillars and the gender, picks a
 * direction, and turns the minutes to the neighbouring 节 into years, months, days and hours.
 * decadeLucks then lists ten entries: the first covers the time before the luck starts, the others
 * step through the sixty pillars from the month pillar. Each entry yields its own annual and minor
 * lucks.
 */
#include "calendar/LuckCycles.h"
#include "calendar/StemBranchTables.h"

#include <gtest/gtest.h>

using namespace ovantu::calendar;

namespace {

LunarDate birthAt(int y, int m, int d, int h, int mi) {
    return LunarDate::fromSolar(SolarDate::fromYmdHms(y, m, d, h, mi, 0));
}

LuckStart luckOf(const LunarDate& birth, int gender) {
    return LuckStart::of(FourPillars(birth, ZiHourMode::CalendarDate), gender);
}

} // namespace

TEST(LuckCycles, MinutesSplitIntoYearsMonthsDaysHours) {
    // Three days, 4320 minutes, count as a year, 360 minutes as a month, 12 as a day and one as
    // two hours. So 5000 leaves 680 after one year, 320 after one month and 8 after 26 days, which
    // make 16 hours.
    const auto start = LuckStart::fromMinutes(birthAt(2024, 2, 10, 12, 0), true, 5000);
    EXPECT_EQ(start.startYears(), 1);
    EXPECT_EQ(start.startMonths(), 1);
    EXPECT_EQ(start.startDays(), 26);
    EXPECT_EQ(start.startHours(), 16);
}

TEST(LuckCycles, DirectionByYearStemAndGender) {
    const auto jiaYear = birthAt(2024, 3, 1, 12, 0); // 甲辰
    // A 甲 year is yang and runs forward for a man; a 乙 year is yin and reverses both genders.
    EXPECT_TRUE(luckOf(jiaYear, 1).forward());
    EXPECT_FALSE(luckOf(jiaYear, 0).forward());
    EXPECT_FALSE(luckOf(jiaYear, 2).forward()); // any value but 1 is female
    const auto yiYear = birthAt(2025, 3, 1, 12, 0); // 乙巳
    EXPECT_FALSE(luckOf(yiYear, 1).forward());
    EXPECT_TRUE(luckOf(yiYear, 0).forward());
}

TEST(LuckCycles, BirthAtAJieMoment) {
    const auto birth = LunarDate::fromSolar(*birthAt(2024, 6, 1, 0, 0).termMoment("立春"));
    const auto back = luckOf(birth, 0);
    EXPECT_FALSE(back.forward());
    // Counting back from the exact moment of a 节 finds that same 节, so the distance is zero.
    EXPECT_EQ(back.startYears() + back.startMonths() + back.startDays() + back.startHours(), 0);
    const auto ahead = luckOf(birth, 1);
    EXPECT_TRUE(ahead.forward());
    const int minutes = birth.nextJie().solar.minutesAfter(birth.solar());
    // Counting ahead must pass over the 节 of the birth moment and reach the following one.
    EXPECT_EQ(birth.nextJie().name, "惊蛰");
    // Rebuilds the minutes from the parts. Nothing is lost, because the hours come in steps of
    // two.
    EXPECT_EQ(ahead.startYears() * 4320 + ahead.startMonths() * 360 + ahead.startDays() * 12 + ahead.startHours() / 2,
              minutes);
}

TEST(LuckCycles, StartSolarStepsYearsMonthsDaysHours) {
    const auto start = LuckStart::fromMinutes(birthAt(2024, 1, 31, 22, 15), true, 4320 + 360 + 12 + 1);
    // One year leads to 2025-01-31, and one month is cut to 28 February. A day and two hours from
    // 22:15 then pass midnight into 2 March.
    EXPECT_EQ(start.startSolar().toYmdHms(), "2025-03-02 00:15:00"); // 2025-02-28 + 1 day + 2 hours
}

TEST(LuckCycles, LucksStartingInTheBirthYear) {
    // A woman of a 甲 year born a day after 立春 counts back about a day.
    const auto start = luckOf(birthAt(2024, 2, 5, 12, 0), 0);
    // The expectations below hold only if the luck starts in the birth year.
    ASSERT_EQ(start.startSolar().year(), 2024);
    const auto decades = start.decadeLucks();
    ASSERT_EQ(decades.size(), 10u);
    EXPECT_EQ(decades[0].startYear, 2024);
    // The end is the year before the first luck, here earlier than the start, so this entry spans
    // no years and has no lucks.
    EXPECT_EQ(decades[0].endYear, 2023);
    EXPECT_EQ(decades[0].ganZhi(), "");
    EXPECT_EQ(decades[0].xunKong(), "");
    EXPECT_TRUE(decades[0].annualLucks().empty());
    EXPECT_TRUE(decades[0].minorLucks().empty());
    EXPECT_EQ(decades[1].startYear, 2024);
    EXPECT_EQ(decades[1].endYear, 2033);
    EXPECT_EQ(decades[1].startAge, 1);
    // Entry 1 starts in 2024 and each later one ten years on: 2024 + 8 * 10 = 2104.
    EXPECT_EQ(decades[9].startYear, 2104);
}

TEST(LuckCycles, DecadePillarsStepFromTheMonthPillar) {
    const auto guiHai = birthAt(2023, 11, 20, 12, 0); // month 癸亥, year 癸 (yin)
    ASSERT_EQ(guiHai.monthGanZhiExact(), "癸亥");
    const auto forward = luckOf(guiHai, 0).decadeLucks();
    // 癸亥 is the last of the sixty, so a forward step wraps to 甲子.
    EXPECT_EQ(forward[1].ganZhi(), "甲子");
    EXPECT_EQ(forward[2].ganZhi(), "乙丑");
    EXPECT_EQ(forward[1].xunKong(), "戌亥");

    const auto jiaZi = birthAt(2023, 12, 10, 12, 0); // month 甲子, year 癸
    ASSERT_EQ(jiaZi.monthGanZhiExact(), "甲子");
    const auto backward = luckOf(jiaZi, 1).decadeLucks();
    EXPECT_EQ(backward[1].ganZhi(), "癸亥");
    // Nine steps back from index 0 give 60 - 9 = 51, 乙卯.
    EXPECT_EQ(backward[9].ganZhi(), "乙卯");
}

TEST(LuckCycles, AnnualLuckOf2024IsJiaChenInEveryChart) {
    for (const auto& birth : {birthAt(1990, 5, 17, 23, 30), birthAt(2019, 1, 20, 3, 0), birthAt(2023, 12, 10, 12, 0)}) {
        for (int gender : {0, 1}) {
            int seen = 0;
            for (const auto& decade : luckOf(birth, gender).decadeLucks()) {
                const auto years = decade.annualLucks();
                const auto minors = decade.minorLucks();
                ASSERT_EQ(years.size(), minors.size());
                for (const auto& year : years) {
                    // Age counts calendar years from 1 in the birth year, even for the January
                    // birth before 立春.
                    EXPECT_EQ(year.age, year.year - birth.solar().year() + 1);
                    if (year.year == 2024) {
                        EXPECT_EQ(year.ganZhi(), "甲辰");
                        EXPECT_EQ(year.xunKong(), "寅卯");
                        ++seen;
                    }
                }
            }
            // Exactly one hit shows that the entries neither overlap nor leave a gap at 2024.
            EXPECT_EQ(seen, 1);
        }
    }
}

TEST(LuckCycles, MinorLuckOfAgeOneIsTheHourPillarsNeighbour) {
    const auto birth = birthAt(2024, 3, 1, 12, 0); // hour 庚午
    ASSERT_EQ(birth.hourGanZhi(), "庚午");
    for (int gender : {0, 1}) {
        const auto start = luckOf(birth, gender);
        const auto decades = start.decadeLucks();
        // Age one lies in entry 0 unless the luck starts in the birth year; then that entry is
        // empty and entry 1 holds it.
        const auto& holder = decades[0].minorLucks().empty() ? decades[1] : decades[0];
        const auto minors = holder.minorLucks();
        ASSERT_FALSE(minors.empty());
        EXPECT_EQ(minors[0].ganZhi(), start.forward() ? "辛未" : "己巳");
        for (const auto& minor : minors)
            EXPECT_EQ(jiaZiAt(minor.jiaZiIndex()), minor.ganZhi());
    }
    // Far from the hour pillar both ways the index stays in the sixty.
    EXPECT_EQ((MinorLuck{0, false, 130, 3}).jiaZiIndex(), 53);
    EXPECT_EQ((MinorLuck{0, true, 130, 3}).jiaZiIndex(), 13);
}
