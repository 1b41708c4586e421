/*
 * Converts between solar and lunar dates, derives the stems and branches of year, month, day and
 * hour, and finds the solar terms around a moment. Both factories first set the lunar fields, the
 * solar moment and the table of the solar year, then call computeIndices, which reads these and
 * stores the indices. The pillar texts are built from the stored indices alone. Term searches
 * compare second-exact keys with the same table and differ only in direction and in the bit mask
 * of allowed positions.
 */
#include "calendar/LunarDate.h"

#include "calendar/CalendarError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ovantu::calendar {
namespace {

constexpr std::string_view stemNames[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::string_view branchNames[12] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
constexpr std::string_view chineseDigits[10] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

// Position of 立春 of the year and of the next year in the term table.
constexpr int liChunIndex = 4;
// One full round of 24 terms after the first: 4 + 24.
constexpr int nextLiChunIndex = 28;

// The % operator keeps the sign of the dividend, so -1 % 10 is -1; this gives 9, a usable table
// index.
constexpr int floorMod(long long a, int b) {
    const long long r = a % b;
    return static_cast<int>(r < 0 ? r + b : r);
}

std::string pairText(int stem, int branch) {
    std::string text;
    text.reserve(6);
    text += stemNames[floorMod(stem, 10)];
    text += branchNames[floorMod(branch, 12)];
    return text;
}

// The month pair for a year stem [0, 9] and the count of jie moments at or
// before the moment (j = count − 3, so 0 is the 寅 month from 立春).
void monthPair(int yearStem, int jieCount, int& stem, int& branch) {
    const int j = jieCount - 3;  // [-3, 13]
    // The year stem passed in is still that of the old year here, so yearStem + 1 names the year
    // whose 寅 month is the reference.
    const int n = j < 0 ? 1 : 0; // before 立春: counted back from the next stem's 寅 month
    // The 寅 month of a 甲 or 己 year has stem 丙, and each later year stem moves it by two. Stem 0
    // with 3 jie gives 2 and branch 2, 丙寅. Stem 9 with 2 jie has j = -1 and n = 1: 2 + 9 = 11
    // gives stem 1 and -1 + 12 + 2 = 13 gives branch 1, 乙丑, the month just before.
    stem = floorMod(((((yearStem + n) % 5) + 1) * 2) % 10 + (j + 10 * n), 10);
    branch = floorMod(j + 12 * n + 2, 12);
}

// The leading zero makes text order equal time order in hourBranchIndexOf. Digits above the tens
// are dropped, so v has to be in [0, 99].
std::string twoDigits(int v) {
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + (v / 10) % 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

} // namespace

namespace {
// Keys not listed come back unchanged, so an unknown key is not reported.
constexpr std::string_view nameOfTermKey(std::string_view key) {
    if (key == "DONG_ZHI") return "冬至";
    if (key == "DA_HAN") return "大寒";
    if (key == "XIAO_HAN") return "小寒";
    if (key == "LI_CHUN") return "立春";
    if (key == "DA_XUE") return "大雪";
    if (key == "YU_SHUI") return "雨水";
    if (key == "JING_ZHE") return "惊蛰";
    return key;
}
} // namespace

// For a key that is returned unchanged the result views the caller's own text and must not outlive
// it.
std::string_view termKeyToName(std::string_view key) { return nameOfTermKey(key); }

// Compares with the table's own spelling; a Latin key and its Chinese name are different keys
// here.
int termKeyIndex(std::string_view key) {
    const auto it = std::find(termTableKeys.begin(), termTableKeys.end(), key);
    return it == termTableKeys.end() ? -1 : static_cast<int>(it - termTableKeys.begin());
}

std::string_view lunarDayName(int day) {
    return day >= 1 && day <= 30 ? lunarDayNames[static_cast<std::size_t>(day - 1)] : std::string_view{};
}

// Compares "HH:mm" as text with eleven two-hour windows: "13:30" lies between "13:00" and "14:59"
// and gives 7. Times from 23:00 to 00:59 match no window and give 0, and so does any text outside
// the windows. The hour needs two digits, since "9:30" sorts after "22:59".
int hourBranchIndexOf(std::string_view text) {
    if (text.size() > 5) {
        // With seconds left on, "14:59:30" would sort after "14:59" and miss its window.
        text = text.substr(0, 5);
    }
    for (int k = 1; k <= 11; ++k) {
        const std::string from = twoDigits(2 * k - 1) + ":00";
        const std::string to = twoDigits(2 * k) + ":59";
        if (text >= from && text <= to) {
            return k;
        }
    }
    return 0;
}

LunarDate LunarDate::fromSolar(const SolarDate& solar) {
    LunarDate date;
    date.table_ = LunarYearTable::of(solar.year());
    const auto& months = date.table_->months();
    const std::int64_t dayNumber = solar.julianDayNumber();
    // Days are counted between whole Julian day numbers, which equals the
    // calendar count across the October 1582 gap.
    const LunarMonthInfo* found = &months.back();
    std::int64_t k = dayNumber - static_cast<std::int64_t>(months.back().firstJulianDay);
    // The test has no lower bound, so it relies on the months running in order and on the first
    // one starting no later than the date.
    for (const auto& m : months) {
        const std::int64_t days = dayNumber - static_cast<std::int64_t>(m.firstJulianDay);
        if (days < m.dayCount) {
            found = &m;
            k = days;
            break;
        }
    }
    // The lunar year is one behind the solar year before lunar new year; computeIndices branches
    // on that difference.
    date.year_ = found->lunarYear;
    date.month_ = found->month;
    date.day_ = static_cast<int>(k + 1);
    date.hour_ = solar.hour();
    date.minute_ = solar.minute();
    date.solar_ = solar;
    date.computeIndices();
    return date;
}

// A negative month is a leap month, as in monthName(). A month the year does not have, or a day
// outside that month, throws CalendarError before a date is built.
LunarDate LunarDate::fromLunar(int lunarYear, int lunarMonth, int lunarDay) {
    auto table = LunarYearTable::of(lunarYear);
    const auto info = table->findMonth(lunarMonth);
    if (!info) {
        throw CalendarError("wrong lunar year " + std::to_string(lunarYear) + " month " + std::to_string(lunarMonth));
    }
    if (lunarDay < 1) {
        throw CalendarError("lunar day must bigger than 0");
    }
    if (lunarDay > info->dayCount) {
        throw CalendarError("only " + std::to_string(info->dayCount) + " days in lunar year " +
                            std::to_string(lunarYear) + " month " + std::to_string(lunarMonth));
    }
    LunarDate date;
    date.year_ = lunarYear;
    date.month_ = lunarMonth;
    date.day_ = lunarDay;
    const SolarDate noon = SolarDate::fromJulianDay(info->firstJulianDay + lunarDay - 1);
    // Only the calendar day is taken over; the time becomes midnight, so the hour pillar is that
    // of a 子 hour.
    date.solar_ = SolarDate::fromYmdHms(noon.year(), noon.month(), noon.day(), 0, 0, 0);
    // The term table always belongs to the solar year of the date.
    date.table_ = noon.year() == lunarYear ? std::move(table) : LunarYearTable::of(noon.year());
    date.computeIndices();
    return date;
}

LunarDate LunarDate::nextDay() const {
    // Going through the solar side settles month ends, leap months and the change of table at the
    // end of a year.
    return fromSolar(solar_.nextDay(1));
}

// Needs year_, solar_ and table_ to be set, so it comes last in both factories.
void LunarDate::computeIndices() {
    const auto& terms = table_->termMoments();

    // Year.
    yearStem_ = floorMod(static_cast<long long>(year_) - 4, 10);
    yearBranch_ = floorMod(static_cast<long long>(year_) - 4, 12);
    const SolarDate* liChun = &terms[liChunIndex];
    // The comparisons below need the 立春 that falls in the solar year of the date.
    if (liChun->year() != solar_.year()) {
        liChun = &terms[nextLiChunIndex];
    }
    const std::int64_t dateKey = solar_.ymdKey();
    const std::int64_t momentKey = solar_.ymdHmsKey();
    int byDate = yearStem_;
    int exactStem = yearStem_;
    int exactBranch = yearBranch_;
    // After lunar new year but before 立春 the pillar year has not begun yet, so step back:
    // 2023-01-25 has lunar year 2023 (癸) but counts as 壬.
    if (year_ == solar_.year()) {
        if (dateKey < liChun->ymdKey()) {
            --byDate;
        }
        if (momentKey < liChun->ymdHmsKey()) {
            --exactStem;
            --exactBranch;
        }
    } else if (year_ < solar_.year()) {
        // Before lunar new year but after 立春 the pillar year has already begun, so step on:
        // 2024-02-05 has lunar year 2023 (癸) but counts as 甲.
        if (dateKey >= liChun->ymdKey()) {
            ++byDate;
        }
        if (momentKey >= liChun->ymdHmsKey()) {
            ++exactStem;
            ++exactBranch;
        }
    }
    // The steps above can leave -1 or 10, which are folded back into range here.
    yearStemByLiChun_ = floorMod(byDate, 10);
    yearStemExact_ = floorMod(exactStem, 10);
    yearBranchExact_ = floorMod(exactBranch, 12);

    // Month: the jie sit at the even positions of the term table.
    int jieByDate = 0;
    int jieByMoment = 0;
    // Positions 0, 2 and 4 are the first three jie, so the count reaches 3 at 立春, as monthPair
    // expects.
    for (std::size_t i = 0; i < terms.size(); i += 2) {
        jieByDate += terms[i].ymdKey() <= dateKey ? 1 : 0;
        jieByMoment += terms[i].ymdHmsKey() <= momentKey ? 1 : 0;
    }
    // Stem and count must come from the same rule. On 立春 day before its moment, the date rule may
    // give stem 0 with 3 jie (丙寅) and the moment rule stem 9 with 2 jie (乙丑); mixing them would
    // give a pair of neither year.
    monthPair(yearStemByLiChun_, jieByDate, monthStem_, monthBranch_);
    monthPair(yearStemExact_, jieByMoment, monthStemExact_, monthBranchExact_);

    // Day: the Julian day number of the date minus 11 is 0 on a 甲子 day.
    const std::int64_t n = solar_.julianDayNumber() - 11;
    // 2024-01-01 has day number 2460311; minus 11 this divides by both 10 and 12, so the day is
    // 甲子.
    dayStem_ = floorMod(n, 10);
    dayBranch_ = floorMod(n, 12);
    const bool rolled = solar_.hour() == 23;
    // Stem and branch move together, otherwise the pair would not be one of the sixty.
    dayStemRolled_ = rolled ? (dayStem_ + 1) % 10 : dayStem_;
    dayBranchRolled_ = rolled ? (dayBranch_ + 1) % 12 : dayBranch_;

    // Hour: 23:00-00:59 is 子, then one branch per two hours; the stem follows
    // the rolled day stem, so 23:xx carries the 子 hour of the next day.
    hourBranch_ = ((solar_.hour() + 1) / 2) % 12;
    // A 甲 day starts with 甲子 and each later day stem adds two. At 23:30 on a 甲 day the rolled stem
    // is 1 and the branch 0, giving stem 2, 丙子.
    hourStem_ = ((dayStemRolled_ % 5) * 2 + hourBranch_) % 10;
}

const std::array<SolarDate, LunarYearTable::termCount>& LunarDate::termTable() const {
    return table_->termMoments();
}

std::optional<SolarDate> LunarDate::termMoment(std::string_view key) const {
    const int i = termKeyIndex(key);
    if (i < 0) {
        return std::nullopt;
    }
    return termTable()[static_cast<std::size_t>(i)];
}

std::string LunarDate::hourGanZhi() const { return pairText(hourStem_, hourBranch_); }
std::string LunarDate::dayGanZhi() const { return pairText(dayStem_, dayBranch_); }
std::string LunarDate::dayGanZhiRolled() const { return pairText(dayStemRolled_, dayBranchRolled_); }
std::string LunarDate::monthGanZhi() const { return pairText(monthStem_, monthBranch_); }
std::string LunarDate::monthGanZhiExact() const { return pairText(monthStemExact_, monthBranchExact_); }
std::string LunarDate::yearGanZhi() const { return pairText(yearStem_, yearBranch_); }
std::string LunarDate::yearGanZhiExact() const { return pairText(yearStemExact_, yearBranchExact_); }

std::string LunarDate::hourXunKong() const {
    // The xun of a pair starts at the branch (branch − stem); its two void
    // branches are the 11th and 12th after that start.
    const int start = floorMod(hourBranch_ - hourStem_, 12);
    std::string text;
    // For 丙子 the start is 0 - 2, folded to 10, and the void branches are 8 and 9, 申酉.
    text += branchNames[(start + 10) % 12];
    text += branchNames[(start + 11) % 12];
    return text;
}

namespace {

// The Chinese name of every term-table position.
constexpr std::array<std::string_view, LunarYearTable::termCount> termNames = [] {
    std::array<std::string_view, LunarYearTable::termCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = nameOfTermKey(termTableKeys[i]);
    }
    return names;
}();

// Sets of term-table positions, one bit per position.
using TermMask = std::uint32_t;
// Sets the low termCount bits; the shift is valid only while termCount is below 32.
constexpr TermMask allTerms = (TermMask{1} << LunarYearTable::termCount) - 1;

// An empty list means no filter. A name shared by several positions sets a bit for each of them,
// and a list without a known name gives 0, which matches no term.
constexpr TermMask maskOfNames(std::span<const std::string_view> names) {
    if (names.empty()) {
        return allTerms;
    }
    TermMask mask = 0;
    for (std::size_t i = 0; i < termNames.size(); ++i) {
        if (std::find(names.begin(), names.end(), termNames[i]) != names.end()) {
            mask |= TermMask{1} << i;
        }
    }
    return mask;
}

// The jie and the principal terms, as nextJie ... prevQi filter them.
constexpr TermMask jieMask = maskOfNames(jieNames);
constexpr TermMask qiMask = maskOfNames(qiNames);

// The earliest term of the mask strictly after `now` (forward), or the latest
// at or before it; the first position wins between equal moments.
int nearTermIndex(const std::array<SolarDate, LunarYearTable::termCount>& terms, std::int64_t now, bool forward,
                  TermMask mask) {
    int candidate = -1;
    std::int64_t best = 0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if ((mask >> i & 1) == 0) {
            continue;
        }
        const std::int64_t t = terms[i].ymdHmsKey();
        // A term exactly at `now` counts as the previous one and not as the next, so the two
        // directions never return the same term. The whole table is scanned, so its order matters
        // only for equal moments.
        if (forward ? (t <= now || (candidate >= 0 && t >= best)) : (t > now || (candidate >= 0 && t <= best))) {
            continue;
        }
        candidate = static_cast<int>(i);
        best = t;
    }
    return candidate;
}

} // namespace

std::optional<SolarTermPoint> LunarDate::nearTerm(bool forward, std::span<const std::string_view> names) const {
    const auto& terms = termTable();
    const int candidate = nearTermIndex(terms, solar_.ymdHmsKey(), forward, maskOfNames(names));
    if (candidate < 0) {
        return std::nullopt;
    }
    const auto c = static_cast<std::size_t>(candidate);
    return SolarTermPoint{std::string(termNames[c]), terms[c]};
}

// Unlike nearTerm, this throws when nothing is found, so nextJie() and its siblings can return a
// plain value.
SolarTermPoint LunarDate::nearTermIn(bool forward, std::uint32_t mask) const {
    const auto& terms = termTable();
    const int candidate = nearTermIndex(terms, solar_.ymdHmsKey(), forward, mask);
    if (candidate < 0) {
        throw CalendarError("no solar term found around the moment");
    }
    const auto c = static_cast<std::size_t>(candidate);
    return SolarTermPoint{std::string(termNames[c]), terms[c]};
}

SolarTermPoint LunarDate::nextJie() const { return nearTermIn(true, jieMask); }
SolarTermPoint LunarDate::prevJie() const { return nearTermIn(false, jieMask); }
SolarTermPoint LunarDate::nextQi() const { return nearTermIn(true, qiMask); }
SolarTermPoint LunarDate::prevQi() const { return nearTermIn(false, qiMask); }
SolarTermPoint LunarDate::nextTerm() const { return nearTermIn(true, allTerms); }
SolarTermPoint LunarDate::prevTerm() const { return nearTermIn(false, allTerms); }

std::string LunarDate::termNameOfDay() const {
    const auto& terms = termTable();
    for (std::size_t i = 0; i < terms.size(); ++i) {
        // Compares calendar days only, so the name holds for the whole day, even before the moment
        // of the term.
        if (terms[i].ymdKey() == solar_.ymdKey()) {
            return std::string(termNames[i]);
        }
    }
    return {};
}

std::string LunarDate::jieNameOfDay() const {
    const auto& terms = termTable();
    // The jie sit at the even positions, so a step of two leaves out the principal terms.
    for (std::size_t i = 0; i < terms.size(); i += 2) {
        if (terms[i].ymdKey() == solar_.ymdKey()) {
            return std::string(termNames[i]);
        }
    }
    return {};
}

std::string LunarDate::monthName() const {
    // The sign marks a leap month: -4 becomes 闰 followed by the name of month 4.
    std::string text = month_ < 0 ? "闰" : "";
    text += lunarMonthName(std::abs(month_));
    return text;
}

// Writes digit by digit without place words, 2024 as 二〇二四; a minus sign is copied as it is.
std::string LunarDate::yearInChinese() const {
    std::string text;
    for (const char c : std::to_string(year_)) {
        if (c >= '0' && c <= '9') {
            text += chineseDigits[c - '0'];
        } else {
            text += c;
        }
    }
    return text;
}

std::string LunarDate::toString() const {
    return yearInChinese() + "年" + monthName() + "月" + std::string(lunarDayName(day_));
}

} // namespace ovantu::calendar
