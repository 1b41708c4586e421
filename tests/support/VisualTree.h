#pragma once

#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QString>

namespace ovantu::testing {

// The first item named `name` at or below `item`, searched by the visual
// tree: the items a Repeater or a view makes have no object parent.
inline QQuickItem* findItemByName(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItemByName(child, name))
            return found;
    }
    return nullptr;
}

// The item's box in the window's coordinates.
inline QRectF sceneRectOf(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// `item` and every item beneath it in the visual tree, level by level (a
// Repeater's delegates have no object parent).
inline QList<QQuickItem*> itemsUnder(QQuickItem* item)
{
    QList<QQuickItem*> all{item};
    for (qsizetype i = 0; i < all.size(); ++i)
        all += all[i]->childItems();
    return all;
}

// The visible text item showing exactly `text`, at or below `item`.
inline QQuickItem* visibleText(QQuickItem* item, const QString& text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->inherits("QQuickText") && item->property("text").toString() == text)
        return item;
    for (QQuickItem* c : item->childItems()) {
        if (QQuickItem* found = visibleText(c, text))
            return found;
    }
    return nullptr;
}

} // namespace ovantu::testing
