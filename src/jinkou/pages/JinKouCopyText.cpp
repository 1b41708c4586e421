/*
 * Assembles the pasted text by appending one line after another to a single string, in display
 * order. The small helpers absorb short lists, so a source with missing items still gives the full
 * layout with blanks in it. Nothing is computed or looked up except the branch name of the month
 * general, and the source is only read.
 */
#include "jinkou/pages/JinKouCopyText.h"

#include "calendar/StemBranchTables.h"

namespace ovantu::jinkoupages {
namespace {

// Returns a reference into the list, so the list must outlive its use; an index past the end
// refers to the static empty string instead.
const std::string& itemOf(const std::vector<std::string>& list, std::size_t i)
{
    static const std::string empty;
    return i < list.size() ? list[i] : empty;
}

std::string joined(const std::vector<std::string>& list)
{
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ",";
        out += list[i];
    }
    return out;
}

// "年命一:男 本命:庚午 行年:申"
std::string yearOfLifeLine(const char* label, const std::vector<std::string>& row)
{
    return std::string(label) + itemOf(row, 0) + " 本命:" + itemOf(row, 1) + itemOf(row, 2) + " 行年:" + itemOf(row, 3);
}

// A row counts as present by its first text alone, so an empty list and a row starting with "" are
// both left out.
bool rowShown(const std::vector<std::string>& row) { return !itemOf(row, 0).empty(); }

} // namespace

std::string jinKouCopyText(const JinKouCopySource& s)
{
    const auto& b = s.baziList;
    const auto& p = s.position;
    std::string out;
    out += "Ovantu排盘 金口诀排盘\n";
    // For type 2 the caption is dropped but its line break stays, so the pillars remain on the
    // third line.
    out += (s.castType == 2 ? std::string() : s.dateCaption) + "\n";
    out += itemOf(b, 0) + itemOf(b, 1) + "年 " + itemOf(b, 2) + itemOf(b, 3) + "月 " + itemOf(b, 4) + itemOf(b, 5)
        + "日 " + itemOf(b, 6) + itemOf(b, 7) + "时\n";
    out += itemOf(b, 8) + "空 " + itemOf(b, 9) + "空 " + itemOf(b, 10) + "空 " + itemOf(b, 11) + "空\n";
    out += "月将" + std::string(calendar::branchAt(s.monthWillIdx)) + " " + s.dataTypeText + "\n";
    out += "\n";
    if (rowShown(s.nianMing1))
        out += yearOfLifeLine("年命一:", s.nianMing1) + "\n";
    if (rowShown(s.nianMing2))
        out += yearOfLifeLine("年命二:", s.nianMing2) + "\n";
    // The separating blank line is added once, and only when at least one row was written.
    if (rowShown(s.nianMing1) || rowShown(s.nianMing2))
        out += "\n";
    // yong "3" marks the 贵神 line and "2" the 将神 line; any other value marks neither. The blank is
    // a full-width space, as wide as 用, to keep the columns in place.
    const std::string guiMark = p.yong == "3" ? "用" : "　";
    const std::string jiangMark = p.yong == "2" ? "用" : "　";
    out += "人元：　 " + p.renYuan + " 　　 　 " + p.renYuanBiaoJi + " " + p.renYuanWuXing + " " + p.renYuanWangShuai
        + " " + p.renYuanKongBiaoJi + "\n";
    out += "贵神：" + p.guiShenGan + " " + p.guiShenZhi + " " + p.guiShenXing + p.guiShenMing + " " + guiMark + " "
        + p.guiShenBiaoJi + " " + p.guiShenWuXing + " " + p.guiShenWangShuai + " " + p.guiShenKongBiaoJi + "\n";
    out += "将神：" + p.jiangShenGan + " " + p.jiangShenZhi + " " + p.jiangShenXing + p.jiangShenMing + " " + jiangMark
        + " " + p.jiangShenBiaoJi + " " + p.jiangShenWuXing + " " + p.jiangShenWangShuai + " "
        + p.jiangShenKongBiaoJi + "\n";
    out += "地分：　 " + p.diFenZhi + " 　　 　 " + p.diFenBiaoJi + " " + p.diFenWuXing + " " + p.diFenWangShuai + " "
        + p.diFenKongBiaoJi + "\n";
    out += "\n";
    out += "人煞：" + joined(s.shenSha.renSha) + "\n";
    out += "贵煞：" + joined(s.shenSha.guiSha) + "\n";
    out += "将煞：" + joined(s.shenSha.jiangSha) + "\n";
    out += "地煞：" + joined(s.shenSha.diSha) + "\n";
    out += "三动：" + joined(s.shenSha.sanDong) + "\n";
    out += "五动：" + joined(s.shenSha.wuDong) + "\n";
    out += "\n";
    out += "事项:" + s.question + "\n";
    out += "\n";
    return out;
}

} // namespace ovantu::jinkoupages
