/*
 * Lays out a cast chart as plain text. liuRenCopyText writes the heading, chooses the date text by
 * cast type, then adds the summary, the year-of-life rows, the lines of plateBlockLines, the
 * lesson type and the question. The list lookups made here are bounds-checked, so a short list
 * leaves a gap in its line and the rest still prints. Nothing is kept between calls.
 */
#include "liuren/pages/LiuRenCopyText.h"

#include "calendar/DateTime.h"
#include "calendar/StemBranchTables.h"
#include "kit/display/models/ChartComponents.h"

#include <cstdio>

namespace ovantu::liurenpages {
namespace {

std::string at(const std::vector<std::string>& list, std::size_t i)
{
    return i < list.size() ? list[i] : std::string();
}

std::string branchOf(int index) { return std::string(calendar::branchAt(index)); }
std::string stemOf(int index) { return std::string(calendar::stemAt(index)); }

// A missing entry becomes -1, which lies outside both the stem range 0 to 9 and the branch range 0
// to 11, so it cannot pass for a real character.
int dryAt(const std::vector<int>& dry, std::size_t i) { return i < dry.size() ? dry[i] : -1; }

} // namespace

std::string formatChartDate(std::int64_t epochMilliseconds)
{
    const calendar::DateTime t = calendar::chinaDateTimeFromEpochMilliseconds(epochMilliseconds);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d年%d月%d日 %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return buffer;
}

std::string givenPillarsText(const std::vector<int>& dry)
{
    return branchOf(dryAt(dry, 0)) + "年 " + branchOf(dryAt(dry, 1)) + "月 " + stemOf(dryAt(dry, 2))
        + branchOf(dryAt(dry, 3)) + "日 " + branchOf(dryAt(dry, 4)) + "时";
}

std::vector<std::string> plateBlockLines(const LiuRenCopySource& s)
{
    std::vector<std::string> lines;
    // Earth positions 子 0 … 亥 11 around the square.
    const auto S = [&](int p) { return at(s.tianJiang, p); };
    const auto G = [&](int p) { return at(s.tianGan, p); };
    const auto H = [&](int p) { return at(s.tianPan, p); };
    // siKe holds two entries for each lesson, the one printed below first: lesson 1 is entries 0
    // and 1, lesson 4 is entries 6 and 7.
    const auto U = [&](int k) { return at(s.siKe, 2 * k - 1); };
    const auto L = [&](int k) { return at(s.siKe, 2 * k - 2); };
    const auto J = [&](int k) { return at(s.siKeTianJiang, k - 1); };
    const auto T = [&](int t) {
        return at(s.sanChuanLiuQin, t) + at(s.sanChuanTianGan, t) + at(s.sanChuan, t) + at(s.sanChuanTianJiang, t)
            + at(s.sanChuanKongTag, t);
    };
    // The full-width space takes the width of one Chinese character, so empty cells keep the
    // columns aligned.
    const std::string sp = "　";
    lines.push_back(sp + sp + S(5) + S(6) + S(7) + S(8));
    lines.push_back(sp + sp + G(5) + G(6) + G(7) + G(8));
    // With one character in each cell, nine cells come before J(4) here (2 + 4 + 3) and nine
    // before U(4) and L(4) in the next two lines (3 + 2 + 3 + 1), so the lesson columns line up.
    // Lessons run from right to left, 4 down to 1.
    lines.push_back(sp + sp + H(5) + H(6) + H(7) + H(8) + sp + sp + sp + J(4) + J(3) + J(2) + J(1) + sp + T(0));
    lines.push_back(S(4) + G(4) + H(4) + sp + sp + H(9) + G(9) + S(9) + sp + U(4) + U(3) + U(2) + U(1) + sp + T(1));
    lines.push_back(S(3) + G(3) + H(3) + sp + sp + H(10) + G(10) + S(10) + sp + L(4) + L(3) + L(2) + L(1) + sp + T(2));
    lines.push_back(sp + sp + H(2) + H(1) + H(0) + H(11));
    lines.push_back(sp + sp + G(2) + G(1) + G(0) + G(11));
    lines.push_back(sp + sp + S(2) + S(1) + S(0) + S(11));
    return lines;
}

std::string liuRenCopyText(const LiuRenCopySource& s)
{
    std::string text = "Ovantu 六壬排盘\n";
    if (s.castType == 1 || s.castType == 3 || s.castType == 4)
        text += formatChartDate(s.chartDate);
    else if (s.castType == 2)
        text += givenPillarsText(s.dry);
    // This closes the date line for every cast type; a type outside 1 to 4 leaves the line blank.
    text += "\n";
    text += "旬空" + at(s.pillarInfo, 10) + " 旬首" + at(s.pillarInfo, 18) + " 月将" + branchOf(s.monthWillIdx) + " "
        + s.castTypeText + "\n";
    text += "\n";
    text += kitdisplay::shenShaSummaryText(s.pillarInfo, 1);
    text += "\n";
    bool anyYearOfLife = false;
    const auto yearOfLife = [&](const std::vector<std::string>& row, const char* label) {
        // A row with an empty first entry is left out, and when both rows are, the blank line
        // after them goes too.
        if (at(row, 0).empty())
            return;
        anyYearOfLife = true;
        text += std::string(label) + at(row, 0) + " 本命:" + at(row, 1) + " 行年:" + at(row, 2) + "\n";
    };
    yearOfLife(s.nianMing1Texts, "年命一:");
    yearOfLife(s.nianMing2Texts, "年命二:");
    if (anyYearOfLife)
        text += "\n";

    for (const auto& line : plateBlockLines(s))
        text += line + "\n";
    text += "\n";
    text += "课体:" + s.lessonTypeText + "\n";
    text += "\n";
    text += "事项:" + s.question + "\n";
    text += "\n";
    return text;
}

} // namespace ovantu::liurenpages
