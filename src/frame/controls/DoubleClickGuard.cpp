#include "DoubleClickGuard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <vector>

namespace ovantu::qml {

namespace {

bool isMouse(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

bool isInput(QEvent::Type type)
{
    return isMouse(type) || type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::Wheel;
}

// The one watcher of the application's input: it keeps the last press each
// guard may need as its opener, and asks the armed guards and the active
// holds whether an event is kept off, before any window sees it.
class InputWatcher : public QObject {
public:
    static InputWatcher& instance()
    {
        static InputWatcher* watcher = [] {
            auto* w = new InputWatcher;
            QCoreApplication::instance()->installEventFilter(w);
            return w;
        }();
        return *watcher;
    }

    void add(DoubleClickGuard* guard) { m_guards.push_back(guard); }
    void remove(DoubleClickGuard* guard) { std::erase(m_guards, guard); }
    void add(ChangeHold* hold) { m_holds.push_back(hold); }
    void remove(ChangeHold* hold) { std::erase(m_holds, hold); }

    QPointer<QWindow> lastPressWindow;
    quint64 lastPressTimestamp = 0;
    // A key reached a window after the last press: what opens now was
    // opened by the key, not by that press.
    bool keySincePress = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!isInput(type) || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        bool kept = false;
        // Each one looks at every event, so each ends its own watch.
        const std::vector<ChangeHold*> holds = m_holds;
        for (ChangeHold* hold : holds)
            kept = hold->swallows(window, event) || kept;
        if (isMouse(type)) {
            const std::vector<DoubleClickGuard*> guards = m_guards;
            for (DoubleClickGuard* guard : guards)
                kept = guard->swallows(window, event) || kept;
        }
        if (type == QEvent::MouseButtonPress && !kept) {
            lastPressWindow = window;
            lastPressTimestamp = static_cast<QMouseEvent*>(event)->timestamp();
            keySincePress = false;
        } else if (type == QEvent::KeyPress && !kept) {
            keySincePress = true;
        }
        return kept;
    }

private:
    std::vector<DoubleClickGuard*> m_guards;
    std::vector<ChangeHold*> m_holds;
};

} // namespace

DoubleClickGuard::DoubleClickGuard(QObject* parent)
    : QObject(parent)
{
    InputWatcher::instance().add(this);
}

DoubleClickGuard::~DoubleClickGuard() { InputWatcher::instance().remove(this); }

void DoubleClickGuard::arm()
{
    const InputWatcher& watcher = InputWatcher::instance();
    m_window = watcher.lastPressWindow;
    m_openerTimestamp = watcher.lastPressTimestamp;
    m_armed = m_window != nullptr && !watcher.keySincePress;
    m_swallowing = false;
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
    if (at > m_openerTimestamp && at - m_openerTimestamp < interval) {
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
    InputWatcher::instance().add(this);
}

ChangeHold::~ChangeHold() { InputWatcher::instance().remove(this); }

void ChangeHold::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
}

bool ChangeHold::swallows(QWindow* target, QEvent* event)
{
    if (target != window())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_active)
            m_swallowingMouse = true;
        return m_swallowingMouse;
    case QEvent::MouseMove:
        return m_swallowingMouse;
    case QEvent::MouseButtonRelease: {
        const bool kept = m_swallowingMouse;
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            m_swallowingMouse = false;
        return kept;
    }
    case QEvent::KeyPress: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (m_active)
            m_keptKeys.insert(keyEvent->key());
        else if (!keyEvent->isAutoRepeat())
            m_keptKeys.remove(keyEvent->key());
        return m_keptKeys.contains(keyEvent->key());
    }
    case QEvent::KeyRelease: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const bool kept = m_keptKeys.contains(keyEvent->key());
        if (!keyEvent->isAutoRepeat())
            m_keptKeys.remove(keyEvent->key());
        return kept;
    }
    case QEvent::Wheel:
        return m_active;
    default:
        return false;
    }
}

} // namespace ovantu::qml
