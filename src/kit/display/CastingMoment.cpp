/*
 * Computes the moment a chart is cast at from the clock moment, the shared region and the
 * true-solar choice. Nothing corrected is kept here: each read goes through trueSolar() again, and
 * castMilliseconds() decides between the plain and the corrected moment. Changes to any of the
 * three inputs end in the one changed signal, on which dependents read again.
 */
#include "kit/display/CastingMoment.h"

#include "kit/display/ChartPanels.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"

namespace ovantu::kitdisplay {

CastingMoment::CastingMoment(QObject* parent) : QObject(parent), m_base(sharedController<BaseController>())
{
    connect(m_base, &BaseController::regionChanged, this, &CastingMoment::changed);
}

calendar::DateTime CastingMoment::clock() const
{
    return calendar::chinaDateTimeFromEpochMilliseconds(m_clock);
}

void CastingMoment::setClock(qint64 epochMilliseconds)
{
    if (epochMilliseconds == m_clock)
        return;
    m_clock = epochMilliseconds;
    emit changed();
}

// The clock is set first because trueSolar() corrects the stored clock moment. When the region
// cannot correct it, the rows already in BaseController stay. Picking the same moment again emits
// no changed but still stores its rows.
void CastingMoment::pickClock(qint64 epochMilliseconds)
{
    setClock(epochMilliseconds);
    if (const auto solar = trueSolar())
        m_base->setTimeCorrections(ChartKit::correctionRowMaps(*solar));
}

void CastingMoment::setUsesTrueSolar(bool on)
{
    if (on == m_trueSolar)
        return;
    m_trueSolar = on;
    emit changed();
}

bool CastingMoment::usesTrueSolar() const
{
    return m_followsStore ? storedChoice() == 1 : m_trueSolar;
}

void CastingMoment::followStoredChoice()
{
    // A second call must not connect again, or each settings update would emit changed twice.
    if (m_followsStore)
        return;
    m_followsStore = true;
    connect(sharedController<SettingsController>(), &SharedController::updated, this, &CastingMoment::changed);
    emit changed();
}

int CastingMoment::storedChoice() const { return sharedController<SettingsController>()->loadSunTimeRadioVal(); }

void CastingMoment::storeChoice(int value) { sharedController<SettingsController>()->saveSunTimeOption(value); }

QStringList CastingMoment::region() const { return m_base->region(); }

QString CastingMoment::regionText() const { return region().mid(0, 3).join(QLatin1Char('-')); }

bool CastingMoment::confirmRegion(const QStringList& selection)
{
    // Index 3 is the longitude, so a list of fewer than four items cannot be used for a
    // correction.
    const QStringList chosen = selection.size() >= 4 ? selection : region();
    const auto solar = ChartKit::trueSolarMomentOf(m_clock, chosen);
    if (!solar) {
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return false;
    }
    // The rows go in before the region, so that whoever reacts to regionChanged already finds the
    // rows that belong to it.
    m_base->setTimeCorrections(ChartKit::correctionRowMaps(*solar));
    m_base->setRegion(chosen); // every page's moment follows through regionChanged
    return true;
}

std::optional<TrueSolarMoment> CastingMoment::trueSolar() const
{
    return ChartKit::trueSolarMomentOf(m_clock, region());
}

std::optional<qint64> CastingMoment::castMilliseconds() const
{
    // Without the true-solar choice the region plays no part, so an unusable region blocks only
    // true-solar casts.
    if (!usesTrueSolar())
        return m_clock;
    if (const auto solar = trueSolar())
        return solar->milliseconds;
    return std::nullopt;
}

std::optional<calendar::DateTime> CastingMoment::castMoment() const
{
    if (const auto ms = castMilliseconds())
        return calendar::chinaDateTimeFromEpochMilliseconds(*ms);
    return std::nullopt;
}

qint64 CastingMoment::trueSolarRowMilliseconds() const
{
    if (const auto solar = trueSolar())
        return solar->milliseconds;
    // Drops the milliseconds: a clock moment ending in 5123 becomes one ending in 5000.
    return m_clock - m_clock % 1000;
}

QString CastingMoment::trueSolarRowText() const
{
    const auto solar = trueSolar();
    const QString time = solar ? QString::fromStdString(calendar::formatDateTime(
                                     calendar::chinaDateTimeFromEpochMilliseconds(solar->milliseconds), "MM月dd日 HH:mm"))
                               : QStringLiteral("--月--日 --:--");
    // value() gives an empty text for a missing item, so a short region still yields a row, with
    // blanks inside the brackets.
    const QStringList r = region();
    return time + QStringLiteral(" [") + r.value(1) + QLatin1Char('-') + r.value(2) + QLatin1Char(']');
}

} // namespace ovantu::kitdisplay
