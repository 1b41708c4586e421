/*
 * Computes a whole chart from a cast request. castJinKouAt() supplies the moment and, unless
 * pillars are given, the pillar list; castJinKou() then settles the pillars, has the plate
 * computed, fills the year-of-life rows and the record, and derives the positions and the shen sha
 * from those results. Pillar lists are flat text lists addressed through Item. A numbered-hour
 * cast works with two of them: the chart keeps the moment's own list, while a copy with the
 * replaced hour feeds the plate, the year-of-life rows and the void lookup.
 */
#include "jinkou/JinKouCasting.h"

#include "base/DebugLog.h"
#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/StemBranchTables.h"
#include "jinkou/JinKouTables.h"

#include <array>

namespace ovantu::jinkou {
namespace {

using Item = calendar::PillarInfoIndex;
// Eight stem and branch slots, then a void pair, a na yin and a xun head for each of the four
// pillars: 8 + 3 × 4.
constexpr std::size_t kGivenListSize = 20;
// Placeholders for what a cast leaves unknown, as opposed to an empty text, which marks a missing
// or invalid value.
constexpr std::string_view kSomeStem = "某";
constexpr std::string_view kSomePair = "某某";
constexpr std::string_view kSomeNaYin = "某某某";

// Board cell of each branch 子 … 亥.
constexpr std::array<int, 12> kBoardCells{14, 13, 12, 8, 4, 0, 1, 2, 3, 7, 11, 15};

struct PillarTexts {
    std::string voidPair, naYin, xunHead;
};

PillarTexts pillarTexts(std::string_view stem, std::string_view branch)
{
    const std::string pillar = std::string(stem) + std::string(branch);
    // Not every stem goes with every branch: 甲丑, for one, is outside the cycle of sixty. Such a
    // pair, or an empty one, leaves all three texts empty and skips the lookups.
    if (calendar::jiaZiIndexOf(pillar) < 0)
        return {};
    return {calendar::xunKongOf(pillar), std::string(calendar::naYinOf(pillar)), calendar::xunOf(pillar)};
}

std::vector<std::int64_t> widened(const std::vector<int>& list)
{
    return {list.begin(), list.end()};
}

std::string joined(const std::vector<std::string>& cells, std::string_view between = "")
{
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += between;
        text += cells[i];
    }
    return text;
}

std::string listText(const std::vector<int>& list)
{
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i)
        text += (i > 0 ? "," : "") + std::to_string(list[i]);
    return text + "]";
}

void logCast(const JinKouCastInput& input)
{
    const JinKouCanShu& c = input.canShu;
    debugLog("-------canShu:sc=" + std::to_string(c.sc) + " dry=" + listText(c.dry) + " monthWillIdx="
             + std::to_string(c.monthWillIdx) + " helpmanMode=" + std::to_string(c.helpmanMode) + " helpmanType="
             + std::to_string(c.helpmanType) + " shehai=" + std::to_string(c.shehai) + " guazhu1="
             + listText(c.guazhu1) + " guazhu2=" + listText(c.guazhu2) + " type=" + std::to_string(input.type)
             + " flag=" + std::to_string(input.flag));
}

void logPlate(const liuren::LiuRenPlate& plate)
{
    const std::pair<const char*, const std::vector<std::string>*> named[] = {
        {"---tianPan:", &plate.tianPan},
        {"---diJiang:", &plate.diJiang},
        {"---timeGanList:", &plate.timeGanList},
    };
    for (const auto& [label, list] : named)
        debugLog(label + joined(*list));
}

void logPositions(const std::vector<JinKouPosition>& positions)
{
    std::string text = "---defaultJkjList:";
    for (const JinKouPosition& p : positions) {
        text += " ";
        for (const std::string* value : p.values())
            text += *value;
    }
    debugLog(text);
}

// The list of mode 2 from eight indexes (missing ones read as none).
std::vector<std::string> eightIndexList(const std::vector<int>& dry)
{
    std::vector<std::string> list(kGivenListSize);
    // A missing index becomes -1, so a short list still yields all 20 slots.
    const auto at = [&dry](std::size_t i) { return i < dry.size() ? dry[i] : -1; };
    for (std::size_t p = 0; p < 4; ++p) {
        // Indexes come in stem and branch pairs, from year to hour: p = 1 reads dry[2] and dry[3]
        // for the month.
        const std::string_view stem = calendar::stemAt(at(2 * p));
        const std::string_view branch = calendar::branchAt(at(2 * p + 1));
        list[2 * p] = stem;
        list[2 * p + 1] = branch;
        PillarTexts texts = pillarTexts(stem, branch);
        list[Item::yearXunKong + p] = std::move(texts.voidPair);
        list[Item::yearNaYin + p] = std::move(texts.naYin);
        list[Item::yearXun + p] = std::move(texts.xunHead);
    }
    return list;
}

// The list of mode 2 from five indexes: the day pillar alone is whole.
std::vector<std::string> fiveIndexList(const std::vector<int>& dry)
{
    std::vector<std::string> list(kGivenListSize);
    // Every pillar is first filled in as unknown and the known parts are written over it
    // afterwards, so this loop has to come first. The stems of year, month and hour keep their
    // placeholder.
    for (std::size_t p = 0; p < 4; ++p) {
        list[2 * p] = kSomeStem;
        list[Item::yearXunKong + p] = kSomePair;
        list[Item::yearNaYin + p] = kSomeNaYin;
        list[Item::yearXun + p] = kSomePair;
    }
    // The five values are year branch, month branch, day stem, day branch and hour branch. They
    // are read without a size check, so the caller must pass exactly five.
    list[Item::yearBranch] = calendar::branchAt(dry[0]);
    list[Item::monthBranch] = calendar::branchAt(dry[1]);
    list[Item::dayStem] = calendar::stemAt(dry[2]);
    list[Item::dayBranch] = calendar::branchAt(dry[3]);
    list[Item::hourBranch] = calendar::branchAt(dry[4]);
    PillarTexts day = pillarTexts(list[Item::dayStem], list[Item::dayBranch]);
    list[Item::dayXunKong] = std::move(day.voidPair);
    list[Item::dayNaYin] = std::move(day.naYin);
    list[Item::dayXun] = std::move(day.xunHead);
    return list;
}

// Reads a slot as empty when the list is too short to have it.
std::string itemOf(const std::vector<std::string>& list, std::size_t i)
{
    return i < list.size() ? list[i] : std::string();
}

} // namespace

// The length alone selects the form. Any size other than 5, an empty list included, is read as
// stem and branch pairs.
std::vector<std::string> givenPillarList(const std::vector<int>& dry)
{
    return dry.size() == 5 ? fiveIndexList(dry) : eightIndexList(dry);
}

// The row holds sex, birth stem, birth branch and the xing nian for the given year branch. {1, 0,
// 2} is a male with stem index 0 and branch index 2; {1, 2} is the same without a known stem. A
// list of another length gives a row of four empty cells.
YearOfLifeRow yearOfLifeRow(const std::vector<int>& person, std::string_view yearBranch)
{
    YearOfLifeRow row(4);
    if (person.size() != 2 && person.size() != 3)
        return row;
    const bool male = person[0] == 1;
    row[0] = male ? "男" : "女";
    // The branch comes last in both forms, so back() serves two and three values alike.
    const int birth = person.back(); // [0, 11]
    row[1] = person.size() == 2 ? std::string(kSomeStem) : std::string(calendar::stemAt(person[1]));
    row[2] = calendar::branchAt(birth);
    const auto& table = male ? calendar::xingNianTableMale() : calendar::xingNianTableFemale();
    row[3] = calendar::xingNianOf(table, birth, calendar::branchIndexOf(yearBranch));
    return row;
}

std::string dataTypeText(std::int64_t type)
{
    debugLog("----setDataTypeTextsetDataTypeTextsetDataTypeTextsetDataTypeTextsetDataTypeText----"
             + std::to_string(type));
    switch (type) {
    case kCastAtMoment: return "时间起课";
    case kCastGivenPillars: return "干支起课";
    case kCastNumberedHour: return "报数起课";
    default: return {};
    }
}

// An index outside 0..11 falls back to cell 0, which is also the cell of 巳 (index 5). Every result
// is therefore a cell that branchOfBoardCell() can turn back into a branch.
int boardCellOf(int branch)
{
    return branch >= 0 && branch < 12 ? kBoardCells[static_cast<std::size_t>(branch)] : 0;
}

// Cells 5, 6, 9 and 10 carry no branch and give -1, as does a number off the board.
int branchOfBoardCell(int cell)
{
    for (std::size_t b = 0; b < kBoardCells.size(); ++b) {
        if (kBoardCells[b] == cell)
            return static_cast<int>(b);
    }
    return -1;
}

// Works on a copy, because the overload below moves the pillar list out of its argument.
JinKouChart castJinKou(const JinKouCastInput& input)
{
    return castJinKou(JinKouCastInput(input));
}

JinKouChart castJinKou(JinKouCastInput&& input)
{
    const JinKouCanShu& canShu = input.canShu;
    if (debugLogActive())
        logCast(input);

    JinKouChart chart;
    chart.castDate = input.momentMillis;

    // The list the plate is built from: the chart's own, but for mode 3 a copy
    // with the number's branch in the hour.
    std::vector<std::string> numberedPillars;
    switch (input.type) {
    case kCastGivenPillars:
        chart.baziList = givenPillarList(canShu.dry);
        break;
    case kCastNumberedHour:
        // The copy must be taken before the next line moves the list away.
        numberedPillars = input.momentPillars;
        chart.baziList = std::move(input.momentPillars);
        // Grows a short list so that the write to the hour branch stays in bounds.
        if (numberedPillars.size() <= Item::hourBranch)
            numberedPillars.resize(Item::hourBranch + 1);
        numberedPillars[Item::hourBranch] = calendar::branchAt(canShu.sc);
        break;
    // A type that is none of the named ones is cast from the moment's pillars too; its
    // dataTypeText stays empty.
    default:
        chart.baziList = std::move(input.momentPillars);
        break;
    }
    // This is a reference to one of the two lists, not a copy, so neither may be altered from here
    // on.
    const std::vector<std::string>& platePillars =
        input.type == kCastNumberedHour ? numberedPillars : chart.baziList;
    debugLogLazily([&] { return "---baziList:" + joined(chart.baziList, ","); });

    chart.plate = liuren::computeLiuRenPlate(
        {canShu.monthWillIdx, canShu.helpmanMode, canShu.helpmanType, canShu.shehai}, platePillars);
    if (debugLogActive())
        logPlate(chart.plate);

    // Year-of-life rows; what the record stores for each person.
    const std::string yearBranch = itemOf(platePillars, Item::yearBranch);
    // Sets a person's row and returns the list to store in the record. With flag 1 an unticked
    // person gets three empty cells and nothing is stored. Otherwise an empty list keeps the row
    // that came with the input, and a filled one has its row computed.
    const auto personRow = [&](const std::vector<int>& list, bool ticked, const YearOfLifeRow& held,
                               YearOfLifeRow& row) {
        if (input.flag == 1 && !ticked) {
            row = YearOfLifeRow(3);
            return std::vector<int>{};
        }
        row = list.empty() ? held : yearOfLifeRow(list, yearBranch);
        return list;
    };
    const std::vector<int> person1 = personRow(canShu.guazhu1, input.isSelectedNm1, input.nianMing1, chart.nianMing1);
    const std::vector<int> person2 = personRow(canShu.guazhu2, input.isSelectedNm2, input.nianMing2, chart.nianMing2);

    JinKouChartInput& record = chart.chartRecord;
    record.id = 0;
    record.df = input.dfIndex;
    record.gr = 1;
    record.th = 2;
    // The number is recorded only for a numbered hour and dry only for given pillars; other casts
    // store 0 and an empty list.
    record.sc = input.type == kCastNumberedHour ? canShu.sc : 0;
    record.yj = canShu.monthWillIdx;
    record.dry = input.type == kCastGivenPillars ? widened(canShu.dry) : std::vector<std::int64_t>{};
    record.shi = "";
    record.time = input.momentMillis;
    record.type = input.type;
    record.guiren = canShu.helpmanType;
    record.paiban = 1;
    record.shehai = canShu.shehai;
    record.guazhu1 = widened(person1);
    record.guazhu2 = widened(person2);
    record.guirenfun = canShu.helpmanMode;

    chart.castType = static_cast<int>(record.type);
    chart.dataTypeText = dataTypeText(record.type);

    const std::string xun = pillarTexts(itemOf(platePillars, Item::dayStem), itemOf(platePillars, Item::dayBranch))
                                .xunHead;
    // All ten pillars of a xun share one void pair, so its head can stand in for the day pillar.
    // An invalid day pillar leaves xun empty, and then there is nothing to look up.
    const std::string voids = xun.empty() ? std::string() : calendar::xunKongOf(xun);
    const int th = input.isJkjthValue == 0 ? 2 : 1;
    chart.fourGreatVoid = std::string(fourGreatVoidOf(xun));
    chart.defaultJkjList = buildPositions(chart.plate, th, xun, voids);
    if (debugLogActive())
        logPositions(chart.defaultJkjList);

    chart.chosenCell = boardCellOf(input.dfIndex);
    // The positions are indexed by branch, so the cell is turned back into one. A dfIndex of 0..11
    // returns to itself; 12 would go to cell 0 and choose branch 5. The list must hold a position
    // for each of the twelve branches.
    chart.chosenPosition = chart.defaultJkjList[static_cast<std::size_t>(branchOfBoardCell(chart.chosenCell))];
    // Takes the chart's own pillars, so the replaced hour of a numbered cast reaches this step
    // only through the chosen position.
    chart.shenSha = computeShenSha(chart.baziList, chart.castType, chart.chosenPosition);
    return chart;
}

// The input is taken by value, so it can be filled in here and then moved on without touching the
// caller's object.
JinKouChart castJinKouAt(std::int64_t momentMillis, calendar::ZiHourMode mode, JinKouCastInput input)
{
    input.momentMillis = momentMillis;
    // Given pillars come from canShu.dry and need no calendar; for the other types any list
    // already in the input is replaced. The mode matters only in building that list.
    if (input.type != kCastGivenPillars) {
        const calendar::SolarDate moment =
            calendar::SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(momentMillis));
        input.momentPillars = calendar::buildPillarInfoList(moment, mode);
    }
    return castJinKou(std::move(input));
}

} // namespace ovantu::jinkou
