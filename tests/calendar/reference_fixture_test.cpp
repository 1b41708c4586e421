// Checks the four pillars, 命宫 / 身宫 / 胎元 / 胎息, the luck start and the day
// activities against fixtures generated once from an independent reference
// (tools/calendar/gen_reference_fixture.js).
//
// Explained differences:
// - 身宫 on 丑: the reference takes the stem two places before the month-stem
//   rule there (乙丑 in a 甲 year); this calendar gives the rule's stem (丁丑),
//   as 命宫 on 丑 does. Every such line must differ by exactly that.

#include "calendar/DayActivities.h"
#include "calendar/LuckCycles.h"
#include "calendar/StemBranchTables.h"

#include "ReferenceFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ovantu::calendar;

namespace {

std::vector<std::string> fixtureLines(const std::string& name) { return ovantutest::fixtureLines("calendar", name); }

std::vector<std::string> fields(const std::string& line) {
    // Reading with >> splits at any run of blanks, so extra spaces do not produce empty fields.
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string f; in >> f;)
        out.push_back(f);
    return out;
}

int number(const std::string& s, std::size_t pos, std::size_t len) { return std::stoi(s.substr(pos, len)); }

// Must spell years, months, days, hours and direction just as the fixture does, since the two are
// compared as plain text. The last part is 1 for forward and 0 for backward.
std::string luckText(const LuckStart& l) {
    return std::to_string(l.startYears()) + "." + std::to_string(l.startMonths()) + "." +
           std::to_string(l.startDays()) + "." + std::to_string(l.startHours()) + "." + (l.forward() ? "1" : "0");
}

// Mismatch lines read "reference X, calendar Y".
struct Diff : ovantutest::ReferenceDiff {
    Diff() : ReferenceDiff("calendar") {}
};

} // namespace

TEST(ReferenceFixture, FourPillarsPalacesAndLuckStart) {
    const auto lines = fixtureLines("reference_pillars.txt");
    // A missing or shortened fixture would otherwise let the loop pass with little or nothing
    // checked.
    ASSERT_EQ(lines.size(), 5000u);
    Diff diff;
    int shenGongOnChou = 0;
    for (const auto& line : lines) {
        const auto f = fields(line);
        ASSERT_EQ(f.size(), 13u) << line;
        const std::string& m = f[0];
        const SolarDate moment = SolarDate::fromYmdHms(number(m, 0, 4), number(m, 4, 2), number(m, 6, 2),
                                                       number(m, 8, 2), number(m, 10, 2), number(m, 12, 2));
        // Columns 1 to 10 hold positions in the cycle of sixty, which are turned into names before
        // comparing. Column 0 is the moment and columns 11 and 12 are finished luck texts.
        const auto ref = [&](int i) { return jiaZiAt(std::stoi(f[i])); };
        const LunarDate lunar = LunarDate::fromSolar(moment);
        // Both modes are built from the same date because the reference has separate columns for
        // the day and 胎息 in each. The hour is the same in both, so column 5 serves twice.
        const FourPillars kept(lunar, ZiHourMode::CalendarDate);
        const FourPillars rolled(lunar, ZiHourMode::NextDayAt23);
        diff.check(m, "year", ref(1), kept.yearGanZhi());
        diff.check(m, "month", ref(2), kept.monthGanZhi());
        diff.check(m, "day (mode 2)", ref(3), kept.dayGanZhi());
        diff.check(m, "day (mode 1)", ref(4), rolled.dayGanZhi());
        diff.check(m, "hour", ref(5), kept.hourGanZhi());
        diff.check(m, "hour (mode 1)", ref(5), rolled.hourGanZhi());
        diff.check(m, "命宫", ref(6), kept.mingGong());
        std::string shen = kept.shenGong();
        // These characters take three bytes in UTF-8, so the stem is bytes 0 to 2 and the branch
        // starts at byte 3.
        if (shen.substr(3) == "丑") {
            // The explained difference: the reference's stem is two before ours.
            ++shenGongOnChou;
            // Adding 8 modulo 10 goes back two stems without turning negative: 丁 is 3, and (3 + 8)
            // % 10 = 1 is 乙. The adjusted text still has to equal the reference, so any other
            // deviation is reported.
            shen = std::string(stemAt((stemIndexOf(shen.substr(0, 3)) + 8) % 10)) + "丑";
        }
        diff.check(m, "身宫", ref(7), shen);
        diff.check(m, "胎元", ref(8), kept.taiYuan());
        diff.check(m, "胎息 (mode 2)", ref(9), kept.taiXi());
        diff.check(m, "胎息 (mode 1)", ref(10), rolled.taiXi());
        // The second argument is 1 for a man and 0 for a woman, in the order of the last two
        // columns.
        diff.check(m, "luck (man)", f[11], luckText(LuckStart::of(kept, 1)));
        diff.check(m, "luck (woman)", f[12], luckText(LuckStart::of(kept, 0)));
    }
    // Makes sure that the adjusted case really occurs in the fixture; otherwise the adjustment
    // above would go untested.
    EXPECT_GT(shenGongOnChou, 0);
    EXPECT_EQ(diff.count(), 0) << diff.text();
}

TEST(ReferenceFixture, DayActivities2020To2030) {
    const auto lines = fixtureLines("reference_day_activities.txt");
    // One line per day for eleven years: 11 * 365 = 4015, plus the leap days of 2020, 2024 and
    // 2028.
    ASSERT_EQ(lines.size(), 4018u);
    const auto words = dayActivityWords();
    const auto decode = [&](const std::string& codes) {
        std::string text;
        // Two hex digits make one position in the word list, so 0A1F stands for words 10 and 31.
        // The bound keeps a full pair in reach of substr.
        for (std::size_t i = 0; i + 2 <= codes.size(); i += 2)
            text += std::string(words[std::stoi(codes.substr(i, 2), nullptr, 16)]) + " ";
        return text;
    };
    // Puts a blank after the words just as decode does, so equal lists give equal text. Order
    // counts as well as content.
    const auto join = [](const std::vector<std::string>& list) {
        std::string text;
        for (const auto& w : list)
            text += w + " ";
        return text;
    };
    Diff diff;
    for (const auto& line : lines) {
        const auto f = fields(line);
        ASSERT_EQ(f.size(), 6u) << line;
        // The time column has hours and minutes but no seconds, so these are set to zero.
        const SolarDate moment = SolarDate::fromYmdHms(number(f[0], 0, 4), number(f[0], 4, 2), number(f[0], 6, 2),
                                                       number(f[1], 0, 2), number(f[1], 2, 2), 0);
        const LunarDate lunar = LunarDate::fromSolar(moment);
        const std::string where = f[0] + " " + f[1];
        // The month pair is the exact one, which changes at the moment of the jie, so the time of
        // day matters on those dates. Checking both pairs first shows whether a wrong list comes
        // from a wrong pair or from the activity tables.
        diff.check(where, "month", jiaZiAt(std::stoi(f[2])), lunar.monthGanZhiExact());
        diff.check(where, "day", jiaZiAt(std::stoi(f[3])), lunar.dayGanZhi());
        diff.check(where, "宜", decode(f[4]), join(dayYi(lunar)));
        diff.check(where, "忌", decode(f[5]), join(dayJi(lunar)));
    }
    EXPECT_EQ(diff.count(), 0) << diff.text();
}
