/*
 * Checks how a chart is built from six line values, six moving flags and a day stem or a moment.
 * The stem selects the six spirits, the lines select the main hexagram, and the flags turn those
 * lines into the changed hexagram, whose relatives are then counted from the main palace. Rows run
 * from the top line at index 0 to the bottom line at index 5. Expected rows are spaced strings
 * that a helper splits into six texts, and the constants beside it supply the common inputs.
 */
#include "liuyao/ChartAssembly.h"
#include "liuyao/SixSpirits.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

using namespace ovantu::liuyao;

namespace {

SixTexts six(const std::string& spaced)
{
    SixTexts out;
    std::istringstream in(spaced);
    // Fewer than six words leave the remaining texts empty, and words after the sixth are ignored.
    for (auto& t : out)
        in >> t;
    return out;
}

// The filler for an empty cell is U+3000, not the ASCII space that stands for an unmarked line in
// bianGuaArrTag. It must be defined before blanks, which copies it during initialisation.
const std::string B = "　";
const SixTexts blanks{B, B, B, B, B, B};
const std::vector<int> yang(6, 1), yin(6, 0), still(6, 0), allMoving(6, 1);

} // namespace

TEST(SixSpirits, ByDayStem)
{
    // Read from the bottom, the spirits run 青龙, 朱雀, 勾陈, 腾蛇, 白虎, 玄武, and the stem decides which one
    // starts. 戊 and 己 have a row each, while the other stems share one in pairs.
    const char* rows[][2] = {
        {"甲", "玄武 白虎 腾蛇 勾陈 朱雀 青龙"}, {"乙", "玄武 白虎 腾蛇 勾陈 朱雀 青龙"},
        {"丙", "青龙 玄武 白虎 腾蛇 勾陈 朱雀"}, {"丁", "青龙 玄武 白虎 腾蛇 勾陈 朱雀"},
        {"戊", "朱雀 青龙 玄武 白虎 腾蛇 勾陈"}, {"己", "勾陈 朱雀 青龙 玄武 白虎 腾蛇"},
        {"庚", "腾蛇 勾陈 朱雀 青龙 玄武 白虎"}, {"辛", "腾蛇 勾陈 朱雀 青龙 玄武 白虎"},
        {"壬", "白虎 腾蛇 勾陈 朱雀 青龙 玄武"}, {"癸", "白虎 腾蛇 勾陈 朱雀 青龙 玄武"},
    };
    // The short form is sometimes the first character (玄, 勾) and sometimes the second (虎, 蛇, 雀,
    // 龙), so it cannot be cut from the full name by position.
    const std::map<std::string, std::string> shortName{{"玄武", "玄"}, {"白虎", "虎"}, {"腾蛇", "蛇"},
                                                       {"勾陈", "勾"}, {"朱雀", "雀"}, {"青龙", "龙"}};
    for (const auto& row : rows) {
        const auto full = sixSpiritsByDayStem(row[0]);
        const auto brief = sixSpiritsShortByDayStem(row[0]);
        const auto expected = six(row[1]);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(full[i], expected[i]) << row[0] << i;
            EXPECT_EQ(brief[i], shortName.at(expected[i])) << row[0] << i;
        }
    }
    // "甲乙" begins with a valid stem and still gives empty names, so the whole text has to match.
    for (const char* bad : {"", "子", "甲乙"})
        for (auto name : sixSpiritsByDayStem(bad))
            EXPECT_TRUE(name.empty());
}

TEST(ChartAssembly, QianWithoutMovingLinesOnAJiaDay)
{
    const auto chart = assembleLiuYaoChart(yang, still, "甲");
    const auto& m = chart.zhuGuaArrText;
    EXPECT_FALSE(chart.isBianGua);
    EXPECT_EQ(m.bianGuaArrTag, SixTexts({" ", " ", " ", " ", " ", " "}));
    EXPECT_EQ(m.liuShen, six("玄武 白虎 腾蛇 勾陈 朱雀 青龙"));
    EXPECT_EQ(m.liuShenSimple, six("玄 虎 蛇 勾 雀 龙"));
    EXPECT_EQ(m.guaLiuQinSimple, six("父 兄 官 父 财 孙"));
    EXPECT_EQ(m.guaLiuQin, six("父母 兄弟 官鬼 父母 妻财 子孙"));
    EXPECT_EQ(m.diZhiWuXing, six("土 金 火 土 木 水"));
    // 乾为天 has no marked line, so the hidden element stays blank on all six lines although the
    // hidden relatives below are filled.
    EXPECT_EQ(m.fuDiZhiWuXing, blanks);
    EXPECT_EQ(m.fuLiuQinSimple, six("兄 孙 父 财 官 父"));
    EXPECT_EQ(m.fuLiuQin, six("兄弟 子孙 父母 妻财 官鬼 父母"));
    EXPECT_EQ(m.fuTianGan, six("癸 癸 癸 乙 乙 乙")); // the main entry keeps its hidden lines
    const auto& c = chart.bianYaoArrText;
    EXPECT_EQ(c.guaMing, "乾为天");
    EXPECT_EQ(c.guaLiuQin, m.guaLiuQin);
    // Unlike the main entry, the changed one has its hidden columns blanked.
    EXPECT_EQ(c.fuTianGan, blanks);
    EXPECT_EQ(c.fuDiZhi, blanks);
    EXPECT_EQ(c.fuLiuQin, blanks);
    EXPECT_EQ(c.fuDiZhiWuXing, blanks);
    EXPECT_FALSE(c.isMain);
}

// The last flag belongs to the bottom line. It turns 1 into 0 there, and a moving yang line is
// marked ○.
TEST(ChartAssembly, BottomLineMovingGivesGou)
{
    const auto chart = assembleLiuYaoChart(yang, std::vector<int>{0, 0, 0, 0, 0, 1}, "甲");
    EXPECT_TRUE(chart.isBianGua);
    EXPECT_EQ(chart.zhuGuaArrText.bianGuaArrTag, SixTexts({" ", " ", " ", " ", " ", "○"}));
    const auto& c = chart.bianYaoArrText;
    EXPECT_EQ(c.guaMing, "天风姤");
    EXPECT_EQ(c.guaXinXi, (SixInts{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(c.guaLiuQinSimple, six("父 兄 官 兄 孙 父"));
    EXPECT_EQ(c.diZhiWuXing, six("土 金 火 金 水 土"));
    EXPECT_EQ(c.shiYingYao, SixTexts({B, B, "应", B, B, "世"})); // the table's own columns stay
    EXPECT_EQ(c.fuColors, (SixInts{0, 0, 0, 0, 1, 0}));
}

// The main palace is 坤, earth, so the changed 戌 申 午 辰 寅 子 read 兄 孙 父 兄 官 财. Counted from 乾's own
// metal they would read 父 兄 官 父 财 孙. gongWei still names the changed hexagram's own palace.
TEST(ChartAssembly, ChangedRelativesCountAgainstTheMainPalace)
{
    const auto chart = assembleLiuYaoChart(yin, allMoving, "己");
    EXPECT_EQ(chart.zhuGuaArrText.bianGuaArrTag, SixTexts({"×", "×", "×", "×", "×", "×"}));
    EXPECT_EQ(chart.zhuGuaArrText.liuShen, six("勾陈 朱雀 青龙 玄武 白虎 腾蛇"));
    EXPECT_EQ(chart.bianYaoArrText.guaMing, "乾为天");
    EXPECT_EQ(chart.bianYaoArrText.guaLiuQinSimple, six("兄 孙 父 兄 官 财"));
    EXPECT_EQ(chart.bianYaoArrText.guaLiuQin, six("兄弟 子孙 父母 兄弟 官鬼 妻财"));
    EXPECT_EQ(chart.bianYaoArrText.gongWei, "乾");
}

TEST(ChartAssembly, HiddenElementOnlyOnMarkedLines)
{
    const auto chart = assembleLiuYaoChart(std::vector<int>{1, 1, 1, 1, 1, 0}, still, "丙");
    SixTexts expected = blanks;
    // The one marked line of 天风姤 is second from the bottom, index 4, and its hidden branch 寅 is
    // wood.
    expected[4] = "木";
    EXPECT_EQ(chart.zhuGuaArrText.fuDiZhiWuXing, expected);
}

// A flag of 2 sets isBianGua, yet it flips no line and leaves no mark, so the changed hexagram
// equals the main one.
TEST(ChartAssembly, OnlyAFlagOfOneMovesALine)
{
    const auto chart = assembleLiuYaoChart(yang, std::vector<int>{0, 0, 0, 0, 0, 2}, "甲");
    EXPECT_TRUE(chart.isBianGua);
    EXPECT_EQ(chart.bianYaoArrText.guaMing, "乾为天");
    EXPECT_EQ(chart.zhuGuaArrText.bianGuaArrTag, SixTexts({" ", " ", " ", " ", " ", " "}));
}

TEST(ChartAssembly, InvalidInputsRaise)
{
    // The three cases are a line value other than 0 or 1, too few lines and too few flags.
    EXPECT_THROW(assembleLiuYaoChart(std::vector<int>{1, 1, 2, 1, 1, 1}, still, "甲"), LiuYaoError);
    EXPECT_THROW(assembleLiuYaoChart(std::vector<int>{1, 1, 1, 1, 1}, still, "甲"), LiuYaoError);
    EXPECT_THROW(assembleLiuYaoChart(yang, std::vector<int>{0, 0, 0}, "甲"), LiuYaoError);
    // An unknown day stem leaves the spirits empty instead of failing.
    const auto chart = assembleLiuYaoChart(yang, still, "子");
    EXPECT_EQ(chart.zhuGuaArrText.liuShen, SixTexts{});
}

TEST(ChartAssembly, HelperTables)
{
    // 坎 is water: 子 is the same element (兄), 丑 and 戌 control it (官), 寅 is produced by it (孙), 巳 is
    // controlled by it (财) and 申 produces it (父).
    EXPECT_EQ(relativesToPalace("坎", six("子 丑 寅 巳 申 戌")), six("兄 官 孙 财 父 官"));
    EXPECT_EQ(relativesToPalace("x", six("子 丑 寅 巳 申 戌")), SixTexts{});
    EXPECT_EQ(branchElements(six("子 卯 午 酉 辰 亥")), six("水 木 火 金 土 水"));
    EXPECT_EQ(expandRelatives(SixTexts{"父", B, "兄", "孙", "财", "官"}),
              (SixTexts{"父母", B, "兄弟", "子孙", "妻财", "官鬼"}));
    // A moving 1 becomes 0 with ○, a moving 0 becomes 1 with ×, and still lines keep their value
    // with a blank mark. Both results have five entries here, not six.
    const auto changed = changedLinesAndMarks(std::vector<int>{1, 0, 2, 1, 0, 1}, std::vector<int>{1, 1, 1, 0, 0, 0});
    EXPECT_EQ(changed.lines, (std::vector<int>{0, 1, 1, 0, 1})); // the 2 contributes nothing
    EXPECT_EQ(changed.marks, (std::vector<std::string>{"○", "×", " ", " ", " "}));
}

TEST(ChartAssembly, MapForm)
{
    const auto json = toJson(assembleLiuYaoChart(yang, still, "甲"));
    // Keys are collected in iteration order, so the comparison fixes their sequence as well as
    // their names.
    std::vector<std::string> top;
    for (const auto& item : json.items())
        top.push_back(item.key());
    EXPECT_EQ(top, (std::vector<std::string>{"zhuGuaArrText", "isBianGua", "bianYaoArrText"}));
    EXPECT_EQ(json["zhuGuaArrText"]["liuShen"][5], "青龙");
    EXPECT_EQ(json["zhuGuaArrText"]["guaLiuQin"][0], "父母");
    EXPECT_FALSE(json["bianYaoArrText"].contains("liuShen"));
    EXPECT_FALSE(json["bianYaoArrText"].contains("bianGuaArrTag"));
    EXPECT_FALSE(json["bianYaoArrText"].contains("fuLiuQinSimple"));
    EXPECT_EQ(json["bianYaoArrText"]["guaLiuQinSimple"][0], "父");
}

TEST(ChartAssembly, SpiritsFollowTheDayPillarOfTheMoment)
{
    using ovantu::calendar::DateTime;
    // 2000-01-07 is a 甲子 day, 2000-01-12 a 己巳 day (followed by 庚午).
    EXPECT_EQ(assembleLiuYaoChart(DateTime{2000, 1, 7, 12, 0, 0, 0}, yang, still, false).zhuGuaArrText.liuShen,
              six("玄武 白虎 腾蛇 勾陈 朱雀 青龙"));
    // Five days after 甲 comes 己. The pair 己 and 庚 suits the late-hour checks below because their
    // spirit rows differ; 甲 and 乙 share one, so a change of day would not show.
    EXPECT_EQ(assembleLiuYaoChart(DateTime{2000, 1, 12, 12, 0, 0, 0}, yang, still, false).zhuGuaArrText.liuShen,
              six("勾陈 朱雀 青龙 玄武 白虎 腾蛇"));
    // At 23:30 the day moves on unless "isZiShi" keeps it with the date.
    EXPECT_EQ(assembleLiuYaoChart(DateTime{2000, 1, 12, 23, 30, 0, 0}, yang, still, false).zhuGuaArrText.liuShen,
              six("腾蛇 勾陈 朱雀 青龙 玄武 白虎"));
    EXPECT_EQ(assembleLiuYaoChart(DateTime{2000, 1, 12, 23, 30, 0, 0}, yang, still, true).zhuGuaArrText.liuShen,
              six("勾陈 朱雀 青龙 玄武 白虎 腾蛇"));
}
