#pragma once
// Whether a thin line shows: its device pixels, read where no glyph or other
// drawing touches it, differ from the background around it. A line thinner
// than a device pixel at a fractional place covers no pixel centre and is
// not drawn at all in some cells; this is how a user would miss it.
#include <QHash>
#include <QList>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>

#include <cmath>

namespace ovantu::testsupport {

// `line` in the window's logical coordinates (a rectangle as thin as the
// line, along it); `image` a grab of the window. Horizontal lines are read
// along their device pixel row, vertical ones along their column, over the
// middle part from `from` to `to` of their length (leaving rounded corners
// aside). Empty when the line shows, else what was seen.
inline QString hairlineProblem(const QImage& image, const QRectF& line, qreal from = 0.1, qreal to = 0.9)
{
    const qreal ratio = image.devicePixelRatio();
    const bool horizontal = line.width() >= line.height();
    const QPointF centre = line.center() * ratio;
    // The device pixel row (column) the middle of the line falls in.
    const int across = int(std::floor(horizontal ? centre.y() : centre.x()));
    const qreal start = (horizontal ? line.left() + line.width() * from : line.top() + line.height() * from) * ratio;
    const qreal end = (horizontal ? line.left() + line.width() * to : line.top() + line.height() * to) * ratio;
    const QRectF device(line.topLeft() * ratio, line.size() * ratio);
    if (!QRectF(image.rect()).contains(device))
        return QStringLiteral("the line at %1,%2 %3×%4 lies outside the window")
            .arg(line.x()).arg(line.y()).arg(line.width()).arg(line.height());
    // Far enough on both sides to be off a line of up to two device pixels.
    const int off = 3;
    const auto at = [&](int along, int offset) {
        const QPoint p = horizontal ? QPoint(along, across + offset) : QPoint(across + offset, along);
        return image.rect().contains(p) ? image.pixel(p) : QRgb(0);
    };
    // The background on each side: the colour seen there most often (the
    // two sides may differ, as at the edge of a filled cell).
    const auto mostSeen = [&](int offset) {
        QHash<QRgb, int> seen;
        for (int a = int(std::ceil(start)); a < int(end); ++a)
            ++seen[at(a, offset)];
        QRgb colour = 0;
        int most = 0;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                colour = it.key();
            }
        }
        return colour;
    };
    const QRgb before = mostSeen(-off);
    const QRgb after = mostSeen(off);
    // Read between the glyphs: where both sides show their background.
    int read = 0;
    int blank = 0;
    for (int a = int(std::ceil(start)); a < int(end); ++a) {
        if (at(a, -off) != before || at(a, off) != after)
            continue;
        ++read;
        blank += at(a, 0) == before || at(a, 0) == after;
    }
    if (read == 0)
        return QStringLiteral("no place along the line at %1,%2 %3×%4 to read it")
            .arg(line.x()).arg(line.y()).arg(line.width()).arg(line.height());
    if (blank > 0)
        return QStringLiteral("the line at %1,%2 %3×%4 (device %5 %6) shows the background #%7 / #%8 at %9 of %10 places")
            .arg(line.x()).arg(line.y()).arg(line.width()).arg(line.height())
            .arg(horizontal ? QStringLiteral("row") : QStringLiteral("column")).arg(across)
            .arg(before & 0xFFFFFF, 6, 16, QLatin1Char('0')).arg(after & 0xFFFFFF, 6, 16, QLatin1Char('0'))
            .arg(blank).arg(read);
    return {};
}

// A grab of `window` in device pixels that knows their ratio to its logical
// ones (the software renderer's grab does not say).
inline QImage grabDevicePixels(QQuickWindow* window)
{
    QImage image = window->grabWindow();
    image.setDevicePixelRatio(window->effectiveDevicePixelRatio());
    return image;
}

// The rectangle of `item` in its window.
inline QRectF sceneBox(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The four edges of a border `width` thick along the inside of `box`.
inline QList<QRectF> borderEdges(const QRectF& box, qreal width)
{
    return {QRectF(box.left(), box.top(), box.width(), width), QRectF(box.left(), box.bottom() - width, box.width(), width),
            QRectF(box.left(), box.top(), width, box.height()), QRectF(box.right() - width, box.top(), width, box.height())};
}

} // namespace ovantu::testsupport
