#pragma once
// The Tab walk of a page, as a keyboard user makes it.
//
//   using namespace ovantu::testsupport;
//   const FocusWalkReport walk = walkFocus(window, emptySpot);
//   QVERIFY2(walk.ok(), qPrintable(walk.describe()));
//
// walkFocus() clicks at `emptySpot` (a point of the window where a click hits
// no control), checks that nothing then shows the focus, and collects every
// control a click can use: each visible, enabled AbstractButton, MouseArea,
// item with an enabled TapHandler, and editable text field, not under an
// open popup's veil (when a popup is open only what it holds counts). It
// then presses Tab until the focus comes back to the first stop and checks:
// - every control was reached: it had the focus itself, or it lies inside
//   the stop that had it (a FocusGroup — an item whose `focusComposite` is
//   true — or a control holding it), or it holds the focused item, or it is
//   a click area laid over the focused item beside it (a field's margin);
// - at every stop exactly one focus mark (an item named "focusMark", the
//   shared FocusMark) is shown, inside the stop, the window's pixels under
//   it change when it is drawn, and its two tones reach at least 3 : 1
//   (contrastRatio of ContrastCheck) against the surface under it, in
//   whichever theme the window shows;
// - Shift+Tab from the first stop visits the same stops in reverse order.
// Keys and clicks go to the window (QTest), and each step waits for the
// focus to move, with deadlines of seconds.
//
// Click targets that are not controls (a handler that takes the click on
// empty space away from a field) are left out by object name: a handler or
// item named in `skipNames`, or inside an item so named. "emptySpaceTap" and
// "pressGuard" (the sheets' PressGuard) are always left out.
//
// A composite (the rail, a tab bar, a radio group, a row of chips, a grid) is
// one stop: wrap its controls in a FocusGroup (Ovantu.Controls) and have
// each control hand its keys to FocusKeys.handle(control, event); the shared
// controls of the frame do so already.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace ovantu::testsupport {

struct FocusWalkOptions {
    // Object names of click targets to leave out (and of items whose inside
    // is left out).
    QStringList skipNames;
    // A walk that has not come back after this many stops fails.
    int maxStops = 120;
    // Least contrast of the mark's better tone against the surface under it.
    double minimumMarkContrast = 3.0;
};

struct FocusWalkReport {
    // The stops in Tab order, from the first after the click on empty space.
    QList<QPointer<QQuickItem>> stops;
    // What a click can use, as collected before the walk.
    QList<QPointer<QQuickItem>> targets;
    // Every fault found, one line each; empty when the walk passed.
    QStringList problems;

    bool ok() const { return problems.isEmpty(); }
    QString describe() const;
};

// Every item of the window that a click can use (see above).
QList<QQuickItem*> clickTargets(QQuickWindow* window, const QStringList& skipNames = {});

// The stop that holds `focused`: its nearest FocusGroup, else the nearest
// item at or above it that is a Tab stop, else `focused` itself.
QQuickItem* focusStopOf(QQuickItem* focused);

// The one shown focus mark of the window, or null when none or several are.
QQuickItem* shownFocusMark(QQuickWindow* window, int* count = nullptr);

// A readable name of an item for failure messages: object names and types
// from the window down, cut to the last few.
QString describeItem(const QQuickItem* item);

// The walk described above.
FocusWalkReport walkFocus(QQuickWindow* window, QPoint emptySpot, const FocusWalkOptions& options = {});

} // namespace ovantu::testsupport
