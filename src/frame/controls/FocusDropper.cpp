#include "FocusDropper.h"
#include "FocusSuccession.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace ovantu::qml {

namespace {

// How far the walk along the focus chain goes before it gives up.
constexpr int kChainSteps = 400;

// The window's Tab stops in the order Tab visits them, outside the popups.
QList<QQuickItem*> stopsInOrder(QQuickWindow* window)
{
    QList<QQuickItem*> stops;
    QSet<QQuickItem*> seen;
    QQuickItem* root = window->contentItem();
    QQuickItem* item = root;
    for (int i = 0; i < kChainSteps; ++i) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == root || seen.contains(item))
            break;
        seen.insert(item);
        if (item->isVisible() && item->isEnabled() && item->width() > 0 && item->height() > 0 && !inPopupLayer(item))
            stops.append(item);
    }
    return stops;
}

bool holdsStop(const QQuickItem* item, const QList<QQuickItem*>& stops)
{
    return std::any_of(stops.begin(), stops.end(), [item](const QQuickItem* s) { return item->isAncestorOf(s); });
}

// The deepest item under the scene point that draws something, is a stop
// or holds one (a column of controls, clicked between them), the items
// drawn on top looked at first. The popups' layer is looked through.
QQuickItem* placeOf(QQuickItem* item, const QPointF& scenePoint, const QList<QQuickItem*>& stops)
{
    return itemUnder(
        item, scenePoint, [](const QQuickItem* i) { return !i->inherits("QQuickOverlay"); },
        [&stops](const QQuickItem* i) {
            return i->flags().testFlag(QQuickItem::ItemHasContents) || i->activeFocusOnTab() || holdsStop(i, stops);
        });
}

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

FocusDropper::FocusDropper(QQuickItem* parent)
    : QQuickItem(parent)
{
}

void FocusDropper::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange) {
        if (m_window)
            disconnect(m_focusConnection);
        m_inputWatch.reset();
        m_window = value.window;
        m_hasStart = false;
        if (m_window) {
            m_inputWatch = std::make_unique<WindowInputWatch>(m_window, this);
            m_focusConnection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                                        &FocusDropper::focusChanged);
        }
    }
    QQuickItem::itemChange(change, value);
}

bool FocusDropper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::MouseButtonPress) {
            settleClick();
            m_atPress = m_window->activeFocusItem();
            m_pressPoint = static_cast<QMouseEvent*>(event)->scenePosition();
            m_hasStart = false;
            // A press on the control that has the focus: the focus stays, as
            // a click leaves it, without the keyboard's mark; before the
            // press is delivered, so that a popup the click opens takes it
            // as a click's opener.
            if (QQuickItem* at = m_atPress.data(); at && at != m_window->contentItem()
                && at->contains(at->mapFromScene(m_pressPoint))) {
                const QVariant reason = at->property("focusReason");
                const auto r = Qt::FocusReason(reason.toInt());
                if (reason.isValid() && (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason))
                    at->setProperty("focusReason", int(Qt::MouseFocusReason));
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Looked at once the click has been delivered and answered. The
            // press decides: a selection dragged out of a field keeps it.
            m_clickPending = true;
            m_clickedBefore = m_atPress;
            QTimer::singleShot(0, this, &FocusDropper::settleClick);
        } else if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            // A key that comes before the click was looked at goes on from
            // where the click left the focus.
            settleClick();
        }
        if (event->type() == QEvent::KeyPress && m_hasStart) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers();
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                m_hasStart = false;
                const QQuickItem* focused = m_window->activeFocusItem();
                const bool forward = key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
                QQuickItem* target = !focused || focused == m_window->contentItem() ? stopFromStart(forward) : nullptr;
                if (target) {
                    target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    return true;
                }
            }
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

void FocusDropper::focusChanged()
{
    // A control that takes the focus is where the keyboard goes on from.
    const QQuickItem* focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (focused && focused != m_window->contentItem())
        m_hasStart = false;
}

void FocusDropper::settleClick()
{
    if (!m_clickPending)
        return;
    m_clickPending = false;
    afterClick(m_clickedBefore, m_pressPoint);
}

void FocusDropper::afterClick(QPointer<QQuickItem> before, QPointF scenePoint)
{
    if (!m_window)
        return;
    QQuickItem* root = m_window->contentItem();
    QQuickItem* focused = m_window->activeFocusItem();
    if (focused && inPopupLayer(focused))
        return;
    if (focused && focused != root) {
        // The click gave the focus to what it pressed.
        if (focused != before)
            return;
        // It pressed the control that has the focus (its mark went at the
        // press).
        if (focused->contains(focused->mapFromScene(scenePoint)))
            return;
        // Each focus scope up the chain lets go of its focus, down to the
        // root: giving the root the focus alone would keep its focus chain.
        for (QQuickItem* i = focused; i && i != root; i = i->parentItem()) {
            if (i->hasFocus())
                i->setFocus(false, Qt::MouseFocusReason);
        }
        root->forceActiveFocus(Qt::MouseFocusReason);
    }
    m_hasStart = true;
    m_start = scenePoint;
}

QQuickItem* FocusDropper::stopFromStart(bool forward) const
{
    const QList<QQuickItem*> stops = stopsInOrder(m_window);
    if (stops.isEmpty())
        return nullptr;
    // The stops of the innermost box around the point that holds any: its
    // rows and columns are what the point lies between.
    QList<QQuickItem*> inBox;
    for (QQuickItem* box = placeOf(m_window->contentItem(), m_start, stops); box && inBox.isEmpty();
         box = box->parentItem()) {
        for (QQuickItem* s : stops) {
            if (s == box || box->isAncestorOf(s))
                inBox.append(s);
        }
    }
    if (inBox.isEmpty())
        inBox = stops;
    const QPointF p = m_start;
    // After the point in reading order: below it, or on its line (around it
    // or to its right); before it likewise.
    const auto after = [p](const QQuickItem* s) {
        const QRectF r = sceneRect(s);
        return r.top() >= p.y() || (r.bottom() > p.y() && r.right() > p.x());
    };
    const auto before = [p](const QQuickItem* s) {
        const QRectF r = sceneRect(s);
        return r.bottom() <= p.y() || (r.top() < p.y() && r.left() < p.x());
    };
    const qsizetype n = stops.size();
    if (forward) {
        for (QQuickItem* s : std::as_const(inBox)) {
            if (after(s))
                return s;
        }
        return stops.at((stops.indexOf(inBox.constLast()) + 1) % n);
    }
    for (auto it = inBox.crbegin(); it != inBox.crend(); ++it) {
        if (before(*it))
            return *it;
    }
    return stops.at((stops.indexOf(inBox.constFirst()) - 1 + n) % n);
}

} // namespace ovantu::qml
