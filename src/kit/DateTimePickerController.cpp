/*
 * Drives a date-time picker for QML: each wheel move goes to a DateTimePickerState, then changed()
 * makes the bindings read its columns again. start() replaces that state and with it the wheel
 * positions so far; the constructor calls it, so the getters have a state to read from the
 * beginning. confirm() is the step that writes to the stored history.
 */
#include "kit/DateTimePickerController.h"

#include "kit/QtTexts.h"

#include "frame/ControllerRegistry.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "calendar/TrueSolarTime.h"
#include "kit/PickerHistory.h"

#include <QDateTime>

namespace ovantu::kit {
namespace {

// Row i shows the value i, so a row number can serve directly as the hour or minute: row 7 of the
// hours reads "07点".
QStringList twoDigitTexts(int count, const QString& suffix)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString::number(i).rightJustified(2, u'0') + suffix);
    return out;
}

} // namespace

DateTimePickerController::DateTimePickerController(QObject* parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_settings(sharedController<SettingsController>())
{
    // This first start uses the system clock; a clock set through setClockForTesting comes later
    // and affects now() only.
    start(m_clock(), 0);
}

DateTimePickerController::~DateTimePickerController() = default;

void DateTimePickerController::start(qint64 initialMs, int mode)
{
    m_state = std::make_unique<DateTimePickerState>(pickerDateRange(solarDateOfEpochMilliseconds(initialMs)), mode);
    // Where the opening moment stands in the record; only the log uses it.
    const std::string label = calendar::lunarDateCaption(solarDateOfEpochMilliseconds(initialMs));
    const HistoryTimes history = readHistoryTimes();
    int place = -1;
    // The label is the lunar caption, the same kind of text the record is searched by. Place 0 is
    // the newest entry, and -1 means that the moment is not in the record.
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (history[i].first == label)
            place = static_cast<int>(i);
    }
    debugLog("picker history place: " + std::to_string(place));
    emit changed();
}

void DateTimePickerController::setYearIndex(int i)
{
    m_state->selectYear(i);
    emit changed();
}

void DateTimePickerController::setMonthIndex(int i)
{
    m_state->selectMonth(i);
    emit changed();
}

void DateTimePickerController::setDayIndex(int i)
{
    m_state->selectDay(i);
    emit changed();
}

void DateTimePickerController::setHour(int h)
{
    m_state->setHour(h);
    emit changed();
}

void DateTimePickerController::setMinute(int m)
{
    m_state->setMinute(m);
    emit changed();
}

void DateTimePickerController::setMode(int mode)
{
    debugLog("当前选中 " + std::to_string(mode));
    m_state->onModeChanged(mode);
    emit changed();
}

void DateTimePickerController::now()
{
    m_state->onNow(solarDateOfEpochMilliseconds(m_clock()));
    emit changed();
}

qint64 DateTimePickerController::confirm()
{
    // The result is held by value, so a slot on confirmed() may call start() and replace m_state
    // without changing what is returned. Storing comes before the signal, so such a slot already
    // finds the moment in the record.
    const DateTimePickerState::Confirmation c = m_state->confirm();
    storeHistoryTime(m_settings, QString::fromStdString(c.label), c.epochMilliseconds);
    emit confirmed(c.epochMilliseconds, c.mode);
    return c.epochMilliseconds;
}

int DateTimePickerController::mode() const { return m_state->mode(); }
QStringList DateTimePickerController::yearTexts() const { return toQStringList(columns().yearTexts); }
QStringList DateTimePickerController::monthTexts() const { return toQStringList(columns().monthTexts); }
QStringList DateTimePickerController::dayTexts() const { return toQStringList(columns().dayTexts); }
QStringList DateTimePickerController::hourTexts() const { return twoDigitTexts(24, QStringLiteral("点")); }
QStringList DateTimePickerController::minuteTexts() const { return twoDigitTexts(60, QStringLiteral("分")); }
int DateTimePickerController::yearIndex() const { return columns().yearIndex; }
int DateTimePickerController::monthIndex() const { return columns().monthIndex; }
int DateTimePickerController::dayIndex() const { return columns().dayIndex; }
int DateTimePickerController::hour() const { return columns().hour; }
int DateTimePickerController::minute() const { return columns().minute; }
// Worked out from the state on each read, so it follows the wheels before anything is confirmed.
qint64 DateTimePickerController::finalTime() const { return epochMillisecondsOf(m_state->finalTime()); }

} // namespace ovantu::kit
