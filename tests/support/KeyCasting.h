#pragma once
// Keys through the window, for the chart pages: a click where the user
// clicks, Tab (or Shift+Tab) pressed until the keyboard focus stands on a
// wanted item, whether the shared focus mark is drawn there, and the map a
// page's cast signal hands over when an action casts it.
#include "Deadline.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <functional>
#include <utility>

namespace ovantu::testing {

// The centre of `item` in the window.
inline QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A left click at the centre of `item`, as a user gives it.
inline void clickOn(QQuickWindow* window, QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item));
}

// Whether `item` is `ancestor` or lies inside it.
inline bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (i == ancestor)
            return true;
    }
    return false;
}

// The item a user reaches: `wanted` itself or an item inside it.
inline std::function<bool(QQuickItem*)> focusOn(const QQuickItem* wanted)
{
    return [wanted](QQuickItem* focused) { return focused && isInside(focused, wanted); };
}

// One Tab (Shift+Tab when `backwards`) through the window; the item that
// has the focus then.
inline QQuickItem* pressTab(QQuickWindow* window, bool backwards = false)
{
    if (backwards)
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(window, Qt::Key_Tab);
    return window->activeFocusItem();
}

// Presses Tab (Shift+Tab when `backwards`) until the window's focus item
// satisfies `reached`, at most `maxKeys` times; the item reached, or null.
// Every key is one event through the window; the focus moves on it
// synchronously, so no wait is needed between keys.
inline QQuickItem* tabUntil(QQuickWindow* window, const std::function<bool(QQuickItem*)>& reached, int maxKeys = 80,
                            bool backwards = false)
{
    for (int i = 0; i < maxKeys; ++i) {
        QQuickItem* focused = pressTab(window, backwards);
        if (reached(focused))
            return focused;
    }
    return nullptr;
}

// The stops of one Tab walk (Shift+Tab when `backwards`) from where the
// focus is: every item the focus stands on, until it comes back to the first
// (at most `maxKeys` keys). A step that leaves nothing focused ends the walk
// with a null entry.
inline QList<QQuickItem*> tabWalk(QQuickWindow* window, int maxKeys = 80, bool backwards = false)
{
    QList<QQuickItem*> stops;
    for (int i = 0; i < maxKeys; ++i) {
        QQuickItem* focused = pressTab(window, backwards);
        if (!stops.isEmpty() && focused == stops.first())
            break;
        stops << focused;
        if (!focused)
            break;
    }
    return stops;
}

// Whether the window's pixels in and just around `item` differ between
// `before` (a grab without the focus there) and now: the mark is drawn.
inline bool drawnDifferently(QQuickWindow* window, QQuickItem* item, const QImage& before)
{
    const QImage now = window->grabWindow();
    const qreal ratio = now.devicePixelRatio();
    QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect().adjusted(-4, -4, 4, 4);
    area = QRect(area.topLeft() * ratio, area.size() * ratio).intersected(now.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (now.pixel(x, y) != before.pixel(x, y))
                return true;
        }
    }
    return false;
}

// The first argument of the next emission of `spy` after `act` (a map), or
// an empty map when none comes within a few seconds.
inline QVariantMap castBy(QSignalSpy& spy, const std::function<void()>& act)
{
    spy.clear();
    act();
    if (spy.isEmpty() && !spy.wait(ovantu::testsupport::deadline()))
        return {};
    return spy.takeFirst().value(0).toMap();
}

// Two casts of one page, whose state emits `spy`'s signal: first by Tab to
// `button` and `key` (Return or keypad Enter), then by a click on it. Each
// map is empty when its cast did not come.
inline std::pair<QVariantMap, QVariantMap> castByKeysThenClick(QQuickWindow* window, QSignalSpy& spy,
                                                               QQuickItem* button, Qt::Key key = Qt::Key_Return)
{
    const QVariantMap byKeys = castBy(spy, [&] {
        if (tabUntil(window, focusOn(button)))
            QTest::keyClick(window, key);
    });
    const QVariantMap byClick = castBy(spy, [&] { clickOn(window, button); });
    return {byKeys, byClick};
}

} // namespace ovantu::testing
