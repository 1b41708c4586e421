#pragma once
// The record of confirmed picker moments under "historyTimeList".

#include "kit/models/PickerModels.h"

#include <QString>

namespace ovantu {
class SettingsController;
}

namespace ovantu::kit {

inline constexpr auto historyTimeListKey = "historyTimeList";

// The stored record in its stored order (newest first); empty when absent,
// damaged or the store is not ready.
HistoryTimes readHistoryTimes();

// Puts (label, ms) in front of the record, keeps 30 unique labels, stores it
// and refreshes `settings`' listeners (when given). A store that is not ready
// ignores the write.
void storeHistoryTime(SettingsController* settings, const QString& label, qint64 epochMilliseconds);

} // namespace ovantu::kit
