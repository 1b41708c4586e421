// The Mei Hua pages offscreen: the chart page pushed and in place (app bar,
// date header's more button), the captured region, the more sheet, the field
// limits, the panel's number fields, readability in both themes, screenshots
// (in the test's own folder) of the chart page, its more sheet and the six panel pages, and
// the 梅花 tab on the shared module tab host in both service modes.
#include "Deadline.h"
#include "QmlWarnings.h"
#include "RowOpening.h"
#include "Settle.h"
#include "TestFolder.h"
#include "meihua/pages/MeihuaInputPageState.h"
#include "meihua/pages/MieHuaPageState.h"

#include "ContrastCheck.h"
#include "ReadabilityTesting.h"
#include "TabHostTesting.h"
#include "TestStore.h"
#include "VisualTree.h"
#include "KeyCasting.h"

#include "frame/AppTheme.h"
#include "frame/FeedbackServices.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "kit/display/ShareImage.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

using ovantu::testsupport::deadline;

// These modules are linked statically, and a static QML plugin reaches the executable only when
// something refers to it. The macros make that reference; without it the imports in kWindow and
// inside the pages would not resolve at run time.
Q_IMPORT_QML_PLUGIN(Ovantu_MeiHua_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_LiuYaoPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_HexagramPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;
using meihuapages::MeihuaInputPageState;
using meihuapages::MieHuaPageState;

namespace {

// In UTC this is 04:00. It serves both as the moment inside the results below and as the pinned
// clock of the two page states, so no check or screenshot depends on the real time.
constexpr qint64 kNewYearNoon = 1704081600000; // 2024-01-01 12:00 China Standard Time

// BODY is replaced by the page under test. A change handler does not run for a property's initial
// value, so onCompleted sets the theme as well; otherwise a window loaded after a dark one could
// start dark while its darkTheme says false.
const char* kWindow = R"(
import QtQuick
import QtQuick.Window
import Ovantu.Controls
import Ovantu.MeiHua.Pages
Window {
    width: 1280; height: 768; visible: true
    property bool darkTheme: false
    onDarkThemeChanged: Theme.dark = darkTheme
    Component.onCompleted: Theme.dark = darkTheme
    color: Theme.pageBackground
    BODY
}
)";

// Writes a cast result as a JavaScript object literal with the ten keys that a real cast carries
// (checkChartHoldsCast counts them). dl is pasted in as source text, so it must be a valid array
// literal such as "[0,0,0,0,0,0]".
QString resultText(int type, int sg, int xg, int b, const QString& dl = "[]", int n1 = 0, int n2 = 0, int n3 = 0, int sc = 0)
{
    // Each arg() fills the lowest marker still left, so the calls must stay in marker order. %10
    // is read as marker ten, not as %1 followed by a zero.
    return QString("{type: %1, dateTime: new Date(%2), sgVal: %3, xgVal: %4, bVal: %5, dlVal: %6, n1: %7, n2: %8, "
                   "n3: %9, sc: %10}")
        .arg(type)
        .arg(kNewYearNoon)
        .arg(sg)
        .arg(xg)
        .arg(b)
        .arg(dl)
        .arg(n1)
        .arg(n2)
        .arg(n3)
        .arg(sc);
}

// Builds the window source for the two ways a chart page gets its result: a pushed page finds it
// in routeArguments under "result", with isNavigated set, while a page in place has it bound to
// its own result property. The other channel is left an empty object, so a page reading the wrong
// one has nothing to show.
QString pageSource(bool pushed, const QString& result)
{
    const QString args = pushed ? QString("({isNavigated: true, id: 0, index: 0, result: %1})").arg(result) : "({})";
    // The parentheses matter: a QML binding that begins with a bare brace is parsed as a block of
    // statements, not as an object.
    const QString own = pushed ? "({})" : "(" + result + ")";
    return QString(kWindow).replace(
        "BODY", QString("MieHuaPage { objectName: \"page\"; anchors.fill: parent; routeArguments: %1; result: %2 }")
                    .arg(args, own));
}

QQuickItem* findItem(QQuickItem* item, const QString& name) { return testing::findItemByName(item, name); }

// Looks up an object by name, or gives null when neither search finds it.
QQuickItem* find(QQuickWindow* w, const QString& name)
{
    if (QQuickItem* found = findItem(w->contentItem(), name))
        return found;
    // Falls back to the QObject tree, which also reaches items that have an owner in the window
    // but are not placed under its content item, such as those of a popup.
    return w->findChild<QQuickItem*>(name);
}

// Follows the visual parents upwards. An item counts as inside itself, and a null item is inside
// nothing.
bool isInside(QQuickItem* item, QQuickItem* ancestor)
{
    for (QQuickItem* p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

// Sends a real click to the window at the item's centre, so whatever lies on top there receives
// it. The item has to be laid out and at rest first, since the point is computed once.
void tapAt(QQuickWindow* w, QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(w, Qt::LeftButton, {}, centre.toPoint());
}

// The hexagram text page in the text sheet, once the sheet stands open;
// null when it does not open.
QObject* shownTextPage(QQuickWindow* w)
{
    // The sheet object exists while closed, so finding it proves nothing; the wait is for its
    // opened property. The loader is asked for its page only after that.
    QObject* sheet = w->findChild<QObject*>("textSheet");
    if (!sheet || !QTest::qWaitFor([sheet] { return sheet->property("opened").toBool(); }, deadline()))
        return nullptr;
    auto* loader = w->findChild<QObject*>("textLoader");
    return loader ? loader->property("item").value<QObject*>() : nullptr;
}

// Waits for the window to come to rest before grabbing it, so that no picture catches a
// half-finished animation. A failing QVERIFY leaves only this helper: the test is marked as
// failed, but the caller runs on.
void shoot(QQuickWindow* w, const QString& name)
{
    QVERIFY(ovantu::testsupport::waitSettled(w));
    w->grabWindow().save(ovantu::testsupport::shotFile(name));
}

SettingsController* settings() { return sharedController<SettingsController>(); }

// The keys go to the window, which hands them to the item with active focus, so callers first make
// sure that the intended field has it.
void typeText(QQuickWindow* w, const char* text)
{
    for (const char* c = text; *c; ++c)
        QTest::keyClick(w, *c);
}

// Describes this module to the shared tab host checks: how to fill the panel, how to cast, and
// what must hold afterwards. The sample is mode 2 with 12 and 7, chosen so that the typed numbers
// differ from the trigram numbers they reduce to: 12 becomes 4, and 7 stays 7.
testsupport::TabHostModule meiHua()
{
    testsupport::TabHostModule m{"Ovantu.MeiHua.Pages", "MeihuaTabPage", "/meihua/detail", "state"};
    m.setEntries = [](QObject* panel) {
        // The host knows the panel only as a QObject, so methods are called by name. The names and
        // argument types must match the panel's invokable methods exactly, or invokeMethod returns
        // false and QVERIFY fails.
        QVERIFY(QMetaObject::invokeMethod(panel, "onModeSelected", Q_ARG(int, 2)));
        // Receives the text that setNumberText answers with. It is not checked here;
        // checkEntriesKept reads the numbers back from the properties instead.
        QString kept;
        QVERIFY(QMetaObject::invokeMethod(panel, "setNumberText", Q_RETURN_ARG(QString, kept), Q_ARG(int, 1),
                                          Q_ARG(QString, "12")));
        QVERIFY(QMetaObject::invokeMethod(panel, "setNumberText", Q_RETURN_ARG(QString, kept), Q_ARG(int, 2),
                                          Q_ARG(QString, "7")));
    };
    m.cast = [](QObject* panel) { QVERIFY(QMetaObject::invokeMethod(panel, "onCast", Q_ARG(int, 2))); };
    // The numbers are compared as text, as they were entered, and the mode is checked with them,
    // because the entries alone would not show that the panel still stands on the two-number page.
    m.checkEntriesKept = [](QObject* panel) {
        QCOMPARE(panel->property("number1").toString(), QStringLiteral("12"));
        QCOMPARE(panel->property("number2").toString(), QStringLiteral("7"));
        QCOMPARE(panel->property("mode").toInt(), 2);
    };
    // Checks one cast from both ends: the map the panel sent and the chart made from it. Type 3 is
    // two numbers without the hour.
    m.checkChartHoldsCast = [](QQuickItem* page, const QVariantMap& cast, bool pushed) {
        QCOMPARE(cast.size(), 10);
        QCOMPARE(cast.value("type").toInt(), 3);
        QCOMPARE(cast.value("n1").toInt(), 12);
        QCOMPARE(cast.value("n2").toInt(), 7);
        auto* state = page->property("chartState").value<MieHuaPageState*>();
        QVERIFY(state);
        QCOMPARE(state->isNavigated(), pushed);
        // The label quotes the typed 12 and 7, while the name comes from the reduced numbers: 12 -
        // 8 = 4 is thunder above, 7 is mountain below, which gives 雷山小过.
        QCOMPARE(state->methodLabel(), QStringLiteral("报数排盘(12,7)"));
        QCOMPARE(state->hexagrams().value("main").toMap().value("name").toString(), QStringLiteral("雷山小过"));
        // The map is fetched from the place where this kind of page receives it, then compared
        // whole, so a key lost or changed on the way fails even when the chart does not show it.
        const QVariantMap handed =
            pushed ? page->property("routeArguments").toMap().value("result").toMap() : page->property("result").toMap();
        QCOMPARE(handed, cast);
    };
    return m;
}

} // namespace

// Each test runs on its own engine and store, made in init and taken down in cleanup. A test holds
// its windows in local unique_ptrs, so they are gone before cleanup deletes the engine that they
// need. A slot whose name ends in _data supplies the rows for the slot without that ending.
class MeiHuaPagesGui : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> m_store;
    // Parented to the test object, but deleted by cleanup after every test; the parent is only a
    // backstop.
    QQmlEngine* m_engine = nullptr;

    // Creates a window from QML source and hands it to the caller, who must delete it. Returns
    // null when the source does not compile or its root is not a window; compile errors are
    // printed first, since the caller's QVERIFY would say nothing about the cause.
    QQuickWindow* load(const QString& source)
    {
        QQmlComponent component(m_engine);
        component.setData(source.toUtf8(), QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning().noquote() << component.errorString();
        auto* window = qobject_cast<QQuickWindow*>(root);
        // The outcome of the wait is dropped: a window that does not become exposed in time is
        // still returned, and the checks after it decide.
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return window;
    }
    // Gives null both when the page is missing and when its chartState property holds another
    // type.
    static MieHuaPageState* stateOf(QQuickWindow* w)
    {
        QQuickItem* page = find(w, "page");
        return page ? page->property("chartState").value<MieHuaPageState*>() : nullptr;
    }

private slots:
    // init makes the same call before each test; this one covers the time before the first init.
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        // The store is there before the engine and goes after it, so nothing that the engine
        // creates outlives the store.
        m_store = std::make_unique<TestStore>();
        setDebugLog(silentDebugPrint);
        setSessionTokenSource([] { return QStringLiteral("t"); });
        // Both clocks are static hooks of their classes and outlast a test, which is why cleanup
        // clears them again. Noon also fixes the hour number that a number cast carries, which is
        // 7.
        MieHuaPageState::setClockForTesting([] { return kNewYearNoon; });
        MeihuaInputPageState::setClockForTesting([] { return kNewYearNoon; });
        m_engine = new QQmlEngine(this);
        // The linked-in modules keep their qmldir files under this resource path.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    // Takes things down in the reverse order of init: engine first, store last. The pointer is
    // nulled so that a later use cannot reach the deleted engine.
    void cleanup()
    {
        delete m_engine;
        m_engine = nullptr;
        MieHuaPageState::setClockForTesting({});
        MeihuaInputPageState::setClockForTesting({});
        m_store.reset();
    }

    // Loads the same result both ways and compares which header carries the more button: the app
    // bar when pushed, the date header in place, and not both at once.
    void pushedAndInPlace()
    {
        std::unique_ptr<QQuickWindow> pushed(load(pageSource(true, resultText(2, 6, 4, 1))));
        QVERIFY(pushed);
        QVERIFY(find(pushed.get(), "appBar")->isVisible());
        QVERIFY(find(pushed.get(), "chartBackButton")->isVisible());
        QCOMPARE(find(pushed.get(), "chartAppBarTitle")->property("text").toString(),
                 QStringLiteral("Ovantu排盘 梅花排盘"));
        QVERIFY(find(pushed.get(), "appBarMore")->isVisible());
        // The search starts at the date header, so a button of the same name elsewhere on the page
        // cannot be taken for this one.
        QVERIFY(!findItem(find(pushed.get(), "dateHeader"), "headerButton")->isVisible());
        // Trigram 6 is water and stands above, 4 is thunder and stands below: 水雷屯.
        QCOMPARE(stateOf(pushed.get())->hexagrams().value("main").toMap().value("name").toString(),
                 QStringLiteral("水雷屯"));

        std::unique_ptr<QQuickWindow> inPlace(load(pageSource(false, resultText(2, 6, 4, 1))));
        QVERIFY(inPlace);
        QVERIFY(!find(inPlace.get(), "appBar")->isVisible());
        QVERIFY(findItem(find(inPlace.get(), "dateHeader"), "headerButton")->isVisible());
        QCOMPARE(find(inPlace.get(), "methodLabel")->property("text").toString(), QStringLiteral("随机排盘"));
    }

    // The share picture holds the header, the tiles, the Liu Yao table and the
    // question field, never the analysis field, 保存 or the inline texts.
    void capturedRegionEndsWithTheQuestion()
    {
        // Set before loading so that the inline texts are shown. The check that they lie outside
        // the picture would say little about texts that are hidden; their visibility is verified
        // below.
        settings()->setBoolValue("isYcDirectView", true);
        std::unique_ptr<QQuickWindow> w(load(pageSource(false, resultText(2, 6, 4, 1))));
        QVERIFY(w);
        QQuickItem* area = find(w.get(), "chartArea");
        QVERIFY(area);
        QQuickItem* question = find(w.get(), "questionField");
        QVERIFY(isInside(question, area));
        QVERIFY(isInside(find(w.get(), "hexagramRow"), area));
        QVERIFY(!isInside(find(w.get(), "analysisField"), area));
        QVERIFY(!isInside(find(w.get(), "saveButton"), area));
        QVERIFY(!isInside(find(w.get(), "inlineTexts"), area));
        QVERIFY(find(w.get(), "inlineTexts")->isVisible());
        // The question field is the region's last, lowest item.
        qreal lowest = 0;
        // Hidden children are skipped because they can keep a position and height without taking
        // part in the picture. The y values compare rightly only between siblings, so the question
        // field has to be a direct child of the area.
        for (QQuickItem* child : area->childItems())
            if (child->isVisible() && child != question)
                lowest = std::max(lowest, child->y() + child->height());
        QVERIFY(question->y() >= lowest);
    }

    // Tries the limits in two ways. The question field is filled to exactly 250 characters and
    // then given one more key, while the analysis field is handed 600 characters at once and must
    // cut them to 510.
    void fieldsStopAtTheirLimits()
    {
        std::unique_ptr<QQuickWindow> w(load(pageSource(true, resultText(2, 6, 4, 1))));
        QVERIFY(w);
        QObject* question = find(w.get(), "questionField")->property("editor").value<QObject*>();
        QObject* analysis = find(w.get(), "analysisField")->property("editor").value<QObject*>();
        QVERIFY(question && analysis);
        question->setProperty("text", QString(250, QChar(u'问')));
        // Without active focus the key press would go elsewhere, and the length would stay at 250
        // for the wrong reason.
        QMetaObject::invokeMethod(question, "forceActiveFocus");
        QTest::keyClick(w.get(), Qt::Key_A);
        QCOMPARE(question->property("text").toString().size(), 250);
        // The state must agree with the editor, since a limit kept only in the view could let a
        // longer text through to the state.
        QCOMPARE(stateOf(w.get())->question().size(), 250);
        analysis->setProperty("text", QString(600, QChar(u'断')));
        QCOMPARE(analysis->property("text").toString().size(), 510);
    }

    // Opens the more sheet for a number cast and for a time cast. Only a time cast can be stepped
    // to an earlier or later moment, so stepRow is hidden for type 3 and visible for type 1.
    void moreSheetRowsByCastType()
    {
        std::unique_ptr<QQuickWindow> numbers(load(pageSource(true, resultText(3, 4, 7, 1, "[]", 12, 7, 0, 7))));
        QVERIFY(numbers);
        tapAt(numbers.get(), find(numbers.get(), "appBarMore"));
        // The sheet's items may not exist at first, hence the null test inside the retried
        // condition. Waiting for a visible row also gives the next check its meaning, since in a
        // closed sheet stepRow would be hidden in any case.
        QTRY_VERIFY_WITH_TIMEOUT(find(numbers.get(), "menuShare") && find(numbers.get(), "menuShare")->isVisible(),
                                 deadline());
        QVERIFY(!find(numbers.get(), "stepRow")->isVisible());

        std::unique_ptr<QQuickWindow> time(load(pageSource(false, resultText(1, 1, 1, 1))));
        QVERIFY(time);
        tapAt(time.get(), findItem(find(time.get(), "dateHeader"), "headerButton"));
        QTRY_VERIFY_WITH_TIMEOUT(find(time.get(), "castEarlier") && find(time.get(), "castEarlier")->isVisible(),
                                 deadline());
        QVERIFY(find(time.get(), "stepRow")->isVisible());
        // castEarlier can be visible while the sheet is still moving, and a click aimed at its
        // position then could miss it.
        QVERIFY(ovantu::testsupport::waitSettled(time.get()));
        tapAt(time.get(), find(time.get(), "castEarlier"));
        // One step is a double hour: from 12:00 back to 10:00, or 7,200,000 milliseconds.
        QTRY_COMPARE_WITH_TIMEOUT(qint64(stateOf(time.get())->castMilliseconds()), kNewYearNoon - 2 * 3600 * 1000,
                                  deadline());
        // Tapped with no reopening in between, so the sheet has to stay open after a step.
        tapAt(time.get(), find(time.get(), "menuLiuYao"));
        QTRY_VERIFY_WITH_TIMEOUT(settings()->isShowLiuYao(), deadline());
        shoot(time.get(), "meihua_more_sheet_light.png");
        time->setProperty("darkTheme", true);
        shoot(time.get(), "meihua_more_sheet_dark.png");
    }

    // Walks one chart through its display options in each theme, taking a picture after each
    // change. The checks between the pictures make sure that each one shows the option it is named
    // after.
    void screenshotsOfTheChartPage()
    {
        settings()->setBoolValue("isColor", true);
        settings()->setBoolValue("isGwView", true);
        settings()->setBoolValue("isShowCeGui", true);
        for (const bool dark : {false, true}) {
            const QString theme = dark ? "dark" : "light";
            // The chips tapped below switch these two on, so they are put back at the start of
            // each round; otherwise the dark round would begin with five tiles and tapping would
            // switch them off.
            settings()->setBoolValue("isZhbcz", false);
            settings()->setCanGua(false);
            std::unique_ptr<QQuickWindow> w(load(pageSource(false, resultText(2, 3, 6, 2))));
            QVERIFY(w);
            w->setProperty("darkTheme", dark);
            MieHuaPageState* s = stateOf(w.get());
            QCOMPARE(s->tiles().size(), 3);
            shoot(w.get(), "meihua_chart_colours_palaces_" + theme + ".png");
            tapAt(w.get(), find(w.get(), "chipZhbcz"));
            // The chip adds two tiles to the main, mutual and changed ones. The count comes from
            // the state, so the view still needs time to settle before the tile itself is looked
            // for.
            QTRY_COMPARE_WITH_TIMEOUT(s->tiles().size(), 5, deadline());
            QVERIFY(ovantu::testsupport::waitSettled(w.get()));
            QVERIFY(find(w.get(), "tile_opposite") && find(w.get(), "tile_opposite")->isVisible());
            shoot(w.get(), "meihua_chart_zhbcz_" + theme + ".png");
            tapAt(w.get(), find(w.get(), "chipCanGua"));
            QTRY_VERIFY_WITH_TIMEOUT(s->isCanGua(), deadline());
            QVERIFY(ovantu::testsupport::waitSettled(w.get()));
            QVERIFY(find(w.get(), "tile_crossA") && find(w.get(), "tile_crossA")->isVisible());
            shoot(w.get(), "meihua_chart_cangua_" + theme + ".png");
            s->toggleShowLiuYao();
            s->setQuestion(QStringLiteral("今年的财运如何"));
            QVERIFY(ovantu::testsupport::waitSettled(w.get()));
            QVERIFY(find(w.get(), "liuYaoTable")->isVisible());
            shoot(w.get(), "meihua_chart_liuyao_" + theme + ".png");
            // The setting outlives the window, so the toggle is undone here for the next round to
            // start from the same value.
            s->toggleShowLiuYao();
        }
    }

    // Switches on palaces, the 测 figures setting and the Liu Yao table so that as much text as
    // possible is on the page, then collects the texts that cannot be read against their
    // background. The message lists them, and an empty one means a pass.
    void theChartPageIsReadableInBothThemes()
    {
        settings()->setBoolValue("isGwView", true);
        settings()->setBoolValue("isShowCeGui", true);
        settings()->setBoolValue("isShowLiuYao", true);
        for (const bool dark : {false, true}) {
            std::unique_ptr<QQuickWindow> w(load(pageSource(true, resultText(3, 4, 7, 1, "[]", 12, 7, 0, 7))));
            QVERIFY(w);
            w->setProperty("darkTheme", dark);
            QVERIFY(ovantu::testsupport::waitSettled(w.get()));
            // The colours the design fixes: the grey of the labels, chips and
            // hidden spirits, the red of the six spirits and of the moving
            // marks, the pillar header's pillars and void branches, and the
            // theme's primary colour of names, values and chips that are on;
            // on the dark theme's cards they are checked like any text.
            const testsupport::Readability design{{QColor(0xFF9E9E9E), QColor(0xFFA12B10), QColor(0xFFF44336),
                                                   QColor(0xFFFF5A00), QColor(0xFFC23B22),
                                                   sharedController<AppTheme>()->primary()},
                                                  {}};
            const QString problems = testsupport::unreadableTexts(
                w.get(), design, 40, QStringLiteral("meihua-readable-chart-%1").arg(dark ? "dark" : "light"));
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
    }

    // Visits the six panel modes in both themes, takes a picture of each and checks its contrast.
    // Modes are set through the state here; clicking the segments is left to other tests.
    void thePanelPages()
    {
        for (const bool dark : {false, true}) {
            const QString theme = dark ? "dark" : "light";
            std::unique_ptr<QQuickWindow> w(
                load(QString(kWindow).replace("BODY", "MeihuaInputPage { objectName: \"panel\"; anchors.fill: parent }")));
            QVERIFY(w);
            w->setProperty("darkTheme", dark);
            auto* panel = find(w.get(), "panel")->property("state").value<MeihuaInputPageState*>();
            QVERIFY(panel);
            // Indexed by mode number, so the order must match the panel's modes: 2 is two numbers,
            // 3 three numbers and 5 random.
            const char* names[] = {"time", "hourminute", "twonumbers", "threenumbers", "chosen", "random"};
            for (int mode = 0; mode < 6; ++mode) {
                panel->onModeSelected(mode);
                QVERIFY(ovantu::testsupport::waitSettled(w.get()));
                // Read after settling, so that a view which sends back a different index while it
                // changes pages would be noticed.
                QCOMPARE(panel->mode(), mode);
                shoot(w.get(), QString("meihua_panel_%1_%2.png").arg(names[mode], theme));
                // A new check for each mode, so that the white excluded for mode 4 does not carry
                // over and hide white text on the other pages.
                testsupport::ContrastCheck check;
                // The grey hints and the primary colour of the buttons and of
                // the selected segment (with its onPrimary label).
                check.exclude({QColor(0xFF9E9E9E), sharedController<AppTheme>()->primary(),
                               sharedController<AppTheme>()->onPrimary()});
                // The line editor's 动 box: white on a fixed grey in both themes.
                if (mode == 4)
                    check.exclude(QColor(Qt::white));
                const auto findings = check.findings(w.get());
                QVERIFY2(findings.isEmpty(), qPrintable(testsupport::ContrastCheck::describe(findings)));
            }
        }
    }

    // 两数 and 三数 by keys alone after one click into the first field: the
    // numbers typed with Tab between them, then Return or keypad Enter in the
    // last field casts the mode, as 排盘 clicked does.
    void enterInANumberFieldCasts_data()
    {
        // The column names must be the ones that QFETCH uses in the test. The mode number doubles
        // as the number of fields to fill: 2 for two, 3 for three.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("key");
        QTest::newRow("两数 Return") << 2 << int(Qt::Key_Return);
        QTest::newRow("三数 keypad Enter") << 3 << int(Qt::Key_Enter);
    }
    void enterInANumberFieldCasts()
    {
        QFETCH(int, mode);
        QFETCH(int, key);
        std::unique_ptr<QQuickWindow> w(
            load(QString(kWindow).replace("BODY", "MeihuaInputPage { objectName: \"panel\"; anchors.fill: parent }")));
        QVERIFY(w);
        auto* panel = find(w.get(), "panel")->property("state").value<MeihuaInputPageState*>();
        QVERIFY(panel);
        tapAt(w.get(), find(w.get(), QStringLiteral("segment%1").arg(mode)));
        QTRY_COMPARE_WITH_TIMEOUT(panel->mode(), mode, deadline());
        // The panel keeps several pages at once, and more than one has a field of the same name.
        // The visible one belongs to the current mode; null means that none is shown.
        const auto visibleNamed = [&w](const QString& name) -> QQuickItem* {
            for (QQuickItem* candidate : w->findChildren<QQuickItem*>(name))
                if (candidate->isVisible())
                    return candidate;
            return nullptr;
        };
        QQuickItem* first = visibleNamed("numberField1");
        QVERIFY(first);
        tapAt(w.get(), first);
        QTRY_VERIFY_WITH_TIMEOUT(first->hasActiveFocus(), deadline());
        const char* const numbers[] = {"12", "7", "5"};
        // The spy starts before any key is typed, so a cast set off by Tab or by a digit would be
        // counted too.
        QSignalSpy casts(panel, &MeihuaInputPageState::cast);
        for (int field = 1; field <= mode; ++field) {
            // The first field has focus from the click, the later ones only if Tab moved it there.
            // No Tab follows the last field, so focus is still in it when Return or Enter comes.
            QVERIFY(visibleNamed(QStringLiteral("numberField%1").arg(field))->hasActiveFocus());
            typeText(w.get(), numbers[field - 1]);
            if (field < mode)
                QTest::keyClick(w.get(), Qt::Key_Tab);
        }
        QCOMPARE(panel->number1(), QStringLiteral("12"));
        QCOMPARE(casts.count(), 0); // Tab casts nothing
        const QVariantMap byKeys = testing::castBy(casts, [&] { QTest::keyClick(w.get(), Qt::Key(key)); });
        QVERIFY2(!byKeys.isEmpty(), "Enter in the number field cast nothing");
        QCOMPARE(byKeys.value("n1").toInt(), 12);
        QCOMPARE(byKeys.value("n2").toInt(), 7);
        // The fields are unchanged, so the button must send the same map, moment included, which
        // works because the clock stands still. The check for an empty map above keeps two missing
        // casts from counting as equal.
        const QVariantMap byClick = testing::castBy(casts, [&] { tapAt(w.get(), visibleNamed("castButton")); });
        QCOMPARE(byKeys, byClick);
    }

    // Types into a number field with real keys and follows the text into the state. Other
    // characters are dropped, so "12a3" leaves 123, and the length stops at ten digits.
    void typedNumbersKeepDigits()
    {
        std::unique_ptr<QQuickWindow> w(
            load(QString(kWindow).replace("BODY", "MeihuaInputPage { objectName: \"panel\"; anchors.fill: parent }")));
        QVERIFY(w);
        auto* panel = find(w.get(), "panel")->property("state").value<MeihuaInputPageState*>();
        panel->onModeSelected(2);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QQuickItem* field = nullptr;
        for (QQuickItem* candidate : w->findChildren<QQuickItem*>("numberField1"))
            if (candidate->isVisible())
                field = candidate;
        QVERIFY(field);
        tapAt(w.get(), field);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), deadline());
        typeText(w.get(), "12a3");
        QCOMPARE(field->property("text").toString(), QStringLiteral("123"));
        QCOMPARE(panel->number1(), QStringLiteral("123"));
        // Eight more digits on top of three would make eleven. The last one, 1, is refused and
        // 1234567890 remains.
        typeText(w.get(), "45678901");
        QCOMPARE(panel->number1(), QStringLiteral("1234567890"));
        // The same field on 三数 shows the number.
        panel->onModeSelected(3);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        for (QQuickItem* candidate : w->findChildren<QQuickItem*>("numberField1"))
            if (candidate->isVisible())
                QCOMPARE(candidate->property("text").toString(), QStringLiteral("1234567890"));
        panel->onReset();
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        // No filter for visible fields here: reset must empty the first number field on the hidden
        // pages as well.
        for (QQuickItem* candidate : w->findChildren<QQuickItem*>("numberField1"))
            QCOMPARE(candidate->property("text").toString(), QString());
    }

    void theSharePicture_data()
    {
        QTest::addColumn<bool>("navigated");
        QTest::newRow("pushed") << true;
        QTest::newRow("in place") << false;
    }
    // Starts sharing from the page and compares the dialog's preview with the chart area on
    // screen, once for a pushed page and once in place.
    void theSharePicture()
    {
        QFETCH(bool, navigated);
        std::unique_ptr<QQuickWindow> w(load(pageSource(navigated, resultText(2, 6, 4, 1))));
        QVERIFY(w);
        QQuickItem* area = find(w.get(), "chartArea");
        QMetaObject::invokeMethod(find(w.get(), "page"), "shareChart");
        QObject* dialog = w->findChild<QObject*>("shareDialog");
        QVERIFY(dialog);
        auto* share = dialog->property("dialogState").value<kitdisplay::ShareImageDialogState*>();
        QVERIFY(share);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QCOMPARE(share->title(), QStringLiteral("梅花排盘"));
        QCOMPARE(share->offset(), !navigated);
        // Both kinds add 180 to the height, but only the page in place, whose offset is on, adds
        // 106 to the width. Item sizes can be fractional, so they are rounded before they are
        // compared with whole pixels.
        QCOMPARE(share->previewSize(),
                 QSize(qRound(area->width()) + (navigated ? 0 : 106), qRound(area->height()) + 180));
    }

    // Taps the changed tile and the growth chip and checks what each sheet was given.
    void tileAndGrowthSheets()
    {
        std::unique_ptr<QQuickWindow> w(load(pageSource(true, resultText(2, 6, 4, 1))));
        QVERIFY(w);
        tapAt(w.get(), find(w.get(), "tile_changed"));
        QObject* sheet = w->findChild<QObject*>("textSheet");
        QObject* text = shownTextPage(w.get());
        QVERIFY2(text, "the hexagram text sheet did not open on its page");
        QCOMPARE(text->property("hexagramKey").toString(), QStringLiteral("010000"));
        QCOMPARE(text->property("marks").toList(), (QVariantList{0, 0, 0, 0, 0, 1}));
        shoot(w.get(), "meihua_text_sheet_light.png");
        QMetaObject::invokeMethod(sheet, "close");
        // The next tap must wait until the sheet is gone, or the sheet would take it instead of
        // the chip.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());

        tapAt(w.get(), find(w.get(), "chipGrowth"));
        QObject* growth = w->findChild<QObject*>("growthSheet");
        QTRY_VERIFY_WITH_TIMEOUT(growth->property("opened").toBool(), deadline());
        QObject* panel = nullptr;
        // The panel is recognised by having both properties, since it is not looked up by a name.
        for (QObject* o : growth->findChildren<QObject*>())
            if (o->metaObject()->indexOfProperty("stem") >= 0 && o->metaObject()->indexOfProperty("panelState") >= 0)
                panel = o;
        QVERIFY2(panel, "the growth-stage panel was not built");
        QCOMPARE(panel->property("stem").toString(), stateOf(w.get())->pillarInfo().at(4));
    }

    // A chip that redraws the tiles (颜色 gives them their trigram colours)
    // and a tap on the main tile at once after it, both in one batch of
    // input: the tap opens the text of the tile that stands under it, the
    // main hexagram, not of a tile laid out anew and not yet in its place.
    void tileTappedAtOnceAfterAChip()
    {
        std::unique_ptr<QQuickWindow> w(load(pageSource(true, resultText(2, 6, 4, 1))));
        QVERIFY(w);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        const auto centreOf = [](const QQuickItem* item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        };
        // The starting value is remembered rather than assumed, so the test works whether colours
        // are on or off.
        const bool coloured = stateOf(w.get())->isColor();
        const ulong at = testsupport::freshPressTimestamp();
        // Both positions are worked out before anything is delivered, so the second tap aims at
        // the place where the main tile stood before the chip redrew the row. Its timestamp is 150
        // ms after the first.
        testsupport::queueTapAt(w.get(), centreOf(find(w.get(), "chipColor")), at);
        testsupport::queueTapAt(w.get(), centreOf(find(w.get(), "tile_main")), at + 150);
        testsupport::deliverQueuedInput();
        // Proves that the first tap did reach the chip; otherwise the second would have met an
        // unchanged row and the test would show nothing.
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(w.get())->isColor(), !coloured, deadline());
        QObject* sheet = w->findChild<QObject*>("textSheet");
        QObject* text = shownTextPage(w.get());
        QVERIFY2(text, "the hexagram text sheet did not open on its page");
        QString mainKey; // a yang line 1, a yin line 0, as the text page keys them
        for (const QVariant& line : stateOf(w.get())->tiles().at(0).toMap().value("lines").toList())
            mainKey += line.toInt() == 1 ? u'1' : u'0';
        QCOMPARE(text->property("hexagramKey").toString(), mainKey);
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
        if (stateOf(w.get())->isColor() != coloured)
            stateOf(w.get())->toggleColor(); // the setting as the other tests find it
    }

    void tilesAndTwinTableDrawWhatTheStateHolds()
    {
        // Type 4 with no moving line: the changed hexagram equals the main one, which is the case
        // where the table could be tempted to leave it out.
        settings()->setBoolValue("isShowLiuYao", true);
        std::unique_ptr<QQuickWindow> w(load(pageSource(true, resultText(4, 1, 1, 0, "[0,0,0,0,0,0]"))));
        QVERIFY(w);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        // Palaces off: no palace line. Three tiles of one width, equal gaps.
        QVERIFY(!find(w.get(), "tilePalace")->isVisible());
        QQuickItem* row = find(w.get(), "hexagramRow");
        QList<QQuickItem*> tiles;
        for (const char* role : {"tile_main", "tile_mutual", "tile_changed"})
            tiles << findItem(row, role);
        QVERIFY(!findItem(row, "tile_opposite") && !findItem(row, "tile_crossA"));
        const auto xIn = [row](QQuickItem* tile) { return tile->mapToItem(row, QPointF()).x(); };
        // The left margin is taken as the gap, and the other positions must follow from it. With
        // tiles 100 wide and a gap of 10 they would start at 10, 120 and 230 in a row 340 wide.
        const qreal gap = xIn(tiles[0]);
        QVERIFY(gap > 0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tiles[i]->width(), tiles[0]->width());
            QCOMPARE(xIn(tiles[i]), gap + i * (tiles[0]->width() + gap));
        }
        QCOMPARE(3 * tiles[0]->width() + 4 * gap, row->width());
        // The twin table shows the changed hexagram without a moving line, and no red glyph.
        QQuickItem* table = find(w.get(), "liuYaoTable");
        QVERIFY(table && table->isVisible());
        QVERIFY(findItem(table, "changedRows")->isVisible());
        const QColor line = find(w.get(), "page")->property("chartTextColor").value<QColor>();
        int glyphs = 0;
        // Visits the table's whole item tree. It is a std::function because the lambda has to call
        // itself.
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("lineGlyph")) {
                ++glyphs;
                QCOMPARE(item->property("colour").value<QColor>(), line);
            }
            for (QQuickItem* c : item->childItems())
                visit(c);
        };
        visit(table);
        // Two hexagrams of six lines. The count also makes sure that the colour comparison ran,
        // since it would pass silently if no glyph were found.
        QCOMPARE(glyphs, 12);
        stateOf(w.get())->toggleGwView();
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QVERIFY(find(w.get(), "tilePalace")->isVisible());
    }

    // The other modes' pages exist behind the random one with buttons of the same names, so the
    // test counts visible buttons instead of looking for one by name.
    void theRandomPageHasOnlyItsCastButton()
    {
        std::unique_ptr<QQuickWindow> w(
            load(QString(kWindow).replace("BODY", "MeihuaInputPage { objectName: \"panel\"; anchors.fill: parent }")));
        QVERIFY(w);
        auto* panel = find(w.get(), "panel")->property("state").value<MeihuaInputPageState*>();
        panel->onModeSelected(5);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        int shownResets = 0;
        int shownCasts = 0;
        for (QQuickItem* item : w->findChildren<QQuickItem*>("resetButton"))
            shownResets += item->isVisible() ? 1 : 0;
        for (QQuickItem* item : w->findChildren<QQuickItem*>("castButton"))
            shownCasts += item->isVisible() ? 1 : 0;
        QCOMPARE(shownResets, 0);
        QCOMPARE(shownCasts, 1);
        for (QQuickItem* item : w->findChildren<QQuickItem*>("momentRowText"))
            QVERIFY(!item->isVisible());
    }

    // A new panel opens on the mode chosen last on any Mei Hua panel.
    void aNewPanelOpensOnTheLastMode()
    {
        const QString source = QString(kWindow).replace("BODY", "MeihuaInputPage { objectName: \"panel\"; anchors.fill: parent }");
        {
            // The inner scope destroys the first window before the second is loaded, so the mode
            // can only come from what was remembered, not from a panel that is still alive.
            std::unique_ptr<QQuickWindow> w(load(source));
            QVERIFY(w);
            tapAt(w.get(), find(w.get(), "segment3"));
            QVERIFY(ovantu::testsupport::waitSettled(w.get()));
            QCOMPARE(find(w.get(), "panel")->property("state").value<MeihuaInputPageState*>()->mode(), 3);
        }
        std::unique_ptr<QQuickWindow> w(load(source));
        QVERIFY(w);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        // The state, the segment bar and the page stack each hold an index, and all three must
        // start on the remembered mode.
        QCOMPARE(find(w.get(), "panel")->property("state").value<MeihuaInputPageState*>()->mode(), 3);
        QCOMPARE(find(w.get(), "modeBar")->property("currentIndex").toInt(), 3);
        QCOMPARE(find(w.get(), "modePages")->property("currentIndex").toInt(), 3);
    }

    // The steps of both tab tests live in the shared host checks; meiHua() supplies what is
    // particular to this module.
    void tabComparisonMode() { testsupport::checkComparisonMode(meiHua()); }
    void tabRegularMode() { testsupport::checkRegularMode(meiHua()); }
};

// The class declares Q_OBJECT inside a .cpp, so its generated meta-object code has to be included
// at the end, after the class is complete.
QTEST_MAIN(MeiHuaPagesGui)
#include "pages_gui.moc"
