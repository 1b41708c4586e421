/*
 * Holds the focused and selected moments as epoch milliseconds, read as China time, and derives
 * the day card and the month grid from them. Each handler that moves the day first loads the card,
 * then calls selectDay(), which sets both moments, refreshes the cells and emits dayChanged. The
 * handlers keep the day between kFirstMs and kLastMs. initState() has to run before the grid marks
 * a selected day.
 */
#include "kit/display/CalendarPageState.h"

#include "frame/ControllerRegistry.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "calendar/DateTime.h"
#include "calendar/SolarDate.h"
#include "kit/display/models/CalendarMonth.h"

#include <QDateTime>

#include <algorithm>

namespace ovantu::kitdisplay {

namespace {

calendar::DateTime chinaTime(qint64 ms) { return calendar::chinaDateTimeFromEpochMilliseconds(ms); }

qint64 msOf(int year, int month, int day, int hour, int minute, int second)
{
    return calendar::epochMillisecondsOfChinaDateTime({year, month, day, hour, minute, second, 0});
}

// Compares dates, not milliseconds, because a selected moment may carry a time of day.
bool sameDay(const calendar::DateTime& a, const calendar::DateTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

QStringList toQt(const std::vector<std::string>& list)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& s : list)
        out << QString::fromStdString(s);
    return out;
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString ymdHm(const calendar::DateTime& t)
{
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(t.year, 4, 10, QLatin1Char('0'))
        .arg(twoDigits(t.month), twoDigits(t.day), twoDigits(t.hour), twoDigits(t.minute));
}

// The first and last moments a day of the grid may hold.
const qint64 kFirstMs = msOf(kCalendarFirstYear, 1, 1, 0, 0, 0);
const qint64 kLastMs = msOf(kCalendarLastYear, 12, 31, 23, 59, 59);

} // namespace

CalendarPageState::CalendarPageState(QObject* parent)
    : QObject(parent), m_settings(sharedController<SettingsController>())
{
    // A system clock outside the calendar's years still opens on a date the grid can build.
    m_focusedDay = std::clamp(now(), kFirstMs, kLastMs);
    refreshCells();
}

// Resets the focus and the cells but neither the selection nor the card, and emits nothing; a
// following initState() carries the new focus into both.
void CalendarPageState::setClockForTesting(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
    m_focusedDay = std::clamp(now(), kFirstMs, kLastMs);
    refreshCells();
}

qint64 CalendarPageState::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

int CalendarPageState::focusedYear() const { return chinaTime(m_focusedDay).year; }
int CalendarPageState::focusedMonth() const { return chinaTime(m_focusedDay).month; }

QString CalendarPageState::monthTitle() const
{
    return QString::fromStdString(calendarMonthTitle(focusedYear(), focusedMonth()));
}

void CalendarPageState::initState()
{
    // The selection, openedAt and the started flag are set before the card is loaded, because
    // loading emits cardChanged, which is also the notification for openedAt and started. The
    // cells are refreshed after the flag is on, or the selected day would stay unmarked.
    m_selectedDay = m_focusedDay;
    m_openedAt = ymdHm(chinaTime(now()));
    debugLog(m_openedAt.toStdString());
    m_started = true;
    loadCalendarDay(m_focusedDay, m_focusedDay);
    refreshCells();
    emit dayChanged();
}

// The date comes from one moment and the time of day from the other: a day at 00:00 with a clock
// at 14:30:05 gives that day's card for 14:30:05. The isZiShi setting is read at each load, so a
// change to it shows from the next load on.
void CalendarPageState::loadCalendarDay(qint64 day, qint64 clock)
{
    const calendar::DateTime d = chinaTime(day);
    const calendar::DateTime c = chinaTime(clock);
    const CalendarDayCard card =
        kitdisplay::loadCalendarDay(d.year, d.month, d.day, c.hour, c.minute, c.second, m_settings->isZiShi());
    m_yiList = toQt(card.yiList);
    m_jiList = toQt(card.jiList);
    m_lunarLine = QString::fromStdString(card.lunarLine);
    m_pillarLine = QString::fromStdString(card.pillarLine);
    // Insertion only overwrites equal keys, so without clearing, the previous day's terms would
    // remain.
    m_termInfo.clear();
    for (const auto& [key, value] : card.termInfo)
        m_termInfo.insert(QString::fromStdString(key), QString::fromStdString(value));
    m_holidayName = QString::fromStdString(card.holidayName);
    ++m_loadCount;
    emit cardChanged();
}

// The cells are rebuilt before the signal because QML reads them on dayChanged.
void CalendarPageState::selectDay(qint64 day)
{
    m_selectedDay = m_focusedDay = day;
    refreshCells();
    emit dayChanged();
}

void CalendarPageState::onDaySelected(int year, int month, int day)
{
    const qint64 picked = msOf(year, month, day, 0, 0, 0);
    if (picked < kFirstMs || picked > kLastMs)
        return;
    // Returning here keeps the selection's time of day and avoids a second load. Before
    // initState() the selection is still 0, a moment on 1 January 1970, so the started flag keeps
    // a tap on that date from being ignored.
    if (m_started && sameDay(chinaTime(picked), chinaTime(m_selectedDay)))
        return;
    loadCalendarDay(picked, now());
    selectDay(picked);
}

void CalendarPageState::onPageChanged(int delta)
{
    // Months are counted from year 0, so paging crosses years without special cases. From January
    // 2024 with delta -1: 2024 * 12 + 0 - 1 = 24287, which gives year 2023 and remainder 11, hence
    // December.
    int month = focusedYear() * 12 + (focusedMonth() - 1) + delta;
    const int year = month / 12;
    month = month % 12 + 1;
    if (year < kCalendarFirstYear || year > kCalendarLastYear)
        return;
    const qint64 first = msOf(year, month, 1, 0, 0, 0);
    debugLog("onPageChanged: " + calendar::SolarDate::fromYmd(year, month, 1).toYmdHms());
    loadCalendarDay(first, now());
    selectDay(first);
}

void CalendarPageState::onTodayPressed()
{
    debugLog("month");
    const qint64 t = std::clamp(now(), kFirstMs, kLastMs);
    loadCalendarDay(t, t);
    selectDay(t);
}

qint64 CalendarPageState::pickerInitialMoment() const
{
    calendar::DateTime f = chinaTime(m_focusedDay);
    // Exactly midnight is what a tap or paging leaves behind, a day without a time. The seconds
    // stay 0 when the current hour and minute are filled in.
    if (f.hour == 0 && f.minute == 0 && f.second == 0 && f.millisecond == 0) {
        const calendar::DateTime n = chinaTime(now());
        f.hour = n.hour;
        f.minute = n.minute;
    }
    return calendar::epochMillisecondsOfChinaDateTime(f);
}

void CalendarPageState::onPickerConfirmed(qint64 epochMilliseconds, int mode)
{
    const qint64 picked = std::clamp(epochMilliseconds, kFirstMs, kLastMs);
    debugLog("------onConfirm------" + calendar::SolarDate::fromDateTime(chinaTime(picked)).toYmdHms());
    loadCalendarDay(picked, now());
    selectDay(picked);
    // Any mode other than 1 counts as 0, and the signal goes out only when the stored mode really
    // changes.
    const int newMode = mode == 1 ? 1 : 0;
    if (newMode != m_pickerMode) {
        m_pickerMode = newMode;
        emit pickerModeChanged();
    }
}

void CalendarPageState::refreshCells()
{
    const calendar::DateTime focused = chinaTime(m_focusedDay);
    // The month's texts are rebuilt only when the focus enters another month. The cached year and
    // month start at 0, so the first call always builds them.
    if (focused.year != m_cellsYear || focused.month != m_cellsMonth) {
        m_cellsYear = focused.year;
        m_cellsMonth = focused.month;
        m_monthCells.clear();
        for (const CalendarDayCell& c : buildCalendarMonth(focused.year, focused.month)) {
            m_monthCells.append(QVariantMap{
                {"year", c.year}, {"month", c.month}, {"day", c.day}, {"inMonth", c.inMonth},
                {"enabled", c.enabled}, {"isTerm", c.isTerm}, {"secondLine", QString::fromStdString(c.secondLine)},
                {"holidayMark", QString::fromStdString(c.holidayMark)}});
        }
    }
    const calendar::DateTime selected = chinaTime(m_selectedDay);
    const calendar::DateTime today = chinaTime(now());
    m_cells.clear();
    // The flags are set on copies, leaving the cached cells without them, and are worked out on
    // each refresh because both the selection and the present day can move.
    for (const QVariant& v : std::as_const(m_monthCells)) {
        QVariantMap cell = v.toMap();
        const calendar::DateTime d{cell["year"].toInt(), cell["month"].toInt(), cell["day"].toInt(), 0, 0, 0, 0};
        cell.insert("selected", m_started && sameDay(d, selected));
        cell.insert("today", sameDay(d, today));
        m_cells.append(cell);
    }
}

} // namespace ovantu::kitdisplay
