#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqml.h>

#include <memory>
#include <vector>

class QJSEngine;
class QKeyEvent;
class QQmlEngine;

namespace ovantu::qml {

class ChangeHold;
class DoubleClickGuard;

// A modifier pressed alone acts on nothing and moves nothing.
bool modifierAlone(int key);

// The application's one gate of input: it sees every press, key, repeat and
// wheel turn before any window or item does, the type-ahead it sends on
// included, and decides what reaches the window.
//
// A change is whatever replaces what holds the keys:
//  - a lasting change, while a ChangeHold is active or a job runs that
//    ChangeHold::begin() announced: a page sliding in or out (push, pop,
//    replace), a tab host swapping its form and its chart, a popup of
//    ModalScope or AppMenu rising or falling, the share picture being taken,
//    a stored note loading; and while the window's focus keeper has yet to
//    place the focus of a page entered (FocusSuccession::entering(), at
//    launch too), so that what is typed at once lands in its field;
//  - an instant change, announced by ChangeHold::instant() or by arming a
//    DoubleClickGuard: a chart cast or reset in place (the rail's chart
//    pages too), a step of a chart's moment, any opener's opening, and the
//    focus keeper handing the focus on after such an action (a page entered,
//    a control that went replaced). A key's own moves of the focus (Tab, the
//    arrows) are none; a toast or a service answer is none.
//
// During a lasting change:
//  - a key press and its release, and what an input method commits, are
//    type-ahead: kept in order and sent, once the change is over and the
//    window's focus keeper has placed the focus, to what then holds it (the
//    new page's first stop, the popup's field, the control a closed popup
//    gave the focus back to). A key sent so that starts another change
//    leaves the rest for the end of that one. A press or key that began
//    before the change keeps its own release;
//  - a pointer press, its moves, its release and its double-click, and a
//    wheel turn, are dropped: a pointer cannot know what will stand where it
//    points. A press kept off loses its release and moves too, even once the
//    change is over. A press or wheel turn that comes after the change,
//    before its type-ahead has gone on, lets the type-ahead go first.
//
// A held key acts once, where it was pressed. The gate keeps each window's
// keys that are down. Once a key's press, or anything while it is down,
// makes a change of either kind, its repeats go nowhere until it is
// released, also long after the change stands (the platform's first repeat
// comes 500-660 ms after the press, after a rise or a slide has ended):
// there is no timeout. A repeat is a press or release marked as repeated,
// or a press that comes with the timestamp of the same key's release
// (a platform that could not tell the release was a repeat's sends it
// unmarked, and the press that follows it unmarked too). A key that changed
// nothing repeats as usual: a held Down walks a list, a held Backspace or
// letter edits a field, a held Tab walks the stops.
//
// Enter, Return, keypad Enter and Space are activation keys: they act on
// the focused control once per press, whatever the control does (a push, a
// popup, a cast, a send, a switch, a tick, a draw, a copy, a save, a link,
// a month turn), as a desktop button does. Their repeats go nowhere, but
// where the key types text into the focused item: Space in an editable
// text, Enter in an editable text of several lines (decided from the focus
// object's class, so no page keeps a list). A control that acts as Space
// goes up (Qt Quick's buttons click on its release) must not act on a
// repeat's release that the platform could not mark: an activation key's
// unmarked release that comes long enough after its press to be a repeat's
// waits until the gate knows, that is until the press with its timestamp
// (then both go nowhere), any other input, or a short wait; only the
// release that ends the hold acts. A key that a Shortcut takes reaches the
// window only as a shortcut override: that override counts as its press.
//
// A hold that waits (ChangeHold::waits: the loading overlay of a call the
// user sent) moves nothing on screen: presses, wheel turns and Escape pass;
// the activation keys pressed meanwhile go nowhere, their releases with
// them (a second Enter would send again), but for Space typed into a field;
// every other key waits, as type-ahead, for the end of the wait.
//
// A request sent by a press (noteSend(): a log-in, a save, an export, a
// delete) arms the gate's own double-click guard: the rest of that
// double-click acts on nothing, also once the answer is in.
//
// After a press that opened or changed something (DoubleClickGuard::arm()),
// a press that comes within the platform's double-click interval of it, by
// the events' own timestamps (the time the platform took the input, not
// that of delivery), acts on nothing, nor do its moves, its release and the
// double-click the platform makes of it. A guard that is `near` keeps off
// only such a press within the platform's double-click distance of the
// first. What a key opened has no opening press: nothing is kept off.
//
// The focus mark follows the keyboard, as a browser's :focus-visible does:
// `keyboardFocus` is true once a key other than a modifier alone has moved
// the focus, acted on the focused control or moved within it, and false
// from the next pointer press. The key that closes a popup does not count
// for the control the popup gives the focus back to: that control is
// marked as it was when the popup opened (unmarked after a press since);
// nor does Escape, which closes what stands open and acts on no control.
// Every mark reads it here.
class InputGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboardFocus READ keyboardFocus NOTIFY keyboardFocusChanged)

public:
    ~InputGate() override;

    static InputGate& instance();
    static InputGate* create(QQmlEngine*, QJSEngine*);

    bool keyboardFocus() const { return m_keyboardFocus; }

    void add(DoubleClickGuard* guard);
    void remove(DoubleClickGuard* guard);
    void add(ChangeHold* hold);
    void remove(ChangeHold* hold);

    // A hold became active in `window`: the keys down there made a change.
    void holdBegan(QWindow* window);
    // A job of `owner` in `window` lasts from begin() until end().
    void begin(const QObject* owner, QWindow* window);
    void end(const QObject* owner);
    // A change in `window` is over: what was typed meanwhile goes on, once
    // no other change lasts there.
    void ended(QWindow* window);
    // An instant change: every key down now acts no more until released.
    void changed();

    // The last pointer press that reached a window, and whether a key came
    // to a window since (what opens now was opened by that key).
    QWindow* lastPressWindow() const { return m_lastPressWindow; }
    quint64 lastPressTimestamp() const { return m_lastPressTimestamp; }
    QPointF lastPressPoint() const { return m_lastPressPoint; }
    bool keySincePress() const { return m_keySincePress; }

signals:
    void keyboardFocusChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Gate;
    struct Job {
        const QObject* owner;
        QPointer<QWindow> window;
    };

    InputGate();

    Gate& gateOf(QWindow* window);
    bool changing(const QWindow* window) const;
    bool waiting(const QWindow* window) const;
    bool keepsWhileWaiting(Gate& gate, QEvent* event);
    bool keepsRelease(Gate& gate, QKeyEvent* key, bool holding);
    bool busy(const Gate& gate) const;
    bool keeps(Gate& gate, QEvent* event);
    bool heldRepeat(Gate& gate, QEvent* event);
    bool pairsPendingRelease(const Gate& gate, QEvent* event) const;
    void sendPendingRelease(Gate& gate);
    void markDown(Gate& gate);
    void noteInput(QWindow* window, QEvent* event, bool kept);
    void focusMoved(Gate& gate);
    void setKeyboardFocus(bool keyed);
    void flush(const QPointer<QWindow>& window);
    void replay(Gate& gate);

    DoubleClickGuard* m_sendGuard = nullptr;
    std::vector<DoubleClickGuard*> m_guards;
    std::vector<ChangeHold*> m_holds;
    std::vector<Job> m_jobs;
    std::vector<std::unique_ptr<Gate>> m_gates;

    QPointer<QWindow> m_lastPressWindow;
    quint64 m_lastPressTimestamp = 0;
    QPointF m_lastPressPoint;
    bool m_keySincePress = false;
    bool m_keyboardFocus = false;
};

} // namespace ovantu::qml
