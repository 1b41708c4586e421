#include "kit/PickerHistory.h"

#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"

namespace ovantu::kit {

// The record is read and written as text rather than through a QJsonObject,
// which would sort the labels and lose the newest-first order.
HistoryTimes readHistoryTimes()
{
    const std::optional<QString> text = PreferenceStore::instance().getString(QString::fromLatin1(historyTimeListKey));
    if (!text)
        return {};
    return parseHistoryTimes(text->toStdString());
}

void storeHistoryTime(SettingsController* settings, const QString& label, qint64 epochMilliseconds)
{
    const HistoryTimes times = pushHistoryTime(readHistoryTimes(), label.toStdString(), epochMilliseconds);
    PreferenceStore::instance().setString(QString::fromLatin1(historyTimeListKey),
                                          QString::fromStdString(historyTimesText(times)));
    if (settings)
        settings->update();
}

} // namespace ovantu::kit
