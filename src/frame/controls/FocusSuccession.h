#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

namespace ovantu::qml {

// Whether the item lies in the window's popup layer (an open dialog, sheet
// or menu holds its own focus).
bool inPopupLayer(const QQuickItem* item);

// The deepest item under the scene point at or below `item` that `takes`,
// the items drawn on top looked at first; hidden items, items not `looked`
// into, and what a clipping item cuts off are passed over.
QQuickItem* itemUnder(QQuickItem* item, const QPointF& scenePoint,
                      const std::function<bool(const QQuickItem*)>& looked,
                      const std::function<bool(const QQuickItem*)>& takes);

// A watcher of a window's input, installed as the window's event filter and
// kept ahead of the popups' overlay: while a popup stands open (a toast as
// well) the overlay filters the window's presses itself and hands them to
// the items without passing them on, so a filter installed before it would
// never see them. Each time the overlay shows, the filter is installed
// again, which puts it first. It lets go of the window when it is destroyed.
class WindowInputWatch : public QObject {
public:
    WindowInputWatch(QQuickWindow* window, QObject* filter);
    ~WindowInputWatch() override;

private:
    void findOverlay();

    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_filter;
    QPointer<QQuickItem> m_overlay;
};

// What a control tells the window's keeper about the control that takes its
// place when it goes (FocusSuccession.successor, FocusSuccession.key):
//  - `successor`: the control, or the composite, that stands in for it (the
//    board that a single palace covers, the other form's link);
//  - `key`: a name it shares with the control built again in its place (the
//    radio of the same choice once its row is rebuilt, the row of the same
//    case in a list);
//  - `entry`, on a page: the control it opens on when that is not its first
//    stop (a page whose job is typing opens in its first field).
class FocusSuccessionAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQuickItem* successor READ successor WRITE setSuccessor NOTIFY successorChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QQuickItem* entry READ entry WRITE setEntry NOTIFY entryChanged)

public:
    explicit FocusSuccessionAttached(QObject* parent);
    ~FocusSuccessionAttached() override;

    QQuickItem* successor() const { return m_successor; }
    void setSuccessor(QQuickItem* item);
    QString key() const { return m_key; }
    void setKey(const QString& key);
    QQuickItem* entry() const { return m_entry; }
    void setEntry(QQuickItem* item);

    // Every attached object alive, to find the controls of one key.
    static const QList<FocusSuccessionAttached*>& all();

    // For the hosts that change a whole page or panel (the page stack, the
    // module tab host), which tell the window's keeper where the next key
    // belongs; the reason is that of the key or click that made the change.
    // `box` took the place of what the user was on: its first stop.
    Q_INVOKABLE void enter(QQuickItem* box);
    // `control` is where the user goes on (else its successor).
    Q_INVOKABLE void handTo(QQuickItem* control);
    // A page is about to be pushed: what opened it is kept for the way back.
    Q_INVOKABLE void pushing();
    // `page` was pushed: opened by a key or a click, its first stop.
    Q_INVOKABLE void pushed(QQuickItem* page);
    // The top page closed, `beneath` shows again: the focus goes back to what
    // opened the closed page, else to the first stop of `beneath`.
    Q_INVOKABLE void popped(QQuickItem* beneath);
    // The stack holds one new page alone: no way back is kept.
    Q_INVOKABLE void started();
    // Whether the focus that moves now, or moved last, came by a key: for an
    // item that keeps no focus reason of its own (a list whose rows take the
    // focus), to show the mark as a control's visualFocus does.
    Q_INVOKABLE bool keyedFocus() const;

signals:
    void successorChanged();
    void keyChanged();
    void entryChanged();
    // On the stop this object is attached to (a list): the focus comes back
    // to its row of `key` (a page it opened has closed), which the stop then
    // takes as its current row before it gets the focus; the row may have
    // been built again, or not be built at all while out of sight.
    void returning(const QString& key);

private:
    QPointer<QQuickItem> m_successor;
    QString m_key;
    QPointer<QQuickItem> m_entry;
};

// The window's one rule for a focus that loses its control: whenever the
// control that holds the keyboard focus is destroyed, hidden or disabled,
// whatever did it, the focus moves on once that change is over, to the
// control named to take its place, else to the next control of the reading
// order, with the reason it had: marked when it came by Tab or the arrow
// keys, unmarked when it came by a click or a click has been made since.
// A control beneath an open dialog or sheet is handed on once the popup has
// gone, and the control the popup gives the focus back to gets the reason it
// had before the popup, not the popup's own. A control disabled for the time
// of its own action (保存 while it saves) gets the focus back once enabled
// again, unless the user has pressed a key or clicked meanwhile.
// A page or panel change is a succession too, named by the host that makes
// it (the page stack, the module tab host) through the attached calls: a
// page pushed by a key or a click, a chart shown in place, has the focus on
// its first stop; after 重新排盘 it is on the panel's cast button; a page
// closed gives it back to the control whose key or click opened it (its
// successor when that is hidden or gone; a row of a list through the list,
// by the row's key), else to the first stop of the page beneath. The reason
// is that of the input that made the change, a key that a Shortcut took
// included.
class FocusSuccession : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(FocusSuccessionAttached)

public:
    explicit FocusSuccession(QQuickItem* parent = nullptr);
    ~FocusSuccession() override;

    static FocusSuccessionAttached* qmlAttachedProperties(QObject* object);

    // The keeper of the window `item` lies in, or null.
    static FocusSuccession* of(const QQuickItem* item);

    // See FocusSuccessionAttached.
    void enter(QQuickItem* box);
    void handTo(QQuickItem* control);
    void pushing();
    void pushed(QQuickItem* page);
    void popped(QQuickItem* beneath);
    void started();
    bool keyedFocus() const;

    // A page change's focus is yet to be placed (its page still lays out).
    bool entering() const { return m_entryPending; }

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void holderReasonChanged();

private:
    void focusChanged();
    bool holdsAsControl(const QQuickItem* item) const;
    void scheduleCheck();
    void check();
    void adopt(QQuickItem* item);
    void forget();
    bool holderLost() const;
    QQuickItem* successor() const;
    bool usable(const QQuickItem* item, bool laidOut) const;
    QQuickItem* firstUsableFrom(QQuickItem* start, bool named) const;
    QQuickItem* firstUsableIn(QQuickItem* box) const;
    void give(QQuickItem* item, Qt::FocusReason reason);
    void giveBack();
    void clearLent();

    // A page change's target, handed the focus once the change is over.
    struct Entry {
        QPointer<QQuickItem> control;
        // The stops that followed the control when it was recorded.
        QList<QPointer<QQuickItem>> after;
        // Where the first stop is taken when the control is no more.
        QPointer<QQuickItem> box;
        // A control that is no stop itself (a row of a list): the stop it
        // lies in, and its key there.
        QPointer<QQuickItem> stop;
        QString key;
        bool wanted = false;
    };
    Entry entryFor(QQuickItem* control) const;
    bool pageStop(const QQuickItem* item) const;
    QQuickItem* firstStopIn(QQuickItem* box) const;
    QQuickItem* entryStopIn(QQuickItem* box) const;
    QQuickItem* stopPressed() const;
    Qt::FocusReason inputReason() const;
    void scheduleEntry(Entry entry);
    void enterNow();
    void placeEntry(const Entry& entry);

    QPointer<QQuickWindow> m_window;
    std::unique_ptr<WindowInputWatch> m_inputWatch;
    QMetaObject::Connection m_focusConnection;

    // The control that holds the focus, and what is known of its place.
    QPointer<QQuickItem> m_holder;
    QList<QMetaObject::Connection> m_holderConnections;
    Qt::FocusReason m_reason = Qt::OtherFocusReason;
    // The last input since it came was a click.
    bool m_clickedSince = false;
    bool m_holderInPopup = false;
    QPointer<QQuickItem> m_named;
    QString m_key;
    QList<QPointer<QQuickItem>> m_after;
    QList<QPointer<QQuickItem>> m_ancestors;

    // A control disabled while it held the focus, and where the focus went.
    QPointer<QQuickItem> m_lent;
    QPointer<QQuickItem> m_lentTo;
    Qt::FocusReason m_lentReason = Qt::OtherFocusReason;
    QMetaObject::Connection m_lentConnection;

    // The focus is in a popup while the holder waits beneath.
    bool m_away = false;
    // The popup has closed, the holder gone meanwhile: whatever took the
    // focus as it closed yields to the holder's successor.
    bool m_popupGone = false;
    bool m_lastInputMouse = false;
    bool m_pending = false;

    // Where the last press was, and whether an input is being delivered now
    // (a page pushed meanwhile was opened by it).
    QPointF m_pressPoint;
    bool m_inInput = false;
    // The reason of the focus being handed on now, while it is.
    bool m_giving = false;
    Qt::FocusReason m_givingReason = Qt::OtherFocusReason;
    // What opened each pushed page, bottom to top; an empty entry for a page
    // no control opened (a navigator call, a service answer).
    QList<Entry> m_openers;
    Entry m_entry;
    bool m_entryPending = false;
    int m_entryFrames = 0;
};

} // namespace ovantu::qml
