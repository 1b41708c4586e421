/*
 * Computes and keeps one Liu Yao chart and writes it out as text. A cast checks its input, works
 * out pillars, yin half and raw chart in local variables, then stores them and lets applyChart
 * derive the shown entries from untouched source copies. The querent rows depend on the stored
 * pillars and the shown stems on the stored yin half, so those two are set first. The free
 * functions prepare what a cast takes, such as line lists from coin throws or time numbers. Lists
 * of six lines run from the top line at index 0 to the bottom line at index 5.
 */
#include "liuyao/pages/LiuYaoChartCore.h"

#include "calendar/FourPillars.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/StemBranchTables.h"
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"
#include "hexagram/TimeNumbers.h"
#include "kit/display/models/ChartComponents.h"
#include "base/DebugLog.h"

#include <algorithm>

namespace ovantu::liuyaopages {

namespace {

constexpr std::string_view kBlank = "\u3000";

std::string branchAtIndex(int index)
{
    return std::string(calendar::branchAt(index));
}

std::string stemAtIndex(int index)
{
    return std::string(calendar::stemAt(index));
}

// The size test is needed beside all_of, which would pass an empty span.
bool isSixBinary(std::span<const int> values)
{
    return values.size() == 6 && std::all_of(values.begin(), values.end(), [](int v) { return v == 0 || v == 1; });
}

std::string_view barOf(int lineValue)
{
    return lineValue == 1 ? " \u2585\u2585\u2585\u2585\u2585 " : " \u2585\u2585 \u2585\u2585 ";
}

std::string hexagramHeadline(std::string_view label, const liuyao::LiuYaoEntry& entry)
{
    std::string line(label);
    line += entry.guaMing + " " + entry.gongWei + "宫 " + entry.jieShiGua + entry.leiShu + " \n";
    return line;
}

} // namespace

std::string formatChartDate(const calendar::DateTime& moment)
{
    return calendar::formatDateTime(moment, "yyyy年M月d日 HH:mm");
}

std::string_view castMethodLabelOf(int type)
{
    switch (type) {
    case 1: return "模拟摇卦";
    case 2: return "指定起卦";
    case 3: return "时间起卦";
    case 4: return "随机起卦";
    default: return "";
    }
}

int recordTypeOf(int type)
{
    return type == CoinCastType ? CoinCastType : ChosenCastType;
}

bool isChartMoment(const calendar::DateTime& moment)
{
    return moment.year >= 1900 && moment.year <= 2099;
}

// Searches the yang half and negates the result, so a name that is no solar term at all, an empty
// one included, counts as yin.
bool isYinHalfByNextTerm(std::string_view nextTermName)
{
    // The next term of a moment from 冬至 up to 夏至 is one of these twelve.
    static constexpr std::array<std::string_view, 12> yangHalfNextTerms{
        "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至"};
    return std::find(yangHalfNextTerms.begin(), yangHalfNextTerms.end(), nextTermName) == yangHalfNextTerms.end();
}

std::vector<std::string> chosenPillarList(const std::array<int, 5>& chosen)
{
    // Places are laid out as in the pillar list of a moment: 0 and 1 year, 2 and 3 month, 4 and 5
    // day, 6 and 7 hour, stem before branch. The year, month and hour stems are not among the five
    // choices and stay empty.
    std::vector<std::string> list(20);
    list[1] = branchAtIndex(chosen[0]);
    list[3] = branchAtIndex(chosen[1]);
    list[4] = stemAtIndex(chosen[2]);
    list[5] = branchAtIndex(chosen[3]);
    list[7] = branchAtIndex(chosen[4]);
    const std::string dayPillar = list[4] + list[5];
    // A stem and branch of different parity make no pillar: its readings stay "".
    if (calendar::jiaZiIndexOf(dayPillar) >= 0) {
        // copyText prints place 10 before 空 and place 18 before 旬. The page's setChosenPillars
        // also takes an empty place 18 as the sign of an impossible day pillar, so it must stay
        // empty in that case.
        list[10] = calendar::xunKongOf(dayPillar);
        list[14] = std::string(calendar::naYinOf(dayPillar));
        list[18] = calendar::xunOf(dayPillar);
    }
    return list;
}

std::string chosenPillarsTextOf(const std::array<int, 5>& chosen)
{
    return branchAtIndex(chosen[0]) + "年 " + branchAtIndex(chosen[1]) + "月 " + stemAtIndex(chosen[2]) +
           branchAtIndex(chosen[3]) + "日 " + branchAtIndex(chosen[4]) + "时";
}

SixTexts maskByFlags(const SixInts& flags, const SixTexts& texts, std::string_view blank)
{
    SixTexts masked;
    for (std::size_t i = 0; i < 6; ++i)
        masked[i] = flags[i] != 0 ? texts[i] : std::string(blank);
    return masked;
}

SixTexts maskByFlagsWide(const SixInts& flags, const SixTexts& texts)
{
    return maskByFlags(flags, texts, "\u3000\u3000");
}

std::vector<int> normalisedGuaZhu(const std::vector<int>& guazhu)
{
    // The page's default {0, 0, 0} becomes an empty list here, while {2, 7, 0} is kept whole, its
    // third value included.
    if (guazhu.size() < 2 || guazhu[0] == 0 || guazhu[1] == 0)
        return {};
    return guazhu;
}

ThreeTexts guaZhuRow(const std::vector<int>& guazhu, int yearBranch)
{
    ThreeTexts row{};
    // Wants exactly two values, so the default three zeros give an empty row. [2, 7] gives 女 and
    // 午: birth branches count from 1 and branchAtIndex counts from 0, hence the - 1 below.
    if (guazhu.size() != 2 || guazhu[0] == 0 || guazhu[1] < 1 || guazhu[1] > 12)
        return row;
    const bool male = guazhu[0] == 1;
    row[0] = male ? "男" : "女";
    row[1] = branchAtIndex(guazhu[1] - 1);
    row[2] = std::string(calendar::xingNianOf(male ? calendar::xingNianTableMale() : calendar::xingNianTableFemale(),
                                              guazhu[1] - 1, yearBranch));
    return row;
}

std::string hexagramTitle(std::span<const int> lines, std::span<const int> moving)
{
    if (!isSixBinary(lines) || moving.size() < 6)
        throw liuyao::LiuYaoError("hexagramTitle: six line values of 0 or 1 and six flags are needed");
    std::array<int, 6> changed{};
    // Only a flag of 1 turns its line over (1 - 0 = 1, 1 - 1 = 0). Other flag values leave the
    // line as it is, since the test above looks at the number of flags and not at their values.
    for (std::size_t i = 0; i < 6; ++i)
        changed[i] = moving[i] == 1 ? 1 - lines[i] : lines[i];
    return std::string(hexagram::hexagramName(hexagram::keyOfLines(lines))) + " 之 " +
           std::string(hexagram::hexagramName(hexagram::keyOfLines(changed)));
}

TimeCast castByTime(const calendar::DateTime& moment)
{
    const auto numbers = hexagram::meiHuaTimeNumbers(moment);
    TimeCast cast;
    for (char c : hexagram::hexagramKey(numbers.sg, numbers.xg))
        cast.zgArr.push_back(c == '1' ? 1 : 0);
    // The moving number counts from the bottom line, so 1 marks index 5 and 6 marks index 0. A
    // number outside 1 to 6 leaves dlArr empty, and castLiuYao refuses an empty flag list.
    if (numbers.dy > 0 && numbers.dy <= 6) {
        cast.dlArr.assign(6, 0);
        cast.dlArr[static_cast<std::size_t>(6 - numbers.dy)] = 1;
    }
    return cast;
}

// ---- coin cast ----

namespace {
int backFaces(const CoinFaces& faces)
{
    return static_cast<int>(std::count(faces.begin(), faces.end(), false)); // [0, 3]
}
} // namespace

bool coinThrowFlag(const CoinFaces& faces, int which)
{
    const int n = backFaces(faces);
    // By the count of 反 faces, 0 is a moving yang line, 1 a still yin line, 2 a still yang line
    // and 3 a moving yin line. A which of 1 asks whether the line is yang, any other value whether
    // it moves.
    return which == 1 ? (n == 0 || n == 2) : (n == 0 || n == 3);
}

std::string_view coinThrowLabel(const CoinFaces& faces)
{
    // The count of 反 faces is the index, so this order has to agree with the cases in
    // coinThrowFlag.
    static constexpr std::array<std::string_view, 4> labels{"老阳", "少阴", "少阳", "老阴"};
    return labels[static_cast<std::size_t>(backFaces(faces))];
}

int CoinCast::recordThrow(const CoinFaces& thrownFaces)
{
    // Without this test a seventh throw would work out position 6 - 7 and write outside the
    // arrays.
    if (complete())
        return -1;
    faces = thrownFaces;
    ++throws;
    const auto position = static_cast<std::size_t>(6 - throws); // first throw fills 初爻 (5)
    // Labels run in throw order while lines, moving and thrown run from the top line down, so
    // labels[0] belongs to lines[5]. A first throw of 正反反 counts 2: its label is 少阳, lines[5]
    // becomes true and moving[5] false.
    labels[static_cast<std::size_t>(throws - 1)] = std::string(coinThrowLabel(faces));
    lines[position] = coinThrowFlag(faces, 1);
    moving[position] = coinThrowFlag(faces, 2);
    thrown[position] = true;
    return static_cast<int>(position);
}

void CoinCast::clearThrows()
{
    const CoinFaces keptFaces = faces;
    *this = CoinCast{};
    // CoinShaker draws into these same faces, so putting them back keeps the coins on show
    // unchanged while the throws go.
    faces = keptFaces;
}

// ---- the chart page ----

int LiuYaoChartCore::currentYearBranch() const
{
    // Chosen pillars hold the index itself. Otherwise the branch text at place 1 of the last
    // cast's pillars is looked up, which gives -1 while there has been no cast.
    if (dateMode == 2)
        return chosenPillars[0];
    return pillarInfo.size() > 1 ? calendar::branchIndexOf(pillarInfo[1]) : -1;
}

bool LiuYaoChartCore::castLiuYao(int type, const calendar::DateTime& moment, std::span<const int> lines,
                                 std::span<const int> moving)
{
    // The moment is tested in both date modes, because it is stored with the cast and its record
    // even when chosen pillars decide the chart.
    if (type < CoinCastType || type > RandomCastType || !isSixBinary(lines) || !isSixBinary(moving) ||
        !isChartMoment(moment))
        return false;

    // Everything is computed before anything is kept, so a refused cast
    // leaves the chart and its moment as they were.
    liuyao::LiuYaoChart chart;
    std::vector<std::string> pillars;
    bool yinHalf = false;
    try {
        if (dateMode == 2) {
            pillars = chosenPillarList(chosenPillars);
            // Chosen pillars name no solar term, so the month branch index decides the half of the
            // year here.
            yinHalf = chosenPillars[1] >= 6 && chosenPillars[1] <= 11; // 午 … 亥
            // The spirits follow the day pillar the chart shows, the chosen one.
            chart = liuyao::assembleLiuYaoChart(lines, moving, pillars[4]);
        } else {
            // The pillars here and the chart below take the same moment and the same isZiShi
            // setting; a change to one call has to be made in the other too.
            pillars = calendar::buildPillarInfoList(calendar::SolarDate::fromDateTime(moment),
                                                    calendar::ziHourModeForSetting(isZiShi));
            // The size test guards the index behind it. A list too short to hold the term name is
            // treated as the yang half.
            yinHalf = pillars.size() > calendar::PillarInfoIndex::nextTermName &&
                      isYinHalfByNextTerm(pillars[calendar::PillarInfoIndex::nextTermName]);
            chart = liuyao::assembleLiuYaoChart(moment, lines, moving, isZiShi);
        }
    } catch (const std::exception& e) {
        debugLog(std::string("liuyao cast refused: ") + e.what());
        return false;
    }

    chartMoment = moment;
    castMoment = moment;
    // currentYearBranch reads pillarInfo and applyChart reads isYinHalf, so both have to be stored
    // before those calls further down.
    pillarInfo = std::move(pillars);
    isYinHalf = yinHalf;
    movingFlags.assign(moving.begin(), moving.end());

    // Starting from a fresh record keeps the pillars of an earlier chosen-pillar cast out of dry,
    // which is filled in date mode 2 only.
    chartInput = liuyao::LiuYaoChartInput{};
    if (dateMode == 2)
        chartInput.dry.assign(chosenPillars.begin(), chosenPillars.end());
    chartInput.time = calendar::epochMillisecondsOfChinaDateTime(chartMoment);
    chartInput.type = recordTypeOf(type);
    chartInput.timet = dateMode;
    chartInput.yaoarr.assign(lines.begin(), lines.end());
    chartInput.dyaoarr = movingFlags;
    chartInput.guazhu1 = normalisedGuaZhu(guazhu1);
    chartInput.guazhu2 = normalisedGuaZhu(guazhu2);

    castMethodLabel = std::string(castMethodLabelOf(type));

    // An empty querent list leaves its row as it was.
    const int yearBranch = currentYearBranch();
    if (!guazhu1.empty())
        guazhuText1 = guaZhuRow(guazhu1, yearBranch);
    if (!guazhu2.empty())
        guazhuText2 = guaZhuRow(guazhu2, yearBranch);

    applyChart(chart);
    return true;
}

void LiuYaoChartCore::applyChart(const liuyao::LiuYaoChart& chart)
{
    // Each entry is kept twice. The shown copy gets masked and may get other stems, while the
    // source copy keeps the assembled texts, so the masks below read full values and not ones
    // already blanked.
    mainEntry = chart.zhuGuaArrText;
    mainEntrySource = chart.zhuGuaArrText;
    isBianGua = chart.isBianGua;
    changedEntry = chart.bianYaoArrText;
    changedEntrySource = chart.bianYaoArrText;

    // A line shows its fu texts only where its flag is not 0. fuLiuQinV2 holds the same texts as
    // fuLiuQin but with a blank twice as wide, and copyText prints that one.
    const SixInts& flags = mainEntrySource.fuColors;
    mainEntry.fuLiuQin = maskByFlags(flags, mainEntrySource.fuLiuQin);
    fuLiuQinV2 = maskByFlagsWide(flags, mainEntrySource.fuLiuQin);
    mainEntry.fuTianGan = maskByFlags(flags, mainEntrySource.fuTianGan);
    mainEntry.fuDiZhi = maskByFlags(flags, mainEntrySource.fuDiZhi);
    // In the yin half the stems come from fuQianGan and shiQianGan. The fu stems have to be masked
    // again, because this assignment replaces the masked ones from above.
    if (isYinHalf) {
        mainEntry.fuTianGan = maskByFlags(flags, mainEntrySource.fuQianGan);
        mainEntry.guaTianGan = mainEntrySource.shiQianGan;
        changedEntry.guaTianGan = changedEntrySource.shiQianGan;
    }
    hasChart = true;
}

std::string LiuYaoChartCore::copyText(std::string_view question) const
{
    // A place beyond the end of the list reads as empty text, so the copy can be built even when
    // no pillars are stored.
    auto item = [this](std::size_t i) -> std::string { return i < pillarInfo.size() ? pillarInfo[i] : std::string(); };
    std::string text = "Ovantu 六爻排盘\n";
    // Chosen pillars belong to no date: the date line is left out, as on screen.
    if (chartInput.timet != 2)
        text += formatChartDate(castMoment) + "\n";
    text += item(0) + item(1) + "年 " + item(2) + item(3) + "月 " + item(4) + item(5) + "日 " + item(6) + item(7) +
            "时\n";
    text += item(18) + "旬 " + item(10) + "空 " + castMethodLabel + "\n\n";
    text += kitdisplay::shenShaSummaryText(pillarInfo, 1);
    text += "\n";
    // guaZhuRow leaves the first text empty for an incomplete querent, so that text alone decides
    // whether the row is printed.
    const bool first = !guazhuText1[0].empty();
    const bool second = !guazhuText2[0].empty();
    if (first)
        text += "年命一:" + guazhuText1[0] + " 本命:" + guazhuText1[1] + " 行年:" + guazhuText1[2] + "\n";
    if (second)
        text += "年命二:" + guazhuText2[0] + " 本命:" + guazhuText2[1] + " 行年:" + guazhuText2[2] + "\n";
    if (first || second)
        text += "\n";
    text += hexagramHeadline("主卦:", mainEntry);
    text += hexagramHeadline("变卦:", changedEntry);
    text += "\n";
    // Index 0 is the top line, so the rows read downwards like a drawn hexagram, with the main
    // hexagram on the left and the changed one on the right.
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& m = mainEntry;
        const auto& c = changedEntry;
        text += m.liuShen[i] + " ";
        text += fuLiuQinV2[i] + m.fuTianGan[i] + m.fuDiZhi[i] + m.fuDiZhiWuXing[i] + " ";
        text += m.guaLiuQin[i] + m.guaTianGan[i] + m.guaDiZhi[i] + m.diZhiWuXing[i];
        text += barOf(m.guaXinXi[i]);
        text += m.shiYingYao[i] + m.bianGuaArrTag[i] + " ";
        text += c.guaLiuQin[i] + c.guaTianGan[i] + c.guaDiZhi[i] + c.diZhiWuXing[i];
        text += barOf(c.guaXinXi[i]);
        text += c.shiYingYao[i] + "\n";
    }
    text += "\n事项:";
    text += question;
    text += "\n\n";
    return text;
}

} // namespace ovantu::liuyaopages
