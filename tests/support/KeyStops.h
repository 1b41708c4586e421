#pragma once
// The Tab stop that takes the keys for a control found by name or text, and
// the way there by Tab, as a keyboard user reaches it.
#include "KeyCasting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <functional>

namespace ovantu::testsupport {

// The control that takes the keys for `item`: itself, else the first inside
// it (a row's button), else the one around it (a row's text names its row).
inline QQuickItem* stopAt(QQuickItem* item)
{
    if (!item || item->activeFocusOnTab())
        return item;
    const std::function<QQuickItem*(QQuickItem*)> inside = [&](QQuickItem* box) -> QQuickItem* {
        for (QQuickItem* c : box->childItems()) {
            if (!c->isVisible())
                continue;
            if (c->activeFocusOnTab())
                return c;
            if (QQuickItem* found = inside(c))
                return found;
        }
        return nullptr;
    };
    if (QQuickItem* found = inside(item))
        return found;
    for (QQuickItem* i = item->parentItem(); i; i = i->parentItem()) {
        if (i->activeFocusOnTab())
            return i;
    }
    return item;
}

// The item's own object name and those of the two nearest named items
// around it, with its class: for fault lines.
inline QString nameOf(const QQuickItem* item)
{
    QStringList names;
    for (const QQuickItem* i = item; i && names.size() < 3; i = i->parentItem()) {
        if (!i->objectName().isEmpty())
            names << i->objectName();
    }
    return item ? names.join(u'<') + QStringLiteral(" (") + QString::fromLatin1(item->metaObject()->className())
                      + u')'
                : QStringLiteral("nothing");
}

// The classes of open popups, for fault lines: "none" when none is.
inline QString popupNames(const QList<QObject*>& popups)
{
    QStringList names;
    for (const QObject* p : popups)
        names << QString::fromLatin1(p->metaObject()->className());
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// Presses Tab until the keys are on `control` (or inside it).
inline bool tabTo(QQuickWindow* window, QQuickItem* control)
{
    return control && ovantu::testing::tabUntil(window, ovantu::testing::focusOn(control), 150) != nullptr;
}

} // namespace ovantu::testsupport
