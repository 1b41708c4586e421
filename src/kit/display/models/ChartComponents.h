#pragma once
// Small shared pieces of the chart pages: the common spirit stars of a pillar
// info list (panel cells and copy-text summary), the growth-stage panel's
// state, the dashed outline's dashes and the true-solar moment of an input page.
#include "calendar/TrueSolarTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::kitdisplay {

// ---- common spirit stars ----

struct ShenShaStar {
    std::string name;   // 驿马
    std::string target; // 寅, or two branches for 医星 and 贵人; "" when the list has no such entry
};

// The 24 stars in their fixed order (驿马 桃花 日禄 日德 破碎 文昌 旬丁 医星 /
// 生气 死气 死神 天喜 孤辰 寡宿 火鬼 贵人 / 丧门 吊客 游都 病符 血支 哭神 天马 丧车),
// read from items 1, 3, 4, 5 and 18 of a pillar info list. A list too short or
// with texts that are no stem, branch or xun head gives empty targets.
std::array<ShenShaStar, 24> commonShenShaStars(std::span<const std::string> pillarInfo);

// The copy-text summary: layout 1 three lines of eight, any other six lines of
// four; entries "驿马-寅" joined by one space, every line ending in "\n".
std::string shenShaSummaryText(std::span<const std::string> pillarInfo, int layout);

// The panel's lines: layout 0 three lines of eight, any other six of four.
// Each cell is "驿马-寅"; the last cell of a line that does not end with 医星 or
// 贵人 gets a full-width space "　" after its value.
std::vector<std::vector<std::string>> commonShenShaPanelLines(std::span<const std::string> pillarInfo, int layout);

// ---- growth-stage panel ----

struct GrowthStagePanelState {
    int selectedRow = 0; // [0, 14], position in growthStageRowLabels
    int waterSoil = 0;   // 0 火土同行, 1 水土同行
    std::array<std::string, 12> stages; // branches of 长生 ... 养

    // Row of the day stem (甲 ... 癸; another text keeps row 0) and the rule.
    void initState(std::string_view dayStem, int isWaterSoil);
    // Loads `stages` for selectedRow (clamped into [0, 14]) and waterSoil.
    void loadStages();
    // The twelve cell labels "长-" ... "养-".
    static const std::array<std::string_view, 12>& cellLabels();
    // Stages 长生, 帝旺 and 墓 are drawn in red.
    static bool isRedStage(int stage) { return stage == 0 || stage == 4 || stage == 8; }
};

// ---- dashed outline ----

struct DashRange {
    double start = 0;
    double end = 0;
};

// Length of a rounded rectangle's outline, corner radius 8 (at most half the
// shorter side); 0 for an empty area.
double roundedOutlineLength(double width, double height);
// The dashes along an outline of that length: 2 long, every 3.5, the last one
// cut at the end.
std::vector<DashRange> outlineDashes(double outlineLength);

// ---- five-element colours ----

// The colour (0xAARRGGBB) of the five-element phase of one stem or branch
// character: wood 甲乙寅卯 0xFF1AAD19, fire 丙丁巳午 0xFFC0281B, earth
// 戊己丑辰未戌 0xFF8A7226, metal 庚辛申酉 0xFFE29636, water 壬癸子亥
// 0xFF3478F6. Any other text (a blank, two characters, "") has none.
std::optional<std::uint32_t> fiveElementColour(std::string_view text);

// ---- true solar time ----

// The true-solar moment, in epoch milliseconds with whole seconds, of a clock
// moment corrected by the longitude row and then the equation-of-time row.
std::int64_t trueSolarMilliseconds(std::int64_t clockMilliseconds, std::span<const calendar::CorrectionRow> rows);

// A clock moment turned into true solar time, with the two rows it took.
struct TrueSolarMoment {
    std::int64_t milliseconds = 0;          // epoch ms, whole seconds
    calendar::CorrectionRow longitudeRow;   // of the region's longitude
    calendar::CorrectionRow dayRow;         // equation of time of the clock moment's own day
    std::array<calendar::CorrectionRow, 2> rows() const { return {longitudeRow, dayRow}; }
};

// The one way every page turns a clock moment (China Standard Time) into true
// solar time: corrected by the longitude row and by the equation-of-time row of
// the clock moment's own month and day. It always starts from the clock
// moment, so rows stored for another date, or a moment corrected before, never
// enter it. Nothing when the longitude is no number or the corrected moment
// leaves 1900-01-01 00:00:00 ... 2099-12-31 23:59:59 (the calendar's range).
std::optional<TrueSolarMoment> trueSolarMoment(std::int64_t clockMilliseconds, std::string_view longitude);

} // namespace ovantu::kitdisplay
