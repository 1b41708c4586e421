#include "InputGate.h"

#include "DoubleClickGuard.h"
#include "FocusSuccession.h"

#include "frame/FeedbackServices.h"
#include "frame/Navigator.h"

#include <QCoreApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QJSEngine>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <deque>

namespace ovantu::qml {

namespace {

// Frames a flush waits for the window's focus keeper to place the focus
// after a change: a page that never lays out gets its keys all the same.
constexpr int kSettleFrames = 30;

// No platform repeats a key sooner after its press than this: a release and
// a press within one millisecond earlier are a quick typist's (or a test's)
// two strokes, not a repeat.
constexpr quint64 kShortestRepeatDelayMs = 100;

// How long an activation key's release that may be a repeat's waits for the
// press that would share its timestamp: the platform sends that press right
// behind it, or not at all.
constexpr int kRepeatPairWaitMs = 50;

// Enter, Return, keypad Enter and Space act on the focused control once per
// press, as a desktop button does.
bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// Whether `key` types text into the focus object of `window`: Space into any
// editable text, Enter and Return into editable text of several lines (a
// line break). A read-only text types nothing.
bool typesText(const QObject* focus, int key)
{
    if (!focus)
        return false;
    const bool multiLine = focus->inherits("QQuickTextEdit");
    if (!multiLine && !focus->inherits("QQuickTextInput"))
        return false;
    if (focus->property("readOnly").toBool())
        return false;
    return key == Qt::Key_Space || multiLine;
}

bool isMouse(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

bool isPointerPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin
        || type == QEvent::TabletPress;
}

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool isWindowInput(QEvent::Type type)
{
    return isMouse(type) || isKey(type) || type == QEvent::Wheel || type == QEvent::TouchBegin
        || type == QEvent::TabletPress;
}

QWindow* windowOf(QObject* object)
{
    if (object->isWindowType())
        return static_cast<QWindow*>(object);
    if (auto* item = qobject_cast<QQuickItem*>(object))
        return item->window();
    return nullptr;
}

// Whether the window's focus keeper has yet to place the focus of a page
// change.
bool settling(QWindow* window)
{
    auto* quick = qobject_cast<QQuickWindow*>(window);
    const FocusSuccession* keeper = quick ? FocusSuccession::of(quick->contentItem()) : nullptr;
    return keeper && keeper->entering();
}

} // namespace

bool modifierAlone(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

struct InputGate::Gate {
    ~Gate() { delete pendingTimer; }

    QPointer<QWindow> window;
    // Key presses and releases and input method events of a change, in the
    // order they came.
    std::deque<std::unique_ptr<QEvent>> kept;
    // Keys whose press waits in `kept`: their releases wait behind it.
    QSet<int> keptKeys;
    // Keys whose press went nowhere during a wait: their releases go too.
    QSet<int> droppedKeys;
    // The keys down, by key: when each was pressed, when it was let go (a
    // release that may be a repeat's), and whether a change came while it
    // was down.
    struct Down {
        quint64 pressedAt = 0;
        quint64 releasedAt = 0;
        bool released = false;
        bool changed = false;
    };
    QHash<int, Down> down;
    // An activation key's unmarked release long after its press: a repeat's
    // if a press with its timestamp follows, else the end of the hold. It
    // waits until the gate knows.
    std::unique_ptr<QKeyEvent> pendingRelease;
    QTimer* pendingTimer = nullptr;
    bool releasing = false;
    bool swallowingMouse = false;
    bool replaying = false;
    bool flushQueued = false;
    int settleFrames = 0;
    // The mark of the control a popup gives the focus back to: the last
    // control outside the popups, and its mark as the popup opened.
    QMetaObject::Connection focusConnection;
    QPointer<QQuickItem> pageFocus;
    bool inPopup = false;
    QPointer<QQuickItem> opener;
    bool openerKeyed = false;
};

InputGate::InputGate()
{
    QCoreApplication::instance()->installEventFilter(this);
    // The rest of a double-click on what sent a request sends nothing more
    // (the answer may be in before the second press).
    // A page change on its way lasts until its page stands.
    PendingPageChange::setObserver([this] {
        for (const std::unique_ptr<Gate>& gate : m_gates)
            ended(gate->window);
    });
    setSendObserver([this] {
        if (!m_sendGuard)
            m_sendGuard = new DoubleClickGuard(this);
        m_sendGuard->arm();
    });
}

InputGate::~InputGate() = default;

InputGate& InputGate::instance()
{
    static InputGate* gate = new InputGate;
    return *gate;
}

namespace {

// The gate sees input from the first event on, before any page asks for it:
// a mark that reads it only once its control has the focus would otherwise
// miss the key that moved the focus there.
void installGate() { (void)InputGate::instance(); }
Q_COREAPP_STARTUP_FUNCTION(installGate)

} // namespace

InputGate* InputGate::create(QQmlEngine*, QJSEngine*)
{
    InputGate* gate = &instance();
    QJSEngine::setObjectOwnership(gate, QJSEngine::CppOwnership);
    return gate;
}

void InputGate::add(DoubleClickGuard* guard) { m_guards.push_back(guard); }
void InputGate::remove(DoubleClickGuard* guard) { std::erase(m_guards, guard); }
void InputGate::add(ChangeHold* hold) { m_holds.push_back(hold); }
void InputGate::remove(ChangeHold* hold) { std::erase(m_holds, hold); }

void InputGate::holdBegan(QWindow* window)
{
    if (window)
        markDown(gateOf(window));
}

void InputGate::begin(const QObject* owner, QWindow* window)
{
    end(owner);
    if (!window)
        return;
    m_jobs.push_back({owner, window});
    markDown(gateOf(window));
}

void InputGate::end(const QObject* owner)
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

void InputGate::ended(QWindow* window)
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

void InputGate::changed()
{
    for (const std::unique_ptr<Gate>& gate : m_gates) {
        if (gate->window)
            markDown(*gate);
    }
}

void InputGate::markDown(Gate& gate)
{
    for (Gate::Down& key : gate.down)
        key.changed = true;
}

InputGate::Gate& InputGate::gateOf(QWindow* window)
{
    std::erase_if(m_gates, [](const std::unique_ptr<Gate>& gate) { return !gate->window; });
    for (const std::unique_ptr<Gate>& gate : m_gates) {
        if (gate->window == window)
            return *gate;
    }
    m_gates.push_back(std::make_unique<Gate>());
    Gate* gate = m_gates.back().get();
    gate->window = window;
    if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
        gate->pageFocus = quick->activeFocusItem();
        gate->focusConnection = connect(quick, &QQuickWindow::activeFocusItemChanged, this, [this, gate] {
            focusMoved(*gate);
        });
    }
    return *gate;
}

void InputGate::focusMoved(Gate& gate)
{
    auto* quick = qobject_cast<QQuickWindow*>(gate.window.data());
    QQuickItem* now = quick ? quick->activeFocusItem() : nullptr;
    // The root focused between two controls (a popup let go, the page
    // stack in between) says nothing of where the focus goes.
    if (!now || now == quick->contentItem())
        return;
    if (inPopupLayer(now)) {
        if (!gate.inPopup) {
            gate.inPopup = true;
            gate.opener = gate.pageFocus;
            gate.openerKeyed = m_keyboardFocus;
        }
        return;
    }
    if (gate.inPopup) {
        gate.inPopup = false;
        // Given back to the control the popup opened from: the key that
        // closed the popup did not act on it.
        if (now == gate.opener)
            setKeyboardFocus(gate.openerKeyed);
    }
    gate.pageFocus = now;
}

void InputGate::setKeyboardFocus(bool keyed)
{
    if (m_keyboardFocus == keyed)
        return;
    m_keyboardFocus = keyed;
    emit keyboardFocusChanged();
}

void InputGate::noteInput(QWindow* window, QEvent* event, bool kept)
{
    const QEvent::Type type = event->type();
    if (isPointerPress(type)) {
        // Whatever the press reaches, the keyboard's mark goes; a popup it
        // closes gives its opener no mark back either.
        for (const std::unique_ptr<Gate>& gate : m_gates)
            gate->openerKeyed = false;
        setKeyboardFocus(false);
        if (type == QEvent::MouseButtonPress && !kept) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_lastPressWindow = window;
            m_lastPressTimestamp = mouse->timestamp();
            m_lastPressPoint = mouse->scenePosition();
            m_keySincePress = false;
        }
        return;
    }
    // A press reaches the window as a shortcut override first, and no
    // further when a Shortcut takes it (Enter that sends a form).
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && !kept
        && !modifierAlone(static_cast<QKeyEvent*>(event)->key())) {
        m_keySincePress = true;
        // Escape closes what stands open (a popup, a toast) and acts on no
        // control: what it leaves the focus on is marked as it was.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            setKeyboardFocus(true);
    }
}

bool InputGate::eventFilter(QObject* watched, QEvent* event)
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
        noteInput(window, event, false);
        return false;
    }
    // Anything but the press that would make it a repeat's tells that the
    // waiting release ended the hold: it goes first, in the order it came.
    if (gate.pendingRelease && !gate.releasing && !pairsPendingRelease(gate, event))
        sendPendingRelease(gate);
    bool kept = false;
    if (isKey(type) && heldRepeat(gate, event)) {
        // Accepted, a dropped repeat's override meets no Shortcut either.
        if (type == QEvent::ShortcutOverride)
            event->accept();
        kept = true;
    } else {
        kept = keeps(gate, event);
    }
    if (isMouse(type)) {
        const std::vector<DoubleClickGuard*> guards = m_guards;
        for (DoubleClickGuard* guard : guards)
            kept = guard->swallows(window, event) || kept;
    }
    noteInput(window, event, kept);
    return kept;
}

bool InputGate::heldRepeat(Gate& gate, QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    const QEvent::Type type = event->type();
    const auto it = gate.down.find(key->key());
    const bool known = it != gate.down.end();
    const quint64 at = key->timestamp();
    // The press after an unmarked release with the same timestamp: the key
    // never went up.
    const bool afterUnmarkedRelease
        = known && it->released && at == it->releasedAt && at >= it->pressedAt + kShortestRepeatDelayMs;
    const bool repeat = key->isAutoRepeat() || (type != QEvent::KeyRelease && afterUnmarkedRelease);
    // An activation key's repeats act on nothing, unless the key types
    // text where the focus stands (and its press changed nothing).
    const bool activation
        = isActivationKey(key->key()) && !typesText(gate.window ? gate.window->focusObject() : nullptr, key->key());
    if (type == QEvent::KeyRelease) {
        if (repeat)
            return activation || (known ? it->changed : busy(gate));
        if (gate.releasing)
            return false;
        // Perhaps a repeat's release the platform could not tell: the key
        // counts as down until a press tells otherwise.
        if (known) {
            it->released = true;
            it->releasedAt = at;
        }
        // A release acts on nothing that its press did not, but for an
        // activation key's (a button clicks as Space goes up): one that
        // comes long enough after its press to be a repeat's waits for the
        // press that would tell so. A release of a key whose press waits
        // as type-ahead goes behind that press.
        if (activation && known && at >= it->pressedAt + kShortestRepeatDelayMs
            && !gate.keptKeys.contains(key->key())) {
            gate.pendingRelease.reset(static_cast<QKeyEvent*>(key->clone()));
            if (!gate.pendingTimer) {
                gate.pendingTimer = new QTimer(this);
                gate.pendingTimer->setSingleShot(true);
                gate.pendingTimer->setInterval(kRepeatPairWaitMs);
                Gate* owner = &gate;
                connect(gate.pendingTimer, &QTimer::timeout, this, [this, owner] { sendPendingRelease(*owner); });
            }
            gate.pendingTimer->start();
            return true;
        }
        return false;
    }
    if (repeat) {
        // The release that waited was a repeat's: it goes nowhere either.
        if (gate.pendingRelease && gate.pendingRelease->key() == key->key()
            && gate.pendingRelease->timestamp() == at) {
            gate.pendingRelease.reset();
            gate.pendingTimer->stop();
        }
        // A repeat of a key whose press this gate never saw (pressed in
        // another window) goes nowhere while a change lasts.
        if (!known)
            return activation || busy(gate);
        if (type == QEvent::KeyPress)
            it->released = false;
        return activation || it->changed;
    }
    // A press reaches the window as a shortcut override first, and no
    // further when a Shortcut takes it: the override is the press then,
    // and the press that may follow it is the same one.
    const bool sameAsOverride = known && !it->released && it->pressedAt == at;
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && !sameAsOverride) {
        Gate::Down down;
        down.pressedAt = at;
        // Pressed while a change lasts: its press is type-ahead and acts
        // once it is sent; its repeats act on nothing.
        down.changed = busy(gate);
        gate.down.insert(key->key(), down);
    }
    return false;
}

bool InputGate::pairsPendingRelease(const Gate& gate, QEvent* event) const
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == gate.pendingRelease->key() && key->timestamp() == gate.pendingRelease->timestamp();
}

void InputGate::sendPendingRelease(Gate& gate)
{
    std::unique_ptr<QKeyEvent> release = std::move(gate.pendingRelease);
    if (gate.pendingTimer)
        gate.pendingTimer->stop();
    const QPointer<QWindow> window = gate.window;
    if (!release || !window)
        return;
    gate.releasing = true;
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, release->timestamp(), QEvent::KeyRelease, release->key(), release->modifiers(), release->text(),
        false, release->count());
    if (window)
        gate.releasing = false;
}

bool InputGate::changing(const QWindow* window) const
{
    for (const ChangeHold* hold : m_holds) {
        if (hold->active() && !hold->waits() && hold->heldWindow() == window)
            return true;
    }
    return PendingPageChange::any()
        || std::any_of(m_jobs.begin(), m_jobs.end(), [window](const Job& job) { return job.window == window; });
}

bool InputGate::waiting(const QWindow* window) const
{
    return std::any_of(m_holds.begin(), m_holds.end(), [window](const ChangeHold* hold) {
        return hold->active() && hold->waits() && hold->heldWindow() == window;
    });
}

// Input now would overtake what waits for the change's end, or reach a page
// before the focus keeper has placed its focus.
bool InputGate::busy(const Gate& gate) const
{
    return !gate.kept.empty() || changing(gate.window) || settling(gate.window);
}

// A release goes where its press went: nowhere after a press dropped,
// behind it after a press kept. A repeat's release goes nowhere while
// `holding`.
bool InputGate::keepsRelease(Gate& gate, QKeyEvent* key, bool holding)
{
    if (!key->isAutoRepeat() && gate.droppedKeys.remove(key->key()))
        return true;
    if (gate.keptKeys.contains(key->key())) {
        if (!key->isAutoRepeat()) {
            gate.keptKeys.remove(key->key());
            gate.kept.emplace_back(key->clone());
        }
        return true;
    }
    return key->isAutoRepeat() && holding;
}

bool InputGate::keepsWhileWaiting(Gate& gate, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!isKey(type))
        return false; // nothing moves on screen: a pointer acts where it points
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease)
        return keepsRelease(gate, key, true);
    // Escape leaves what waits (a page loading its data).
    if (key->key() == Qt::Key_Escape && gate.kept.empty())
        return false;
    // An activation key would send again, or act on what the answer
    // replaces: it goes nowhere, its release with it. A Space typed into a
    // field waits with the other keys.
    const bool activation = isActivationKey(key->key()) && !typesText(gate.pageFocus, key->key());
    if (activation) {
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            gate.droppedKeys.insert(key->key());
        if (type == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!key->isAutoRepeat()) {
        gate.keptKeys.insert(key->key());
        gate.kept.emplace_back(key->clone());
    }
    return true;
}

bool InputGate::keeps(Gate& gate, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (waiting(gate.window) && !changing(gate.window) && !settling(gate.window))
        return keepsWhileWaiting(gate, event);
    // A press or wheel turn that comes once the change is over, before the
    // keys typed during it have gone on: the keys go first, in the order
    // they came.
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
        if (!busy(gate))
            return false;
        // A repeat that got here is of a key that changed nothing; while a
        // change lasts it goes nowhere all the same.
        if (!key->isAutoRepeat()) {
            gate.keptKeys.insert(key->key());
            gate.kept.emplace_back(key->clone());
        }
        return true;
    }
    case QEvent::KeyRelease:
        return keepsRelease(gate, static_cast<QKeyEvent*>(event), busy(gate));
    default:
        return false;
    }
}

void InputGate::flush(const QPointer<QWindow>& window)
{
    if (!window)
        return;
    Gate& gate = gateOf(window);
    gate.flushQueued = false;
    if (changing(window) || waiting(window))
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

namespace {

// As the platform delivers input: a key goes the platform's way, so a press
// meets the shortcuts first (a popup's Escape, a form's Enter); an input
// method's text goes to the focus object.
void send(QSet<int>& keptKeys, QWindow* window, QEvent* event)
{
    if (event->type() == QEvent::InputMethod) {
        if (QObject* target = window->focusObject())
            QCoreApplication::sendEvent(target, event);
        return;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->type() == QEvent::KeyPress)
        keptKeys.remove(key->key());
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, key->timestamp(), key->type(), key->key(), key->modifiers(), key->text(), false, key->count());
}

} // namespace

// Sends the kept input on until it is all sent or a key starts another
// change.
void InputGate::replay(Gate& gate)
{
    const QPointer<QWindow> window = gate.window;
    gate.replaying = true;
    while (window && !gate.kept.empty() && !changing(window) && !waiting(window)) {
        std::unique_ptr<QEvent> event = std::move(gate.kept.front());
        gate.kept.pop_front();
        send(gate.keptKeys, window, event.get());
    }
    // The gate is the window's as long as the window lives.
    if (window)
        gate.replaying = false;
}

} // namespace ovantu::qml
