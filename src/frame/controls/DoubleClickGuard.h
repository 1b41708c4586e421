#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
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
    // off; the first press past it ends the watch.
    Q_INVOKABLE void arm();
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

// Keeps every key and every press from the window while `active`: while the
// page stack slides a page in or out, or a tab host swaps its form and its
// chart, both the old and the new side stand on screen, and a key or a press
// would act on either (the focus still lies on the page beneath during a
// slide: Space there pushes again). A press or key that began before the
// hold keeps its own release; one kept off loses its release and moves too,
// even once the hold has ended. Wheel turns are kept off as well.
class ChangeHold : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit ChangeHold(QQuickItem* parent = nullptr);
    ~ChangeHold() override;

    bool active() const { return m_active; }
    void setActive(bool active);

    // Whether `event` (sent to `window`) is kept from it; called for every
    // input event of a window by the shared watcher.
    bool swallows(QWindow* window, QEvent* event);

signals:
    void activeChanged();

private:
    bool m_active = false;
    bool m_swallowingMouse = false;
    // The keys whose press was kept off: their releases go too.
    QSet<int> m_keptKeys;
};

} // namespace ovantu::qml
