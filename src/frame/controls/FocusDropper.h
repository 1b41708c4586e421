#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace ovantu::qml {

// Leaves nothing focused after a click on empty space: when a click ends
// with the focus where it was before the press, on an item outside the
// press's point (and not in an open dialog or sheet), the window's root
// takes the focus back, so the focus mark goes away and the next Tab starts
// at the top of the reading order. A click on a control that takes the
// focus, or that opens something that does, changes nothing here. It watches
// the window it is placed in, without taking any press from the items.
class FocusDropper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FocusDropper(QQuickItem* parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterClick(QPointer<QQuickItem> before, QPointF scenePoint);

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_atPress;
    QPointF m_pressPoint;
};

} // namespace ovantu::qml
