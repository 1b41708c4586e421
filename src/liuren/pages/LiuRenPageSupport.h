#pragma once
// Small helpers shared by the Liu Ren page states: the replaceable clock, the
// pillar info list of a moment and the two date texts of the pickers.

#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ovantu::liurenpages {

// The present moment in epoch milliseconds; tests replace the clock (an empty
// function restores the system clock).
qint64 presentMoment();
void setPresentMomentClock(std::function<qint64()> clock);

// The pillar info list of a moment under the zi-hour setting; empty (and a log
// line) for a moment the calendar cannot place.
std::vector<std::string> pillarInfoOf(qint64 epochMilliseconds, const SettingsController* settings);

// "2024-07-09 08:05" and "2024-7-9 8:5" (the picker's text after a pick).
QString paddedDateText(qint64 epochMilliseconds);
QString shortDateText(qint64 epochMilliseconds);

// The true solar moment of a clock moment in a region: the clock moment
// corrected by the region's longitude row and by the equation-of-time row of
// the clock moment's own month and day, with the two rows as stored. It is
// always taken from a clock moment, so a second confirmation of a region gives
// the same moment. Nothing when the region's longitude is no number.
struct TrueSolarMoment {
    qint64 moment = 0; // epoch milliseconds, whole seconds
    QList<TextMap> rows;
};
std::optional<TrueSolarMoment> trueSolarMomentOf(qint64 clockMilliseconds, const QStringList& region);

// A moment the charts can be cast for: 1900-01-01 00:00 … 2099-12-31 23:59:59
// China Standard Time.
bool isChartableMoment(qint64 epochMilliseconds);

} // namespace ovantu::liurenpages
