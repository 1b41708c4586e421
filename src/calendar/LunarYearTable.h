#pragma once

// One computed Chinese lunar year: the fifteen lunar months from the month of
// the winter solstice before the year, and the 31 exact solar-term moments from
// 大雪 of the previous year to 惊蛰 of the next.

#include "calendar/SolarDate.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ovantu::calendar {

// Month names by number 1..12: 正 二 三 四 五 六 七 八 九 十 冬 腊.
inline constexpr std::array<std::string_view, 12> lunarMonthNames{
    "正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "冬", "腊"};
// lunarMonthNames at a month number [1, 12] ("" outside; no leap prefix).
std::string_view lunarMonthName(int month);

struct LunarMonthInfo {
    int lunarYear = 0;
    int month = 1;             // [1, 12]; the negative number marks a leap month
    int dayCount = 30;         // 29 or 30
    double firstJulianDay = 0; // noon of the month's first day (a whole number)

    bool isLeap() const { return month < 0; }
    // "2023年闰二月(29)天"
    std::string toString() const;
    // The month n lunar months later (n > 0), earlier (n < 0) or this month
    // itself (n = 0, the table entry of this month), leap months counting as
    // months of their own, across lunar-year borders.
    LunarMonthInfo next(int n) const;

    friend bool operator==(const LunarMonthInfo&, const LunarMonthInfo&) = default;
};

class LunarYearTable {
public:
    static constexpr int monthCount = 15;
    static constexpr int termCount = 31;

    // The table of a year from the process-wide cache, which keeps every table
    // built; safe to call from any thread. Throws CalendarError
    // "wrong solar year Y" for a year outside the supported range.
    static std::shared_ptr<const LunarYearTable> of(int year);
    // A newly computed table, bypassing the cache; the same year check.
    static LunarYearTable compute(int year);

    int year() const { return year_; }
    const std::array<LunarMonthInfo, monthCount>& months() const { return months_; }
    // Julian days (UTC+8) of the terms in term-table key order: 0 大雪 and 1 冬至
    // of the previous year, 2 小寒 ... 24 大雪, 25 冬至 of the year, 26 小寒 ...
    // 30 惊蛰 of the next year.
    const std::array<double, termCount>& termJulianDays() const { return termJulianDays_; }
    // The same moments as solar dates (SolarDate::fromJulianDay of each).
    const std::array<SolarDate, termCount>& termMoments() const { return termMoments_; }

    // The number of the leap month of the year, 0 when there is none.
    int leapMonth() const;
    // The month of this lunar year with this number (negative: the leap month).
    std::optional<LunarMonthInfo> findMonth(int month) const;
    // The year in decimal.
    std::string toString() const { return std::to_string(year_); }

private:
    LunarYearTable() = default;
    int year_ = 0;
    std::array<LunarMonthInfo, monthCount> months_{};
    std::array<double, termCount> termJulianDays_{};
    std::array<SolarDate, termCount> termMoments_{};
};

// findMonth on LunarYearTable::of(lunarYear).
std::optional<LunarMonthInfo> findLunarMonth(int lunarYear, int month);

} // namespace ovantu::calendar
