#include "FocusWalk.h"

#include "ContrastCheck.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

namespace ovantu::testsupport {

namespace {

constexpr int kStepDeadlineMs = 3000;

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

// The topmost open popup's item, or null.
QQuickItem* topPopupItem(QQuickItem* item)
{
    QQuickItem* top = nullptr;
    if (!item->isVisible())
        return nullptr;
    if (item->inherits("QQuickPopupItem"))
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

// Checks the mark of one stop: shown, inside the stop, changing the pixels
// under it, readable against them.
void checkMark(QQuickWindow* window, QQuickItem* stop, const FocusWalkOptions& options, QStringList& problems)
{
    const QString where = describeItem(stop);
    QQuickItem* mark = nullptr;
    int count = 0;
    if (!QTest::qWaitFor([&] { return (mark = shownFocusMark(window, &count)) != nullptr; }, kStepDeadlineMs)) {
        problems << QStringLiteral("%1: %2 focus marks shown, not one").arg(where).arg(count);
        return;
    }
    // A text field's frame draws the mark around the editor that is the stop.
    const bool framesTheField = isTextInput(stop) && mark->parentItem() && mark->parentItem()->isAncestorOf(stop);
    if (mark != stop && !stop->isAncestorOf(mark) && !framesTheField) {
        problems << QStringLiteral("%1: the shown mark belongs to %2").arg(where, describeItem(mark));
        return;
    }
    const QImage with = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    const qreal opacity = mark->opacity();
    mark->setOpacity(0);
    const QImage without = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    mark->setOpacity(opacity);
    const qreal dpr = with.devicePixelRatio();
    const QRect box = QRectF(sceneRect(mark).topLeft() * dpr, sceneRect(mark).size() * dpr).toAlignedRect()
                          .intersected(with.rect());
    if (box.isEmpty()) {
        problems << QStringLiteral("%1: the focus mark lies outside the window").arg(where);
        return;
    }
    QList<QRgb> under;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                under.append(without.pixel(x, y));
        }
    }
    // At least a quarter of a ring two pixels wide around the box.
    const int least = box.width() + box.height();
    if (under.size() < least) {
        problems << QStringLiteral("%1: the focus mark changes %2 pixels, fewer than %3")
                        .arg(where)
                        .arg(under.size())
                        .arg(least);
        return;
    }
    const QColor surface = mostFrequent(under);
    const QColor ring = mark->property("ringColour").value<QColor>();
    const QColor inner = mark->property("innerColour").value<QColor>();
    const double ratio = std::max(contrastRatio(ring, surface), contrastRatio(inner, surface));
    if (ratio < options.minimumMarkContrast) {
        problems << QStringLiteral("%1: focus mark %2/%3 on %4 reaches %5 : 1")
                        .arg(where, ring.name(), inner.name(), surface.name())
                        .arg(ratio, 0, 'f', 2);
    }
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

} // namespace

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

FocusWalkReport walkFocus(QQuickWindow* window, QPoint emptySpot, const FocusWalkOptions& options)
{
    FocusWalkReport report;
    QTest::mouseClick(window, Qt::LeftButton, {}, emptySpot);
    if (!QTest::qWaitFor([&] { return nothingFocused(window); }, kStepDeadlineMs))
        report.problems << QStringLiteral("after a click on empty space %1 still has the focus")
                               .arg(describeItem(window->activeFocusItem()));

    const QList<QQuickItem*> targets = clickTargets(window, options.skipNames);
    for (QQuickItem* t : targets)
        report.targets << t;

    // Forward: until the focus is back at the first stop.
    QList<QQuickItem*> focusedAt;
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
        checkMark(window, stop, options, report.problems);
    }

    // Every target reached.
    for (QQuickItem* target : targets) {
        bool reached = false;
        for (int i = 0; i < focusedAt.size() && !reached; ++i) {
            QQuickItem* stop = report.stops.at(i);
            QQuickItem* f = focusedAt.at(i);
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
    return report;
}

} // namespace ovantu::testsupport
