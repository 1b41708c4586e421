// The Jin Kou pages on screen (offscreen): the input page in its three modes,
// the chart page pushed and in place with the board and the single palace,
// the board's marks and fonts, the menu sheet, and the 金口 tab in both
// service modes; screenshots in both themes under the temp folder.
#include "Deadline.h"
#include "QmlWarnings.h"
#include "Settle.h"
#include "TestFolder.h"
#include "calendar/DateTime.h"
#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/Navigator.h"
#include "frame/SettingsController.h"
#include "jinkou/pages/JinKouBoardStyle.h"
#include "jinkou/pages/JinKouChartPageState.h"
#include "jinkou/pages/JinKouInputPageState.h"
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

#include <algorithm>
#include <functional>

#include "ReadabilityTesting.h"
#include "QmlWindowTesting.h"
#include "KeyCasting.h"
#include "TestStore.h"
#include "JinKouCastRequest.h"

using ovantu::testsupport::deadline;

// Statically linked QML plugins need a reference from the program. Without these lines the linker
// may drop them, and the imports in the test windows would fail at run time.
Q_IMPORT_QML_PLUGIN(Ovantu_JinKouPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)

using namespace ovantu;
using namespace ovantu::jinkoupages;
using ovantu::testing::showQmlWindow;

namespace {

// Walks the visual tree depth first and returns the first match, hidden items included, so finding
// an item says nothing about its being shown. A null root gives null, which lets calls be nested.
// Dialogs and sheets are not items and have to be found through findChild.
QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findNamed(child, name))
            return found;
    return nullptr;
}

// Appends to the list without clearing it, so callers pass an empty one. isVisible() takes the
// ancestors into account, so texts inside a hidden panel are left out even though the walk goes
// through it. inherits() also catches QML types derived from Text.
void collectTexts(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item)
        return;
    if (item->inherits("QQuickText") && item->isVisible()
        && !item->property("text").toString().isEmpty())
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collectTexts(child, out);
}

// Read by the captureless clock lambda at each call, so it has to live outside the test class.
qint64 g_now = 0;

} // namespace

class PageGuiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> m_store;
    // Made in init and deleted in cleanup. The windows are locals of the test functions and so are
    // gone before the engine they were created with.
    QQmlEngine* m_engine = nullptr;

    // The caller owns the window, and it closes at the end of the caller's scope. Loops that show
    // several windows rely on this to have one at a time.
    std::unique_ptr<QQuickWindow> show(const QString& body, int width = 1280, int height = 1100)
    {
        return showQmlWindow(m_engine, QStringLiteral("Ovantu.JinKou"), body, width, height);
    }

    // Waits for the window to settle before grabbing it, so a running fade does not end up in the
    // picture. A failing QVERIFY here marks the test as failed but leaves this helper only; the
    // caller goes on.
    void shoot(QQuickWindow* window, const QString& name)
    {
        QVERIFY(ovantu::testsupport::waitSettled(window));
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile("jinkou-" + name + ".png")));
    }

    // Gives null when the property is missing or holds another type, which is why some callers
    // verify the result. The page itself must not be null.
    JinKouChartPageState* chartStateOf(QQuickItem* page)
    {
        return qvariant_cast<JinKouChartPageState*>(page->property("chartState"));
    }

private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        m_store = std::make_unique<TestStore>();
        g_now = msOf(2024, 7, 10, 20, 53);
        JinKouChartPageState::setClockForTesting([] { return g_now; });
        sharedController<UserSessionController>()->saveToken("t");
        m_engine = new QQmlEngine(this);
        // The imported modules are compiled into the program as resources, and this is the path
        // where the engine looks for them.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanup()
    {
        // The theme belongs to a shared controller and outlives the test. Cleanup also runs after
        // a failure, so a test that stops in the dark theme does not pass it on.
        sharedController<AppTheme>()->setDark(false);
        // The engine goes before the store, so QML objects still alive in it are not left running
        // on a store that has been removed.
        delete m_engine;
        m_engine = nullptr;
        m_store.reset();
    }

    // The mode switch is the shared segmented control: three segments in a
    // row, each chosen by a click, filled in the theme's primary when chosen
    // and on the surface variant when not, in both themes; a click shows its
    // mode's rows. Each mode in both themes under the temp folder.
    void inputPageModes()
    {
        auto window = show("JinKouInputPage { objectName: 'page'; anchors.fill: parent }", 900, 700);
        QVERIFY(window);
        auto* page = findNamed(window->contentItem(), "page");
        auto* state = qvariant_cast<JinKouInputPageState*>(page->property("inputState"));
        QVERIFY(state);
        QList<QQuickItem*> segments;
        // The lambda calls itself, which needs a named std::function. The class name is compared
        // by its start because the engine appends a suffix to the names of QML types.
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"SegmentButton"))
                segments << item;
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(page);
        QCOMPARE(segments.size(), 3);
        // The order of the child items need not be the order on screen, so the segments are sorted
        // by their scene position. From here on the index of a segment equals its mode.
        std::sort(segments.begin(), segments.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x();
        });
        const QStringList texts{"时间", "干支", "报数"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(segments[i]->property("text").toString(), texts[i]);
            // Equal heights in the scene show that the three stand in one row and have not
            // wrapped.
            QCOMPARE(segments[i]->mapToScene(QPointF()).y(), segments[0]->mapToScene(QPointF()).y());
        }
        // A row each mode alone shows.
        const QStringList rows{"timeRow", "pillar0", "numberRow"};
        // Goes down visible branches only and stops at the first hidden item. findNamed would also
        // report the rows of the panels that are not chosen.
        const auto shown = [&](const QString& name) {
            std::function<bool(QQuickItem*)> seek = [&](QQuickItem* item) {
                if (!item->isVisible())
                    return false;
                if (item->objectName() == name)
                    return true;
                const auto children = item->childItems();
                return std::any_of(children.cbegin(), children.cend(), seek);
            };
            return seek(page);
        };
        auto* theme = sharedController<AppTheme>();
        for (bool dark : {false, true}) {
            theme->setDark(dark);
            // No mode follows itself, not even across the themes, where 2 is followed by 1, so
            // each click has to change something. Mode 2 is reached from both 1 and 0, and its
            // second picture replaces the first.
            for (int mode : {1, 2, 0, 2}) {
                QQuickItem* segment = segments[mode];
                QTest::mouseClick(window.get(), Qt::LeftButton, {},
                                  segment->mapToScene(QPointF(segment->width() / 2, segment->height() / 2)).toPoint());
                QTRY_COMPARE_WITH_TIMEOUT(state->inputMode(), mode, deadline());
                // Looks at all three segments after each click, so one that stays checked, or a
                // row that stays visible from the previous mode, is noticed too.
                for (int i = 0; i < 3; ++i) {
                    QCOMPARE(segments[i]->property("checked").toBool(), i == mode);
                    QCOMPARE(shown(rows[i]), i == mode);
                }
                // The colours are read from a grabbed picture, so any transition started by the
                // click has to be over first.
                QVERIFY(ovantu::testsupport::waitSettled(window.get()));
                const QImage grab = window->grabWindow();
                for (int i = 0; i < 3; ++i) {
                    // Beside the label, inside the rounded corners.
                    const QPoint at = segments[i]->mapToScene(QPointF(8, segments[i]->height() / 2)).toPoint();
                    // The scene point serves directly as a pixel position, which holds while the
                    // picture has one pixel per scene unit. rgb() leaves the alpha out of the
                    // comparison.
                    QCOMPARE(grab.pixelColor(at).rgb(), (i == mode ? theme->primary() : theme->surfaceVariant()).rgb());
                }
                QVERIFY(grab.save(ovantu::testsupport::shotFile(
                    QStringLiteral("jinkou-input-%1-%2.png").arg(mode).arg(dark ? "dark" : "light"))));
            }
        }
    }

    // Each mode from a click on empty space: Tab reaches every row that
    // opens a picker (and, on 干支, each pillar cell) with the mark drawn on
    // it; Enter on a row opens its picker; Space on the dice draws a di-fen;
    // and 排盘 by Tab and Enter hands over what the click hands over.
    void inputPageByKeys_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rowStops");
        QTest::addColumn<QString>("marked");
        // 月将, 地分, the two 年命 rows and the mode's own rows.
        QTest::newRow("时间") << 0 << 6 << "timeRow";
        // Four shared rows and four pillar cells make 8 stops. The time mode has two rows of its
        // own, 4 + 2 = 6, and the number mode one, 4 + 1 = 5.
        QTest::newRow("干支") << 1 << 8 << "pillar2";
        QTest::newRow("报数") << 2 << 5 << "numberRow";
    }
    void inputPageByKeys()
    {
        QFETCH(int, mode);
        QFETCH(int, rowStops);
        QFETCH(QString, marked);
        sharedController<UserSessionController>()->saveToken("t");
        // The window keeps the focus as the application's does: a click on
        // empty space leaves nothing focused.
        auto window = show("JinKouInputPage { objectName: 'page'; anchors.fill: parent }\nFocusKeeper {}", 900, 760);
        QVERIFY(window);
        auto* page = findNamed(window->contentItem(), "page");
        auto* state = qvariant_cast<JinKouInputPageState*>(page->property("inputState"));
        QVERIFY(state);
        testing::clickOn(window.get(), findNamed(page, QStringLiteral("segment%1").arg(mode)));
        QTRY_COMPARE_WITH_TIMEOUT(state->inputMode(), mode, deadline());
        // The click on the segment may have left the focus there. Dropping it makes the Tab walk
        // start from nothing, as it does for a user who has just clicked beside the controls.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(450, 5));

        int rows = 0;
        const QList<QQuickItem*> stops = testing::tabWalk(window.get());
        // Checked before the loop, which reads the object name of each stop without a null test.
        QVERIFY(!stops.contains(nullptr));
        for (QQuickItem* focused : stops) {
            // The walk also meets other controls, such as the buttons, so only row buttons and
            // pillar cells are counted.
            if (focused->objectName() == u"rowButton" || focused->objectName().startsWith(u"pillar"))
                ++rows;
        }
        QCOMPARE(rows, rowStops);

        QQuickItem* target = findNamed(page, marked);
        QVERIFY(target);
        // The empty band above the segments drops the focus.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(450, 5));
        // The picture without focus. It is taken after the mode switch, so the focus mark is what
        // should differ when the target is drawn again.
        const QImage before = window->grabWindow();
        QVERIFY(testing::tabUntil(window.get(), testing::focusOn(target)));
        // Besides saving the picture, shoot waits for the window to settle, so the comparison that
        // follows sees the finished mark.
        shoot(window.get(), QStringLiteral("key-%1").arg(marked));
        QVERIFY(testing::drawnDifferently(window.get(), target, before));

        QSignalSpy casts(state, &JinKouInputPageState::cast);
        if (mode == 0) {
            const QString diFen = state->diFenText();
            bool changed = false;
            // A throw may draw the di-fen already shown, so one unchanged result proves nothing.
            // With twelve equally likely branches, eight such throws in a row have a chance of one
            // in 12 to the power of 8.
            for (int i = 0; i < 8 && !changed; ++i) {
                // The focus is brought back to the dice before each throw, so the loop does not
                // depend on where the focus stays after Space.
                QVERIFY(testing::tabUntil(window.get(), testing::focusOn(findNamed(page, "randomDiFen"))));
                QTest::keyClick(window.get(), Qt::Key_Space);
                changed = state->diFenText() != diFen;
            }
            QVERIFY2(changed, "Space on the dice drew no other di-fen in eight throws");
            const auto [byKeys, byClick] =
                testing::castByKeysThenClick(window.get(), casts, findNamed(page, "castButton"));
            // Two empty maps would also compare equal, so the cast by keys has to have handed
            // something over before the two are compared.
            QVERIFY(!byKeys.isEmpty());
            QCOMPARE(byKeys, byClick);
        }
        if (mode == 2) {
            QVERIFY(testing::tabUntil(window.get(), testing::focusOn(target)));
            QTest::keyClick(window.get(), Qt::Key_Return);
            // The dialog is a popup and not an item in the page's visual tree, so it is looked up
            // among the window's object children.
            QObject* dialog = window->findChild<QObject*>("numberDialog");
            QVERIFY(dialog);
            // A popup counts as opened once its enter transition is over, hence the wait after the
            // key press.
            QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        }
    }

    // 报数 without a confirmed number: 排盘 shows "请输入数字" and hands over
    // nothing; a typed number left unconfirmed counts for none.
    void numberModeWithoutANumberCastsNothing()
    {
        auto window = show("JinKouInputPage { objectName: 'page'; anchors.fill: parent }", 900, 700);
        QVERIFY(window);
        auto* page = findNamed(window->contentItem(), "page");
        auto* state = qvariant_cast<JinKouInputPageState*>(page->property("inputState"));
        QVERIFY(state);
        QSignalSpy casts(state, &JinKouInputPageState::cast);
        // Watches the shared service, so messages from anywhere in the page arrive here. The
        // checks below search the whole list for the text and do not rely on its position.
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        // The page's other toasts (a case list query with no service) come too.
        const auto toasted = [&](const QString& text) {
            for (const auto& t : toasts) {
                if (t.value(0).toString() == text)
                    return true;
            }
            return false;
        };
        // The visual tree: a Repeater's tab buttons have no object parent.
        std::function<QQuickItem*(QQuickItem*, const std::function<bool(QQuickItem*)>&)> first =
            [&first](QQuickItem* item, const std::function<bool(QQuickItem*)>& match) -> QQuickItem* {
            if (match(item))
                return item;
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = first(child, match))
                    return found;
            }
            return nullptr;
        };
        // QVERIFY inside the lambda returns from the lambda only. A missing item is reported and
        // not clicked, but the test function carries on.
        const auto tap = [&](QQuickItem* item) {
            QVERIFY(item);
            QTest::mouseClick(window.get(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        // The visible one of the items named `name` (each mode's panel has its own rows).
        const auto shown = [&](const QString& name) -> QQuickItem* {
            return first(window->contentItem(),
                         [&](QQuickItem* i) { return i->objectName() == name && i->isVisible(); });
        };
        QQuickItem* numberTab = first(window->contentItem(), [](QQuickItem* i) {
            return i->inherits("QQuickTabButton") && i->property("text").toString() == QStringLiteral("报数");
        });
        tap(numberTab);
        QTRY_COMPARE_WITH_TIMEOUT(state->inputMode(), 2, deadline());

        // Drops what was shown while the page was loading and the mode changed, so the message
        // found below comes from this cast.
        toasts.clear();
        tap(shown("castButton"));
        QCOMPARE(casts.count(), 0);
        QVERIFY(toasted(QStringLiteral("请输入数字")));

        // Typed in the dialog, then 取消: still no confirmed number.
        tap(shown("numberRow"));
        auto* dialog = window->findChild<QObject*>("numberDialog");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        // The search for the field and the two buttons walks items, and the dialog is not one, so
        // it starts from the dialog's content item.
        QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
        QVERIFY(content);
        auto* field = findNamed(content, "numberDialogField");
        QVERIFY(field);
        // The field has the keys at once.
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), deadline());
        // Typed without a click into the field, which works because the wait above has made sure
        // that the field has the keyboard focus.
        QTest::keyClick(window.get(), '7');
        QQuickItem* cancel = findNamed(content, "numberCancel");
        QQuickItem* confirm = findNamed(content, "numberConfirm");
        QVERIFY(cancel && confirm);
        tap(cancel);
        // Waits for visible and not for opened: opened turns false as soon as closing begins,
        // while visible stays true until the exit transition ends. A click made earlier could
        // still meet the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        toasts.clear();
        tap(shown("castButton"));
        QCOMPARE(casts.count(), 0);
        QVERIFY(toasted(QStringLiteral("请输入数字")));

        // Confirmed: 排盘 hands over the number's hour.
        tap(shown("numberRow"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), deadline());
        // The field keeps the text typed before 取消, although the cast in between showed that it
        // does not count as confirmed.
        QCOMPARE(field->property("text").toString(), QStringLiteral("7"));
        // End removes a selection and puts the caret behind the old 7, Backspace deletes it, and
        // the new 7 is typed in its place. The field again holds one digit, whether or not its
        // text was selected when the dialog reopened.
        QTest::keyClick(window.get(), Qt::Key_End);
        QTest::keyClick(window.get(), Qt::Key_Backspace);
        QTest::keyClick(window.get(), '7');
        tap(confirm);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        tap(shown("castButton"));
        // The spy has been counting since the start of the test, so 1 also confirms that the two
        // refused attempts handed over nothing.
        QCOMPARE(casts.count(), 1);
        const QVariantMap map = casts.at(0).at(0).toMap();
        // The type is the mode plus one, 2 + 1 = 3. The number 7 gives the hour index 7 - 1 = 6.
        QCOMPARE(map.value("type").toInt(), 3);
        QCOMPARE(map.value("canShu").toMap().value("sc").toInt(), 6);
    }

    void pushedAndInPlaceChart_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("dark");
        // Two ways in, two views and two themes give eight rows. The row names, such as
        // route-single-dark, match the names of the pictures.
        for (bool pushed : {true, false})
            for (bool single : {false, true})
                for (bool dark : {false, true})
                    QTest::addRow("%s-%s-%s", pushed ? "route" : "inplace", single ? "single" : "board",
                                  dark ? "dark" : "light")
                        << pushed << single << dark;
    }
    void pushedAndInPlaceChart()
    {
        QFETCH(bool, pushed);
        QFETCH(bool, single);
        QFETCH(bool, dark);
        // Written before the page exists, since the state takes the view from the settings when it
        // is initialised.
        sharedController<SettingsController>()->setBoolValue("isSingle", single);
        sharedController<AppTheme>()->setDark(dark);
        const QVariantMap request = castRequest(msOf(2024, 7, 10, 20, 53), 1);
        auto window = show("JinKouChartPage { objectName: 'page'; anchors.fill: parent }", pushed ? 1280 : 1060);
        QVERIFY(window);
        // The page is built without arguments, then given them as the route
        // or the tab does; initState reads them again.
        auto* page = findNamed(window->contentItem(), "page");
        auto* state = chartStateOf(page);
        QVERIFY(state);
        // A pushed page gets the request inside the route arguments, together with isNavigated. In
        // place, the arguments are empty and the request comes as the second parameter. The state
        // has to reach the same cast date and view either way.
        if (pushed)
            state->initState({{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", request}});
        else
            state->initState({}, request);
        QCOMPARE(state->castDate(), msOf(2024, 7, 10, 20, 53));
        QCOMPARE(state->isSingle(), single);
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        auto* appBar = findNamed(window->contentItem(), "appBar");
        QVERIFY(appBar);
        QCOMPARE(appBar->isVisible(), pushed);
        auto* area = findNamed(window->contentItem(), "chartArea");
        // Measured from the page's own left edge, so the place of the page within the window does
        // not enter into it.
        QCOMPARE(area->mapToItem(page, QPointF(0, 0)).x(), pushed ? 180.0 : 110.0);
        // The board and the single palace both exist in either view, and the setting decides which
        // one is visible. That is why both names are found and both are checked.
        QCOMPARE(findNamed(window->contentItem(), "board")->isVisible(), !single);
        QCOMPARE(findNamed(window->contentItem(), "singlePalace")->isVisible(), single);
        // In place the date header carries the menu button.
        auto* header = findNamed(window->contentItem(), "dateHeader");
        QCOMPARE(findNamed(header, "headerButton")->isVisible(), !pushed);
        shoot(window.get(), QStringLiteral("chart-%1-%2-%3")
                                .arg(pushed ? "route" : "inplace", single ? "single" : "board", dark ? "dark" : "light"));
    }

    void givenPillarsHeader()
    {
        const QVariantMap request = castRequest(msOf(2024, 7, 10), 2, {0, 2, 0, 0, 6});
        for (bool pushed : {true, false}) {
            auto window = show("JinKouChartPage { objectName: 'page'; anchors.fill: parent }");
            auto* state = chartStateOf(findNamed(window->contentItem(), "page"));
            // The request is passed as the second parameter in both cases, so isNavigated makes
            // the difference between the pushed and the in-place header.
            state->initState(pushed ? QVariantMap{{"isNavigated", true}, {"result", request}} : QVariantMap{}, request);
            QVERIFY(ovantu::testsupport::waitSettled(window.get()));
            auto* header = findNamed(window->contentItem(), "dateHeader");
            // Pushed: no date header; in place: a header row with the menu button only.
            QCOMPARE(header->isVisible(), !pushed);
            if (!pushed) {
                // The request carries a date, but a cast from given pillars shows none: the text
                // stays empty while the row remains for its menu button.
                QCOMPARE(findNamed(header, "headerText")->property("text").toString(), QString());
                QVERIFY(findNamed(header, "headerButton")->isVisible());
            }
        }
    }

    void boardMarksAndFonts()
    {
        // The two signs have fixed colours, whatever fallback is passed in. Another text, such as
        // 空, gets the fallback, here black.
        QCOMPARE(JinKouBoardStyle::polarityMarkColor("+", Qt::black), QColor(0xFFF73131));
        QCOMPARE(JinKouBoardStyle::polarityMarkColor("-", Qt::black), QColor(0xFF767676));
        QCOMPARE(JinKouBoardStyle::polarityMarkColor("空", Qt::black), QColor(Qt::black));
        auto* settings = sharedController<SettingsController>();
        for (bool ordinary : {false, true}) {
            // Set before the window is built, so each pass creates its page with the font choice
            // already in force.
            settings->setBoolValue("ordinaryZiTi", ordinary);
            auto window = show("JinKouChartPage { objectName: 'page'; anchors.fill: parent }");
            auto* state = chartStateOf(findNamed(window->contentItem(), "page"));
            state->initState({{"isNavigated", true}, {"result", castRequest(msOf(2024, 7, 10, 20, 53), 1)}});
            QVERIFY(ovantu::testsupport::waitSettled(window.get()));
            QList<QQuickItem*> centre;
            collectTexts(findNamed(window->contentItem(), "centreLines"), centre);
            QVERIFY(!centre.isEmpty());
            bool sawMark = false;
            for (QQuickItem* text : centre) {
                const QString t = text->property("text").toString();
                const QFont font = text->property("font").value<QFont>();
                // The signs are checked for colour and then skipped, because the font rule below
                // holds for the other texts alone.
                if (t == "+" || t == "-") {
                    sawMark = true;
                    QCOMPARE(text->property("color").value<QColor>(), QColor(t == "+" ? 0xFFF73131 : 0xFF767676));
                    continue;
                }
                QCOMPARE(font.pixelSize(), ordinary ? 14 : 15);
                // Compares two truth values, so it covers both directions: the hwkt family must be
                // there with the special font and must be absent with the ordinary one.
                QCOMPARE(font.family() == "hwkt", !ordinary);
            }
            // Without a sign among the centre texts, the colour check above would pass without
            // having compared anything.
            QVERIFY(sawMark);
            // The cells keep 12 pixels in both passes, whereas the centre changes between 14 and
            // 15 and the single palace between 16 and 18.
            QList<QQuickItem*> cell;
            collectTexts(findNamed(window->contentItem(), "cell0"), cell);
            QVERIFY(!cell.isEmpty());
            for (QQuickItem* text : cell)
                QCOMPARE(text->property("font").value<QFont>().pixelSize(), 12);
            // A tap on the centre box leads to the single palace, whose lines become visible and
            // can then be collected; collectTexts skips hidden texts.
            state->onCenterBoxTap();
            QVERIFY(ovantu::testsupport::waitSettled(window.get()));
            QList<QQuickItem*> single;
            collectTexts(findNamed(window->contentItem(), "singleLines"), single);
            for (QQuickItem* text : single) {
                const QString t = text->property("text").toString();
                if (t != "+" && t != "-")
                    QCOMPARE(text->property("font").value<QFont>().pixelSize(), ordinary ? 16 : 18);
            }
            state->onSinglePalaceTap();
        }
    }

    void menuSheetRows()
    {
        auto window = show("JinKouChartPage { objectName: 'page'; anchors.fill: parent }");
        auto* page = findNamed(window->contentItem(), "page");
        auto* state = chartStateOf(page);
        state->initState({{"isNavigated", true}, {"result", castRequest(msOf(2024, 7, 10, 20, 53), 1)}});
        QObject* sheet = page->findChild<QObject*>("menuSheet");
        QVERIFY(sheet);
        // The sheet is known here as a plain QObject, so its QML functions are called by name
        // through the meta-object.
        QMetaObject::invokeMethod(sheet, "showMenuSheet");
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        QVERIFY(sheet->property("recastRow").toBool());
        // The label names the view the row switches to, not the current one: 单宫 while the board is
        // shown, and 多宫 further down once the single palace is.
        QCOMPARE(sheet->property("singleLabel").toString(), QStringLiteral("单宫"));
        shoot(window.get(), "menu-light");
        QMetaObject::invokeMethod(sheet, "close");
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));

        // Changes to the single palace before the second cast. The label 多宫 at the end shows that
        // the view survives the new initState.
        state->onCenterBoxTap();
        state->initState({{"isNavigated", true}, {"result", castRequest(msOf(2024, 7, 10), 2, {0, 0, 2, 2, 4, 4, 6, 6})}});
        QMetaObject::invokeMethod(sheet, "showMenuSheet");
        // A cast from given pillars offers no recast row, and the sheet has to notice this on the
        // same page object that showed the row for a cast by time.
        QVERIFY(!sheet->property("recastRow").toBool());
        QCOMPARE(sheet->property("singleLabel").toString(), QStringLiteral("多宫"));
    }

    // Every text of the input page's three modes and of the chart page (board
    // and single palace, pushed and in place, the menu sheet open) stands out
    // from its surface in both themes. Left out: the colours the design fixes
    // (the polarity marks, the grey labels).
    void readableInBothThemes()
    {
        // The polarity marks, the grey labels, the five elements' colours, the
        // pillar header's orange and void red, the placeholders, the theme's
        // grey text, and the light theme's primary as text with white on it.
        ovantu::testsupport::Readability fixed{
            {QColor(0xFFF73131), QColor(0xFF767676), QColor("#7A7E83"), QColor("#AFAEB1"), QColor("#9E9E9E"),
             QColor(0xFF1AAD19), QColor(0xFFC0281B), QColor(0xFF8A7226), QColor(0xFFE29636), QColor(0xFF3478F6),
             QColor("#FF5A00"), QColor("#C23B22"), QColor("#C4C4C4"), QColor("#7B7B7B"), QColor("#34A471")},
            {{QColor("#FFFFFF"), QColor("#34A471")}}};
        // Findings from both themes and every page are gathered here and judged at the end, so one
        // run lists them together and does not stop at the first.
        QStringList problems;
        for (bool dark : {false, true}) {
            sharedController<AppTheme>()->setDark(dark);
            const QString theme = dark ? "dark" : "light";
            {
                auto window = show("JinKouInputPage { objectName: 'page'; anchors.fill: parent }", 900, 700);
                QVERIFY(window);
                auto* state = qvariant_cast<JinKouInputPageState*>(findNamed(window->contentItem(), "page")->property("inputState"));
                for (int mode = 0; mode < 3; ++mode) {
                    // Switches the mode through the state and not by a click, since only the
                    // resulting texts matter here.
                    state->onTabChanged(mode);
                    problems << testsupport::unreadableTexts(window.get(), fixed, 6,
                                                             QStringLiteral("jinkou-readable-input%1-%2").arg(mode).arg(theme));
                }
            }
            for (bool pushed : {true, false}) {
                const QString where = pushed ? "route" : "inplace";
                // The loop builds a new window for each way in and each theme, so nothing from the
                // previous chart, such as an open single palace, carries over.
                auto window = show("JinKouChartPage { objectName: 'page'; anchors.fill: parent }", pushed ? 1280 : 1060);
                QVERIFY(window);
                auto* page = findNamed(window->contentItem(), "page");
                auto* state = chartStateOf(page);
                const QVariantMap request = castRequest(msOf(2024, 7, 10, 20, 53), 1);
                if (pushed)
                    state->initState({{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", request}});
                else
                    state->initState({}, request);
                findNamed(window->contentItem(), "questionField")->setProperty("text", QStringLiteral("问工作")); // typed text too
                problems << testsupport::unreadableTexts(window.get(), fixed, 40,
                                                         QStringLiteral("jinkou-readable-board-%1-%2").arg(where, theme));
                state->onCenterBoxTap();
                problems << testsupport::unreadableTexts(window.get(), fixed, 20,
                                                         QStringLiteral("jinkou-readable-single-%1-%2").arg(where, theme));
                // The taps on the centre and on the palace are paired, so the menu sheet is opened
                // over the board again.
                state->onSinglePalaceTap();
                if (pushed) {
                    QObject* sheet = page->findChild<QObject*>("menuSheet");
                    QMetaObject::invokeMethod(sheet, "showMenuSheet");
                    QVERIFY(ovantu::testsupport::waitSettled(window.get()));
                    // The parent of the content item is the popup's own item, which holds the
                    // sheet's background as well as its content. It is passed along so that the
                    // check concerns the sheet and not the page below it.
                    auto* sheetItem = sheet->property("contentItem").value<QQuickItem*>()->parentItem();
                    problems << testsupport::unreadableTexts(window.get(), fixed, 3,
                                                             QStringLiteral("jinkou-readable-menu-%1").arg(theme), sheetItem);
                    // The sheet is closed and the window settled before the window goes out of
                    // scope at the end of the pass.
                    QMetaObject::invokeMethod(sheet, "close");
                    QVERIFY(ovantu::testsupport::waitSettled(window.get()));
                }
            }
        }
        // Reset before the final check, because a failing QVERIFY2 leaves the function at once.
        sharedController<AppTheme>()->setDark(false);
        // A check without findings can contribute an empty string, and such entries would make the
        // list look like a failure.
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void tabRegularModePushesTheRoute()
    {
        auto* navigator = sharedController<Navigator>();
        navigator->start("/home");
        // Created after start, so that the starting route cannot be counted as a push.
        QSignalSpy pushes(navigator, &Navigator::pushRequested);
        auto window = show("JinKouTabPage { objectName: 'tab'; anchors.fill: parent }", 900, 700);
        auto* tab = findNamed(window->contentItem(), "tab");
        auto* host = qvariant_cast<QObject*>(tab->property("hostState"));
        auto* input = findNamed(window->contentItem(), "inputPage");
        auto* inputState = qvariant_cast<JinKouInputPageState*>(input->property("inputState"));
        // A mode changed while the tab runs applies after the next start.
        sharedController<SettingsController>()->setIntValue("isServiceModeVal", 1);
        inputState->onCast();
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(pushes.at(0).at(0).toString(), QStringLiteral("/jinkou/detail"));
        // The signal carries the route first and its arguments third. The cast map travels inside
        // them under result, beside the same isNavigated, id and index entries that the pushed
        // chart test passes by hand.
        const QVariantMap args = pushes.at(0).at(2).toMap();
        QCOMPARE(args.value("isNavigated").toBool(), true);
        QCOMPARE(args.value("id").toInt(), 0);
        QCOMPARE(args.value("index").toInt(), 0);
        QCOMPARE(args.value("result").toMap().value("type").toInt(), 1);
        // In this mode the host only requests the route: no chart appears in the tab and the
        // recast button stays hidden.
        QVERIFY(!host->property("showingChart").toBool());
        QVERIFY(!findNamed(window->contentItem(), "recastButton")->isVisible());
        // The navigator is shared, so the pushed route is taken off again before the test ends.
        navigator->pop();
    }

    void tabCompareModeShowsAFreshPageInPlace()
    {
        // The mode is read when the tab starts, so it has to be set before the window is built.
        // The previous test changes it afterwards and sees no effect.
        sharedController<SettingsController>()->setIntValue("isServiceModeVal", 1);
        auto window = show("JinKouTabPage { objectName: 'tab'; anchors.fill: parent }", 1060, 900);
        auto* tab = findNamed(window->contentItem(), "tab");
        auto* host = qvariant_cast<QObject*>(tab->property("hostState"));
        auto* input = findNamed(window->contentItem(), "inputPage");
        auto* inputState = qvariant_cast<JinKouInputPageState*>(input->property("inputState"));
        // The panel sits in its slot inside the host's fading content.
        QTRY_COMPARE_WITH_TIMEOUT(input->parentItem()->parentItem()->opacity(), 1.0, deadline());

        // A di-fen other than the hour branch, so that finding 4 in the chart shows that the
        // user's choice was carried over.
        inputState->confirmDiFen(4);
        inputState->onCast();
        QTRY_VERIFY_WITH_TIMEOUT(host->property("showingChart").toBool(), deadline());
        // The host reports the chart first and the page object may follow later, so the item is
        // waited for separately before it is used.
        QTRY_VERIFY_WITH_TIMEOUT(qvariant_cast<QQuickItem*>(tab->property("chartItem")), deadline());
        auto* first = qvariant_cast<QQuickItem*>(tab->property("chartItem"));
        auto* firstState = chartStateOf(first);
        // The page in the tab was not reached by a route, and its state has to know this although
        // it is the same chart page.
        QVERIFY(!firstState->isNavigated());
        QCOMPARE(firstState->dfIndex(), 4);
        QCOMPARE(firstState->castDate(), inputState->castDateTime());
        QTRY_COMPARE_WITH_TIMEOUT(first->parentItem()->parentItem()->opacity(), 1.0, deadline());
        QVERIFY(findNamed(window->contentItem(), "recastButton")->isVisible());
        shoot(window.get(), "tab-inplace-light");

        QMetaObject::invokeMethod(host, "onRecastPressed");
        QTRY_VERIFY_WITH_TIMEOUT(!host->property("showingChart").toBool(), deadline());
        // The chart item becomes null after the recast, so the page is dropped and not merely
        // hidden. The pointers to the first chart must not be used from here on.
        QTRY_VERIFY_WITH_TIMEOUT(!qvariant_cast<QQuickItem*>(tab->property("chartItem")), deadline());
        QTRY_COMPARE_WITH_TIMEOUT(input->parentItem()->parentItem()->opacity(), 1.0, deadline());
        QCOMPARE(inputState->dfIndex(), 4); // the entries are kept

        inputState->confirmDiFen(7);
        inputState->onCast();
        QTRY_VERIFY_WITH_TIMEOUT(qvariant_cast<QQuickItem*>(tab->property("chartItem")), deadline());
        auto* second = qvariant_cast<QQuickItem*>(tab->property("chartItem"));
        // The second chart shows the new di-fen 7 and not the 4 of the first, so nothing of the
        // earlier page is left in it.
        QCOMPARE(chartStateOf(second)->dfIndex(), 7);
        QCOMPARE(chartStateOf(second)->chosenCell(), 2); // 未
    }
};

// Windows and grabbed pictures need a GUI application, unlike the input state test, which runs
// without one. The generated moc code is included below because the test class is defined in this
// source file.
QTEST_MAIN(PageGuiTest)
#include "page_gui.moc"
