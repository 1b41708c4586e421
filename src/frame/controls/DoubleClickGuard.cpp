#include "DoubleClickGuard.h"

#include "InputGate.h"

#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>

namespace ovantu::qml {

DoubleClickGuard::DoubleClickGuard(QObject* parent)
    : QObject(parent)
{
    InputGate::instance().add(this);
}

DoubleClickGuard::~DoubleClickGuard() { InputGate::instance().remove(this); }

void DoubleClickGuard::setNear(bool near)
{
    if (m_near == near)
        return;
    m_near = near;
    emit nearChanged();
}

bool DoubleClickGuard::arm()
{
    InputGate& gate = InputGate::instance();
    // What opens or changes now takes the place of what the keys down acted on.
    gate.changed();
    m_window = gate.lastPressWindow();
    m_openerTimestamp = gate.lastPressTimestamp();
    m_openerPoint = gate.lastPressPoint();
    m_armed = m_window != nullptr && !gate.keySincePress();
    m_swallowing = false;
    return m_armed;
}

void DoubleClickGuard::disarm()
{
    m_armed = false;
    m_swallowing = false;
}

bool DoubleClickGuard::swallows(QWindow* window, QEvent* event)
{
    if (window != m_window)
        return false;
    const QEvent::Type type = event->type();
    if (m_swallowing) {
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            m_swallowing = false;
        return true;
    }
    if (!m_armed || type != QEvent::MouseButtonPress)
        return false;
    // Timestamps in milliseconds; one equal to the opener's is the opener's
    // own press seen again, one before it came from another clock.
    const quint64 at = static_cast<QMouseEvent*>(event)->timestamp();
    const quint64 interval = quint64(std::max(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    const bool near = !m_near
        || QLineF(static_cast<QMouseEvent*>(event)->scenePosition(), m_openerPoint).length()
               <= qreal(QGuiApplication::styleHints()->mouseDoubleClickDistance());
    if (at > m_openerTimestamp && at - m_openerTimestamp < interval && near) {
        m_swallowing = true;
        return true;
    }
    // A press past the interval is the user's next own: the watch is over.
    m_armed = false;
    return false;
}

ChangeHold::ChangeHold(QQuickItem* parent)
    : QQuickItem(parent)
{
    InputGate::instance().add(this);
}

ChangeHold::~ChangeHold()
{
    InputGate::instance().remove(this);
    if (m_active)
        InputGate::instance().ended(m_window);
}

QWindow* ChangeHold::heldWindow() const { return window() ? window() : m_window.data(); }

void ChangeHold::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        m_window = window();
        // A wait for the service replaces nothing the keys down acted on.
        if (!m_waits)
            InputGate::instance().holdBegan(m_window);
    } else {
        InputGate::instance().ended(heldWindow());
    }
    emit activeChanged();
}

void ChangeHold::setWaits(bool waits)
{
    if (waits == m_waits)
        return;
    // A hold changes its kind only while it holds nothing.
    const bool active = m_active;
    setActive(false);
    m_waits = waits;
    setActive(active);
    emit waitsChanged();
}

void ChangeHold::begin(const QObject* owner, QWindow* window) { InputGate::instance().begin(owner, window); }

void ChangeHold::end(const QObject* owner) { InputGate::instance().end(owner); }

void ChangeHold::instant() { InputGate::instance().changed(); }

} // namespace ovantu::qml
