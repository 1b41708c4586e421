#pragma once

// The Chinese calendar reading of one moment: lunar year, month (leap months
// negative) and day, the stem and branch indices of year, month, day and hour
// under the boundary rules the charts need, and the 31 solar-term moments of
// the lunar-year table of the date's solar year. Stems 甲..癸 are 0..9,
// branches 子..亥 0..11.

#include "calendar/LunarYearTable.h"
#include "calendar/SolarDate.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ovantu::calendar {

class FourPillars; // the four-pillar module defines it and LunarDate::fourPillars()

// Keys of the term table in order; even positions are the 16 jie, odd ones
// the 15 principal terms. "DA_XUE" and "冬至" are of the previous year,
// "DONG_ZHI" ... "JING_ZHE" of the next winter and spring.
inline constexpr std::array<std::string_view, 31> termTableKeys{
    "DA_XUE", "冬至", "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏",
    "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降",
    "立冬", "小雪", "大雪", "DONG_ZHI", "XIAO_HAN", "DA_HAN", "LI_CHUN", "YU_SHUI", "JING_ZHE"};

// The Chinese name of a term key ("DONG_ZHI" -> "冬至"); other keys are names.
std::string_view termKeyToName(std::string_view key);
// The position [0, 30] of a key in termTableKeys, -1 when absent.
int termKeyIndex(std::string_view key);

// The jie names (nextJie / prevJie) and the principal terms (nextQi / prevQi).
inline constexpr std::array<std::string_view, 12> jieNames{
    "小寒", "立春", "惊蛰", "清明", "立夏", "芒种", "小暑", "立秋", "白露", "寒露", "立冬", "大雪"};
inline constexpr std::array<std::string_view, 12> qiNames{
    "冬至", "大寒", "雨水", "春分", "谷雨", "小满", "夏至", "大暑", "处暑", "秋分", "霜降", "小雪"};

// "初一" ... "三十" for a lunar day [1, 30]; "" outside.
std::string_view lunarDayName(int day);
inline constexpr std::array<std::string_view, 30> lunarDayNames{
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};

// Branch index [0, 11] of a clock text "HH:mm" (longer texts are cut to five
// characters): 1 for 01:00-02:59 ... 11 for 21:00-22:59, otherwise 0 (子).
int hourBranchIndexOf(std::string_view hhmm);

// A solar term found around a moment.
struct SolarTermPoint {
    std::string name; // Chinese term name
    SolarDate solar;  // its moment
    const std::string& toString() const { return name; }
    friend bool operator==(const SolarTermPoint&, const SolarTermPoint&) = default;
};

class LunarDate {
public:
    // Throws CalendarError only through invalid solar dates (none can arise
    // from a valid SolarDate).
    static LunarDate fromSolar(const SolarDate& solar);
    // At 00:00. Throws CalendarError "wrong lunar year Y month M",
    // "lunar day must bigger than 0" or "only N days in lunar year Y month M".
    static LunarDate fromLunar(int lunarYear, int lunarMonth, int lunarDay);
    // fromSolar of the solar date one day later (same clock time).
    LunarDate nextDay() const;

    int year() const { return year_; }
    int month() const { return month_; } // negative for a leap month
    int day() const { return day_; }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    bool isLeapMonth() const { return month_ < 0; }

    int hourStem() const { return hourStem_; }
    int hourBranch() const { return hourBranch_; }
    int dayStem() const { return dayStem_; }
    int dayBranch() const { return dayBranch_; }
    int dayStemRolled() const { return dayStemRolled_; }   // next day's pair from 23:00
    int dayBranchRolled() const { return dayBranchRolled_; }
    int dayStemKept() const { return dayStem_; }
    int dayBranchKept() const { return dayBranch_; }
    int monthStem() const { return monthStem_; }           // by jie dates
    int monthBranch() const { return monthBranch_; }
    int monthStemExact() const { return monthStemExact_; } // by jie moments
    int monthBranchExact() const { return monthBranchExact_; }
    int yearStem() const { return yearStem_; }             // by the lunar new year
    int yearBranch() const { return yearBranch_; }
    int yearStemByLiChun() const { return yearStemByLiChun_; }
    int yearStemExact() const { return yearStemExact_; }   // by the 立春 moment
    int yearBranchExact() const { return yearBranchExact_; }

    const SolarDate& solar() const { return solar_; }
    // The term moments in termTableKeys order.
    const std::array<SolarDate, LunarYearTable::termCount>& termTable() const;
    // The moment of one key, nothing for an unknown key.
    std::optional<SolarDate> termMoment(std::string_view key) const;
    // The lunar-year table of the date's solar year (the term table's source).
    const std::shared_ptr<const LunarYearTable>& yearTable() const { return table_; }

    // Pair texts ("甲子").
    std::string hourGanZhi() const;
    std::string dayGanZhi() const;        // calendar date, no 23:00 roll
    std::string dayGanZhiRolled() const;  // moves on at 23:00
    std::string monthGanZhi() const;      // by jie dates
    std::string monthGanZhiExact() const; // by jie moments
    std::string yearGanZhi() const;       // lunar year
    std::string yearGanZhiExact() const;  // by the 立春 moment
    // The void branches of the hour pair ("戌亥").
    std::string hourXunKong() const;

    // Forward: the earliest term strictly after the moment; backward: the
    // latest at or before it. Only terms named in `names` count (all when empty).
    std::optional<SolarTermPoint> nearTerm(bool forward, std::span<const std::string_view> names = {}) const;
    // These always find a term for a moment of the table's solar year; a miss
    // throws CalendarError.
    SolarTermPoint nextJie() const;
    SolarTermPoint prevJie() const;
    SolarTermPoint nextQi() const;
    SolarTermPoint prevQi() const;
    SolarTermPoint nextTerm() const;
    SolarTermPoint prevTerm() const;
    // The name of the term whose moment falls on this solar day, "" when none;
    // jieNameOfDay looks at the 16 jie entries only.
    std::string termNameOfDay() const;
    std::string jieNameOfDay() const;

    // "正", "闰四", "冬", "腊" (without "月").
    std::string monthName() const;
    // "二〇二四"
    std::string yearInChinese() const;
    // "二〇二四年正月廿五"
    std::string toString() const;

    // The four pillars of this date, made at first use and kept; defined by the
    // four-pillar module of the calendar core.
    const FourPillars& fourPillars() const;

private:
    LunarDate() = default;
    void computeIndices();
    // nearTerm over a set of term-table positions (bit i for position i); a
    // miss throws CalendarError.
    SolarTermPoint nearTermIn(bool forward, std::uint32_t mask) const;

    int year_ = 0;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int hourStem_ = 0, hourBranch_ = 0;
    int dayStem_ = 0, dayBranch_ = 0;
    int dayStemRolled_ = 0, dayBranchRolled_ = 0;
    int monthStem_ = 0, monthBranch_ = 0;
    int monthStemExact_ = 0, monthBranchExact_ = 0;
    int yearStem_ = 0, yearBranch_ = 0;
    int yearStemByLiChun_ = 0;
    int yearStemExact_ = 0, yearBranchExact_ = 0;
    SolarDate solar_;
    std::shared_ptr<const LunarYearTable> table_;

public:
    // Cache slot of fourPillars(); only the four-pillar module touches it.
    mutable std::shared_ptr<const FourPillars> fourPillarsCache_;
};

} // namespace ovantu::calendar
