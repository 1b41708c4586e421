/*
 * Checks the wording that stored cases get in the library tiles and in exported text. Small
 * builders make chart inputs with fixed values, their toJson() goes into a CaseRecord, and the
 * tests compare the resulting lines or blocks with literal Chinese text. Exports are tested
 * through block functions, which are handed their number, and through CaseExportBuilder, which
 * numbers the cases itself and counts those it can't read. The expected strings follow from the
 * builders' values, so changing a builder changes expectations in several tests.
 */
#include "cases/CaseTexts.h"

#include "calendar/DateTime.h"
#include "liuren/LiuRenChartInput.h"
#include "liuyao/ChartRecord.h"
#include "meihua/ChartRecord.h"
#include "qimen/QiMenChartInput.h"

#include <gtest/gtest.h>

using namespace ovantu;
using namespace ovantu::cases;
using nlohmann::ordered_json;

namespace {

std::int64_t cst(int y, int mo, int d, int h, int mi)
{
    return calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, 0, 0});
}

// The type codes as the tile table uses them: 0 note, 1 liu yao, 2 liu ren, 3 mei hua, 4 qi men, 5
// bazi, 6 jin kou. Both texts default to non-empty, so a test of a missing question or judgement
// must pass an empty string.
CaseRecord caseOf(int dataType, ordered_json caseInfo, std::string wenShi = "问", std::string duanYu = "断")
{
    CaseRecord record = CaseRecord::blank(7);
    record.dataType = dataType;
    record.caseInfo = std::move(caseInfo);
    record.wenShi = std::move(wenShi);
    record.duanYu = std::move(duanYu);
    return record;
}

liuyao::LiuYaoChartInput liuYao(int timet, std::int64_t time)
{
    liuyao::LiuYaoChartInput r;
    r.time = time;
    r.type = 1;
    r.timet = timet;
    // Year branch, month branch, the day's stem and branch, then hour branch, counted from 0:
    // these values print as 子年 丑月 甲子日 寅时.
    r.dry = {0, 1, 0, 0, 2};
    r.yaoarr = {1, 1, 1, 1, 1, 1};
    // One moving line in six solid ones turns 乾为天 into 天风姤, whose single broken line is the bottom
    // one, so the last entry stands for the bottom line.
    r.dyaoarr = {0, 0, 0, 0, 0, 1};
    return r;
}

liuren::LiuRenChartInput liuRen(int type, std::int64_t time)
{
    liuren::LiuRenChartInput r;
    r.type = type;
    r.time = time;
    r.dry = {0, 1, 0, 0, 2};
    r.yj = 3;
    return r;
}

qimen::QiMenChartInput qiMen(int juType, int selectJu, std::int64_t time)
{
    qimen::QiMenChartInput r;
    r.juType = juType;
    r.selectJu = selectJu;
    r.time = time;
    // Formatted from the same moment as time, so the record can't hold two dates that disagree.
    r.dateStr = calendar::formatDateTime(calendar::chinaDateTimeFromEpochMilliseconds(time), "yyyy-MM-dd HH:mm");
    return r;
}

std::vector<std::string> textsOf(const std::vector<TileLine>& lines)
{
    std::vector<std::string> texts;
    for (const TileLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

std::string firstLineOf(const std::string& block)
{
    // Without a line break find() gives npos and the whole block is returned.
    return block.substr(0, block.find('\n'));
}

} // namespace

TEST(CaseTile, LinesBySystem)
{
    const std::int64_t july9 = 1720454880000; // 2024-07-09 00:08 in China Standard Time
    meihua::MeihuaChartInput meihua;
    meihua.type = meihua::castmode::time;
    meihua.time = std::to_string(july9);
    ASSERT_TRUE(meihua.isValid());

    // An empty question drops the 占问 line. The liu ren row then keeps its heading alone, while the
    // mei hua row shows the judgement under its title.
    const struct {
        const char* name;
        CaseRecord record;
        std::vector<std::string> lines;
    } cases[] = {
        {"liu yao by time", caseOf(1, liuYao(1, july9).toJson()), {"2024-07-09 00:08 乾为天之天风姤", "占问：问"}},
        {"liu yao by pillars", caseOf(1, liuYao(2, july9).toJson()), {"子年 丑月 甲子日 寅时 乾为天之天风姤", "占问：问"}},
        // The reader refuses a date mode other than 1 and 2: drawn as a note.
        {"liu yao other timet", caseOf(1, liuYao(0, july9).toJson()), {"问", "断"}},
        {"liu ren live hour shows the date", caseOf(2, liuRen(3, july9).toJson()), {"2024-07-09 00:08", "占问：问"}},
        {"liu ren chosen pillars", caseOf(2, liuRen(2, july9).toJson(), ""), {"子年 丑月 甲子日 寅时"}},
        {"qi men", caseOf(4, qiMen(0, 0, july9).toJson()), {"2024-07-09 00:08", "占问：问"}},
        {"mei hua without question", caseOf(3, meihua.toJson(), ""), {meihua.caseTitle(), "断"}},
        {"note without content", caseOf(0, nullptr, "标题", ""), {"标题"}},
        {"bazi as a note", caseOf(5, ordered_json::object({{"xb", 1}})), {"问", "断"}},
        {"jin kou as a note", caseOf(6, ordered_json::object()), {"问", "断"}},
        {"unreadable liu yao as a note", caseOf(1, ordered_json::object({{"type", 1}})), {"问", "断"}},
        {"caseInfo no map", caseOf(2, "text"), {"问", "断"}},
        {"pillar index out of range", caseOf(2, [&] {
             auto r = liuRen(2, july9);
             // Branches run from 0 to 11, so an hour of 12 makes the reader refuse the record and
             // the tile falls back to the note form.
             r.dry = {0, 1, 0, 0, 12};
             return r.toJson();
         }()), {"问", "断"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(caseTileLines(c.record)), c.lines) << c.name;

    const auto note = caseTileLines(caseOf(0, nullptr, "标题", "内容"));
    EXPECT_TRUE(note[0].isTitle && note[0].keepsRightMargin);
    EXPECT_FALSE(note[1].isTitle || note[1].keepsRightMargin); // the judgement runs to the edge
    const auto question = caseTileLines(caseOf(4, qiMen(0, 0, july9).toJson()));
    EXPECT_TRUE(question[1].keepsRightMargin && !question[1].isTitle);
}

TEST(CaseExport, QiMenBlocks)
{
    // The pointer can be dereferenced because type 4 has an export kind; a type without one gives
    // nullptr.
    const ExportKind& kind = *exportKindOf(4);
    CaseExportBuilder empty(kind, "张三", false);
    EXPECT_EQ(empty.text(), "张三 用户数据:\n奇门案例:\n\n");

    // 辰 month, 午 hour.
    const std::int64_t chenMonthNoon = cst(2024, 4, 20, 12, 0);
    // selectJu is 0, yet 阳遁5局 is expected: for this juType the number comes from the date.
    qimen::QiMenChartInput jianZong = qiMen(4, 0, chenMonthNoon);
    jianZong.attachType = 1; // never named for 建宗
    // The sign of selectJu gives the direction and its size the number: -3 prints as 阴遁3局, and -6
    // below as 阴遁6局.
    qimen::QiMenChartInput chosen = qiMen(2, -3, chenMonthNoon);
    qimen::QiMenChartInput flying = qiMen(0, 0, chenMonthNoon);
    flying.panType = 2;
    flying.attachType = 1;
    flying.guazhu1 = {1, 1, 1};
    // Gender, stem and branch, with the last two counted from 1, unlike dry: 10 and 12 give 癸亥,
    // and 1 and 1 above give 甲子.
    flying.guazhu2 = {2, 10, 12};
    qimen::QiMenChartInput chosenFromInputPage = qiMen(3, -6, chenMonthNoon);

    CaseExportBuilder builder(kind, "", false);
    for (const auto& r : {jianZong, chosen, flying, chosenFromInputPage})
        builder.append(caseOf(4, r.toJson()));
    // A record with juType alone can't be read. It still takes number 5 in the output, so later
    // cases would keep their position in the list.
    builder.append(caseOf(4, ordered_json::object({{"juType", 1}})));
    EXPECT_EQ(builder.skipped(), 1);

    const std::string& text = builder.text();
    EXPECT_NE(text.find("1、2024-04-20 12:00，阳遁5局 建宗奇门 转盘 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("2、2024-04-20 12:00，阴遁3局 选局奇门 转盘 寄坤宫\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 茅山奇门 飞盘 阳艮阴坤\n"), std::string::npos) << text;
    EXPECT_NE(text.find("时 年命一男 甲子  年命二女 癸亥 \n占问：问\n反馈：断\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("4、2024-04-20 12:00，阴遁6局 选局奇门"), std::string::npos) << text;
    EXPECT_NE(text.find("5、此案例无法读取，已跳过\n\n"), std::string::npos) << text;

    // A woman as the first person.
    qimen::QiMenChartInput woman = qiMen(0, 0, chenMonthNoon);
    // The 一 in 年命一女 comes from the guazhu1 slot and the 女 from the leading 2, so slot and gender
    // are independent.
    woman.guazhu1 = {2, 10, 12};
    CaseExportBuilder single(kind, "", false);
    single.append(caseOf(4, woman.toJson()));
    EXPECT_NE(single.text().find("时 年命一女 癸亥 \n占问："), std::string::npos) << single.text();
}

TEST(CaseExport, LiuRenBlocks)
{
    const std::int64_t chenYear = cst(2024, 7, 9, 10, 30); // 甲辰 year
    liuren::LiuRenChartInput chosen = liuRen(2, chenYear);
    const std::string first = liuRenExportBlock(1, caseOf(2, chosen.toJson()), false);
    // With chosen pillars the heading shows them in place of the date, although the record holds a
    // time. 月将卯 is yj 3 counted from 子 as 0.
    EXPECT_EQ(first, "1、子年 丑月 甲子日 寅时，月将卯 指定干支\n占问：问\n反馈：断\n\n");

    chosen.guazhu1 = {1, 1};
    EXPECT_EQ(firstLineOf(liuRenExportBlock(1, caseOf(2, chosen.toJson()), false)),
              "1、子年 丑月 甲子日 寅时，月将卯 指定干支");
    // The persons stand on a line of their own; 行年 read at the chosen year branch 子.
    EXPECT_NE(liuRenExportBlock(1, caseOf(2, chosen.toJson()), false).find("\n 年命一男 本命子 行年"), std::string::npos);

    liuren::LiuRenChartInput byTime = liuRen(1, chenYear);
    byTime.guazhu1 = {1, 1};
    const std::string timed = liuRenExportBlock(2, caseOf(2, byTime.toJson()), false);
    EXPECT_EQ(firstLineOf(timed), "2、2024-07-09 10:30，月将卯 正时起课");
    EXPECT_NE(timed.find("年 "), std::string::npos);
    // Here the year comes from the time, 辰 in 2024. A man born in 子 starts at 寅 and moves one
    // branch a year, so the fifth, 辰, gives 午.
    EXPECT_NE(timed.find("时 年命一男 本命子 行年午 \n"), std::string::npos) << timed;

    liuren::LiuRenChartInput live = liuRen(3, chenYear);
    // The live hour is a branch counted from 0, so 5 prints as 巳.
    live.sc = 5;
    EXPECT_EQ(firstLineOf(liuRenExportBlock(3, caseOf(2, live.toJson()), false)), "3、2024-07-09 10:30，月将卯 活时起课(巳)");
    // The block function answers an unreadable record with an empty string; the skip notice is
    // seen only in the builder's output.
    EXPECT_EQ(liuRenExportBlock(4, caseOf(2, ordered_json::array()), false), "");
}

TEST(CaseExport, LiuYaoBlocks)
{
    const std::int64_t moment = cst(2024, 7, 9, 10, 30);
    const std::string byPillars = liuYaoExportBlock(1, caseOf(1, liuYao(2, moment).toJson()), false);
    EXPECT_EQ(byPillars, "1、子年 丑月 甲子日 寅时乾为天之天风姤，模拟摇卦\n占问：问\n反馈：断\n\n");

    const std::string byTime = liuYaoExportBlock(2, caseOf(1, liuYao(1, moment).toJson()), false);
    EXPECT_EQ(firstLineOf(byTime), "2、2024-07-09 10:30，乾为天之天风姤，模拟摇卦");
    const std::string second = byTime.substr(byTime.find('\n') + 1);
    // Checks only that the pillar line ends in "时，", with no persons after it. If that text were
    // missing, substr would throw and fail the test.
    EXPECT_EQ(second.substr(0, second.find('\n')).substr(second.find("时，")), "时，");

    CaseExportBuilder builder(*exportKindOf(1), "u", false);
    builder.append(caseOf(1, liuYao(2, moment).toJson()));
    builder.append(caseOf(1, "not a record"));
    // byPillars can be reused whole because it was made with number 1, the number the builder
    // gives its first case.
    EXPECT_EQ(builder.text(), "u 用户数据:\n六爻案例:\n\n" + byPillars + "2、此案例无法读取，已跳过\n\n");
    EXPECT_EQ(builder.skipped(), 1);
}

TEST(CaseExport, KindsAndFileName)
{
    // Stops the test on a wrong size, since the next checks index into the list.
    ASSERT_EQ(exportKinds().size(), 3u);
    EXPECT_EQ(exportKinds()[0].button, "六爻案例导出");
    EXPECT_EQ(exportKinds()[1].title, "六壬案例");
    EXPECT_EQ(exportKindOf(3), nullptr);
    EXPECT_EQ(exportFileName("奇门案例", {2024, 7, 9, 0, 8, 5, 0}), "奇门案例-2024-07-09_00-08-05.txt");
}
