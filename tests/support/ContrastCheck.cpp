/*
 * Measures how readable the text in a Qt Quick item tree is, using a picture of the window. A
 * findings() call turns the grab into 32-bit pixels, then Walk goes down from the root, carrying
 * the accumulated opacity and clip rectangle to each child. For a text item that passes the colour
 * filter, it locates the glyph box, takes the ground colour from the pixels there, blends the text
 * colour over it and records a finding when the ratio is too low. Item geometry and pixels must
 * show the same moment, so the scene must not change between grab and walk.
 */
#include "ContrastCheck.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace ovantu::testsupport {

namespace {

// Turns an 8-bit sRGB channel into linear light between 0 and 1. Values up to 10 take the straight
// branch (10 / 255 = 0.0392), while 11 (0.0431) already takes the power curve.
double channel(double c)
{
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Matches by class name through the meta-object, so types derived from these three count as text
// too, and no private Qt Quick header is needed.
bool isTextItem(const QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QString shownText(const QQuickItem* item)
{
    // A password field shows its echo characters, not the text.
    const QVariant display = item->property("displayText");
    // An item without a displayText property, such as a plain Text, falls back to its text.
    return (display.isValid() ? display : item->property("text")).toString();
}

double number(const QQuickItem* item, const char* name)
{
    return item->property(name).toDouble();
}

// Where the glyphs stand inside the item, in its own coordinates.
QRectF contentBox(const QQuickItem* item)
{
    const double w = item->width();
    const double h = item->height();
    const QVariant cwv = item->property("contentWidth");
    const QVariant chv = item->property("contentHeight");
    // Without a content size the glyphs cannot be placed, so the whole item serves as the box.
    if (!cwv.isValid() || !chv.isValid())
        return QRectF(0, 0, w, h);
    const double left = number(item, "leftPadding");
    const double right = number(item, "rightPadding");
    const double top = number(item, "topPadding");
    const double bottom = number(item, "bottomPadding");
    // Content can be larger than the room between the paddings; the cap keeps the box inside it,
    // and the inner max keeps the size from going negative when the paddings exceed the item.
    const double cw = std::min(cwv.toDouble(), std::max(0.0, w - left - right));
    const double ch = std::min(chv.toDouble(), std::max(0.0, h - top - bottom));
    const int hAlign = item->property("effectiveHorizontalAlignment").toInt();
    const int vAlign = item->property("verticalAlignment").toInt();
    // Left is the default when neither flag is set. For width 100, paddings of 10 and content 40
    // wide, x is 10 at the left, 50 at the right and 10 + (100 - 20 - 40) / 2 = 30 in the centre.
    double x = left;
    if (hAlign & Qt::AlignRight)
        x = w - right - cw;
    else if (hAlign & Qt::AlignHCenter)
        x = left + (w - left - right - cw) / 2;
    double y = top;
    if (vAlign & Qt::AlignBottom)
        y = h - bottom - ch;
    else if (vAlign & Qt::AlignVCenter)
        y = top + (h - top - bottom - ch) / 2;
    return QRectF(x, y, cw, ch);
}

// Builds the path from the item upwards, prepending names. Unnamed ancestors are passed over, an
// unnamed item itself gives its class name, and the topmost item, having no parent, is left out.
QString pathOf(const QQuickItem* item)
{
    QStringList parts;
    for (const QQuickItem* i = item; i && i->parentItem(); i = i->parentItem()) {
        const QString name = i->objectName();
        if (!name.isEmpty())
            parts.prepend(name);
        else if (i == item)
            parts.prepend(QString::fromLatin1(i->metaObject()->className()));
    }
    return parts.join(QLatin1Char('/'));
}

// Sum of the three channel differences, from 0 to 765; alpha plays no part.
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The most frequent colour of the box that is not the glyph colour itself
// (solid glyph interiors of large text); the glyph colour when the box holds
// nothing else (text on a surface of its own colour).
QRgb groundColour(const QImage& image, const QRect& box, QRgb glyph)
{
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        // The cast relies on the 32-bit format findings() converts to, and the box must already
        // lie within the image, as no bounds are tested here.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = line[x] | 0xFF000000u;
            // Near matches count as glyph too: against (33,33,33), a pixel (34,34,34) differs by 3
            // and is ignored, while (35,34,34) differs by 4 and is counted.
            if (distance(p, glyph) > 3)
                ++counts[p];
        }
    }
    // Starting from the glyph colour means an empty count yields a ratio of 1 for opaque text, so
    // text that vanishes into its surface is reported rather than missed.
    QRgb best = glyph | 0xFF000000u;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            bestCount = it.value();
            best = it.key();
        }
    }
    return best;
}

// State of one walk. The references point at data owned by the findings() call, so a Walk must not
// outlive it.
struct Walk {
    const QImage& image;
    double scale;
    QList<ContrastFinding>& out;
    int& checked;
    std::function<bool(const QColor&)> isChecked;
    double minimum;

    // Opacity and clip are passed by value, so what an item changes reaches its descendants but
    // not its siblings. Returning early leaves out the whole subtree.
    void visit(QQuickItem* item, double opacity, QRectF clip)
    {
        // A disabled control draws its label dimmed on purpose; it is not
        // text to read (as the guidelines leave inactive controls out).
        if (!item->isVisible() || !item->isEnabled())
            return;
        opacity *= item->opacity();
        if (opacity < 0.01)
            return;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // The item's own text is clipped as well, because the clip is narrowed before checkText()
        // runs.
        if (item->clip())
            clip = clip.intersected(box);
        if (isTextItem(item))
            checkText(item, opacity, clip);
        for (QQuickItem* child : item->childItems())
            visit(child, opacity, clip);
    }

    void checkText(QQuickItem* item, double opacity, const QRectF& clip)
    {
        const QString text = shownText(item);
        if (text.trimmed().isEmpty())
            return;
        // A field whose whole text is selected (a value shown for
        // replacement) draws it in its selected text colour.
        const bool selected = item->property("selectedText").toString() == text
                              && item->property("selectedTextColor").value<QColor>().isValid();
        const QColor colour = item->property(selected ? "selectedTextColor" : "color").value<QColor>();
        if (!colour.isValid() || colour.alpha() == 0 || !isChecked(colour))
            return;
        const QRectF inItem = contentBox(item).intersected(QRectF(0, 0, item->width(), item->height()));
        const QRectF box = item->mapRectToScene(inItem).intersected(clip);
        // Text scrolled or clipped away to less than two units leaves too little surface to judge.
        if (box.width() < 2 || box.height() < 2)
            return;
        // Scene units become image pixels, rounded outwards: at scale 2, x 10.25 and width 5.5
        // span 20.5 to 31.5 and give pixel columns 20 to 31.
        const QRect pixels = QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale)
                                 .toAlignedRect()
                                 .intersected(image.rect());
        if (pixels.isEmpty())
            return;
        // Counted only once the text is known to have pixels to look at, and before the ratio is
        // judged, so passing texts are included.
        ++checked;
        const QColor background = QColor::fromRgb(groundColour(image, pixels, colour.rgb()));
        // The glyph colour as drawn: its own alpha and the item's opacity over the ground.
        const double a = colour.alphaF() * opacity;
        // Black at opacity 0.5 over white becomes mid grey, which has a ratio of about 3.95 and
        // fails the default minimum although solid black would pass.
        const QColor drawn = QColor::fromRgbF(float(colour.redF() * a + background.redF() * (1 - a)),
                                              float(colour.greenF() * a + background.greenF() * (1 - a)),
                                              float(colour.blueF() * a + background.blueF() * (1 - a)));
        const double ratio = contrastRatio(drawn, background);
        // The small tolerance keeps a ratio equal to the minimum from failing through
        // floating-point rounding.
        if (ratio + 1e-9 >= minimum)
            return;
        out.append({text.left(24), pathOf(item), drawn, background, ratio, box});
    }
};

} // namespace

// The order of the arguments does not matter, and the added 0.05 keeps the divisor above zero for
// black.
double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ContrastCheck& ContrastCheck::exclude(const QColor& colour)
{
    m_excluded.append(colour.rgb());
    return *this;
}

ContrastCheck& ContrastCheck::exclude(const QList<QColor>& colours)
{
    for (const QColor& c : colours)
        exclude(c);
    return *this;
}

// Repeated calls add to the list rather than replace it.
ContrastCheck& ContrastCheck::onlyColours(const QList<QColor>& colours)
{
    for (const QColor& c : colours)
        m_only.append(c.rgb());
    return *this;
}

ContrastCheck& ContrastCheck::minimumRatio(double ratio)
{
    m_minimum = ratio;
    return *this;
}

// Exclusion is tested first, so a colour in both lists is left out; an empty m_only lets the
// remaining colours through.
bool ContrastCheck::isChecked(const QColor& colour) const
{
    const QRgb rgb = colour.rgb();
    if (m_excluded.contains(rgb))
        return false;
    return m_only.isEmpty() || m_only.contains(rgb);
}

// The window must not be null: it is used before the other overload tests its root.
QList<ContrastFinding> ContrastCheck::findings(QQuickWindow* window) const
{
    const QImage grab = window->grabWindow();
    return findings(window->contentItem(), grab);
}

QList<ContrastFinding> ContrastCheck::findings(QQuickItem* root, const QImage& grab) const
{
    // Reset before the early return, so a null root or grab reports zero texts instead of the
    // previous call's count.
    m_checked = 0;
    QList<ContrastFinding> out;
    if (!root || grab.isNull())
        return out;
    const QImage image = grab.convertToFormat(QImage::Format_RGB32);
    // A grab from a high-density screen has more pixels than scene units; dividing by this factor
    // gives the starting clip in scene units.
    const double scale = grab.devicePixelRatio();
    const QRectF all(0, 0, image.width() / scale, image.height() / scale);
    Walk walk{image, scale, out, m_checked, [this](const QColor& c) { return isChecked(c); }, m_minimum};
    walk.visit(root, 1.0, all);
    return out;
}

QString ContrastCheck::describe(const QList<ContrastFinding>& findings)
{
    QStringList lines;
    for (const ContrastFinding& f : findings)
        lines.append(QStringLiteral("%1 \"%2\" %3 on %4: %5 : 1")
                         .arg(f.where, f.text, f.foreground.name(), f.background.name())
                         .arg(f.ratio, 0, 'f', 2));
    return lines.join(QLatin1Char('\n'));
}

} // namespace ovantu::testsupport
