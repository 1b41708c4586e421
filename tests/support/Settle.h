#pragma once
// One wait for every GUI test: until nothing on the window moves. A test
// grabs pixels or sends input only once what a page, tab, sheet or overlay
// does on appearing has ended, on any machine however loaded: the wait is
// for named states, with a deadline of seconds, never for a fixed time.

#include <QAbstractAnimation>
#include <QHash>
#include <QMetaObject>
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
    for (QObject* child : std::as_const(object->children()))
        collect(child, out);
    // Items whose QObject parent lies elsewhere (delegates, popup contents)
    // are still reached through the visual tree.
    if (object->isQuickItemType()) {
        const QList<QQuickItem*> children = static_cast<QQuickItem*>(object)->childItems();
        for (QQuickItem* child : children) {
            if (child->parent() != object)
                collect(child, out);
        }
    }
}

// What an object of a class can tell about motion, looked up once per class
// (a window holds thousands of objects, and it is asked on every frame).
enum class Kind { Other, Stack, Popup, Loader, QmlAnimation };

struct ClassFacts {
    // A class of a past engine may leave its address to a new one.
    QByteArray className;
    Kind kind = Kind::Other;
    bool cppAnimation = false;
    bool hasHostState = false;
};

inline const ClassFacts& factsOf(const QMetaObject* meta)
{
    static QHash<const QMetaObject*, ClassFacts> known;
    auto it = known.find(meta);
    if (it != known.end() && it->className == meta->className())
        return *it;
    ClassFacts facts;
    facts.className = meta->className();
    const auto inherits = [meta](const char* name) {
        for (const QMetaObject* m = meta; m; m = m->superClass()) {
            if (qstrcmp(m->className(), name) == 0)
                return true;
        }
        return false;
    };
    if (inherits("QQuickStackView"))
        facts.kind = Kind::Stack;
    else if (inherits("QQuickPopup"))
        facts.kind = Kind::Popup;
    else if (inherits("QQuickLoader"))
        facts.kind = Kind::Loader;
    else if (inherits("QQuickAbstractAnimation"))
        facts.kind = Kind::QmlAnimation;
    facts.cppAnimation = inherits("QAbstractAnimation");
    facts.hasHostState = meta->indexOfProperty("hostState") >= 0;
    return *known.insert(meta, facts);
}

} // namespace settledetail

// What still moves on `window`, one line each; empty once it is at rest:
// a page stack sliding, a tab host's panel fading, a popup (sheet, dialog,
// overlay) rising or falling, a loader still building, a finite QML
// animation running.
inline QStringList movingParts(QQuickWindow* window)
{
    using settledetail::Kind;
    QStringList moving;
    if (!window)
        return {QStringLiteral("no window")};
    QObjectList objects;
    settledetail::collect(window, objects);
    QObjectList hosts;
    for (QObject* object : std::as_const(objects)) {
        const settledetail::ClassFacts& facts = settledetail::factsOf(object->metaObject());
        const auto name = [object] {
            return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                                  : object->objectName();
        };
        switch (facts.kind) {
        case Kind::Stack:
            if (object->property("busy").toBool())
                moving << QStringLiteral("page stack %1 sliding").arg(name());
            break;
        case Kind::Popup:
            // Fully open or fully gone: no enter or exit transition running.
            if (object->property("visible").toBool() != object->property("opened").toBool())
                moving << QStringLiteral("popup %1 rising or falling").arg(name());
            break;
        case Kind::Loader:
            if (object->property("status").toInt() == 2) // Loader.Loading
                moving << QStringLiteral("loader %1 building").arg(name());
            break;
        case Kind::QmlAnimation:
            // An endless animation (a busy indicator's turn) never ends.
            if (object->property("running").toBool() && object->property("loops").toInt() != -1
                && !object->property("paused").toBool())
                moving << QStringLiteral("animation %1 running").arg(name());
            break;
        case Kind::Other:
            break;
        }
        if (auto* animation = facts.cppAnimation ? static_cast<QAbstractAnimation*>(object) : nullptr) {
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
                moving << QStringLiteral("animation of %1 running").arg(name());
        }
        // A module tab host's state: its panel fades in C++ animations.
        if (facts.hasHostState) {
            const QVariant host = object->property("hostState");
            if (QObject* state = host.value<QObject*>(); state && !hosts.contains(state))
                hosts.append(state);
        }
    }
    for (QObject* state : std::as_const(hosts)) {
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
