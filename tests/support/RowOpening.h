#pragma once
// The rows, links and buttons of a page that open something, pressed as a
// user presses them, one table row each:
//
//   using namespace ovantu::testsupport;
//   const RowOpening row{"时间", {.name = "timeRow"}, Opens::Sheet, "DateTimePickerSheet",
//                        dateSheetAt([&] { return state->property("clockMilliseconds"); })};
//   const QString fault = pressRow(context, row);
//   QVERIFY2(fault.isEmpty(), qPrintable(fault));
//
// pressRow() finds the control (ControlPlace), turns the wheel over the page
// until it is on screen, clicks its centre through the window and waits for
// what it names to open: a sheet or dialog of that QML type (a popup standing
// open that was not open before), or the page of that route on top of the
// stack. It checks what opened (`check`: the date sheet at the row's moment,
// the region sheet at the row's region), closes it as a user does (取消 in
// it, a tap beside it, Escape, or the page's back arrow) and checks that
// nothing else changed: every watched state reads as before, the route and
// the stack are the same and no popup is left open. A row that must open
// nothing (a row under a veil) says Opens::Nothing.
//
// The parts (locate, the popups standing open, the closing) are separate so
// that a walk by keys can press the same stops.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QEvent;
class QQuickItem;
class QQuickWindow;

namespace ovantu::testsupport {

// Where a control is: the visible item named `name`, else the visible text
// reading `text` (the `nth` such, counted from 0 in the order of the visual
// tree), at or below the visible item named `within` (the whole window when
// empty; the topmost page is searched first when several hold the name).
// A place with neither name nor text is the `within` item itself, pressed
// at `at` (fractions of its width and height: a cell of a grid).
struct ControlPlace {
    QString within{};
    QString name{};
    QString text{};
    int nth = 0;
    QPointF at = {0.5, 0.5};
};

enum class Opens { Sheet, Page, Nothing };

enum class Closing {
    Cancel,  // the sheet's or dialog's own 取消
    Outside, // a tap on the barrier beside the sheet
    Escape,  // the Escape key
    Back,    // the opened page's back arrow
};

// A check of what opened: `before` reads what the row shows before the
// press (its moment, its region); `after` compares what opened with it and
// is empty when it is right, else says what is wrong.
struct OpenedCheck {
    std::function<QVariant()> before;
    std::function<QString(QObject* opened, const QVariant& expected)> after;
};

struct RowOpening {
    QString label;
    ControlPlace control;
    Opens opens = Opens::Sheet;
    // The QML type of the sheet or dialog ("DateTimePickerSheet", or one
    // that inherits it), or the route of the page ("/settings/function").
    QString what;
    OpenedCheck check;
    Closing closing = Closing::Cancel;
    // The watched properties the press itself writes, as the page means it
    // to (a tap on a row that chooses how the chart is cast).
    QStringList mayChange = {};
    // What the sheet must open on is set by the press itself, so the check
    // reads it after the press.
    bool expectedAfterPress = false;
    // What the world holds before the press (a service's answer to what
    // the row asks for), when the row needs it.
    std::function<void()> beforePress = {};
    // A double-click instead of a click: a second press this many ms after
    // the first by the events' timestamps (within the platform's interval),
    // sent once what the first opened stands. It must act on nothing and
    // reach no item: one sheet opens, or one page is pushed; a page is
    // closed by a double-click on its back arrow, likewise.
    int secondPressMs = 0;
    // A sheet or dialog opened by the click shows no focus mark; once it is
    // closed (the focus back on the control clicked), Enter opens it again,
    // now by a key, and it shows the mark on the control that holds the
    // focus inside it; Escape closes it.
    bool reopenByEnter = true;
    // What a user does inside what opened before it closes (a click on a
    // wheel, then a key): empty when it went as it should, else what went
    // wrong.
    std::function<QString(QQuickWindow* window, QObject* opened)> inside = {};
};

// What the harness reads of the application around a row.
struct RowContext {
    QQuickWindow* window = nullptr;
    // The route on top of the navigator's stack, and its depth.
    std::function<QString()> route;
    std::function<int()> depth;
    // The states whose readable values must be the same after the row
    // closed as before it was pressed (page and panel states).
    std::function<QList<QObject*>()> watched;
};

QQuickItem* locate(QQuickWindow* window, const ControlPlace& place);

// A press at `at` stamped `timestamp` and its release 60 ms later, as the
// platform sends them (the platform makes a double-click of a second press
// within its interval).
void tapAt(QQuickWindow* window, QPointF at, ulong timestamp);
// The same tap queued as a platform's event thread queues it: nothing of it
// reaches the window until deliverQueuedInput(), which hands every tap
// queued so far to the application in one batch, with no other event (no
// layout pass, no deferred deletion, no animation step) between them, as
// input that piled up while the application was busy reaches it.
void queueTapAt(QQuickWindow* window, QPointF at, ulong timestamp);
void deliverQueuedInput();
// A timestamp past every one Qt Test gave so far, with room for the presses
// of a double-click after it; Qt Test's own go on after those.
ulong freshPressTimestamp();

// Counts the mouse presses, double-clicks and releases that reach the
// window, past every filter of the application.
class PressesReaching : public QObject {
public:
    explicit PressesReaching(QQuickWindow* window);
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The second half of a double-click whose first half opened or changed
// something (the first was pressed at `first`, the second follows `gapMs`
// later): empty when it reached nothing, else what it reached.
QString secondPressFault(QQuickWindow* window, QPointF at, ulong first, int gapMs);

// Turns the wheel over the control's scrolling area until its centre is
// well inside the window; false when it never came into view.
bool scrollIntoView(QQuickItem* item);

// The popups (sheets, dialogs, menus) standing open on the window.
QList<QObject*> openPopups(QQuickWindow* window);

// Whether `object`'s QML type is `type` or inherits it.
bool isOfType(const QObject* object, const QString& type);

// Closes `opened` (a popup, or the page on top for Closing::Back) as a user
// does; empty when it closed, else why not.
QString closeOpened(const RowContext& context, QObject* opened, Closing closing);

// The whole row: press, wait, check, close, compare. Empty when it passed,
// else every fault found, one line each.
QString pressRow(const RowContext& context, const RowOpening& row);

// Checks of what opened.
// A DateTimePickerSheet on the moment `milliseconds` (to the minute) in the
// picker mode `mode` (0 公历, 1 农历); both are read before the press.
OpenedCheck dateSheetAt(std::function<QVariant()> milliseconds, std::function<QVariant()> mode);
// A RegionPickerSheet whose wheels stand on `region` (province, city,
// district; read before the press).
OpenedCheck regionSheetAt(std::function<QStringList()> region);
// A WheelPickerSheet of the kind `kind` (WheelPickerController::Kind)
// whose wheels stand on `values` (read before the press), when given: 确定
// without a turn would hand them back.
OpenedCheck wheelSheetOf(int kind, std::function<QVariantList()> values = {});
// Inside a sheet: a click on the row below the middle of its wheel named
// `wheel` gives that wheel the focus, unmarked; Down (Up on its last row)
// then turns it by one row, and the focus mark shows on it.
std::function<QString(QQuickWindow*, QObject*)> wheelTakesClick(const QString& wheel);
// A popup showing the visible text `text`.
OpenedCheck showsText(const QString& text);
// A popup of the object name `name`.
OpenedCheck isNamed(const QString& name);

} // namespace ovantu::testsupport
