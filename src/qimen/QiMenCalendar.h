#pragma once

// The engine's view of the calendar core: the pillar info list of a moment and
// the solstices that the 置闰 method counts from, both under one zi-hour
// setting fixed when the source is made.

#include "qimen/QiMenModel.h"

namespace ovantu::qimen {

class CoreCalendarSource : public QiMenCalendarSource {
public:
    // isZiShi on: the day pillar stays with the calendar date until midnight.
    explicit CoreCalendarSource(bool isZiShi) : isZiShi_(isZiShi) {}

    // Empty for a moment the calendar core does not accept.
    PillarList pillarInfoList(const CivilDateTime& moment) const override;
    // The June 夏至 (kind 11) or December 冬至 (kind 23) of `year` among the
    // year table's term moments; nothing outside the calendar's range.
    std::optional<SolsticeMoment> solsticeDayPillar(int year, int kind) const override;

private:
    bool isZiShi_;
};

} // namespace ovantu::qimen
