/*
 * Turns a casting type and its inputs into one complete chart result. The type first decides which
 * pillar list applies; the plate and the year branch of the querent rows are then read from that
 * list, while the record stores the raw inputs so the cast can be repeated. Casting from a bare
 * moment only builds the pillar list and then takes the same path. The month general is an input
 * of both routes, so a caller settles it beforehand, for instance from the moment and a rule.
 */
#include "liuren/LiuRenCasting.h"

#include "base/DebugLog.h"
#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/StemBranchTables.h"
#include "liuren/LessonTypes.h"
#include "liuren/LiuRenTexts.h"

namespace ovantu::liuren {
namespace {

using Item = calendar::PillarInfoIndex;
// The given-pillar list holds the first twenty items of a pillar info list.
constexpr std::size_t kGivenListSize = 20;

// Void pair, na-yin and xun head of a stem + branch, or three "" when they form no
// pillar.
struct PillarTexts {
    std::string voidPair, naYin, xunHead;
};

PillarTexts pillarTexts(std::string_view stem, std::string_view branch)
{
    // Stem and branch must agree in parity: 甲子 passes, while 甲丑 or an empty character leaves here
    // before the calendar lookups see a text that is no pillar.
    if (pillarIndexOf(stemIndexOf(stem), branchIndexOf(branch)) < 0)
        return {};
    const std::string pillar = std::string(stem) + std::string(branch);
    return {calendar::xunKongOf(pillar), std::string(calendar::naYinOf(pillar)), calendar::xunOf(pillar)};
}

std::vector<std::int64_t> widened(const std::vector<int>& list)
{
    return {list.begin(), list.end()};
}

// A querent list goes into the record only when it names both gender and branch.
std::vector<std::int64_t> recordedQuerent(const std::vector<int>& querent)
{
    // [1, 5] is stored, [0, 0, 0] becomes an empty list. A longer list whose first two entries are
    // set is stored whole, although yearOfLifeRow accepts exactly two.
    return querent.size() >= 2 && querent[0] != 0 && querent[1] != 0 ? widened(querent)
                                                                     : std::vector<std::int64_t>{};
}

std::string joined(const std::vector<std::string>& cells)
{
    std::string text;
    for (const std::string& c : cells)
        text += c;
    return text;
}

void logPlate(const LiuRenPlate& plate)
{
    const std::pair<const char*, const std::vector<std::string>*> labelled[] = {
        {"---A.sanChuanLiuQin----------", &plate.sanChuanLiuQin},
        {"---A.sanChuanTianGan---------", &plate.sanChuanTianGan},
        {"---A.sanChuan----------------", &plate.sanChuan},
        {"---A.sanChuanTianJiang-------", &plate.sanChuanTianJiang},
        {"---A.sanChuanKongTag---------", &plate.sanChuanKongTag},
        {"---B.siKeTianJiang-----------", &plate.siKeTianJiang},
        {"---B.siKe--------------------", &plate.siKe},
        {"---C.tianPan-----------------", &plate.tianPan},
        {"---C.tianGan-----------------", &plate.tianGan},
        {"---C.tianJiang---------------", &plate.tianJiang},
        {"---C.diJiang-----------------", &plate.diJiang},
        {"---C.timeGanList-------------", &plate.timeGanList},
        {"---A.siKeTianGan-------------", &plate.siKeTianGan},
    };
    for (const auto& [label, list] : labelled) {
        std::string line = label + joined(*list);
        // Comparing addresses, not contents, picks out the lessons' line, which also gets the
        // lesson key.
        if (list == &plate.siKe)
            line += " " + lessonKey(plate);
        debugLog(line);
    }
}

} // namespace

std::string castTypeText(int type, int sc)
{
    switch (type) {
    case kCastAtMoment: return "正时起课";
    case kCastGivenPillars: return "指定干支";
    case kCastLiveHour: return "活时起课 " + std::string(branchAt(sc)) + "时";
    case kCastSolarDate: return "指定阳历";
    default: return {};
    }
}

std::vector<std::string> givenPillarList(const std::vector<int>& dry)
{
    std::vector<std::string> list(kGivenListSize);
    // A short list reads as -1 past its end, which yields an empty character instead of an
    // out-of-bounds access.
    const auto at = [&dry](std::size_t i) { return i < dry.size() ? dry[i] : -1; };
    list[Item::yearBranch] = branchAt(at(0));
    list[Item::monthBranch] = branchAt(at(1));
    list[Item::dayStem] = stemAt(at(2));
    list[Item::dayBranch] = branchAt(at(3));
    list[Item::hourBranch] = branchAt(at(4));
    // Needs both day characters in place, so it follows the assignments above.
    PillarTexts day = pillarTexts(list[Item::dayStem], list[Item::dayBranch]);
    list[Item::dayXunKong] = std::move(day.voidPair);
    list[Item::dayNaYin] = std::move(day.naYin);
    list[Item::dayXun] = std::move(day.xunHead);
    return list;
}

std::vector<std::string> withLiveHour(std::vector<std::string> pillars, int sc)
{
    // Guarantees that the hour items written below exist; a longer list, such as the moment's,
    // keeps its length and its other items.
    if (pillars.size() < kGivenListSize)
        pillars.resize(kGivenListSize);
    const std::string hourStems = buildTimeGanList(pillars); // "" without a day stem
    // Each stem takes three bytes. On a 甲 day the stems start at 甲, so sc = 2 reads bytes 6 to 8,
    // 丙, giving 丙寅. The range test comes first because substr throws for a start beyond the text,
    // which a negative sc would also become.
    const std::string hourStem = sc >= 0 && sc < 12 && !hourStems.empty() ? hourStems.substr(3 * sc, 3) : "";
    pillars[Item::hourStem] = hourStem;
    pillars[Item::hourBranch] = branchAt(sc);
    PillarTexts hour = pillarTexts(pillars[Item::hourStem], pillars[Item::hourBranch]);
    pillars[Item::hourXunKong] = std::move(hour.voidPair);
    pillars[Item::hourNaYin] = std::move(hour.naYin);
    pillars[Item::hourXun] = std::move(hour.xunHead);
    return pillars;
}

std::optional<YearOfLifeRow> yearOfLifeRow(const std::vector<int>& querent, const std::string& yearBranch)
{
    // The two early results differ for the caller: nothing keeps the row already shown, a row of
    // three empty texts clears it.
    if (querent.empty())
        return std::nullopt;
    if (querent.size() != 2 || querent[0] == 0 || querent[1] == 0)
        return YearOfLifeRow{};
    // Any non-zero gender other than 1 takes the women's table.
    const bool male = querent[0] == 1;
    const int birth = querent[1] - 1; // choice 1..12 is 子 … 亥
    const auto& table = male ? calendar::xingNianTableMale() : calendar::xingNianTableFemale();
    return YearOfLifeRow{male ? "男" : "女", std::string(branchAt(birth)),
                         std::string(calendar::xingNianOf(table, birth, branchIndexOf(yearBranch)))};
}

LiuRenCast castLiuRenChart(const LiuRenCastInput& input)
{
    debugLog("-------canShu:sc=" + std::to_string(input.sc) + " monthWillIdx=" + std::to_string(input.monthWillIdx)
             + " helpmanMode=" + std::to_string(input.helpmanMode) + " helpmanType="
             + std::to_string(input.helpmanType) + " shehai=" + std::to_string(input.shehai));
    debugLog("---------type:" + std::to_string(input.type));
    debugLog("---sc:" + std::to_string(input.sc));

    LiuRenCast cast;
    switch (input.type) {
    case kCastAtMoment:
    case kCastSolarDate:
        cast.pillars = input.momentPillars;
        break;
    case kCastGivenPillars:
        // Without exactly five indexes both optionals stay empty, and the plate falls back to the
        // moment's list.
        if (input.dry.size() == 5) {
            cast.pillars = givenPillarList(input.dry);
            cast.monthGeneral = input.monthWillIdx;
        }
        break;
    case kCastLiveHour:
        cast.pillars = withLiveHour(input.momentPillars, input.sc);
        break;
    default:
        break;
    }
    // Refers to the chosen list without copying it, so cast.pillars must not be reassigned while
    // this reference is in use.
    const std::vector<std::string>& chartPillars = cast.pillars ? *cast.pillars : input.momentPillars;

    cast.plate = computeLiuRenPlate({input.monthWillIdx, input.helpmanMode, input.helpmanType, input.shehai},
                                    chartPillars);

    // An alias into the result: the assignments below fill cast.record directly.
    LiuRenChartInput& record = cast.record;
    record.id = 0;
    // The hour branch matters to the live-hour type alone; the others store 0 whatever the input
    // holds.
    record.sc = input.type == kCastLiveHour ? input.sc : 0;
    record.yj = input.monthWillIdx;
    record.dry = widened(input.dry);
    record.shi = "";
    record.time = input.momentMillis;
    record.type = input.type;
    // The noble table goes to guiren and the noble choice to guirenfun. Both are plain integers,
    // so swapping them would compile and recast a different chart.
    record.guiren = input.helpmanType;
    record.paiban = 1;
    record.shehai = input.shehai;
    record.guazhu1 = recordedQuerent(input.querent1);
    record.guazhu2 = recordedQuerent(input.querent2);
    record.guirenfun = input.helpmanMode;
    debugLogLazily([&] { return "---++++++postDataLiuRen++++++----------" + record.toJson().dump(); });

    cast.typeText = castTypeText(static_cast<int>(record.type), static_cast<int>(record.sc));
    // Taken from the list the chart uses, so given pillars count the year of life from the picked
    // year, not the moment's. An empty list gives an empty branch.
    const std::string yearBranch = chartPillars.size() > Item::yearBranch ? chartPillars[Item::yearBranch] : std::string();
    cast.yearOfLife1 = yearOfLifeRow(input.querent1, yearBranch);
    cast.yearOfLife2 = yearOfLifeRow(input.querent2, yearBranch);
    if (debugLogActive())
        logPlate(cast.plate);
    return cast;
}

LiuRenCast castLiuRenChartAt(std::int64_t momentMillis, calendar::ZiHourMode mode, LiuRenCastInput input)
{
    // Both steps run before anything is cast, so a calendar error leaves no partial result.
    const calendar::SolarDate moment =
        calendar::SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(momentMillis));
    // Overwrites whatever list and time the caller supplied; input is a by-value copy, so the
    // caller's own object stays unchanged. monthWillIdx is not recomputed for the new moment.
    input.momentPillars = calendar::buildPillarInfoList(moment, mode);
    input.momentMillis = momentMillis;
    return castLiuRenChart(input);
}

int monthGeneralOf(std::int64_t momentMillis, const std::vector<std::string>& momentPillars, int rule)
{
    // The view points into momentPillars and is used only within this call; a missing item reads
    // as empty.
    const auto item = [&momentPillars](std::size_t i) {
        return i < momentPillars.size() ? std::string_view(momentPillars[i]) : std::string_view();
    };
    // Rule 2 uses only the time, the other rules only the pillar list.
    switch (rule) {
    case 0:
        return calendar::monthGeneralByJie(item(Item::prevJieName));
    case 2:
        return calendar::monthGeneralBySun(
            calendar::SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(momentMillis)));
    default:
        return calendar::monthGeneralByZhongQi(item(Item::prevQiName));
    }
}

int branchOfNumber(std::int64_t number)
{
    // The remainder of a negative number is negative in C++, hence the added 12: -1 gives 11 and
    // so 戌, one step before 0, which is 亥. 99999 leaves 3, index 2, 寅. Reducing before the cast
    // keeps large numbers within int.
    const int r = static_cast<int>(((number % 12) + 12) % 12); // [0, 11]
    return r == 0 ? 11 : r - 1;
}

LiuRenChartFields chartFieldsOf(const LiuRenPlate& plate, bool showHiddenStems)
{
    // Filled by position, so the order must match the declaration of LiuRenChartFields; nearly all
    // members share one type, and a swapped pair would still compile. The closing {} is
    // lessonType, set next.
    LiuRenChartFields fields{plate.sanChuanLiuQin, plate.sanChuanTianGan, plate.sanChuan, plate.sanChuanTianJiang,
                             plate.sanChuanKongTag, plate.siKeTianJiang, plate.siKe, plate.tianPan, plate.tianGan,
                             plate.tianJiang, plate.diJiang, plate.timeGanList, plate.siKeTianGan, {}};
    // A plate left blank has an empty lesson key, which fails the length test in lessonTypeOf and
    // ends as an empty text.
    fields.lessonType = std::string(lessonTypeOf(lessonKey(plate)).value_or(""));
    if (!showHiddenStems) {
        // Only the copies in fields are blanked, with the cell counts kept at twelve and four. The
        // stems of the three transmissions stay visible.
        fields.tianGan.assign(12, std::string(blankCell));
        fields.siKeTianGan.assign(4, std::string(blankCell));
    }
    return fields;
}

} // namespace ovantu::liuren
