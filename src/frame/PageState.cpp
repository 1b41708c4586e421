/*
 * Holds the state behind a page: the timers it must stop when the page goes, and, for the tab
 * hosts, the switch between panel and chart. initTabHostState() builds one animation that serves
 * both fades. togglePanel() notes the wanted side and runs it backwards, and
 * onPanelAnimationFinished() makes the switch at 0 and runs it forwards again. onCast() either
 * pushes the route or enters this same cycle, depending on the compare flag.
 */
#include "frame/PageState.h"

#include "frame/Navigator.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"

#include <QEasingCurve>
#include <QPointF>
#include <QVariantAnimation>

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

// The flag makes a second call do nothing, so a state released by hand does not emit released()
// again when it is destroyed. Timers are only stopped here; as children they are deleted with the
// state.
void PageState::release()
{
    if (m_released)
        return;
    m_released = true;
    for (const QPointer<QTimer>& timer : std::as_const(m_timers)) {
        // The pointer is null when the timer was deleted before the state.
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

void TabHostState::initTabHostState()
{
    if (m_panelAnimation)
        return;
    setCompareMode(m_settings->isServiceModeVal() == 1);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The CSS ease-in-out curve: control points (0.42, 0) and (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The third point, (1, 1), is where the segment ends.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this, &TabHostState::panelValueChanged);
    connect(animation, &QAbstractAnimation::finished, this, &TabHostState::onPanelAnimationFinished);
    // Set before the start, so a handler of the first valueChanged reads the animation through
    // panelValue() and not the fallback of 1.0.
    m_panelAnimation = animation;
    animation->start();
}

void TabHostState::setRoute(const QString& route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
}

void TabHostState::onCast(const QVariantMap& result)
{
    if (!m_compareMode) {
        sharedController<Navigator>()->pushNamed(
            m_route, QVariantMap{{QStringLiteral("isNavigated"), true}, {QStringLiteral("id"), 0},
                                 {QStringLiteral("index"), 0}, {QStringLiteral("result"), result}});
        return;
    }
    // Every cast reveals a new chart page, even for a map equal to the last.
    m_lastCast = result;
    emit lastCastChanged();
    togglePanel();
}

void TabHostState::togglePanel()
{
    // The target comes from the side now shown, which changes only at the end of the fade-out. Two
    // calls during one fade-out from the panel both ask for the chart, so they cause one switch.
    m_pendingShowChart = !m_showingChart;
    auto* animation = qobject_cast<QVariantAnimation*>(m_panelAnimation);
    // The exchange empties the pending value before the setter emits its signal.
    if (!animation) {
        // Not started yet: switch at once.
        setShowingChart(*std::exchange(m_pendingShowChart, std::nullopt));
        return;
    }
    // A running fade turns round where it is; a stopped one runs back from 1.
    animation->setDirection(QAbstractAnimation::Backward);
    if (animation->state() != QAbstractAnimation::Running)
        animation->start();
}

void TabHostState::onRecastPressed()
{
    debugLog("onPressedSingle");
    togglePanel();
}

void TabHostState::onPanelAnimationFinished()
{
    // This runs at the end of both fades; the direction test lets the end of a fade-in pass
    // without another switch.
    auto* animation = qobject_cast<QVariantAnimation*>(m_panelAnimation);
    if (!animation || animation->direction() != QAbstractAnimation::Backward || !m_pendingShowChart)
        return;
    // The switch happens at full transparency, then the new side fades in.
    setShowingChart(*std::exchange(m_pendingShowChart, std::nullopt));
    animation->setDirection(QAbstractAnimation::Forward);
    animation->start();
}

qreal TabHostState::panelValue() const
{
    auto* animation = qobject_cast<QVariantAnimation*>(m_panelAnimation);
    return animation ? animation->currentValue().toReal() : 1.0;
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
