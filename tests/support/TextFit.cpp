#include "TextFit.h"

#include <QColor>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>

namespace ovantu::testsupport {

namespace {

constexpr qreal kTolerance = 1;

QRectF sceneBox(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

bool isText(const QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

qreal real(const QQuickItem* item, const char* name) { return item->property(name).toReal(); }

// Where the glyphs stand, in scene coordinates: the content placed in the
// padded box by the alignment. A one-line field scrolls its text sideways
// under the cursor, so only what its box shows counts there.
QRectF paintedRect(const QQuickItem* text)
{
    const qreal left = real(text, "leftPadding");
    const qreal top = real(text, "topPadding");
    const qreal innerWidth = text->width() - left - real(text, "rightPadding");
    const qreal innerHeight = text->height() - top - real(text, "bottomPadding");
    qreal width = real(text, "contentWidth");
    const qreal height = real(text, "contentHeight");
    if (text->inherits("QQuickTextInput"))
        width = std::min(width, innerWidth);
    QVariant h = text->property("effectiveHorizontalAlignment");
    if (!h.isValid())
        h = text->property("horizontalAlignment");
    const int hAlign = h.toInt();
    const int vAlign = text->property("verticalAlignment").toInt();
    qreal x = left;
    if (hAlign & Qt::AlignRight)
        x += innerWidth - width;
    else if (hAlign & Qt::AlignHCenter)
        x += (innerWidth - width) / 2;
    qreal y = top;
    if (vAlign & Qt::AlignBottom)
        y += innerHeight - height;
    else if (vAlign & Qt::AlignVCenter)
        y += (innerHeight - height) / 2;
    return text->mapRectToScene(QRectF(x, y, width, height));
}

bool seen(const QColor& c) { return c.isValid() && c.alpha() > 0; }

// The opacity an item is drawn with, its ancestors' included.
qreal drawnOpacity(const QQuickItem* item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The box an item draws its own surface in, or an empty rect.
QRectF drawnBox(const QQuickItem* item, qreal minimumAlpha)
{
    if (item->inherits("QQuickRectangle")) {
        const QColor fill = item->property("color").value<QColor>();
        const qreal alpha = fill.isValid() ? fill.alphaF() * drawnOpacity(item) : 0;
        bool drawn = alpha > 0 && alpha >= minimumAlpha;
        if (!drawn && minimumAlpha <= 0) {
            if (const QObject* pen = item->property("border").value<QObject*>())
                drawn = pen->property("width").toReal() > 0 && seen(pen->property("color").value<QColor>());
        }
        return drawn ? sceneBox(item) : QRectF();
    }
    if (item->inherits("QQuickImage") || item->inherits("QQuickPaintedItem") || item->inherits("QQuickShape"))
        return minimumAlpha <= 0 ? sceneBox(item) : QRectF();
    if (item->inherits("QQuickControl")) {
        const auto* background = item->property("background").value<QQuickItem*>();
        if (background && background->isVisible() && background->opacity() > 0.01)
            return drawnBox(background, minimumAlpha);
    }
    return {};
}

QString describe(const QQuickItem* item)
{
    QString name = item->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0);
    const QString text = item->property("text").toString();
    if (!text.isEmpty() && isText(item))
        name += QStringLiteral(" “%1”").arg(text.left(24).replace(u'\n', u' '));
    return name;
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x(), 0, 'f', 0).arg(r.y(), 0, 'f', 0).arg(r.width(), 0, 'f', 0).arg(r.height(), 0, 'f', 0);
}

// Whether a scrolling view can bring the whole of `painted` into sight along
// one axis (or each part of it, `byParts`): `start`/`size` of the rect in
// content coordinates, the content's origin and extent, the view's size and
// where it stands now.
bool reachable(qreal start, qreal size, qreal origin, qreal extent, qreal view, qreal now, bool scrolls, bool byParts)
{
    if (!scrolls)
        return start >= now - kTolerance && start + size <= now + view + kTolerance;
    return (byParts || size <= view + 2 * kTolerance) && start >= origin - kTolerance
        && start + size <= origin + std::max(extent, view) + kTolerance;
}

bool scrollsInto(const QQuickItem* view, const QRectF& painted, bool byParts)
{
    const auto* content = view->property("contentItem").value<QQuickItem*>();
    if (!content)
        return false;
    const QRectF r = content->mapRectFromScene(painted);
    const bool interactive = view->property("interactive").toBool();
    const qreal width = real(view, "contentWidth") > 0 ? real(view, "contentWidth") : view->width();
    const qreal height = real(view, "contentHeight") > 0 ? real(view, "contentHeight") : view->height();
    return reachable(r.x(), r.width(), real(view, "originX"), width, view->width(), real(view, "contentX"),
                     interactive && width > view->width() + kTolerance, byParts)
        && reachable(r.y(), r.height(), real(view, "originY"), height, view->height(), real(view, "contentY"),
                     interactive && height > view->height() + kTolerance, byParts);
}

// The ancestors that draw or clip, from the text up to the first scrolling
// view: the first whose box the glyphs leave. `byParts`: the view need only
// bring each part into sight, not the whole at once.
QString cutBy(const QQuickItem* text, const QRectF& painted, bool byParts = false)
{
    for (const QQuickItem* up = text; up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable")) {
            if (scrollsInto(up, painted, byParts))
                return {};
            return QStringLiteral("leaves the view %1 at %2, which does not scroll it into sight")
                .arg(describe(up), rectText(sceneBox(up)));
        }
        QRectF box = up == text ? QRectF() : drawnBox(up, 0);
        if (up->clip())
            box = box.isNull() ? sceneBox(up) : box.intersected(sceneBox(up));
        if (!box.isNull() && !box.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(painted))
            return QStringLiteral("leaves %1 at %2").arg(describe(up), rectText(box));
    }
    return {};
}

QList<QQuickItem*> paintOrder(const QQuickItem* parent)
{
    QList<QQuickItem*> children = parent->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    return children;
}

// Whether a scroll bar is shown: its track or its handle is drawn. A
// style's bar fades both out while its view rests; a page's bar stays.
bool barShown(const QQuickItem* bar)
{
    for (const char* part : {"background", "contentItem"}) {
        const auto* drawn = bar->property(part).value<QQuickItem*>();
        if (drawn && drawn->isVisible() && drawn->opacity() > 0.01)
            return true;
    }
    return false;
}

// The first cell or control in `item`'s tree that lies over `painted` with
// what it draws: an opaque fill (a cell, a control's background), a field's
// text, a shown scroll bar (over the whole of its track: what lies beneath
// it is hidden in part and cannot be pressed there). A control that draws
// nothing of its own (a tap area over a label) covers only by what its own
// items draw. `barsOnly`: only a scroll bar counts.
const QQuickItem* coverIn(const QQuickItem* item, const QRectF& painted, QRectF clip, bool barsOnly)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return nullptr;
    const QRectF box = sceneBox(item);
    const auto over = [&](const QRectF& r) {
        const QRectF both = r.intersected(clip).intersected(painted);
        return both.width() > kTolerance && both.height() > kTolerance;
    };
    if (item->inherits("QQuickScrollBar"))
        return barShown(item) && over(box) ? item : nullptr;
    // A field's caret stands over its text, and its hint, by design.
    if (const QQuickItem* field = item->parentItem();
        field && (field->inherits("QQuickTextInput") || field->inherits("QQuickTextEdit")) && item->width() <= 4)
        return nullptr;
    if (!barsOnly) {
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
            return !item->property("text").toString().isEmpty() && over(paintedRect(item)) ? item : nullptr;
        // A veil over a locked panel lets its texts show through: only what
        // is drawn opaque hides them.
        const QRectF cell = drawnBox(item, 0.9);
        if (!cell.isNull() && over(cell))
            return item;
    }
    if (item->clip() || item->inherits("QQuickFlickable"))
        clip = clip.intersected(box);
    for (const QQuickItem* child : paintOrder(item)) {
        if (const QQuickItem* found = coverIn(child, painted, clip, barsOnly))
            return found;
    }
    return nullptr;
}

// A cell or control drawn after `item` (after it or after one of its
// ancestors below `root`) that lies over `painted` where it is shown: what a
// view has scrolled away lies under nothing. `barsOnly`: only a scroll bar
// counts.
const QQuickItem* coverOf(const QQuickItem* item, QRectF painted, const QQuickItem* root, bool barsOnly)
{
    const QRectF everywhere(-1e6, -1e6, 2e6, 2e6);
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip() || up->inherits("QQuickFlickable"))
            painted = painted.intersected(sceneBox(up));
    }
    if (painted.isEmpty())
        return nullptr;
    for (const QQuickItem* n = item; n && n != root; n = n->parentItem()) {
        const QQuickItem* parent = n->parentItem();
        if (!parent)
            break;
        const QList<QQuickItem*> siblings = paintOrder(parent);
        for (qsizetype i = siblings.indexOf(const_cast<QQuickItem*>(n)) + 1; i > 0 && i < siblings.size(); ++i) {
            if (const QQuickItem* cover = coverIn(siblings[i], painted, everywhere, barsOnly))
                return cover;
        }
    }
    return nullptr;
}

// A bar of `view` (or of the scroll view around it) along `orientation`
// that stands while there is more to scroll to (a page's bar, policy
// AlwaysOn): a style's bar shows only while the view moves, so a user who
// does not turn the wheel never learns that more lies that way.
bool standingBar(const QQuickItem* view, Qt::Orientation orientation)
{
    for (const QQuickItem* holder : {view, static_cast<const QQuickItem*>(view->parentItem())}) {
        for (const QQuickItem* c : holder ? holder->childItems() : QList<QQuickItem*>()) {
            if (c->inherits("QQuickScrollBar") && c->property("orientation").toInt() == orientation
                && c->isVisible() && c->property("policy").toInt() == 2 /* ScrollBar.AlwaysOn */
                && c->property("size").toReal() < 1 && barShown(c))
                return true;
        }
    }
    return false;
}

// Glyphs beyond the window's edge are read only after a scroll: the view
// that scrolls them that way (the nearest one around them whose rows are
// longer than it that way; a strip that scrolls sideways inside a page does
// not bring them up) must show a standing bar along it, else nothing tells
// the user they are there.
QString beyondWindow(const QQuickItem* text, const QRectF& painted)
{
    const QQuickWindow* window = text->window();
    if (!window)
        return {};
    const QRectF box(0, 0, window->width(), window->height());
    const bool vertical = painted.top() < box.top() - kTolerance || painted.bottom() > box.bottom() + kTolerance;
    const bool horizontal = painted.left() < box.left() - kTolerance || painted.right() > box.right() + kTolerance;
    const auto scrolledBy = [&](Qt::Orientation orientation) -> QString {
        const bool across = orientation == Qt::Horizontal;
        for (const QQuickItem* view = text->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable") || !view->property("interactive").toBool())
                continue;
            const qreal extent = real(view, across ? "contentWidth" : "contentHeight");
            if (extent <= (across ? view->width() : view->height()) + kTolerance)
                continue;
            if (standingBar(view, orientation))
                return {};
            return QStringLiteral("lies beyond the window's edge (%1), and the view %2 that scrolls it there shows "
                                  "no standing bar")
                .arg(rectText(box), describe(view));
        }
        return QStringLiteral("lies beyond the window's edge (%1) in no view that scrolls it there").arg(rectText(box));
    };
    if (vertical) {
        if (const QString why = scrolledBy(Qt::Vertical); !why.isEmpty())
            return why;
    }
    return horizontal ? scrolledBy(Qt::Horizontal) : QString();
}

// What lies over a text's glyphs.
QString coveredBy(const QQuickItem* text, const QRectF& painted, const QQuickItem* root)
{
    const QQuickItem* cover = coverOf(text, painted, root, false);
    return cover ? QStringLiteral("is covered by %1 at %2").arg(describe(cover), rectText(sceneBox(cover))) : QString();
}

} // namespace

QStringList textFitProblems(QQuickItem* root)
{
    QStringList problems;
    // Each surface drawn around texts is judged once for each question: ""
    // when it stands whole.
    const auto once = [](QHash<const QQuickItem*, QString>& judged, const QQuickItem* surface, const auto& judge) {
        const auto known = judged.constFind(surface);
        if (known != judged.cend())
            return *known;
        const QString why = judge(drawnBox(surface, 0));
        judged.insert(surface, why);
        return why;
    };
    // A surface drawn around texts (a stem's frame, a cell) that its view
    // or a surface beneath cuts. A surface taller than its view (a board) is
    // read by parts.
    QHash<const QQuickItem*, QString> cutSurfaces;
    const auto surfaceProblem = [&](const QQuickItem* surface) {
        return once(cutSurfaces, surface, [&](const QRectF& box) {
            const QString why = cutBy(surface, box, true);
            return why.isEmpty() ? why
                                 : QStringLiteral("stands on %1 at %2, which %3").arg(describe(surface), rectText(box), why);
        });
    };
    // A scroll bar over a surface drawn around texts (a field's frame, a
    // card) hides its edge, and a press there moves the page instead. A
    // surface as wide as the bar's view is the ground the bar is drawn on.
    QHash<const QQuickItem*, QString> barredSurfaces;
    const auto barProblem = [&](const QQuickItem* surface) {
        return once(barredSurfaces, surface, [&](const QRectF& box) {
            const QQuickItem* bar = coverOf(surface, box, root, true);
            if (!bar || !bar->parentItem() || box.width() >= sceneBox(bar->parentItem()).width() - kTolerance)
                return QString();
            return QStringLiteral("stands on %1 at %2, which the scroll bar at %3 lies over")
                .arg(describe(surface), rectText(box), rectText(sceneBox(bar)));
        });
    };
    const auto look = [&](const auto& self, QQuickItem* item) -> void {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        if (isText(item) && !item->property("text").toString().isEmpty() && real(item, "contentWidth") > 0.5) {
            const QRectF painted = paintedRect(item);
            QString why;
            if (item->property("truncated").toBool() && item->property("wholeTextShownBy").toString().isEmpty())
                why = QStringLiteral("is truncated, and no other place shows it whole");
            if (why.isEmpty())
                why = cutBy(item, painted);
            if (why.isEmpty())
                why = beyondWindow(item, painted);
            if (why.isEmpty())
                why = coveredBy(item, painted, root);
            // A frame or cell drawn around the text is a part of how it
            // reads: cut, it cuts the text too.
            for (const QQuickItem* up = item->parentItem(); why.isEmpty() && up && up != root; up = up->parentItem()) {
                if (up->inherits("QQuickFlickable"))
                    break;
                if (!drawnBox(up, 0).isNull())
                    why = surfaceProblem(up);
            }
            for (const QQuickItem* up = item->parentItem(); why.isEmpty() && up && up != root; up = up->parentItem()) {
                if (!drawnBox(up, 0).isNull())
                    why = barProblem(up);
            }
            if (!why.isEmpty())
                problems << QStringLiteral("text %1 painted at %2 %3").arg(describe(item), rectText(painted), why);
        }
        for (QQuickItem* child : item->childItems())
            self(self, child);
    };
    look(look, root);
    return problems;
}

} // namespace ovantu::testsupport
