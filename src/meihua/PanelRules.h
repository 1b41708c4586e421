#pragma once

#include "calendar/DateTime.h"
#include "hexagram/TimeNumbers.h"
#include "meihua/Casting.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::meihua {

// The pages of the input panel, by the number each 排盘 button passes.
namespace panelmode {
inline constexpr int time = 0;       // 时间
inline constexpr int hourMinute = 1; // 时分
inline constexpr int twoNumbers = 2; // 两数
inline constexpr int threeNumbers = 3; // 三数
inline constexpr int chosenLines = 4;  // 自选
inline constexpr int random = 5;       // 随机
} // namespace panelmode

// The refusal of an empty or zero number field.
inline constexpr std::string_view positiveIntegerToast = "请输入大于0的整数";

// T(x): x when 1 <= x <= 8, else the non-negative remainder mod 8 with 0 read as 8.
int trigramNumberOf(std::int64_t x);
// D(x): x when 1 <= x <= 6, else the non-negative remainder mod 6 with 0 read as 6.
int movingLineOf(std::int64_t x);
// H: hour-branch number 子 1 … 亥 12 of a clock hour 0..23 (23:00 starts 子);
// an hour outside 0..23 is taken modulo 24.
int hourNumberOf(int hour);

// The numbers of the 时分 page: rule 1 sums the digits of hour and minute (a
// units digit 0 counting as 8), any other rule takes them as they are; then
// sg T(h), xg T(m), dy D(h + m). Shape of meiHuaTimeNumbers: id 0, type 1,
// sc 1, n1 1, n2 1, time the moment in epoch milliseconds.
hexagram::TimeNumbers meiHuaHourMinuteNumbers(const calendar::DateTime& moment, int rule);

// [upper, lower] trigram numbers of six line values (top first): each half
// matched against the trigram lines; 0 for a half that matches none.
std::array<int, 2> linesToTrigrams(std::span<const int> values);

// The map the panel hands to its tab host and chart page.
struct MeihuaPanelResult {
    int type = 0;                // casting mode (castmode)
    calendar::DateTime dateTime; // the moment of the cast
    int sgVal = 1;               // 1..8
    int xgVal = 1;               // 1..8
    int bVal = 1;                // 0..6 (0 in mode 4)
    std::vector<int> dlVal;      // mode 4: six flags top first; else empty
    std::int64_t n1 = 0;
    std::int64_t n2 = 0;
    std::int64_t n3 = 0;
    int sc = 0; // H in the number modes, else 0

    bool operator==(const MeihuaPanelResult&) const = default;

    // The ten values as the chart page passes them to castMeihua.
    CastArguments castArguments() const;
};

// What the panel holds when 排盘 is tapped.
struct MeihuaPanelInputs {
    calendar::DateTime clockDate; // the chosen moment
    calendar::DateTime trueDate;  // its true-solar-time form
    calendar::DateTime now;       // the present moment at the tap (mode 5)
    int sunTimeRadioVal = 0;      // 1: mode 0 casts at trueDate
    std::array<std::string, 3> numberTexts; // 数字一 … 数字三 as typed
    bool addHour = false;                   // 加时辰
    int threeNumMethod = 0;                 // "threeNumMethodRadioVal"
    int shiFenMethod = 0;                   // "shiFenMethodRadioVal"
    std::array<bool, 6> chosenLines{true, true, true, true, true, true}; // yang, top first
    std::array<bool, 6> chosenMoving{};
};

// Either a result to hand on, or a toast and nothing sent.
struct PanelCast {
    std::optional<MeihuaPanelResult> result;
    std::string toast;
};

// Uniform draw of 0..k-1.
using NextInt = std::function<int(int k)>;

// A draw from `generator` (a seeded std::mt19937 in tests); the generator must
// outlive the returned function.
template <typename Generator>
NextInt nextIntFrom(Generator& generator)
{
    return [&generator](int k) { return std::uniform_int_distribution<int>(0, k - 1)(generator); };
}

// Draws from the process's generator, a std::mt19937 seeded once from std::random_device.
NextInt systemNextInt();

// The casting handler of the panel's six pages (panelmode). Modes 2 and 3
// refuse an empty or zero required field (and any text that is not up to ten
// digits) with positiveIntegerToast; mode 0 sends the true-solar moment when
// sunTimeRadioVal is 1; mode 5 draws upper, lower and moving line in that
// order. A mode outside 0..5 sends nothing and shows nothing. In mode 0 the
// result's dateTime is the panel's new castDate.
PanelCast castFromPanel(int mode, const MeihuaPanelInputs& inputs, const NextInt& nextInt);

} // namespace ovantu::meihua
