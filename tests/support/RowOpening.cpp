/*
 * Presses one control of a window the way a user would, checks what that opens, closes it again
 * and reports anything else that changed. The main path finds the control, turns the wheel until
 * it is in view, notes the watched state, route, stack depth and open popups, presses, checks,
 * closes, and compares against those notes. Results are texts: an empty one means nothing was
 * wrong, otherwise each line names a problem. Steps wait for the window to come to rest before
 * they measure or press, because positions and open popups mean little while something still
 * moves. The check factories at the end build pairs of functions: one may read the expected value
 * around the press, the other compares it with the opened object.
 */
#include "Deadline.h"
#include "FocusWalk.h"
#include "RowOpening.h"

#include "Settle.h"
#include "StateSnapshot.h"
#include "VisualTree.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace ovantu::testsupport {

namespace {

// Every visible item at or below `item` that `matches`, in tree order.
void collectVisible(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches, QList<QQuickItem*>& out)
{
    // A hidden item ends the descent, because in Qt Quick its children are not visible either. A
    // null item is accepted and adds nothing.
    if (!item || !item->isVisible())
        return;
    if (matches(item))
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collectVisible(child, matches, out);
}

// `nth` counts from zero over the visible matches, `root` included. With three matches, 2 gives
// the last one, while 3 or -1 gives null rather than failing.
QQuickItem* nthVisible(QQuickItem* root, const std::function<bool(QQuickItem*)>& matches, int nth)
{
    QList<QQuickItem*> found;
    collectVisible(root, matches, found);
    return nth >= 0 && nth < found.size() ? found.at(nth) : nullptr;
}

QQuickItem* visibleNamed(QQuickItem* root, const QString& name)
{
    return nthVisible(root, [&](QQuickItem* i) { return i->objectName() == name; }, 0);
}

// The text must match exactly, and the comparison uses the `text` property as set, so an elided
// label is still found by its full wording.
QQuickItem* visibleTextIn(QQuickItem* root, const QString& text, int nth)
{
    return nthVisible(
        root, [&](QQuickItem* i) { return i->inherits("QQuickText") && i->property("text").toString() == text; }, nth);
}

// Whether a view holding `item` still moves.
bool scrolling(const QQuickItem* item)
{
    // The walk starts at the item itself and goes through to the root, so a strip at rest inside a
    // gliding page still counts as moving.
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable")
            && (up->property("moving").toBool() || up->property("flicking").toBool()))
            return true;
    }
    return false;
}

// In scene coordinates, which are also the window's own coordinates that the simulated clicks
// take.
QPointF centreOf(const QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// The item a popup shows itself in (the parent of its content).
QQuickItem* popupItemOf(QObject* popup)
{
    // A popup is a plain object and not an item, so it has no geometry to map and no children to
    // search; this item stands in for it in both uses.
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    return content ? content->parentItem() : nullptr;
}

// The page on top of the application's stack.
QQuickItem* topPage(QQuickWindow* window)
{
    QQuickItem* stack = ovantu::testing::findItemByName(window->contentItem(), QStringLiteral("pageStack"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

// Compares whole values and cuts them to 60 characters for the message alone, so two long values
// that differ near their end can read the same in the report and still count as a change.
QString describeSnapshotChange(const QVariantMap& before, const QVariantMap& after, const QObject* state,
                               const QStringList& mayChange)
{
    QStringList changed;
    // Goes by the keys of the earlier snapshot. A key that is gone afterwards yields an invalid
    // value, which differs from any valid earlier one and is reported.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value() && !mayChange.contains(it.key()))
            changed << QStringLiteral("%1: %2 -> %3")
                           .arg(it.key(), it.value().toString().left(60), after.value(it.key()).toString().left(60));
    }
    if (changed.isEmpty())
        return {};
    return QStringLiteral("%1 changed (%2)").arg(QString::fromLatin1(state->metaObject()->className()),
                                                   changed.join(QStringLiteral("; ")));
}

QString typeOf(const QObject* object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("nothing");
}

QString describeOpen(const QList<QObject*>& popups)
{
    QStringList names;
    for (QObject* p : popups)
        names << typeOf(p) + (p->objectName().isEmpty() ? QString() : QStringLiteral(" ") + p->objectName());
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// The topmost visible item at `point` that takes mouse buttons, searched
// by the visual tree in stacking order.
QQuickItem* pressTargetAt(QQuickItem* item, QPointF point)
{
    // Hidden and disabled items drop out together with everything below them.
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(point));
    // A clipping item cuts off its children outside its bounds. Without clipping a child may reach
    // beyond its parent, so the children are searched even when the point lies outside this item.
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    // Siblings of equal z are painted in child order, the later on top. The stable sort keeps that
    // order, and walking it backwards meets the topmost first.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (QQuickItem* found = pressTargetAt(*it, point))
            return found;
    }
    return inside && item->acceptedMouseButtons() != Qt::NoButton ? item : nullptr;
}

// Names the press target and up to three of its ancestors, innermost first, so that a failed press
// tells what lay under the point.
QString describeTarget(QQuickWindow* window, QPointF point)
{
    QQuickItem* target = pressTargetAt(window->contentItem(), point);
    QStringList chain;
    for (QQuickItem* up = target; up && chain.size() < 4; up = up->parentItem())
        chain << QString::fromLatin1(up->metaObject()->className()) + (up->objectName().isEmpty() ? QString() : u' ' + up->objectName());
    return chain.isEmpty() ? QStringLiteral("nothing") : chain.join(QStringLiteral(" < "));
}

// The back arrow of a pushed page.
QQuickItem* backArrowOf(QQuickItem* page)
{
    // Pages name their arrow in one of two ways; the second name is tried when the first is not
    // visible. A null page gives null.
    QQuickItem* back = page ? visibleNamed(page, QStringLiteral("backButton")) : nullptr;
    if (!back && page)
        back = visibleNamed(page, QStringLiteral("chartBackButton"));
    return back;
}

} // namespace

// Delivers a press and its release at once, with the caller's timestamps. That lets a test state
// the gap between two taps without waiting for it in real time. The release carries no held
// buttons and comes 60 ms after the press by its timestamp.
void tapAt(QQuickWindow* window, QPointF at, ulong timestamp)
{
    const QPointF global = window->mapToGlobal(at);
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                        int(timestamp));
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                        int(timestamp + 60));
}

// Unlike tapAt, this leaves both events in the window system queue, so further taps can be queued
// before a handler has seen the first. deliverQueuedInput() hands them over.
void queueTapAt(QQuickWindow* window, QPointF at, ulong timestamp)
{
    // The platform speaks in device pixels.
    const qreal factor = QHighDpiScaling::factor(window);
    // With a factor of 2, the point (10, 20) is sent as (20, 40).
    const QPointF local = at * factor;
    const QPointF global = window->mapToGlobal(at) * factor;
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Queued>(window, timestamp, local, global, Qt::LeftButton, Qt::LeftButton,
                                                     QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, timestamp + 60, local, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
}

void deliverQueuedInput() { QWindowSystemInterface::flushWindowSystemEvents(); }

ulong freshPressTimestamp()
{
    // The press lies a second after the last simulated one, so it does not pair with that one as a
    // double-click. The test clock then moves on past it: from 5000 the press gets 6000 and the
    // clock becomes 9000, so later QTest clicks stay behind a second press given within 3000 ms of
    // the first.
    const ulong first = ulong(QTest::lastMouseTimestamp) + 1000;
    QTest::lastMouseTimestamp = int(first) + 3000;
    return first;
}

PressesReaching::PressesReaching(QQuickWindow* window)
    : QObject(window)
{
    // The window is also the parent. An instance on the stack goes first at the end of its scope,
    // and Qt then drops the filter by itself.
    window->installEventFilter(this);
}

bool PressesReaching::eventFilter(QObject*, QEvent* event)
{
    // Filters on the application object run before those on the window, so a press they swallow is
    // not counted here. A second press may arrive as a double-click event, hence both kinds are
    // counted along with the release.
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease)
        ++count;
    // Counts without consuming, so the window handles the event as usual.
    return false;
}

// Sends the second press of a double-click and returns an empty text when none of its events came
// through to the window. `first` is the timestamp of the first press: with 6000 and a gap of 150,
// the second press is stamped 6150 and its release 6210.
QString secondPressFault(QQuickWindow* window, QPointF at, ulong first, int gapMs)
{
    // Taken before the press, which may itself change what lies at the point.
    const QString under = describeTarget(window, at);
    PressesReaching reaching(window);
    tapAt(window, at, first + ulong(gapMs));
    if (!waitSettled(window))
        return QStringLiteral("the window did not settle after the second press");
    return reaching.count == 0 ? QString()
                               : QStringLiteral("the second press of a double-click (%1 ms) reached the window, at %2")
                                     .arg(gapMs)
                                     .arg(under);
}

// Looks in each candidate root in turn and returns the first hit, or null. A name takes precedence
// over a text when the place gives both.
QQuickItem* locate(QQuickWindow* window, const ControlPlace& place)
{
    if (!window)
        return nullptr;
    QList<QQuickItem*> roots;
    if (place.within.isEmpty()) {
        roots << window->contentItem();
    } else {
        // The page on top first: a page beneath may hold an item of that name.
        if (QQuickItem* top = topPage(window)) {
            if (QQuickItem* inTop = visibleNamed(top, place.within))
                roots << inTop;
        }
        if (QQuickItem* anywhere = visibleNamed(window->contentItem(), place.within))
            roots << anywhere;
    }
    for (QQuickItem* root : roots) {
        // A place with neither name nor text means the container itself.
        if (place.name.isEmpty() && place.text.isEmpty())
            return root;
        // When the root carries the wanted name itself, it is returned at once and `nth` is not
        // consulted.
        QQuickItem* found = !place.name.isEmpty() ? (root->objectName() == place.name && root->isVisible()
                                                          ? root
                                                          : nthVisible(root, [&](QQuickItem* i) { return i->objectName() == place.name; }, place.nth))
                                                  : visibleTextIn(root, place.text, place.nth);
        if (found)
            return found;
    }
    return nullptr;
}

// Turns the wheel until the item can be pressed, and returns false when the item has no window,
// the wheel moves nothing, the view does not come to rest, or the limits on the notches run out.
bool scrollIntoView(QQuickItem* item)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window)
        return false;
    // Within every view that holds it (under a page's bar is not in view;
    // a strip that scrolls sideways lies in the page's own view), else
    // within the window.
    const auto shownArea = [&] {
        // Starts from the window and cuts the area down by each view on the way up. In a window
        // 800 high, a view that begins at y 60 leaves 60 to 800, so an item under the bar above it
        // does not count as shown.
        QRectF area(0, 0, window->width(), window->height());
        for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (up->inherits("QQuickFlickable"))
                area &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
        }
        return area;
    };
    // The view glides on after a turn: the item stands once it stays in
    // one place over several looks (a press on a gliding view stops it and
    // reaches nothing beneath).
    const auto standing = [&] {
        QPointF last = centreOf(item);
        // A look that finds the item moved or a view still moving sets the count back to zero, so
        // the five quiet looks must follow one another.
        int still = 0;
        if (!QTest::qWaitFor(
                [&] {
                    const QPointF now = centreOf(item);
                    still = now == last && !scrolling(item) ? still + 1 : 0;
                    last = now;
                    return still >= 5;
                }, deadline()))
            return false;
        (void)waitSettled(window);
        return true;
    };
    // While the item is out of view the wheel turns on, a notch each 100 ms
    // as the timestamps say, as a user turns it towards a row far down a
    // page (waiting for each notch's glide to end takes a third of a second
    // for every 70 pixels); once the item shows, the view comes to a stand
    // after every notch. The notches out of view count apart: a long page
    // takes many.
    constexpr int kNotchMs = 100;
    bool gliding = false;
    // `far` counts notches that left the item's centre out of view, `turn` those that left it in
    // view. The two limits end the loop when the view keeps moving but the item does not get into
    // place.
    for (int turn = 0, far = 0; turn < 60 && far < 200;) {
        const QPointF centre = centreOf(item);
        const QRectF area = shownArea();
        // Earlier notches have carried the item into view and the view may still glide. It has to
        // stand before the item is judged, and the loop then measures everything afresh.
        if (gliding && area.contains(centre)) {
            if (!standing())
                return false;
            gliding = false;
            continue;
        }
        // Whole in view, or its middle when it is taller than the view.
        const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // In a view 600 high, an item of 500 that sticks out passes once its centre shows, since
        // 500 is more than 300. A row of 100 that is cut off at the edge does not pass and gets
        // another notch.
        const bool whole = shown.top() >= area.top() && shown.bottom() <= area.bottom();
        if (area.contains(centre) && (whole || shown.height() > area.height() / 2))
            return true;
        // Over the item's column in its view, between the middle of the
        // view and the edge nearest to it.
        const QPointF at(std::clamp(centre.x(), area.left(), area.right()),
                         std::clamp(centre.y(), area.top() + area.height() * 0.3, area.top() + area.height() * 0.7));
        // A delta of +120 is one notch towards the start of the page and -120 one towards its end,
        // so the sign follows from whether the item's top lies above the area.
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, shown.top() < area.top() ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A view reads its speed from the times of the turns and presses:
        // the turns go on the clock of the test's presses, a notch each
        // 100 ms after the last.
        QTest::lastMouseTimestamp += kNotchMs;
        wheel.setTimestamp(ulong(QTest::lastMouseTimestamp));
        // Measures real time from the notch, so that the notches sent in a row are spaced in fact
        // as their timestamps say.
        QElapsedTimer sent;
        sent.start();
        QGuiApplication::sendEvent(window, &wheel);
        // A wheel that moves nothing here leaves the item where it was.
        if (!QTest::qWaitFor([&] { return centreOf(item) != centre; }, deadline()))
            return false;
        // Still out of view: the next notch follows after the pause without waiting for the glide
        // to end.
        if (!shownArea().contains(centreOf(item))) {
            gliding = true;
            ++far;
            (void)QTest::qWaitFor([&] { return sent.elapsed() >= kNotchMs; }, kNotchMs);
            continue;
        }
        ++turn;
        if (!standing())
            return false;
        gliding = false;
    }
    return false;
}

// Lists popups that have fully opened. Qt keeps `opened` false while an enter or exit transition
// runs, so a popup on its way in or out is missing here.
QList<QObject*> openPopups(QQuickWindow* window)
{
    QList<QObject*> out;
    if (!window)
        return out;
    QObjectList all;
    settledetail::collect(window, all);
    for (QObject* object : all) {
        if (object->inherits("QQuickPopup") && object->property("opened").toBool() && !out.contains(object))
            out.append(object);
    }
    return out;
}

// Types defined in QML get generated class names such as `Name_QMLTYPE_12`, so the given name is
// compared both as it stands and as the part before `_QML`. Going through the superclasses also
// accepts a type derived from the wanted one. A null object gives false.
bool isOfType(const QObject* object, const QString& type)
{
    for (const QMetaObject* mo = object ? object->metaObject() : nullptr; mo; mo = mo->superClass()) {
        const QString name = QString::fromLatin1(mo->className());
        if (name == type || name.startsWith(type + QStringLiteral("_QML")))
            return true;
    }
    return false;
}

// Closes a popup or page by one user action and waits until it is gone and the window rests.
// Returns an empty text on success, otherwise the reason.
QString closeOpened(const RowContext& context, QObject* opened, Closing closing)
{
    QQuickWindow* window = context.window;
    if (!opened)
        return QStringLiteral("nothing to close");
    if (!waitSettled(window))
        return QStringLiteral("the window did not settle before closing");
    switch (closing) {
    case Closing::Cancel: {
        QQuickItem* popupItem = popupItemOf(opened);
        QQuickItem* cancel = popupItem ? visibleTextIn(popupItem, QStringLiteral("取消"), 0) : nullptr;
        if (!cancel)
            return QStringLiteral("%1 shows no 取消").arg(typeOf(opened));
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(cancel).toPoint());
        break;
    }
    case Closing::Outside: {
        QQuickItem* popupItem = popupItemOf(opened);
        if (!popupItem)
            return QStringLiteral("%1 has no item").arg(typeOf(opened));
        // A sheet 400 wide at the left edge with its top at 300 is clicked at (200, 150). With its
        // top at 10 and its left edge at 80, the click goes to x 40, level with the sheet's
        // middle.
        const QRectF shown = popupItem->mapRectToScene(QRectF(0, 0, popupItem->width(), popupItem->height()));
        // Above the sheet, else beside it.
        const QPoint at = shown.top() > 24 ? QPoint(int(shown.center().x()), int(shown.top() / 2))
                                           : QPoint(int(shown.left() / 2), int(shown.center().y()));
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        break;
    }
    case Closing::Escape:
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    case Closing::Back: {
        // An object that is not an item becomes null here and ends in the message about the
        // missing back arrow.
        auto* page = qobject_cast<QQuickItem*>(opened);
        QQuickItem* back = backArrowOf(page);
        if (!back)
            return QStringLiteral("the page %1 shows no back arrow").arg(typeOf(opened));
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(back).toPoint());
        break;
    }
    }
    // Closing may destroy the object, in which case the guard turns null and that counts as
    // closed.
    QPointer<QObject> guard(opened);
    const bool closed = QTest::qWaitFor(
        [&] {
            // A page counts as closed once it is no longer on top of the stack, even if the object
            // lives on. A popup has to become invisible, which comes after its exit transition.
            if (closing == Closing::Back)
                return !guard || topPage(window) != guard;
            return !guard || !guard->property("visible").toBool();
        }, deadline());
    if (!closed)
        return QStringLiteral("%1 did not close").arg(typeOf(opened));
    return waitSettled(window) ? QString() : QStringLiteral("the window did not settle after closing");
}

namespace {

// Enter on the control that opened a popup by a click, once that popup is
// closed again: the popup opens again, marked inside, and Escape closes it.
// Empty when so, else what went wrong.
QString reopenByEnter(const RowContext& context, const QList<QObject*>& popupsBefore)
{
    QQuickWindow* window = context.window;
    // Read before the key press, because the focus moves into the popup as it opens. The step
    // relies on the focus having returned to the opener after the first closing.
    const QString opener = describeItem(window->activeFocusItem());
    QTest::keyClick(window, Qt::Key_Return);
    QObject* opened = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QObject* p : openPopups(window)) {
                if (!popupsBefore.contains(p))
                    opened = p;
            }
            return opened && waitSettled(window, 2000);
        }, deadline());
    if (!opened)
        return QStringLiteral("Enter on %1 opened nothing again").arg(opener);
    QString fault;
    // The reverse of the check after a click: opened by a key, the popup must show a focus mark,
    // and the mark must be within it.
    QQuickItem* mark = shownFocusMark(window);
    QQuickItem* inside = popupItemOf(opened);
    if (!mark)
        fault = QStringLiteral("opened by Enter, %1 shows no focus mark").arg(typeOf(opened));
    else if (inside && !inside->isAncestorOf(mark))
        fault = QStringLiteral("opened by Enter, the focus mark stands outside %1 (%2)").arg(typeOf(opened), describeItem(mark));
    // Closes the popup even when a fault was found, so the later comparisons start from a closed
    // state. A popup that stays open is the graver result and replaces the other fault.
    const QString notClosed = closeOpened(context, opened, Closing::Escape);
    return notClosed.isEmpty() ? fault : notClosed;
}

} // namespace

// Runs one row from press to closing and returns its problems, one per line, or an empty text.
// Problems that leave the rest meaningful are collected and the run goes on; the others go through
// `fail`, which returns at once.
QString pressRow(const RowContext& context, const RowOpening& row)
{
    QQuickWindow* window = context.window;
    QStringList problems;
    // Adds the last problem to those already gathered, so an early return does not lose them.
    const auto fail = [&](const QString& what) {
        problems << QStringLiteral("%1: %2").arg(row.label, what);
        return problems.join(u'\n');
    };
    if (!waitSettled(window))
        return fail(QStringLiteral("the window did not settle"));
    // A control a reply fills in (a case of a list) may come a moment later.
    QQuickItem* control = nullptr;
    (void)QTest::qWaitFor([&] { return (control = locate(window, row.control)) != nullptr; }, deadline());
    if (!control)
        return fail(QStringLiteral("no visible control (%1 %2 #%3 in %4)")
                        .arg(row.control.name, row.control.text)
                        .arg(row.control.nth)
                        .arg(row.control.within));
    if (!scrollIntoView(control)) {
        // Gathers the position of the innermost view for the message, which helps to tell a view
        // that stands at its end from one that did not react.
        const QPointF centre = centreOf(control);
        QString view = QStringLiteral("no view holds it");
        for (const QQuickItem* up = control; up; up = up->parentItem()) {
            if (up->inherits("QQuickFlickable")) {
                view = QStringLiteral("its view stands at %1 of %2, %3 high")
                           .arg(up->property("contentY").toDouble())
                           .arg(up->property("contentHeight").toDouble())
                           .arg(up->height());
                break;
            }
        }
        return fail(QStringLiteral("the control (centre %1,%2 of a %3x%4 window) is not in view, and the wheel does not "
                                   "bring it; %5")
                        .arg(centre.x())
                        .arg(centre.y())
                        .arg(window->width())
                        .arg(window->height())
                        .arg(view));
    }

    // What must not change, read now.
    QList<QPointer<QObject>> watched;
    // Runs parallel to `watched`: the same index holds the object and its snapshot. The snapshots
    // are taken after the scrolling, so changes the wheel causes are not held against the press.
    QList<QVariantMap> before;
    if (context.watched) {
        for (QObject* state : context.watched()) {
            watched << state;
            before << ovantu::testing::snapshotOf(state);
        }
    }
    const QString routeBefore = context.route ? context.route() : QString();
    const int depthBefore = context.depth ? context.depth() : 0;
    // The baseline for two things: a popup not in this list was opened by the press, and the list
    // must be the same again at the end.
    const QList<QObject*> popupsBefore = openPopups(window);
    // By default the expected value is read before the press, so that the press cannot alter it. A
    // row that sets `expectedAfterPress` has it read right after the press instead.
    QVariant expected = row.check.before && !row.expectedAfterPress ? row.check.before() : QVariant();
    if (row.beforePress)
        row.beforePress();

    // The place gives the press point as fractions of the control's size: (0.9, 0.5) on a control
    // of 200 by 48 is the point (180, 24) within it.
    const QPointF at = control->mapToScene(
        QPointF(control->width() * row.control.at.x(), control->height() * row.control.at.y()));
    const bool twice = row.secondPressMs > 0;
    // A double-click needs a known first timestamp to set the second press against; a single click
    // can leave the timing to QTest.
    const ulong first = twice ? freshPressTimestamp() : 0;
    if (twice)
        tapAt(window, at, first);
    else
        QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
    if (row.check.before && row.expectedAfterPress)
        expected = row.check.before();

    QObject* opened = nullptr;
    const auto newPopup = [&]() -> QObject* {
        for (QObject* p : openPopups(window)) {
            if (!popupsBefore.contains(p))
                return p;
        }
        return nullptr;
    };
    switch (row.opens) {
    case Opens::Sheet:
        (void)QTest::qWaitFor([&] { return (opened = newPopup()) != nullptr; }, deadline());
        if (!opened)
            return fail(QStringLiteral("opened no sheet or dialog (open: %1; route %2; pressed at %3,%4 on %5)")
                            .arg(describeOpen(openPopups(window)), context.route ? context.route() : QString())
                            .arg(at.x())
                            .arg(at.y())
                            .arg(describeTarget(window, at)));
        if (!isOfType(opened, row.what))
            problems << QStringLiteral("%1: opened %2, not %3").arg(row.label, typeOf(opened), row.what);
        break;
    // `context.route` must be set for a row that opens a page, as it is called here without a
    // test.
    case Opens::Page:
        (void)QTest::qWaitFor([&] { return context.route() == row.what && waitSettled(window); }, deadline());
        // The wait can also run out because the window did not settle, so the route is looked at
        // again to tell the two apart.
        if (context.route() != row.what)
            return fail(QStringLiteral("the route is %1, not %2 (open: %3)")
                            .arg(context.route(), row.what, describeOpen(openPopups(window))));
        opened = topPage(window);
        break;
    case Opens::Nothing:
        if (!waitSettled(window))
            return fail(QStringLiteral("the window did not settle"));
        // `opened` stays null here, which skips the checks on an opened object; the popup is
        // closed further down.
        if (QObject* p = newPopup())
            problems << QStringLiteral("%1: opened %2 though it should open nothing").arg(row.label, typeOf(p));
        break;
    }
    if (!waitSettled(window))
        return fail(QStringLiteral("the window did not settle once it opened"));
    if (row.opens == Opens::Sheet) {
        // A click must not bring up the focus mark, which belongs to use by keyboard, so a count
        // other than zero is a problem.
        int marks = 0;
        QQuickItem* mark = shownFocusMark(window, &marks);
        if (marks != 0)
            problems << QStringLiteral("%1: opened by a click, %2 shows the focus mark (%3 shown: %4)")
                            .arg(row.label, typeOf(opened))
                            .arg(marks)
                            .arg(mark ? describeItem(mark) : QStringLiteral("several"));
    }
    if (twice) {
        // Sent after the window has settled on what the first press opened. The gap of
        // `secondPressMs` exists in the timestamps, not in elapsed time.
        const QString reached = secondPressFault(window, at, first, row.secondPressMs);
        if (!reached.isEmpty())
            problems << QStringLiteral("%1: %2").arg(row.label, reached);
        // What the first press opened is the one thing open.
        const QPointer<QObject> shown(opened);
        // Three outcomes are told apart: the sheet is gone, which ends the run; something further
        // opened beside it, which is noted; or it alone is open, as it should be.
        if (row.opens == Opens::Sheet) {
            QList<QObject*> added;
            for (QObject* p : openPopups(window)) {
                if (!popupsBefore.contains(p))
                    added << p;
            }
            if (!shown || !shown->property("opened").toBool())
                return fail(QStringLiteral("the second press closed what the first opened (open: %1)")
                                .arg(describeOpen(openPopups(window))));
            if (added.size() != 1)
                problems << QStringLiteral("%1: open after a double-click: %2").arg(row.label, describeOpen(added));
        } else if (row.opens == Opens::Page) {
            if (context.route() != row.what || topPage(window) != shown)
                return fail(QStringLiteral("after a double-click the route is %1, not %2")
                                .arg(context.route(), row.what));
        }
        // A page adds exactly one level. From a depth of 1, a double-click must leave 2; a value
        // of 3 would mean that both presses pushed a page.
        if (context.depth && context.depth() != depthBefore + (row.opens == Opens::Page ? 1 : 0))
            problems << QStringLiteral("%1: the stack is %2 deep after a double-click, not %3")
                            .arg(row.label)
                            .arg(context.depth())
                            .arg(depthBefore + (row.opens == Opens::Page ? 1 : 0));
    }
    if (opened && row.check.after) {
        const QString wrong = row.check.after(opened, expected);
        if (!wrong.isEmpty())
            problems << QStringLiteral("%1: %2").arg(row.label, wrong);
    }
    // The extra steps inside the opened object run for single clicks alone.
    if (opened && !twice && row.inside) {
        const QString wrong = row.inside(window, opened);
        if (!wrong.isEmpty())
            problems << QStringLiteral("%1: %2").arg(row.label, wrong);
    }
    if (opened && twice && row.closing == Closing::Back) {
        // The back arrow double-clicked: its second press acts on nothing
        // of the page beneath.
        if (!waitSettled(window))
            return fail(QStringLiteral("the window did not settle before closing"));
        QQuickItem* back = backArrowOf(qobject_cast<QQuickItem*>(opened));
        if (!back)
            return fail(QStringLiteral("the page %1 shows no back arrow").arg(typeOf(opened)));
        const QPointF backAt = centreOf(back);
        const ulong backFirst = freshPressTimestamp();
        // The page may be destroyed once it leaves the stack, so it is followed by a guarded
        // pointer.
        QPointer<QObject> page(opened);
        tapAt(window, backAt, backFirst);
        if (!QTest::qWaitFor([&] { return (!page || topPage(window) != page) && waitSettled(window, 2000); }, deadline()))
            return fail(QStringLiteral("its back arrow did not close %1").arg(typeOf(opened)));
        // By now the page beneath is on top, so a second press that got through would hit whatever
        // lies at the arrow's place there.
        const QString reached = secondPressFault(window, backAt, backFirst, row.secondPressMs);
        if (!reached.isEmpty())
            problems << QStringLiteral("%1: back arrow: %2").arg(row.label, reached);
    } else if (opened) {
        // Ends the run if the object stays open, since the comparisons below assume a closed
        // state.
        const QString notClosed = closeOpened(context, opened, row.closing);
        if (!notClosed.isEmpty())
            return fail(notClosed);
        // Has to follow the closing, which returns the focus to the control, and precede the final
        // comparisons, which also cover this second opening.
        if (row.opens == Opens::Sheet && !twice && row.reopenByEnter) {
            const QString keyed = reopenByEnter(context, popupsBefore);
            if (!keyed.isEmpty())
                problems << QStringLiteral("%1: %2").arg(row.label, keyed);
        }
    } else if (row.opens == Opens::Nothing) {
        // Whatever opened by mistake goes, so the next row starts clean.
        if (QObject* p = newPopup())
            (void)closeOpened(context, p, Closing::Escape);
    }

    // Nothing else changed.
    for (int i = 0; i < watched.size(); ++i) {
        // A destroyed object cannot be read any more, so this is reported as a problem of its own
        // and its snapshot is skipped.
        if (!watched.at(i)) {
            problems << QStringLiteral("%1: a watched state was destroyed").arg(row.label);
            continue;
        }
        const QString change = describeSnapshotChange(before.at(i), ovantu::testing::snapshotOf(watched.at(i)),
                                                      watched.at(i), row.mayChange);
        if (!change.isEmpty())
            problems << QStringLiteral("%1: %2").arg(row.label, change);
    }
    if (context.route && context.route() != routeBefore)
        problems << QStringLiteral("%1: the route is %2 after closing, not %3").arg(row.label, context.route(), routeBefore);
    if (context.depth && context.depth() != depthBefore)
        problems << QStringLiteral("%1: the stack is %2 deep after closing, not %3")
                        .arg(row.label)
                        .arg(context.depth())
                        .arg(depthBefore);
    // Comparing the whole lists also catches a popup that was open before the press and has since
    // closed.
    const QList<QObject*> left = openPopups(window);
    if (left != popupsBefore)
        problems << QStringLiteral("%1: open after closing: %2").arg(row.label, describeOpen(left));
    return problems.join(u'\n');
}

// Checks that a date sheet opens at the row's moment and in the row's mode. The two functions are
// copied into the reader, which pressRow calls around the press; the comparison gets their results
// as a list of two.
OpenedCheck dateSheetAt(std::function<QVariant()> milliseconds, std::function<QVariant()> mode)
{
    return {[milliseconds, mode] { return QVariantList{milliseconds(), mode()}; },
            [](QObject* sheet, const QVariant& expected) -> QString {
                const QVariantList want = expected.toList();
                QObject* controller = sheet->property("controller").value<QObject*>();
                if (!controller)
                    return QStringLiteral("the date sheet has no controller");
                // Without this test an unreadable value would turn into 0 and be compared as if it
                // were a moment or a mode.
                if (!want.value(0).isValid() || !want.value(1).isValid())
                    return QStringLiteral("the row's moment or mode cannot be read");
                // Compared in whole minutes, so seconds do not matter: 125000 and 179999 ms both
                // give minute 2.
                const qint64 shownMinute = controller->property("finalTime").toLongLong() / 60000;
                // Goes through a double, as numbers from QML may arrive; a double holds whole
                // milliseconds exactly up to 2^53.
                const qint64 wantMinute = qint64(want.value(0).toDouble()) / 60000;
                QStringList wrong;
                if (shownMinute != wantMinute)
                    wrong << QStringLiteral("the date sheet shows minute %1, the row's moment is minute %2 (%3 min apart)")
                                 .arg(shownMinute)
                                 .arg(wantMinute)
                                 .arg(shownMinute - wantMinute);
                if (controller->property("mode").toInt() != want.value(1).toInt())
                    wrong << QStringLiteral("the date sheet opened in mode %1, the row's is %2")
                                 .arg(controller->property("mode").toInt())
                                 .arg(want.value(1).toInt());
                return wrong.join(QStringLiteral("; "));
            }};
}

// Builds an `inside` step for a row: a click on the wheel must bring it the focus without showing
// the mark, and the next arrow key must turn it by one row and then show the mark.
std::function<QString(QQuickWindow*, QObject*)> wheelTakesClick(const QString& wheelName)
{
    return [wheelName](QQuickWindow* window, QObject* sheet) -> QString {
        QQuickItem* inside = popupItemOf(sheet);
        QQuickItem* wheel = inside ? ovantu::testing::findItemByName(inside, wheelName) : nullptr;
        if (!wheel || !wheel->isVisible())
            return QStringLiteral("the sheet shows no %1").arg(wheelName);
        const int count = wheel->property("count").toInt();
        if (count < 2)
            return QStringLiteral("%1 has %2 rows: nothing to turn").arg(wheelName).arg(count);
        // The click lands one row below the middle: in a wheel 200 high with rows of 40, at y 140.
        const qreal row = wheel->property("itemHeight").toReal();
        QTest::mouseClick(window, Qt::LeftButton, {},
                          wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2 + row)).toPoint());
        if (!waitSettled(window))
            return QStringLiteral("the window did not settle after a click on %1").arg(wheelName);
        QQuickItem* focused = window->activeFocusItem();
        if (!focused || (focused != wheel && !wheel->isAncestorOf(focused)))
            return QStringLiteral("a click on %1 left the focus on %2").arg(wheelName, describeItem(focused));
        int marks = 0;
        if (QQuickItem* mark = shownFocusMark(window, &marks))
            return QStringLiteral("a click on %1 shows the focus mark (%2)").arg(wheelName, describeItem(mark));
        // Read after the click has settled, because the click may itself have turned the wheel.
        const int at = wheel->property("currentIndex").toInt();
        // On the last row Down has nowhere to go, so Up is used: with 5 rows, row 4 expects 3,
        // while row 1 expects 2.
        const bool down = at < count - 1;
        const int want = down ? at + 1 : at - 1;
        QTest::keyClick(window, down ? Qt::Key_Down : Qt::Key_Up);
        (void)QTest::qWaitFor([&] { return wheel->property("currentIndex").toInt() == want && waitSettled(window, 2000); },
                              deadline());
        // Read again, as the wait may have ended by running out of time.
        const int now = wheel->property("currentIndex").toInt();
        if (now != want)
            return QStringLiteral("%1 after a click on it: %2 turned it from row %3 to row %4, not %5")
                .arg(wheelName, down ? QStringLiteral("Down") : QStringLiteral("Up"))
                .arg(at)
                .arg(now)
                .arg(want);
        QQuickItem* mark = shownFocusMark(window);
        if (!mark || (mark != wheel && !wheel->isAncestorOf(mark)))
            return QStringLiteral("after a key on %1 the focus mark shows on %2").arg(wheelName, describeItem(mark));
        return {};
    };
}

// Checks that the region sheet stands on the row's region, compared by at most the first three
// entries on either side.
OpenedCheck regionSheetAt(std::function<QStringList()> region)
{
    return {[region] { return QVariant(region().mid(0, 3)); },
            [](QObject* sheet, const QVariant& expected) -> QString {
                QObject* picker = sheet->property("picker").value<QObject*>();
                QObject* controller = picker ? picker->property("controller").value<QObject*>() : nullptr;
                if (!controller)
                    return QStringLiteral("the region sheet has no picker");
                const QStringList shown = controller->property("selection").toStringList().mid(0, 3);
                const QStringList want = expected.toStringList();
                // An empty region is refused first, as it would otherwise match a sheet with
                // nothing selected.
                if (want.isEmpty())
                    return QStringLiteral("the row's region cannot be read");
                if (shown != want)
                    return QStringLiteral("the region sheet stands on %1, the row's region is %2")
                        .arg(shown.join(u'/'), want.join(u'/'));
                return {};
            }};
}

// Checks the kind of a wheel sheet and, when `values` is given, where its wheels stand. Without
// that function the expected value stays invalid and the second part is skipped.
OpenedCheck wheelSheetOf(int kind, std::function<QVariantList()> values)
{
    return {[values] { return values ? QVariant(values()) : QVariant(); },
            [kind](QObject* sheet, const QVariant& expected) -> QString {
                QObject* controller = sheet->property("controller").value<QObject*>();
                if (!controller)
                    return QStringLiteral("the wheel sheet has no controller");
                const int shownKind = controller->property("kind").toInt();
                if (shownKind != kind)
                    return QStringLiteral("the wheel sheet is of kind %1, not %2").arg(shownKind).arg(kind);
                if (expected.isValid()) {
                    QVariantList result;
                    // The method is called by name and gives false if it cannot be invoked. The
                    // direct connection makes the result available as soon as the call returns.
                    if (!QMetaObject::invokeMethod(controller, "result", Qt::DirectConnection,
                                                   Q_RETURN_ARG(QVariantList, result)))
                        return QStringLiteral("the wheel sheet's values cannot be read");
                    // Compared as text, so a number and a string that read the same count as
                    // equal, such as 3 and "3".
                    QStringList shown, want;
                    for (const QVariant& v : result)
                        shown << v.toString();
                    for (const QVariant& v : expected.toList())
                        want << v.toString();
                    if (shown != want)
                        return QStringLiteral("the wheels stand at %1, the row's values are %2")
                            .arg(shown.join(u','), want.join(u','));
                }
                return {};
            }};
}

// Has no reader for an expected value, so pressRow passes an invalid one, which is ignored here.
OpenedCheck showsText(const QString& text)
{
    return {{}, [text](QObject* opened, const QVariant&) -> QString {
                QQuickItem* shown = qobject_cast<QQuickItem*>(opened);
                // A page is an item and is searched directly; a popup is not, so its item is
                // searched instead.
                if (!shown)
                    shown = popupItemOf(opened);
                if (!shown || !visibleTextIn(shown, text, 0))
                    return QStringLiteral("%1 does not show %2").arg(typeOf(opened), text);
                return {};
            }};
}

// Tells apart objects of one type by their object name, which the type check in pressRow cannot
// do.
OpenedCheck isNamed(const QString& name)
{
    return {{}, [name](QObject* opened, const QVariant&) -> QString {
                return opened->objectName() == name
                    ? QString()
                    : QStringLiteral("%1 opened, not %2").arg(opened->objectName(), name);
            }};
}

} // namespace ovantu::testsupport
