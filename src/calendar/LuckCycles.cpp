/*
 * Turns a birth moment into the start of the ten-year lucks and then into the sequence of lucks.
 * LuckStart::of measures the minutes to the neighbouring jie, fromMinutes splits them into an
 * offset, startSolar adds that offset to the birth, and decadeLucks lays out ten spans from the
 * year it reaches. Each span carries the birth month and hour pillars as positions in the sixty,
 * so its yearly entries need no access to the birth date.
 */
#include "calendar/LuckCycles.h"

#include "calendar/StemBranchTables.h"

#include <algorithm>

namespace ovantu::calendar {

std::string AnnualLuck::ganZhi() const { return jiaZiAt(jiaZiIndex()); }

std::string AnnualLuck::xunKong() const { return xunKongOf(ganZhi()); }

std::string MinorLuck::ganZhi() const { return jiaZiAt(jiaZiIndex()); }

std::string MinorLuck::xunKong() const { return xunKongOf(ganZhi()); }

// Index 0 has position -1, so it must be caught before the lookup in the sixty.
std::string DecadeLuck::ganZhi() const { return index == 0 ? std::string{} : jiaZiAt(jiaZiIndex()); }

std::string DecadeLuck::xunKong() const { return index == 0 ? std::string{} : xunKongOf(ganZhi()); }

std::vector<AnnualLuck> DecadeLuck::annualLucks() const {
    // Clamped at 0 by yearCount(), so the cast to an unsigned size below cannot wrap.
    const int count = yearCount();
    std::vector<AnnualLuck> lucks;
    lucks.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        lucks.push_back(annualLuck(j));
    return lucks;
}

std::vector<MinorLuck> DecadeLuck::minorLucks() const {
    const int count = yearCount();
    std::vector<MinorLuck> lucks;
    lucks.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        lucks.push_back(minorLuck(j));
    return lucks;
}

LuckStart LuckStart::of(const FourPillars& pillars, int gender) {
    const LunarDate& birth = pillars.lunar();
    // The exact stem changes at the 立春 moment, so a birth between lunar new year and 立春 still has
    // the parity of the old year.
    const bool yang = birth.yearStemExact() % 2 == 0;
    const bool forward = (yang && gender == 1) || (!yang && gender != 1);
    // The jie at or before the birth and the one strictly after it.
    const SolarDate& moment = birth.solar();
    // A jie lies within about 31 days of the birth: [0, 44640] minutes.
    const int minutes = static_cast<int>(forward ? birth.nextJie().solar.minutesAfter(moment)
                                                 : moment.minutesAfter(birth.prevJie().solar));
    return fromMinutes(birth, forward, minutes);
}

// Example: 10000 minutes give 2 years (8640), then 3 months (1080), 23 days (276), and the last 4
// minutes become 8 hours.
LuckStart LuckStart::fromMinutes(const LunarDate& birth, bool forward, int minutes) {
    LuckStart start(birth);
    start.lunar_.fourPillarsCache_.reset();
    start.forward_ = forward;
    // A negative span counts as zero, which puts the start at the birth itself.
    const int m = std::max(0, minutes);
    start.startYears_ = m / 4320;
    start.startMonths_ = (m - start.startYears_ * 4320) / 360;
    const int r = m - start.startYears_ * 4320 - start.startMonths_ * 360; // [0, 359]
    start.startDays_ = r / 12;
    start.startHours_ = (r - start.startDays_ * 12) * 2;
    return start;
}

SolarDate LuckStart::startSolar() const {
    return lunar_.solar().nextYear(startYears_).nextMonth(startMonths_).nextDay(startDays_).nextHour(startHours_);
}

std::vector<DecadeLuck> LuckStart::decadeLucks() const {
    const int birthYear = lunar_.solar().year();
    const int startYear = startSolar().year();
    const int monthPillar = jiaZiIndexOf(lunar_.monthGanZhiExact());
    const int hourPillar = jiaZiIndexOf(lunar_.hourGanZhi());
    std::vector<DecadeLuck> lucks;
    lucks.reserve(10);
    for (int i = 0; i < 10; ++i) {
        DecadeLuck luck;
        luck.index = i;
        if (i == 0) {
            luck.startYear = birthYear;
            // With a start in the birth year this lies one year before startYear, and yearCount()
            // becomes 0.
            luck.endYear = startYear - 1;
            luck.startAge = 1;
        } else {
            // Born 1990 with a start in 1997: index 0 covers 1990 to 1996, index 1 covers 1997 to
            // 2006 from age 8, index 2 begins in 2007 at age 18.
            luck.startYear = startYear + 10 * (i - 1);
            luck.endYear = luck.startYear + 9;
            luck.startAge = luck.startYear - birthYear + 1;
        }
        luck.forward = forward_;
        luck.monthPillar = monthPillar;
        luck.hourPillar = hourPillar;
        lucks.push_back(luck);
    }
    return lucks;
}

} // namespace ovantu::calendar
