/*
 * Holds the birth-data form: the gender, the date text, and a clock moment kept by m_moment
 * together with the region and the stored choice between clock and true solar time. Handlers
 * change one part and signal changed(), so the bound properties are read again. submitCast() asks
 * m_moment for the moment to cast and hands it out with the gender through castRequested().
 * m_castMoment keeps the last moment handed out, or the present one before that.
 */
#include "bazi/pages/BaZiInputFormState.h"

#include <QDateTime>
#include <QTimeZone>

#include "base/DebugLog.h"
#include "bazi/pages/BaZiChartPageState.h"
#include "calendar/SolarDate.h"
#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "kit/display/CastingMoment.h"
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

} // namespace

BaZiInputFormState::BaZiInputFormState(QObject* parent)
    : PageState(parent), m_base(shared<BaseController>()), m_session(shared<UserSessionController>()),
      m_moment(new kitdisplay::CastingMoment(this))
{
    shared<SettingsController>();
    // Gives castMoment a valid value before the first 排盘, the same one the clock starts from.
    m_castMoment = BaZiChartPageState::presentMoment();
    m_moment->setClock(millisecondsOf(m_castMoment));
    // A region chosen on any page moves the 真时 row and the next cast.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &BaZiInputFormState::changed);
    // Comes after the connect, so a change signalled from here already reaches the form.
    m_moment->followStoredChoice();
}

int BaZiInputFormState::sunTimeRadioVal() const { return m_moment->storedChoice(); }

void BaZiInputFormState::setClockForTesting(std::function<qint64()> clock)
{
    BaZiChartPageState::setClockForTesting(std::move(clock));
}

void BaZiInputFormState::initState()
{
    // Sets only the text; the clock stays as the constructor or a pick left it.
    m_dateText = qs(cal::formatDateTime(BaZiChartPageState::presentMoment(), "yyyy-MM-dd HH:mm"));
    emit changed();
}

void BaZiInputFormState::onDatePicked(double epochMilliseconds, int mode)
{
    const cal::DateTime d = fromMilliseconds(qint64(epochMilliseconds));
    // No zero padding here, unlike in initState() and reset(): 8:07 on 5 March 2024 reads
    // "2024-3-5 8:7".
    m_dateText = qs(cal::formatDateTime(d, "yyyy-M-d H:m"));
    m_pickerMode = mode == 1 ? 1 : 0;
    m_moment->pickClock(qint64(epochMilliseconds));
    emit changed();
}

void BaZiInputFormState::applyRegion(const QStringList& selection)
{
    // A region whose longitude is no number changes nothing.
    if (!m_moment->confirmRegion(selection))
        debugLog("region refused: " + selection.join(",").toStdString());
}

void BaZiInputFormState::onSunTimeChanged(int value)
{
    if (value != 0 && value != 1)
        return;
    m_moment->storeChoice(value);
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
    // Read once, so that the clock, the text and the cast moment agree even if a minute turns
    // meanwhile.
    m_castMoment = BaZiChartPageState::presentMoment();
    m_moment->setClock(millisecondsOf(m_castMoment));
    m_dateText = qs(cal::formatDateTime(m_castMoment, "yyyy-MM-dd HH:mm"));
    emit changed();
}

bool BaZiInputFormState::submitCast()
{
    if (m_session->token().isEmpty()) {
        m_base->showLoginRequiredDialog();
        return false;
    }
    // The clock moment, with 真时 at the region as it is now.
    const auto moment = m_moment->castMoment();
    // An empty result leaves m_castMoment at its former value and hands out nothing.
    if (!moment) {
        debugLog("true solar time: no correction for this region and moment");
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return false;
    }
    m_castMoment = *moment;
    // The fixed offset of eight hours matches the China-time conversions above, so the QDateTime
    // shows the same date and hour as m_castMoment in whatever zone the device is.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(millisecondsOf(m_castMoment), QTimeZone(8 * 3600));
    // Signalled before castRequested(), so a handler of the cast already finds castMoment updated
    // in the bindings.
    emit changed();
    emit castRequested(QVariantMap{{"dateTime", when}, {"xb", m_gender}});
    return true;
}

cal::DateTime BaZiInputFormState::clockMoment() const { return m_moment->clock(); }

cal::DateTime BaZiInputFormState::trueSolarMoment() const
{
    return fromMilliseconds(m_moment->trueSolarRowMilliseconds());
}

double BaZiInputFormState::clockMilliseconds() const
{
    return double(m_moment->clockMilliseconds());
}

double BaZiInputFormState::trueSolarMilliseconds() const
{
    return double(millisecondsOf(trueSolarMoment()));
}

double BaZiInputFormState::castMilliseconds() const
{
    return double(millisecondsOf(m_castMoment));
}

QString BaZiInputFormState::timeCaption() const
{
    // A moment the lunar calendar refuses by throwing still gets a caption, as a plain solar date
    // and time.
    try {
        return qs(cal::lunarDateCaption(cal::SolarDate::fromDateTime(clockMoment())));
    } catch (const std::exception&) {
        return qs(cal::formatDateTime(clockMoment(), "yyyy-MM-dd HH:mm"));
    }
}

QString BaZiInputFormState::trueSolarText() const
{
    return m_moment->trueSolarRowText();
}

QStringList BaZiInputFormState::region() const
{
    return m_moment->region();
}

} // namespace ovantu::bazi::pages
