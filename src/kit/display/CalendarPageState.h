#pragma once
// The calendar page's state for QML: the month the grid shows (42 cells), the
// selected day and its card (lunar line, pillars, solar terms, 宜 and 忌, the
// holiday), the picker mode last confirmed, and the handlers of the grid, the
// header and the date-time picker. Everything is computed in C++ from the
// calendar core; the page only lays it out.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>

namespace ovantu {
class SettingsController;
}

namespace ovantu::kitdisplay {

class CalendarPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Epoch milliseconds (China Standard Time) of the focused and selected days.
    Q_PROPERTY(qint64 focusedDay READ focusedDay NOTIFY dayChanged)
    Q_PROPERTY(qint64 selectedDay READ selectedDay NOTIFY dayChanged)
    Q_PROPERTY(int focusedYear READ focusedYear NOTIFY dayChanged)
    Q_PROPERTY(int focusedMonth READ focusedMonth NOTIFY dayChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY dayChanged)
    // 42 maps {year, month, day, inMonth, enabled, isTerm, secondLine,
    // holidayMark, selected, today}.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY dayChanged)
    Q_PROPERTY(QStringList yiList READ yiList NOTIFY cardChanged)
    Q_PROPERTY(QStringList jiList READ jiList NOTIFY cardChanged)
    Q_PROPERTY(QString lunarLine READ lunarLine NOTIFY cardChanged)
    Q_PROPERTY(QString pillarLine READ pillarLine NOTIFY cardChanged)
    Q_PROPERTY(QVariantMap termInfo READ termInfo NOTIFY cardChanged)
    Q_PROPERTY(QString holidayName READ holidayName NOTIFY cardChanged)
    Q_PROPERTY(QString openedAt READ openedAt NOTIFY cardChanged)
    Q_PROPERTY(int pickerMode READ pickerMode NOTIFY pickerModeChanged)
    Q_PROPERTY(bool started READ isStarted NOTIFY cardChanged)
    // How many times the card was computed (a same-day tap must not add one).
    Q_PROPERTY(int loadCount READ loadCount NOTIFY cardChanged)

public:
    explicit CalendarPageState(QObject* parent = nullptr);

    // Start: selectedDay := focusedDay, the card for it, openedAt.
    Q_INVOKABLE void initState();
    // A tap on a day of the grid; the same calendar day changes nothing.
    Q_INVOKABLE void onDaySelected(int year, int month, int day);
    // The month was paged by `delta` months (arrows or a swipe): its 1st is
    // selected. Paging beyond 1900-01 or 2099-12 does nothing.
    Q_INVOKABLE void onPageChanged(int delta);
    // "今天".
    Q_INVOKABLE void onTodayPressed();
    // The moment the picker opens on: focusedDay, with the current hour and
    // minute added when its time of day is exactly 00:00:00.
    Q_INVOKABLE qint64 pickerInitialMoment() const;
    // The picker's 确定 with the picked moment and the picker's mode.
    Q_INVOKABLE void onPickerConfirmed(qint64 epochMilliseconds, int mode);

    qint64 focusedDay() const { return m_focusedDay; }
    qint64 selectedDay() const { return m_selectedDay; }
    int focusedYear() const;
    int focusedMonth() const;
    QString monthTitle() const;
    QVariantList cells() const { return m_cells; }
    QStringList yiList() const { return m_yiList; }
    QStringList jiList() const { return m_jiList; }
    QString lunarLine() const { return m_lunarLine; }
    QString pillarLine() const { return m_pillarLine; }
    QVariantMap termInfo() const { return m_termInfo; }
    QString holidayName() const { return m_holidayName; }
    QString openedAt() const { return m_openedAt; }
    int pickerMode() const { return m_pickerMode; }
    bool isStarted() const { return m_started; }
    int loadCount() const { return m_loadCount; }

    // Tests: the present moment (epoch milliseconds).
    void setClockForTesting(std::function<qint64()> clock);

signals:
    void dayChanged();
    void cardChanged();
    void pickerModeChanged();

private:
    qint64 now() const;
    // The card of `day`'s date at `clock`'s time of day.
    void loadCalendarDay(qint64 day, qint64 clock);
    void selectDay(qint64 day);
    // Rebuilds the grid's cells (the month's texts only when the month changed).
    void refreshCells();

    SettingsController* m_settings = nullptr;
    std::function<qint64()> m_clock;
    qint64 m_focusedDay = 0;
    qint64 m_selectedDay = 0;
    QStringList m_yiList;
    QStringList m_jiList;
    QString m_lunarLine;
    QString m_pillarLine;
    QVariantMap m_termInfo;
    QString m_holidayName;
    QString m_openedAt;
    int m_pickerMode = 0;
    bool m_started = false;
    int m_loadCount = 0;
    int m_cellsYear = 0;
    int m_cellsMonth = 0;
    QVariantList m_monthCells; // the month's cells without the selected / today flags
    QVariantList m_cells;
};

} // namespace ovantu::kitdisplay
