#include "bazi/pages/BaZiInputFormState.h"

#include <QDateTime>
#include <QTimeZone>

#include "base/DebugLog.h"
#include "bazi/pages/BaZiChartPageState.h"
#include "calendar/SolarDate.h"
#include "calendar/TrueSolarTime.h"
#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "service/UserSessionController.h"

namespace ovantu::bazi::pages {

namespace {

namespace cal = ovantu::calendar;

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

cal::DateTime fromMilliseconds(qint64 ms)
{
    return cal::chinaDateTimeFromEpochMilliseconds(ms);
}

std::int64_t millisecondsOf(const cal::DateTime& t)
{
    return cal::epochMillisecondsOfChinaDateTime(t);
}

// The two rows of a region and a day: the longitude row, then the
// equation-of-time row of that day. Throws CalendarError for a longitude that
// is no number.
std::vector<cal::CorrectionRow> rowsOf(const QStringList& region, const cal::DateTime& day)
{
    return {cal::longitudeTimeOffset(region.value(3).toStdString()),
            cal::equationOfTimeRow(cal::SolarDate::fromDateTime(day))};
}

QList<TextMap> textMaps(const std::vector<cal::CorrectionRow>& rows)
{
    QList<TextMap> out;
    for (const auto& r : rows)
        out.append(TextMap{{"opt", qs(r.opt)}, {"date", qs(r.date)}});
    return out;
}

// The true solar moment (whole seconds) of a clock moment in a region, always
// from the clock moment and the rows of its own day; the clock moment cut to
// whole seconds when the region's longitude cannot be read.
cal::DateTime trueSolarOf(const cal::DateTime& clock, const QStringList& region)
{
    try {
        const std::int64_t seconds = cal::toTrueSolarSeconds(millisecondsOf(clock), rowsOf(region, clock));
        return fromMilliseconds(seconds * 1000);
    } catch (const std::exception& e) {
        debugLog(std::string("true solar time: ") + e.what());
        cal::DateTime t = clock;
        t.millisecond = 0;
        return t;
    }
}

} // namespace

BaZiInputFormState::BaZiInputFormState(QObject* parent)
    : PageState(parent), m_base(shared<BaseController>()), m_session(shared<UserSessionController>())
{
    shared<SettingsController>();
    m_clockMoment = BaZiChartPageState::presentMoment();
    m_trueSolarMoment = m_clockMoment;
    m_castMoment = m_clockMoment;
}

void BaZiInputFormState::setClockForTesting(std::function<qint64()> clock)
{
    BaZiChartPageState::setClockForTesting(std::move(clock));
}

void BaZiInputFormState::initState()
{
    m_dateText = qs(cal::formatDateTime(BaZiChartPageState::presentMoment(), "yyyy-MM-dd HH:mm"));
    m_sunTimeRadioVal = shared<SettingsController>()->loadSunTimeRadioVal();
    updateTrueSolarTime();
}

void BaZiInputFormState::updateTrueSolarTime()
{
    m_trueSolarMoment = trueSolarOf(m_clockMoment, m_base->region());
    emit changed();
}

void BaZiInputFormState::onDatePicked(double epochMilliseconds, int mode)
{
    const cal::DateTime d = fromMilliseconds(qint64(epochMilliseconds));
    m_dateText = qs(cal::formatDateTime(d, "yyyy-M-d H:m"));
    m_clockMoment = d;
    m_pickerMode = mode == 1 ? 1 : 0;
    try {
        m_base->setTimeCorrections(textMaps(rowsOf(m_base->region(), d)));
    } catch (const std::exception& e) {
        debugLog(std::string("true solar rows: ") + e.what());
    }
    updateTrueSolarTime();
}

void BaZiInputFormState::applyRegion(const QStringList& selection)
{
    const QStringList region = selection.size() >= 4 ? selection : m_base->region();
    std::vector<cal::CorrectionRow> rows;
    try {
        rows = rowsOf(region, m_clockMoment);
    } catch (const std::exception& e) {
        // A region whose longitude is no number changes nothing.
        debugLog(std::string("region refused: ") + e.what());
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return;
    }
    m_trueSolarMoment = trueSolarOf(m_clockMoment, region);
    emit changed();
    m_base->setTimeCorrections(textMaps(rows));
    m_base->setRegion(region);
    emit changed();
}

void BaZiInputFormState::onSunTimeChanged(int value)
{
    if (value != 0 && value != 1)
        return;
    m_sunTimeRadioVal = value;
    shared<SettingsController>()->saveSunTimeOption(value);
    emit changed();
}

void BaZiInputFormState::onGenderChanged(int value)
{
    if ((value != 1 && value != 2) || value == m_gender)
        return;
    m_gender = value;
    emit changed();
}

void BaZiInputFormState::reset()
{
    m_castMoment = BaZiChartPageState::presentMoment();
    m_clockMoment = m_castMoment;
    m_dateText = qs(cal::formatDateTime(m_clockMoment, "yyyy-MM-dd HH:mm"));
    updateTrueSolarTime();
}

bool BaZiInputFormState::submitCast()
{
    if (m_session->token().isEmpty()) {
        m_base->showLoginRequiredDialog();
        return false;
    }
    // The true solar time of the moment as it is now, never one kept from
    // another date or region.
    updateTrueSolarTime();
    m_castMoment = m_sunTimeRadioVal == 1 ? m_trueSolarMoment : m_clockMoment;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(millisecondsOf(m_castMoment), QTimeZone(8 * 3600));
    emit changed();
    emit castRequested(QVariantMap{{"dateTime", when}, {"xb", m_gender}});
    return true;
}

double BaZiInputFormState::clockMilliseconds() const
{
    return double(millisecondsOf(m_clockMoment));
}

double BaZiInputFormState::trueSolarMilliseconds() const
{
    return double(millisecondsOf(m_trueSolarMoment));
}

double BaZiInputFormState::castMilliseconds() const
{
    return double(millisecondsOf(m_castMoment));
}

QString BaZiInputFormState::timeCaption() const
{
    try {
        return qs(cal::lunarDateCaption(cal::SolarDate::fromDateTime(m_clockMoment)));
    } catch (const std::exception&) {
        return qs(cal::formatDateTime(m_clockMoment, "yyyy-MM-dd HH:mm"));
    }
}

QString BaZiInputFormState::trueSolarText() const
{
    const QStringList r = m_base->region();
    return qs(cal::formatDateTime(m_trueSolarMoment, "MM月dd日 HH:mm")) + " [" + r.value(1) + "-" + r.value(2) + "]";
}

QStringList BaZiInputFormState::region() const
{
    return m_base->region();
}

} // namespace ovantu::bazi::pages
