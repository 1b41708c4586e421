/*
 * Drives the shared QML controls, and the controllers behind them, with real mouse and key events
 * in a window. A test hands an inline QML document to Scene, which builds and shows it; the test
 * then finds items by object name, sends input and reads properties back. Effects that may arrive
 * later are awaited up to deadline(), while those expected at once are compared directly. Tests
 * share controllers through the registry, so what sets them up must also clear them: Scene does it
 * in its destructor, and code that works without a Scene does it by hand.
 */
#include "Deadline.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"
#include "Settle.h"
#include "TestStore.h"
#include "VisualTree.h"

#include "frame/AppTheme.h"
#include "frame/BaseController.h"
#include "frame/Navigator.h"
#include "frame/PageState.h"
#include "frame/SettingsController.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace ovantu;
using ovantu::testsupport::deadline;

namespace {

// An inline QML document shown in an offscreen window.
struct Scene {
    // Declared first, so it is built before the engine and destroyed after the body of ~Scene(),
    // which means the registry is cleared while the store still exists.
    TestStore store;
    std::unique_ptr<QQmlEngine> engine = std::make_unique<QQmlEngine>();
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    // Null when the document fails to load or its root is not an Item. find() dereferences it
    // unchecked, so a test verifies it right after building the scene.
    QQuickItem* root = nullptr;
    bool exposed = false;

    // Returns early with a null root and a hidden window on failure; a constructor cannot fail the
    // test itself, so the caller has to check root.
    explicit Scene(const QByteArray& qml, QSize size = QSize(400, 300))
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport QtQuick.Controls as QQC2\nimport Ovantu.Controls\n" + qml,
                          QUrl(QStringLiteral("qrc:/test.qml")));
        // Printed here because the caller sees only a null root and not the reason for it.
        if (component.isError())
            qWarning() << component.errors();
        root = qobject_cast<QQuickItem*>(component.create());
        if (!root)
            return;
        // This sets the visual parent only. The window does not come to own the item, which is why
        // the destructor deletes it.
        root->setParentItem(window->contentItem());
        window->resize(size);
        // The root is given the window's size, so a document need not size its root element; a
        // Column as root is stretched the same way.
        root->setSize(QSizeF(size));
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }
    ~Scene()
    {
        // Items go before the window that shows them and the engine that runs their bindings. The
        // registry comes last, when no QML object is left that could still be bound to a shared
        // controller. Deleting a null root after a failed load does nothing.
        delete root;
        window.reset();
        engine.reset();
        ControllerRegistry::instance().clear();
    }

    template <typename T = QQuickItem>
    T* find(const char* name) const
    {
        // Searches the QObject children of root at all depths and gives null when no object has
        // both the name and the type. Where a name occurs in several controls, search from the
        // control instead of from root.
        return root->findChild<T*>(QString::fromLatin1(name));
    }

    void click(QQuickItem* item) const
    {
        // The scene coordinates of an item are those of its window, so they can go straight to
        // mouseClick(). An item of 100 by 40 at (20, 20) is clicked at (70, 40).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
};

// One of each shared control, the radios and the segments in groups.
const QByteArray kFocusScene = R"(
Rectangle {
    color: Theme.pageBackground
    property bool ticked: false
    property int radio: 1
    Column {
        x: 20; y: 20; width: 400; spacing: 10
        PlainTapButton { objectName: "button"; Text { text: "按钮"; font.pixelSize: 16; color: Theme.onSurface; padding: 8 } }
        ArrowListRow { objectName: "arrowRow"; width: 400; title: "重置密码"; decoration.radius: 10 }
        SubtitleListRow { objectName: "subtitleRow"; width: 400; title: "常规模式"; subtitle: "说明"; decoration.radius: 10 }
        TickBox { objectName: "tick"; checked: parent.parent.ticked; onToggled: parent.parent.ticked = checked }
        FocusGroup {
            objectName: "radios"
            Row {
                spacing: 16
                LabeledRadio { objectName: "radioA"; label: "一"; value: 1; groupValue: root.radio; onSelected: v => root.radio = v }
                LabeledRadio { objectName: "radioB"; label: "二"; value: 2; groupValue: root.radio; onSelected: v => root.radio = v }
                LabeledRadio { objectName: "radioC"; label: "三"; value: 3; groupValue: root.radio; onSelected: v => root.radio = v }
            }
        }
        FocusGroup {
            objectName: "segments"
            width: 300; height: 34
            QQC2.TabBar {
                objectName: "segmentBar"
                anchors.fill: parent
                SegmentButton { objectName: "segmentA"; text: "时间" }
                SegmentButton { objectName: "segmentB"; text: "干支" }
                SegmentButton { objectName: "segmentC"; text: "报数" }
            }
        }
        FocusGroup {
            objectName: "tabs"
            width: 300; height: 48
            QQC2.TabBar {
                anchors.fill: parent
                ThemeTabButton { text: "日历" }
                ThemeTabButton { text: "梅花" }
            }
        }
        RadioDot { objectName: "dot" }
    }
    id: root
}
)";

// Three ways a control can lose the focus it holds, each done by the
// control's own click (Space, Enter or a press): its row is rebuilt (a
// Repeater's new model), it hides itself, or it disables itself; or a sheet
// it opened rebuilds its row.
const QByteArray kSuccessionScene = R"(
Item {
    id: root
    property string action: "rebuild"
    property int count: 2
    property bool middleShown: true
    property bool middleEnabled: true
    component Stop: QQC2.AbstractButton {
        id: stop
        focusPolicy: Qt.StrongFocus
        implicitWidth: 80
        implicitHeight: 30
        background: Rectangle { color: "#EEEEEE"; FocusMark { shown: stop.visualFocus } }
    }
    FocusKeeper {}
    Column {
        x: 20; y: 20; spacing: 12
        Stop { objectName: "first" }
        Row {
            spacing: 12
            Repeater {
                // A new count builds every delegate anew.
                model: root.count
                delegate: Stop {
                    required property int index
                    objectName: "rebuilt" + index
                    FocusSuccession.key: "at:" + index
                    onClicked: {
                        if (root.action === "sheet")
                            sheet.open();
                        else
                            root.count += 1;
                    }
                }
            }
        }
        Stop {
            objectName: "middle"
            visible: root.middleShown
            enabled: root.middleEnabled
            onClicked: {
                if (root.action === "hide")
                    root.middleShown = false;
                else
                    root.middleEnabled = false;
            }
        }
        Stop { objectName: "last" }
    }
    // With the action "sheet" the row's stops open it, and its one button
    // rebuilds the row as it closes (what a picker's 确定 does to the row
    // that opened it); it gives the focus back as the shared ModalScope does.
    QQC2.Popup {
        id: sheet
        modal: true
        focus: true
        y: 150
        width: 200
        height: 80
        // It falls away as a sheet does: the focus comes back once it is over.
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 } }
        contentItem: ModalScope {
            popup: sheet
            Stop {
                objectName: "confirm"
                onClicked: {
                    root.count += 1;
                    sheet.close();
                }
            }
        }
    }
}
)";

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row and reads its columns with QFETCH.
class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testsupport::failOnQmlWarnings();
        // The style has to be chosen before the first document that imports Qt Quick Controls is
        // loaded, so it is set here, ahead of any Scene.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }
    // QtTest calls this before each test function and again before each data row, so the setting
    // made in initTestCase() is renewed for all of them.
    void init() { testsupport::failOnQmlWarnings(); }

    // The tap handler itself records whether the field still had focus. Looking only after the
    // click could not tell a focus dropped before the action from one dropped after it.
    void plainTapButtonDropsTextFocusFirst()
    {
        Scene s(R"(
Item {
    id: scene
    property bool focusAtTap: true
    property int taps: 0
    QQC2.TextField { id: field; objectName: "field"; width: 200; focus: true }
    PlainTapButton {
        objectName: "button"; y: 100
        onTapped: { scene.focusAtTap = field.activeFocus; scene.taps += 1 }
        Text { text: "排盘" }
    }
}
)");
        QVERIFY(s.root);
        auto* field = s.find("field");
        // The field must really hold the focus before the click, or finding it gone later would
        // prove nothing.
        field->forceActiveFocus();
        QVERIFY(field->hasActiveFocus());
        s.click(s.find("button"));
        QCOMPARE(s.root->property("taps").toInt(), 1);
        // focusAtTap starts as true, so it is false only if the handler ran and found the field
        // without focus.
        QVERIFY2(!s.root->property("focusAtTap").toBool(), "the focus went before the action ran");
        QVERIFY(!field->hasActiveFocus());
        // The document gives the button no width, so a usable one has to come from the control and
        // its content.
        QVERIFY(s.find("button")->width() >= 10);
    }

    void subtitleRowWithoutSubtitleShowsTheTitleAlone()
    {
        Scene s(R"(
Column {
    SubtitleListRow { objectName: "plain"; width: 300; title: "常规模式" }
    SubtitleListRow { objectName: "full"; width: 300; title: "对比模式"; subtitle: "对比模式下……" }
}
)");
        QVERIFY(s.root);
        auto* plain = s.find("plain");
        // Both rows contain items named "title" and "subtitle", so the search starts at the row;
        // from root it could return those of the other row.
        auto* subtitle = plain->findChild<QQuickItem*>("subtitle");
        auto* title = plain->findChild<QQuickItem*>("title");
        QVERIFY(!subtitle->isVisible());
        // Vertically centred in the row.
        const QPointF centre = title->mapToItem(plain, QPointF(0, title->height() / 2));
        // One pixel of slack allows for rounding: in a row 49 high the middle is 24.5, and a title
        // centred anywhere from 23.5 to 25.5 passes.
        QVERIFY(qAbs(centre.y() - plain->height() / 2) <= 1.0);
        QVERIFY(s.find("full")->findChild<QQuickItem*>("subtitle")->isVisible());
        QVERIFY(s.find("full")->height() > plain->height());
    }

    // The radios share no state of their own: each compares its value with groupValue, and
    // onSelected writes the new value to the column's property, from which both are updated.
    void labeledRadioReportsItsValue()
    {
        Scene s(R"(
Column {
    property int group: 0
    LabeledRadio { objectName: "zero"; value: 0; groupValue: parent.group; label: "时空"; onSelected: (v) => parent.group = v }
    LabeledRadio { objectName: "one"; value: 1; groupValue: parent.group; label: "日空"; onSelected: (v) => parent.group = v }
}
)");
        QVERIFY(s.root);
        // The value 0 must count as a real choice here: the radio is checked because 0 equals the
        // group's 0, not because its value is non-zero.
        QVERIFY(s.find("zero")->property("checked").toBool());
        s.click(s.find("one"));
        QCOMPARE(s.root->property("group").toInt(), 1);
        QVERIFY(s.find("one")->property("checked").toBool());
        // Nothing unchecks this radio directly; it follows from the group value now being 1.
        QVERIFY(!s.find("zero")->property("checked").toBool());
    }

    // The tick box and the tab button take their colours from the theme in
    // both themes: an unticked box is an empty square, a ticked one is filled
    // in the primary colour; the chosen tab's label is in the primary colour.
    void tickBoxAndTabsFollowTheTheme()
    {
        // Each pass builds a new Scene, and the destructor of the previous one has cleared the
        // registry, so the second pass starts with a new theme controller and an unticked box.
        for (bool dark : {false, true}) {
            Scene s(R"(
Column {
    property bool ticked: false
    TickBox { objectName: "box"; checked: parent.ticked; onToggled: parent.ticked = checked }
    QQC2.TabBar {
        objectName: "bar"
        width: 300
        ThemeTabButton { objectName: "first"; text: "时间" }
        ThemeTabButton { objectName: "second"; text: "干支" }
    }
}
)");
            QVERIFY(s.root);
            auto* theme = sharedController<AppTheme>();
            // Switched after the document is built, so the colours below also show that existing
            // bindings follow a theme change.
            theme->setDark(dark);
            auto* square = s.find("tickSquare");
            QVERIFY(square);
            // Alpha 0 means no fill, whatever the other colour channels hold.
            QCOMPARE(square->property("color").value<QColor>().alpha(), 0);
            // The border is a grouped property, so its object is fetched first and the colour is
            // read from that.
            QCOMPARE(square->property("border").value<QObject*>()->property("color").value<QColor>(), theme->greyText());
            s.click(s.find("box"));
            QVERIFY(s.root->property("ticked").toBool());
            QCOMPARE(square->property("color").value<QColor>(), theme->primary());

            s.click(s.find("second"));
            QCOMPARE(s.find("bar")->property("currentIndex").toInt(), 1);
            const auto label = [&](const char* tab) {
                // Reads the colour at the time of the call, so the two checks below see the state
                // after the second tab was chosen.
                return s.find(tab)->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
            };
            QCOMPARE(label("second"), theme->primary());
            QCOMPARE(label("first"), theme->onSurface());
        }
    }

    // Every shared control is reached by Tab from a click on empty space,
    // with one readable focus mark at each stop, and Shift+Tab walks back;
    // a radio group and a row of segments are one stop each.
    void sharedControlsTabWalk_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void sharedControlsTabWalk()
    {
        QFETCH(bool, dark);
        // Larger than the default so that empty space is left: the column ends at x = 420, and the
        // point clicked to start the walk, (630, 510), lies to the right of it.
        Scene s(kFocusScene, QSize(640, 520));
        QVERIFY(s.root);
        // Set before waitSettled(), so that the walk judges the marks against the final colours
        // and not during the change.
        sharedController<AppTheme>()->setDark(dark);
        QVERIFY(ovantu::testsupport::waitSettled(s.window.get()));
        const testsupport::FocusWalkReport walk = testsupport::walkFocus(s.window.get(), QPoint(630, 510));
        QVERIFY2(walk.ok(), qPrintable(walk.describe()));
        QStringList stops;
        for (const auto& stop : walk.stops)
            stops << stop->objectName();
        // Compares the order as well as the set. The three radios appear as the single name
        // "radios", and likewise for the segments and the tabs, because a group is one stop.
        QCOMPARE(stops, (QStringList{"button", "arrowRow", "subtitleRow", "tick", "radios", "segments", "tabs",
                                     "dot"}));

        // What the mark looks like on each kind of control, saved when
        // OVANTU_TEST_SHOTS names a folder.
        const QString folder = qEnvironmentVariable("OVANTU_TEST_SHOTS");
        // With no folder named, nothing is written, but the loop below still walks the stops and
        // checks the focus at each.
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        // The walk ends back on the first stop.
        for (const QString& stop : stops) {
            // The first stop already has the focus, so no key is sent for it: eight stops take
            // seven Tabs.
            if (stop != stops.constFirst())
                QTest::keyClick(s.window.get(), Qt::Key_Tab);
            // The focus item may be a control inside a group, so it is mapped to its stop before
            // the names are compared. The null check comes first because there may be no stop
            // while the focus is moving.
            QTRY_VERIFY_WITH_TIMEOUT(testsupport::focusStopOf(s.window->activeFocusItem())
                        && testsupport::focusStopOf(s.window->activeFocusItem())->objectName() == stop, deadline());
            if (!folder.isEmpty())
                QVERIFY(s.window->grabWindow().save(
                    QStringLiteral("%1/controls-%2-%3.png").arg(folder, stop, dark ? "dark" : "light")));
        }
    }

    // Space and Enter do what a click does; a click gives the focus,
    // unmarked; the arrows move inside a group without choosing, Space
    // chooses.
    void keysDoWhatAClickDoes()
    {
        // One long sequence on one scene: each step starts from the focus and the counts the step
        // before it left, so a key added or removed shifts everything after it.
        Scene s(kFocusScene, QSize(640, 520));
        QVERIFY(s.root);
        // The signal belongs to a QML type that C++ sees only as a QQuickItem, so it is named by
        // string and looked up at run time.
        QSignalSpy taps(s.find("button"), SIGNAL(tapped()));
        QSignalSpy rowTaps(s.find("arrowRow"), SIGNAL(tapped()));
        QQuickWindow* w = s.window.get();
        auto focused = [&] { return w->activeFocusItem(); };

        s.click(s.find("button"));
        QCOMPARE(taps.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("button"), deadline());
        // Focus that came from the mouse is held but not marked; visualFocus is for focus that
        // came from the keyboard.
        QVERIFY(!s.find("button")->property("visualFocus").toBool());

        QTest::keyClick(w, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(taps.count(), 2, deadline());
        QTest::keyClick(w, Qt::Key_Return);
        // Return and the keypad's Enter are different key codes in Qt. Each must give one tap,
        // which takes the count from 2 to 4.
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE_WITH_TIMEOUT(taps.count(), 4, deadline());

        QTest::keyClick(w, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("arrowRow"), deadline());
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(rowTaps.count(), 1, deadline());

        // The tick box flips on Space and on Enter and keeps the focus.
        QTest::keyClick(w, Qt::Key_Tab);
        // The first Tab goes to the row with the subtitle, the second to the tick box.
        QTest::keyClick(w, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("tick"), deadline());
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(s.root->property("ticked").toBool(), deadline());
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!s.root->property("ticked").toBool(), deadline());
        QCOMPARE(focused(), s.find("tick"));

        // The radios: one stop; Right moves the mark, Space chooses.
        QTest::keyClick(w, Qt::Key_Tab);
        // The group is entered at its chosen radio: the scene starts with radio at 1, the value of
        // radioA.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("radioA"), deadline());
        QTest::keyClick(w, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("radioB"), deadline());
        // The focus has moved to the second radio while the choice is still the first; only the
        // Space below makes it 2.
        QCOMPARE(s.root->property("radio").toInt(), 1);
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(s.root->property("radio").toInt(), 2, deadline());
        QTest::keyClick(w, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("radioC"), deadline());
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(s.root->property("radio").toInt(), 3, deadline());

        // The segments: one stop; arrows move the mark only.
        QTest::keyClick(w, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("segmentA"), deadline());
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClick(w, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("segmentC"), deadline());
        // Two presses of Right took the focus to the third segment, yet the bar still shows the
        // first; the Space that follows moves the index from 0 to 2.
        QCOMPARE(s.find("segmentBar")->property("currentIndex").toInt(), 0);
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(s.find("segmentBar")->property("currentIndex").toInt(), 2, deadline());
        // Shift+Tab leaves the group backwards, to the radios.
        QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
        // Checks only that some radio inside the group has the focus; which one is checked at the
        // end of the test.
        QTRY_VERIFY_WITH_TIMEOUT(s.find("radios")->isAncestorOf(focused()), deadline());
        // As a Tab with Shift held too; and Tab enters at the chosen segment.
        QTest::keyClick(w, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), s.find("segmentC"), deadline());
        // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier. Both forms must walk
        // backwards, so each is sent once.
        QTest::keyClick(w, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(s.find("radios")->isAncestorOf(focused()), deadline());
        // Back into the radios at the chosen one.
        QCOMPARE(focused(), s.find("radioC"));
    }

    // The one rule for a focus that loses its control: the control that
    // takes its place (the rebuilt one of the same key), else the next stop,
    // holds the focus; marked after the keys, unmarked after a click.
    void focusGoesToTheSuccessor_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("lost");
        QTest::addColumn<QString>("successor");
        QTest::addColumn<bool>("byKeys");
        // Three ways to lose a control times two ways to reach it give six rows. In the rebuild
        // rows the lost control and its successor have the same name, as the new delegate takes
        // over index 1.
        for (const bool byKeys : {true, false}) {
            const char* how = byKeys ? " after Tab" : " after a click";
            QTest::newRow(qPrintable(QStringLiteral("rebuilt") + how)) << "rebuild" << "rebuilt1" << "rebuilt1" << byKeys;
            QTest::newRow(qPrintable(QStringLiteral("hidden") + how)) << "hide" << "middle" << "last" << byKeys;
            QTest::newRow(qPrintable(QStringLiteral("disabled") + how)) << "disable" << "middle" << "last" << byKeys;
        }
    }
    void focusGoesToTheSuccessor()
    {
        QFETCH(QString, action);
        QFETCH(QString, lost);
        QFETCH(QString, successor);
        QFETCH(bool, byKeys);
        Scene s(kSuccessionScene, QSize(400, 300));
        QVERIFY(s.root);
        // The click handlers in the document read this when they run, so it has to be set before
        // any key or click. "disable" is matched by no comparison there: it is the else branch of
        // the middle stop.
        s.root->setProperty("action", action);
        QQuickWindow* w = s.window.get();
        // A QPointer, because a rebuild deletes this item while the test still holds it; the
        // pointer then turns null instead of dangling.
        QPointer<QQuickItem> gone = testing::findItemByName(s.root, lost);
        QVERIFY(gone);
        if (byKeys) {
            // The scene has five stops, so six presses are enough to reach any of them, and the
            // bound ends the loop when Tab never gets there. The wait below then reports the
            // failure.
            for (int i = 0; i < 6 && w->activeFocusItem() != gone; ++i)
                QTest::keyClick(w, Qt::Key_Tab);
            QTRY_COMPARE_WITH_TIMEOUT(w->activeFocusItem(), gone.data(), deadline());
            QVERIFY(testsupport::shownFocusMark(w));
            // The control's own click handler takes it away, so the focus is lost in the middle of
            // handling the key that the control received.
            QTest::keyClick(w, Qt::Key_Space);
        } else {
            s.click(gone);
        }
        // The control lost its place...
        QTRY_VERIFY_WITH_TIMEOUT(!gone || !gone->isVisible() || !gone->isEnabled() || gone->parentItem() == nullptr,
                                 deadline());
        // ...and its successor holds the focus, with the mark only after keys.
        QQuickItem* next = nullptr;
        // The old item is excluded because in the rebuild rows it has the name being searched for.
        // Once it is deleted gone.data() is null, and any item found passes this part.
        QTRY_VERIFY_WITH_TIMEOUT((next = testing::findItemByName(s.root, successor)) && next != gone.data()
                                     && next->hasActiveFocus(), deadline());
        // hasActiveFocus() is also true for a focus scope around the focused item, so this makes
        // sure that the successor itself has the focus.
        QCOMPARE(w->activeFocusItem(), next);
        QQuickItem* mark = testsupport::shownFocusMark(w);
        // The mark is an item inside the control, hence the ancestor check: a mark left on some
        // other control would fail too.
        if (byKeys)
            QVERIFY2(mark && next->isAncestorOf(mark), "no mark on the successor");
        else
            QVERIFY2(!mark, "a mark after a click");
        // The next Tab goes on from the successor.
        QTest::keyClick(w, Qt::Key_Tab);
        // Asks only that the focus moves on to another item, since the stop that follows differs
        // between the rows.
        QTRY_VERIFY_WITH_TIMEOUT(w->activeFocusItem() && w->activeFocusItem() != next, deadline());
    }

    // The control that opened a sheet is rebuilt by what the sheet chose:
    // once the sheet has closed, the control built in its place holds the
    // focus, marked as the keys left it, and the next Tab goes on from it.
    void focusGoesToTheControlRebuiltUnderASheet()
    {
        Scene s(kSuccessionScene, QSize(400, 300));
        QVERIFY(s.root);
        s.root->setProperty("action", QStringLiteral("sheet"));
        QQuickWindow* w = s.window.get();
        QPointer<QQuickItem> opener = testing::findItemByName(s.root, QStringLiteral("rebuilt1"));
        QVERIFY(opener);
        for (int i = 0; i < 6 && w->activeFocusItem() != opener; ++i)
            QTest::keyClick(w, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(w->activeFocusItem(), opener.data(), deadline());
        QQuickItem* confirm = nullptr;
        // Presses Space on whatever has the focus, so the opener must hold it when this is called.
        // It succeeds once the sheet's button has the focus and the window has settled; if the
        // button never gets it, the settling is not waited for.
        const auto openSheet = [&] {
            QTest::keyClick(w, Qt::Key_Space);
            return QTest::qWaitFor([&] {
                       // Searched from the window's content item, not from s.root, because an open
                       // popup is shown in the window's overlay, outside the document's root.
                       confirm = testing::findItemByName(w->contentItem(), QStringLiteral("confirm"));
                       return confirm && confirm->hasActiveFocus();
                   }, deadline())
                   && testsupport::waitSettled(w);
        };
        // Once closed by Escape (the opener gets it back from the popup),
        // then confirmed.
        QVERIFY(openSheet());
        // Escape leaves the model alone, so the row is not rebuilt and the very same opener must
        // get the focus back. This is the plain case to hold against the rebuild below.
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(w->activeFocusItem(), opener.data(), deadline());
        // The sheet fades out for 150 ms, so let that end before looking at the mark and opening
        // it again.
        QVERIFY(testsupport::waitSettled(w));
        QVERIFY(testsupport::shownFocusMark(w));
        QVERIFY(openSheet());
        // The button raises count from 2 to 3, which rebuilds the row, and only then closes the
        // sheet. The opener is therefore gone before the focus is due back to it.
        QTest::keyClick(w, Qt::Key_Space);
        // Waits for the actual deletion, so that the search below cannot find the old item under
        // the same name.
        QTRY_VERIFY_WITH_TIMEOUT(!opener, deadline());
        QQuickItem* next = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((next = testing::findItemByName(s.root, QStringLiteral("rebuilt1"))) && next->hasActiveFocus(),
                                 deadline());
        QVERIFY(testsupport::waitSettled(w));
        QQuickItem* mark = testsupport::shownFocusMark(w);
        QVERIFY2(mark && next->isAncestorOf(mark), "no mark on the rebuilt control");
        QTest::keyClick(w, Qt::Key_Tab);
        // This stop exists only since the row grew from two delegates to three. Reaching it shows
        // that Tab goes on from the rebuilt control's place and does not start over at the first
        // stop.
        QTRY_COMPARE_WITH_TIMEOUT(w->activeFocusItem(), testing::findItemByName(s.root, QStringLiteral("rebuilt2")),
                                  deadline());
    }

    void keepAliveTabKeepsItsPage_data()
    {
        QTest::addColumn<bool>("keepAlive");
        QTest::newRow("kept alive") << true;
        QTest::newRow("not kept") << false;
    }
    void keepAliveTabKeepsItsPage()
    {
        QFETCH(bool, keepAlive);
        // The flag is spliced into the document text as a literal, so the tab has its value from
        // creation on.
        Scene s(QByteArray(R"(
QQC2.SwipeView {
    objectName: "view"
    KeepAliveTab {
        objectName: "first"
        keepAlive: )") + (keepAlive ? "true" : "false") + R"(
        page: Component {
            QQC2.TextField { objectName: "input"; text: "初始" }
        }
    }
    Item {}
}
)");
        QVERIFY(s.root);
        auto* tab = s.find("first");
        QQuickItem* input = tab->property("item").value<QQuickItem*>();
        QVERIFY(input);
        // The edit serves as a tracer: a page that was kept still has it, while a page built again
        // shows the text from the document.
        input->setProperty("text", QStringLiteral("问事"));
        s.root->setProperty("currentIndex", 1);
        QTRY_VERIFY_WITH_TIMEOUT(s.root->property("currentIndex").toInt() == 1, deadline());
        s.root->setProperty("currentIndex", 0);
        QVERIFY(ovantu::testsupport::waitSettled(s.window.get()));
        // Fetched again because without keepAlive the first page may have been destroyed, and the
        // old pointer must not be used.
        QQuickItem* after = tab->property("item").value<QQuickItem*>();
        QVERIFY(after);
        QCOMPARE(after->property("text").toString(), keepAlive ? QString("问事") : QString("初始"));
    }

    // A kept-alive page that was never shown is not built; once shown it stays.
    void keepAliveTabBuildsItsPageWhenFirstShown()
    {
        Scene s(R"(
QQC2.SwipeView {
    objectName: "view"
    Item {}
    KeepAliveTab {
        objectName: "second"
        page: Component {
            QQC2.TextField { text: "初始" }
        }
    }
}
)");
        QVERIFY(s.root);
        auto* tab = s.find("second");
        // The view starts at index 0, the empty item, so the tab at index 1 has not been shown yet
        // and must have no page.
        QVERIFY(!tab->property("item").value<QQuickItem*>());
        s.root->setProperty("currentIndex", 1);
        QTRY_VERIFY_WITH_TIMEOUT(tab->property("item").value<QQuickItem*>(), deadline());
        QQuickItem* page = tab->property("item").value<QQuickItem*>();
        page->setProperty("text", QStringLiteral("问事"));
        s.root->setProperty("currentIndex", 0);
        QVERIFY(ovantu::testsupport::waitSettled(s.window.get()));
        // Comparing the pointers rules out a page that was dropped and built again; the text check
        // then shows that its state is intact too.
        QCOMPARE(tab->property("item").value<QQuickItem*>(), page);
        QCOMPARE(page->property("text").toString(), QString("问事"));
    }

    // A deferred part waits for the window's first frame and then takes no
    // focus from the page; one that is wanted is built with the page, window
    // or not.
    void deferredLoaderBuildsAfterTheFirstFrame()
    {
        // Used twice: first in a document without a window, then in a Scene, so that the two runs
        // differ in the window and not in the loaders.
        const QByteArray parts(R"(
    DeferredLoader { objectName: "later"; file: "qrc:/qt/qml/Ovantu/Controls/LoginRequiredDialog.qml" }
    DeferredLoader { objectName: "wanted"; wanted: true; file: "qrc:/qt/qml/Ovantu/Controls/ToastHost.qml" }
)");
        {
            // Built by hand because a Scene would always bring a window and, with it, frames.
            TestStore store;
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nimport Ovantu.Controls\nItem {\n" + parts + "}\n",
                              QUrl(QStringLiteral("qrc:/windowless.qml")));
            std::unique_ptr<QObject> root(component.create());
            QVERIFY2(root, qPrintable(component.errorString()));
            // Checked before any event is processed: the wanted part must be there as soon as
            // create() returns.
            QVERIFY(root->findChild<QObject*>("wanted")->property("item").value<QObject*>());
            // Whatever the page queued is delivered; without a window no frame comes.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY(!root->findChild<QObject*>("later")->property("item").value<QObject*>());
            // The objects are destroyed before the registry is cleared, as in ~Scene(). Left to
            // the end of the block, the root would outlive the controllers its QML may use.
            root.reset();
            ControllerRegistry::instance().clear();
        }
        Scene s("FocusScope {\n    focus: true\n    QQC2.TextField { objectName: \"field\"; focus: true }\n" + parts + "}\n");
        QVERIFY(s.root);
        auto* field = s.find("field");
        // The field must have the focus before the late part is awaited, so that the last check
        // can show it was not taken away.
        QTRY_COMPARE_WITH_TIMEOUT(s.window->activeFocusItem(), field, deadline());
        QTRY_VERIFY_WITH_TIMEOUT(s.find("later")->property("item").value<QObject*>(), deadline());
        QObject* dialog = s.find("later")->property("item").value<QObject*>();
        // The dialog has been built but not opened: loading it early must show nothing to the
        // user.
        QVERIFY(!dialog->property("visible").toBool());
        QCOMPARE(s.window->activeFocusItem(), field);
    }

    void loginDialogTapOutsideDoesNotNavigate_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("top");
        // The first column names the button to click, with an empty string standing for a click
        // beside the dialog; the second is the path expected afterwards. Only the login button may
        // change it.
        QTest::newRow("去登录") << "loginButton" << "/login/login";
        QTest::newRow("取消") << "cancelButton" << "/home";
        QTest::newRow("tap outside") << "" << "/home";
    }
    void loginDialogTapOutsideDoesNotNavigate()
    {
        QFETCH(QString, action);
        QFETCH(QString, top);
        Scene s(R"(
Item {
    LoginRequiredDialog { objectName: "dialog" }
}
)");
        QVERIFY(s.root);
        auto* nav = sharedController<Navigator>();
        // Gives the navigator a known path, so that "did not navigate" can be checked as still
        // being at /home.
        nav->start("/home");
        auto* base = sharedController<BaseController>();
        // The dialog is opened through the controller and not on the QML object, so the test also
        // covers the link between the two.
        base->showLoginRequiredDialog();
        QObject* dialog = s.root->findChild<QObject*>("dialog");
        // A popup reports opened only when it is fully open, so the click below does not land
        // during its opening.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        if (action.isEmpty()) {
            // A point near the window's corner, away from the dialog.
            QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
            auto* button = content->findChild<QQuickItem*>(action);
            QVERIFY(button);
            s.click(button);
        }
        // Wait for the controller to see the dialog closed before comparing paths; read earlier,
        // the path could still be /home simply because nothing had happened yet.
        QTRY_VERIFY_WITH_TIMEOUT(!base->isLoginDialogOpen(), deadline());
        QCOMPARE(nav->currentPath(), top);
    }

    // A page's state goes with the page and stops its timers; the shared
    // controllers it registered stay.
    void pageStateIsReleasedWithItsPage()
    {
        Scene s(R"(
QQC2.StackView {
    id: stack
    objectName: "stack"
    initialItem: Item {}
    function pushPage() { stack.push(stack.page, {}, QQC2.StackView.Immediate) }
    function popPage() { stack.pop(QQC2.StackView.Immediate) }
    property Component page: Component {
        Item {
            property PageState state: PageState { objectName: "state" }
        }
    }
}
)");
        QVERIFY(s.root);
        // The page is pushed without a transition, so currentItem is already the new page on the
        // next line.
        QMetaObject::invokeMethod(s.root, "pushPage");
        QQuickItem* pageItem = s.root->property("currentItem").value<QQuickItem*>();
        QVERIFY(pageItem);
        // The state and its timer are held by QPointer because their destruction is what the test
        // observes.
        QPointer<PageState> state = pageItem->property("state").value<PageState*>();
        QVERIFY(state);
        QPointer<QTimer> timer = state->ownTimer(10, false);
        int ticks = 0;
        // The lambda counts into a local variable; the timer goes away with the page, well before
        // this function returns.
        connect(timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer->start();
        auto* settings = state->shared<SettingsController>();
        QMetaObject::invokeMethod(s.root, "popPage");
        // The view created the page from a Component and so destroys it after the pop, though not
        // necessarily within the call, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(state.isNull(), deadline());
        // Not waited for: once the state is gone, its timer must be gone as well.
        QVERIFY(timer.isNull());
        // The same pointer as before the pop, so the shared controller was neither released with
        // the page nor replaced.
        QCOMPARE(sharedController<SettingsController>(), settings);
        const int seen = ticks;
        // A pause kept on purpose: the released page's timer must not tick within it.
        QTest::qWait(40);
        QCOMPARE(ticks, seen);
    }

    // QML sees the registry's instances, and bindings follow their updates.
    void sharedInstancesInQml()
    {
        Scene s(R"(
Item {
    property bool dunGan: Settings.isDunGan
    property int attach: Settings.attachType
    property int tabs: LibraryLogic.visibleTabs.length
    property real unit: Adapt.w(10)
    property color primary: Theme.primary
    function turnOff() { Settings.setBoolValue("isDunGan", false) }
}
)");
        QVERIFY(s.root);
        // These are the defaults of controllers made for this scene; they would not hold if an
        // earlier test had left its own settings in the registry.
        QCOMPARE(s.root->property("dunGan").toBool(), true);
        QCOMPARE(s.root->property("attach").toInt(), 1);
        QCOMPARE(s.root->property("tabs").toInt(), 8);
        QCOMPARE(s.root->property("primary").value<QColor>(), QColor(0x34, 0xA4, 0x71));
        QVERIFY(s.root->property("unit").toDouble() > 0);
        // From QML to C++: the call changes the shared controller, and both the binding and the
        // C++ getter must show it.
        QMetaObject::invokeMethod(s.root, "turnOff");
        QCOMPARE(s.root->property("dunGan").toBool(), false);
        QCOMPARE(sharedController<SettingsController>()->isDunGan(), false);
        // The other direction: a change made in C++ must reach the binding. There is no wait, as
        // the update is expected within the call.
        sharedController<SettingsController>()->setIntValue("attachType", 3);
        QCOMPARE(s.root->property("attach").toInt(), 3);
    }

    void tabHostFieldsStartEmpty()
    {
        // The store comes first here as in Scene, so that it exists before the host state and
        // whatever controllers that asks for.
        TestStore store;
        TabHostState host;
        QVERIFY(host.lastCast().isEmpty());
        QVERIFY(!host.compareMode());
        QVERIFY(!host.showingChart());
        QVERIFY(host.panelAnimation() == nullptr);
        // The host must hand out the registry's instance and not one of its own, or settings
        // changed elsewhere would not reach it.
        QCOMPARE(host.settings(), sharedController<SettingsController>());
        // There is no Scene to do this, and the controllers must not carry over into a later test.
        // The local store still exists at this point.
        ControllerRegistry::instance().clear();
    }
};

// Creates a GUI application object, which the windows need. The moc include after it is required
// because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
