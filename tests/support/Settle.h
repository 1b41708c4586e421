#pragma once
// One wait for every GUI test: until nothing on the window moves. A test
// grabs pixels or sends input only once what a page, tab, sheet or overlay
// does on appearing has ended, on any machine however loaded: the wait is
// for named states, with a deadline of seconds, never for a fixed time.

#include <QAbstractAnimation>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace ovantu::testsupport {

namespace settledetail {

inline void collect(QObject* object, QObjectList& out)
{
    if (!object)
        return;
    // What a hidden item holds does not show, moving or not (the pages
    // beneath the top one, the module tabs not shown).
    if (object->isQuickItemType() && !static_cast<QQuickItem*>(object)->isVisible())
        return;
    out.append(object);
    for (QObject* child : object->children())
        collect(child, out);
    // Items whose QObject parent lies elsewhere (delegates, popup contents)
    // are still reached through the visual tree.
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems()) {
            if (child->parent() != object)
                collect(child, out);
        }
    }
}

} // namespace settledetail

// What still moves on `window`, one line each; empty once it is at rest:
// a page stack sliding, a tab host's panel fading, a popup (sheet, dialog,
// overlay) rising or falling, a loader still building, a finite QML
// animation running.
inline QStringList movingParts(QQuickWindow* window)
{
    QStringList moving;
    if (!window)
        return {QStringLiteral("no window")};
    QObjectList objects;
    settledetail::collect(window, objects);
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
        } else if (object->inherits("QQuickLoader")) {
            if (object->property("status").toInt() == 2) // Loader.Loading
                moving << QStringLiteral("loader %1 building").arg(name);
        } else if (object->inherits("QQuickAbstractAnimation")) {
            // An endless animation (a busy indicator's turn) never ends.
            if (object->property("running").toBool() && object->property("loops").toInt() != -1
                && !object->property("paused").toBool())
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
    for (QObject* state : hosts) {
        for (QAbstractAnimation* animation : state->findChildren<QAbstractAnimation*>()) {
            if (animation->state() == QAbstractAnimation::Running)
                moving << QStringLiteral("tab host panel at %1").arg(state->property("panelValue").toDouble());
        }
    }
    return moving;
}

// Waits until nothing on `window` moves (see movingParts); false, with what
// still moved printed, when it has not settled within the deadline.
inline bool waitSettled(QQuickWindow* window, int timeoutMs = 10000)
{
    // Two looks a frame apart: a transition that starts on the next frame
    // (a popup opened by the last event) is not taken for rest.
    int restingLooks = 0;
    const bool settled = QTest::qWaitFor(
        [window, &restingLooks] {
            // A control just shown stands at its place only after the
            // layout pass that the next frame runs.
            const bool resting = movingParts(window).isEmpty() && !QQuickTest::qIsPolishScheduled(window);
            restingLooks = resting ? restingLooks + 1 : 0;
            return restingLooks >= 2;
        },
        timeoutMs);
    if (!settled)
        qWarning().noquote() << "still moving:" << movingParts(window).join(QStringLiteral("; "));
    return settled;
}

} // namespace ovantu::testsupport
