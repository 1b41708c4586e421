/*
 * Writes stored cases as text, either as short lines for a tile or as numbered blocks of an
 * export. Both paths read the chart JSON through readRecord and choose the layout by data type; a
 * record that cannot be read falls back to its notes on a tile and to a skip notice in an export.
 * CaseExportBuilder starts its text with the user name and header, and append adds one block per
 * record. The block functions report failure with an empty string, which append relies on. Qi Men
 * blocks also share a calendar source that remembers solstices for the whole export.
 */
#include "cases/CaseTexts.h"

#include "calendar/FourPillars.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/StemBranchTables.h"
#include "liuren/LiuRenChartInput.h"
#include "liuyao/ChartRecord.h"
#include "meihua/ChartRecord.h"
#include "qimen/JuFixing.h"
#include "qimen/QiMenCalendar.h"
#include "qimen/QiMenChartInput.h"
#include "qimen/QiMenPlates.h"

#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <utility>

namespace ovantu::cases {
namespace {

using calendar::diZhiList;
using calendar::tianGanList;

// Takes a 64-bit index because stored charts hold such values; narrowing to int before the range
// check could turn a huge number into a valid branch.
std::string_view branchAt(std::int64_t index)
{
    return index >= 0 && index < 12 ? diZhiList[static_cast<std::size_t>(index)] : std::string_view{};
}

std::string_view stemAt(std::int64_t index)
{
    return index >= 0 && index < 10 ? tianGanList[static_cast<std::size_t>(index)] : std::string_view{};
}

// The record's moment in China Standard Time, "yyyy-MM-dd HH:mm".
std::string momentText(std::int64_t epochMilliseconds)
{
    return calendar::formatDateTime(calendar::chinaDateTimeFromEpochMilliseconds(epochMilliseconds), "yyyy-MM-dd HH:mm");
}

// The stored chart record as the reader of its system reads it; an unreadable
// one (not a map, a key missing, a value its reader refuses) is nothing.
template <typename Record>
std::optional<Record> readRecord(const nlohmann::ordered_json& caseInfo)
{
    // Tested ahead of the reader, so a record type's fromJson only ever sees a JSON object.
    if (!caseInfo.is_object())
        return std::nullopt;
    try {
        return Record::fromJson(caseInfo);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Some chart records keep their lists as int, while the shared text functions take 64-bit lists.
std::vector<std::int64_t> widened(const std::vector<int>& values)
{
    return {values.begin(), values.end()};
}

// The first line of a tile, or nothing when the record cannot be read.
std::optional<std::string> chartTitleLine(const CaseRecord& record)
{
    // readRecord already absorbs parse errors; this outer try covers the date conversion and the
    // title functions, so a failing chart falls back to the note lines.
    try {
        switch (record.dataType) {
        case 1: {
            const auto chart = readRecord<liuyao::LiuYaoChartInput>(record.caseInfo);
            if (!chart)
                return std::nullopt;
            // Any other timet leaves the lead empty, and the line then starts with the separating
            // space.
            const std::string lead = chart->timet == 1   ? momentText(chart->time)
                                     : chart->timet == 2 ? chosenPillarsText(widened(chart->dry))
                                                         : std::string{};
            return lead + " " + chart->caseTitle();
        }
        case 2: {
            const auto chart = readRecord<liuren::LiuRenChartInput>(record.caseInfo);
            if (!chart)
                return std::nullopt;
            if (chart->type == 1 || chart->type == 3 || chart->type == 4)
                return momentText(chart->time);
            // An empty string still counts as a title. Only nullopt makes caseTileLines switch to
            // the notes.
            return chart->type == 2 ? chosenPillarsText(chart->dry) : std::string{};
        }
        case 3: {
            const auto chart = readRecord<meihua::MeihuaChartInput>(record.caseInfo);
            // This type is the one with a second test after parsing: a record can be readable and
            // still be refused by isValid.
            if (!chart || !chart->isValid())
                return std::nullopt;
            return chart->caseTitle();
        }
        case 4: {
            const auto chart = readRecord<qimen::QiMenChartInput>(record.caseInfo);
            if (!chart)
                return std::nullopt;
            return momentText(chart->time);
        }
        default:
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<TileLine> noteLines(const CaseRecord& record)
{
    // The question line is written even when the question is empty, so the result has at least one
    // line.
    std::vector<TileLine> lines{{record.wenShi, true, true}};
    if (!record.duanYu.empty())
        lines.push_back({record.duanYu, false, false});
    return lines;
}

// P[0]P[1]年 P[2]P[3]月 P[4]P[5]日 P[6]P[7]时 of a pillar info list.
std::string pillarLine(const std::vector<std::string>& p)
{
    // Reads entries 0 to 7 without checking, so the list must hold at least eight. Entry 1 is the
    // year branch, which the export blocks also use for the 行年 lookup.
    return p[0] + p[1] + "年 " + p[2] + p[3] + "月 " + p[4] + p[5] + "日 " + p[6] + p[7] + "时";
}

std::vector<std::string> pillarInfoOf(std::int64_t epochMilliseconds, bool isZiShi)
{
    const calendar::DateTime m = calendar::chinaDateTimeFromEpochMilliseconds(epochMilliseconds);
    return calendar::buildPillarInfoList(calendar::SolarDate::fromDateTime(m),
                                         isZiShi ? calendar::ZiHourMode::CalendarDate : calendar::ZiHourMode::NextDayAt23);
}

// The 年命 parts of the Liu Ren and Liu Yao blocks: a person is written when
// its list holds a gender and a birth branch 1..12 (1 = 子).
std::string birthYearParts(const std::vector<std::int64_t>& first, const std::vector<std::int64_t>& second,
                           int yearBranch)
{
    std::string text;
    // The pairs hold pointers, so the lists are not copied; the array order fixes 年命一 ahead of
    // 年命二.
    const std::pair<const std::vector<std::int64_t>*, std::string_view> persons[] = {{&first, "年命一"},
                                                                                    {&second, "年命二"}};
    for (const auto& [person, label] : persons) {
        // The size is tested first, because the other conditions read the second entry.
        if (person->size() != 2 || (*person)[1] < 1 || (*person)[1] > 12)
            continue;
        const bool male = (*person)[0] == 1;
        // Birth branches are stored from 1 and the tables count from 0. For the list {1, 1} and a
        // year branch of 4 (辰), the male row 0 gives 2 - 0 + 4 = 6, so the text reads 本命子 行年午.
        const int birth = static_cast<int>((*person)[1] - 1);
        const auto& table = male ? calendar::xingNianTableMale() : calendar::xingNianTableFemale();
        text += " ";
        text += label;
        text += male ? "男" : "女";
        text += " 本命";
        text += branchAt(birth);
        text += " 行年";
        // A year branch outside 0 to 11 gives an empty text here, so the label stays without a
        // value.
        text += calendar::xingNianOf(table, birth, yearBranch);
        text += " ";
    }
    return text;
}

std::string questionAndFeedback(const CaseRecord& record)
{
    // The second line break leaves an empty line between this block and the next.
    return "占问：" + record.wenShi + "\n" + "反馈：" + record.duanYu + "\n" + "\n";
}

std::string skippedBlock(int number)
{
    return std::to_string(number) + "、此案例无法读取，已跳过\n\n";
}

// The Qi Men calendar of one export: solstices looked up once each.
class CachedCalendarSource : public qimen::QiMenCalendarSource {
public:
    explicit CachedCalendarSource(bool isZiShi) : m_core(isZiShi) {}
    qimen::PillarList pillarInfoList(const qimen::CivilDateTime& moment) const override
    {
        return m_core.pillarInfoList(moment);
    }
    std::optional<qimen::SolsticeMoment> solsticeDayPillar(int year, int kind) const override
    {
        // The kind is part of the key because one year is asked for more than one solstice.
        const auto key = std::make_pair(year, kind);
        auto found = m_solstices.find(key);
        // An empty answer is stored as well, so a solstice that was not found is not searched for
        // again. If the lookup throws, nothing is stored and the next call tries again.
        if (found == m_solstices.end())
            found = m_solstices.emplace(key, m_core.solsticeDayPillar(year, kind)).first;
        return found->second;
    }

private:
    qimen::CoreCalendarSource m_core;
    // Mutable because the interface's lookup is const yet fills the map. There is no lock, so one
    // instance must not be used by several threads at once.
    mutable std::map<std::pair<int, int>, std::optional<qimen::SolsticeMoment>> m_solstices;
};

// Returns an empty string when the chart, its pillars or its ju cannot be determined. Unlike the
// two other block functions it does not catch exceptions from the calendar and ju calls; append
// does.
std::string qiMenBlock(int number, const CaseRecord& record, const qimen::QiMenCalendarSource& calendarSource)
{
    const auto chart = readRecord<qimen::QiMenChartInput>(record.caseInfo);
    if (!chart)
        return {};
    const calendar::DateTime dt = calendar::chinaDateTimeFromEpochMilliseconds(chart->time);
    const qimen::CivilDateTime m{dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second, dt.millisecond};
    const qimen::PillarList p = calendarSource.pillarInfoList(m);
    // pillarLine and the ju functions work on this list, and pillarLine reads eight entries
    // unchecked.
    if (p.size() < 8)
        return {};

    // A chosen ju wins over the method; a 建宗 record keeps its own name for it.
    std::optional<qimen::JuResult> ju;
    std::string_view method;
    // juType 3 means a selection even when selectJu is 0, and a non-zero selectJu overrides the
    // method of any other juType.
    const bool chosen = chart->selectJu != 0 || chart->juType == 3;
    if (chosen) {
        ju = qimen::juBySelection(p, chart->selectJu);
        method = chart->juType == 4 ? "建宗选局" : "选局奇门";
    } else if (chart->juType == 0) {
        ju = qimen::juByMaoShan(p, m);
        method = "茅山奇门";
    } else if (chart->juType == 1) {
        ju = qimen::juByZhiRun(p, m, calendarSource);
        method = "置润奇门";
    } else if (chart->juType == 2) {
        ju = qimen::juByChaiBu(p);
        method = "拆补奇门";
    } else if (chart->juType == 4) {
        ju = qimen::juByJianZong(p, 0);
        method = "建宗奇门";
    }
    // The optional is still empty when juType is none of the handled values. A ju of 0 has no
    // sign, so it could be named neither 阳遁 nor 阴遁.
    if (!ju || ju->juNum == 0)
        return {};

    const int j = ju->juNum;
    // The sign carries the direction and the absolute value the number: -3 becomes 阴遁3局.
    const std::string juText = std::string(j > 0 ? "阳遁" : "阴遁") + std::to_string(std::abs(j)) + "局";
    const std::string_view plate = chart->panType == 1 ? "转盘" : chart->panType == 2 ? "飞盘" : "";
    // A juType of 4 gets no palace text, whatever attachType holds. The separating spaces below
    // are written even if a label is empty.
    const std::string_view attach = chart->juType == 4        ? ""
                                    : chart->attachType == 0 ? "寄坤宫"
                                    : chart->attachType == 1 ? "阳艮阴坤"
                                                             : "";
    std::string block = std::to_string(number) + "、" + qimen::formatYmdHm(m) + "，" + juText + " ";
    block += method;
    block += " ";
    block += plate;
    block += " ";
    block += attach;
    block += "\n";

    block += pillarLine(p);
    const std::pair<const std::vector<int>*, std::string_view> persons[] = {{&chart->guazhu1, "年命一"},
                                                                           {&chart->guazhu2, "年命二"}};
    for (const auto& [person, label] : persons) {
        // Persons here have three entries, gender, stem and branch, unlike the two that
        // birthYearParts expects. A list of another length is left out.
        if (person->size() != 3)
            continue;
        block += " ";
        block += label;
        block += (*person)[0] == 1 ? "男" : "女";
        block += " ";
        // Stem and branch are stored from 1, so {1, 1, 1} prints 男 甲子. A value out of range prints
        // as nothing and does not reject the block.
        block += stemAt((*person)[1] - 1);
        block += branchAt((*person)[2] - 1);
        block += " ";
    }
    block += "\n";
    return block + questionAndFeedback(record);
}

} // namespace

// The five entries are year branch, month branch, day stem, day branch and hour branch, all
// counted from 0. {4, 2, 0, 0, 6} gives 辰年 寅月 甲子日 午时.
std::string chosenPillarsText(const std::vector<std::int64_t>& dry)
{
    if (dry.size() != 5)
        return {};
    // All entries are checked before any text is built, so the result is either complete or empty.
    // The exports depend on this when they use the first entry as the year branch afterwards.
    for (std::size_t i = 0; i < 5; ++i)
        if ((i == 2 ? stemAt(dry[i]) : branchAt(dry[i])).empty())
            return {};
    std::string text;
    text += branchAt(dry[0]);
    text += "年 ";
    text += branchAt(dry[1]);
    text += "月 ";
    text += stemAt(dry[2]);
    text += branchAt(dry[3]);
    text += "日 ";
    text += branchAt(dry[4]);
    text += "时";
    return text;
}

std::vector<TileLine> caseTileLines(const CaseRecord& record)
{
    const std::optional<std::string> title = chartTitleLine(record);
    if (!title)
        return noteLines(record);
    std::vector<TileLine> lines{{*title, true, true}};
    // Type 3 shows the question without the 占问 prefix and adds the feedback; the other types show
    // the question alone.
    if (record.dataType == 3) {
        if (!record.wenShi.empty())
            lines.push_back({record.wenShi, false, true});
        if (!record.duanYu.empty())
            lines.push_back({record.duanYu, false, false});
    } else if (!record.wenShi.empty()) {
        lines.push_back({"占问：" + record.wenShi, false, true});
    }
    return lines;
}

const std::vector<ExportKind>& exportKinds()
{
    // Data type 3 has no entry, so exportKindOf returns null for it. Being static, the list also
    // keeps the pointers that exportKindOf hands out valid for the rest of the program.
    static const std::vector<ExportKind> kinds{
        {1, "六爻案例导出", " 用户数据:\n六爻案例:\n\n", "六爻案例"},
        {2, "六壬案例导出", " 用户数据:\n六壬案例:\n\n", "六壬案例"},
        {4, "奇门案例导出", " 用户数据:\n奇门案例:\n\n", "奇门案例"},
    };
    return kinds;
}

const ExportKind* exportKindOf(int dataType)
{
    for (const ExportKind& kind : exportKinds())
        if (kind.dataType == dataType)
            return &kind;
    return nullptr;
}

std::string liuRenExportBlock(int number, const CaseRecord& record, bool isZiShi)
{
    const auto chart = readRecord<liuren::LiuRenChartInput>(record.caseInfo);
    if (!chart)
        return {};
    try {
        // The pillars are computed for type 2 as well, although only the other types print them,
        // so a time that cannot be converted fails the block for each type.
        const std::vector<std::string> p = pillarInfoOf(chart->time, isZiShi);
        std::string block = std::to_string(number) + "、";
        if (chart->type == 1 || chart->type == 3 || chart->type == 4) {
            block += momentText(chart->time) + "，";
        } else if (chart->type == 2) {
            const std::string chosen = chosenPillarsText(chart->dry);
            // Rejecting an incomplete choice here also guarantees that dry[0] exists and is a
            // branch index when the year branch is read below.
            if (chosen.empty())
                return {};
            block += chosen + "，";
        }
        block += "月将";
        block += branchAt(chart->yj);
        block += " ";
        switch (chart->type) {
        case 1: block += "正时起课\n"; break;
        case 2: block += "指定干支\n"; break;
        case 3: block += "活时起课(" + std::string(branchAt(chart->sc)) + ")\n"; break;
        case 4: block += "指定阳历\n"; break;
        default: break;
        }
        if (chart->type != 2)
            block += pillarLine(p);
        // With chosen pillars the year comes from the choice, because the stored time does not
        // describe them.
        const int yearBranch = chart->type == 2 ? static_cast<int>(chart->dry[0]) : calendar::branchIndexOf(p[1]);
        const std::string persons = birthYearParts(chart->guazhu1, chart->guazhu2, yearBranch);
        block += persons;
        // For type 2 the method line has already ended with a line break, so another one is added
        // only if persons were written; otherwise an empty line would appear before the question.
        if (chart->type != 2 || !persons.empty())
            block += "\n";
        return block + questionAndFeedback(record);
    } catch (const std::exception&) {
        return {};
    }
}

std::string liuYaoExportBlock(int number, const CaseRecord& record, bool isZiShi)
{
    const auto chart = readRecord<liuyao::LiuYaoChartInput>(record.caseInfo);
    if (!chart)
        return {};
    try {
        const std::vector<std::string> p = pillarInfoOf(chart->time, isZiShi);
        const std::vector<std::int64_t> dry = widened(chart->dry);
        std::string block = std::to_string(number) + "、";
        if (chart->timet == 1) {
            block += momentText(chart->time) + "，";
        } else if (chart->timet == 2) {
            const std::string chosen = chosenPillarsText(dry);
            // As in liuRenExportBlock, this return is what makes dry[0] usable as the year branch
            // further down.
            if (chosen.empty())
                return {};
            block += chosen;
        }
        block += chart->caseTitle() + "，";
        if (chart->type == 1)
            block += "模拟摇卦\n";
        else if (chart->type == 2)
            block += "指定起卦\n";
        // Chosen pillars were already written at the head of the block, so the full pillar line
        // appears only for a chart with a clock time.
        if (chart->timet == 1)
            block += pillarLine(p) + "，";
        const int yearBranch = chart->timet == 2 ? static_cast<int>(dry[0]) : calendar::branchIndexOf(p[1]);
        const std::string persons = birthYearParts(widened(chart->guazhu1), widened(chart->guazhu2), yearBranch);
        block += persons;
        // Same rule as in the Liu Ren block: with timet 2 and no persons there is nothing on this
        // line to end.
        if (chart->timet != 2 || !persons.empty())
            block += "\n";
        return block + questionAndFeedback(record);
    } catch (const std::exception&) {
        return {};
    }
}

// Keeps the calendar source, a type local to this file, behind a pointer. It lives as long as the
// builder, so records of one export share the solstices already looked up.
struct CaseExportBuilder::Impl {
    explicit Impl(bool isZiShi) : calendarSource(isZiShi) {}
    CachedCalendarSource calendarSource;
};

// The text starts with the user name directly followed by the header. The headers begin with a
// space, which separates the two.
CaseExportBuilder::CaseExportBuilder(const ExportKind& kind, std::string_view userName, bool isZiShi)
    : m_kind(kind), m_isZiShi(isZiShi), m_text(std::string(userName) + std::string(kind.header)),
      m_impl(std::make_unique<Impl>(isZiShi))
{
}

// Defined here because unique_ptr can only destroy Impl where that type is complete.
CaseExportBuilder::~CaseExportBuilder() = default;

void CaseExportBuilder::append(const CaseRecord& record)
{
    // The number advances for skipped records too, so block numbers match the order in which
    // records were appended.
    ++m_number;
    std::string block;
    try {
        // The export's kind selects the block function, not the dataType of the record. A kind
        // without a case leaves the block empty, and the record is then counted as skipped.
        switch (m_kind.dataType) {
        case 1: block = liuYaoExportBlock(m_number, record, m_isZiShi); break;
        case 2: block = liuRenExportBlock(m_number, record, m_isZiShi); break;
        case 4: block = qiMenBlock(m_number, record, m_impl->calendarSource); break;
        default: break;
        }
    } catch (const std::exception&) {
        block.clear();
    }
    // Failures of all sorts arrive here as an empty block, so m_skipped is counted in this one
    // place and the reader sees a notice under the record's number.
    if (block.empty()) {
        ++m_skipped;
        block = skippedBlock(m_number);
    }
    m_text += block;
}

std::string exportFileName(std::string_view title, const calendar::DateTime& now)
{
    // The time is written with hyphens because Windows does not allow colons in file names, for
    // example 六爻案例导出-2024-03-05_08-30-00.txt. The title goes in unchanged, so it must not contain
    // characters a file name cannot hold.
    return std::string(title) + "-" + calendar::formatDateTime(now, "yyyy-MM-dd_HH-mm-ss") + ".txt";
}

} // namespace ovantu::cases
