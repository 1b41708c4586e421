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

// A moment the charts can be cast for: 1900-01-01 00:00 … 2099-12-31 23:59:59
// China Standard Time.
bool isChartableMoment(qint64 epochMilliseconds);

} // namespace ovantu::liurenpages
