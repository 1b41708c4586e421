/*
 * Checks the hexagram text from the data object up to the QML that shows it. HexagramTextContent
 * turns a key and a list of marks into a name, a judgement and six line cards; the page and the
 * panel are then built from inline QML and examined through the objectName of their items. The
 * page settles its key at the start and asks to be closed, or pops its route, while the panel
 * follows later changes of its key.
 */
#include "QmlWarnings.h"
#include "TestFolder.h"
#include "hexagram/pages/HexagramTextContent.h"

#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "frame/Navigator.h"

#include <QStandardPaths>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The macros refer to the static plugins of the two QML modules so that the linker keeps them.
// Without that, the imports in the inline QML could fail at run time. They have to stand outside
// any namespace.
Q_IMPORT_QML_PLUGIN(Ovantu_HexagramPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using ovantu::hexagram::HexagramTextContent;

namespace {

QVariantList ints(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out.append(v);
    return out;
}

QList<int> highlightedCards(const HexagramTextContent& c)
{
    // Positions are those in lineCards(), so 0 is the top line and 5 the bottom one.
    QList<int> out;
    const auto cards = c.lineCards();
    for (int p = 0; p < cards.size(); ++p) {
        if (cards[p].toMap().value("highlighted").toBool())
            out.append(p);
    }
    return out;
}

} // namespace

class TextPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    // Qt Test calls init() before each test function, and initTestCase() once before the first.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void contentOfQianAndKun()
    {
        HexagramTextContent c;
        QSignalSpy spy(&c, &HexagramTextContent::contentChanged);
        c.setHexagramKey("111111");
        QCOMPARE(spy.count(), 1);
        c.setHexagramKey("111111");
        QCOMPARE(spy.count(), 1); // unchanged key, no signal
        QCOMPARE(c.name(), QString("乾为天"));
        // The extra text belongs to the two hexagrams whose lines are all alike, 111111 with 用九
        // and 000000 with 用六. 010001 further down has none.
        QVERIFY(c.hasYong());
        QVERIFY(c.yong().startsWith("用九："));
        QCOMPARE(c.judgement(), QString("乾：元亨，利贞。"));
        c.setHexagramKey("000000");
        QVERIFY(c.yong().startsWith("用六："));
        c.setHexagramKey("010001");
        QVERIFY(!c.hasYong());
        // Cards run from 上 down to 初, statement before image.
        const auto cards = c.lineCards();
        // Cards and key characters share one order: 010001 starts with 0, so card 0 is a six (上六),
        // and ends with 1, so card 5 is a nine (初九).
        QCOMPARE(cards.size(), 6);
        QVERIFY(cards[0].toMap()["statement"].toString().startsWith("上六："));
        QVERIFY(cards[5].toMap()["statement"].toString().startsWith("初九："));
        QVERIFY(cards[5].toMap()["image"].toString().startsWith("《象》曰："));
    }

    void marksHighlightByListPosition()
    {
        HexagramTextContent c;
        c.setHexagramKey("010001");
        QSignalSpy spy(&c, &HexagramTextContent::contentChanged);
        // A mark highlights the card at its own index, without reversal: the first mark belongs to
        // the top line.
        c.setMarks(ints({1, 0, 0, 0, 0, 0}));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(highlightedCards(c), QList<int>{0});
        c.setMarks(ints({0, 0, 0, 0, 0, 1}));
        QCOMPARE(highlightedCards(c), QList<int>{5});
        c.setMarks(ints({0, 0, 0, 0, 0, 0}));
        QVERIFY(highlightedCards(c).isEmpty());
        // A 2 highlights nothing, just as it moves no line in changedHexagramKey.
        c.setMarks(ints({2, 0, 0, 0, 0, 0}));
        QVERIFY(highlightedCards(c).isEmpty());
        // The double 1.0 counts as the number 1, but true and the string "1" do not, although
        // QVariant could convert both to 1.
        c.setMarks(QVariantList{1.0, true, "1", 0, 0, 0});
        QCOMPARE(highlightedCards(c), QList<int>{0}); // a number 1 only
        c.setMarks({});
        QVERIFY(highlightedCards(c).isEmpty());
    }

    void unknownKeysShowNothing()
    {
        HexagramTextContent c;
        for (const char* key : {"", "1,1,1,1,1,1", "11111"}) {
            // A known key goes first, so that the unknown one has content to clear. On a new
            // object the checks would pass even if a bad key were simply ignored.
            c.setHexagramKey("111111");
            c.setHexagramKey(key);
            QVERIFY(!c.found());
            QVERIFY(c.name().isEmpty());
            QVERIFY(c.lineCards().isEmpty());
            QVERIFY(!c.hasYong());
        }
    }

    void keyFromTheRouteWhenTheOwnKeyIsEmpty()
    {
        // The page's own key wins over the route's idx. An idx that is not a string, such as 5, is
        // not converted and gives an empty key.
        QCOMPARE(HexagramTextContent::keyInUse("", {{"idx", "100010"}}), QString("100010"));
        QCOMPARE(HexagramTextContent::keyInUse("111111", {{"idx", "100010"}}), QString("111111"));
        QCOMPARE(HexagramTextContent::keyInUse("", {}), QString());
        QCOMPARE(HexagramTextContent::keyInUse("", {{"idx", 5}}), QString());
    }

    void pageShowsTheEntryAndClosesFromBothButtons()
    {
        QQmlEngine engine;
        // The modules' QML files sit in the resources under this path, and the engine needs it to
        // resolve the Ovantu imports.
        engine.addImportPath("qrc:/qt/qml");
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Ovantu.Hexagram\n"
                          "HexagramTextPage { width: 620; height: 1400; hexagramKey: \"\";"
                          " routeArguments: ({idx: \"000000\"}); marks: [0, 0, 0, 0, 0, 1] }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        // create() returns null when the QML does not compile or load, and errorString() then
        // gives the reason.
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* page = qobject_cast<QQuickItem*>(object.get());
        auto* title = page->findChild<QQuickItem*>("title");
        QCOMPARE(title->property("text").toString(), QString("坤为地"));
        QVERIFY(page->findChild<QQuickItem*>("yongCard")->isVisible());
        // The pointer is a plain QQuickItem, which has no closeRequested member, so the signal has
        // to be named by string.
        QSignalSpy closed(page, SIGNAL(closeRequested()));

        QQuickWindow window;
        window.resize(620, 1400);
        // This sets the visual parent only. The unique_ptr still owns the page, and the window,
        // declared later, is destroyed before it.
        page->setParentItem(window.contentItem());
        window.show();
        // Grabbing the image and clicking both need a window that is already on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The page fixes its key at start: a later key does not change it.
        page->setProperty("hexagramKey", "111111");
        QCOMPARE(title->property("text").toString(), QString("坤为地"));

        const QImage shot = window.grabWindow();
        const QString path = ovantu::testsupport::shotFile(QStringLiteral("hexagram_text_page.png"));
        QVERIFY(shot.save(path));
        qInfo() << "screenshot" << path;

        for (const char* button : {"backButton", "closeButton"}) {
            auto* item = page->findChild<QQuickItem*>(button);
            // The click goes to the centre of the button, converted from item to scene
            // coordinates, which are also the window's.
            QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        }
        // The page only emits the signal and nothing here closes it, so the second button can
        // still be pressed: two clicks, two signals.
        QCOMPARE(closed.count(), 2);
    }

    // Opened by its route: the theme's colours, and ← and ✕ each pop it.
    void routePageFollowsTheThemeAndPops()
    {
        // Test mode redirects the standard paths away from the user's own files. It is switched on
        // before the shared controllers are fetched.
        QStandardPaths::setTestModeEnabled(true);
        auto* theme = ovantu::sharedController<ovantu::AppTheme>();
        auto* navigator = ovantu::sharedController<ovantu::Navigator>();
        for (bool dark : {false, true}) {
            theme->setDark(dark);
            // Each pass begins again with /home alone, so the push makes the depth 2 and the
            // button must bring it back to 1.
            navigator->start("/home");
            // The navigator records the route but builds no page in this test. The QML below
            // creates the page with the same idx, and its button acts on the shared navigator.
            navigator->pushNamed("/explain/explain", {{"idx", "111111"}});
            QCOMPARE(navigator->depth(), 2);

            QQmlEngine engine;
            engine.addImportPath("qrc:/qt/qml");
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nimport QtQuick.Controls\nimport Ovantu.Hexagram\n"
                              "ApplicationWindow { width: 620; height: 900; visible: true\n"
                              " StackView { anchors.fill: parent; initialItem: HexagramTextPage {"
                              " objectName: \"page\"; routeArguments: ({idx: \"111111\"}) } } }",
                              QUrl());
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            auto* window = qobject_cast<QQuickWindow*>(object.get());
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* page = window->findChild<QQuickItem*>("page");
            QCOMPARE(page->property("textColour").value<QColor>(), theme->onSurface());
            // The same values as primaryContainer and primary in the theme's colour table.
            QCOMPARE(page->property("containerColour").value<QColor>(), QColor(dark ? 0xFF2C2C2C : 0xFFFFFFFF));
            QCOMPARE(page->property("primaryColour").value<QColor>(), QColor(dark ? 0xFFA0A0FF : 0xFF34A471));
            window->grabWindow().save(ovantu::testsupport::shotFile(dark ? "hexagram_route_dark.png" : "hexagram_route_light.png"));

            // A click pops the route, so each pass can try one button: back in the light theme,
            // close in the dark one.
            const char* button = dark ? "closeButton" : "backButton";
            auto* item = page->findChild<QQuickItem*>(button);
            QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
            QCOMPARE(navigator->depth(), 1);
        }
        // The theme is shared by the whole process, so it is put back to light for the tests that
        // follow.
        theme->setDark(false);
    }

    void panelFollowsItsKey()
    {
        QQmlEngine engine;
        engine.addImportPath("qrc:/qt/qml");
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Ovantu.Hexagram\n"
                          "HexagramTextPanel { width: 620; hexagramKey: \"010001\"; marks: [1, 0, 0, 0, 0, 0] }",
                          QUrl());
        std::unique_ptr<QObject> panel(component.create());
        QVERIFY2(panel, qPrintable(component.errorString()));
        auto* title = panel->findChild<QQuickItem*>("title");
        QCOMPARE(title->property("text").toString(), QString("水雷屯"));
        QVERIFY(!panel->findChild<QQuickItem*>("yongCard")->isVisible());
        // Unlike the page, the panel must take up the new key at once: both its title and the
        // visibility of the extra card change. No window is needed, since only properties are
        // read.
        panel->setProperty("hexagramKey", "111111");
        QCOMPARE(title->property("text").toString(), QString("乾为天"));
        QVERIFY(panel->findChild<QQuickItem*>("yongCard")->isVisible());
    }
};

// QTEST_MAIN creates the GUI application that the windows above require.
QTEST_MAIN(TextPageTest)
#include "text_page_test.moc"
