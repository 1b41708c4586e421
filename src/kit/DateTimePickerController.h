#pragma once
// The date-time picker sheet's state for QML: the five wheels' items and
// positions in 公历 or 农历, the wheel operations, 现在, the mode switch and 确定.

#include "kit/models/PickerModels.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

namespace ovantu {
class SettingsController;
}

namespace ovantu::kit {

class DateTimePickerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(QStringList yearTexts READ yearTexts NOTIFY changed)
    Q_PROPERTY(QStringList monthTexts READ monthTexts NOTIFY changed)
    Q_PROPERTY(QStringList dayTexts READ dayTexts NOTIFY changed)
    Q_PROPERTY(QStringList hourTexts READ hourTexts CONSTANT)
    Q_PROPERTY(QStringList minuteTexts READ minuteTexts CONSTANT)
    Q_PROPERTY(int yearIndex READ yearIndex NOTIFY changed)
    Q_PROPERTY(int monthIndex READ monthIndex NOTIFY changed)
    Q_PROPERTY(int dayIndex READ dayIndex NOTIFY changed)
    Q_PROPERTY(int hour READ hour NOTIFY changed)
    Q_PROPERTY(int minute READ minute NOTIFY changed)
    // Epoch milliseconds of the moment the wheels now show.
    Q_PROPERTY(qint64 finalTime READ finalTime NOTIFY changed)

public:
    explicit DateTimePickerController(QObject* parent = nullptr);
    ~DateTimePickerController() override;

    // Starts on `initialMs` (epoch milliseconds) in `mode` (0 公历, 1 农历)
    // with the range 1900-01-01 00:00 … 2099-12-31 00:00.
    Q_INVOKABLE void start(qint64 initialMs, int mode);

    Q_INVOKABLE void setYearIndex(int i);
    Q_INVOKABLE void setMonthIndex(int i);
    Q_INVOKABLE void setDayIndex(int i);
    Q_INVOKABLE void setHour(int h);
    Q_INVOKABLE void setMinute(int m);
    // The 公历 / 农历 switch.
    Q_INVOKABLE void setMode(int mode);
    // 现在.
    Q_INVOKABLE void now();
    // 确定: records the moment in "historyTimeList", emits confirmed() and
    // returns its epoch milliseconds.
    Q_INVOKABLE qint64 confirm();

    int mode() const;
    QStringList yearTexts() const;
    QStringList monthTexts() const;
    QStringList dayTexts() const;
    QStringList hourTexts() const;
    QStringList minuteTexts() const;
    int yearIndex() const;
    int monthIndex() const;
    int dayIndex() const;
    int hour() const;
    int minute() const;
    qint64 finalTime() const;

    // Tests: the present moment used by now().
    void setClockForTesting(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void changed();
    void confirmed(qint64 epochMilliseconds, int mode);

private:
    const PickerColumns& columns() const { return m_state->columns(); }

    std::unique_ptr<DateTimePickerState> m_state;
    std::function<qint64()> m_clock;
    SettingsController* m_settings = nullptr;
};

} // namespace ovantu::kit
