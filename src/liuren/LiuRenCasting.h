#pragma once

// The Liu Ren chart casting: from the moment's pillar info list, the casting type
// and the page's options it fixes the chart's pillar list, computes the plate,
// builds the chart record and the year-of-life rows. The page state of the Liu Ren
// pages keeps the result; nothing here holds state.

#include "calendar/FourPillars.h"
#include "liuren/LiuRenChartInput.h"
#include "liuren/LiuRenPlate.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovantu::liuren {

// Casting types (the page's casting type).
enum LiuRenCastType : int {
    kCastAtMoment = 1,   // 正时起课: the pillar info list of the moment
    kCastGivenPillars = 2, // 指定干支: the 20-text list of the five picker indexes
    kCastLiveHour = 3,   // 活时起课: the moment's list with the hour pillar of branch `sc`
    kCastSolarDate = 4,  // 指定阳历: the pillar info list of the moment
};

// What one cast reads: the page's fields and its option map.
struct LiuRenCastInput {
    int type = kCastAtMoment;
    std::vector<std::string> momentPillars; // pillar info list (34 texts) of the moment
    std::int64_t momentMillis = 0;          // the moment, milliseconds since the epoch
    int sc = 0;                             // hour branch 0..11 of type 3
    std::vector<int> dry;                   // picker indexes: year branch, month branch,
                                            // day stem, day branch, hour branch
    int monthWillIdx = 0;                   // month general branch 0..11
    int shehai = 1;                         // 1 or 2
    int helpmanMode = 3;                    // noble choice: 3 by the hour, 1 昼贵, 2 夜贵 (the record's guirenfun)
    int helpmanType = 1;                    // noble table 1 or 2 (the record's guiren)
    std::vector<int> querent1;              // [gender 1/2, birth branch 1..12], or [] / [0, 0, 0]
    std::vector<int> querent2;
};

// 年命 row: gender "男"/"女", birth branch, 行年 branch.
using YearOfLifeRow = std::array<std::string, 3>;

struct LiuRenCast {
    // The page's new pillar info list; nothing for type 2 without five picker
    // indexes and for an unknown type (the page keeps its list; the plate was
    // computed from the moment's list).
    std::optional<std::vector<std::string>> pillars;
    std::optional<int> monthGeneral; // type 2 only: the page's month general becomes this
    LiuRenPlate plate;
    LiuRenChartInput record;
    std::string typeText;
    // Nothing leaves the row as it was (an empty querent list).
    std::optional<YearOfLifeRow> yearOfLife1;
    std::optional<YearOfLifeRow> yearOfLife2;
};

// Casts one chart. Never fails: indices outside their ranges give empty texts in
// the pillar list and so in the plate.
LiuRenCast castLiuRenChart(const LiuRenCastInput& input);

// Casts the chart of a moment given in milliseconds since the epoch, read as China
// Standard Time: the moment's pillar info list is built by the calendar under the
// zi-hour mode (the setting "isZiShi"), `input.momentPillars` and
// `input.momentMillis` are set from it, and the chart is cast. Throws
// calendar::CalendarError for a moment the calendar cannot place (a stored time
// far outside the calendar's range), so a page can say the case cannot be opened.
LiuRenCast castLiuRenChartAt(std::int64_t momentMillis, calendar::ZiHourMode mode, LiuRenCastInput input);

// The month general (branch index) of a moment by a month-general rule (the
// settings "isLiuRenhjValue" / "isJkjhjValue"): 0 节气换将 by the last jie (item 30
// of the moment's pillar info list), 1 中气换将 by the last zhong-qi (item 26),
// 2 日躔换将 by the sun's place; any other value counts as 1, the default rule.
int monthGeneralOf(std::int64_t momentMillis, const std::vector<std::string>& momentPillars, int rule);

// The branch index (子 0 … 亥 11) a named number gives, for Liu Ren's 活时 and Jin
// Kou's 报数: counting from 子 = 1, so 1 子 … 11 戌 and 12 (and 0) 亥; 99999 gives 寅.
// Negative numbers count the same way round.
int branchOfNumber(std::int64_t number);

// The type text of a casting type: "正时起课", "指定干支", "活时起课 " + branch of sc +
// "时", "指定阳历"; "" for any other type.
std::string castTypeText(int type, int sc);

// The 20-text pillar list of given stems and branches from five picker indexes:
// "" year stem, year branch, "" month stem, month branch, day stem, day branch,
// "" hour stem, hour branch, "", "", the day's void pair, "", "", "", the day's
// na-yin, "", "", "", the day's xun head, "". An index out of range gives "" for
// its character; a day pillar of unequal parity gives "" for its void pair,
// na-yin and xun head.
std::vector<std::string> givenPillarList(const std::vector<int>& dry);

// The live-hour list: the hour pillar of the list replaced by branch `sc` with its
// stem by the five-rat rule from the day stem (item 4), and the hour's void pair,
// na-yin and xun head (items 6, 7, 11, 15, 19). An sc outside 0..11 or a list
// without a day stem gives "" for those items.
std::vector<std::string> withLiveHour(std::vector<std::string> pillars, int sc);

// The 年命 row of a querent list for a chart whose year branch is `yearBranch`:
// nothing for an empty list; ["", "", ""] unless the list is exactly [g, b] with
// both non-zero; else 男 (g = 1) or 女, the branch of b (1 子 … 12 亥), and the 行年
// branch of that birth branch in the year (men's or women's table).
std::optional<YearOfLifeRow> yearOfLifeRow(const std::vector<int>& querent, const std::string& yearBranch);

// The chart fields the page shows and copies, from a plate. Without the hidden
// stem display (the setting "isDunGan" off) the hidden stems of the twelve
// positions and of the four lessons are blank (U+3000); the plate keeps them.
struct LiuRenChartFields {
    std::vector<std::string> sanChuanLiuQin, sanChuanTianGan, sanChuan, sanChuanTianJiang, sanChuanKongTag;
    std::vector<std::string> siKeTianJiang, siKe;
    std::vector<std::string> tianPan, tianGan, tianJiang, diJiang, timeGanList, siKeTianGan;
    std::string lessonType; // the lesson type (课体) of the plate's lesson key; "" when none
};
LiuRenChartFields chartFieldsOf(const LiuRenPlate& plate, bool showHiddenStems);

} // namespace ovantu::liuren
