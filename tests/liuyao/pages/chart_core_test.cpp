#include "liuyao/pages/LiuYaoChartCore.h"

#include "calendar/CalendarError.h"
#include "kit/display/models/ChartComponents.h"

#include <gtest/gtest.h>

using namespace ovantu;
using namespace ovantu::liuyaopages;
using calendar::DateTime;

namespace {

const std::vector<int> kQian{1, 1, 1, 1, 1, 1};
const std::vector<int> kStill{0, 0, 0, 0, 0, 0};
const std::vector<int> kGou{1, 1, 1, 1, 1, 0}; // 天风姤

LiuYaoChartCore castAt(const DateTime& moment, std::span<const int> lines = kQian,
                       std::span<const int> moving = kStill)
{
    LiuYaoChartCore core;
    core.chartMoment = moment;
    EXPECT_TRUE(core.castLiuYao(2, moment, lines, moving));
    return core;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace

TEST(LiuYaoChartCore, FirstCastIsQianWithoutMovingLines)
{
    const DateTime moment{2024, 3, 5, 9, 7, 0, 0};
    const auto core = castAt(moment);
    EXPECT_EQ(core.castMethodLabel, "指定起卦");
    EXPECT_EQ(core.mainEntry.guaMing, "乾为天");
    EXPECT_FALSE(core.isBianGua);
    EXPECT_EQ(core.pillarInfo.size(), 34u);
    EXPECT_EQ(core.chartInput.toJson().dump(),
              R"({"id":0,"dry":[],"shi":"","time":)" +
                  std::to_string(calendar::epochMillisecondsOfChinaDateTime(moment)) +
                  R"(,"type":2,"timet":1,"yaoarr":[1,1,1,1,1,1],"dyaoarr":[0,0,0,0,0,0],"guazhu1":[],"guazhu2":[]})");
    EXPECT_EQ(core.guazhuText1, (ThreeTexts{"", "", ""}));
    EXPECT_EQ(core.guazhuText2, (ThreeTexts{"", "", ""}));
}

TEST(LiuYaoChartCore, EveryCastTypeWithItsLabelAndRecordType)
{
    struct Case { int type; const char* label; int recordType; };
    const Case cases[] = {{1, "模拟摇卦", 1}, {2, "指定起卦", 2}, {3, "时间起卦", 2}, {4, "随机起卦", 2}};
    for (const auto& c : cases) {
        LiuYaoChartCore core;
        const DateTime moment{2024, 1, 1, 12, 0, 0, 0};
        ASSERT_TRUE(core.castLiuYao(c.type, moment, std::vector<int>{1, 0, 1, 1, 0, 0},
                                    std::vector<int>{0, 1, 0, 0, 0, 0})) << c.type;
        EXPECT_EQ(core.castMethodLabel, c.label);
        EXPECT_EQ(core.chartInput.type, c.recordType);
        EXPECT_EQ(core.mainEntry.guaMing, "火山旅");
        EXPECT_EQ(core.changedEntry.guaMing, "天山遁");
        EXPECT_EQ(core.chartMoment, moment);
        EXPECT_EQ(core.castMoment, moment);
        EXPECT_EQ(core.chartInput.time, calendar::epochMillisecondsOfChinaDateTime(moment));
    }
    EXPECT_EQ(castMethodLabelOf(0), "");
    EXPECT_EQ(castMethodLabelOf(5), "");
}

TEST(LiuYaoChartCore, RefusedCastsLeaveTheChartAndItsMoment)
{
    const DateTime first{2024, 3, 5, 9, 7, 0, 0};
    auto core = castAt(first);
    const auto before = core.chartInput;
    EXPECT_FALSE(core.castLiuYao(0, first, kGou, kStill));
    EXPECT_FALSE(core.castLiuYao(5, first, kGou, kStill));
    EXPECT_FALSE(core.castLiuYao(1, first, std::vector<int>{1, 1, 2, 1, 1, 1}, kStill));
    EXPECT_FALSE(core.castLiuYao(1, first, std::vector<int>{1, 1, 1}, kStill));
    // Outside the calendar's years.
    EXPECT_FALSE(core.castLiuYao(2, DateTime{1899, 12, 31, 23, 50, 0, 0}, kGou, kStill));
    EXPECT_FALSE(core.castLiuYao(2, DateTime{2100, 1, 1, 0, 0, 0, 0}, kGou, kStill));
    EXPECT_EQ(core.chartInput, before);
    EXPECT_EQ(core.mainEntry.guaMing, "乾为天");
    EXPECT_EQ(core.chartMoment, first);
    EXPECT_EQ(core.castMoment, first);
}

TEST(LiuYaoChartCore, YinHalfByNextTerm)
{
    for (auto term : {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至"})
        EXPECT_FALSE(isYinHalfByNextTerm(term)) << term;
    for (auto term : {"小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"})
        EXPECT_TRUE(isYinHalfByNextTerm(term)) << term;
}

TEST(LiuYaoChartCore, YinHalfFollowsEveryCast)
{
    LiuYaoChartCore core;
    core.chartMoment = {2024, 9, 1, 10, 0, 0, 0};
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    EXPECT_TRUE(core.isYinHalf);
    core.chartMoment = {2024, 4, 1, 10, 0, 0, 0};
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    EXPECT_FALSE(core.isYinHalf);
    // Just after 夏至 2024 (06-21 04:51) the next term is 小暑.
    core.chartMoment = {2024, 6, 21, 5, 0, 0, 0};
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    EXPECT_EQ(core.pillarInfo[22], "小暑");
    EXPECT_TRUE(core.isYinHalf);
    // Just after 冬至 2024 (12-21 17:20) the next term is 小寒.
    core.chartMoment = {2024, 12, 21, 18, 0, 0, 0};
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    EXPECT_FALSE(core.isYinHalf);
}

TEST(LiuYaoChartCore, ChosenPillars)
{
    LiuYaoChartCore core;
    core.chartMoment = {2024, 3, 5, 9, 7, 0, 0};
    core.dateMode = 2;
    core.chosenPillars = {4, 6, 0, 0, 0};
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    EXPECT_TRUE(core.isYinHalf);
    ASSERT_EQ(core.pillarInfo.size(), 20u);
    EXPECT_EQ(core.pillarInfo[0], "");
    EXPECT_EQ(core.pillarInfo[2], "");
    EXPECT_EQ(core.pillarInfo[6], "");
    EXPECT_EQ(core.pillarInfo[1], "辰");
    EXPECT_EQ(core.pillarInfo[3], "午");
    EXPECT_EQ(core.pillarInfo[10], "戌亥");
    EXPECT_EQ(core.pillarInfo[14], "海中金");
    EXPECT_EQ(core.pillarInfo[18], "甲子");
    EXPECT_EQ(core.chartInput.dry, (std::vector<int>{4, 6, 0, 0, 0}));
    EXPECT_EQ(core.chartInput.timet, 2);
    // The spirits follow the chosen day stem 甲.
    EXPECT_EQ(core.mainEntry.liuShen[0], "玄武");
    EXPECT_EQ(core.mainEntry.liuShen[5], "青龙");
    EXPECT_EQ(chosenPillarsTextOf(core.chosenPillars), "辰年 午月 甲子日 子时");

    core.chosenPillars = {4, 5, 0, 0, 0};
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    EXPECT_FALSE(core.isYinHalf);
}

TEST(LiuYaoChartCore, ClockModeStoresNoChosenPillars)
{
    LiuYaoChartCore core;
    core.chartMoment = {2024, 3, 5, 9, 7, 0, 0};
    core.chosenPillars = {4, 6, 0, 0, 0};
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    EXPECT_TRUE(core.chartInput.dry.empty());
}

TEST(LiuYaoChartCore, QuerentRows)
{
    struct Case {
        std::vector<int> guazhu;
        ThreeTexts row;
        std::vector<int> stored;
    };
    const std::vector<Case> cases{
        {{1, 1}, {"男", "子", "午"}, {1, 1}},
        {{2, 1}, {"女", "子", "辰"}, {2, 1}},
        {{0, 0, 0}, {"", "", ""}, {}},
        {{1, 0}, {"", "", ""}, {}},
        {{1, 13}, {"", "", ""}, {1, 13}},
    };
    for (const auto& c : cases) {
        LiuYaoChartCore core;
        core.dateMode = 2;
        core.chosenPillars = {4, 0, 0, 0, 0}; // a 辰 year
        core.guazhu1 = c.guazhu;
        core.guazhuText1 = {"x", "y", "z"};
        ASSERT_TRUE(core.castLiuYao(1, core.chartMoment, kQian, kStill));
        EXPECT_EQ(core.guazhuText1, c.row) << c.guazhu.size();
        EXPECT_EQ(core.chartInput.guazhu1, c.stored);
    }
    LiuYaoChartCore core;
    core.guazhu1 = {};
    core.guazhuText1 = {"男", "子", "午"};
    ASSERT_TRUE(core.castLiuYao(1, core.chartMoment, kQian, kStill));
    EXPECT_EQ(core.guazhuText1, (ThreeTexts{"男", "子", "午"}));
    EXPECT_TRUE(core.chartInput.guazhu1.empty());
}

TEST(LiuYaoChartCore, HiddenSpiritMasks)
{
    const auto qian = castAt({2024, 4, 1, 10, 0, 0, 0});
    const SixTexts blank{"\u3000", "\u3000", "\u3000", "\u3000", "\u3000", "\u3000"};
    const std::string wide = "\u3000\u3000";
    EXPECT_EQ(qian.mainEntry.fuLiuQin, blank);
    EXPECT_EQ(qian.mainEntry.fuTianGan, blank);
    EXPECT_EQ(qian.mainEntry.fuDiZhi, blank);
    EXPECT_EQ(qian.fuLiuQinV2, (SixTexts{wide, wide, wide, wide, wide, wide}));

    const auto gou = castAt({2024, 4, 1, 10, 0, 0, 0}, kGou);
    EXPECT_EQ(gou.mainEntry.guaMing, "天风姤");
    EXPECT_EQ(gou.mainEntry.fuLiuQin, (SixTexts{"\u3000", "\u3000", "\u3000", "\u3000", "妻财", "\u3000"}));
    EXPECT_EQ(gou.mainEntry.fuTianGan[4], "甲");
    EXPECT_EQ(gou.mainEntry.fuDiZhi[4], "寅");
    EXPECT_EQ(gou.fuLiuQinV2[4], "妻财");
    EXPECT_EQ(gou.mainEntry.guaTianGan, (SixTexts{"壬", "壬", "壬", "辛", "辛", "辛"}));

    const auto yinGou = castAt({2024, 9, 1, 10, 0, 0, 0}, kGou);
    ASSERT_TRUE(yinGou.isYinHalf);
    EXPECT_EQ(yinGou.mainEntry.fuTianGan[4], "壬");
    EXPECT_EQ(yinGou.mainEntry.fuTianGan[0], "\u3000");
    EXPECT_EQ(yinGou.mainEntry.guaTianGan, (SixTexts{"甲", "甲", "甲", "辛", "辛", "辛"}));
    // The source copy keeps the table's stems.
    EXPECT_EQ(yinGou.mainEntrySource.guaTianGan, (SixTexts{"壬", "壬", "壬", "辛", "辛", "辛"}));
}

TEST(LiuYaoChartCore, MaskHelpers)
{
    const SixInts flags{1, 0, 0, 0, 2, 0};
    const SixTexts texts{"a", "b", "c", "d", "e", "f"};
    EXPECT_EQ(maskByFlags(flags, texts), (SixTexts{"a", "\u3000", "\u3000", "\u3000", "e", "\u3000"}));
    EXPECT_EQ(maskByFlagsWide(flags, texts)[1], "\u3000\u3000");
}

TEST(LiuYaoCopyText, QianOnAJiaDayWithoutMovingLines)
{
    // 2024-03-31 is a 甲 day and lies outside the yin half.
    auto core = castAt({2024, 3, 31, 10, 5, 0, 0});
    ASSERT_EQ(core.pillarInfo[4], "甲");
    const auto text = core.copyText("");
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "Ovantu 六爻排盘");
    EXPECT_EQ(lines[1], "2024年3月31日 10:05");
    const auto& p = core.pillarInfo;
    EXPECT_EQ(lines[2], p[0] + p[1] + "年 " + p[2] + p[3] + "月 " + p[4] + p[5] + "日 " + p[6] + p[7] + "时");
    EXPECT_EQ(lines[3], p[18] + "旬 " + p[10] + "空 指定起卦");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5] + "\n" + lines[6] + "\n" + lines[7] + "\n", kitdisplay::shenShaSummaryText(p, 1));
    EXPECT_EQ(lines[8], "");
    // No querent: the hexagram lines follow the empty line at once.
    EXPECT_EQ(lines[9], "主卦:乾为天 乾宫 本宫六冲 ");
    EXPECT_EQ(lines[10], "变卦:乾为天 乾宫 本宫六冲 ");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "玄武 \u3000\u3000\u3000\u3000\u3000 父母壬戌土 ▅▅▅▅▅ 世  父母壬戌土 ▅▅▅▅▅ 世");
    EXPECT_EQ(lines[19], "事项:");
    EXPECT_TRUE(text.ends_with("事项:\n\n"));
}

TEST(LiuYaoCopyText, ChosenPillarsLeaveOutTheDateLine)
{
    // Chosen pillars belong to no date: the pillar line follows the title.
    LiuYaoChartCore core;
    core.chartMoment = {2026, 12, 16, 15, 43, 0, 0};
    core.dateMode = 2;
    core.chosenPillars = {4, 6, 0, 0, 0};
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    const auto text = core.copyText("");
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "Ovantu 六爻排盘");
    EXPECT_EQ(lines[1], "辰年 午月 甲子日 子时");
    EXPECT_EQ(lines[2], "甲子旬 戌亥空 指定起卦");
    EXPECT_EQ(text.find("2026年"), std::string::npos);
    EXPECT_EQ(lines[8], "主卦:乾为天 乾宫 本宫六冲 ");

    // Back on the clock's pillars the date line returns.
    core.dateMode = 1;
    ASSERT_TRUE(core.castLiuYao(2, core.chartMoment, kQian, kStill));
    EXPECT_EQ(linesOf(core.copyText(""))[1], "2026年12月16日 15:43");
}

TEST(LiuYaoCopyText, MovingLineQuerentsAndQuestion)
{
    LiuYaoChartCore core;
    core.chartMoment = {2024, 4, 4, 10, 5, 0, 0};
    core.guazhu2 = {1, 1};
    ASSERT_TRUE(core.castLiuYao(1, core.chartMoment, kQian, std::vector<int>{0, 0, 0, 0, 0, 1}));
    const auto lines = linesOf(core.copyText("问事"));
    EXPECT_EQ(lines[3].substr(lines[3].size() - std::string("模拟摇卦").size()), "模拟摇卦");
    EXPECT_EQ(lines[9], "年命二:男 本命:子 行年:" + core.guazhuText2[2]);
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[12], "变卦:天风姤 乾宫 一世 ");
    // 初爻 moves: its tag follows the 世/应 mark or the blank.
    EXPECT_TRUE(lines[19].find("▅▅▅▅▅ \u3000○ ") != std::string::npos) << lines[19];
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[lines.size() - 2], "事项:问事");
}

TEST(LiuYaoTitles, HexagramTitle)
{
    EXPECT_EQ(hexagramTitle(kQian, kStill), "乾为天 之 乾为天");
    EXPECT_EQ(hexagramTitle(kQian, std::vector<int>{0, 0, 0, 0, 0, 1}), "乾为天 之 天风姤");
    EXPECT_EQ(hexagramTitle(kQian, std::vector<int>{1, 1, 1, 1, 1, 1}), "乾为天 之 坤为地");
    EXPECT_EQ(hexagramTitle(std::vector<int>{0, 1, 0, 0, 0, 1}, kStill), "水雷屯 之 水雷屯");
    EXPECT_THROW(hexagramTitle(std::vector<int>{1, 1, 2, 1, 1, 1}, kStill), liuyao::LiuYaoError);
    EXPECT_THROW(hexagramTitle(kQian, std::vector<int>{0, 0}), liuyao::LiuYaoError);
}

TEST(LiuYaoTitles, TimeCastMovesExactlyOneLine)
{
    for (int hour = 0; hour < 24; hour += 3) {
        const auto cast = castByTime({2024, 5, 17, hour, 30, 0, 0});
        ASSERT_EQ(cast.zgArr.size(), 6u);
        ASSERT_EQ(cast.dlArr.size(), 6u);
        EXPECT_EQ(std::count(cast.dlArr.begin(), cast.dlArr.end(), 1), 1);
    }
}

TEST(CoinCast, ThrowValues)
{
    struct Case {
        CoinFaces faces;
        bool yang;
        bool moving;
        const char* label;
    };
    for (const auto& c : std::vector<Case>{{{true, true, true}, true, true, "老阳"},
                                           {{true, true, false}, false, false, "少阴"},
                                           {{false, true, false}, true, false, "少阳"},
                                           {{false, false, false}, false, true, "老阴"}}) {
        EXPECT_EQ(coinThrowFlag(c.faces, 1), c.yang) << c.label;
        EXPECT_EQ(coinThrowFlag(c.faces, 2), c.moving) << c.label;
        EXPECT_EQ(coinThrowLabel(c.faces), c.label);
    }
}

TEST(CoinCast, ThrowsFillFromTheBottom)
{
    CoinCast coins;
    EXPECT_EQ(coins.faces, (CoinFaces{false, false, false}));
    EXPECT_EQ(coins.recordThrow({false, false, false}), 5);
    EXPECT_EQ(coins.labels[0], "老阴");
    EXPECT_FALSE(coins.lines[5]);
    EXPECT_TRUE(coins.moving[5]);
    coins.recordThrow({true, true, false});
    coins.recordThrow({true, true, true});
    EXPECT_EQ(coins.thrown, (std::array<bool, 6>{false, false, false, true, true, true}));
    EXPECT_TRUE(coins.lines[0] && coins.lines[1] && coins.lines[2]);
    for (int i = 0; i < 3; ++i)
        coins.recordThrow({false, true, false});
    EXPECT_TRUE(coins.complete());
    EXPECT_EQ(coins.recordThrow({true, true, true}), -1);
    EXPECT_EQ(coins.throws, 6);
    coins.clearThrows();
    EXPECT_EQ(coins.throws, 0);
    EXPECT_EQ(coins.faces, (CoinFaces{false, true, false}));
    EXPECT_EQ(coins.labels[0], "\u3000\u3000");
}
