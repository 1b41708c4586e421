/*
 * Builds the full chart of a cast from six line values, six moving flags and a day stem. The main
 * hexagram comes from the na-jia table; flipping the moving lines gives the lines of a second
 * lookup for the changed hexagram. Both entries then gain spirits, relatives and elements found by
 * position in small parallel tables. The changed entry depends on the main one for its palace, so
 * the main entry is filled first. The moment overload only works out the day stem, and the JSON
 * functions write the finished chart.
 */
#include "liuyao/ChartAssembly.h"

#include "calendar/LunarDate.h"
#include "calendar/SolarDate.h"
#include "liuyao/SixSpirits.h"

#include <algorithm>
#include <array>

namespace ovantu::liuyao {
namespace {

constexpr std::string_view blank = "　";

// Shares its index with branchElementTable: 午 is at 6 in both, which gives 火. Reordering one table
// means reordering the other.
constexpr std::array<std::string_view, 12> branches{"子", "丑", "寅", "卯", "辰", "巳",
                                                    "午", "未", "申", "酉", "戌", "亥"};
constexpr std::array<std::string_view, 12> branchElementTable{"水", "土", "木", "木", "土", "火",
                                                              "火", "土", "金", "金", "土", "水"};
// Shares its index with palaceElements, so 坎 at 5 gives 水.
constexpr std::array<std::string_view, 8> palaces{"乾", "兑", "离", "震", "巽", "坎", "艮", "坤"};
constexpr std::array<std::string_view, 8> palaceElements{"金", "金", "火", "木", "木", "水", "土", "土"};

// Element order of the rules table: 金 水 木 火 土 (each produces the next).
constexpr std::array<std::string_view, 5> elements{"金", "水", "木", "火", "土"};
// relativeRules[palace element][line element]
constexpr std::array<std::array<std::string_view, 5>, 5> relativeRules{{
    {"兄", "孙", "财", "官", "父"},
    {"父", "兄", "孙", "财", "官"},
    {"官", "父", "兄", "孙", "财"},
    {"财", "官", "父", "兄", "孙"},
    {"孙", "财", "官", "父", "兄"},
}};

// Shares its index with relativeFull; expandRelatives finds the short form here and takes the long
// one from there.
constexpr std::array<std::string_view, 5> relativeShort{"父", "兄", "孙", "财", "官"};
constexpr std::array<std::string_view, 5> relativeFull{"父母", "兄弟", "子孙", "妻财", "官鬼"};

template <std::size_t N>
int indexIn(const std::array<std::string_view, N>& table, std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

// An unknown branch gives an empty view, which indexIn in turn fails to find among the elements,
// so relativesToPalace leaves that place "".
std::string_view elementOfBranch(std::string_view branch)
{
    const int i = indexIn(branches, branch);
    return i < 0 ? std::string_view{} : branchElementTable[static_cast<std::size_t>(i)];
}

SixTexts sixOf(std::string_view text)
{
    SixTexts out;
    out.fill(std::string(text));
    return out;
}

SixTexts textsOf(const SixViews& views)
{
    SixTexts out;
    for (std::size_t i = 0; i < 6; ++i)
        out[i] = std::string(views[i]);
    return out;
}

} // namespace

ChangedLines changedLinesAndMarks(std::span<const int> lines, std::span<const int> moving)
{
    ChangedLines out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = lines[i];
        if (line != 0 && line != 1)
            continue;
        // Checked before the flag is read, and only for a line that is 0 or 1; surplus flags are
        // not looked at.
        if (i >= moving.size())
            throw LiuYaoError("six moving flags expected, got " + std::to_string(moving.size()));
        const bool moves = moving[i] == 1;
        // For a line of 0 or 1, 1 - line swaps the two: a moving 1 becomes 0 with the mark ○, a
        // moving 0 becomes 1 with ×.
        out.lines.push_back(moves ? 1 - line : line);
        out.marks.emplace_back(!moves ? " " : line == 1 ? "○" : "×");
    }
    return out;
}

SixTexts relativesToPalace(std::string_view palace, const SixTexts& lineBranches)
{
    SixTexts out;
    const int p = indexIn(palaces, palace);
    if (p < 0)
        return out;
    // Palace 乾 is 金, index 0; a line branch 子 is 水, index 1; relativeRules[0][1] is 孙. Row and
    // column both follow the order of elements, so the three must change together. The palace
    // lookup cannot fail here, as each text in palaceElements is also in elements.
    const int pe = indexIn(elements, palaceElements[static_cast<std::size_t>(p)]);
    for (std::size_t i = 0; i < 6; ++i) {
        const int le = indexIn(elements, elementOfBranch(lineBranches[i]));
        if (le >= 0)
            out[i] = std::string(relativeRules[static_cast<std::size_t>(pe)][static_cast<std::size_t>(le)]);
    }
    return out;
}

SixTexts branchElements(const SixTexts& lineBranches)
{
    SixTexts out;
    for (std::size_t i = 0; i < 6; ++i)
        out[i] = std::string(elementOfBranch(lineBranches[i]));
    return out;
}

SixTexts hiddenBranchElements(const SixInts& flags, const SixTexts& hiddenBranches)
{
    SixTexts out;
    for (std::size_t i = 0; i < 6; ++i)
        out[i] = flags[i] == 0 ? std::string(blank) : std::string(elementOfBranch(hiddenBranches[i]));
    return out;
}

SixTexts expandRelatives(const SixTexts& abbreviations)
{
    SixTexts out;
    for (std::size_t i = 0; i < 6; ++i) {
        // The blank is not in relativeShort, so without this branch it would fall through to ""
        // and lose its full-width space.
        if (abbreviations[i] == blank) {
            out[i] = std::string(blank);
            continue;
        }
        const int r = indexIn(relativeShort, abbreviations[i]);
        if (r >= 0)
            out[i] = std::string(relativeFull[static_cast<std::size_t>(r)]);
    }
    return out;
}

LiuYaoChart assembleLiuYaoChart(std::span<const int> lines, std::span<const int> moving,
                                std::string_view dayStem)
{
    LiuYaoChart chart;
    // Flags of any count other than six also give true. With fewer than six the call then throws
    // in changedLinesAndMarks, so no such chart is returned.
    chart.isBianGua = !(moving.size() == 6 && std::all_of(moving.begin(), moving.end(), [](int f) { return f == 0; }));

    auto& main = chart.zhuGuaArrText;
    // Assigns just the NajiaEntry part, leaving the columns the chart adds to be filled below.
    // This lookup throws unless there are six lines of 0 or 1.
    static_cast<NajiaEntry&>(main) = najiaEntry(lines);
    auto changedLines = changedLinesAndMarks(lines, moving);
    auto& changed = chart.bianYaoArrText;
    static_cast<NajiaEntry&>(changed) = najiaEntry(changedLines.lines);
    // Six values exist here: the main lookup accepted the lines and every flag was read.
    for (std::size_t i = 0; i < 6; ++i)
        main.bianGuaArrTag[i] = std::move(changedLines.marks[i]);

    main.isMain = true;
    main.liuShenSimple = textsOf(sixSpiritsShortByDayStem(dayStem));
    // The abbreviations must be saved before guaLiuQin and fuLiuQin are overwritten with full
    // names further down. Expanding a full name again would give "", because 父母 is not among the
    // short forms.
    main.guaLiuQinSimple = main.guaLiuQin;
    main.fuLiuQinSimple = main.fuLiuQin;
    main.liuShen = textsOf(sixSpiritsByDayStem(dayStem));
    main.guaLiuQin = expandRelatives(main.guaLiuQinSimple);
    main.fuLiuQin = expandRelatives(main.fuLiuQinSimple);
    main.diZhiWuXing = branchElements(main.guaDiZhi);
    main.fuDiZhiWuXing = hiddenBranchElements(main.fuColors, main.fuDiZhi);

    // The changed hexagram's relatives count against the main hexagram's palace.
    changed.guaLiuQinSimple = relativesToPalace(main.gongWei, changed.guaDiZhi);
    // Replaces the relatives copied from the table, so both columns of the changed hexagram refer
    // to the main palace.
    changed.guaLiuQin = expandRelatives(changed.guaLiuQinSimple);
    // The hidden stems, branches and relatives copied from the table are blanked, since the chart
    // gives these only for the main hexagram.
    changed.fuTianGan = sixOf(blank);
    changed.fuDiZhi = sixOf(blank);
    changed.fuLiuQin = sixOf(blank);
    changed.diZhiWuXing = branchElements(changed.guaDiZhi);
    changed.fuDiZhiWuXing = sixOf(blank);
    return chart;
}

LiuYaoChart assembleLiuYaoChart(const calendar::DateTime& moment, std::span<const int> lines,
                                std::span<const int> moving, bool isZiShi)
{
    static constexpr std::array<std::string_view, 10> stems{"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    const auto lunar = calendar::LunarDate::fromSolar(calendar::SolarDate::fromDateTime(moment));
    const int stem = isZiShi ? lunar.dayStem() : lunar.dayStemRolled(); // [0, 9]
    return assembleLiuYaoChart(lines, moving, stems[static_cast<std::size_t>(stem % 10)]);
}

nlohmann::ordered_json toJson(const LiuYaoEntry& e)
{
    // The cast picks the NajiaEntry overload; without it this function would call itself without
    // end. The ordered JSON keeps insertion order, so the added keys follow the table's keys.
    auto json = toJson(static_cast<const NajiaEntry&>(e));
    if (e.isMain) {
        json["bianGuaArrTag"] = e.bianGuaArrTag;
        json["liuShenSimple"] = e.liuShenSimple;
        json["guaLiuQinSimple"] = e.guaLiuQinSimple;
        json["fuLiuQinSimple"] = e.fuLiuQinSimple;
        json["liuShen"] = e.liuShen;
    } else {
        json["guaLiuQinSimple"] = e.guaLiuQinSimple;
    }
    json["diZhiWuXing"] = e.diZhiWuXing;
    json["fuDiZhiWuXing"] = e.fuDiZhiWuXing;
    return json;
}

nlohmann::ordered_json toJson(const LiuYaoChart& chart)
{
    return {{"zhuGuaArrText", toJson(chart.zhuGuaArrText)},
            {"isBianGua", chart.isBianGua},
            {"bianYaoArrText", toJson(chart.bianYaoArrText)}};
}

} // namespace ovantu::liuyao
