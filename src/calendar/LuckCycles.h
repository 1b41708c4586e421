#pragma once

// The luck cycles of a birth: when they start (起运), the ten ten-year lucks
// (大运), the years of each (流年) and the minor lucks (小运).

#include "calendar/FourPillars.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ovantu::calendar {

// One year of a ten-year luck. Its pillar is the year pillar that begins at
// the 立春 of `year`.
struct AnnualLuck {
    int index = 0; // position within its decade
    int year = 0;  // solar year
    int age = 0;   // the birth year is age 1
    // The position of ganZhi() in the sixty, [0, 59]. The pillar beginning at
    // the 立春 of a year Y is that of the year Y itself: 甲子 falls on the
    // years 4 + 60k.
    int jiaZiIndex() const { return ((year - 4) % 60 + 60) % 60; }
    std::string ganZhi() const;
    std::string xunKong() const;
};

// The minor luck of one year: the birth hour pillar moved by that year's age.
struct MinorLuck {
    int index = 0;
    bool forward = true;
    int age = 0;            // the age of the year it belongs to
    int hourPillar = 0;     // birth hour pillar, position [0, 59] in the cycle
    // The position of ganZhi() in the sixty, [0, 59].
    int jiaZiIndex() const {
        const int i = forward ? hourPillar + age : hourPillar - age;
        return (i % 60 + 60) % 60;
    }
    std::string ganZhi() const;
    std::string xunKong() const;
};

struct DecadeLuck {
    int index = 0;     // [0, 9]; 0 is the span from birth to the start, without a pillar
    int startYear = 0; // solar years, both inclusive
    int endYear = 0;
    int startAge = 0;  // the birth year is age 1
    bool forward = true;
    int monthPillar = 0; // birth month pillar (by the jie moment), position [0, 59]
    int hourPillar = 0;  // birth hour pillar, position [0, 59]

    // "" for index 0, else the month pillar moved `index` places.
    std::string ganZhi() const;
    // The position of ganZhi() in the sixty, [0, 59]; -1 for index 0.
    int jiaZiIndex() const {
        if (index == 0)
            return -1;
        const int i = forward ? monthPillar + index : monthPillar - index;
        return (i % 60 + 60) % 60;
    }
    // "" for index 0 (read the first minor luck for that span instead).
    std::string xunKong() const;
    // 10 entries from index 1 on; endYear - startYear + 1 for index 0 (none
    // when the lucks start in the birth year).
    std::vector<AnnualLuck> annualLucks() const;
    std::vector<MinorLuck> minorLucks() const;
    // The number of entries of each list, and entry j [0, yearCount() - 1] of
    // each without building the list.
    int yearCount() const { return index == 0 ? std::max(0, endYear - startYear + 1) : 10; }
    AnnualLuck annualLuck(int j) const { return AnnualLuck{j, startYear + j, startAge + j}; }
    MinorLuck minorLuck(int j) const { return MinorLuck{j, forward, index == 0 ? j + 1 : j + startAge, hourPillar}; }
};

class LuckStart {
public:
    // gender 1 is male, any other value female. Men of a yang year and women of
    // a yin year count forward to the next jie, the others back to the last one;
    // three days of that span make one year.
    static LuckStart of(const FourPillars& pillars, int gender);
    // The split of M minutes: 4320 a year, 360 a month, 12 a day, 1 = 2 hours.
    static LuckStart fromMinutes(const LunarDate& birth, bool forward, int minutes);

    int startYears() const { return startYears_; }
    int startMonths() const { return startMonths_; }
    int startDays() const { return startDays_; }
    int startHours() const { return startHours_; }
    bool forward() const { return forward_; }
    const LunarDate& lunar() const { return lunar_; }

    // The birth moment moved on by the years, months, days and hours, in this order.
    SolarDate startSolar() const;
    std::vector<DecadeLuck> decadeLucks() const;

private:
    explicit LuckStart(const LunarDate& lunar) : lunar_(lunar) {}

    LunarDate lunar_;
    bool forward_ = true;
    int startYears_ = 0;
    int startMonths_ = 0;
    int startDays_ = 0;
    int startHours_ = 0;
};

} // namespace ovantu::calendar
