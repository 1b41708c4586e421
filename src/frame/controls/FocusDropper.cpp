#include "FocusDropper.h"
#include "FocusSuccession.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QTimer>

namespace ovantu::qml {

FocusDropper::FocusDropper(QQuickItem* parent)
    : QQuickItem(parent)
{
}

void FocusDropper::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = value.window;
        if (m_window)
            m_window->installEventFilter(this);
    }
    QQuickItem::itemChange(change, value);
}

bool FocusDropper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_atPress = m_window->activeFocusItem();
            m_pressPoint = static_cast<QMouseEvent*>(event)->scenePosition();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Looked at once the click has been delivered and answered. The
            // press decides: a selection dragged out of a field keeps it.
            QTimer::singleShot(0, this, [this, before = m_atPress, at = m_pressPoint] { afterClick(before, at); });
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

void FocusDropper::afterClick(QPointer<QQuickItem> before, QPointF scenePoint)
{
    if (!m_window)
        return;
    QQuickItem* focused = m_window->activeFocusItem();
    if (!focused || focused != before || focused == m_window->contentItem() || inPopupLayer(focused))
        return;
    if (focused->contains(focused->mapFromScene(scenePoint)))
        return;
    // Each focus scope up the chain lets go of its focus, down to the root:
    // giving the root the focus alone would keep its focus chain.
    QQuickItem* root = m_window->contentItem();
    for (QQuickItem* i = focused; i && i != root; i = i->parentItem()) {
        if (i->hasFocus())
            i->setFocus(false, Qt::MouseFocusReason);
    }
    root->forceActiveFocus(Qt::MouseFocusReason);
}

} // namespace ovantu::qml
