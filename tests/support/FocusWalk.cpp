#include "Deadline.h"
#include "FocusWalk.h"

#include "ContrastCheck.h"
#include "Settle.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ovantu::testsupport {

namespace {

const int kStepDeadlineMs = deadline();

bool isTextInput(const QQuickItem* item)
{
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
           && !item->property("readOnly").toBool();
}

bool hasEnabledTapHandler(const QQuickItem* item, const QStringList& skipNames)
{
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool()
            && !skipNames.contains(child->objectName()))
            return true;
    }
    return false;
}

bool isClickable(const QQuickItem* item, const QStringList& skipNames)
{
    if (item->inherits("QQuickAbstractButton"))
        return true;
    if (item->inherits("QQuickMouseArea"))
        return item->property("acceptedButtons").toInt() != Qt::NoButton;
    return hasEnabledTapHandler(item, skipNames) || isTextInput(item);
}

double effectiveOpacity(const QQuickItem* item)
{
    double o = 1;
    for (const QQuickItem* i = item; i; i = i->parentItem())
        o *= i->opacity();
    return o;
}

bool insideFlickable(const QQuickItem* item)
{
    for (const QQuickItem* i = item->parentItem(); i; i = i->parentItem()) {
        if (i->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void collect(QQuickItem* item, const QRectF& windowRect, const QStringList& skipNames, QList<QQuickItem*>& out)
{
    if (!item->isVisible() || !item->isEnabled() || skipNames.contains(item->objectName())
        || item->objectName() == QLatin1String("focusMark") || effectiveOpacity(item) < 0.01)
        return;
    if (isClickable(item, skipNames) && item->width() > 0 && item->height() > 0
        && (sceneRect(item).intersects(windowRect) || insideFlickable(item)))
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, windowRect, skipNames, out);
}

// A click area laid over a control beside it, taking the clicks around it
// for it (a field's margin): it covers the control and shares its parent
// or an ancestor.
bool enclosesBeside(const QQuickItem* target, const QQuickItem* focused)
{
    const QQuickItem* parent = target->parentItem();
    return parent && parent->isAncestorOf(focused) && sceneRect(target).adjusted(-1, -1, 1, 1).contains(sceneRect(focused));
}

// Whether the item lies in one of Qt's own dialogs (the file dialog the
// avatar page opens): on a desktop the platform draws that dialog and its
// focus, so the dialog holding the focus is all this walk asks of it.
bool insideQtDialog(const QQuickItem* item)
{
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->inherits("QQuickPopupItem") || !i->parent())
            continue;
        for (const QMetaObject* m = i->parent()->metaObject(); m; m = m->superClass()) {
            if (QByteArray(m->className()).endsWith("DialogImpl"))
                return true;
        }
    }
    return false;
}

// A popup that takes the keyboard: a modal one, or one of Qt's own dialogs.
bool takesTheKeyboard(const QQuickItem* popupItem)
{
    return popupItem->parent()
           && (popupItem->parent()->property("modal").toBool() || insideQtDialog(popupItem));
}

// The topmost open popup that takes the keyboard (a sheet, dialog or
// overlay, or Qt's own file dialog, which is no modal popup), or null; a
// toast, which takes no input, is none.
QQuickItem* topPopupItem(QQuickItem* item)
{
    QQuickItem* top = nullptr;
    if (!item->isVisible())
        return nullptr;
    if (item->inherits("QQuickPopupItem") && takesTheKeyboard(item))
        top = item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = topPopupItem(child))
            top = found;
    }
    return top;
}

void findMarks(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item->isVisible())
        return;
    if (item->objectName() == QLatin1String("focusMark") && item->property("ringColour").isValid()) {
        out.append(item);
        return;
    }
    for (QQuickItem* child : item->childItems())
        findMarks(child, out);
}

bool nothingFocused(QQuickWindow* window)
{
    int marks = 0;
    (void)shownFocusMark(window, &marks);
    if (marks > 0)
        return false;
    QQuickItem* f = window->activeFocusItem();
    return f == nullptr || f == window->contentItem() || (!f->activeFocusOnTab() && !isTextInput(f));
}

QColor mostFrequent(const QList<QRgb>& pixels)
{
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = 0;
    for (QRgb p : pixels) {
        const int c = ++counts[p];
        if (c > bestCount) {
            bestCount = c;
            best = p;
        }
    }
    return QColor::fromRgb(best);
}

bool coversWithin(const QRectF& r, const QRectF& rect, qreal slack)
{
    return std::abs(r.left() - rect.left()) <= slack && std::abs(r.top() - rect.top()) <= slack
           && std::abs(r.right() - rect.right()) <= slack && std::abs(r.bottom() - rect.bottom()) <= slack;
}

// The radius of the rounded shape a control draws around `rect` (its
// background, its body, or the outline it lies in): the largest visible
// rectangle around the mark that covers the rect within two pixels, its
// radius clamped as a Rectangle draws it; 0 for a control drawing no such
// shape.
qreal shapeRadius(const QQuickItem* mark, const QRectF& rect)
{
    // The outermost item above the mark that still covers the control's rect.
    QQuickItem* top = mark->parentItem();
    for (QQuickItem* i = top; i; i = i->parentItem()) {
        if (coversWithin(sceneRect(i), rect, 2))
            top = i;
        else
            break;
    }
    qreal best = -1;
    qreal radius = 0;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible() || item == mark || effectiveOpacity(item) < 0.01)
            return;
        if (item->inherits("QQuickRectangle")) {
            const QRectF r = sceneRect(item);
            const QColor fill = item->property("color").value<QColor>();
            QObject* border = item->property("border").value<QObject*>();
            const bool drawn = fill.alpha() > 0 || (border && border->property("width").toReal() > 0);
            if (drawn && coversWithin(r, rect, 2) && r.width() * r.height() > best) {
                best = r.width() * r.height();
                radius = std::min(item->property("radius").toReal(), std::min(r.width(), r.height()) / 2);
            }
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(top);
    return radius;
}

// Whether the pixel differs between the two grabs; outside the image: no.
struct Difference {
    const QImage& with;
    const QImage& without;
    bool at(int x, int y) const
    {
        return with.rect().contains(x, y) && with.pixel(x, y) != without.pixel(x, y);
    }
    bool anyIn(int x0, int y0, int x1, int y1) const
    {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
                if (at(x, y))
                    return true;
            }
        }
        return false;
    }
};

// The ring of the mark in device pixels `box`, drawn whole: each side drawn
// along its straight part, each corner rounded by `radius`.
void checkRing(const Difference& diff, const QRect& box, qreal radius, const QString& where, QStringList& problems)
{
    // Straight parts of the sides: the corners' arcs left out.
    const int corner = int(std::ceil(radius)) + 2;
    const struct {
        const char* name;
        bool horizontal;
        int edge;
        int inward;
    } sides[] = {{"top", true, box.top(), 1},
                 {"bottom", true, box.bottom(), -1},
                 {"left", false, box.left(), 1},
                 {"right", false, box.right(), -1}};
    for (const auto& side : sides) {
        const int from = (side.horizontal ? box.left() : box.top()) + corner;
        const int to = (side.horizontal ? box.right() : box.bottom()) - corner;
        if (to < from)
            continue;
        int drawn = 0;
        for (int p = from; p <= to; ++p) {
            // The ring's two tones lie in the outer three pixels; one more
            // for a ring that starts between pixels.
            const bool hit = side.horizontal ? diff.anyIn(p, side.edge - side.inward, p, side.edge + 3 * side.inward)
                                             : diff.anyIn(side.edge - side.inward, p, side.edge + 3 * side.inward, p);
            drawn += hit ? 1 : 0;
        }
        const int length = to - from + 1;
        if (drawn * 10 < length * 9) {
            problems << QStringLiteral("%1: the focus mark's %2 side is drawn along %3 of its %4 pixels (cut or covered)")
                            .arg(where, QLatin1String(side.name))
                            .arg(drawn)
                            .arg(length);
        }
    }
    // The corners: the arc passes its middle point, inset by r(1 - 1/√2)
    // from both edges; a corner rounded by a radius that large leaves the
    // box's very corner untouched.
    const qreal inset = radius * (1 - 1 / std::sqrt(2.0));
    const struct {
        const char* name;
        int x;
        int y;
        int dx;
        int dy;
    } corners[] = {{"top left", box.left(), box.top(), 1, 1},
                   {"top right", box.right(), box.top(), -1, 1},
                   {"bottom left", box.left(), box.bottom(), 1, -1},
                   {"bottom right", box.right(), box.bottom(), -1, -1}};
    QStringList wrong;
    for (const auto& c : corners) {
        const int mid = int(std::lround(inset));
        const bool arc = diff.anyIn(c.x + c.dx * (mid - 2), c.y + c.dy * (mid - 2), c.x + c.dx * (mid + 2),
                                    c.y + c.dy * (mid + 2));
        const bool cornerTouched = inset >= 3 && diff.anyIn(c.x, c.y, c.x + c.dx, c.y + c.dy);
        if (!arc || cornerTouched)
            wrong << QLatin1String(c.name);
    }
    if (!wrong.isEmpty()) {
        problems << QStringLiteral("%1: the focus mark's corners (%2) do not follow the control's radius %3")
                        .arg(where, wrong.join(QStringLiteral(", ")))
                        .arg(radius, 0, 'f', 1);
    }
}

// Checks the mark of one stop: shown, inside the stop, whole, readable.
void checkMark(QQuickWindow* window, QQuickItem* stop, const FocusWalkOptions& options, QStringList& problems)
{
    QQuickItem* mark = nullptr;
    int count = 0;
    if (!QTest::qWaitFor([&] { return (mark = shownFocusMark(window, &count)) != nullptr; }, kStepDeadlineMs)) {
        problems << QStringLiteral("%1: %2 focus marks shown, not one").arg(describeItem(stop)).arg(count);
        return;
    }
    problems << markFaults(window, stop, mark, options.minimumMarkContrast);
}

// Presses the key and waits until the focus leaves `from` (or the deadline).
QQuickItem* step(QQuickWindow* window, bool forward, QQuickItem* from)
{
    if (forward)
        QTest::keyClick(window, Qt::Key_Tab);
    else
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    (void)QTest::qWaitFor([&] { return window->activeFocusItem() != from; }, kStepDeadlineMs);
    return window->activeFocusItem();
}

bool shownAndEnabled(const QQuickItem* item)
{
    return item && item->isVisible() && item->isEnabled() && effectiveOpacity(item) >= 0.01;
}

bool insideNamed(const QQuickItem* item, const QStringList& names)
{
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (names.contains(i->objectName()))
            return true;
    }
    return false;
}

// Presses Tab until the focus is in `stop`; false when a whole round of the
// reading order passes without it.
bool tabTo(QQuickWindow* window, QQuickItem* stop, int most)
{
    for (int n = 0; n < most; ++n) {
        if (focusStopOf(window->activeFocusItem()) == stop)
            return true;
        (void)step(window, true, window->activeFocusItem());
    }
    return focusStopOf(window->activeFocusItem()) == stop;
}

// A popup that a key opened may take the focus a moment before it counts as
// open (Qt's file dialog does, on a loaded machine): waited for, so the focus
// in it is judged as focus in an open popup.
void waitForPopupHoldingFocus(QQuickWindow* window)
{
    (void)QTest::qWaitFor(
        [&] {
            for (QQuickItem* i = window->activeFocusItem(); i; i = i->parentItem()) {
                if (i->inherits("QQuickPopupItem") && takesTheKeyboard(i))
                    return openPopupItem(window) == i;
            }
            return true;
        }, deadline());
}

// The focus after a key: resting where it may, and marked; a stop whose
// ring the Tab walk has looked at already needs only to show it.
void checkMarkedFocus(QQuickWindow* window, const QString& after, const FocusWalkReport& report,
                      const FocusWalkOptions& options, QStringList& problems)
{
    if (const QString fault = focusFault(window); !fault.isEmpty()) {
        problems << after + QStringLiteral(": ") + fault;
        return;
    }
    if (insideQtDialog(window->activeFocusItem()))
        return;
    QQuickItem* stop = focusStopOf(window->activeFocusItem());
    QQuickItem* mark = nullptr;
    int count = 0;
    if (!QTest::qWaitFor([&] { return (mark = shownFocusMark(window, &count)) != nullptr; }, kStepDeadlineMs)) {
        problems << QStringLiteral("%1: %2 focus marks shown where %3 has the focus")
                        .arg(after)
                        .arg(count)
                        .arg(describeItem(window->activeFocusItem()));
        return;
    }
    if (report.stops.contains(stop)) {
        if (mark != stop && !stop->isAncestorOf(mark) && !enclosesBeside(mark, stop))
            problems << QStringLiteral("%1: the shown mark belongs to %2").arg(after, describeItem(mark));
        return;
    }
    for (const QString& p : markFaults(window, stop, mark, options.minimumMarkContrast))
        problems << after + QStringLiteral(": ") + p;
}

// A popup that holds no control and closes by itself (the loading overlay
// of a service call): waited out.
void waitOutTransientPopup(QQuickWindow* window)
{
    (void)QTest::qWaitFor(
        [&] {
            QQuickItem* popup = openPopupItem(window);
            return !popup || !clickTargets(window).isEmpty();
        }, deadline());
    (void)waitSettled(window);
}

// Each stop used as a user does: reached by Tab, Space pressed, the outcome
// checked (see walkFocus()).
void useStops(QQuickWindow* window, FocusWalkReport& report, const QList<QPointer<QQuickItem>>& focusedAt,
              const FocusWalkOptions& options)
{
    for (qsizetype i = 0; i < report.stops.size(); ++i) {
        QQuickItem* stop = report.stops.at(i);
        // Gone or hidden by an earlier action, a field (typing is its
        // action), or left alone by the test.
        if (!shownAndEnabled(stop) || insideNamed(stop, options.keepUnused))
            continue;
        QQuickItem* focusedThere = focusedAt.at(i).data();
        if (focusedThere && isTextInput(focusedThere))
            continue;
        // An earlier action may have left it no stop (a list emptied by a
        // deletion); the Tab walk has checked the order.
        if (!tabTo(window, stop, options.maxStops))
            continue;
        const QPointer<QQuickItem> opener = stop;
        const QString used = QStringLiteral("Space on ") + describeItem(stop);
        QQuickItem* popupBefore = openPopupItem(window);
        QTest::keyClick(window, Qt::Key_Space);
        (void)waitSettled(window);
        waitOutTransientPopup(window);
        waitForPopupHoldingFocus(window);
        if (options.leftPage && options.leftPage()) {
            if (options.backToPage)
                options.backToPage();
            (void)waitSettled(window);
            continue;
        }
        QQuickItem* popup = openPopupItem(window);
        if (!popup || popup == popupBefore) {
            checkMarkedFocus(window, used, report, options, report.problems);
            continue;
        }
        // A sheet or dialog opened: it holds the focus, marked, and Escape
        // closes it and gives the focus back to the stop.
        if (!popup->isAncestorOf(window->activeFocusItem())) {
            report.problems << used + QStringLiteral(": the sheet opened, the focus stayed on %1")
                                          .arg(describeItem(window->activeFocusItem()));
        } else if (isTextInput(window->activeFocusItem())) {
            // A sheet with a field gives it the keyboard: its caret shows
            // where typing goes.
            if (const QString fault = focusFault(window); !fault.isEmpty())
                report.problems << used + QStringLiteral(" (in the sheet): ") + fault;
        } else {
            checkMarkedFocus(window, used + QStringLiteral(" (in the sheet)"), report, options, report.problems);
        }
        QTest::keyClick(window, Qt::Key_Escape);
        (void)waitSettled(window);
        if (openPopupItem(window) == popup) {
            report.problems << used + QStringLiteral(": Escape left the sheet open");
            return;
        }
        if (!opener || focusStopOf(window->activeFocusItem()) != opener.data()) {
            report.problems << used + QStringLiteral(": after Escape the focus is on %1, not back on its opener")
                                          .arg(describeItem(window->activeFocusItem()));
            continue;
        }
        checkMarkedFocus(window, used + QStringLiteral(", then Escape"), report, options, report.problems);
    }
    // The walk ends where the Tab walk did: on the first stop.
    if (QQuickItem* first = report.stops.constFirst().data(); first && shownAndEnabled(first))
        (void)tabTo(window, first, options.maxStops);
}

} // namespace

QStringList markFaults(QQuickWindow* window, QQuickItem* stop, QQuickItem* mark, double minimumContrast)
{
    QStringList problems;
    const QString where = describeItem(stop);
    // The mark lies in the stop, or beside it in a frame around it (a field's
    // box around its editor).
    if (mark != stop && !stop->isAncestorOf(mark) && !enclosesBeside(mark, stop)) {
        problems << QStringLiteral("%1: the shown mark belongs to %2").arg(where, describeItem(mark));
        return problems;
    }
    const QImage with = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    const qreal opacity = mark->opacity();
    mark->setOpacity(0);
    const QImage without = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    mark->setOpacity(opacity);
    const qreal dpr = with.devicePixelRatio();
    const QRectF markRect = sceneRect(mark);
    const QRect whole(QPoint(int(std::lround(markRect.left() * dpr)), int(std::lround(markRect.top() * dpr))),
                      QPoint(int(std::lround(markRect.right() * dpr)) - 1, int(std::lround(markRect.bottom() * dpr)) - 1));
    const QRect box = whole.intersected(with.rect());
    if (box.isEmpty()) {
        problems << QStringLiteral("%1: the focus mark lies outside the window").arg(where);
        return problems;
    }
    if (box != whole)
        problems << QStringLiteral("%1: the window's edge cuts the focus mark").arg(where);
    QList<QRgb> under;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                under.append(without.pixel(x, y));
        }
    }
    if (under.isEmpty()) {
        problems << QStringLiteral("%1: the focus mark changes no pixel").arg(where);
        return problems;
    }
    // The ring around the control it is drawn for: its radius, the ring's
    // spread (how far it lies outside the control) added.
    const QRectF controlRect = sceneRect(mark->parentItem());
    const qreal spread = (controlRect.width() - markRect.width()) / -2;
    const qreal radius = std::max<qreal>(0, shapeRadius(mark, controlRect) + spread) * dpr;
    const qsizetype before = problems.size();
    checkRing(Difference{with, without}, whole, radius, where, problems);
    // A faulty ring pictured, enlarged, when OVANTU_TEST_SHOTS names a folder.
    if (problems.size() > before && !qEnvironmentVariable("OVANTU_TEST_SHOTS").isEmpty()) {
        static int shot = 0;
        const QRect around = whole.adjusted(-8, -8, 8, 8).intersected(with.rect());
        const QImage crop = with.copy(around);
        crop.scaled(crop.size() * 4).save(QStringLiteral("%1/mark-%2.png")
                                              .arg(qEnvironmentVariable("OVANTU_TEST_SHOTS"))
                                              .arg(++shot, 3, 10, QLatin1Char('0')));
        // What the mark changes, white on black.
        QImage changed(around.size(), QImage::Format_RGB32);
        for (int y = 0; y < around.height(); ++y) {
            for (int x = 0; x < around.width(); ++x) {
                const QPoint p = around.topLeft() + QPoint(x, y);
                changed.setPixel(x, y, with.pixel(p) != without.pixel(p) ? 0xFFFFFFFF : 0xFF000000);
            }
        }
        changed.scaled(changed.size() * 4).save(QStringLiteral("%1/mark-%2-changed.png")
                                                    .arg(qEnvironmentVariable("OVANTU_TEST_SHOTS"))
                                                    .arg(shot, 3, 10, QLatin1Char('0')));
    }

    const QColor surface = mostFrequent(under);
    const QColor ring = mark->property("ringColour").value<QColor>();
    const QColor inner = mark->property("innerColour").value<QColor>();
    const double ratio = std::max(contrastRatio(ring, surface), contrastRatio(inner, surface));
    if (ratio < minimumContrast) {
        problems << QStringLiteral("%1: focus mark %2/%3 on %4 reaches %5 : 1")
                        .arg(where, ring.name(), inner.name(), surface.name())
                        .arg(ratio, 0, 'f', 2);
    }
    return problems;
}

QString focusFault(QQuickWindow* window)
{
    QQuickItem* f = window->activeFocusItem();
    if (!f || f == window->contentItem())
        return QStringLiteral("the focus rests on nothing");
    if (f->window() != window || !window->contentItem()->isAncestorOf(f))
        return QStringLiteral("the focus rests on %1, gone from the window").arg(describeItem(f));
    if (!f->isVisible() || effectiveOpacity(f) < 0.01)
        return QStringLiteral("the focus rests on %1, which is not shown").arg(describeItem(f));
    if (!f->isEnabled())
        return QStringLiteral("the focus rests on %1, which is disabled").arg(describeItem(f));
    bool stop = isTextInput(f);
    for (QQuickItem* i = f; i && !stop; i = i->parentItem())
        stop = i->activeFocusOnTab();
    if (!stop && !openPopupItem(window))
        return QStringLiteral("the focus rests on %1, which is no Tab stop").arg(describeItem(f));
    return {};
}

bool isEditableText(const QQuickItem* item)
{
    return item && isTextInput(item);
}

QQuickItem* openPopupItem(QQuickWindow* window)
{
    return topPopupItem(window->contentItem());
}

QString FocusWalkReport::describe() const
{
    QStringList lines = problems;
    QStringList order;
    for (const auto& s : stops)
        order << describeItem(s);
    lines << QStringLiteral("Tab order: ") + order.join(QStringLiteral(" → "));
    return lines.join(QLatin1Char('\n'));
}

QString describeItem(const QQuickItem* item)
{
    if (!item)
        return QStringLiteral("(none)");
    QStringList parts;
    for (const QQuickItem* i = item; i && parts.size() < 4; i = i->parentItem()) {
        QString name = i->objectName();
        if (name.isEmpty()) {
            name = QString::fromLatin1(i->metaObject()->className());
            name = name.section(QStringLiteral("_QML"), 0, 0);
            const QVariant text = i->property("text");
            const QVariant label = i->property("label");
            if (label.isValid() && !label.toString().isEmpty())
                name += QStringLiteral("\"%1\"").arg(label.toString());
            else if (text.isValid() && !text.toString().isEmpty())
                name += QStringLiteral("\"%1\"").arg(text.toString().left(12));
            else if (i != item)
                continue;
        }
        parts.prepend(name);
    }
    return parts.join(QLatin1Char('/'));
}

QList<QQuickItem*> clickTargets(QQuickWindow* window, const QStringList& skipNames)
{
    QStringList skip = skipNames;
    skip << QStringLiteral("emptySpaceTap") << QStringLiteral("pressGuard");
    QQuickItem* root = window->contentItem();
    if (QQuickItem* popup = topPopupItem(root))
        root = popup;
    QList<QQuickItem*> out;
    collect(root, QRectF(QPointF(0, 0), window->size()), skip, out);
    return out;
}

QQuickItem* focusStopOf(QQuickItem* focused)
{
    if (!focused)
        return nullptr;
    for (QQuickItem* i = focused->parentItem(); i; i = i->parentItem()) {
        if (i->property("focusComposite").toBool())
            return i;
    }
    for (QQuickItem* i = focused; i; i = i->parentItem()) {
        if (i->activeFocusOnTab())
            return i;
    }
    return focused;
}

QQuickItem* shownFocusMark(QQuickWindow* window, int* count)
{
    QList<QQuickItem*> marks;
    findMarks(window->contentItem(), marks);
    if (count)
        *count = int(marks.size());
    return marks.size() == 1 ? marks.constFirst() : nullptr;
}

namespace {

// Whether a press at `scenePoint` reaches an item of `item`'s tree that acts
// on it.
bool pressTaken(QQuickItem* item, const QPointF& scenePoint)
{
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0)
        return false;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return false;
    for (QQuickItem* child : item->childItems()) {
        if (pressTaken(child, scenePoint))
            return true;
    }
    if (!inside)
        return false;
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")
        || item->inherits("QQuickScrollBar"))
        return true;
    if (item->inherits("QQuickMouseArea") && item->property("acceptedButtons").toInt() != Qt::NoButton)
        return true;
    for (QObject* c : item->children()) {
        if (c->inherits("QQuickTapHandler") && c->property("enabled").toBool())
            return true;
    }
    return false;
}

} // namespace

QPoint emptySpotAt(QQuickWindow* window, QPoint preferred)
{
    for (QPoint at = preferred; at.y() >= 0; at.ry() -= 2) {
        if (!pressTaken(window->contentItem(), at))
            return at;
    }
    return preferred;
}

FocusWalkReport walkFocus(QQuickWindow* window, QPoint emptySpot, const FocusWalkOptions& options)
{
    FocusWalkReport report;
    if (QQuickItem* start = options.startControl) {
        QTest::mouseClick(window, Qt::LeftButton, {},
                          start->mapToScene(QPointF(start->width() / 2, start->height() / 2)).toPoint());
        if (!QTest::qWaitFor([&] { return window->activeFocusItem() == start; }, kStepDeadlineMs))
            report.problems << QStringLiteral("after a click on %1 the focus is on %2")
                                   .arg(describeItem(start), describeItem(window->activeFocusItem()));
        (void)waitSettled(window);
        if (shownFocusMark(window))
            report.problems << QStringLiteral("after a click on %1 a focus mark shows").arg(describeItem(start));
    } else {
        QTest::mouseClick(window, Qt::LeftButton, {}, emptySpotAt(window, emptySpot));
        if (!QTest::qWaitFor([&] { return nothingFocused(window); }, kStepDeadlineMs))
            report.problems << QStringLiteral("after a click on empty space %1 still has the focus")
                                   .arg(describeItem(window->activeFocusItem()));
    }

    const QList<QQuickItem*> targets = clickTargets(window, options.skipNames);
    for (QQuickItem* t : targets)
        report.targets << t;

    // Forward: until the focus is back at the first stop.
    // Guarded: an action of the stops' use may destroy them.
    QList<QPointer<QQuickItem>> focusedAt;
    QQuickItem* focused = window->activeFocusItem();
    for (int n = 0;; ++n) {
        focused = step(window, true, focused);
        QQuickItem* stop = focusStopOf(focused);
        if (!stop) {
            report.problems << QStringLiteral("Tab gave the focus to nothing");
            break;
        }
        if (!report.stops.isEmpty() && stop == report.stops.constFirst())
            break;
        if (report.stops.contains(stop)) {
            report.problems << QStringLiteral("Tab came back to %1 before the first stop").arg(describeItem(stop));
            break;
        }
        if (n >= options.maxStops) {
            report.problems << QStringLiteral("no way back to the first stop after %1 stops").arg(n);
            break;
        }
        report.stops << stop;
        focusedAt << focused;
        if (const QString fault = focusFault(window); !fault.isEmpty())
            report.problems << QStringLiteral("Tab: ") + fault;
        checkMark(window, stop, options, report.problems);
    }

    // Every target reached.
    for (QQuickItem* target : targets) {
        bool reached = false;
        for (int i = 0; i < focusedAt.size() && !reached; ++i) {
            QQuickItem* stop = report.stops.at(i);
            QQuickItem* f = focusedAt.at(i);
            if (!stop || !f)
                continue;
            reached = target == stop || stop->isAncestorOf(target) || target == f || target->isAncestorOf(f)
                      || enclosesBeside(target, f);
        }
        if (!reached)
            report.problems << QStringLiteral("not reached by Tab: %1").arg(describeItem(target));
    }

    // Backward from the first stop: the same stops in reverse.
    if (report.problems.isEmpty()) {
        focused = window->activeFocusItem();
        for (qsizetype i = report.stops.size() - 1; i >= 0; --i) {
            focused = step(window, false, focused);
            QQuickItem* stop = focusStopOf(focused);
            if (stop != report.stops.at(i)) {
                report.problems << QStringLiteral("Shift+Tab reached %1 where %2 was expected")
                                       .arg(describeItem(stop), describeItem(report.stops.at(i)));
                break;
            }
        }
    }

    // The stops used even where a mark was wrong: what an action does to the
    // focus is a fault of its own.
    if (options.useStops && !report.stops.isEmpty())
        useStops(window, report, focusedAt, options);
    return report;
}

} // namespace ovantu::testsupport
