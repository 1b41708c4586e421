#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QWindow>
#include <QtQml/qqml.h>

namespace ovantu::qml {

// The QML face of the input gate's double-click rule (see InputGate.h):
// keeps the second press of a double-click off whatever the first press
// opened or changed: a dialog, a sheet, a menu, a page pushed or popped, a
// rail entry or module tab, a tab host's swap of form and chart, a cast in
// place. A person's two quick taps on 分享 would otherwise land the second
// on whatever of the sheet now stands there (its 取消), two on 排盘 on the
// chart's 复制. Arming it is a change of the window too: a key held down now
// repeats into nothing until it is let go.
class DoubleClickGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Only a second press within the platform's double-click distance of
    // the first is kept off (a grid that pages under the first press: a
    // quick tap elsewhere means the cell now there).
    Q_PROPERTY(bool near READ near WRITE setNear NOTIFY nearChanged)

public:
    explicit DoubleClickGuard(QObject* parent = nullptr);
    ~DoubleClickGuard() override;

    bool near() const { return m_near; }
    void setNear(bool near);

    // From now on, presses within the interval of the last press are kept
    // off; the first press past it ends the watch. Whether a press opened
    // what is armed for (false: a key did, or no input at all).
    Q_INVOKABLE bool arm();
    Q_INVOKABLE void disarm();

    // Whether `event` (sent to `window`) is kept from the window; called for
    // every mouse event by the shared watcher.
    bool swallows(QWindow* window, QEvent* event);

signals:
    void nearChanged();

private:
    bool m_near = false;
    bool m_armed = false;
    QPointF m_openerPoint;
    QPointer<QWindow> m_window;
    quint64 m_openerTimestamp = 0;
    // A press was kept off: its moves, its double-click and its release go too.
    bool m_swallowing = false;
};

// The QML face of the input gate's change hold (see InputGate.h): a change
// of what stands in the window lasts while `active` (a page slides, a tab
// host swaps its form and its chart, a popup rises or falls) or while a job
// runs whose end opens a popup (the share picture): both the old and the
// new side stand on screen, and input would act on either. The keys typed
// meanwhile wait for its end; presses and wheel turns go nowhere. instant()
// tells of a change that is over as it happens (a chart's moment stepped).
//
// A hold that `waits` stands for a wait for the service instead (a call
// the user sent, behind the loading overlay): nothing moves on screen, so
// pointer presses, wheel turns and Escape pass; the keys typed meanwhile
// wait for its end but for the activation keys, which are dropped (see
// InputGate.h).
class ChangeHold : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool waits READ waits WRITE setWaits NOTIFY waitsChanged)

public:
    explicit ChangeHold(QQuickItem* parent = nullptr);
    ~ChangeHold() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    bool waits() const { return m_waits; }
    void setWaits(bool waits);

    // The window whose input the hold keeps while active.
    QWindow* heldWindow() const;

    // A change that no item stands for: `owner`'s job in `window` (the share
    // picture taken before its sheet opens) lasts from begin() until end().
    static void begin(const QObject* owner, QWindow* window);
    static void end(const QObject* owner);

    // A change over as it happens: the keys down now repeat into nothing
    // until they are let go.
    Q_INVOKABLE void instant();

signals:
    void activeChanged();
    void waitsChanged();

private:
    bool m_active = false;
    bool m_waits = false;
    // Where the change began, for its end should the item leave the window
    // (or go) before.
    QPointer<QWindow> m_window;
};

} // namespace ovantu::qml
