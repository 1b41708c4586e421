/*
 * Checks how the panel's raw inputs become a cast result or a refusal. Most tests fill a
 * MeihuaPanelInputs with a fixed clock and pass it through sent, which calls castFromPanel and
 * expects a result without a toast; refusals and unknown modes call castFromPanel directly. Random
 * numbers come in as a function, so a test can script them or forbid them. The last test passes a
 * result on to castMeihua to show that the two fit together.
 */
#include "meihua/PanelRules.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

using namespace ovantu::meihua;
using ovantu::calendar::DateTime;

namespace {

DateTime at(int hour, int minute)
{
    return {2024, 6, 1, hour, minute, 0, 0};
}

// The numbers are texts, as typed, so that blanks, leading zeros and stray letters can be tried.
// The default clock is noon, whose hour number is 7.
MeihuaPanelInputs numbers(std::string a, std::string b, std::string c = "", bool addHour = false,
                          DateTime clock = at(12, 0))
{
    MeihuaPanelInputs in;
    in.clockDate = clock;
    in.numberTexts = {std::move(a), std::move(b), std::move(c)};
    in.addHour = addHour;
    return in;
}

// Fails the test if a mode that should not be random asks for a draw. It still returns 0 so that
// the call can finish.
const NextInt noDraw = [](int) -> int {
    ADD_FAILURE() << "no random draw expected";
    return 0;
};

// value_or keeps a missing result from stopping the run: the expectation fails, and the caller
// goes on with a default result.
MeihuaPanelResult sent(int mode, const MeihuaPanelInputs& in, const NextInt& next = noDraw)
{
    const auto cast = castFromPanel(mode, in, next);
    EXPECT_TRUE(cast.result) << "mode " << mode << " toast " << cast.toast;
    EXPECT_EQ(cast.toast, "");
    return cast.result.value_or(MeihuaPanelResult{});
}

} // namespace

TEST(MeihuaPanelRules, NumberRules)
{
    EXPECT_EQ(trigramNumberOf(8), 8);
    EXPECT_EQ(trigramNumberOf(9), 1);
    EXPECT_EQ(trigramNumberOf(16), 8);
    EXPECT_EQ(trigramNumberOf(0), 8);
    // In C++ the remainder of a negative number is negative, so -1 has to be lifted to 7. A
    // remainder of 0 stands for 8, or for 6 in the moving line.
    EXPECT_EQ(trigramNumberOf(-1), 7);
    EXPECT_EQ(trigramNumberOf(9999999999), 7);
    EXPECT_EQ(movingLineOf(6), 6);
    EXPECT_EQ(movingLineOf(12), 6);
    EXPECT_EQ(movingLineOf(7), 1);
    EXPECT_EQ(movingLineOf(0), 6);
}

TEST(MeihuaPanelRules, HourNumber)
{
    // An hour number covers two hours and the first one straddles midnight: 23 and 0 give 1, 1 and
    // 2 give 2, 21 and 22 give 12. The values 24 and -1 lie outside the day and give 1 as well.
    const std::pair<int, int> cases[] = {{23, 1}, {0, 1}, {1, 2}, {2, 2}, {12, 7}, {21, 12}, {22, 12}, {24, 1}, {-1, 1}};
    for (auto [hour, number] : cases)
        EXPECT_EQ(hourNumberOf(hour), number) << hour;
    // At the panel: H of the clock moment at 23:30, 00:59, 01:00, 12:00 and 22:59.
    const std::pair<DateTime, int> moments[] = {
        {at(23, 30), 1}, {at(0, 59), 1}, {at(1, 0), 2}, {at(12, 0), 7}, {at(22, 59), 12}};
    for (const auto& [clock, h] : moments)
        EXPECT_EQ(sent(panelmode::twoNumbers, numbers("1", "1", "", false, clock)).sc, h) << clock.hour;
}

TEST(MeihuaPanelRules, TwoNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        bool addHour;
        int sg, xg, moving, type;
    };
    // The moving line is the sum reduced by six: 8 + 8 = 16 gives 4, 9 + 17 = 26 gives 2, and 3 +
    // 3 = 6 stays 6. With the hour added, 1 + 1 + 7 = 9 gives 3 and the type changes from 3 to 5.
    const Case cases[] = {
        {"8", "8", false, 8, 8, 4, 3},
        {"9", "17", false, 1, 1, 2, 3},
        {"3", "3", false, 3, 3, 6, 3},
        {"1", "1", true, 1, 1, 3, 5},  // 1 + 1 + 7 at 12:00
        {"1", "1", false, 1, 1, 2, 3},
        {"007", "1", false, 7, 1, 2, 3},
    };
    for (const auto& c : cases) {
        // The third text is not a number, which shows that this mode does not even validate it.
        const auto in = numbers(c.a, c.b, "ignored", c.addHour);
        const auto r = sent(panelmode::twoNumbers, in);
        EXPECT_EQ(r.sgVal, c.sg) << c.a << "," << c.b;
        EXPECT_EQ(r.xgVal, c.xg) << c.a << "," << c.b;
        EXPECT_EQ(r.bVal, c.moving) << c.a << "," << c.b;
        EXPECT_EQ(r.type, c.type) << c.a << "," << c.b;
        EXPECT_EQ(r.sc, 7) << "H is carried with the switch on or off";
        EXPECT_EQ(r.n3, 0);
        EXPECT_EQ(r.dateTime, in.clockDate);
        EXPECT_TRUE(r.dlVal.empty());
    }
    const auto r = sent(panelmode::twoNumbers, numbers("12", "7"));
    EXPECT_EQ(r.n1, 12);
    EXPECT_EQ(r.n2, 7);
}

TEST(MeihuaPanelRules, ThreeNumbers)
{
    auto in = numbers("1", "2", "3");
    auto r = sent(panelmode::threeNumbers, in);
    EXPECT_EQ((std::array{r.sgVal, r.xgVal, r.bVal, r.type}), (std::array{1, 2, 3, 7})) << "rule 0";
    EXPECT_EQ((std::array<std::int64_t, 3>{r.n1, r.n2, r.n3}), (std::array<std::int64_t, 3>{1, 2, 3}));

    in.threeNumMethod = 1;
    r = sent(panelmode::threeNumbers, in);
    EXPECT_EQ((std::array{r.sgVal, r.xgVal, r.bVal, r.type, r.sc}), (std::array{1, 5, 6, 7, 7})) << "rule 1";

    // The hour is added to the moving line's sum: 6 + 7 = 13 leaves 1.
    in.addHour = true;
    r = sent(panelmode::threeNumbers, in);
    EXPECT_EQ((std::array{r.bVal, r.type, r.sc}), (std::array{1, 9, 7})) << "rule 1 with the hour";
}

TEST(MeihuaPanelRules, RefusalOfEmptyOrZeroFields)
{
    struct Case {
        int mode;
        MeihuaPanelInputs in;
    };
    // An empty text, zero in either spelling, a letter and an eleventh digit are refused alike, in
    // whichever field the mode reads.
    const Case cases[] = {
        {panelmode::twoNumbers, numbers("", "3")},
        {panelmode::twoNumbers, numbers("3", "0")},
        {panelmode::twoNumbers, numbers("00", "3")},
        {panelmode::twoNumbers, numbers("3a", "3")},
        {panelmode::twoNumbers, numbers("12345678901", "3")},
        {panelmode::threeNumbers, numbers("1", "2", "")},
        {panelmode::threeNumbers, numbers("1", "2", "0")},
        {panelmode::threeNumbers, numbers("0", "2", "3")},
    };
    for (const auto& c : cases) {
        const auto cast = castFromPanel(c.mode, c.in, noDraw);
        EXPECT_FALSE(cast.result) << c.in.numberTexts[0] << "," << c.in.numberTexts[1] << "," << c.in.numberTexts[2];
        EXPECT_EQ(cast.toast, "请输入大于0的整数");
    }
    // Ten digits are the longest accepted text. The value does not fit in 32 bits, so it has to be
    // carried in 64.
    EXPECT_EQ(sent(panelmode::twoNumbers, numbers("9999999999", "9999999999")).n1, 9999999999);
}

TEST(MeihuaPanelRules, HourMinute)
{
    struct Case {
        int rule, hour, minute, sg, xg, moving;
    };
    // Under rule 0 the hour gives the upper trigram, the minute the lower and their sum the moving
    // line: at 23:59 that is 7, 3 and 82, which leaves 4.
    const Case cases[] = {
        {0, 0, 0, 8, 8, 6},  {1, 0, 0, 8, 8, 4},   {1, 10, 30, 1, 3, 2},
        {0, 23, 59, 7, 3, 4}, {1, 20, 0, 2, 8, 6}, {0, 10, 30, 2, 6, 4},
    };
    for (const auto& c : cases) {
        MeihuaPanelInputs in;
        in.clockDate = at(c.hour, c.minute);
        in.shiFenMethod = c.rule;
        const auto r = sent(panelmode::hourMinute, in);
        EXPECT_EQ((std::array{r.sgVal, r.xgVal, r.bVal}), (std::array{c.sg, c.xg, c.moving}))
            << "rule " << c.rule << " at " << c.hour << ":" << c.minute;
        EXPECT_EQ(r.type, 8);
        EXPECT_EQ(r.sc, 0);
        EXPECT_EQ(r.n1, 0);
        EXPECT_EQ(r.dateTime, in.clockDate);
    }
    const auto n = meiHuaHourMinuteNumbers(at(10, 30), 1);
    // Compared as text, so the order of the keys counts too.
    EXPECT_EQ(n.toJson().dump(), R"({"id":0,"type":1,"sg":1,"xg":3,"dy":2,"sc":1,"n1":1,"n2":1,"time":)" +
                                     std::to_string(ovantu::calendar::epochMillisecondsOfChinaDateTime(at(10, 30))) +
                                     "}");
}

TEST(MeihuaPanelRules, ChosenLines)
{
    MeihuaPanelInputs in;
    in.clockDate = at(8, 0);
    auto r = sent(panelmode::chosenLines, in);
    EXPECT_EQ((std::array{r.sgVal, r.xgVal, r.bVal, r.type}), (std::array{1, 1, 0, 4}));
    EXPECT_EQ(r.dlVal, (std::vector<int>{0, 0, 0, 0, 0, 0}));

    // The lines run from the top: the first three form the upper trigram, here 8, and the last
    // three the lower, here 1. The moving marks keep that order.
    in.chosenLines = {false, false, false, true, true, true};
    in.chosenMoving = {true, false, false, false, false, true};
    r = sent(panelmode::chosenLines, in);
    EXPECT_EQ(r.sgVal, 8);
    EXPECT_EQ(r.xgVal, 1);
    EXPECT_EQ(r.dlVal, (std::vector<int>{1, 0, 0, 0, 0, 1}));

    EXPECT_EQ(linesToTrigrams(std::vector<int>{0, 1, 0, 0, 0, 1}), (std::array{6, 4}));
    // A list that is not six lines long yields zeros, which are not trigram numbers.
    EXPECT_EQ(linesToTrigrams(std::vector<int>{2, 1, 0, 0, 0}), (std::array{0, 0}));
}

TEST(MeihuaPanelRules, TimeModeAndTheTrueSolarMoment)
{
    MeihuaPanelInputs in;
    // Three different moments, so a mode that took the wrong one would be noticed. Only the time
    // mode follows the solar setting.
    in.clockDate = at(9, 30);
    in.trueDate = at(9, 16);
    in.now = at(10, 0);
    in.numberTexts = {"1", "2", "3"};
    in.sunTimeRadioVal = 1;
    auto r = sent(panelmode::time, in);
    EXPECT_EQ(r.dateTime, in.trueDate);
    EXPECT_EQ((std::array{r.type, r.sgVal, r.xgVal, r.bVal, r.sc}), (std::array{1, 1, 1, 1, 0}));
    EXPECT_EQ(r.n1, 0);
    for (int mode : {panelmode::hourMinute, panelmode::twoNumbers, panelmode::threeNumbers, panelmode::chosenLines})
        EXPECT_EQ(sent(mode, in).dateTime, in.clockDate) << mode;
    in.sunTimeRadioVal = 0;
    EXPECT_EQ(sent(panelmode::time, in).dateTime, in.clockDate);
}

TEST(MeihuaPanelRules, RandomDrawsUpperLowerMovingInThisOrder)
{
    // Each draw is one less than the number it stands for: 7, 0 and 5 become 8, 1 and 6. The
    // script has exactly three entries, and front() on an empty deque is undefined, so a mode that
    // draws more needs a longer one.
    std::deque<int> draws{7, 0, 5};
    std::vector<int> bounds;
    const NextInt scripted = [&](int k) {
        bounds.push_back(k);
        const int v = draws.front();
        draws.pop_front();
        return v;
    };
    MeihuaPanelInputs in;
    in.clockDate = at(9, 30);
    in.now = at(11, 11);
    const auto r = sent(panelmode::random, in, scripted);
    EXPECT_EQ(bounds, (std::vector<int>{8, 8, 6}));
    EXPECT_EQ((std::array{r.type, r.sgVal, r.xgVal, r.bVal, r.sc}), (std::array{2, 8, 1, 6, 0}));
    EXPECT_EQ(r.dateTime, in.now);

    std::mt19937 generator(20240601);
    const auto seeded = nextIntFrom(generator);
    for (int i = 0; i < 200; ++i) {
        const auto s = sent(panelmode::random, in, seeded);
        EXPECT_TRUE(s.sgVal >= 1 && s.sgVal <= 8 && s.xgVal >= 1 && s.xgVal <= 8 && s.bVal >= 1 && s.bVal <= 6);
    }
    const auto system = systemNextInt();
    EXPECT_TRUE(castFromPanel(panelmode::random, in, system).result);
}

TEST(MeihuaPanelRules, UnknownModeSendsNothing)
{
    // An unknown mode gives neither a result nor a toast, unlike a refused number.
    const auto cast = castFromPanel(6, numbers("1", "2"), noDraw);
    EXPECT_FALSE(cast.result);
    EXPECT_EQ(cast.toast, "");
}

TEST(MeihuaPanelRules, ResultFeedsTheCast)
{
    const auto r = sent(panelmode::twoNumbers, numbers("1", "1", "", true));
    MeihuaChart chart;
    castMeihua(chart, r.castArguments(), {});
    EXPECT_EQ(chart.castingText, "(1,1,午时)");
    EXPECT_EQ(chart.mainName, "乾为天");
    EXPECT_EQ(chart.changedName, "天泽履");
}
