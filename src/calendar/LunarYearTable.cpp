#include "calendar/LunarYearTable.h"

#include "calendar/Astronomy.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <numbers>

namespace ovantu::calendar {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double j2000 = 2451545;

// Years whose leap month is fixed: a leap eleventh month as the 14th month of
// the table, and a leap twelfth month as the 15th (tested in this order).
constexpr int leapEleventhYears[] = {
    75, 94, 170, 265, 322, 398, 469, 553, 583, 610, 678, 735, 754, 773, 849, 887, 936, 1050, 1069, 
    1126, 1145, 1164, 1183, 1259, 1278, 1308, 1373, 1403, 1441, 1460, 1498, 1555, 1593, 1612, 1631, 
    1642, 2033, 2128, 2147, 2242, 2614, 2728, 2910, 3062, 3244, 3339, 3616, 3711, 3730, 3825, 4007, 
    4159, 4197, 4322, 4341, 4379, 4417, 4531, 4599, 4694, 4713, 4789, 4808, 4971, 5085, 5104, 5161, 
    5180, 5199, 5294, 5305, 5476, 5677, 5696, 5772, 5791, 5848, 5886, 6049, 6068, 6144, 6163, 6258, 
    6402, 6440, 6497, 6516, 6630, 6641, 6660, 6679, 6736, 6774, 6850, 6869, 6899, 6918, 6994, 7013, 
    7032, 7051, 7070, 7089, 7108, 7127, 7146, 7222, 7271, 7290, 7309, 7366, 7385, 7404, 7442, 7461, 
    7480, 7491, 7499, 7594, 7624, 7643, 7662, 7681, 7719, 7738, 7814, 7863, 7882, 7901, 7939, 7958, 
    7977, 7996, 8034, 8053, 8072, 8091, 8121, 8159, 8186, 8216, 8235, 8254, 8273, 8311, 8330, 8341, 
    8349, 8368, 8444, 8463, 8474, 8493, 8531, 8569, 8588, 8626, 8664, 8683, 8694, 8702, 8713, 8721, 
    8751, 8789, 8808, 8816, 8827, 8846, 8884, 8903, 8922, 8941, 8971, 9036, 9066, 9085, 9104, 9123, 
    9142, 9161, 9180, 9199, 9218, 9256, 9294, 9313, 9324, 9343, 9362, 9381, 9419, 9438, 9476, 9514, 
    9533, 9544, 9552, 9563, 9571, 9582, 9601, 9639, 9658, 9666, 9677, 9696, 9734, 9753, 9772, 9791, 
    9802, 9821, 9886, 9897, 9916, 9935, 9954, 9973, 9992
};
constexpr int leapTwelfthYears[] = {
    37, 56, 113, 132, 151, 189, 208, 227, 246, 284, 303, 341, 360, 379, 417, 436, 458, 477, 496, 515, 
    534, 572, 591, 629, 648, 667, 697, 716, 792, 811, 830, 868, 906, 925, 944, 963, 982, 1001, 1020, 
    1039, 1058, 1088, 1153, 1202, 1221, 1240, 1297, 1335, 1392, 1411, 1422, 1430, 1517, 1525, 1536, 
    1574, 3358, 3472, 3806, 3988, 4751, 4941, 5066, 5123, 5275, 5343, 5438, 5457, 5495, 5533, 5552, 
    5715, 5810, 5829, 5905, 5924, 6421, 6535, 6793, 6812, 6888, 6907, 7002, 7184, 7260, 7279, 7374, 
    7556, 7746, 7757, 7776, 7833, 7852, 7871, 7966, 8015, 8110, 8129, 8148, 8224, 8243, 8338, 8406, 
    8425, 8482, 8501, 8520, 8558, 8596, 8607, 8615, 8645, 8740, 8778, 8835, 8865, 8930, 8960, 8979, 
    8998, 9017, 9055, 9074, 9093, 9112, 9150, 9188, 9237, 9275, 9332, 9351, 9370, 9408, 9427, 9446, 
    9457, 9465, 9495, 9560, 9590, 9628, 9647, 9685, 9715, 9742, 9780, 9810, 9818, 9829, 9848, 9867, 
    9905, 9924, 9943, 9962, 10000
};

// Month numbers by month index modulo 12 (index 0 holds the winter solstice).
constexpr int monthCycle[12] = {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

bool contains(const int* begin, const int* end, int year) {
    return std::binary_search(begin, end, year);
}

// Two historical spans whose months are numbered one later, and the months
// at their ends that become a twelfth month.
bool inShiftedSpan(double jd) {
    return (jd >= 1724360 && jd < 1729794) || (jd >= 1807724 && jd < 1808699);
}
bool isSpanEnd(double jd) {
    return jd == 1729794 || jd == 1808699;
}

// Every table built is kept for the life of the process: 1900 to 2099 is
// about 200 small tables, and conversions over random years then cost a
// lookup instead of a build. No result depends on what is kept. A table is
// built outside the lock; when two threads build the same year at once, the
// first one stored wins and both get it.
class TableCache {
public:
    std::shared_ptr<const LunarYearTable> get(int year) {
        {
            std::lock_guard lock(mutex_);
            const auto found = tables_.find(year);
            if (found != tables_.end()) {
                return found->second;
            }
        }
        auto table = std::make_shared<const LunarYearTable>(LunarYearTable::compute(year));
        std::lock_guard lock(mutex_);
        return tables_.try_emplace(year, std::move(table)).first->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<int, std::shared_ptr<const LunarYearTable>> tables_;
};

TableCache& cache() {
    static TableCache instance;
    return instance;
}

} // namespace

std::string_view lunarMonthName(int month) {
    return month >= 1 && month <= 12 ? lunarMonthNames[static_cast<std::size_t>(month - 1)] : std::string_view{};
}

std::string LunarMonthInfo::toString() const {
    std::string text = std::to_string(lunarYear) + "年";
    if (month < 0) {
        text += "闰";
    }
    text += lunarMonthName(std::abs(month));
    text += "月(" + std::to_string(dayCount) + ")天";
    return text;
}

std::shared_ptr<const LunarYearTable> LunarYearTable::of(int year) {
    return cache().get(year);
}

LunarYearTable LunarYearTable::compute(int year) {
    // A date's table may be that of the year before or after it.
    checkSolarYear(year, 1);
    LunarYearTable table;
    table.year_ = year;

    // 1. The winter solstice before the year.
    const double f = std::floor((year - 2000) * 365.2422 + 180);
    double w = std::floor((f - 355 + 183) / 365.2422) * 365.2422 + 355;
    if (solarTermDay(w) > f) {
        w -= 365.2422;
    }

    // 2. Term days from that solstice; even entries are the principal terms.
    std::array<double, 26> jq{};
    for (int i = 0; i < 26; ++i) {
        jq[i] = solarTermDay(w + 15.2184 * i);
    }

    // 3. Exact term moments from 大雪 of the previous year to 惊蛰 of the next.
    for (int i = 0; i < termCount; ++i) {
        const double e = i == 0 ? jq[0] - 15.2184 : i <= 26 ? jq[i - 1] : jq[25] + 15.2184 * (i - 26);
        const double lon = std::floor((e + 293) / 365.2422 * 24) * pi / 12;
        double x = termTimeExact(lon);
        if (x - e > 5) {
            x = termTimeExact(lon - pi / 12);
        } else if (x - e < -5) {
            x = termTimeExact(lon + pi / 12);
        }
        table.termJulianDays_[i] = x + j2000;
        table.termMoments_[i] = SolarDate::fromJulianDay(x + j2000);
    }

    // 4. New moons from the one on or before the solstice day.
    double s = newMoonDay(jq[0]);
    if (s > jq[0]) {
        s -= 29.53;
    }
    std::array<double, 16> hs{};
    for (int i = 0; i < 16; ++i) {
        hs[i] = newMoonDay(s + 29.5306 * i);
    }

    // 5.-7. Month lengths, and the leap position L (16: none).
    std::array<int, monthCount> mi{};
    for (int i = 0; i < monthCount; ++i) {
        mi[i] = i;
    }
    int leap = 16;
    if (contains(std::begin(leapEleventhYears), std::end(leapEleventhYears), year)) {
        leap = 13;
    } else if (contains(std::begin(leapTwelfthYears), std::end(leapTwelfthYears), year)) {
        leap = 14;
    } else if (hs[13] <= jq[24]) {
        // Thirteen new moons before the next solstice: the first month without
        // a principal term is the leap month (found by 12 at the latest).
        leap = 12;
        for (int i = 1; i <= 12; ++i) {
            if (hs[i + 1] <= jq[2 * i]) {
                leap = i;
                break;
            }
        }
    }
    for (int i = leap; i < monthCount; ++i) {
        mi[i] -= 1;
    }

    // 8. Month numbers and lunar years.
    int lunarYear = year - 1;
    int previous = -1;
    for (int i = 0; i < monthCount; ++i) {
        const double jd = hs[i] + j2000;
        const int index = ((mi[i] % 12) + 12) % 12; // [0, 11]
        int number = monthCycle[index];
        if (inShiftedSpan(jd)) {
            number = monthCycle[(index + 1) % 12];
        } else if (isSpanEnd(jd)) {
            number = 12;
        }
        const int stored = i == leap ? -number : isSpanEnd(jd) ? -11 : number;
        if (previous < 0) {
            previous = number;
        }
        if (number < previous) {
            ++lunarYear;
        }
        table.months_[i] = LunarMonthInfo{lunarYear, stored, static_cast<int>(std::floor(hs[i + 1] - hs[i])), jd};
        previous = number;
    }
    return table;
}

int LunarYearTable::leapMonth() const {
    for (const auto& m : months_) {
        if (m.lunarYear == year_ && m.month < 0) {
            return -m.month;
        }
    }
    return 0;
}

std::optional<LunarMonthInfo> LunarYearTable::findMonth(int month) const {
    for (const auto& m : months_) {
        if (m.lunarYear == year_ && m.month == month) {
            return m;
        }
    }
    return std::nullopt;
}

std::optional<LunarMonthInfo> findLunarMonth(int lunarYear, int month) {
    return LunarYearTable::of(lunarYear)->findMonth(month);
}

LunarMonthInfo LunarMonthInfo::next(int n) const {
    if (n == 0) {
        return findLunarMonth(lunarYear, month).value_or(*this);
    }
    const bool forward = n > 0;
    long long k = forward ? n : -static_cast<long long>(n);
    int y = lunarYear;
    int m = month;
    int tableYear = lunarYear;
    std::size_t p = 0;
    int stalled = 0;
    for (;;) {
        const auto table = LunarYearTable::of(tableYear);
        const auto& list = table->months();
        // Position of the current month; when it is absent, p keeps its value.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].lunarYear == y && list[i].month == m) {
                p = i;
                break;
            }
        }
        const auto last = static_cast<long long>(list.size() - 1);
        const auto pos = static_cast<long long>(p);
        if (forward ? k < last - pos : pos >= k) {
            return list[static_cast<std::size_t>(forward ? pos + k : pos - k)];
        }
        const long long step = forward ? last - pos : pos;
        // A step that covers nothing happens once at a table's end; twice in a
        // row means the month is in no neighbouring table (a corrupt month).
        stalled = step == 0 ? stalled + 1 : 0;
        if (stalled > 1) {
            return list[p];
        }
        k -= step;
        const auto& edge = forward ? list.back() : list.front();
        y = edge.lunarYear;
        m = edge.month;
        tableYear += forward ? 1 : -1;
    }
}

} // namespace ovantu::calendar
