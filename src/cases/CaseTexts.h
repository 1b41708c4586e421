#pragma once

// The texts the case library builds from stored cases: the lines of a case
// tile and the blocks of a case export. Pure functions of the stored record;
// a chart record its system's reader refuses never throws out of here.

#include "calendar/DateTime.h"
#include "service/records/ServiceRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::cases {

// One line of a case tile. The first line is the title line (size 16, normal
// text colour); the others are grey at size 14. A line that keeps the right
// margin leaves 24 units free on its right (every line but a judgement).
struct TileLine {
    std::string text;
    bool isTitle = false;
    bool keepsRightMargin = true;
    friend bool operator==(const TileLine&, const TileLine&) = default;
};

// The lines of a case tile, by dataType: the chart's moment or chosen pillars
// (and the hexagram pair) first, then the question and, for notes and Mei Hua,
// the judgement. A case whose chart record cannot be read is drawn as a note.
std::vector<TileLine> caseTileLines(const CaseRecord& record);

// "子年 丑月 甲子日 寅时" of five chosen indexes (year branch, month branch, day
// stem, day branch, hour branch); "" unless all five are in range.
std::string chosenPillarsText(const std::vector<std::int64_t>& dry);

// The three exports of the case library, in the order of its buttons.
struct ExportKind {
    int dataType;             // 1 Liu Yao, 2 Liu Ren, 4 Qi Men
    std::string_view button;  // "六爻案例导出"
    std::string_view header;  // " 用户数据:\n六爻案例:\n\n"
    std::string_view title;   // "六爻案例", the file title
};
const std::vector<ExportKind>& exportKinds();
// The kind of a dataType, or nullptr for one without an export.
const ExportKind* exportKindOf(int dataType);

// Builds one export text: the user's name, the header literal, then one block
// per case. The Qi Men solstices are looked up once per export.
class CaseExportBuilder {
public:
    // isZiShi: the day pillar stays with the calendar date until midnight.
    CaseExportBuilder(const ExportKind& kind, std::string_view userName, bool isZiShi);
    ~CaseExportBuilder();
    CaseExportBuilder(const CaseExportBuilder&) = delete;
    CaseExportBuilder& operator=(const CaseExportBuilder&) = delete;

    // Appends the block of the next case (numbered from 1). A case whose record
    // cannot be read (its reader refuses it, its moment is outside the
    // calendar, a Qi Men ju of 0) gets the block "n、此案例无法读取，已跳过".
    void append(const CaseRecord& record);

    const std::string& text() const { return m_text; }
    int skipped() const { return m_skipped; }

private:
    struct Impl;
    const ExportKind& m_kind;
    bool m_isZiShi;
    std::string m_text;
    int m_number = 0;
    int m_skipped = 0;
    std::unique_ptr<Impl> m_impl;
};

// The block text of one case, or "" when its record cannot be read.
std::string liuYaoExportBlock(int number, const CaseRecord& record, bool isZiShi);
std::string liuRenExportBlock(int number, const CaseRecord& record, bool isZiShi);

// "<title>-yyyy-MM-dd_HH-mm-ss.txt": built from constants and the clock only.
std::string exportFileName(std::string_view title, const calendar::DateTime& now);

} // namespace ovantu::cases
