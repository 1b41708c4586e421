#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <memory>

#include "FocusSuccession.h"

namespace ovantu::qml {

// Leaves nothing focused after a click on empty space: when a click ends
// with the focus where it was before the press, on an item outside the
// press's point (and not in an open dialog or sheet), the window's root
// takes the focus back, so the focus mark goes away. The click's point is
// where the keyboard goes on from, as a browser's sequential focus
// navigation starting point is: the next Tab goes to the first stop after
// it in reading order, Shift+Tab to the last stop before it, until another
// press or a control takes the focus. A click on a control that takes the
// focus, or that opens something that does, changes nothing here. It
// watches the window it is placed in, without taking any press from the
// items. A click on the control that has the focus leaves it there without
// the keyboard's mark, as a click that gives a control the focus does.
class FocusDropper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FocusDropper(QQuickItem* parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The click just ended, looked at once (afterClick).
    void settleClick();
    void afterClick(QPointer<QQuickItem> before, QPointF scenePoint);
    void focusChanged();
    // The stop Tab (`forward`) or Shift+Tab goes to from the starting point.
    QQuickItem* stopFromStart(bool forward) const;

    QPointer<QQuickWindow> m_window;
    std::unique_ptr<WindowInputWatch> m_inputWatch;
    QMetaObject::Connection m_focusConnection;
    QPointer<QQuickItem> m_atPress;
    QPointF m_pressPoint;
    // A click ended and not yet looked at, and the focus at its press.
    bool m_clickPending = false;
    QPointer<QQuickItem> m_clickedBefore;
    // Where the last click on empty space was, while it is where the
    // keyboard goes on from.
    bool m_hasStart = false;
    QPointF m_start;
};

} // namespace ovantu::qml
