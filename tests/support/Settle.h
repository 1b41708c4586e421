#pragma once
// One wait for every GUI test: until nothing on the window moves. A test
// grabs pixels or sends input only once what a page, tab, sheet or overlay
// does on appearing has ended, on any machine however loaded: the wait is
// for named states, with a deadline of seconds, never for a fixed time.

#include "Deadline.h"

#include <QAbstractAnimation>
#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <cmath>

namespace ovantu::testsupport {

namespace settledetail {

inline void collect(QObject* object, QObjectList& out, QSet<QObject*>& seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    // What a hidden item holds does not show, moving or not (the pages
    // beneath the top one, the module tabs not shown).
    if (object->isQuickItemType() && !static_cast<QQuickItem*>(object)->isVisible())
        return;
    out.append(object);
    for (QObject* child : object->children())
        collect(child, out, seen);
    // Items whose QObject parent lies elsewhere (delegates, popup contents)
    // are still reached through the visual tree.
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems())
            collect(child, out, seen);
    }
}

inline void collect(QObject* object, QObjectList& out)
{
    QSet<QObject*> seen;
    collect(object, out, seen);
}

// Whether the content of a view stands elsewhere than at the last look
// (the first look counts as a shift); the place is kept on the view.
inline bool contentShifted(QObject* view)
{
    const QPointF at = view->inherits("QQuickPathView")
                           ? QPointF(view->property("offset").toReal(), 0)
                           : QPointF(view->property("contentX").toReal(), view->property("contentY").toReal());
    const QVariant last = view->property("_settleContentAt");
    view->setProperty("_settleContentAt", at);
    return !last.isValid() || last.toPointF() != at;
}

// Whether an animation acts on an item that is shown: its target, else the
// nearest item it is declared in.
inline bool onShownItem(QObject* animation)
{
    auto* item = animation->property("target").value<QQuickItem*>();
    for (QObject* o = animation->parent(); !item && o; o = o->parent())
        item = qobject_cast<QQuickItem*>(o);
    return !item || item->isVisible();
}

// A view that keeps its current row at one place (a picker wheel) glides
// there after a key or a notch by an animation of its own, with no `moving`
// to say so: it rests once the row stands at that place.
inline bool glidingToCurrent(QObject* view)
{
    if (!view->property("visible").toBool())
        return false;
    if (view->inherits("QQuickPathView")) {
        if (view->property("snapMode").toInt() == 0) // NoSnap: it may rest anywhere
            return false;
        const qreal offset = view->property("offset").toReal();
        return view->property("count").toInt() > 0 && std::abs(offset - std::round(offset)) > 1e-3;
    }
    if (!view->inherits("QQuickListView") || view->property("highlightRangeMode").toInt() != 2) // StrictlyEnforceRange
        return false;
    auto* current = view->property("currentItem").value<QQuickItem*>();
    if (!current)
        return false;
    const bool vertical = view->property("orientation").toInt() == Qt::Vertical;
    const qreal at = vertical ? current->y() - view->property("contentY").toReal()
                              : current->x() - view->property("contentX").toReal();
    return std::abs(at - view->property("preferredHighlightBegin").toReal()) > 0.5;
}

} // namespace settledetail

// What still moves on `window`, one line each; empty once it is at rest:
// a page stack sliding, a tab host's panel fading, a popup (sheet, dialog,
// overlay) rising or falling, a view flicking or snapping, a loader still
// building, a finite animation running. An overlay that stands (the loading
// veil while a call runs) is at rest: a test that needs it gone waits for
// that by name.
inline QStringList movingParts(QQuickWindow* window)
{
    QStringList moving;
    if (!window)
        return {QStringLiteral("no window")};
    QObjectList objects;
    QSet<QObject*> seen;
    settledetail::collect(window, objects, seen);
    // The scene's root item need not be a QObject child of the window.
    settledetail::collect(window->contentItem(), objects, seen);
    QObjectList hosts;
    for (QObject* object : objects) {
        const QString name = object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                                            : object->objectName();
        if (object->inherits("QQuickStackView")) {
            if (object->property("busy").toBool())
                moving << QStringLiteral("page stack %1 sliding").arg(name);
        } else if (object->inherits("QQuickPopup")) {
            // Fully open or fully gone: no enter or exit transition running.
            if (object->property("visible").toBool() != object->property("opened").toBool())
                moving << QStringLiteral("popup %1 rising or falling").arg(name);
        } else if (object->inherits("QQuickFlickable") || object->inherits("QQuickPathView")) {
            // A view flicked or dragged, while its content still shifts: on
            // this Qt its `moving` and even `flicking` can stay set after
            // wheel turns that have long ended.
            const bool shifting = settledetail::contentShifted(object);
            if (shifting && object->property("flicking").toBool() && object->property("visible").toBool())
                moving << QStringLiteral("view %1 flicking").arg(name);
            else if (shifting && object->property("dragging").toBool() && object->property("visible").toBool())
                moving << QStringLiteral("view %1 dragged").arg(name);
            else if (settledetail::glidingToCurrent(object))
                moving << QStringLiteral("view %1 gliding to its current row").arg(name);
        } else if (object->inherits("QQuickLoader")) {
            if (object->property("status").toInt() == 2) // Loader.Loading
                moving << QStringLiteral("loader %1 building").arg(name);
        } else if (object->inherits("QQuickAbstractAnimation")) {
            // An endless animation (a busy indicator's turn) never ends; one
            // on an item no longer shown (an overlay's fade once the overlay
            // is gone) is not drawn, so this Qt never moves it on.
            if (object->property("running").toBool() && object->property("loops").toInt() != -1
                && !object->property("paused").toBool() && settledetail::onShownItem(object))
                moving << QStringLiteral("animation %1 running").arg(name);
        }
        if (auto* animation = qobject_cast<QAbstractAnimation*>(object)) {
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
                moving << QStringLiteral("animation of %1 running").arg(name);
        }
        // A module tab host's state: its panel fades in C++ animations.
        const QVariant host = object->property("hostState");
        if (host.isValid()) {
            if (QObject* state = host.value<QObject*>(); state && !hosts.contains(state))
                hosts.append(state);
        }
    }
    // At rest its panel stands at full opacity with no fade running.
    for (QObject* state : hosts) {
        bool running = state->property("panelValue").toDouble() < 1.0;
        for (QAbstractAnimation* animation : state->findChildren<QAbstractAnimation*>())
            running = running || animation->state() == QAbstractAnimation::Running;
        if (running)
            moving << QStringLiteral("tab host panel at %1").arg(state->property("panelValue").toDouble());
    }
    return moving;
}

// Waits until nothing on `window` moves (see movingParts) and a frame has
// been drawn since it came to rest, so what the last change asked for at the
// next polish (a view's new delegates, a layout) is there too; false, with
// what still moved printed, when it has not settled within the deadline.
inline bool waitSettled(QQuickWindow* window, int timeoutMs = deadline())
{
    if (!window)
        return false;
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    // The frame count at the first look that found the window at rest; -1
    // while something moves. A transition that starts on the next frame (a
    // popup opened by the last event) puts it back to -1.
    int restingSince = -1;
    const bool settled = QTest::qWaitFor(
        [window, &frames, &restingSince] {
            // A control just shown stands at its place only after the
            // layout pass that the next frame runs.
            if (!movingParts(window).isEmpty() || QQuickTest::qIsPolishScheduled(window)) {
                restingSince = -1;
                return false;
            }
            if (!window->isExposed())
                return true; // nothing is drawn: no frame to wait for
            if (restingSince < 0) {
                restingSince = frames;
                window->update();
                return false;
            }
            return frames > restingSince;
        },
        timeoutMs);
    QObject::disconnect(counting);
    if (!settled)
        qWarning().noquote() << "still moving:" << movingParts(window).join(QStringLiteral("; "));
    return settled;
}

} // namespace ovantu::testsupport
