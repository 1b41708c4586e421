#pragma once
// The Tab walk of a page, as a keyboard user makes it.
//
//   using namespace ovantu::testsupport;
//   const FocusWalkReport walk = walkFocus(window, emptySpot);
//   QVERIFY2(walk.ok(), qPrintable(walk.describe()));
//
// walkFocus() clicks at `emptySpot` (a point of the window where a click hits
// no control), checks that nothing then shows the focus (or, from a click on
// `startControl`, that the control holds it unmarked), and collects every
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
//   whichever theme the window shows; the ring is whole: it lies inside
//   the window, each of its four sides is drawn along its length (nothing
//   clips or covers it), and its corners follow the control's own radius
//   (the radius of the rounded shape the control draws, the ring's spread
//   added);
// - the focus rests on an item that exists, is visible and enabled, and is
//   a Tab stop or a field — never on a page's root or a hidden control;
// - Shift+Tab from the first stop visits the same stops in reverse order;
// - then each stop is used as a user does: reached by Tab, Space pressed
//   (a field's action is typing, so fields are left alone). Where the press
//   opens a sheet or dialog, the focus is inside it with a mark, and Escape
//   closes it and gives the focus back to the stop, marked; where the press
//   stays on the page, the focus rests on a marked control (the stop
//   itself, or what took its place). Where it leaves the page (`leftPage`
//   says so), `backToPage` brings the page back and the walk goes on.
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
#include <functional>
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
    // Whether each stop is also used (Space pressed) after the walk.
    bool useStops = true;
    // Object names of stops (or of items around them) whose action is not
    // pressed: an action that ends the test's session, say.
    QStringList keepUnused;
    // True when the last key took the window off the walked page; then
    // backToPage() brings it back. Without them every action is taken to
    // stay on the page.
    std::function<bool()> leftPage;
    std::function<void()> backToPage;
    // Where the walk starts instead of a click on empty space: a click on
    // this control (the rail entry or module tab that shows the page), which
    // then holds the focus without its mark; the first Tab goes on from it.
    QPointer<QQuickItem> startControl;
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

// What is wrong with where the keyboard focus rests, or empty: the focused
// item must exist in the window, be visible and enabled, and be a Tab stop
// (or inside one) or an editable field; the window's content item, a page's
// root or a hidden control is no place for it.
QString focusFault(QQuickWindow* window);

// Whether the item is a text field or area that takes typing.
bool isEditableText(const QQuickItem* item);

// The topmost open popup that takes the keyboard (a modal sheet, dialog or
// overlay, or one of Qt's own dialogs), or null.
QQuickItem* openPopupItem(QQuickWindow* window);

// What is wrong with the shown focus mark `mark` of the stop `stop`, one
// line each (see above: inside the stop, drawn whole, corners following the
// control's radius, readable); empty when it is right.
QStringList markFaults(QQuickWindow* window, QQuickItem* stop, QQuickItem* mark, double minimumContrast = 3.0);

// A readable name of an item for failure messages: object names and types
// from the window down, cut to the last few.
QString describeItem(const QQuickItem* item);

// `preferred`, when a press there acts on nothing (no control, field, tap
// area or scroll bar is under it), else the nearest such point straight
// above it: a click on empty space, where a page's rows reach the window's
// edge.
QPoint emptySpotAt(QQuickWindow* window, QPoint preferred);

// The walk described above.
FocusWalkReport walkFocus(QQuickWindow* window, QPoint emptySpot, const FocusWalkOptions& options = {});

} // namespace ovantu::testsupport
