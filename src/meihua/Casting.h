#pragma once

#include "calendar/DateTime.h"
#include "liuyao/ChartAssembly.h"
#include "meihua/CeGuiTable.h"
#include "meihua/ChartRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovantu::meihua {

using SixLines = std::array<int, 6>; // top line first
inline constexpr SixLines sixYang{1, 1, 1, 1, 1, 1};

// The ten values of a cast, in the order the chart page passes them.
struct CastArguments {
    int type = 0;                 // casting mode (castmode)
    calendar::DateTime moment;    // China Standard Time
    int sg = 1;                   // upper trigram 1..8 (ignored in mode 1 and outside the modes)
    int xg = 1;                   // lower trigram 1..8
    int b = 1;                    // moving line from the bottom 1..6; 0 or less: none given
    std::vector<int> dlVal;       // mode 4: six moving flags, top line first
    std::int64_t n1 = 0;          // stored in the record only
    std::int64_t n2 = 0;
    std::int64_t n3 = 0;
    int sc = 0;
};

// The settings the cast reads at each call.
struct CastSettings {
    bool isQkhqb = false; // 乾坤互其变卦: the mutual of 乾为天 / 坤为地 taken from the changed hexagram
    bool isZiShi = false; // day boundary of the pillars behind the Liu Yao spirits
};

// The cast state of a Mei Hua chart page. A fresh state is what a page shows
// before its first cast; each cast rewrites it (some fields only when the cast
// has a moving line, see castMeihua).
struct MeihuaChart {
    calendar::DateTime castMoment;
    std::int64_t caseId = 0; // set by the page; goes into each record
    SixLines movingFlags{};
    MeihuaChartInput chartInput;
    int castType = 0;
    std::string castingText;

    SixLines mainLines = sixYang;
    SixLines mutualLines = sixYang;
    SixLines changedLines = sixYang;
    SixLines oppositeLines = sixYang;
    SixLines reversedLines = sixYang;
    SixLines crossLinesA = sixYang; // 参Ⅰ
    SixLines crossLinesB = sixYang; // 参Ⅱ
    std::string mainName = "乾为天";
    std::string mutualName = "乾为天";
    std::string changedName = "乾为天";
    std::string oppositeName = "乾为天";
    std::string reversedName = "乾为天";
    std::string crossNameA = "乾为天";
    std::string crossNameB = "乾为天";

    std::string inlineTextKey = "111111";
    SixLines inlineTextMarks{};
    std::optional<CeGui> ceGui;                      // nothing before the first moving line
    std::optional<liuyao::LiuYaoChart> liuYaoChart;  // the main hexagram as a Liu Yao chart
    bool isCanGua = false; // the page's copy of the display setting
};

struct CastOutcome {
    // Both halves moved: the page's isCanGua was cleared and the stored setting
    // "isCanGua" must be written false (SettingsController::setCanGua).
    bool canGuaSwitchedOff = false;
};

// Casts the chart of `args` into `chart`:
// - numbers: mode 1 from meiHuaTimeNumbers of the moment, modes 2-5 and 7-9 as
//   given, any other mode 乾为天 with line 1 moving;
// - moving flags: mode 4 takes dlVal, a moving line above 0 replaces them by a
//   single flag at position 6 - b, otherwise they stay as they were;
// - a new record (n1, n2, n3, sc as given, id the chart's caseId) and its
//   casting text;
// - 主 互 变 错 综 with their names (with settings.isQkhqb the mutual of 乾为天
//   and 坤为地 is that of the changed hexagram), 参Ⅰ / 参Ⅱ from the moving
//   half (six yang and the display switched off when both halves move; kept
//   when nothing moves), the ce/gui pair of the lowest moving line (kept when
//   nothing moves) and the Liu Yao chart of the main hexagram.
// Throws MeihuaError, leaving `chart` unchanged, for a trigram number outside
// 1..8 or b above 6 in a mode that uses them, mode-4 flags that are not six
// 0/1 values, or a moment that is impossible or outside 1900-2099; it throws
// no other error.
CastOutcome castMeihua(MeihuaChart& chart, const CastArguments& args, const CastSettings& settings);

// The text beside the mode label: "(n1,n2)" in mode 3, "(n1,n2,X时)" in mode 5,
// "(n1,n2,n3)" in mode 7, "(n1,n2,n3,X时)" in mode 9 (X the branch of sc 1..12);
// "" in every other mode and for an sc outside 1..12 in modes 5 and 9.
std::string castingTextOf(const MeihuaChartInput& record);

// castType and castingText of the chart from a record (the cast's own, or a
// stored one when a case is opened).
void setCastingText(MeihuaChart& chart, const MeihuaChartInput& record);

// The arguments that open a stored case: its type, the moment of its time,
// its numbers and flags, and 0 for n1, n2, n3 and sc. Throws MeihuaError for a
// record outside the invariants (MeihuaChartInput::invalidReason).
CastArguments castArgumentsOf(const MeihuaChartInput& record);

} // namespace ovantu::meihua
