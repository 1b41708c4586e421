/*
 * Holds the state behind a date and time picker, with one model turning solar wheels and another
 * lunar ones. Each model keeps a current date between a minimum and a maximum; a turn of a wheel
 * builds a new date, cuts the day to the month's length where needed, refills the wheels that
 * depend on it and recomputes the indexes. Hour and minute are kept apart from that date and
 * joined to it only by finalTime. DateTimePickerState owns one model at a time and rebuilds it
 * when the mode changes or the present moment is asked for. The remaining functions parse typed
 * dates, convert to and from epoch milliseconds, and read and write the history of chosen times.
 */
#include "kit/models/PickerModels.h"

#include "base/DebugLog.h"
#include "base/JsonDepth.h"
#include "calendar/CalendarError.h"
#include "calendar/FourPillars.h"
#include "calendar/LunarYearTable.h"
#include "calendar/TrueSolarTime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace ovantu::kit {
namespace {

bool after(const SolarDate& a, const SolarDate& b) { return a.ymdHmsKey() > b.ymdHmsKey(); }
bool before(const SolarDate& a, const SolarDate& b) { return a.ymdHmsKey() < b.ymdHmsKey(); }

SolarDate atMidnight(int year, int month, int day) { return SolarDate::fromYmdHms(year, month, day, 0, 0, 0); }

// The moment inside [minimum, maximum]; the lunar model reads only clamped
// moments, so a stored moment far outside the calendar's years costs nothing.
SolarDate clampInto(const SolarDate& moment, const SolarDate& maximum, const SolarDate& minimum)
{
    if (after(moment, maximum))
        return maximum;
    if (before(moment, minimum))
        return minimum;
    return moment;
}

// The wheel selectors that use this ignore an index outside their list, leaving the state as it
// was.
bool inList(int i, const std::vector<std::string>& list) { return i >= 0 && i < static_cast<int>(list.size()); }

// Leap months follow the ordinary month of their number: 四月 < 闰四月 < 五月.
int monthOrder(int signedMonth) { return signedMonth < 0 ? -signedMonth * 2 + 1 : signedMonth * 2; }

// Gives 0 both for a month the year does not have and for a failed lookup. selectYear and
// selectMonth take 0 as a refusal, and computeBounds turns it into an empty day wheel.
int lunarDayCount(int lunarYear, int signedMonth)
{
    try {
        const auto info = calendar::findLunarMonth(lunarYear, signedMonth);
        return info ? info->dayCount : 0;
    } catch (const calendar::CalendarError&) {
        return 0;
    }
}

// The sign shows only in the prefix; the name is looked up by the plain number, so -4 and 4 share
// one name.
std::string monthLabel(int signedMonth)
{
    return std::string(signedMonth < 0 ? "闰" : "") + std::string(calendar::lunarMonthName(std::abs(signedMonth))) + "月";
}

} // namespace

PickerDateRange pickerDateRange(const SolarDate& initial)
{
    // The initial moment is passed on unclamped; the models clamp it when they are built.
    return {initial, atMidnight(2099, 12, 31), atMidnight(1900, 1, 1)};
}

// ---------------------------------------------------------------- solar model

int SolarPickerModel::daysInMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 2:
        // The century rule matters at the first year of the range: 1900 divides by 100 but not by
        // 400 and has 28 days, while 2000 has 29.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
        return 30;
    }
}

SolarPickerModel::SolarPickerModel(const SolarDate& current_, const SolarDate& maximum_, const SolarDate& minimum_)
{
    current = current_;
    maximum = maximum_;
    minimum = minimum_;
    // Clamping comes first because the bounds, the lists and the indexes are all worked out from
    // current. The indexes come last, since they are offsets from the minMonth and minDay that
    // filling sets.
    clampCurrent();
    fillYears();
    fillMonths();
    fillDays();
    computeIndexes();
    // The index keeps the opening position of the wheel; setHour and setMinute later change only
    // hour and minute.
    hourIndex = hour = current.hour();
    minuteIndex = minute = current.minute();
}

void SolarPickerModel::clampCurrent() { current = clampInto(current, maximum, minimum); }

// Every wheel is redrawn from these after any turn, so each one always
// follows `current`, whichever wheel moved it.
void SolarPickerModel::computeIndexes()
{
    // With a minimum in 1900, the year 2024 has index 124. The other two offsets hold only if
    // computeBounds has run for the present year and month.
    yearIndex = current.year() - minimum.year();
    monthIndex = current.month() - minMonth;
    dayIndex = current.day() - minDay;
}

// Only the first and last year have a shortened month wheel, and only the first and last month a
// shortened day wheel. If both limits fall in one month, the day wheel is cut at both ends.
void SolarPickerModel::computeBounds()
{
    minMonth = current.year() == minimum.year() ? minimum.month() : 1;
    maxMonth = current.year() == maximum.year() ? maximum.month() : 12;
    const bool minYm = current.year() == minimum.year() && current.month() == minimum.month();
    const bool maxYm = current.year() == maximum.year() && current.month() == maximum.month();
    minDay = minYm ? minimum.day() : 1;
    maxDay = maxYm ? maximum.day() : daysInMonth(current.year(), current.month());
}

namespace {

// The year wheel's texts, "1900年" … "2099年".
std::vector<std::string> yearTextsBetween(int first, int last)
{
    std::vector<std::string> texts;
    for (int y = first; y <= last; ++y)
        texts.push_back(std::to_string(y) + "年");
    return texts;
}

} // namespace

void SolarPickerModel::fillYears()
{
    yearTexts = yearTextsBetween(minimum.year(), maximum.year());
}

void SolarPickerModel::fillMonths()
{
    // Bounds are refreshed here because the wheel may start later than January; selectMonth relies
    // on entry 0 being minMonth.
    computeBounds();
    monthTexts.clear();
    for (int m = minMonth; m <= maxMonth; ++m)
        monthTexts.push_back(std::to_string(m) + "月");
}

void SolarPickerModel::fillDays()
{
    computeBounds();
    dayTexts.clear();
    for (int d = minDay; d <= maxDay; ++d)
        dayTexts.push_back(std::to_string(d) + "日");
}

void SolarPickerModel::selectYear(int i)
{
    if (!inList(i, yearTexts))
        return;
    const int year = minimum.year() + i;
    int day = current.day();
    if (current.month() == 2 && day == 29)
        day = daysInMonth(year, 2);
    // The day is cut before the date is built, so no impossible date reaches SolarDate: 29
    // February 2024 turned to 2023 becomes the 28th.
    day = std::min(day, daysInMonth(year, current.month()));
    current = atMidnight(year, current.month(), day);
    // The same month and day in the first or last year may lie beyond a limit. Clamping before the
    // refill lets the lists and indexes follow the date finally kept.
    clampCurrent();
    fillMonths();
    fillDays();
    computeIndexes();
}

void SolarPickerModel::selectMonth(int i)
{
    if (!inList(i, monthTexts))
        return;
    const int month = minMonth + i;
    // From 31 January 2023 to February this gives the 28th. The cut is lasting: turning back to
    // January stays on the 28th.
    const int day = std::min(current.day(), daysInMonth(current.year(), month));
    current = atMidnight(current.year(), month, day);
    clampCurrent();
    fillMonths();
    fillDays();
    computeIndexes();
}

void SolarPickerModel::selectDay(int i)
{
    if (!inList(i, dayTexts))
        return;
    // No clamping is needed, as the day wheel lists only days between minDay and maxDay. The month
    // does not change either, so no list is refilled.
    current = atMidnight(current.year(), current.month(), minDay + i);
    computeIndexes();
}

void PickerColumns::setHour(int h)
{
    // An hour outside 0 to 23 is ignored and the earlier one stays; setMinute does the same
    // outside 0 to 59.
    if (h >= 0 && h < 24)
        hour = h;
}

void PickerColumns::setMinute(int m)
{
    if (m >= 0 && m < 60)
        minute = m;
}

// ---------------------------------------------------------------- lunar model

LunarPickerModel::LunarPickerModel(const SolarDate& current_, const SolarDate& maximum_, const SolarDate& minimum_)
    : maxLunar(LunarDate::fromSolar(maximum_))
    , minLunar(LunarDate::fromSolar(minimum_))
    , currentLunar(LunarDate::fromSolar(clampInto(current_, maximum_, minimum_)))
{
    // Repeats the clamping used for currentLunar above, so that the solar and the lunar date start
    // out as the same day.
    current = clampInto(current_, maximum_, minimum_);
    maximum = maximum_;
    minimum = minimum_;
    fillYears();
    fillMonths();
    fillDays();
    computeIndexes();
    hourIndex = hour = current.hour();
    minuteIndex = minute = current.minute();
}

void LunarPickerModel::computeBounds()
{
    const int y = currentLunar.year();
    const int m = currentLunar.month();
    // Month numbers are signed, with a leap month negative. A minimum in the fourth month
    // therefore does not shorten the days of the leap fourth month, which compares as -4.
    minMonth = y == minLunar.year() ? minLunar.month() : 1;
    minDay = y == minLunar.year() && m == minLunar.month() ? minLunar.day() : 1;
    maxDay = y == maxLunar.year() && m == maxLunar.month() ? maxLunar.day() : lunarDayCount(y, m);
}

void LunarPickerModel::computeIndexes()
{
    yearIndex = currentLunar.year() - minLunar.year();
    // Searched for rather than computed, because a leap month shifts those after it: with 1, 2, 3,
    // 4, -4, 5 the fifth month is at index 5, not 4. A month missing from the list falls back to
    // 0.
    const auto it = std::find(monthNumbers.begin(), monthNumbers.end(), currentLunar.month());
    monthIndex = it == monthNumbers.end() ? 0 : static_cast<int>(it - monthNumbers.begin());
    dayIndex = currentLunar.day() - minDay;
}

void LunarPickerModel::fillYears()
{
    yearTexts = yearTextsBetween(minLunar.year(), maxLunar.year());
}

void LunarPickerModel::fillMonths()
{
    computeBounds();
    monthTexts.clear();
    // monthNumbers runs parallel to monthTexts and is how selectMonth turns a wheel position into
    // a month. Both are emptied before the lookup, so a failed one leaves two empty lists and not
    // the previous year's months.
    monthNumbers.clear();
    const int y = currentLunar.year();
    std::shared_ptr<const calendar::LunarYearTable> table;
    try {
        table = calendar::LunarYearTable::of(y);
    } catch (const calendar::CalendarError&) {
        return;
    }
    for (const calendar::LunarMonthInfo& info : table->months()) {
        // The table's month list is filtered by lunar year, so a month belonging to a neighbouring
        // year does not enter the wheel.
        if (info.lunarYear != y)
            continue;
        // Compared through monthOrder, since by plain value a leap month would sort before the
        // first month. Months 4, -4 and 5 become 8, 9 and 10.
        if (y == minLunar.year() && monthOrder(info.month) < monthOrder(minLunar.month()))
            continue;
        if (y == maxLunar.year() && monthOrder(info.month) > monthOrder(maxLunar.month()))
            continue;
        monthNumbers.push_back(info.month);
        monthTexts.push_back(monthLabel(info.month));
    }
}

void LunarPickerModel::fillDays()
{
    computeBounds();
    dayTexts.clear();
    for (int d = minDay; d <= maxDay; ++d)
        dayTexts.push_back(std::string(calendar::lunarDayName(d)));
}

// Sets current and currentLunar together, as the two must name the same day. At a limit the stored
// lunar counterpart is taken, with no new conversion.
void LunarPickerModel::takeClamped(const LunarDate& date)
{
    const SolarDate& solar = date.solar();
    if (after(solar, maximum)) {
        current = maximum;
        currentLunar = maxLunar;
    } else if (before(solar, minimum)) {
        current = minimum;
        currentLunar = minLunar;
    } else {
        current = atMidnight(solar.year(), solar.month(), solar.day());
        currentLunar = date;
    }
}

void LunarPickerModel::selectYear(int i)
{
    if (!inList(i, yearTexts))
        return;
    const int year = minLunar.year() + i;
    // The sign is dropped because the new year may have no such leap month: from a leap fourth
    // month the turn lands on the ordinary fourth.
    const int month = std::abs(currentLunar.month());
    const int count = lunarDayCount(year, month);
    if (count == 0)
        return;
    try {
        // The day is limited to the new month's length, so the 30th becomes the 29th in a month of
        // 29 days. If the date cannot be built, the exception comes before anything is assigned
        // and the picker stays where it was.
        takeClamped(LunarDate::fromLunar(year, month, std::min(currentLunar.day(), count)));
    } catch (const calendar::CalendarError& e) {
        debugLog(std::string("lunar picker year: ") + e.what());
        return;
    }
    // The months are listed anew because leap months differ from year to year, and the days after
    // them because the month's length may have changed.
    fillMonths();
    fillDays();
    computeIndexes();
}

void LunarPickerModel::selectMonth(int i)
{
    if (i < 0 || i >= static_cast<int>(monthNumbers.size()))
        return;
    const int year = currentLunar.year();
    const int month = monthNumbers[i];
    const int count = lunarDayCount(year, month);
    if (count == 0)
        return;
    try {
        takeClamped(LunarDate::fromLunar(year, month, std::min(currentLunar.day(), count)));
    } catch (const calendar::CalendarError& e) {
        debugLog(std::string("lunar picker month: ") + e.what());
        return;
    }
    // The year has not changed, so the month wheel stays valid and only the days are refilled.
    fillDays();
    computeIndexes();
}

void LunarPickerModel::selectDay(int i)
{
    if (!inList(i, dayTexts))
        return;
    const int day = std::min(minDay + i, maxDay);
    try {
        const LunarDate date = LunarDate::fromLunar(currentLunar.year(), currentLunar.month(), day);
        const SolarDate& solar = date.solar();
        // Both dates are assigned only after the conversion has succeeded, so a failure leaves the
        // old pair intact.
        current = atMidnight(solar.year(), solar.month(), solar.day());
        currentLunar = date;
    } catch (const calendar::CalendarError& e) {
        debugLog(std::string("lunar picker day: ") + e.what());
        return;
    }
    computeIndexes();
}


// ---------------------------------------------------------------- results

SolarDate finalTime(const PickerColumns& model)
{
    // The time comes from hour and minute and not from current, which the wheel turns reset to
    // midnight. Seconds are always 0, so those of the opening moment are not carried over.
    return SolarDate::fromYmdHms(model.current.year(), model.current.month(), model.current.day(), model.hour,
                                 model.minute, 0);
}

std::int64_t epochMillisecondsOf(const SolarDate& moment)
{
    return calendar::epochMillisecondsOfChinaDateTime(moment.toDateTime());
}

SolarDate solarDateOfEpochMilliseconds(std::int64_t epochMilliseconds)
{
    return SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(epochMilliseconds));
}

std::optional<SolarDate> parsePickerDateTime(std::string_view text)
{
    // Fields: year, month, day, then optionally hour, minute, second.
    int fields[6] = {0, 0, 0, 0, 0, 0};
    const char separators[] = {'-', '-', ' ', ':', ':'};
    std::size_t pos = 0;
    int count = 0;
    while (count < 6) {
        const std::size_t start = pos;
        int value = 0;
        // Reading stops after four digits, which keeps the value small; a fifth digit then fails
        // as a wrong separator.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 4) {
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        const std::size_t digits = pos - start;
        // The year needs exactly four digits, the other fields one or two, so "2024-3-5 8:05" is
        // accepted and "24-3-5" is not.
        if (digits == 0 || (count == 0 ? digits != 4 : digits > 2))
            return std::nullopt;
        fields[count++] = value;
        if (pos == text.size())
            break;
        // The count is tested first because there is no separator after the sixth field; text left
        // over there is refused. A separator at the very end also fails, since the next round
        // finds no digits.
        if (count == 6 || text[pos] != separators[count - 1])
            return std::nullopt;
        ++pos;
    }
    // A date alone is enough, but an hour without minutes is refused; missing seconds stay 0.
    if (count < 3 || count == 4)
        return std::nullopt;
    try {
        // Only digit counts were checked so far. A date such as 2023-02-30 is left to SolarDate,
        // whose exception becomes an empty result.
        return SolarDate::fromYmdHms(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    } catch (const calendar::CalendarError&) {
        return std::nullopt;
    }
}

std::string pickerCaptionOf(std::int64_t epochMilliseconds)
{
    return calendar::lunarDateCaption(solarDateOfEpochMilliseconds(epochMilliseconds));
}

std::vector<std::string> pickerMomentTexts(std::int64_t epochMilliseconds, bool isZiShi)
{
    const SolarDate moment = solarDateOfEpochMilliseconds(epochMilliseconds);
    const calendar::FourPillars pillars(LunarDate::fromSolar(moment), calendar::ziHourModeForSetting(isZiShi));
    // The order is fixed: stem and branch of year, month, day and hour, then the lunar caption as
    // the ninth text.
    return {pillars.yearStem(), pillars.yearBranch(), pillars.monthStem(), pillars.monthBranch(),
            pillars.dayStem(),  pillars.dayBranch(),  pillars.hourStem(),  pillars.hourBranch(),
            calendar::lunarDateCaption(moment)};
}

// ---------------------------------------------------------------- sheet state

namespace {

std::variant<SolarPickerModel, LunarPickerModel> modelOf(PickerMode mode, const SolarDate& at,
                                                         const PickerDateRange& range)
{
    if (mode == PickerMode::Lunar)
        return LunarPickerModel(at, range.maximum, range.minimum);
    return SolarPickerModel(at, range.maximum, range.minimum);
}

// Any number other than 1 means the solar picker.
PickerMode modeOf(int mode) { return mode == 1 ? PickerMode::Lunar : PickerMode::Solar; }

} // namespace

DateTimePickerState::DateTimePickerState(const PickerDateRange& range, int mode)
    : range_(range)
    , mode_(modeOf(mode))
    , model_(modelOf(mode_, range.initial, range))
{
}

const PickerColumns& DateTimePickerState::columns() const
{
    // The reference points into model_, so it must not be kept across a change of mode, which
    // replaces the model.
    return std::visit([](const auto& m) -> const PickerColumns& { return m; }, model_);
}

void DateTimePickerState::rebuild(const SolarDate& at) { model_ = modelOf(mode_, at, range_); }

void DateTimePickerState::onModeChanged(int mode)
{
    // Read before rebuild replaces the model, so the chosen date, hour and minute carry over to
    // the other calendar.
    const SolarDate moment = finalTime();
    mode_ = modeOf(mode);
    rebuild(moment);
}

// Keeps the present mode and replaces date, hour and minute; the new model clamps the moment into
// the range.
void DateTimePickerState::onNow(const SolarDate& now) { rebuild(now); }

void DateTimePickerState::selectYear(int i) { std::visit([i](auto& m) { m.selectYear(i); }, model_); }
void DateTimePickerState::selectMonth(int i) { std::visit([i](auto& m) { m.selectMonth(i); }, model_); }
void DateTimePickerState::selectDay(int i) { std::visit([i](auto& m) { m.selectDay(i); }, model_); }
void DateTimePickerState::setHour(int h) { std::visit([h](auto& m) { m.setHour(h); }, model_); }
void DateTimePickerState::setMinute(int m) { std::visit([m](auto& model) { model.setMinute(m); }, model_); }

SolarDate DateTimePickerState::finalTime() const { return kit::finalTime(columns()); }

DateTimePickerState::Confirmation DateTimePickerState::confirm() const
{
    Confirmation c;
    // Taken once, so the milliseconds and the label describe the same moment.
    c.moment = finalTime();
    c.epochMilliseconds = epochMillisecondsOf(c.moment);
    c.label = calendar::lunarDateCaption(c.moment);
    c.mode = mode();
    return c;
}

// ---------------------------------------------------------------- history

HistoryTimes parseHistoryTimes(std::string_view storedText)
{
    HistoryTimes out;
    // The ordered JSON type keeps the members in stored order, which pushHistoryTime relies on to
    // have the newest first.
    const auto json = parseReadableJson<nlohmann::ordered_json>(storedText);
    if (json.is_discarded() || !json.is_object())
        return out;
    for (const auto& [key, value] : json.items()) {
        // An entry whose value is not an integer is skipped and the others are kept; text that is
        // no JSON object gives an empty history.
        if (value.is_number_integer())
            out.emplace_back(key, value.get<std::int64_t>());
    }
    return out;
}

HistoryTimes pushHistoryTime(const HistoryTimes& stored, const std::string& label, std::int64_t epochMilliseconds)
{
    HistoryTimes pairs;
    pairs.reserve(stored.size() + 1);
    // Placed in front so that the loop below keeps this pair over an older one with the same
    // label, which thereby takes the new milliseconds.
    pairs.emplace_back(label, epochMilliseconds);
    pairs.insert(pairs.end(), stored.begin(), stored.end());
    if (pairs.size() > static_cast<std::size_t>(historyTimeLimit))
        pairs.resize(historyTimeLimit);
    HistoryTimes out;
    for (const auto& pair : pairs) {
        // A repeated label stands for the same minute: its first place wins.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const auto& p) { return p.first == pair.first; });
        if (!seen)
            out.push_back(pair);
    }
    return out;
}

std::string historyTimesText(const HistoryTimes& times)
{
    // Made an object at the start so that an empty history is written as "{}" and not as "null".
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [label, ms] : times)
        json[label] = ms;
    return json.dump();
}

} // namespace ovantu::kit
