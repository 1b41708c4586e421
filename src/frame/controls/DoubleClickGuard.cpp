#include "DoubleClickGuard.h"

#include "FocusSuccession.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace ovantu::qml {

namespace {

bool isMouse(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

bool isWindowInput(QEvent::Type type)
{
    return isMouse(type) || type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::Wheel
        || type == QEvent::ShortcutOverride;
}

QWindow* windowOf(QObject* object)
{
    if (object->isWindowType())
        return static_cast<QWindow*>(object);
    if (auto* item = qobject_cast<QQuickItem*>(object))
        return item->window();
    return nullptr;
}

// The one watcher of the application's input: it keeps the last press each
// guard may need as its opener, asks the armed guards whether a press is
// kept off, and keeps each window's type-ahead while a change lasts, before
// any window or item sees the input.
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

    void begin(const QObject* owner, QWindow* window)
    {
        end(owner);
        if (window)
            m_jobs.push_back({owner, window});
    }
    void end(const QObject* owner)
    {
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
            if (it->owner == owner) {
                QPointer<QWindow> window = it->window;
                m_jobs.erase(it);
                ended(window);
                return;
            }
        }
    }

    // A change in `window` is over: what was typed meanwhile goes on, once
    // no other change lasts there.
    void ended(QWindow* window)
    {
        if (!window)
            return;
        Gate& gate = gateOf(window);
        if (gate.kept.empty() || gate.flushQueued)
            return;
        gate.flushQueued = true;
        QPointer<QWindow> target = window;
        QMetaObject::invokeMethod(this, [this, target] { flush(target); }, Qt::QueuedConnection);
    }

    QPointer<QWindow> lastPressWindow;
    quint64 lastPressTimestamp = 0;
    // A key reached a window after the last press: what opens now was
    // opened by the key, not by that press.
    bool keySincePress = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::InputMethod) {
            QWindow* window = windowOf(watched);
            if (!window)
                return false;
            Gate& gate = gateOf(window);
            if (gate.replaying || !busy(gate))
                return false;
            gate.kept.emplace_back(event->clone());
            return true;
        }
        if (!isWindowInput(type) || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        Gate& gate = gateOf(window);
        if (gate.replaying) {
            keySincePress = keySincePress || type == QEvent::KeyPress;
            return false;
        }
        bool kept = keeps(gate, event);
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
    struct Gate {
        QPointer<QWindow> window;
        // Key presses and releases and input method events of a change, in
        // the order they came.
        std::deque<std::unique_ptr<QEvent>> kept;
        // Keys whose press waits in `kept`: their releases wait behind it.
        QSet<int> keptKeys;
        // Keys held down while a change lasted: they repeat into nothing
        // until they are let go.
        QSet<int> heldKeys;
        bool swallowingMouse = false;
        bool replaying = false;
        bool flushQueued = false;
        int settleFrames = 0;
    };
    struct Job {
        const QObject* owner;
        QPointer<QWindow> window;
    };

    // Frames a flush waits for the window's focus keeper to place the focus
    // after a change: a page that never lays out gets its keys all the same.
    static constexpr int kSettleFrames = 30;

    Gate& gateOf(QWindow* window)
    {
        std::erase_if(m_gates, [](const std::unique_ptr<Gate>& gate) { return !gate->window; });
        for (const std::unique_ptr<Gate>& gate : m_gates) {
            if (gate->window == window)
                return *gate;
        }
        m_gates.push_back(std::make_unique<Gate>());
        m_gates.back()->window = window;
        return *m_gates.back();
    }

    bool changing(const QWindow* window) const
    {
        for (const ChangeHold* hold : m_holds) {
            if (hold->active() && hold->heldWindow() == window)
                return true;
        }
        return std::any_of(m_jobs.begin(), m_jobs.end(), [window](const Job& job) { return job.window == window; });
    }
    // Input now would overtake what waits for the change's end.
    bool busy(const Gate& gate) const { return !gate.kept.empty() || changing(gate.window); }

    bool keeps(Gate& gate, QEvent* event)
    {
        const QEvent::Type type = event->type();
        // A press or wheel turn that comes once the change is over, before
        // the keys typed during it have gone on: the keys go first, in the
        // order they came.
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel)
            && !gate.kept.empty() && !changing(gate.window) && !settling(gate.window))
            replay(gate);
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (busy(gate))
                gate.swallowingMouse = true;
            return gate.swallowingMouse;
        case QEvent::MouseMove:
            return gate.swallowingMouse;
        case QEvent::MouseButtonRelease: {
            const bool kept = gate.swallowingMouse;
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
                gate.swallowingMouse = false;
            return kept;
        }
        case QEvent::Wheel:
            return busy(gate);
        case QEvent::ShortcutOverride:
            // Accepted, the key is no shortcut's: it comes as a press, kept
            // below, and meets the shortcuts once it is sent on.
            if (!busy(gate))
                return false;
            event->accept();
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat() && gate.heldKeys.contains(key->key()))
                return true;
            if (!busy(gate))
                return false;
            if (key->isAutoRepeat()) {
                gate.heldKeys.insert(key->key());
            } else {
                gate.keptKeys.insert(key->key());
                gate.kept.emplace_back(key->clone());
            }
            return true;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat() && gate.heldKeys.contains(key->key()))
                return true;
            if (!key->isAutoRepeat())
                gate.heldKeys.remove(key->key());
            if (gate.keptKeys.contains(key->key())) {
                if (!key->isAutoRepeat()) {
                    gate.keptKeys.remove(key->key());
                    gate.kept.emplace_back(key->clone());
                }
                return true;
            }
            return key->isAutoRepeat() && busy(gate);
        }
        default:
            return false;
        }
    }

    // Whether the window's focus keeper has yet to place the focus of a
    // page change.
    static bool settling(QWindow* window)
    {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        const FocusSuccession* keeper = quick ? FocusSuccession::of(quick->contentItem()) : nullptr;
        return keeper && keeper->entering();
    }

    void flush(const QPointer<QWindow>& window)
    {
        if (!window)
            return;
        Gate& gate = gateOf(window);
        gate.flushQueued = false;
        if (changing(window))
            return;
        if (settling(window) && gate.settleFrames < kSettleFrames) {
            ++gate.settleFrames;
            gate.flushQueued = true;
            auto* quick = static_cast<QQuickWindow*>(window.data());
            QPointer<QWindow> target = window;
            connect(quick, &QQuickWindow::afterAnimating, this, [this, target] { flush(target); },
                    static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
            quick->requestUpdate();
            return;
        }
        gate.settleFrames = 0;
        replay(gate);
    }

    // Sends the kept input on until it is all sent or a key starts another
    // change.
    void replay(Gate& gate)
    {
        const QPointer<QWindow> window = gate.window;
        gate.replaying = true;
        while (window && !gate.kept.empty() && !changing(window)) {
            std::unique_ptr<QEvent> event = std::move(gate.kept.front());
            gate.kept.pop_front();
            send(gate, window, event.get());
        }
        // The gate is the window's as long as the window lives.
        if (window)
            gate.replaying = false;
    }

    // As the platform delivers input: a key goes the platform's way, so a
    // press meets the shortcuts first (a popup's Escape, a form's Enter);
    // an input method's text goes to the focus object.
    static void send(Gate& gate, QWindow* window, QEvent* event)
    {
        if (event->type() == QEvent::InputMethod) {
            if (QObject* target = window->focusObject())
                QCoreApplication::sendEvent(target, event);
            return;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->type() == QEvent::KeyPress)
            gate.keptKeys.remove(key->key());
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, key->timestamp(), key->type(), key->key(), key->modifiers(), key->text(), false, key->count());
    }

    std::vector<DoubleClickGuard*> m_guards;
    std::vector<ChangeHold*> m_holds;
    std::vector<Job> m_jobs;
    std::vector<std::unique_ptr<Gate>> m_gates;
};

} // namespace

DoubleClickGuard::DoubleClickGuard(QObject* parent)
    : QObject(parent)
{
    InputWatcher::instance().add(this);
}

DoubleClickGuard::~DoubleClickGuard() { InputWatcher::instance().remove(this); }

bool DoubleClickGuard::arm()
{
    const InputWatcher& watcher = InputWatcher::instance();
    m_window = watcher.lastPressWindow;
    m_openerTimestamp = watcher.lastPressTimestamp;
    m_armed = m_window != nullptr && !watcher.keySincePress;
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

ChangeHold::~ChangeHold()
{
    InputWatcher::instance().remove(this);
    if (m_active)
        InputWatcher::instance().ended(m_window);
}

QWindow* ChangeHold::heldWindow() const { return window() ? window() : m_window.data(); }

void ChangeHold::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        m_window = window();
    else
        InputWatcher::instance().ended(heldWindow());
    emit activeChanged();
}

void ChangeHold::begin(const QObject* owner, QWindow* window) { InputWatcher::instance().begin(owner, window); }

void ChangeHold::end(const QObject* owner) { InputWatcher::instance().end(owner); }

} // namespace ovantu::qml
