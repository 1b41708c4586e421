#include "bazi/pages/BaZiInputFormState.h"

#include <QDateTime>
#include <QTimeZone>

#include "base/DebugLog.h"
#include "bazi/pages/BaZiChartPageState.h"
#include "calendar/SolarDate.h"
#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "kit/display/ChartPanels.h"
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

// The true solar moment (whole seconds) of a clock moment in a region, by the
// one helper every input page uses: always from the clock moment and the rows
// of its own day. Nothing when the longitude is no number or the moment
// leaves the calendar's range.
std::optional<kitdisplay::TrueSolarMoment> trueSolarOf(const cal::DateTime& clock, const QStringList& region)
{
    return kitdisplay::ChartKit::trueSolarMomentOf(millisecondsOf(clock), region);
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
    const auto moment = trueSolarOf(m_clockMoment, m_base->region());
    m_trueSolarOk = moment.has_value();
    if (moment) {
        m_trueSolarMoment = fromMilliseconds(moment->milliseconds);
    } else {
        debugLog("true solar time: no correction for this region and moment");
        m_trueSolarMoment = m_clockMoment;
        m_trueSolarMoment.millisecond = 0;
    }
    emit changed();
}

void BaZiInputFormState::onDatePicked(double epochMilliseconds, int mode)
{
    const cal::DateTime d = fromMilliseconds(qint64(epochMilliseconds));
    m_dateText = qs(cal::formatDateTime(d, "yyyy-M-d H:m"));
    m_clockMoment = d;
    m_pickerMode = mode == 1 ? 1 : 0;
    if (const auto moment = trueSolarOf(d, m_base->region()))
        m_base->setTimeCorrections(kitdisplay::ChartKit::correctionRowMaps(*moment));
    updateTrueSolarTime();
}

void BaZiInputFormState::applyRegion(const QStringList& selection)
{
    const QStringList region = selection.size() >= 4 ? selection : m_base->region();
    const auto moment = trueSolarOf(m_clockMoment, region);
    if (!moment) {
        // A region whose longitude is no number changes nothing.
        debugLog("region refused: " + region.join(",").toStdString());
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return;
    }
    m_trueSolarMoment = fromMilliseconds(moment->milliseconds);
    m_trueSolarOk = true;
    emit changed();
    m_base->setTimeCorrections(kitdisplay::ChartKit::correctionRowMaps(*moment));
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
    if (m_sunTimeRadioVal == 1 && !m_trueSolarOk) {
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return false;
    }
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
