#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqml.h>

namespace ovantu::qml {

// Keeps the second press of a double-click off a dialog or sheet that the
// first press opened: after arm(), a press that comes less than the
// platform's double-click interval after the press that opened the popup
// acts on nothing, and neither does its release (nor the double-click the
// platform makes of it). A person's two quick taps on 分享 would otherwise
// land the second on whatever of the sheet now stands there (its 取消).
//
// The interval is measured between the events' own timestamps, the time the
// platform took the input, not the time of delivery: a press that waited in
// the queue while a job held the event loop is still known as the second
// half of a double-click, and one that came late is not taken for one.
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

} // namespace ovantu::qml
