/*
 * Gives page objects a shared way to stop their timers, and a tab host whose values announce real
 * changes only. Timers made by ownTimer are remembered and stopped by release, at the latest on
 * destruction. The setters return early on an equal value, so bindings are not re-run for nothing.
 */
#include "app/core/PageState.h"

#include "app/core/SettingsController.h"

namespace ovantu {

PageState::PageState(QObject* parent)
    : QObject(parent)
{
}

PageState::~PageState()
{
    release();
}

QTimer* PageState::ownTimer(int intervalMs, bool singleShot)
{
    auto* timer = new QTimer(this);
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    m_timers.append(timer);
    return timer;
}

void PageState::release()
{
    if (m_released)
        return;
    m_released = true;
    // A timer deleted elsewhere leaves a null QPointer, which is skipped.
    for (const QPointer<QTimer>& timer : std::as_const(m_timers)) {
        if (timer)
            timer->stop();
    }
    m_timers.clear();
    emit released();
}

TabHostState::TabHostState(QObject* parent)
    : PageState(parent)
    , m_settings(shared<SettingsController>())
{
}

void TabHostState::setLastCast(const QVariantMap& cast)
{
    if (cast == m_lastCast)
        return;
    m_lastCast = cast;
    emit lastCastChanged();
}

void TabHostState::setCompareMode(bool on)
{
    if (on == m_compareMode)
        return;
    m_compareMode = on;
    emit compareModeChanged();
}

void TabHostState::setShowingChart(bool on)
{
    if (on == m_showingChart)
        return;
    m_showingChart = on;
    emit showingChartChanged();
}

} // namespace ovantu
