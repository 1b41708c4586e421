#include "DoubleClickGuard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>
#include <vector>

namespace ovantu::qml {

namespace {

// The one watcher of the application's mouse events: it keeps the last
// press each guard may need as its opener, and asks the armed guards
// whether an event is kept off, before any window sees it.
class PressWatcher : public QObject {
public:
    static PressWatcher& instance()
    {
        static PressWatcher* watcher = [] {
            auto* w = new PressWatcher;
            QCoreApplication::instance()->installEventFilter(w);
            return w;
        }();
        return *watcher;
    }

    void add(DoubleClickGuard* guard) { m_guards.push_back(guard); }
    void remove(DoubleClickGuard* guard) { std::erase(m_guards, guard); }

    QPointer<QWindow> lastPressWindow;
    quint64 lastPressTimestamp = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
             && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        bool kept = false;
        // Each armed guard looks at every event, so each ends its own watch.
        const std::vector<DoubleClickGuard*> guards = m_guards;
        for (DoubleClickGuard* guard : guards)
            kept = guard->swallows(window, event) || kept;
        if (type == QEvent::MouseButtonPress && !kept) {
            lastPressWindow = window;
            lastPressTimestamp = static_cast<QMouseEvent*>(event)->timestamp();
        }
        return kept;
    }

private:
    std::vector<DoubleClickGuard*> m_guards;
};

} // namespace

DoubleClickGuard::DoubleClickGuard(QObject* parent)
    : QObject(parent)
{
    PressWatcher::instance().add(this);
}

DoubleClickGuard::~DoubleClickGuard() { PressWatcher::instance().remove(this); }

void DoubleClickGuard::arm()
{
    const PressWatcher& watcher = PressWatcher::instance();
    m_window = watcher.lastPressWindow;
    m_openerTimestamp = watcher.lastPressTimestamp;
    m_armed = m_window != nullptr;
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

} // namespace ovantu::qml
