// The Liu Yao chart page on screen: the placeholder in place, the chart after
// 立即起卦 with a moving line, and the pushed page with its chart at once, in
// both themes; the line table's colours; the input panel's moment rows.
#include "Deadline.h"
#include "QmlWarnings.h"
#include "Settle.h"
#include "TestFolder.h"
#include "base/DebugLog.h"
#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "frame/Navigator.h"
#include "frame/SettingsController.h"
#include "liuyao/pages/LiuYaoChartPageState.h"
#include "liuyao/pages/LiuYaoInputPageState.h"

#include "ReadabilityTesting.h"
#include "TestStore.h"
#include "KeyCasting.h"
#include "VisualTree.h"
#include "frame/SessionSeam.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <tuple>

using ovantu::testsupport::deadline;

Q_IMPORT_QML_PLUGIN(Ovantu_LiuYaoPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using ovantu::liuyaopages::LiuYaoChartPageState;

namespace {
// Items named `name` under `root` in the visual tree (Repeater delegates are
// not QObject children of the item they are shown in).
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found += itemsNamed(child, name);
    }
    return found;
}
const char* kWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.LiuYao
ApplicationWindow {
    width: 1280; height: 800; visible: true
    property alias page: page
    LiuYaoChartPage { id: page; objectName: "page"; anchors.fill: parent; routeArguments: %1 }
}
)";
const char* kTabWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.LiuYao
ApplicationWindow {
    width: 1280; height: 800; visible: true
    LiuYaoTabPage { objectName: "tab"; anchors.fill: parent }
}
)";
} // namespace

class LiuYaoChartPageGui : public QObject {
    Q_OBJECT
    // The pages read their options (the 时间 / 真时 choice among them) from the store.
    std::unique_ptr<TestStore> m_store;
private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        m_store = std::make_unique<TestStore>();
        ovantu::setDebugLog(ovantu::silentDebugPrint);
    }
    void cleanupTestCase() { m_store.reset(); }

    // A moving 三爻: its glyph is red in both hexagrams, the marks keep the
    // table's text colour.
    void lineTableMarksTheMovingLineInBothColumns()
    {
        for (bool dark : {false, true}) {
            auto* theme = ovantu::sharedController<ovantu::AppTheme>();
            theme->setDark(dark);
            auto [engine, window] = open("({ isNavigated: true, id: 0, index: 0, result: { type: 2,"
                                         " dateTime: 1704081600000, zgVal: [1, 1, 1, 1, 1, 1],"
                                         " dlVal: [0, 0, 0, 1, 0, 0] } })");
            QVERIFY(window);
            auto* state = window->findChild<QQuickItem*>("page")->property("state").value<LiuYaoChartPageState*>();
            QCOMPARE(state->bianYaoArrText().value("guaMing").toString(), QStringLiteral("天泽履"));
            for (const char* rows : {"mainRows", "changedRows"}) {
                auto* column = window->findChild<QQuickItem*>(rows);
                QVERIFY(column && column->isVisible());
                int glyphs = 0;
                for (auto* glyph : itemsNamed(column, "lineGlyph")) {
                    const int row = glyph->parentItem()->parentItem()->property("index").toInt();
                    // The red on the theme's card: the dark theme's lighter tone.
                    const QColor expected = row == 3 ? theme->mark(QColor(0xFFA12B10), dark)
                                                     : QColor(dark ? 0xFFE6E1E5 : 0xFF212121);
                    QCOMPARE(glyph->property("colour").value<QColor>(), expected);
                    ++glyphs;
                }
                QCOMPARE(glyphs, 6);
            }
            int marks = 0;
            for (auto* mark : itemsNamed(window->findChild<QQuickItem*>("mainRows"), "movingMark")) {
                const int row = mark->parentItem()->property("index").toInt();
                QCOMPARE(mark->property("text").toString(), row == 3 ? QStringLiteral("○") : QStringLiteral(" "));
                QCOMPARE(mark->property("color").value<QColor>(), theme->contrastText());
                ++marks;
            }
            QCOMPARE(marks, 6);
            save(window, dark ? "liuyao-page-pushed-dark.png" : "liuyao-page-pushed-light.png");
            delete window;
            delete engine;
            theme->setDark(false);
        }
    }

    // Pushed: an app bar titled 六爻排盘 whose back control pops the route; in place none.
    void appBarOnlyWhenPushed()
    {
        auto* navigator = ovantu::sharedController<ovantu::Navigator>();
        navigator->start("/home");
        navigator->pushNamed("/liuyao/detail", {{"isNavigated", true}});
        QCOMPARE(navigator->depth(), 2);
        auto [engine, window] = open("({ isNavigated: true, id: 0, index: 0, result: {} })");
        auto* bar = window->findChild<QQuickItem*>("appBar");
        QVERIFY(bar && bar->isVisible());
        auto* back = bar->findChild<QQuickItem*>("chartBackButton");
        QTest::mouseClick(window, Qt::LeftButton, {}, back->mapToScene({back->width() / 2, back->height() / 2}).toPoint());
        QCOMPARE(navigator->depth(), 1);
        delete window;
        delete engine;
        auto [engine2, window2] = open("({})");
        QVERIFY(!window2->findChild<QQuickItem*>("appBar")->isVisible());
        delete window2;
        delete engine2;
    }

    void inPlaceInBothThemes()
    {
        for (bool dark : {false, true}) {
            ovantu::sharedController<ovantu::AppTheme>()->setDark(dark);
            auto [engine, window] = open("({})");
            auto* page = window->findChild<QQuickItem*>("page");
            auto* state = page->property("state").value<LiuYaoChartPageState*>();
            state->toggleChosenLine(3);
            state->toggleChosenMoving(3);
            state->toggleChosenMoving(0);
            state->onCastNow();
            QVERIFY(state->hasCast());
            state->setQuestion(QStringLiteral("问工作"));
            // The text field shows the state's text.
            QCOMPARE(window->findChild<QQuickItem*>("questionField")->property("text").toString(),
                     QStringLiteral("问工作"));
            save(window, dark ? "liuyao-page-inplace-dark.png" : "liuyao-page-inplace-light.png");
            state->onReset();
            QCOMPARE(window->findChild<QQuickItem*>("questionField")->property("text").toString(), QString());
            delete window;
            delete engine;
        }
        ovantu::sharedController<ovantu::AppTheme>()->setDark(false);
    }

    void inPlaceShowsThePlaceholderThenTheChart()
    {
        auto [engine, window] = open("({})");
        auto* page = window->findChild<QQuickItem*>("page");
        QVERIFY(page);
        auto* state = page->property("state").value<LiuYaoChartPageState*>();
        QVERIFY(state);
        QVERIFY(!state->showsChart());
        save(window, "liuyao-page-placeholder.png");
        state->toggleChosenLine(5);
        state->toggleChosenMoving(5);
        state->onGuaZhuPicked(1, 1, 1);
        state->onCastNow();
        QVERIFY(state->showsChart());
        QCOMPARE(state->zhuGuaArrText().value("guaMing").toString(), QStringLiteral("天风姤"));
        save(window, "liuyao-page-cast.png");
        state->selectRecastMode(false);
        state->onReset();
        state->selectRecastMode(true);
        save(window, "liuyao-page-coins.png");
        delete window;
        delete engine;
    }

    void pushedShowsTheChartAtOnce()
    {
        auto [engine, window] = open("({ isNavigated: true, id: 0, index: 0, result: {} })");
        auto* state = window->findChild<QQuickItem*>("page")->property("state").value<LiuYaoChartPageState*>();
        QVERIFY(state->showsChart());
        save(window, "liuyao-page-pushed.png");
        delete window;
        delete engine;
    }

    void tabHostShowsTheInputPanel()
    {
        auto [engine, window, input, state] = openInputTab();
        QVERIFY(state);
        QVERIFY(ovantu::testsupport::waitSettled(window));
        save(window, "liuyao-input-time.png");

        // A tap on the 真时 row's text opens the region sheet and keeps the radio.
        QCOMPARE(state->sunTimeRadioVal(), 0);
        auto* trueRow = input->findChild<QQuickItem*>("trueRow");
        auto* rowText = trueRow->findChild<QQuickItem*>("momentRowText");
        auto* sheet = input->findChild<QObject*>("regionSheet");
        QTest::mouseClick(window, Qt::LeftButton, {}, rowText->mapToScene({10, rowText->height() / 2}).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), deadline());
        QCOMPARE(state->sunTimeRadioVal(), 0);
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
        QCOMPARE(state->sunTimeRadioVal(), 0);
        // Only the radio switches.
        auto* radio = ovantu::testing::findItemByName(input, QStringLiteral("trueSolarRadio"));
        QVERIFY(radio);
        QTest::mouseClick(window, Qt::LeftButton, {}, radio->mapToScene({radio->width() / 2, radio->height() / 2}).toPoint());
        QCOMPARE(state->sunTimeRadioVal(), 1);
        QVERIFY(radio->property("checked").toBool());
        state->setSunTimeRadioVal(0);
        QVERIFY(!radio->property("checked").toBool());
        // 重置 and 排盘 of one width.
        auto* reset = input->findChild<QQuickItem*>("resetButton");
        auto* cast = input->findChild<QQuickItem*>("castButton");
        QCOMPARE(reset->width(), cast->width());

        ovantu::sharedController<ovantu::AppTheme>()->setDark(true);
        save(window, "liuyao-input-time-dark.png");
        state->selectMode(3);
        save(window, "liuyao-input-random-dark.png");
        ovantu::sharedController<ovantu::AppTheme>()->setDark(false);
        save(window, "liuyao-input-random.png");
        state->selectMode(0);
        state->selectMode(1);
        state->toggleChosenMoving(2);
        save(window, "liuyao-input-chosen.png");
        state->selectMode(2);
        save(window, "liuyao-input-coins.png");
        delete window;
        delete engine;
    }

    // The 自选 mode by keys alone: the segments are one stop (the arrows move,
    // Space chooses), a line's bar and its 动 box are reached by Tab and
    // flipped by Space, and 排盘 by Tab and Enter hands over what the click
    // hands over.
    void chosenLinesCastByKeys()
    {
        ovantu::setSessionTokenSource([] { return QStringLiteral("t"); });
        auto [engine, window, input, state] = openInputTab();
        QVERIFY(state);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1270, 790));
        QVERIFY(ovantu::testing::tabUntil(window, [](QQuickItem* item) {
            return item && item->property("text").toString() == u"时间" && item->inherits("QQuickTabButton");
        }));
        QTest::keyClick(window, Qt::Key_Right);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(state->mode(), 1, deadline());

        const QVariantList lines = state->chosenLines();
        QQuickItem* bar = nullptr;
        for (QQuickItem* b : itemsNamed(input, "barButton"))
            if (b->isVisible() && !bar)
                bar = b;
        QVERIFY(bar);
        QVERIFY(ovantu::testing::tabUntil(window, ovantu::testing::focusOn(bar)));
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(state->chosenLines() != lines, deadline());

        QSignalSpy casts(state, &ovantu::liuyaopages::LiuYaoInputPageState::cast);
        QQuickItem* cast = nullptr;
        for (QQuickItem* c : itemsNamed(input, "castButton"))
            if (c->isVisible())
                cast = c;
        QVERIFY(cast);
        const auto [byKeys, byClick] = ovantu::testing::castByKeysThenClick(window, casts, cast);
        QVERIFY(!byKeys.isEmpty());
        QCOMPARE(byKeys, byClick);
        ovantu::setSessionTokenSource({});
        delete window;
        delete engine;
    }

    // 摇币: six throws by clicks on the coins, six by Space and six by Enter,
    // from a fixed seed. Once a throw lands, its row names it at once, in its
    // text and as drawn: 老阳 for no 花 face, 少阴 for one, 少阳 for two,
    // 老阴 for three.
    void coinRowsNameTheirThrows()
    {
        auto [engine, window, input, state] = openInputTab();
        QVERIFY(state);
        QVERIFY(ovantu::testsupport::waitSettled(window));
        state->setRandomSeed(11);
        QQuickItem* segment = nullptr;
        for (QQuickItem* b : itemsNamed(input, QString()))
            if (!segment && b->inherits("QQuickTabButton") && b->property("text").toString() == u"摇币")
                segment = b;
        QVERIFY(segment);
        ovantu::testing::clickOn(window, segment);
        QTRY_COMPARE_WITH_TIMEOUT(state->mode(), 2, deadline());
        const auto visibleNamed = [&](const QString& name) {
            QList<QQuickItem*> shown;
            for (QQuickItem* item : itemsNamed(input, name))
                if (item->isVisible())
                    shown << item;
            return shown;
        };
        const QList<QQuickItem*> labels = visibleNamed(QStringLiteral("coinRowLabel"));
        QCOMPARE(labels.size(), 6);
        QQuickItem* coins = visibleNamed(QStringLiteral("coinButton")).value(0);
        QQuickItem* reset = visibleNamed(QStringLiteral("resetButton")).value(0);
        QVERIFY(coins && reset);
        const QStringList names{u"老阳"_qs, u"少阴"_qs, u"少阳"_qs, u"老阴"_qs};
        const QStringList lines{u"上爻"_qs, u"五爻"_qs, u"四爻"_qs, u"三爻"_qs, u"二爻"_qs, u"初爻"_qs};
        QStringList seen;
        const QStringList hows{u"click"_qs, u"Space"_qs, u"Enter"_qs};
        for (const QString& how : hows) {
            ovantu::testing::clickOn(window, reset);
            QTRY_COMPARE_WITH_TIMEOUT(state->coinThrowCount(), 0, deadline());
            if (how != u"click")
                QVERIFY(ovantu::testing::tabUntil(window, ovantu::testing::focusOn(coins), 80, true));
            for (int thrown = 1; thrown <= 6; ++thrown) {
                if (how == u"click")
                    ovantu::testing::clickOn(window, coins);
                else
                    QTest::keyClick(window, how == u"Space" ? Qt::Key_Space : Qt::Key_Return);
                QTRY_VERIFY_WITH_TIMEOUT(state->coinThrowCount() == thrown && !state->isShaking(), deadline());
                int backs = 0;
                for (const QVariant& face : state->coinFaces())
                    backs += face.toBool() ? 0 : 1;
                const int row = 6 - thrown;
                const QString want = lines.at(row) + u'(' + names.at(backs) + u')';
                seen << names.at(backs);
                QCOMPARE(state->coinRowLabels().value(row), want);
                QCOMPARE(labels.at(row)->property("text").toString(), want);
                // As drawn: two rows draw the same name where their labels
                // read the same, and different ones where they do not.
                QVERIFY(ovantu::testsupport::waitSettled(window));
                const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
                const auto nameDrawn = [&](QQuickItem* label) {
                    const qreal from = label->property("contentWidth").toReal() * 0.5;
                    return shot.copy(label->mapRectToScene(QRectF(from, 0, label->width() - from, label->height()))
                                         .toAlignedRect());
                };
                for (int a = 0; a < 6; ++a) {
                    for (int b = a + 1; b < 6; ++b) {
                        const QString ta = labels.at(a)->property("text").toString().mid(2);
                        const QString tb = labels.at(b)->property("text").toString().mid(2);
                        const bool same = nameDrawn(labels.at(a)) == nameDrawn(labels.at(b));
                        if (same != (ta == tb))
                            shot.save(ovantu::testsupport::shotFile(QStringLiteral("liuyao-coin-labels-stale.png")));
                        QVERIFY2(same == (ta == tb), qPrintable(QStringLiteral("throw %1 by %2: %3 and %4 drawn %5")
                                                                    .arg(thrown)
                                                                    .arg(how)
                                                                    .arg(lines.at(a) + ta, lines.at(b) + tb,
                                                                         same ? "alike" : "unlike")));
                    }
                }
            }
        }
        // The seed throws one 花 at least once.
        QVERIFY2(seen.contains(u"少阴"_qs), qPrintable(seen.join(u' ')));
        delete window;
        delete engine;
    }

    // Every text on the chart page (pushed and in place, with typed text) and
    // on the input panel's four modes stands out from its surface in both
    // themes; the red of a moving line's glyph and the grey labels the design
    // fixes are left out.
    void readableInBothThemes()
    {
        // The light theme's primary (the design's green) as text, and the
        // white "动" of the line editors' boxes (grey or primary, dimmed under
        // the veil after a cast).
        const QColor white("#FFFFFF");
        ovantu::testsupport::Readability fixed{
            {QColor(0xFFA12B10), QColor(0xFF9E9E9E), QColor(0xFFC4C4C4), QColor("#34A471")},
            {{white, QColor("#C5C5C5")}, {white, QColor("#B0B0B0")}, {white, QColor("#34A471")},
             {white, QColor("#4B9975")}, {white, QColor("#A0A0FF")}, {white, QColor("#9696D9")}}};
        QStringList problems;
        for (bool dark : {false, true}) {
            ovantu::sharedController<ovantu::AppTheme>()->setDark(dark);
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            for (bool pushed : {true, false}) {
                auto [engine, window] = open(pushed ? "({ isNavigated: true, id: 0, index: 0, result: { type: 2,"
                                                      " dateTime: 1704081600000, zgVal: [1, 1, 1, 1, 1, 1],"
                                                      " dlVal: [0, 0, 0, 1, 0, 0] } })"
                                                    : "({})");
                auto* state = window->findChild<QQuickItem*>("page")->property("state").value<LiuYaoChartPageState*>();
                if (!pushed) {
                    state->toggleChosenMoving(3);
                    state->onCastNow();
                }
                QVERIFY(state->showsChart());
                state->setQuestion(QStringLiteral("问工作"));
                problems << ovantu::testsupport::unreadableTexts(
                    window, fixed, 40, QStringLiteral("liuyao-readable-%1-%2").arg(pushed ? "pushed" : "inplace", theme));
                delete window;
                delete engine;
            }
            auto [engine, window] = openSource(kTabWindow);
            QVERIFY(window);
            auto* input = window->findChild<QQuickItem*>("inputPage");
            auto* panel = input->property("state").value<ovantu::liuyaopages::LiuYaoInputPageState*>();
            QVERIFY(ovantu::testsupport::waitSettled(window));
            for (int mode : {0, 1, 2, 3}) {
                panel->selectMode(mode);
                problems << ovantu::testsupport::unreadableTexts(
                    window, fixed, 4, QStringLiteral("liuyao-readable-input%1-%2").arg(mode).arg(theme));
            }
            panel->selectMode(0);
            delete window;
            delete engine;
        }
        ovantu::sharedController<ovantu::AppTheme>()->setDark(false);
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

private:
    std::pair<QQmlEngine*, QQuickWindow*> open(const char* arguments)
    {
        return openSource(QString::fromUtf8(kWindow).arg(QString::fromUtf8(arguments)).toUtf8());
    }

    // A window of its own engine from QML source; the window is null when it
    // cannot be built (the errors are logged).
    // The tab with its input panel: the engine, the window, the panel and
    // its state (null when any of them did not build).
    struct InputTab {
        QQmlEngine* engine = nullptr;
        QQuickWindow* window = nullptr;
        QQuickItem* input = nullptr;
        ovantu::liuyaopages::LiuYaoInputPageState* state = nullptr;
    };
    InputTab openInputTab()
    {
        InputTab tab;
        std::tie(tab.engine, tab.window) = openSource(kTabWindow);
        if (tab.window)
            tab.input = tab.window->findChild<QQuickItem*>("inputPage");
        if (tab.input)
            tab.state = tab.input->property("state").value<ovantu::liuyaopages::LiuYaoInputPageState*>();
        return tab;
    }

    std::pair<QQmlEngine*, QQuickWindow*> openSource(const QByteArray& source)
    {
        auto* engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(engine);
        component.setData(source, QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning() << component.errors();
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return {engine, window};
    }

    void save(QQuickWindow* window, const char* name)
    {
        QVERIFY(ovantu::testsupport::waitSettled(window));
        const QImage image = window->grabWindow();
        QVERIFY(!image.isNull());
        image.save(ovantu::testsupport::shotFile(QString::fromUtf8(name)));
    }
};

QTEST_MAIN(LiuYaoChartPageGui)
#include "chart_page_gui.moc"
