// The Liu Ren pages by keyboard, through the window: a Tab walk over the
// chart page's parameter band reaches every row and leaves the cast type as
// it was, a click into the live-hour field still chooses it, and a cast by
// keys alone gives the chart a click gives; on the input page, Tab reaches
// every row and box, the segments are one stop moved by the arrows, the 报数
// dialog opens, takes the number and casts by keys as the clicks do.
#include "Deadline.h"
#include "TestStore.h"
#include "QmlWarnings.h"
#include "TestFolder.h"
#include "calendar/DateTime.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/ScreenAdapter.h"
#include "liuren/pages/LiuRenChartPageState.h"
#include "liuren/pages/LiuRenInputPageState.h"
#include "service/UserSessionController.h"

#include "KeyCasting.h"
#include "VisualTree.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

using ovantu::testsupport::deadline;

Q_IMPORT_QML_PLUGIN(Ovantu_LiuRenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)

using namespace ovantu;
using namespace ovantu::liurenpages;
using namespace ovantu::testing;

namespace {

// The embedded chart page at the size the home shell gives a page.
const char* const kChartWindow = R"(
import QtQuick
import Ovantu.LiuRen
Window {
    width: 1060; height: 768; visible: true; color: "#f4f4f4"
    LiuRenChartPage { objectName: "page"; anchors.fill: parent; routeArguments: ({}) }
}
)";

const char* const kInputWindow = R"(
import QtQuick
import Ovantu.LiuRen
Window {
    width: 1060; height: 768; visible: true; color: "#f4f4f4"
    LiuRenInputPage { objectName: "input"; anchors.fill: parent }
}
)";

QQuickItem* named(QQuickWindow* window, const QString& name)
{
    return findItemByName(window->contentItem(), name);
}

} // namespace

class KeyboardGuiTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;
    QQmlEngine* m_engine = nullptr;

    std::unique_ptr<QQuickWindow> open(const char* source)
    {
        QQmlComponent component(m_engine);
        component.setData(source, QUrl());
        std::unique_ptr<QObject> root(component.create());
        if (!root)
            qWarning() << component.errorString();
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        if (!window)
            return {};
        root.release();
        std::unique_ptr<QQuickWindow> owned(window);
        if (!QTest::qWaitForWindowExposed(window))
            return {};
        return owned;
    }

    static LiuRenChartPageState* chartStateOf(QQuickWindow* window)
    {
        return qvariant_cast<LiuRenChartPageState*>(named(window, "page")->property("chartState"));
    }

private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        const auto clock = [] { return calendar::epochMillisecondsOfChinaDateTime({2024, 7, 10, 20, 53, 0, 0}); };
        LiuRenChartPageState::setClockForTesting(clock);
        LiuRenInputPageState::setClockForTesting(clock);
        sharedController<ScreenAdapter>()->setScreenSize(QSizeF(1280, 768));
        // 排盘 of the input page casts for a signed-in user.
        sharedController<UserSessionController>()->saveToken("t");
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    // From a click on the empty result area, Tab walks the band row by row
    // and back to where it began, Shift+Tab walks it back; nothing on the way
    // changes the cast type, though the walk passes the live-hour field. A
    // click into that field still chooses the live-hour cast.
    void bandTabWalkLeavesTheCastType()
    {
        auto window = open(kChartWindow);
        QVERIFY(window);
        LiuRenChartPageState* state = chartStateOf(window.get());
        QVERIFY(state);
        QCOMPARE(state->castType(), 1);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(530, 600));

        const QStringList stops{"regionRow", "dateRow", "pillarsRow", "numberField", "monthWillRow",
                                "guaZhu1Row", "guaZhu2Row", "castButton", "resetButton"};
        for (const bool backwards : {false, true}) {
            QSet<QString> reached;
            for (int key = 0; key < 40; ++key) {
                QQuickItem* focused = pressTab(window.get(), backwards);
                QVERIFY2(focused, "the focus left the page");
                QCOMPARE(state->castType(), 1);
                for (const QString& name : stops) {
                    if (isInside(focused, named(window.get(), name)))
                        reached.insert(name);
                }
                if (reached.size() == stops.size())
                    break;
            }
            for (const QString& name : stops)
                QVERIFY2(reached.contains(name), qPrintable(QStringLiteral("Tab never reached ") + name));
        }
        // Enter on the 活时 field reached by Tab casts nothing and chooses nothing.
        QVERIFY(tabUntil(window.get(), focusOn(named(window.get(), "numberField"))));
        QCOMPARE(state->castType(), 1);
        QTest::keyClick(window.get(), '5');
        QCOMPARE(state->castType(), 3); // typing in it chooses the live hour
        // Enter in the field presses 立即起课: 5 gives 辰.
        QTest::keyClick(window.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(state->resultShown(), deadline());
        QCOMPARE(state->castTypeText(), QStringLiteral("活时起课 辰时"));

        auto second = open(kChartWindow);
        QVERIFY(second);
        LiuRenChartPageState* other = chartStateOf(second.get());
        clickOn(second.get(), named(second.get(), "numberField"));
        QTRY_VERIFY_WITH_TIMEOUT(named(second.get(), "numberField")->hasActiveFocus(), deadline());
        QCOMPARE(other->castType(), 3);
    }

    // A band row reached by Tab shows the shared mark, and Enter opens its
    // picker as a click does.
    void bandRowShowsTheMarkAndOpensByEnter()
    {
        auto window = open(kChartWindow);
        QVERIFY(window);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(530, 600));
        QQuickItem* row = named(window.get(), "monthWillRow");
        QVERIFY(row);
        const QImage before = window->grabWindow();
        QVERIFY(tabUntil(window.get(), focusOn(row)));
        QVERIFY(drawnDifferently(window.get(), row, before));
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("liurenpages-key-band-row.png"))));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QObject* sheet = window->findChild<QObject*>("monthWillSheet");
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("visible").toBool(), deadline());
    }

    // 立即起课 by Tab and Enter gives the chart a click gives.
    void castByKeysGivesTheClickChart()
    {
        auto byKeys = open(kChartWindow);
        QVERIFY(byKeys);
        QTest::mouseClick(byKeys.get(), Qt::LeftButton, {}, QPoint(530, 600));
        QVERIFY(tabUntil(byKeys.get(), focusOn(named(byKeys.get(), "castButton"))));
        QTest::keyClick(byKeys.get(), Qt::Key_Return);
        LiuRenChartPageState* keyed = chartStateOf(byKeys.get());
        QTRY_VERIFY_WITH_TIMEOUT(keyed->resultShown(), deadline());

        auto byClick = open(kChartWindow);
        QVERIFY(byClick);
        clickOn(byClick.get(), named(byClick.get(), "castButton"));
        LiuRenChartPageState* clicked = chartStateOf(byClick.get());
        QTRY_VERIFY_WITH_TIMEOUT(clicked->resultShown(), deadline());

        QCOMPARE(keyed->castTypeText(), QStringLiteral("正时起课"));
        QCOMPARE(keyed->castTypeText(), clicked->castTypeText());
        QCOMPARE(keyed->pillarInfo(), clicked->pillarInfo());
        QCOMPARE(keyed->siKe(), clicked->siKe());
        QCOMPARE(keyed->lessonTypeText(), clicked->lessonTypeText());
    }

    // The input page in mode 时间: Tab reaches each row that opens a picker
    // and each person's box; Space ticks the box and keeps the focus there.
    void inputRowsAndBoxesByTab()
    {
        auto window = open(kInputWindow);
        QVERIFY(window);
        auto* input = named(window.get(), "input");
        auto* state = qvariant_cast<LiuRenInputPageState*>(input->property("inputState"));
        QVERIFY(state);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(530, 760));

        int rowStops = 0;
        const QList<QQuickItem*> stops = tabWalk(window.get(), 60);
        QVERIFY(!stops.contains(nullptr));
        for (QQuickItem* focused : stops) {
            if (focused->objectName() == u"rowButton")
                ++rowStops;
        }
        // 时间, 真时, 月将 and the two 年命 rows.
        QCOMPARE(rowStops, 5);

        QQuickItem* box = named(window.get(), "personCheck1");
        QVERIFY(box);
        const QImage before = window->grabWindow();
        QVERIFY(tabUntil(window.get(), focusOn(box)));
        QVERIFY(drawnDifferently(window.get(), box, before));
        const bool ticked = state->isSelectedNm1();
        QTest::keyClick(window.get(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(state->isSelectedNm1(), !ticked, deadline());
        QVERIFY(box->hasActiveFocus());
    }

    // Mode 报数 by keys alone: the segment, the number dialog opened from its
    // hint, the number typed and confirmed by Enter, then 排盘 by Enter; the
    // cast equals the one 排盘 clicked gives. The dice draws by Space.
    void numberModeCastByKeys()
    {
        auto window = open(kInputWindow);
        QVERIFY(window);
        auto* state = qvariant_cast<LiuRenInputPageState*>(named(window.get(), "input")->property("inputState"));
        QVERIFY(state);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(530, 760));
        // The segments are one stop: Tab reaches the first, the arrows the others.
        QVERIFY(tabUntil(window.get(), [](QQuickItem* item) {
            return item && item->property("text").toString() == u"时间";
        }));
        QTest::keyClick(window.get(), Qt::Key_Right);
        QTest::keyClick(window.get(), Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem()->property("text").toString(), QStringLiteral("报数"),
                                  deadline());
        QCOMPARE(state->inputMode(), 0); // the arrows only move the focus
        QTest::keyClick(window.get(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(state->inputMode(), 2, deadline());

        QVERIFY(tabUntil(window.get(), focusOn(named(window.get(), "numberHint"))));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QObject* dialog = window->findChild<QObject*>("numberDialog");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QTest::keyClick(window.get(), Qt::Key_7);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(state->numberText(), QStringLiteral("7"));

        QSignalSpy casts(state, &LiuRenInputPageState::cast);
        const auto [byKeys, byClick] = castByKeysThenClick(window.get(), casts, named(window.get(), "castButton"));
        QVERIFY(!byKeys.isEmpty());
        QCOMPARE(byKeys, byClick);
        QCOMPARE(byKeys.value("canShu").toMap().value("sc").toInt(), 6); // 7 gives 午

        QVERIFY(tabUntil(window.get(), focusOn(named(window.get(), "diceButton"))));
        state->setNumberText(QString());
        QTest::keyClick(window.get(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!state->numberText().isEmpty(), deadline());
    }

    // Mode 时间: 排盘 by Tab and Return or keypad Enter hands over what the
    // click hands over.
    void timeModeCastByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void timeModeCastByKeys()
    {
        QFETCH(int, key);
        auto window = open(kInputWindow);
        QVERIFY(window);
        auto* state = qvariant_cast<LiuRenInputPageState*>(named(window.get(), "input")->property("inputState"));
        QVERIFY(state);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(530, 760));
        QSignalSpy casts(state, &LiuRenInputPageState::cast);
        const auto [byKeys, byClick] =
            castByKeysThenClick(window.get(), casts, named(window.get(), "castButton"), Qt::Key(key));
        QVERIFY(!byKeys.isEmpty());
        QCOMPARE(byKeys, byClick);
    }
};

QTEST_MAIN(KeyboardGuiTest)
#include "keyboard_gui.moc"
