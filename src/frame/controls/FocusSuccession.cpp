#include "FocusSuccession.h"

#include "InputGate.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

namespace ovantu::qml {

namespace {

// How far a walk along the focus chain goes before it gives up (a chain
// that leads nowhere new).
constexpr int kChainSteps = 400;
// How many of the stops that follow a control are kept while it holds the
// focus, for when it is gone and the chain cannot be walked from it.
constexpr int kStopsKept = 4;
// How many frames a page change waits for its new page to be laid out.
constexpr int kEntryFrames = 4;

QList<FocusSuccessionAttached*>& registry()
{
    static QList<FocusSuccessionAttached*> list;
    return list;
}

QList<FocusSuccession*>& keepers()
{
    static QList<FocusSuccession*> list;
    return list;
}

// The deepest Tab stop under the scene point at or below `item`, the items
// drawn on top looked at first.
QQuickItem* stopUnder(QQuickItem* item, const QPointF& scenePoint)
{
    return itemUnder(
        item, scenePoint, [](const QQuickItem* i) { return i->isEnabled(); },
        [](const QQuickItem* i) { return i->activeFocusOnTab(); });
}

bool keyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

FocusSuccessionAttached* attachedOf(const QQuickItem* item)
{
    return qobject_cast<FocusSuccessionAttached*>(qmlAttachedPropertiesObject<FocusSuccession>(item, false));
}

Qt::FocusReason reasonOf(const QQuickItem* item, bool byMouse)
{
    const QVariant reason = item->property("focusReason");
    if (reason.isValid())
        return Qt::FocusReason(reason.toInt());
    // An item that keeps no reason of its own came by the last input.
    return byMouse ? Qt::MouseFocusReason : Qt::TabFocusReason;
}

} // namespace

QQuickItem* itemUnder(QQuickItem* item, const QPointF& scenePoint,
                      const std::function<bool(const QQuickItem*)>& looked,
                      const std::function<bool(const QQuickItem*)>& takes)
{
    if (!item->isVisible() || item->opacity() <= 0 || !looked(item))
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::reverse(children.begin(), children.end());
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() > b->z(); });
    for (QQuickItem* child : std::as_const(children)) {
        if (QQuickItem* found = itemUnder(child, scenePoint, looked, takes))
            return found;
    }
    return inside && takes(item) ? item : nullptr;
}

bool inPopupLayer(const QQuickItem* item)
{
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (i->inherits("QQuickPopupItem") || i->inherits("QQuickOverlay"))
            return true;
    }
    return false;
}

WindowInputWatch::WindowInputWatch(QQuickWindow* window, QObject* filter)
    : m_window(window)
    , m_filter(filter)
{
    window->installEventFilter(filter);
    // A child is told of while it is built, before it is of its own type.
    connect(window->contentItem(), &QQuickItem::childrenChanged, this, &WindowInputWatch::findOverlay,
            Qt::QueuedConnection);
    findOverlay();
}

WindowInputWatch::~WindowInputWatch()
{
    if (m_window && m_filter)
        m_window->removeEventFilter(m_filter);
}

void WindowInputWatch::findOverlay()
{
    if (m_overlay || !m_window)
        return;
    const QList<QQuickItem*> children = m_window->contentItem()->childItems();
    for (QQuickItem* child : children) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        m_overlay = child;
        disconnect(m_window->contentItem(), &QQuickItem::childrenChanged, this, &WindowInputWatch::findOverlay);
        connect(child, &QQuickItem::visibleChanged, this, [this] {
            if (m_window && m_filter && m_overlay && m_overlay->isVisible())
                m_window->installEventFilter(m_filter);
        });
        // Created after the filter: it stands first now.
        m_window->installEventFilter(m_filter);
        return;
    }
}

FocusSuccessionAttached::FocusSuccessionAttached(QObject* parent)
    : QObject(parent)
{
    registry().append(this);
}

FocusSuccessionAttached::~FocusSuccessionAttached()
{
    registry().removeOne(this);
}

void FocusSuccessionAttached::setSuccessor(QQuickItem* item)
{
    if (m_successor == item)
        return;
    m_successor = item;
    emit successorChanged();
}

void FocusSuccessionAttached::setEntry(QQuickItem* item)
{
    if (m_entry == item)
        return;
    m_entry = item;
    emit entryChanged();
}

void FocusSuccessionAttached::setKey(const QString& key)
{
    if (m_key == key)
        return;
    m_key = key;
    emit keyChanged();
}

const QList<FocusSuccessionAttached*>& FocusSuccessionAttached::all()
{
    return registry();
}

namespace {

// Hands a host's call to the keeper of the window the attachee lies in.
template <typename... Args>
void toKeeper(QObject* attachee, void (FocusSuccession::*method)(Args...), Args... args)
{
    if (FocusSuccession* keeper = FocusSuccession::of(qobject_cast<QQuickItem*>(attachee)))
        (keeper->*method)(args...);
}

} // namespace

void FocusSuccessionAttached::enter(QQuickItem* box) { toKeeper(parent(), &FocusSuccession::enter, box); }
void FocusSuccessionAttached::handTo(QQuickItem* control) { toKeeper(parent(), &FocusSuccession::handTo, control); }
void FocusSuccessionAttached::pushing() { toKeeper(parent(), &FocusSuccession::pushing); }
void FocusSuccessionAttached::pushed(QQuickItem* page) { toKeeper(parent(), &FocusSuccession::pushed, page); }
void FocusSuccessionAttached::popped(QQuickItem* beneath) { toKeeper(parent(), &FocusSuccession::popped, beneath); }
void FocusSuccessionAttached::started() { toKeeper(parent(), &FocusSuccession::started); }

bool FocusSuccessionAttached::keyedFocus() const
{
    const FocusSuccession* keeper = FocusSuccession::of(qobject_cast<QQuickItem*>(parent()));
    return keeper && keeper->keyedFocus();
}

FocusSuccession::FocusSuccession(QQuickItem* parent)
    : QQuickItem(parent)
{
    keepers().append(this);
}

FocusSuccession::~FocusSuccession()
{
    keepers().removeOne(this);
}

FocusSuccession* FocusSuccession::of(const QQuickItem* item)
{
    if (!item || !item->window())
        return nullptr;
    for (FocusSuccession* keeper : keepers()) {
        if (keeper->m_window == item->window())
            return keeper;
    }
    return nullptr;
}

FocusSuccessionAttached* FocusSuccession::qmlAttachedProperties(QObject* object)
{
    return new FocusSuccessionAttached(object);
}

void FocusSuccession::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange) {
        if (m_window)
            disconnect(m_focusConnection);
        m_inputWatch.reset();
        forget();
        m_window = value.window;
        if (m_window) {
            m_inputWatch = std::make_unique<WindowInputWatch>(m_window, this);
            m_focusConnection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                                        &FocusSuccession::focusChanged);
        }
    }
    QQuickItem::itemChange(change, value);
}

bool FocusSuccession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        QEvent::Type type = event->type();
        // A key comes to the window as a shortcut override first, and no
        // further when a Shortcut takes it (Enter that sends a form): that
        // key is an input all the same.
        if (type == QEvent::ShortcutOverride)
            type = QEvent::KeyPress;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::KeyPress) {
            // A page pushed while the input is delivered was opened by it
            // (a click opens at its release).
            if (!m_inInput) {
                m_inInput = true;
                QMetaObject::invokeMethod(this, [this] { m_inInput = false; }, Qt::QueuedConnection);
            }
        }
        if (type == QEvent::MouseButtonPress)
            m_pressPoint = static_cast<QMouseEvent*>(event)->scenePosition();
        // A modifier alone is no input of its own: Shift held for a
        // Shift+Tab says nothing yet.
        const bool modifier = type == QEvent::KeyPress && modifierAlone(static_cast<QKeyEvent*>(event)->key());
        if (type == QEvent::MouseButtonPress || (type == QEvent::KeyPress && !modifier)) {
            m_lastInputMouse = type == QEvent::MouseButtonPress;
            // What the user does inside a popup says nothing of the control
            // beneath it.
            if (!m_away)
                m_clickedSince = m_lastInputMouse;
            // The user moves on: a control that lent the focus keeps no claim.
            clearLent();
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

bool FocusSuccession::usable(const QQuickItem* item, bool laidOut) const
{
    // A control named to take the place may have just been shown, before
    // its layout gave it a size.
    return item && item->window() == m_window && item->isVisible() && item->isEnabled() && item->activeFocusOnTab()
        && (!laidOut || (item->width() > 0 && item->height() > 0)) && inPopupLayer(item) == m_holderInPopup;
}

bool FocusSuccession::holdsAsControl(const QQuickItem* item) const
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    if (item->activeFocusOnTab())
        return true;
    // A row of a list that is one stop holds the focus for the list, and is
    // watched as a control is (its key names it when it is built again).
    for (const QQuickItem* i = item->parentItem(); i && m_window && i != m_window->contentItem(); i = i->parentItem()) {
        if (i->activeFocusOnTab())
            return i->inherits("QQuickItemView");
    }
    return false;
}

void FocusSuccession::focusChanged()
{
    QQuickItem* now = m_window ? m_window->activeFocusItem() : nullptr;
    if (holdsAsControl(now)) {
        const bool nowInPopup = inPopupLayer(now);
        if (m_holder && !m_holderInPopup && nowInPopup) {
            // A dialog or sheet holds the keys; the control beneath waits.
            m_away = true;
            return;
        }
        if (now == m_holder) {
            // Given back without the user: by the popup that held the keys,
            // or by Qt as the control is enabled again, each with a reason of
            // its own. The mark follows the reason the control had before.
            m_away = false;
            if (!m_clickedSince && now->property("focusReason").isValid() && reasonOf(now, false) != m_reason)
                now->setProperty("focusReason", int(m_reason));
            return;
        }
        if (m_away && !nowInPopup && holderLost()) {
            // The popup has closed while the control that waited beneath it
            // is gone (its row rebuilt by what the popup chose): the popup's
            // own pick of a control is no successor of it.
            m_away = false;
            m_popupGone = true;
            scheduleCheck();
            return;
        }
        if (now != m_lentTo)
            clearLent();
        m_away = false;
        adopt(now);
        return;
    }
    // The focus is on no control: perhaps the holder lost its place.
    if (m_holder || !m_ancestors.isEmpty())
        scheduleCheck();
}

void FocusSuccession::scheduleCheck()
{
    if (m_pending)
        return;
    m_pending = true;
    // Once the change that took the focus away is over: a rebuilt row has
    // its new controls then, and no focus change of Qt's is under way.
    QMetaObject::invokeMethod(this, &FocusSuccession::check, Qt::QueuedConnection);
}

bool FocusSuccession::holderLost() const
{
    const QQuickItem* h = m_holder;
    return !h || h->window() != m_window || !h->isVisible() || !h->isEnabled();
}

void FocusSuccession::check()
{
    m_pending = false;
    // A page change names where the focus goes; its entry decides.
    if (m_entryPending)
        return;
    if (!m_window || (!m_holder && m_ancestors.isEmpty()))
        return;
    QQuickItem* now = m_window->activeFocusItem();
    const bool nowIsControl = holdsAsControl(now);
    if (nowIsControl && now != m_holder && !m_popupGone)
        return; // taken by another control meanwhile (adopted already)
    if (now && !m_holderInPopup && inPopupLayer(now)) {
        // A popup took the keys meanwhile: the holder waits for it to close.
        m_away = true;
        return;
    }
    const bool wasAway = m_away;
    m_away = false;
    if (!holderLost()) {
        const bool dropped = now != m_holder && (!now || now == m_window->contentItem());
        // A popup opened from the control by a key and closed by a key
        // without giving the focus back (a menu's entry chosen by Enter):
        // the control that waited gets it. After a click it stays let go.
        if (dropped && wasAway && !m_clickedSince && !m_lastInputMouse && usable(m_holder, true)) {
            give(m_holder, m_reason);
            return;
        }
        // Dropped on purpose (a click on empty space leaves the window's
        // root focused): the control no longer holds it. Taken by a box
        // around the pages instead (a page stack revealing the page beneath
        // while the page that held it goes), the control is still watched.
        if (dropped)
            forget();
        return;
    }
    const Qt::FocusReason reason = m_clickedSince ? Qt::MouseFocusReason : m_reason;
    QQuickItem* next = successor();
    // Disabled for the time of its own action (保存 while it saves), the
    // control gets the focus back once enabled, unless the user moved on.
    QQuickItem* disabled = m_holder && m_holder->window() == m_window && m_holder->isVisible() ? m_holder.data()
                                                                                            : nullptr;
    forget();
    if (!next) {
        if (nowIsControl)
            adopt(now);
        return;
    }
    give(next, reason);
    if (disabled) {
        m_lent = disabled;
        m_lentTo = next;
        m_lentReason = reason;
        m_lentConnection = connect(disabled, &QQuickItem::enabledChanged, this, [this] {
            QMetaObject::invokeMethod(this, &FocusSuccession::giveBack, Qt::QueuedConnection);
        });
    }
}

void FocusSuccession::giveBack()
{
    QQuickItem* lent = m_lent;
    if (!lent || !m_window || !lent->isEnabled())
        return;
    const bool stillLent = m_window->activeFocusItem() == m_lentTo && usable(lent, true);
    const Qt::FocusReason reason = m_lentReason;
    clearLent();
    if (stillLent)
        give(lent, reason);
}

void FocusSuccession::clearLent()
{
    disconnect(m_lentConnection);
    m_lent.clear();
    m_lentTo.clear();
}

QQuickItem* FocusSuccession::firstUsableFrom(QQuickItem* start, bool named) const
{
    if (!start || start->window() != m_window)
        return nullptr;
    if (named) {
        // The control named, or the first control inside the box named.
        if (usable(start, false))
            return start;
        return firstUsableIn(start);
    }
    QQuickItem* item = start;
    for (int i = 0; i < kChainSteps; ++i) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == start)
            return nullptr;
        if (usable(item, true) && item != m_holder && !(m_holder && m_holder->isAncestorOf(item)))
            return item;
    }
    return nullptr;
}

QQuickItem* FocusSuccession::firstUsableIn(QQuickItem* box) const
{
    const QList<QQuickItem*> children = box->childItems();
    for (QQuickItem* child : children) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (usable(child, false))
            return child;
        if (QQuickItem* found = firstUsableIn(child))
            return found;
    }
    return nullptr;
}

QQuickItem* FocusSuccession::successor() const
{
    // The control named to take its place, or the first stop of the
    // composite named.
    QQuickItem* named = m_named;
    if (m_holder) {
        if (auto* attached = qobject_cast<FocusSuccessionAttached*>(
                qmlAttachedPropertiesObject<FocusSuccession>(m_holder.data(), false)))
            named = attached->successor();
    }
    if (named && named->window() == m_window && named->isVisible()) {
        if (QQuickItem* found = firstUsableFrom(named, true))
            return found;
    }
    // The control built again in its place.
    if (!m_key.isEmpty()) {
        for (FocusSuccessionAttached* attached : FocusSuccessionAttached::all()) {
            auto* item = qobject_cast<QQuickItem*>(attached->parent());
            if (item && item != m_holder && attached->key() == m_key && usable(item, false))
                return item;
        }
    }
    // Else the next stop of the reading order: from the control itself while
    // it is still in the window, else from what followed it, else from the
    // nearest box around it that is still shown.
    if (m_holder && m_holder->window() == m_window) {
        if (QQuickItem* found = firstUsableFrom(m_holder, false))
            return found;
    }
    for (const QPointer<QQuickItem>& after : m_after) {
        if (usable(after, true))
            return after;
    }
    for (const QPointer<QQuickItem>& box : m_ancestors) {
        if (box && box->window() == m_window && box->isVisible()) {
            if (QQuickItem* found = firstUsableFrom(box, false))
                return found;
        }
    }
    return nullptr;
}

void FocusSuccession::adopt(QQuickItem* item)
{
    forget();
    m_holder = item;
    m_reason = reasonOf(item, m_lastInputMouse);
    m_clickedSince = false;
    m_holderInPopup = inPopupLayer(item);
    if (auto* attached = qobject_cast<FocusSuccessionAttached*>(qmlAttachedPropertiesObject<FocusSuccession>(item, false))) {
        m_named = attached->successor();
        m_key = attached->key();
    }
    QQuickItem* next = item;
    for (int i = 0; i < kChainSteps && m_after.size() < kStopsKept; ++i) {
        next = next->nextItemInFocusChain(true);
        if (!next || next == item)
            break;
        if (usable(next, true) && !item->isAncestorOf(next) && !m_after.contains(next))
            m_after.append(next);
    }
    for (QQuickItem* box = item->parentItem(); box && box != m_window->contentItem(); box = box->parentItem())
        m_ancestors.append(box);
    // A reason set on it afterwards (a popup beneath gave it the focus for a
    // reason of its own, and its opener then named the one it had) is the
    // reason it holds the focus by.
    const QMetaObject* meta = item->metaObject();
    if (const int index = meta->indexOfProperty("focusReason"); index >= 0 && meta->property(index).hasNotifySignal()) {
        const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("holderReasonChanged()"));
        m_holderConnections << connect(item, meta->property(index).notifySignal(), this, slot);
    }
    // Hidden or disabled while it keeps the focus: looked at as well.
    m_holderConnections << connect(item, &QQuickItem::visibleChanged, this, &FocusSuccession::scheduleCheck)
                        << connect(item, &QQuickItem::enabledChanged, this, &FocusSuccession::scheduleCheck)
                        << connect(item, &QObject::destroyed, this, &FocusSuccession::scheduleCheck);
}

void FocusSuccession::holderReasonChanged()
{
    // Only a keyboard reason counts: what a popup or an overlay gives back
    // is no reason of the user's, and a click is told apart by itself
    // (m_clickedSince).
    const Qt::FocusReason reason = m_holder ? reasonOf(m_holder, false) : m_reason;
    if (keyboardReason(reason))
        m_reason = reason;
}

void FocusSuccession::forget()
{
    for (const QMetaObject::Connection& c : std::as_const(m_holderConnections))
        disconnect(c);
    m_holderConnections.clear();
    m_holder.clear();
    m_named.clear();
    m_key.clear();
    m_after.clear();
    m_ancestors.clear();
    m_away = false;
    m_popupGone = false;
    m_clickedSince = false;
}

void FocusSuccession::give(QQuickItem* item, Qt::FocusReason reason)
{
    // After a click the user sees what the click left: a view that brings
    // the row it focuses into sight (a list) keeps its place.
    QList<QPair<QPointer<QQuickItem>, QVariant>> places;
    if (reason == Qt::MouseFocusReason) {
        for (QQuickItem* i = item; i; i = i->parentItem()) {
            if (i->inherits("QQuickFlickable"))
                places.append({i, i->property("contentY")});
        }
    }
    // Handed on after an action: a key held down acts no more on what now
    // holds the focus.
    InputGate::instance().changed();
    m_giving = true;
    m_givingReason = reason;
    item->forceActiveFocus(reason);
    m_giving = false;
    for (const auto& [view, contentY] : std::as_const(places)) {
        if (view && view->property("contentY") != contentY)
            view->setProperty("contentY", contentY);
    }
    // It may have held the focus in its scope already, without a new reason.
    if (item->property("focusReason").isValid())
        item->setProperty("focusReason", int(reason));
}

bool FocusSuccession::keyedFocus() const
{
    return m_giving ? keyboardReason(m_givingReason) : InputGate::instance().keyboardFocus();
}

Qt::FocusReason FocusSuccession::inputReason() const
{
    return InputGate::instance().keyboardFocus() ? Qt::TabFocusReason : Qt::MouseFocusReason;
}

bool FocusSuccession::pageStop(const QQuickItem* item) const
{
    return item && item->window() == m_window && item->isVisible() && item->isEnabled() && item->activeFocusOnTab()
        && !inPopupLayer(item);
}

QQuickItem* FocusSuccession::entryStopIn(QQuickItem* box) const
{
    if (auto* attached = box ? qobject_cast<FocusSuccessionAttached*>(
                                   qmlAttachedPropertiesObject<FocusSuccession>(box, false))
                             : nullptr;
        attached && pageStop(attached->entry()) && box->isAncestorOf(attached->entry()))
        return attached->entry();
    return firstStopIn(box);
}

QQuickItem* FocusSuccession::firstStopIn(QQuickItem* box) const
{
    if (!box || box->window() != m_window || !box->isVisible())
        return nullptr;
    // In reading order: the chain from the box, the first stop inside it.
    QQuickItem* item = box;
    for (int i = 0; i < kChainSteps; ++i) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == box)
            break;
        if (box->isAncestorOf(item) && pageStop(item))
            return item;
    }
    // A box that is a stop itself and holds none.
    return pageStop(box) ? box : nullptr;
}

QQuickItem* FocusSuccession::stopPressed() const
{
    return m_window ? stopUnder(m_window->contentItem(), m_pressPoint) : nullptr;
}

FocusSuccession::Entry FocusSuccession::entryFor(QQuickItem* control) const
{
    Entry entry;
    entry.wanted = true;
    entry.control = control;
    if (!control)
        return entry;
    if (!control->activeFocusOnTab()) {
        for (QQuickItem* i = control->parentItem(); i && i != m_window->contentItem(); i = i->parentItem()) {
            if (i->activeFocusOnTab()) {
                entry.stop = i;
                break;
            }
        }
        if (const FocusSuccessionAttached* attached = attachedOf(control))
            entry.key = attached->key();
    }
    QQuickItem* next = control;
    for (int i = 0; i < kChainSteps && entry.after.size() < kStopsKept; ++i) {
        next = next->nextItemInFocusChain(true);
        if (!next || next == control)
            break;
        if (pageStop(next) && !control->isAncestorOf(next) && !entry.after.contains(next))
            entry.after.append(next);
    }
    return entry;
}

void FocusSuccession::enter(QQuickItem* box)
{
    Entry entry;
    entry.wanted = true;
    entry.box = box;
    scheduleEntry(entry);
}

void FocusSuccession::handTo(QQuickItem* control)
{
    scheduleEntry(entryFor(control));
}

void FocusSuccession::pushing()
{
    if (!m_window)
        return;
    // Opened by the control the key was pressed on (the one that waited
    // beneath the sheet whose entry was chosen), or by the control pressed
    // (the row of it that the click focused), which may take no focus on a
    // click; else by no control.
    QQuickItem* opener = nullptr;
    if (m_inInput) {
        if (m_lastInputMouse) {
            opener = stopPressed();
            QQuickItem* focused = m_window->activeFocusItem();
            if (opener && focused && opener->isAncestorOf(focused))
                opener = focused;
            if (opener && inPopupLayer(opener))
                opener = m_holder;
        } else {
            QQuickItem* focused = m_window->activeFocusItem();
            opener = m_away || (focused && inPopupLayer(focused)) ? m_holder.data() : focused;
            if (opener == m_window->contentItem())
                opener = nullptr;
        }
    }
    m_openers.append(opener ? entryFor(opener) : Entry{});
}

void FocusSuccession::pushed(QQuickItem* page)
{
    // Opened by a key, a click, or no input at all (a service answer): the
    // keys go to its entry.
    enter(page);
}

void FocusSuccession::popped(QQuickItem* beneath)
{
    Entry entry = m_openers.isEmpty() ? Entry{} : m_openers.takeLast();
    entry.wanted = true;
    entry.box = beneath;
    scheduleEntry(entry);
}

void FocusSuccession::started()
{
    m_openers.clear();
}

void FocusSuccession::scheduleEntry(Entry entry)
{
    m_entry = std::move(entry);
    m_entryFrames = 0;
    if (m_entryPending)
        return;
    m_entryPending = true;
    // Once the change is over: the new page built, the host's own focus
    // moves (the page stack's focus on the page it shows) made.
    QMetaObject::invokeMethod(this, &FocusSuccession::enterNow, Qt::QueuedConnection);
}

void FocusSuccession::enterNow()
{
    m_entryPending = false;
    const Entry entry = std::exchange(m_entry, Entry{});
    placeEntry(entry);
    // Keys typed while the entry was placed go on to it now.
    if (!m_entryPending)
        InputGate::instance().ended(m_window);
}

void FocusSuccession::placeEntry(const Entry& entry)
{
    if (!m_window || !entry.wanted)
        return;
    // A dialog or sheet that opened meanwhile keeps the keys.
    if (QQuickItem* now = m_window->activeFocusItem(); now && inPopupLayer(now))
        return;
    QQuickItem* target = nullptr;
    // A row of a list comes back through its list, which finds the row by
    // its key (built again, or out of sight).
    FocusSuccessionAttached* list = nullptr;
    if (QQuickItem* stop = entry.stop; stop && !(entry.control && pageStop(entry.control)) && pageStop(stop)) {
        QQuickItem* control = entry.control;
        if (!entry.key.isEmpty())
            list = attachedOf(stop);
        const bool rowShown = control && control->window() == m_window && control->isVisible()
                              && stop->isAncestorOf(control);
        target = rowShown && !list ? control : stop;
    } else if (QQuickItem* control = entry.control) {
        if (pageStop(control)) {
            target = control;
        } else if (auto* attached = attachedOf(control); attached && attached->successor()) {
            // Hidden: the control named to stand in for it.
            QQuickItem* named = attached->successor();
            target = pageStop(named) ? named : firstStopIn(named);
        }
    }
    for (const QPointer<QQuickItem>& after : entry.after) {
        if (target)
            break;
        if (pageStop(after))
            target = after;
    }
    if (!target)
        target = entryStopIn(entry.box);
    // A page just built is laid out at the next frame: where its first stop
    // is, and whether it has one, is known then.
    if ((!target || target->width() <= 0 || target->height() <= 0) && m_entryFrames < kEntryFrames) {
        ++m_entryFrames;
        m_entry = entry;
        m_entryPending = true;
        connect(m_window, &QQuickWindow::afterAnimating, this, &FocusSuccession::enterNow,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        m_window->requestUpdate();
        return;
    }
    if (!target) {
        check();
        return;
    }
    if (list)
        emit list->returning(entry.key);
    give(target, inputReason());
}

} // namespace ovantu::qml
