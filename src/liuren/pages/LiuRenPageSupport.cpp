/*
 * Gives the Liu Ren pages a replaceable clock, the pillar list of a moment, two date texts and a
 * range test. Moments travel as epoch milliseconds and become China Standard Time fields only
 * inside each helper. The clock is the one piece of shared mutable state.
 */
#include "liuren/pages/LiuRenPageSupport.h"

#include "base/DebugLog.h"
#include "calendar/CalendarError.h"
#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/TrueSolarTime.h"
#include "kit/display/models/ChartComponents.h"

#include <QDateTime>

namespace ovantu::liurenpages {
namespace {

std::function<qint64()>& clock()
{
    // Built on first use, so a call made during static initialisation already finds a working
    // clock.
    static std::function<qint64()> c = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

} // namespace

qint64 presentMoment() { return clock()(); }

void setPresentMomentClock(std::function<qint64()> c)
{
    // An empty std::function would throw std::bad_function_call when called, so the system clock
    // takes its place.
    clock() = c ? std::move(c) : [] { return QDateTime::currentMSecsSinceEpoch(); };
}

std::vector<std::string> pillarInfoOf(qint64 ms, const SettingsController* settings)
{
    try {
        const auto moment = calendar::SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(ms));
        // Without a settings controller the zi-hour flag counts as false.
        return calendar::buildPillarInfoList(moment, calendar::ziHourModeForSetting(settings && settings->isZiShi()));
    } catch (const calendar::CalendarError& error) {
        debugLog(std::string("六壬: 无法排出时间的干支 ") + error.what());
        return {};
    }
}

QString paddedDateText(qint64 ms)
{
    const auto t = calendar::chinaDateTimeFromEpochMilliseconds(ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

QString shortDateText(qint64 ms)
{
    const auto t = calendar::chinaDateTimeFromEpochMilliseconds(ms);
    return QStringLiteral("%1-%2-%3 %4:%5").arg(t.year).arg(t.month).arg(t.day).arg(t.hour).arg(t.minute);
}

bool isChartableMoment(qint64 ms)
{
    // The range is half-open: 2099-12-31 23:59:59.999 passes, 2100-01-01 00:00 does not.
    static const qint64 first = calendar::epochMillisecondsOfChinaDateTime({1900, 1, 1, 0, 0, 0, 0});
    static const qint64 last = calendar::epochMillisecondsOfChinaDateTime({2100, 1, 1, 0, 0, 0, 0});
    return ms >= first && ms < last;
}

} // namespace ovantu::liurenpages
