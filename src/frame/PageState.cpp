#include "frame/PageState.h"

#include "frame/SettingsController.h"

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

void PageState::release()
{
    if (m_released)
        return;
    m_released = true;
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
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this, &TabHostState::panelValueChanged);
    m_panelAnimation = animation;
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
