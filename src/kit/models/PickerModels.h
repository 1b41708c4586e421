#pragma once
// Column models of the solar / lunar date-time picker: the year, month and day
// wheels' texts, their bounds inside the picker's range, the selected
// positions, and what a turn of each wheel does to the selected moment.

#include "calendar/LunarDate.h"
#include "calendar/SolarDate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ovantu::kit {

using calendar::LunarDate;
using calendar::SolarDate;

// The moments a picker opens on and may reach. Every caller passes
// 1900-01-01 00:00 to 2099-12-31 00:00 (pickerDateRange).
struct PickerDateRange {
    SolarDate initial;
    SolarDate maximum;
    SolarDate minimum;
};
PickerDateRange pickerDateRange(const SolarDate& initial);

// 0 solar (公历), 1 lunar (农历).
enum class PickerMode : int { Solar = 0, Lunar = 1 };

// What the two models share. `current` is the selected day (its time of day
// only matters when the model is built); hour and minute are kept apart.
struct PickerColumns {
    SolarDate current;
    SolarDate maximum;
    SolarDate minimum;
    std::vector<std::string> yearTexts, monthTexts, dayTexts;
    int yearIndex = 0, monthIndex = 0, dayIndex = 0;
    int hourIndex = 0, minuteIndex = 0;
    int hour = 0;   // [0, 23]
    int minute = 0; // [0, 59]

    // The hour and minute wheels are not limited by the range; a value
    // outside the wheel is ignored.
    void setHour(int h);
    void setMinute(int m);
};

class SolarPickerModel : public PickerColumns {
public:
    SolarPickerModel(const SolarDate& current, const SolarDate& maximum, const SolarDate& minimum);

    // Gregorian month length (the picker's range lies after 1900).
    static int daysInMonth(int year, int month);

    // Wheel changes with the wheel's new position; a position outside its
    // list is ignored.
    void selectYear(int i);
    void selectMonth(int i);
    void selectDay(int i);

    int minMonth = 1, maxMonth = 12, minDay = 1, maxDay = 31;

    void fillYears();
    void fillMonths();
    void fillDays();

private:
    void clampCurrent();
    void computeBounds();
    void computeIndexes();
};

class LunarPickerModel : public PickerColumns {
public:
    LunarPickerModel(const SolarDate& current, const SolarDate& maximum, const SolarDate& minimum);

    void selectYear(int i);
    void selectMonth(int i);
    void selectDay(int i);

    LunarDate maxLunar;
    LunarDate minLunar;
    LunarDate currentLunar;
    int minMonth = 1; // signed: negative is the leap month of that number
    int minDay = 1;
    int maxDay = 30; // 0 when the year table lacks the month (empty day wheel)
    // The signed month numbers behind monthTexts, position for position.
    std::vector<int> monthNumbers;

    void fillYears();
    void fillMonths();
    void fillDays();

private:
    // Takes a newly built lunar date as the selection, clamped into the range.
    void takeClamped(const LunarDate& date);
    void computeBounds();
    void computeIndexes();
};

// The result moment: current's date with the model's hour and minute, 0 s.
SolarDate finalTime(const PickerColumns& model);

// "2024年5月1日(三月廿三)09:30" of a moment given in epoch milliseconds.
std::string pickerCaptionOf(std::int64_t epochMilliseconds);

// Year, month, day and hour stems and branches of a moment (zi-hour rule of
// the setting "isZiShi"), then its caption: nine texts.
std::vector<std::string> pickerMomentTexts(std::int64_t epochMilliseconds, bool isZiShi);

std::int64_t epochMillisecondsOf(const SolarDate& moment);

// A typed or stored date-time text "yyyy-M-d H:m" (one or two digits for the
// fields after the year, an optional ":s", the time optional) as a moment;
// nothing for a text that is no valid date-time.
std::optional<SolarDate> parsePickerDateTime(std::string_view text);
SolarDate solarDateOfEpochMilliseconds(std::int64_t epochMilliseconds);

// The date-time picker sheet's state: the mode and the model of that mode,
// replaced whole by the mode switch and by 现在.
class DateTimePickerState {
public:
    DateTimePickerState(const PickerDateRange& range, int mode);

    int mode() const { return static_cast<int>(mode_); }
    const PickerColumns& columns() const;
    bool isLunar() const { return mode_ == PickerMode::Lunar; }
    const LunarPickerModel* lunarModel() const { return std::get_if<LunarPickerModel>(&model_); }
    const SolarPickerModel* solarModel() const { return std::get_if<SolarPickerModel>(&model_); }

    // The 公历 / 农历 switch: the new mode's model on the old final moment.
    void onModeChanged(int mode);
    // 现在: the current mode's model on `now` (clamped into the range).
    void onNow(const SolarDate& now);

    void selectYear(int i);
    void selectMonth(int i);
    void selectDay(int i);
    void setHour(int h);
    void setMinute(int m);

    SolarDate finalTime() const;

    // What 确定 records: the final moment, its epoch milliseconds and label.
    struct Confirmation {
        SolarDate moment;
        std::int64_t epochMilliseconds = 0;
        std::string label;
        int mode = 0;
    };
    Confirmation confirm() const;

private:
    void rebuild(const SolarDate& at);

    PickerDateRange range_;
    PickerMode mode_ = PickerMode::Solar;
    std::variant<SolarPickerModel, LunarPickerModel> model_;
};

// The picker record "historyTimeList": label → epoch milliseconds, newest
// first, unique labels, at most 30.
inline constexpr int historyTimeLimit = 30;
using HistoryTimes = std::vector<std::pair<std::string, std::int64_t>>;

// The stored JSON text in its stored order; empty for an absent, damaged or
// non-object text. Members whose value is no integer are skipped.
HistoryTimes parseHistoryTimes(std::string_view storedText);
// The record after one more confirmation: the pair goes in front, the list is
// cut to 30, a repeated label keeps only its first (newest) place.
HistoryTimes pushHistoryTime(const HistoryTimes& stored, const std::string& label, std::int64_t epochMilliseconds);
// The record as compact JSON text, in order.
std::string historyTimesText(const HistoryTimes& times);

} // namespace ovantu::kit
