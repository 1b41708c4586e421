// Shared chart pieces: the common spirit stars, the growth-stage rows, the
// dashed outline and the true-solar moment.
#include "kit/display/models/ChartComponents.h"

#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ovantu::kitdisplay;

namespace {

// A pillar info list with the five items the stars read.
std::vector<std::string> pillarInfoOf(std::string yearBranch, std::string monthBranch, std::string dayStem,
                                      std::string dayBranch, std::string xunHead)
{
    // The positions are fixed: 1 and 3 hold the year and month branches, 4 and 5 the day's stem
    // and branch, 18 the xun head. The remaining slots stay empty, so a star that read one of them
    // would show up in the expectations.
    std::vector<std::string> list(20, "");
    list[1] = yearBranch;
    list[3] = monthBranch;
    list[4] = dayStem;
    list[5] = dayBranch;
    list[18] = xunHead;
    return list;
}

// Keyed by name, so the comparison ignores the order of the stars; were a name to occur twice, the
// later target would stay.
std::map<std::string, std::string> starsByName(const std::vector<std::string>& info)
{
    std::map<std::string, std::string> out;
    for (const auto& s : commonShenShaStars(info))
        out[s.name] = s.target;
    return out;
}

// Splits a text whose lines each end with a line feed. "a\nb\n" gives a and b and leaves start at
// 4, the text's size. Text after the last line feed is not returned but is reported as a failure.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    EXPECT_EQ(start, text.size()) << "the text must end with a line feed";
    return lines;
}

// Year branch 亥, month branch 子, day 甲子 in the xun of 甲子; the fixed expectations of the next three
// tests are for this list.
const auto kJiaZi = pillarInfoOf("亥", "子", "甲", "子", "甲子");

TEST(CommonShenSha, DayJiaZiMonthZiYearHai)
{
    const auto stars = starsByName(kJiaZi);
    const std::map<std::string, std::string> expected{
        {"日禄", "寅"}, {"日德", "寅"}, {"文昌", "巳"}, {"游都", "丑"}, {"贵人", "丑未"}, {"旬丁", "卯"},
        {"驿马", "寅"}, {"桃花", "酉"}, {"破碎", "巳"}, {"天马", "寅"}, {"生气", "戌"}, {"死气", "辰"},
        {"死神", "卯"}, {"血支", "亥"}, {"医星", "寅申"}, {"天喜", "未"}, {"孤辰", "寅"}, {"寡宿", "戌"},
        {"火鬼", "卯"}, {"丧车", "午"}, {"哭神", "辰"}, {"丧门", "丑"}, {"吊客", "酉"}, {"病符", "子"}};
    // Comparing whole maps also catches a star that is missing or added, not only a wrong target.
    EXPECT_EQ(stars, expected);
}

TEST(CommonShenSha, SummaryLayouts)
{
    const auto three = linesOf(shenShaSummaryText(kJiaZi, 1));
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], "驿马-寅 桃花-酉 日禄-寅 日德-寅 破碎-巳 文昌-巳 旬丁-卯 医星-寅申");
    EXPECT_EQ(three[1], "生气-戌 死气-辰 死神-卯 天喜-未 孤辰-寅 寡宿-戌 火鬼-卯 贵人-丑未");
    EXPECT_EQ(three[2], "丧门-丑 吊客-酉 游都-丑 病符-子 血支-亥 哭神-辰 天马-寅 丧车-午");
    // Layout 1 sets the 24 stars in three lines of eight; the other values tried, even the
    // unlisted 7, give six lines of four.
    for (int layout : {0, 2, 7}) {
        const auto six = linesOf(shenShaSummaryText(kJiaZi, layout));
        ASSERT_EQ(six.size(), 6u) << layout;
        EXPECT_EQ(six[0], "驿马-寅 桃花-酉 日禄-寅 日德-寅");
        EXPECT_EQ(six[5], "血支-亥 哭神-辰 天马-寅 丧车-午");
    }
    const std::string text = shenShaSummaryText(kJiaZi, 1);
    EXPECT_EQ(text.find("天医"), std::string::npos);
    EXPECT_EQ(text.find("天恩"), std::string::npos);
}

TEST(CommonShenSha, PanelLinesPadTheSingleBranchEnds)
{
    // The panel numbers its layouts differently from the summary text: here 0 gives three rows and
    // 1 gives six.
    const auto zero = commonShenShaPanelLines(kJiaZi, 0);
    ASSERT_EQ(zero.size(), 3u);
    EXPECT_EQ(zero[0].back(), "医星-寅申");
    EXPECT_EQ(zero[1].back(), "贵人-丑未");
    // A row ending in a star with one branch gets a full-width space, which makes it as long as a
    // row ending in two branches such as 医星-寅申.
    EXPECT_EQ(zero[2].back(), "丧车-午　");
    const auto one = commonShenShaPanelLines(kJiaZi, 1);
    ASSERT_EQ(one.size(), 6u);
    EXPECT_EQ(one[0], (std::vector<std::string>{"驿马-寅", "桃花-酉", "日禄-寅", "日德-寅　"}));
    EXPECT_EQ(one[1].back(), "医星-寅申");
    EXPECT_EQ(one[4].back(), "病符-子　");
    EXPECT_EQ(one[5].back(), "丧车-午　");
}

TEST(CommonShenSha, BadOrShortListsGiveEmptyTargets)
{
    // One entry is shorter than the positions the stars read; the stars are still listed, with
    // empty targets.
    for (const auto& s : commonShenShaStars(std::vector<std::string>{"x"}))
        EXPECT_EQ(s.target, "") << s.name;
    EXPECT_EQ(linesOf(shenShaSummaryText({}, 1)).size(), 3u);
}

TEST(CommonShenSha, ComputedPillarInfoList)
{
    // Feeds a list built by the calendar itself, which ties the positions used by pillarInfoOf to
    // the real ones: a mismatch could leave a target empty.
    const auto info = ovantu::calendar::buildPillarInfoList(ovantu::calendar::SolarDate::fromYmdHms(2024, 2, 24, 0, 30, 0),
                                                            ovantu::calendar::ZiHourMode::NextDayAt23);
    for (const auto& s : commonShenShaStars(info))
        EXPECT_FALSE(s.target.empty()) << s.name;
}

// One expected row of twelve branches in stage order. A row of -1 keeps the row that initState
// picks for the stem; waterSoil is the earth rule, 0 or 1.
struct GrowthCase {
    const char* stem;
    int row;
    int waterSoil;
    std::array<const char*, 12> stages;
};

TEST(GrowthStagePanel, Rows)
{
    // 甲 runs forward through the branches, 乙 and 己 backward. The rule leaves 甲 unchanged but moves
    // the start of row 12 from 寅 to 申.
    const GrowthCase cases[] = {
        {"甲", -1, 0, {"亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌"}},
        {"甲", -1, 1, {"亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌"}},
        {"乙", -1, 0, {"午", "巳", "辰", "卯", "寅", "丑", "子", "亥", "戌", "酉", "申", "未"}},
        {"甲", 12, 0, {"寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥", "子", "丑"}},
        {"甲", 12, 1, {"申", "酉", "戌", "亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未"}},
        {"己", -1, 1, {"卯", "寅", "丑", "子", "亥", "戌", "酉", "申", "未", "午", "巳", "辰"}},
    };
    for (const auto& c : cases) {
        GrowthStagePanelState s;
        s.initState(c.stem, c.waterSoil);
        if (c.row >= 0) {
            s.selectedRow = c.row;
            // Setting selectedRow or waterSoil does not refresh the stages, so loadStages must
            // follow each change.
            s.loadStages();
        }
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(s.stages[static_cast<std::size_t>(i)], c.stages[static_cast<std::size_t>(i)])
                << c.stem << " row " << c.row << " rule " << c.waterSoil << " stage " << i;
    }
}

TEST(GrowthStagePanel, WuByEarthRuleAndElementsMatchStems)
{
    GrowthStagePanelState s;
    s.initState("戊", 0);
    EXPECT_EQ(s.selectedRow, 4);
    EXPECT_EQ(s.stages[0], "寅");
    s.waterSoil = 1;
    s.loadStages();
    EXPECT_EQ(s.stages[0], "申");
    // Rows 0 to 9 are the stems and 10 to 14 the elements. Each element row repeats that of its
    // yang stem, as 10 does 甲 in row 0; the earth row 12 is covered by the cases above.
    for (auto [element, stem] : {std::pair{10, 0}, {11, 2}, {13, 6}, {14, 8}}) {
        GrowthStagePanelState a, b;
        a.selectedRow = element;
        a.loadStages();
        b.selectedRow = stem;
        b.loadStages();
        EXPECT_EQ(a.stages, b.stages) << element;
    }
    s.selectedRow = 99; // a row out of range is clamped, never read past the table
    s.loadStages();
    // The clamped value is written back, so the state afterwards names the row that was really
    // loaded.
    EXPECT_EQ(s.selectedRow, 14);
    EXPECT_TRUE(GrowthStagePanelState::isRedStage(0));
    EXPECT_TRUE(GrowthStagePanelState::isRedStage(4));
    EXPECT_TRUE(GrowthStagePanelState::isRedStage(8));
    EXPECT_FALSE(GrowthStagePanelState::isRedStage(1));
    EXPECT_EQ(GrowthStagePanelState::cellLabels()[8], "墓-");
}

TEST(DashedOutline, HundredByTwenty)
{
    const double length = roundedOutlineLength(100, 20);
    // With a corner radius of 8 the straight sides are 100 - 16 = 84 and 20 - 16 = 4, and the four
    // corners make one full circle: 176 + 50.27 = 226.27.
    EXPECT_NEAR(length, 2 * (84 + 4) + 2 * M_PI * 8, 1e-9);
    const auto dashes = outlineDashes(length);
    ASSERT_EQ(dashes.size(), 65u);
    // The 65th dash starts at 64 × 3.5 = 224 and is 2 long, so it still ends before the outline
    // does.
    EXPECT_DOUBLE_EQ(dashes.back().start, 224.0);
    EXPECT_DOUBLE_EQ(dashes.back().end, 226.0);
    EXPECT_LT(dashes.back().end, length);
    EXPECT_TRUE(outlineDashes(roundedOutlineLength(0, 0)).empty());
    // Without a height there is no outline at all, whatever the width.
    EXPECT_EQ(roundedOutlineLength(100, 0), 0);
}

TEST(TrueSolarTime, DropsMilliseconds)
{
    const std::vector<ovantu::calendar::CorrectionRow> rows{{"-", "0:14:12"}, {"-", "0:7:46"}};
    const std::int64_t clock = 1708705800123; // 2024-02-24 00:30:00.123 CST
    const std::int64_t t = trueSolarMilliseconds(clock, rows);
    EXPECT_EQ(t % 1000, 0);
    // The two rows add up to 21 min 58 s, which turns 00:30:00.123 into 00:08:02.
    EXPECT_EQ(t, 1708705800000 - (14 * 60 + 12 + 7 * 60 + 46) * 1000);
}

std::int64_t cst(int y, int mo, int d, int h, int mi, int s)
{
    return ovantu::calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, s, 0});
}

std::string hms(std::int64_t ms)
{
    return ovantu::calendar::formatDateTime(ovantu::calendar::chinaDateTimeFromEpochMilliseconds(ms), "yyyy-MM-dd HH:mm:ss");
}

TEST(TrueSolarMoment, FromTheClockMomentWithItsOwnDayRow)
{
    struct Case {
        std::int64_t clock;
        std::string longitude;
        std::string expected;
        ovantu::calendar::CorrectionRow dayRow;
    };
    // The longitude counts four minutes per degree from 120°: 3.5515° west is 0:14:12. In the
    // first case 12:00:00 less 0:14:12 and 0:3:09 is 11:42:39.
    const Case cases[] = {
        // 北京城区-东城区: − 0:14:12 and the day row − 0:3:09.
        {cst(2024, 1, 1, 12, 0, 0), "116.4484808", "2024-01-01 11:42:39", {"-", "0:3:09"}},
        // Row 0710 − 0:5:19.
        {cst(2024, 7, 10, 12, 0, 0), "116.4484808", "2024-07-10 11:40:29", {"-", "0:5:19"}},
        // The milliseconds are cut; 120° leaves only the day row (1103 + 0:16:25).
        {cst(2023, 11, 3, 0, 0, 0) + 999, "120", "2023-11-03 00:16:25", {"+", "0:16:25"}},
        // A correction that crosses midnight keeps the clock moment's day row.
        {cst(2024, 3, 1, 0, 5, 0), "116.4484808", "2024-02-29 23:38:26", {"-", "0:12:22"}},
    };
    for (const Case& c : cases) {
        // The result is optional, so it is asserted before its members are read.
        const auto moment = trueSolarMoment(c.clock, c.longitude);
        ASSERT_TRUE(moment) << c.expected;
        EXPECT_EQ(hms(moment->milliseconds), c.expected);
        EXPECT_EQ(moment->milliseconds % 1000, 0);
        EXPECT_EQ(moment->dayRow, c.dayRow) << c.expected;
        // The longitude row comes first in rows(), ahead of the day row.
        EXPECT_EQ(moment->rows()[0], moment->longitudeRow);
    }
    EXPECT_EQ(trueSolarMoment(cst(2024, 1, 1, 12, 0, 0), "116.4484808")->longitudeRow,
              (ovantu::calendar::CorrectionRow{"-", "0:14:12"}));
}

TEST(TrueSolarMoment, FailsOutsideTheCalendarOrWithoutANumericLongitude)
{
    // Corrected back across the first moment of 1900.
    EXPECT_FALSE(trueSolarMoment(cst(1900, 1, 1, 0, 10, 0), "116.4484808"));
    // Corrected forward past the end of 2099 (far east).
    EXPECT_FALSE(trueSolarMoment(cst(2099, 12, 31, 23, 50, 0), "135"));
    // Clock moments far outside, even absurd ones, are failures, not overflows.
    EXPECT_FALSE(trueSolarMoment(cst(1850, 6, 1, 12, 0, 0), "120"));
    // At the limits of the integer type, adding or subtracting a correction could overflow, so the
    // range has to be checked before the arithmetic.
    EXPECT_FALSE(trueSolarMoment(std::numeric_limits<std::int64_t>::max(), "120"));
    EXPECT_FALSE(trueSolarMoment(std::numeric_limits<std::int64_t>::min(), "120"));
    // The whole text must be a usable number: 116,4 merely begins with one, and nan, inf and 1e300
    // can be parsed as numbers but give no meaningful correction.
    for (const char* longitude : {"", "abc", "116,4", "nan", "inf", "1e300"})
        EXPECT_FALSE(trueSolarMoment(cst(2024, 1, 1, 12, 0, 0), longitude)) << longitude;
    // Just inside both ends.
    EXPECT_TRUE(trueSolarMoment(cst(1900, 1, 1, 0, 30, 0), "116.4484808"));
    // The clock reads 2100, but the longitude alone takes it back to 23:55:48 on December 31,
    // 2099: the corrected moment decides, not the clock's.
    EXPECT_TRUE(trueSolarMoment(cst(2100, 1, 1, 0, 10, 0), "116.4484808"));
}

} // namespace

namespace {

TEST(FiveElementColour, EveryStemAndBranchHasItsPhase)
{
    const struct {
        const char* characters;
        std::uint32_t colour;
    } phases[] = {
        {"甲乙寅卯", 0xFF1AAD19}, {"丙丁巳午", 0xFFC0281B}, {"戊己丑辰未戌", 0xFF8A7226},
        {"庚辛申酉", 0xFFE29636}, {"壬癸子亥", 0xFF3478F6},
    };
    int seen = 0;
    for (const auto& phase : phases) {
        const std::string_view all = phase.characters;
        // Steps by three bytes, the UTF-8 length of each of these characters, so substr yields one
        // whole character.
        for (std::size_t i = 0; i < all.size(); i += 3, ++seen)
            EXPECT_EQ(fiveElementColour(all.substr(i, 3)), phase.colour) << all.substr(i, 3);
    }
    // Ten stems and twelve branches; the count shows that the table above leaves none out.
    EXPECT_EQ(seen, 22);
}

TEST(FiveElementColour, OtherTextsHaveNone)
{
    // The full-width space and abc are three bytes long like a stem, so length alone must not
    // decide; 金 names an element but is neither stem nor branch.
    for (const char* text : {"", "\u3000", "甲子", "金", "a", "abc"})
        EXPECT_FALSE(fiveElementColour(text).has_value()) << text;
}

} // namespace
