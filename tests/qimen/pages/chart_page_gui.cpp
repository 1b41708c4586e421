// The Qi Men chart page offscreen: prompt, cast chart, palace sheet; pictures in the test's own folder.
#include "Deadline.h"
#include "TestStore.h"
#include "Settle.h"
#include "TestFolder.h"
#include "qimen/pages/QiMenChartPageState.h"

#include <functional>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "qimen/pages/QiMenInputPageState.h"
#include "service/UserSessionController.h"
#include <QJSValue>

#include "ReadabilityTesting.h"
#include "KeyCasting.h"
#include "QmlWindowTesting.h"
#include "VisualTree.h"
#include "QmlWarnings.h"
#include "Settle.h"

using ovantu::testsupport::deadline;

// The QML modules are linked statically, so each plugin has to be imported by name. Otherwise the
// linker may drop it and the import statements in the test's QML would find no module.
Q_IMPORT_QML_PLUGIN(Ovantu_QiMenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using ovantu::ControllerRegistry;
using ovantu::PreferenceStore;
using ovantu::qimen::CivilDateTime;
using ovantu::qimen::pages::QiMenChartPageState;

namespace {

// ARGS is replaced by a JavaScript object literal before the component is compiled. The literal
// stands in parentheses so that the braces are read as an object and not as a block. "({})" gives
// the page in place; isNavigated: true gives the pushed one.
const char* kPage = R"(
import QtQuick
import QtQuick.Window
import Ovantu.QiMen
Window {
    width: 1280; height: 768; visible: true
    property alias page: page
    QiMenChartPage { id: page; objectName: "page"; anchors.fill: parent; routeArguments: ARGS }
}
)";

} // namespace

// Drives the real pages in real windows and reads the outcome from their C++ state objects. Each
// test creates its own window, while the QML engine, the preferences and the controller registry
// are shared by all of them, so a test that changes the theme sets it back to light at its end.
class ChartPageGuiTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;
    // Created in initTestCase() with the test object as parent, which deletes it. Windows are held
    // in local smart pointers and so go before it.
    QQmlEngine* m_engine = nullptr;

    // Returns the window with ownership passed to the caller, or null if the QML fails to load or
    // its root is no window. The error text goes to the log, so callers need to check just the
    // pointer.
    QQuickWindow* load(const char* args) {
        QQmlComponent component(m_engine);
        component.setData(QByteArray(kPage).replace("ARGS", args), QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning() << component.errorString();
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return window;
    }
    // The page publishes its state object through the property "state". The page owns that
    // relation, so the pointer is of use only while the window lives. Null means that no page was
    // found or the property holds another type.
    static QiMenChartPageState* stateOf(QQuickWindow* w) {
        auto* page = w->findChild<QObject*>("page");
        return page ? page->property("state").value<QiMenChartPageState*>() : nullptr;
    }
    static void shoot(QQuickWindow* w, const char* name) {
        // Waiting until the scene is at rest keeps half-finished animations out of the picture.
        // QVERIFY returns from this helper alone: the test is marked as failed, but its caller
        // goes on to the next statement.
        QVERIFY(ovantu::testsupport::waitSettled(w));
        w->grabWindow().save(ovantu::testsupport::shotFile(QString::fromLatin1(name)));
    }

private slots:
    void initTestCase() {
        // Test mode comes first so that standard paths already point away from the user's own
        // folders when the preferences open. The preference file itself lies in the folder of this
        // run.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        m_engine = new QQmlEngine(this);
        // Compiled-in QML modules live under this resource path, and the engine searches it for
        // imports such as Ovantu.QiMen.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        ovantu::testsupport::failOnQmlWarnings();
    }
    // Qt Test calls init() before each test function and each data row, so the check on QML
    // warnings is set up anew for every one of them.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    // Drops the shared controllers, among them the theme, while the application object still
    // exists.
    void cleanupTestCase() { ControllerRegistry::instance().clear(); }

    // The panel's 时间 row opens the date picker on the clock moment and the
    // mode last picked, by a click and by Enter or Space once Tab reached it;
    // 取消 by Escape leaves the moment as it was.
    void timeRowOpensTheDatePicker_data() {
        // 0 stands for a mouse click; other values are the key code itself, which the test passes
        // straight to keyClick().
        QTest::addColumn<int>("way");
        QTest::newRow("click") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void timeRowOpensTheDatePicker() {
        QFETCH(int, way);
        // The smart pointer closes and deletes the window on each way out, including the early
        // returns made by the QVERIFY macros.
        std::unique_ptr<QQuickWindow> w(load("({})"));
        QVERIFY(w);
        QiMenChartPageState* s = stateOf(w.get());
        QVERIFY(s && !s->isNavigated() && !s->hasCast());
        // 2023-03-04 05:06 CST, picked in the lunar mode.
        const qint64 moment = 1677877560000;
        // Sets a moment and mode that differ from the defaults, so the checks further down can
        // tell values handed to the picker from values it starts with.
        s->onDateConfirm(double(moment), 1);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QQuickItem* row = nullptr;
        // Walks the visual tree depth first and keeps the first visible button with the label. The
        // captured function refers to itself, which is why it is a std::function and not a plain
        // lambda.
        std::function<void(QQuickItem*)> seek = [&](QQuickItem* item) {
            if (!row && item->isVisible() && item->inherits("QQuickAbstractButton")
                && item->property("label").toString() == QStringLiteral("时间"))
                row = item;
            for (QQuickItem* child : item->childItems())
                seek(child);
        };
        seek(w->contentItem());
        QVERIFY2(row, "no 时间 row");
        QObject* sheet = nullptr;
        // A popup is no visual item and can't be found by walking childItems(), so the object tree
        // is searched. QML adds a generated suffix to the class name, hence startsWith; the
        // controller property tells the picker from other popups.
        for (QObject* o : w->findChildren<QObject*>())
            if (o->inherits("QQuickPopup") && o->property("controller").value<QObject*>()
                && QString::fromLatin1(o->metaObject()->className()).startsWith("DateTimePickerSheet"))
                sheet = o;
        QVERIFY2(sheet, "no date sheet");
        // The sheet exists before it is shown. Checking that it is hidden proves that the click or
        // key below is what opens it.
        QVERIFY(!sheet->property("visible").toBool());
        if (way == 0) {
            ovantu::testing::clickOn(w.get(), row);
        } else {
            QVERIFY(ovantu::testing::tabUntil(w.get(), ovantu::testing::focusOn(row)));
            QTest::keyClick(w.get(), Qt::Key(way));
        }
        // opened turns true when the opening transition has ended, visible already when it begins.
        // Keys sent before that point may not reach the sheet.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), deadline());
        QObject* controller = sheet->property("controller").value<QObject*>();
        QCOMPARE(controller->property("finalTime").toLongLong(), moment);
        QCOMPARE(controller->property("mode").toInt(), 1);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        // Closing is animated too, so the test waits for the sheet to vanish before it reads the
        // state again.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
        QCOMPARE(qint64(s->clockMilliseconds()), moment);
        QCOMPARE(s->pickerMode(), 1);
    }

    void inPlacePromptThenChart() {
        std::unique_ptr<QQuickWindow> w(load("({})"));
        QVERIFY(w);
        QiMenChartPageState* s = stateOf(w.get());
        QVERIFY(s);
        QVERIFY(!s->hasCast());
        // The nine palaces exist before any cast, so the page can lay out its grid behind the
        // prompt.
        QCOMPARE(s->palaces().size(), 9);
        shoot(w.get(), "qimen_page_prompt.png");
        // A set moment makes the picture independent of the clock. The fields left out of the
        // braces are zero.
        s->setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s->onCastNow();
        QVERIFY(s->hasCast());
        shoot(w.get(), "qimen_page_cast.png");
    }

    void pushedShowsTheChartAtOnceAndTheSheet() {
        std::unique_ptr<QQuickWindow> w(load("({ isNavigated: true, id: 0, index: 0, result: {} })"));
        QVERIFY(w);
        QiMenChartPageState* s = stateOf(w.get());
        QVERIFY(s->isNavigated());
        // 2 is the flying plate, the value that the 飞盘 radio sets in
        // theVeilTakesEveryTapUntilReset().
        s->setPanType(2);
        s->onCastNow();
        shoot(w.get(), "qimen_page_pushed.png");
        auto* page = w->findChild<QObject*>("page");
        // The centre is looked up by its luoshu number, because the order of the list need not
        // follow the palace numbers.
        QVariantMap centre;
        for (const QVariant& p : s->palaces())
            if (p.toMap().value("luoshu").toInt() == 5)
                centre = p.toMap();
        // The function is found by name and argument types, so Q_ARG has to name bool and QVariant
        // exactly. The outer QVariant wraps the map as the single untyped value that the QML
        // function takes.
        QMetaObject::invokeMethod(page, "openPalaceSheet", Q_ARG(bool, true), Q_ARG(QVariant, QVariant(centre)));
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        shoot(w.get(), "qimen_page_sheet.png");
    }

    // The item of a radio (LabeledRadio) by its label, under the page.
    static QQuickItem* radioLabelled(QQuickItem* root, const QString& label) {
        for (QQuickItem* child : root->childItems()) {
            // A label alone is not enough, since other items may show the same text. A valid
            // groupValue marks the item as a radio. The search goes depth first and ends at the
            // first match.
            if (child->property("label").toString() == label && child->property("groupValue").isValid())
                return child;
            if (QQuickItem* found = radioLabelled(child, label))
                return found;
        }
        return nullptr;
    }
    // A click on the label text of a radio (its right half), in window coordinates.
    static void clickLabel(QQuickWindow* w, const QString& label) {
        QQuickItem* radio = radioLabelled(w->contentItem(), label);
        QVERIFY2(radio, qPrintable(label));
        // Three quarters of the width lands on the text and not on the circle: a radio of 100 by
        // 20 is hit at (75, 10). Scene coordinates are window coordinates, which mouseClick()
        // expects.
        const QPointF p = radio->mapToScene(QPointF(radio->width() * 0.75, radio->height() / 2));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p.toPoint());
    }

    // Clicks the same labels twice, first on a page that has cast and then after resetParams().
    // The second round matters: it proves that the clicks do hit the radios, so that the unchanged
    // values of the first round come from the veil and not from a miss.
    void theVeilTakesEveryTapUntilReset() {
        std::unique_ptr<QQuickWindow> w(load("({})"));
        QVERIFY(w);
        QiMenChartPageState* s = stateOf(w.get());
        s->setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s->onCastNow();
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        // Kept from before the clicks, so that a silent new cast with other options would show up
        // as a different text.
        const QString text = s->chartText();
        for (const char* label : {"飞盘", "阳艮阴坤", "置润", "建宗"})
            clickLabel(w.get(), QString::fromUtf8(label));
        // These are the values the page starts with: rotating plate, attach type 0 and ju type 0,
        // which together read 茅山转盘.
        QCOMPARE(s->panType(), 1);
        QCOMPARE(s->attachType(), 0);
        QCOMPARE(s->juType(), 0);
        QCOMPARE(s->methodLabel(), QStringLiteral("茅山转盘"));
        QCOMPARE(s->chartText(), text);
        // Takes the page back to the state before the cast, which lifts the veil. The wait lets
        // the scene catch up before the next click is aimed by item positions.
        s->resetParams();
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        clickLabel(w.get(), QStringLiteral("飞盘"));
        clickLabel(w.get(), QStringLiteral("阳艮阴坤"));
        clickLabel(w.get(), QStringLiteral("置润"));
        QCOMPARE(s->panType(), 2);
        QCOMPARE(s->attachType(), 1);
        // The radio is labelled 置润 while the method name is written 置闰, so the two strings differ
        // on purpose in this test.
        QCOMPARE(s->methodLabel(), QStringLiteral("置闰飞盘"));
    }

    // Pictures of what a user sees, in both themes: the rotating chart with its
    // lodged stems and the flying chart, in place and pushed, and the form.
    void picturesInBothThemes() {
        // The theme is put into the registry before any window is loaded, so the QML shares this
        // instance and follows setDark().
        auto* theme = ControllerRegistry::instance().put<ovantu::AppTheme>();
        for (bool dark : {false, true}) {
            theme->setDark(dark);
            const QString suffix = dark ? "_dark.png" : "_light.png";
            for (bool pushed : {false, true}) {
                std::unique_ptr<QQuickWindow> w(
                    load(pushed ? "({ isNavigated: true, id: 0, index: 0, result: {} })" : "({})"));
                QVERIFY(w);
                QiMenChartPageState* s = stateOf(w.get());
                s->setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
                s->onCastNow();
                const QString where = pushed ? "pushed" : "inplace";
                shoot(w.get(), qPrintable("qimen_rotating_" + where + suffix));
                // The first cast has to be undone before the plate type changes. The date is then
                // set again so that both pictures show the same moment.
                s->resetParams();
                s->setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
                s->setPanType(2);
                s->onCastNow();
                shoot(w.get(), qPrintable("qimen_flying_" + where + suffix));
            }
            // The input form is a page of its own, so it needs another window than the one load()
            // builds.
            QQmlComponent component(m_engine);
            component.setData(R"(
import QtQuick
import QtQuick.Window
import Ovantu.QiMen
Window {
    width: 1280; height: 768; visible: true
    color: "transparent"
    QiMenInputPage { anchors.fill: parent }
}
)", QUrl());
            // The pointer holds the root object of the component, which is the window itself, and
            // deletes it at the end of each theme round.
            std::unique_ptr<QObject> root(component.create());
            QVERIFY2(root, qPrintable(component.errorString()));
            auto* w = qobject_cast<QQuickWindow*>(root.get());
            QVERIFY(QTest::qWaitForWindowExposed(w));
            shoot(w, qPrintable("qimen_input" + suffix));
        }
        // The theme outlives this test in the registry, so the next one would otherwise start
        // dark.
        theme->setDark(false);
    }

    // Every text of the chart page (rotating and flying, in place and pushed,
    // with the palace sheet open) and of the input form stands out from its
    // surface in both themes. Left out: the marks whose colours the design
    // fixes (red, purple and green marks, the grey labels and placeholders).
    void readableInBothThemes() {
        // The green is also the light theme's primary; white on it is a button's label.
        ovantu::testsupport::Readability fixed{{QColor("#A12B10"), QColor("#994290"), QColor("#34A471"), QColor("#9E9E9E"),
                                                QColor("#C4C4C4")},
                                               {{QColor("#FFFFFF"), QColor("#34A471")}}};
        auto* theme = ControllerRegistry::instance().put<ovantu::AppTheme>();
        // Findings from all combinations of theme, page and plate are gathered and reported
        // together at the end, so one run shows the complete list and not just the first hit.
        QStringList problems;
        for (bool dark : {false, true}) {
            theme->setDark(dark);
            const QString suffix = dark ? "dark" : "light";
            for (bool pushed : {false, true}) {
                std::unique_ptr<QQuickWindow> w(
                    load(pushed ? "({ isNavigated: true, id: 0, index: 0, result: {} })" : "({})"));
                QVERIFY(w);
                // Gives the window the colour of the theme's page background, so that text on
                // transparent parts is measured against what belongs behind it.
                w->setColor(theme->pageBackground());
                QiMenChartPageState* s = stateOf(w.get());
                const QString where = pushed ? "pushed" : "inplace";
                for (int pan : {1, 2}) {
                    // Each round starts with a reset because the cast of the round before has
                    // locked the parameters. After that the date and plate type can be set again.
                    s->resetParams();
                    s->setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
                    s->setPanType(pan);
                    s->onCastNow();
                    // Typed text too.
                    w->findChild<QObject*>("questionField")->setProperty("text", QStringLiteral("问工作"));
                    problems << ovantu::testsupport::unreadableTexts(
                        w.get(), fixed, 60, QStringLiteral("qimen-readable-%1-%2-%3").arg(where).arg(pan).arg(suffix));
                }
                // The sheet is opened once per theme, on the pushed page, after both plates have
                // been checked without it. Opened earlier it would lie over the texts of the page.
                if (pushed) {
                    QVariantMap palace = s->palaces().value(0).toMap();
                    QMetaObject::invokeMethod(w->findChild<QObject*>("page"), "openPalaceSheet", Q_ARG(bool, true),
                                              Q_ARG(QVariant, QVariant(palace)));
                    QVERIFY(ovantu::testsupport::waitSettled(w.get()));
                    auto* sheet = w->findChild<QObject*>("qimenPalaceSheet");
                    QVERIFY(sheet);
                    // A popup isn't an item itself. Its contentItem has the popup's visual item as
                    // parent, and starting there limits the check to texts in the sheet.
                    auto* sheetItem = sheet->property("contentItem").value<QQuickItem*>()->parentItem();
                    problems << ovantu::testsupport::unreadableTexts(
                        w.get(), fixed, 8, QStringLiteral("qimen-readable-sheet-%1").arg(suffix), sheetItem);
                }
            }
            QQmlComponent component(m_engine);
            component.setData(R"(
import QtQuick
import QtQuick.Window
import Ovantu.Controls
import Ovantu.QiMen
Window {
    width: 1280; height: 768; visible: true
    color: Theme.pageBackground
    QiMenInputPage { anchors.fill: parent }
}
)", QUrl());
            std::unique_ptr<QObject> root(component.create());
            QVERIFY2(root, qPrintable(component.errorString()));
            auto* w = qobject_cast<QQuickWindow*>(root.get());
            QVERIFY(QTest::qWaitForWindowExposed(w));
            problems << ovantu::testsupport::unreadableTexts(w, fixed, 8, QStringLiteral("qimen-readable-input-%1").arg(suffix));
        }
        theme->setDark(false);
        // Empty strings report nothing, so they are taken out before isEmpty() decides.
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // Qt Quick returns the focus to the item that had it when a popup closes, which would put the
    // cursor back into a text field. The test runs this once from each of the two fields.
    void closingThePalaceSheetDropsTheTextFocus() {
        std::unique_ptr<QQuickWindow> w(load("({ isNavigated: true, id: 0, index: 0, result: {} })"));
        QVERIFY(w);
        QiMenChartPageState* s = stateOf(w.get());
        QList<QQuickItem*> fields;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            // inherits() also matches types derived from TextEdit, such as the text areas of Qt
            // Quick Controls, without needing their private headers.
            if (item->inherits("QQuickTextEdit"))
                fields << item;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(w->contentItem());
        QCOMPARE(fields.size(), 2);  // question and judgement
        for (QQuickItem* field : fields) {
            field->forceActiveFocus();
            // Confirms the starting point: if the field never had the focus, the checks after
            // closing would pass without showing anything.
            QVERIFY(field->hasActiveFocus());
            QMetaObject::invokeMethod(w->findChild<QObject*>("page"), "openPalaceSheet", Q_ARG(bool, false),
                                      Q_ARG(QVariant, s->palaces().value(0)));
            QVERIFY(ovantu::testsupport::waitSettled(w.get()));
            auto* sheet = w->findChild<QObject*>("qimenPalaceSheet");
            QVERIFY(sheet);
            QMetaObject::invokeMethod(sheet, "close");
            QVERIFY(ovantu::testsupport::waitSettled(w.get()));
            // Both fields are checked whichever had the focus, since it must not move on to the
            // other one either.
            QVERIFY(!fields[0]->hasActiveFocus());
            QVERIFY(!fields[1]->hasActiveFocus());
        }
    }

    // The nine palaces are one Tab stop: the mark stands on the first, the
    // arrows move it in the Lo Shu square, Enter taps the palace under it as
    // a click on that palace does. Both themes, the mark photographed.
    void palacesByKeys() {
        auto* theme = ovantu::sharedController<ovantu::AppTheme>();
        for (const bool dark : {false, true}) {
            theme->setDark(dark);
            std::unique_ptr<QQuickWindow> w(load("({ isNavigated: true, id: 0, index: 0, result: {} })"));
            QVERIFY(w);
            QQuickItem* grid = ovantu::testing::findItemByName(w->contentItem(), "palaceGrid");
            QVERIFY(grid);
            // palaceTapped is declared in QML and has no C++ member to point to, so the spy names
            // it by its signature string.
            QSignalSpy taps(grid, SIGNAL(palaceTapped(bool,QVariant)));
            // Taken while the grid has no focus, as the picture against which the drawn mark is
            // compared.
            const QImage before = w->grabWindow();
            QVERIFY(ovantu::testing::tabUntil(w.get(), ovantu::testing::focusOn(grid)));
            QCOMPARE(grid->property("markedIndex").toInt(), 0);
            QVERIFY(ovantu::testing::drawnDifferently(w.get(), grid, before));
            // markedIndex counts the cells row by row from 0. From 1, Down would reach the centre
            // 4 and so goes on to 7; later Right from 3 passes the same cell and arrives at 5.
            QTest::keyClick(w.get(), Qt::Key_Right);
            QCOMPARE(grid->property("markedIndex").toInt(), 1);
            // A rotating plate: its empty centre takes no cursor, Down
            // passes it for the palace below.
            QTest::keyClick(w.get(), Qt::Key_Down);
            QCOMPARE(grid->property("markedIndex").toInt(), 7);
            QTest::keyClick(w.get(), Qt::Key_Left);
            QCOMPARE(grid->property("markedIndex").toInt(), 6);
            QTest::keyClick(w.get(), Qt::Key_Up);
            QCOMPARE(grid->property("markedIndex").toInt(), 3);
            QTest::keyClick(w.get(), Qt::Key_Right);
            QCOMPARE(grid->property("markedIndex").toInt(), 5);
            QTest::keyClick(w.get(), Qt::Key_Left);
            QCOMPARE(grid->property("markedIndex").toInt(), 3);
            w->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("shots-charts/qimen-palace-%1.png")).arg(dark ? "dark" : "light"));
            QTest::keyClick(w.get(), Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(taps.count(), 1, deadline());
            // The palace map crosses from QML as a script value.
            const auto palaceOf = [](const QList<QVariant>& tap) {
                return qvariant_cast<QJSValue>(tap.value(1)).toVariant().toMap();
            };
            // takeFirst() also empties the spy, so the click further down is again expected to
            // bring the count to exactly 1.
            const QList<QVariant> byKey = taps.takeFirst();
            // Two empty maps would compare equal at the end, so the palace from the key press must
            // hold data.
            QVERIFY(!palaceOf(byKey).isEmpty());
            // The sheet the tap may open is closed by Escape before the click,
            // once it stands open (rising, it takes no key).
            if (auto* sheet = w->findChild<QObject*>("qimenPalaceSheet"); sheet && sheet->property("visible").toBool()) {
                QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), deadline());
                QVERIFY(ovantu::testsupport::waitSettled(w.get()));
                QTest::keyClick(w.get(), Qt::Key_Escape);
                QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
            }
            // The fourth palace in the window (row 2, column 1), clicked.
            QQuickItem* cells = grid->property("contentItem").value<QQuickItem*>();
            // The content item can hold helper items besides the cells. Keeping the rectangles
            // alone leaves the nine palaces, and position 3 is the cell on which the key mark last
            // stood.
            QVERIFY(cells);
            QList<QQuickItem*> palaces;
            for (QQuickItem* c : cells->childItems())
                if (c->inherits("QQuickRectangle"))
                    palaces << c;
            QCOMPARE(palaces.size(), 9);
            ovantu::testing::clickOn(w.get(), palaces.at(3));
            QTRY_COMPARE_WITH_TIMEOUT(taps.count(), 1, deadline());
            const QList<QVariant> byClick = taps.takeFirst();
            // Key and click must agree in both signal arguments, the flag and the palace. The
            // palaces are compared as plain maps because script values have no useful equality
            // here.
            QCOMPARE(byKey.value(0), byClick.value(0));
            QCOMPARE(palaceOf(byKey), palaceOf(byClick));
        }
        theme->setDark(false);
    }

    // 排盘 of the input form by Tab and Enter hands over what the click does.
    void inputFormCastByKeys() {
        auto window = ovantu::testing::showQmlWindow(
            m_engine, QStringLiteral("Ovantu.QiMen"), QStringLiteral("QiMenInputPage { objectName: 'form'; anchors.fill: parent }"),
            1280, 768);
        QVERIFY(window);
        QQuickWindow* w = window.get();
        QQuickItem* form = ovantu::testing::findItemByName(w->contentItem(), "form");
        auto* state = form->property("state").value<ovantu::qimen::pages::QiMenInputPageState*>();
        QVERIFY(state);
        // The session receives its token before the first cast, so the cast by keys and the cast
        // by click run under the same conditions.
        ovantu::sharedController<ovantu::UserSessionController>()->saveToken("t");
        QSignalSpy casts(state, &ovantu::qimen::pages::QiMenInputPageState::result);
        const auto [byKeys, byClick] = ovantu::testing::castByKeysThenClick(
            w, casts, ovantu::testing::findItemByName(w->contentItem(), "castButton"));
        // Without this check, two casts that delivered nothing would count as equal.
        QVERIFY(!byKeys.isEmpty());
        QCOMPARE(byKeys, byClick);
    }

    // Loads the tab page, which hosts both the form and the chart, and checks that it starts on
    // the form. The host state is read through its property, so the test needs no C++ type for it.
    void inputFormAndTabHost() {
        QQmlComponent component(m_engine);
        component.setData(R"(
import QtQuick
import QtQuick.Window
import Ovantu.QiMen
Window {
    width: 1280; height: 768; visible: true
    QiMenTabPage { objectName: "tab"; anchors.fill: parent }
}
)", QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* w = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(ovantu::testsupport::waitSettled(w));
        shoot(w, "qimen_tab_form.png");
        auto* tab = w->findChild<QObject*>("tab");
        QVERIFY(tab);
        auto* host = tab->property("hostState").value<QObject*>();
        QVERIFY(host);
        QCOMPARE(host->property("showingChart").toBool(), false);
    }
};

// Creates the application object and runs the private slots in the order of their declaration. The
// class has Q_OBJECT and is defined in a .cpp, so the moc output has to be included after it.
QTEST_MAIN(ChartPageGuiTest)
#include "chart_page_gui.moc"
