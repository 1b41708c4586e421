#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QWindow>
#include <QtQml/qqml.h>

namespace ovantu::qml {

// Keeps the second press of a double-click off whatever the first press
// opened or changed: a dialog, a sheet, a menu, a page pushed or popped, a
// rail entry or module tab, a tab host's swap of form and chart. After
// arm(), a press that comes less than the platform's double-click interval
// after the press that opened it acts on nothing, and neither do its moves,
// its release (nor the double-click the platform makes of it). A person's two
// quick taps on 分享 would otherwise land the second on whatever of the sheet
// now stands there (its 取消), two on 排盘 on the chart's 复制.
//
// The interval is measured between the events' own timestamps, the time the
// platform took the input, not the time of delivery: a press that waited in
// the queue while a job held the event loop is still known as the second
// half of a double-click, and one that came late is not taken for one.
//
// What a key opened (Enter on a row) has no opening press: arm() after a key
// that came since the last press keeps nothing off.
class DoubleClickGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DoubleClickGuard(QObject* parent = nullptr);
    ~DoubleClickGuard() override;

    // From now on, presses within the interval of the last press are kept
    // off; the first press past it ends the watch. Whether a press opened
    // what is armed for (false: a key did, or no input at all).
    Q_INVOKABLE bool arm();
    Q_INVOKABLE void disarm();

    // Whether `event` (sent to `window`) is kept from the window; called for
    // every mouse event by the shared watcher.
    bool swallows(QWindow* window, QEvent* event);

private:
    bool m_armed = false;
    QPointer<QWindow> m_window;
    quint64 m_openerTimestamp = 0;
    // A press was kept off: its moves, its double-click and its release go too.
    bool m_swallowing = false;
};

// A change of what stands in the window: while the page stack slides a
// page in or out, a tab host swaps its form and its chart, a popup rises or
// falls, or a job runs whose end opens a popup (the share picture), both the
// old and the new side stand on screen, and input would act on either (the
// focus still lies on the page beneath during a slide: Space there pushes
// again).
//
// The keys typed meanwhile are type-ahead, as in a desktop toolkit's
// dialogs: kept in order, presses and their releases and what an input
// method commits, and sent once the change is over (and the window's focus
// keeper has placed the focus) to what then holds the focus: the new page's
// first stop, the popup's field, the control a closed popup gave the focus
// back to. A key sent so that starts another change leaves the rest for the
// end of that one. A key held down repeats into nothing while a change
// lasts (a held Enter does not confirm the popup it opened); presses, their
// moves and release, and wheel turns are dropped, for a pointer cannot know
// what will stand where it points. A press or key that began before the
// change keeps its own release; a press kept off loses its release and moves
// too, even once the change is over.
//
// One gate in the application does it for every window; a ChangeHold only
// tells it that its change lasts (`active`).
class ChangeHold : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit ChangeHold(QQuickItem* parent = nullptr);
    ~ChangeHold() override;

    bool active() const { return m_active; }
    void setActive(bool active);

    // The window whose input the hold keeps while active.
    QWindow* heldWindow() const;

    // A change that no item stands for: `owner`'s job in `window` (the share
    // picture taken before its sheet opens) lasts from begin() until end().
    static void begin(const QObject* owner, QWindow* window);
    static void end(const QObject* owner);

signals:
    void activeChanged();

private:
    bool m_active = false;
    // Where the change began, for its end should the item leave the window
    // (or go) before.
    QPointer<QWindow> m_window;
};

} // namespace ovantu::qml
