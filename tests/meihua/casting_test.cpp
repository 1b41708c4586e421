/*
 * Runs Mei Hua casts from plain numbers and compares the resulting chart with known hexagrams.
 * castMeihua writes into a chart the caller owns, so a second cast on the same object shows what
 * is replaced and what is carried over. Trigrams are numbered 1 to 8 and the moving line b counts
 * from the bottom, whereas line and flag lists run from the top. A stored record goes through
 * castArgumentsOf, then castMeihua, then setCastingText, because the cast itself does not keep the
 * entered numbers of a stored case.
 */
#include "base/DebugLog.h"
#include "hexagram/TimeNumbers.h"
#include "meihua/Casting.h"
#include "meihua/MeihuaError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovantu::meihua;
using ovantu::calendar::DateTime;

namespace {

const DateTime moment{2024, 6, 1, 9, 30, 0, 0};

// Leaves n1, n2, n3 and sc at their defaults; a test that needs them sets them afterwards. Type 4
// takes its moving lines from flags, and its callers pass 0 for b.
CastArguments numbers(int type, int sg, int xg, int b, std::vector<int> flags = {})
{
    CastArguments a;
    a.type = type;
    a.moment = moment;
    a.sg = sg;
    a.xg = xg;
    a.b = b;
    a.dlVal = std::move(flags);
    return a;
}

// Collects the debug log for the checks of its quoted lines.
struct LogCapture {
    // The installed function captures this, so the object must stay where it is while it is
    // installed. The destructor puts back the function that was there before, which lets captures
    // nest as long as they end in reverse order.
    std::vector<std::string> lines;
    ovantu::DebugLogFunction previous;
    LogCapture()
    {
        previous = ovantu::setDebugLog([this](std::string_view t, std::optional<int>) { lines.emplace_back(t); });
    }
    ~LogCapture() { ovantu::setDebugLog(previous); }
    bool has(std::string_view text) const
    {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

TEST(MeihuaCast, ZhunWithTheBottomLineMoving)
{
    MeihuaChart chart;
    chart.caseId = 17;
    const auto out = castMeihua(chart, numbers(2, 6, 4, 1), {});
    EXPECT_FALSE(out.canGuaSwitchedOff);
    EXPECT_EQ(chart.mainName, "水雷屯");
    EXPECT_EQ(chart.mutualName, "山地剥");
    EXPECT_EQ(chart.changedName, "水地比");
    EXPECT_EQ(chart.oppositeName, "火风鼎");
    EXPECT_EQ(chart.reversedName, "山水蒙");
    // The crosses pair the half that moves with its changed self. Here 震 becomes 坤, so the first
    // is 震 over 坤, 雷地豫, and the second is 坤 over 震, 地雷复.
    EXPECT_EQ(chart.crossNameA, "雷地豫");
    EXPECT_EQ(chart.crossNameB, "地雷复");
    EXPECT_EQ(chart.movingFlags, (SixLines{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(chart.mainLines, (SixLines{0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(chart.changedLines, (SixLines{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(chart.crossLinesA, (SixLines{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(chart.ceGui, ceGuiOf("水雷屯", 0));
    EXPECT_EQ(chart.inlineTextKey, "010001");
    EXPECT_EQ(chart.inlineTextMarks, chart.movingFlags);
    EXPECT_EQ(chart.castMoment, moment);

    const auto& r = chart.chartInput;
    // The id comes from the chart's caseId, and the trigram numbers and the time are written as
    // strings. The moment is read as China time whatever the zone of the machine.
    EXPECT_EQ(r.toJson().dump(), R"({"dy":1,"id":17,"n1":0,"n2":0,"n3":0,"sc":0,"sg":"6","xg":"4",)"
                                 R"("dyl":[0,0,0,0,0,1],"shi":"","time":")" +
                                     std::to_string(ovantu::calendar::epochMillisecondsOfChinaDateTime(moment)) +
                                     R"(","type":2})");
    EXPECT_EQ(chart.castType, 2);
    EXPECT_EQ(chart.castingText, "");

    // A fatal check, because the lines below dereference the chart.
    ASSERT_TRUE(chart.liuYaoChart);
    EXPECT_EQ(chart.liuYaoChart->zhuGuaArrText.guaMing, "水雷屯");
    EXPECT_EQ(chart.liuYaoChart->bianYaoArrText.guaMing, "水地比");
    EXPECT_TRUE(chart.liuYaoChart->isBianGua);
}

TEST(MeihuaCast, QianWithLineFiveMoving)
{
    MeihuaChart chart;
    castMeihua(chart, numbers(3, 1, 1, 5), {});
    EXPECT_EQ(chart.changedName, "火天大有");
    EXPECT_EQ(chart.crossNameA, "天火同人");
    EXPECT_EQ(chart.crossNameB, "火天大有");
    EXPECT_EQ(chart.mutualName, "乾为天");
    EXPECT_EQ(chart.oppositeName, "坤为地");
    EXPECT_EQ(chart.ceGui, (CeGui{11239, 43793}));
}

TEST(MeihuaCast, MutualOfQianAndKunFromTheChangedHexagram)
{
    // The mutual of 乾为天 or 坤为地 is the hexagram itself; with isQkhqb on, it is taken from the
    // changed one instead. 天泽履 is 1,1,1,0,1,1, so indexes 1 to 3 give 巽 and 2 to 4 give 离: 风火家人.
    struct Case {
        int sg, xg, b;
        bool isQkhqb;
        const char* changed;
        const char* mutual;
    };
    const Case cases[] = {
        {1, 1, 3, true, "天泽履", "风火家人"},
        {1, 1, 3, false, "天泽履", "乾为天"},
        {8, 8, 5, true, "水地比", "山地剥"},
        {8, 8, 5, false, "水地比", "坤为地"},
        {8, 1, 2, true, "地火明夷", "雷泽归妹"}, // 地天泰 keeps its own
        {8, 1, 2, false, "地火明夷", "雷泽归妹"},
    };
    for (const auto& c : cases) {
        MeihuaChart chart;
        castMeihua(chart, numbers(3, c.sg, c.xg, c.b), {c.isQkhqb, false});
        EXPECT_EQ(chart.changedName, c.changed) << c.sg << c.xg << c.b << c.isQkhqb;
        EXPECT_EQ(chart.mutualName, c.mutual) << c.sg << c.xg << c.b << c.isQkhqb;
    }
}

TEST(MeihuaCast, ChosenLinesMovingInBothHalves)
{
    LogCapture log;
    MeihuaChart chart;
    chart.isCanGua = true;
    castMeihua(chart, numbers(3, 1, 1, 5), {}); // 参卦 tiles of an earlier cast
    const auto out = castMeihua(chart, numbers(4, 1, 1, 0, {0, 1, 0, 0, 0, 1}), {});
    EXPECT_TRUE(out.canGuaSwitchedOff);
    EXPECT_FALSE(chart.isCanGua);
    EXPECT_EQ(chart.crossLinesA, sixYang);
    EXPECT_EQ(chart.crossLinesB, sixYang);
    EXPECT_EQ(chart.crossNameA, "乾为天");
    EXPECT_EQ(chart.crossNameB, "乾为天");
    EXPECT_EQ(chart.changedName, "火风鼎") << "both marked lines flip";
    EXPECT_EQ(chart.ceGui, (CeGui{2595, 47629})) << "the lowest moving line counts";
    EXPECT_EQ(chart.chartInput.dy, 0);
    EXPECT_EQ(chart.chartInput.dyl, (std::vector<int>{0, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(log.has("--上下卦都有动爻，参卦不在显示--"));
}

TEST(MeihuaCast, ChosenLinesWithoutMovingKeepCrossesAndCeGui)
{
    MeihuaChart fresh;
    // Without a moving line the cast does not touch the crosses or the pair, so a new chart still
    // shows its initial 乾为天 and an empty ceGui.
    castMeihua(fresh, numbers(4, 3, 4, 0, {0, 0, 0, 0, 0, 0}), {});
    EXPECT_EQ(fresh.crossNameA, "乾为天");
    EXPECT_EQ(fresh.crossLinesB, sixYang);
    EXPECT_FALSE(fresh.ceGui) << "a page that never had a pair";
    EXPECT_FALSE(fresh.liuYaoChart->isBianGua);

    MeihuaChart chart;
    castMeihua(chart, numbers(3, 1, 1, 5), {});
    castMeihua(chart, numbers(4, 1, 1, 0, {0, 0, 0, 0, 0, 0}), {});
    EXPECT_EQ(chart.changedName, "乾为天");
    EXPECT_EQ(chart.crossNameA, "天火同人");
    EXPECT_EQ(chart.crossNameB, "火天大有");
    EXPECT_EQ(chart.ceGui, (CeGui{11239, 43793}));
    EXPECT_EQ(chart.movingFlags, (SixLines{}));
}

TEST(MeihuaCast, ModesOutsideTheTableCastQianToGou)
{
    // For these types the given 5, 7 and 3 are dropped and 1, 1, 1 cast instead; the record keeps
    // the odd type but stores the numbers really used.
    for (int type : {0, 6, 10, -3}) {
        MeihuaChart chart;
        castMeihua(chart, numbers(type, 5, 7, 3), {});
        EXPECT_EQ(chart.mainName, "乾为天") << type;
        EXPECT_EQ(chart.changedName, "天风姤") << type;
        EXPECT_EQ(chart.castingText, "") << type;
        EXPECT_EQ(chart.chartInput.type, type);
        EXPECT_EQ(chart.chartInput.sg, "1");
        EXPECT_EQ(chart.chartInput.dy, 1);
    }
}

TEST(MeihuaCast, TimeModeTakesItsNumbersFromTheMoment)
{
    LogCapture log;
    MeihuaChart chart;
    // The 5, 5, 5 must have no effect: the expected numbers are computed from the moment alone.
    castMeihua(chart, numbers(1, 5, 5, 5), {});
    const auto n = ovantu::hexagram::meiHuaTimeNumbers(moment);
    EXPECT_EQ(chart.chartInput.sg, std::to_string(n.sg));
    EXPECT_EQ(chart.chartInput.xg, std::to_string(n.xg));
    EXPECT_EQ(chart.chartInput.dy, n.dy);
    EXPECT_EQ(chart.chartInput.time, std::to_string(ovantu::calendar::epochMillisecondsOfChinaDateTime(moment)));
    EXPECT_TRUE(log.has("===== guaInfo == "));
    EXPECT_TRUE(log.has("======postDataMeihua:"));
}

TEST(MeihuaCast, CastingTexts)
{
    struct Case {
        int type;
        std::int64_t n1, n2, n3;
        int sc;
        const char* text;
    };
    // Types 3 and 7 print two and three numbers, 5 and 9 add the hour name. There sc runs from 1
    // for 子 to 12 for 亥, and 0 or 13 empties the whole text, not just the hour. The last row needs
    // more than 32 bits.
    const Case cases[] = {
        {3, 12, 7, 0, 0, "(12,7)"},       {5, 12, 7, 0, 1, "(12,7,子时)"},
        {7, 3, 5, 8, 0, "(3,5,8)"},       {9, 3, 5, 8, 12, "(3,5,8,亥时)"},
        {5, 12, 7, 0, 0, ""},             {9, 3, 5, 8, 13, ""},
        {1, 1, 1, 0, 1, ""},              {2, 4, 4, 4, 4, ""},
        {4, 1, 2, 3, 4, ""},              {8, 1, 2, 3, 4, ""},
        {3, 9999999999, 1, 0, 0, "(9999999999,1)"},
    };
    for (const auto& c : cases) {
        MeihuaChartInput r;
        r.type = c.type;
        r.n1 = c.n1;
        r.n2 = c.n2;
        r.n3 = c.n3;
        r.sc = c.sc;
        EXPECT_EQ(castingTextOf(r), c.text) << c.type << " sc " << c.sc;
    }
    LogCapture log;
    MeihuaChartInput bad;
    bad.type = 5;
    // The result is dropped on purpose: an sc outside the hours does not throw, it leaves a line
    // in the log.
    castingTextOf(bad);
    EXPECT_TRUE(log.has("Invalid 'sc' value: 0"));
}

TEST(MeihuaCast, CastOfAPanelNumberMode)
{
    MeihuaChart chart;
    auto a = numbers(9, 1, 5, 1);
    a.n1 = 1;
    a.n2 = 2;
    a.n3 = 3;
    a.sc = 7;
    castMeihua(chart, a, {});
    EXPECT_EQ(chart.castingText, "(1,2,3,午时)");
    EXPECT_EQ(chart.chartInput.n3, 3);
    EXPECT_EQ(chart.chartInput.sc, 7);
}

TEST(MeihuaCast, StoredCaseOpenedAgain)
{
    // dy 3 and the mark at index 3 name the same line, as line n from the bottom sits at index 6 -
    // n. Flipping it turns the lower 坤 into 艮, so 天地否 changes to 天山遁.
    MeihuaChartInput stored;
    stored.type = 5;
    stored.sg = "1";
    stored.xg = "8";
    stored.dy = 3;
    stored.dyl = {0, 0, 0, 1, 0, 0};
    stored.n1 = 9;
    stored.n2 = 16;
    stored.sc = 3;
    stored.id = 5;
    stored.time = "1717205400000";

    MeihuaChart chart;
    chart.caseId = 88;
    castMeihua(chart, castArgumentsOf(stored), {});
    // Has to follow the cast and be given the stored record: after a reopened case the chart's own
    // n1, n2 and sc are 0, as checked below, so the text could not be built from them.
    setCastingText(chart, stored);
    EXPECT_EQ(chart.castingText, "(9,16,寅时)");
    EXPECT_EQ(chart.mainName, "天地否");
    EXPECT_EQ(chart.changedName, "天山遁");
    const auto& r = chart.chartInput;
    EXPECT_EQ(r.n1, 0);
    EXPECT_EQ(r.n2, 0);
    EXPECT_EQ(r.sc, 0);
    // The id is that of the chart, 88, and not the 5 inside the stored record.
    EXPECT_EQ(r.id, 88);
    EXPECT_EQ(r.time, stored.time);
    EXPECT_EQ(r.type, 5);
    EXPECT_EQ(r.sg, "1");
    EXPECT_EQ(r.dyl, stored.dyl);
    EXPECT_EQ(MeihuaChartInput::fromJson(r.toJson()), r) << "a cast's record reads back";

    // Mode 1 recomputes its numbers from the stored time.
    MeihuaChartInput byTime;
    byTime.type = 1;
    byTime.time = "1717205400000";
    MeihuaChart again;
    castMeihua(again, castArgumentsOf(byTime), {});
    const auto n = ovantu::hexagram::meiHuaTimeNumbers(byTime.moment());
    EXPECT_EQ(again.chartInput.sg, std::to_string(n.sg));
    EXPECT_EQ(again.chartInput.time, byTime.time);

    MeihuaChartInput broken = stored;
    // Refused while the arguments are read, before there is a cast that could touch a chart.
    broken.sg = "9";
    EXPECT_THROW(castArgumentsOf(broken), MeihuaError);
}

TEST(MeihuaCast, ArgumentsOutOfRangeLeaveTheChartAsItWas)
{
    MeihuaChart chart;
    castMeihua(chart, numbers(3, 6, 4, 1), {});
    const auto before = chart.chartInput;
    EXPECT_THROW(castMeihua(chart, numbers(3, 0, 4, 1), {}), MeihuaError);
    EXPECT_THROW(castMeihua(chart, numbers(3, 6, 9, 1), {}), MeihuaError);
    EXPECT_THROW(castMeihua(chart, numbers(3, 6, 4, 7), {}), MeihuaError);
    EXPECT_THROW(castMeihua(chart, numbers(4, 6, 4, 0, {1, 0}), {}), MeihuaError);
    EXPECT_THROW(castMeihua(chart, numbers(4, 6, 4, 0, {1, 0, 0, 0, 0, 3}), {}), MeihuaError);
    EXPECT_EQ(chart.chartInput, before);
    EXPECT_EQ(chart.mainName, "水雷屯");
}
