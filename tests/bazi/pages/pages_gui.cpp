// The BaZi pages offscreen: the chart page pushed and in place (insets, app
// bar, more button), its column slots and text sizes, the luck and flow
// lists, the fields' limits, the share picture, the tab pages in both service
// modes, and screenshots of the page and the form in both themes (in the test's own folder).
#include "Deadline.h"
#include "TestStore.h"
#include "Settle.h"
#include "QmlWarnings.h"
#include "TestFolder.h"
#include "bazi/pages/BaZiChartPageState.h"
#include "bazi/pages/BaZiInputFormState.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>

#include <cmath>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include "frame/ScreenAdapter.h"
#include "frame/ControllerRegistry.h"
#include "frame/Navigator.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "kit/display/ShareImage.h"
#include "service/UserSessionController.h"

#include "BaZiPagesTestSupport.h"
#include "ContrastCheck.h"
#include "ReadabilityTesting.h"
#include "KeyCasting.h"

using ovantu::testsupport::deadline;

// The modules are linked statically. Naming each plugin here makes the linker keep it; without
// that the QML imports in the test's window would not be found.
Q_IMPORT_QML_PLUGIN(Ovantu_BaZi_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using ovantu::ControllerRegistry;
using ovantu::Navigator;
using ovantu::PreferenceStore;
using ovantu::SettingsController;
using ovantu::bazi::pages::BaZiChartPageState;
using ovantu::bazi::pages::BaZiInputFormState;

namespace {

// A window of the test's size around one page; BODY is the page.
const char* kWindow = R"(
import QtQuick
import QtQuick.Window
import Ovantu.Controls
import Ovantu.BaZi.Pages
Window {
    width: 1280; height: 768; visible: true
    property bool darkTheme: false
    onDarkThemeChanged: Theme.dark = darkTheme
    Component.onCompleted: Theme.dark = darkTheme
    color: Theme.pageBackground
    BODY
}
)";

// Both arguments are JavaScript expressions pasted into the QML source. The two-argument arg()
// fills both places in one pass, so a percent sign in the first is not taken for a place of its
// own.
QString pageSource(const QString& args, const QString& result)
{
    return QString(kWindow).replace(
        "BODY", QString("BaZiChartPage { objectName: \"page\"; anchors.fill: parent; routeArguments: %1; result: %2 }")
                    .arg(args, result));
}

QString tabSource(const QString& type)
{
    return QString(kWindow).replace("BODY", type + " { objectName: \"tab\"; anchors.fill: parent }");
}

using bazitest::cst;

// Builds the route arguments of a pushed page, with the cast nested under "result", or an empty
// object for a page in place. The outer parentheses make QML read the braces as an object and not
// as a block of statements.
QString castArgs(bool navigated, const QDateTime& at, int xb)
{
    const QString map = QString("{dateTime: new Date(%1), xb: %2}").arg(at.toMSecsSinceEpoch()).arg(xb);
    return navigated ? QString("({isNavigated: true, id: 0, index: 0, result: %1})").arg(map) : QString("({})");
}

// The same cast for a page in place, which takes it from its result property and not from the
// route. Epoch milliseconds go into the Date, so no date text has to be parsed in some time zone.
QString castResult(const QDateTime& at, int xb)
{
    return QString("({dateTime: new Date(%1), xb: %2})").arg(at.toMSecsSinceEpoch()).arg(xb);
}

// Items by object name through the item tree (delegates of a Repeater are
// items of their row but no QObject children of it).
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    // Accepts null, so a search inside an item that was itself not found also ends in null. The
    // walk is depth first and returns the first match, so a name used twice has to be searched for
    // under its own parent.
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Picks the walk by the kind of root: a window is searched from its content item, an item from
// itself, and another object through its QObject children.
QQuickItem* find(QObject* root, const QString& name)
{
    if (auto* window = qobject_cast<QQuickWindow*>(root))
        return findItem(window->contentItem(), name);
    if (auto* item = qobject_cast<QQuickItem*>(root))
        return findItem(item, name);
    return root->findChild<QQuickItem*>(name);
}

// Visible texts with something to show under an item.
QStringList shownTexts(QQuickItem* item)
{
    // Collects the texts in the order of the item tree, which the tests compare as lists. A hidden
    // item ends the walk for its whole subtree, and a null item gives an empty list.
    QStringList out;
    if (!item || !item->isVisible())
        return out;
    const QVariant text = item->property("text");
    // The class is matched by name because QQuickText has no public header. trimmed() also strips
    // the ideographic space U+3000, so a cell that holds just that filler counts as empty, though
    // a shown text is returned untrimmed.
    if (item->inherits("QQuickText") && !text.toString().trimmed().isEmpty())
        out.append(text.toString());
    for (QQuickItem* child : item->childItems())
        out += shownTexts(child);
    return out;
}

// Walks as shownTexts() does and skips the same blanks, so the sizes belong to text a reader can
// see.
QList<int> shownPixelSizes(QQuickItem* item)
{
    QList<int> out;
    if (!item || !item->isVisible())
        return out;
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty())
        out.append(item->property("font").value<QFont>().pixelSize());
    for (QQuickItem* child : item->childItems())
        out += shownPixelSizes(child);
    return out;
}

} // namespace

// One engine, one preferences file and one registry serve all the tests here, while each window
// lives in a unique_ptr of its test. A setting changed through the registry stays changed for the
// next test unless it is put back.
class PagesGuiTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;
    QQmlEngine* m_engine = nullptr;

    // Builds a window from QML source and hands it to the caller, who owns it. The result is null
    // when the source does not compile, with the reason in a warning, or when its root is no
    // window.
    QQuickWindow* load(const QString& source)
    {
        QQmlComponent component(m_engine);
        component.setData(source.toUtf8(), QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning() << component.errorString();
        auto* window = qobject_cast<QQuickWindow*>(root);
        // The outcome of the wait is dropped: a window that is not exposed in time is still
        // returned, and the test's own checks decide.
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return window;
    }
    // Feeds the cast in by one of two ways: a pushed page gets it in routeArguments with an empty
    // result, a page in place gets it in result with empty arguments.
    QQuickWindow* loadPage(bool navigated, const QDateTime& at, int xb, bool dark = false)
    {
        auto* w = load(pageSource(castArgs(navigated, at, xb), navigated ? QString("({})") : castResult(at, xb)));
        // The theme is switched after loading, so it goes through the window's onDarkThemeChanged
        // handler, as it does when a test flips the property later.
        if (w && dark)
            w->setProperty("darkTheme", true);
        return w;
    }
    // Returns null when the window has no object named "page", as in the windows made from
    // tabSource() before a chart is cast.
    static BaZiChartPageState* stateOf(QQuickWindow* w)
    {
        auto* page = w->findChild<QObject*>("page");
        return page ? page->property("chartState").value<BaZiChartPageState*>() : nullptr;
    }
    static void shoot(QQuickWindow* w, const char* name)
    {
        // Waits for the window to settle so that no picture catches it halfway through a change. A
        // failed check here leaves just this helper: the failure is recorded, but the calling test
        // goes on.
        QVERIFY(ovantu::testsupport::waitSettled(w));
        w->grabWindow().save(ovantu::testsupport::shotFile(QString::fromLatin1(name)));
    }
    // Returns the cells of one row in column order. The slots run from 0 to 8, and a slot counts
    // as unused when its cell is missing, hidden or has no width.
    static QList<QQuickItem*> shownCells(QQuickWindow* w, const QString& row)
    {
        QList<QQuickItem*> out;
        for (int c = 0; c < 9; ++c) {
            QQuickItem* cell = find(w, QString("cell_%1_%2").arg(row).arg(c));
            if (cell && cell->isVisible() && cell->width() > 0)
                out.append(cell);
        }
        return out;
    }
    // Clicks the centre of the item in window coordinates. The item has to lie inside the window
    // at that moment, so an item that is still moving should be waited for first.
    static void tapAt(QQuickWindow* w, QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(w, Qt::LeftButton, {}, centre.toPoint());
    }
    // Every shown cell says what the page state holds: the pillars, hidden
    // stems and spirit stars of the columns, and the stem and branch of each
    // luck and flow cell (the cells are kept from one chart to the next).
    static void expectCellsShowTheChart(QQuickWindow* w, BaZiChartPageState* s)
    {
        // Unused slots are passed over, so the same check serves charts with and without the flow
        // columns.
        for (int c = 0; c < 9; ++c) {
            QQuickItem* pillar = find(w, QString("cell_pillar_%1").arg(c));
            if (!pillar || !pillar->isVisible() || pillar->width() <= 0)
                continue;
            // The texts under the cell are joined before comparing, so the check does not depend
            // on how many text items draw the pillar.
            QCOMPARE(shownTexts(pillar).join(QString()), s->baZiInfo().value(c).trimmed());
            QStringList hidden, stars;
            // Each hidden stem gives two texts, "t" and then "v", in the order the cell shows
            // them.
            for (const QVariant& cell : s->cangGan().value(c).toList())
                hidden << cell.toMap().value("t").toString() << cell.toMap().value("v").toString();
            for (const QVariant& cell : s->shenSha().value(c).toList())
                stars << cell.toMap().value("v").toString();
            // The state fills gaps with U+3000, which shownTexts() leaves out as blank. Left in,
            // the fillers would make the expected lists longer than the shown ones.
            hidden.removeAll(QString::fromUtf8("\u3000"));
            stars.removeAll(QString::fromUtf8("\u3000"));
            QCOMPARE(shownTexts(find(w, QString("cell_cangGan_%1").arg(c))), hidden);
            QCOMPARE(shownTexts(find(w, QString("cell_shenSha_%1").arg(c))), stars);
        }
        // The kind doubles as the middle part of the cells' names: entry 3 of the "liunian" list
        // is looked for in flow_liunian_3.
        const std::pair<const char*, QVariantList> lists[] = {
            {"dayun", s->daYunList()}, {"liunian", s->liuNianList()}, {"liuyue", s->liuYueList()}};
        for (const auto& [kind, entries] : lists) {
            for (int i = 0; i < entries.size(); ++i) {
                const QVariantMap entry = entries[i].toMap();
                const QStringList shown = shownTexts(find(w, QString("flow_%1_%2").arg(kind).arg(i)));
                if (QString(kind) == "dayun" && i == 0)
                    continue; // 小运 in place of a pillar
                if (entry.value("gan").toString().trimmed().isEmpty())
                    continue; // a blank year of a short decade
                // Looks for the stem and branch among the texts and does not compare the whole
                // list, because a luck cell has other texts too, such as its year and age.
                QVERIFY2(shown.contains(entry.value("gan").toString()) && shown.contains(entry.value("zhi").toString()),
                         qPrintable(QString("%1 %2: %3").arg(kind).arg(i).arg(shown.join(' '))));
            }
        }
    }
    // The tab's fade: 0 to 1 while its content comes in.
    static double panelValue(QQuickWindow* w)
    {
        // Gives -1 when there is no tab or no host state. That lies outside the fade's range, so a
        // wait for 1.0 fails with a value to read and not with a crash.
        QObject* tab = find(w, "tab");
        QObject* host = tab ? tab->property("hostState").value<QObject*>() : nullptr;
        return host ? host->property("panelValue").toDouble() : -1;
    }
    static void setBool(const char* key, bool value)
    {
        // The setting goes through the shared controller, so a page that is already open follows
        // it without being loaded again.
        ControllerRegistry::instance().put<SettingsController>()->setBoolValue(key, value);
    }

private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        // Fixes the chart page's idea of now at 10 July 2024, noon, so that what depends on it
        // does not change with the day the test is run.
        BaZiChartPageState::setClockForTesting([] { return cst(2024, 7, 10, 12, 0).toMSecsSinceEpoch(); });
        // submitCast() refuses without a login, so the tests that send the form need this token.
        ControllerRegistry::instance().put<ovantu::UserSessionController>()->saveToken("token");
        m_engine = new QQmlEngine(this);
        // The QML modules are in the program's resources. The windows are made from source without
        // a URL, so imports are resolved through the engine's import paths.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanupTestCase()
    {
        // Gives the page its own clock back. The engine is a child of the test object and is
        // destroyed with it, after the registry is cleared.
        BaZiChartPageState::setClockForTesting({});
        ControllerRegistry::instance().clear();
    }

    void pushedAndInPlaceFrames()
    {
        std::unique_ptr<QQuickWindow> pushed(loadPage(true, cst(1990, 5, 17, 8, 30), 2));
        QVERIFY(pushed);
        QVERIFY(find(pushed.get(), "appBar")->isVisible());
        QCOMPARE(find(pushed.get(), "appBar")->height(), 46.0);
        QVERIFY(find(pushed.get(), "chartBackButton")->isVisible());
        QVERIFY(!find(find(pushed.get(), "dateHeader"), "headerButton")->isVisible());
        // A pushed page keeps 180 free on both sides, which leaves 1280 - 360 = 920 for the chart.
        QCOMPARE(find(pushed.get(), "upperCapture")->x(), 180.0);
        QCOMPARE(find(pushed.get(), "upperCapture")->width(), 1280.0 - 360);
        QCOMPARE(stateOf(pushed.get())->pillarLabel(), QString("坤造"));
        shoot(pushed.get(), "bazi_chart_pushed_light.png");
        pushed->setProperty("darkTheme", true);
        shoot(pushed.get(), "bazi_chart_pushed_dark.png");
        pushed->setProperty("darkTheme", false);

        std::unique_ptr<QQuickWindow> inPlace(loadPage(false, cst(1990, 5, 17, 8, 30), 1));
        QVERIFY(inPlace);
        QVERIFY(!find(inPlace.get(), "appBar")->isVisible());
        QVERIFY(find(find(inPlace.get(), "dateHeader"), "headerButton")->isVisible());
        // In place the left margin is 110 and the right one stays 180: 1280 - 110 - 180 = 990.
        QCOMPARE(find(inPlace.get(), "upperCapture")->x(), 110.0);
        QCOMPARE(find(inPlace.get(), "upperCapture")->width(), 1280.0 - 290);
        QCOMPARE(stateOf(inPlace.get())->pillarLabel(), QString("乾造"));
        shoot(inPlace.get(), "bazi_chart_inplace_light.png");
        inPlace->setProperty("darkTheme", true);
        // Opens a month and a day first, so that the dark picture has the flow columns and lists
        // in it as well.
        stateOf(inPlace.get())->onLiuYueTap(3);
        stateOf(inPlace.get())->onLiuRiTap(3);
        shoot(inPlace.get(), "bazi_chart_inplace_dark.png");
        inPlace->setProperty("darkTheme", false);
    }

    // The line after the hour pillar is drawn at every window size, pushed
    // and in place: at least one device pixel of its grey across the row at
    // the main window's 1280 × 768 and the sizes around it.
    void natalDividerCoversAPixel_data()
    {
        // Two ways of showing the page times four sizes makes eight rows, each named after its
        // case, such as "pushed 1366x768".
        QTest::addColumn<bool>("navigated");
        QTest::addColumn<QSize>("size");
        for (bool navigated : {true, false})
            for (const QSize size : {QSize(1280, 768), QSize(1300, 768), QSize(1366, 768), QSize(1600, 900)})
                QTest::addRow("%s %dx%d", navigated ? "pushed" : "in place", size.width(), size.height())
                    << navigated << size;
    }
    void natalDividerCoversAPixel()
    {
        QFETCH(bool, navigated);
        QFETCH(QSize, size);
        // The design scaled to the window as the application scales it.
        auto* adapter = ovantu::sharedController<ovantu::ScreenAdapter>();
        // The adapter is shared with the other tests, whose fixed measures, such as the 46 of the
        // app bar, depend on its scale. The guard below puts the old size back even when a check
        // fails and leaves the function early.
        const QSizeF before = adapter->screenSize();
        adapter->setScreenSize(QSizeF(size));
        const auto restore = qScopeGuard([adapter, before] { adapter->setScreenSize(before); });
        std::unique_ptr<QQuickWindow> w(loadPage(navigated, cst(1990, 5, 17, 8, 30), 1));
        QVERIFY(w);
        // The source opens the window at 1280 × 768 whatever the adapter says, so the window
        // itself has to be brought to the size under test.
        w->resize(size);
        // The line: the thin rectangle at the right edge of the hour pillar's slot.
        const auto lineOf = [&w]() -> QQuickItem* {
            QQuickItem* slot = find(w.get(), "cell_pillar_3");
            // The line has no object name, so it is known by its shape among the direct children
            // of the slot: a visible rectangle narrower than 2 and taller than 10. Slot 3 is the
            // hour pillar, the last of the four natal columns.
            for (QQuickItem* c : slot ? slot->childItems() : QList<QQuickItem*>{})
                if (c->inherits("QQuickRectangle") && c->isVisible() && c->width() < 2 && c->height() > 10)
                    return c;
            return nullptr;
        };
        QQuickItem* divider = nullptr;
        // The assignment inside the condition is run again on each try, so divider holds the line
        // found by the last one.
        QTRY_VERIFY_WITH_TIMEOUT((divider = lineOf()) != nullptr, deadline());
        // The content follows the resize with a delay. Measuring or grabbing earlier would test
        // the old width.
        QTRY_COMPARE_WITH_TIMEOUT(w->contentItem()->width(), double(size.width()), deadline());
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        const QImage image = w->grabWindow();
        const QRectF line = divider->mapRectToScene(QRectF(0, 0, divider->width(), divider->height()));
        QVERIFY(line.height() > 10);
        // A renderer that fills the pixels whose centres a rectangle covers
        // (the hardware renderers) draws the line only where it spans one.
        const double dpr = w->effectiveDevicePixelRatio();
        const double left = line.left() * dpr;
        const double right = line.right() * dpr;
        // The centre of pixel n is at n + 0.5, so the difference of the two ceilings counts the
        // centres covered. A line from 100.4 to 101.2 gives 101 - 100 = 1, pixel 100. One from
        // 100.6 to 101.4 gives 101 - 101 = 0 and would vanish, though it is just as wide.
        QVERIFY2(std::ceil(right - 0.5) > std::ceil(left - 0.5),
                 qPrintable(QString("device pixels %1..%2 cover no pixel centre").arg(left).arg(right)));
        const QColor grey("#777777");
        // Three heights are sampled, so a line that is broken or drawn for just part of the row
        // does not pass.
        for (double part : {0.25, 0.5, 0.75}) {
            const int y = int(line.top() + line.height() * part);
            int drawn = 0;
            // Looks one pixel further on each side to allow for rounding. The colour has to match
            // exactly, so a line blended to a paler grey does not count.
            for (int x = int(std::floor(line.left())) - 1; x <= int(std::ceil(line.right())) + 1; ++x)
                drawn += image.pixelColor(x, y) == grey;
            QVERIFY2(drawn >= 1, qPrintable(QString("x %1..%2, y %3").arg(line.left()).arg(line.right()).arg(y)));
        }
    }

    void columnSlotsAndTextSizes()
    {
        // The setting is stored, so the test states its start value and does not rely on what ran
        // before.
        setBool("isSingleRowShenSha", false);
        std::unique_ptr<QQuickWindow> w(loadPage(true, cst(1990, 5, 17, 8, 30), 2));
        QVERIFY(w);
        BaZiChartPageState* s = stateOf(w.get());
        // Without a flow month the chart has six columns: the four natal ones and two more, in
        // slots 4 and 5. The month then takes slot 6.
        QCOMPARE(shownCells(w.get(), "pillar").size(), 6);
        s->onLiuYueTap(0);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        for (const char* row : {"header", "zhuXing", "pillar", "cangGan", "kongWang", "xingYun", "ziZuo", "naYin",
                                "shenSha"}) {
            const auto cells = shownCells(w.get(), row);
            QCOMPARE(cells.size(), 7);
            // The columns share the width evenly, so each cell is compared with the first of its
            // own row.
            for (QQuickItem* cell : cells)
                QCOMPARE(cell->width(), cells.first()->width());
        }
        QCOMPARE(shownTexts(find(w.get(), "cell_header_6")), QStringList{"流月"});
        for (int size : shownPixelSizes(find(w.get(), "cell_shenSha_0")))
            QCOMPARE(size, 11);
        for (int size : shownPixelSizes(find(w.get(), "cell_naYin_0")))
            QCOMPARE(size, 12);
        // Day and hour fill slots 7 and 8. With nine columns each is narrower, and the text
        // shrinks with it: 12 to 11 for naYin and 11 to 9 for shenSha.
        s->onLiuRiTap(0);
        s->onLiuShiTap(0);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QCOMPARE(shownCells(w.get(), "pillar").size(), 9);
        for (int size : shownPixelSizes(find(w.get(), "cell_naYin_0")))
            QCOMPARE(size, 11);
        for (int size : shownPixelSizes(find(w.get(), "cell_shenSha_0")))
            QCOMPARE(size, 9);

        // Single-row spirit stars: only the first name of each column.
        int column = -1;
        // Looks among the natal columns for one with at least two spirit stars. With a single star
        // the short form and the full form would look alike, and the check below would prove
        // nothing.
        for (int c = 0; c < 4 && column < 0; ++c) {
            if (s->shenSha().value(c).toList().size() >= 2)
                column = c;
        }
        QVERIFY(column >= 0);
        const QString cellName = QString("cell_shenSha_%1").arg(column);
        QCOMPARE(shownTexts(find(w.get(), cellName)).size(), s->shenSha().value(column).toList().size());
        // A click on the row's label switches the setting, which is then checked in the controller
        // as well as in the cell.
        tapAt(w.get(), find(w.get(), "label_shenSha"));
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QVERIFY(ControllerRegistry::instance().put<SettingsController>()->isSingleRowShenSha());
        QCOMPARE(shownTexts(find(w.get(), cellName)),
                 QStringList{s->shenSha().value(column).toList().value(0).toMap().value("v").toString()});
        // Put back because the controller outlives this window.
        setBool("isSingleRowShenSha", false);
    }

    void luckAndFlowLists()
    {
        // A birth whose lucks start in the birth year: the minor-luck decade has
        // one year and nine blanks.
        const auto [slear, slearGender] = bazitest::birthWithLuckInItsFirstYear();
        // Stops here if no suitable birth was found, since the checks below rest on the nine blank
        // years.
        QVERIFY(slear.isValid());
        std::unique_ptr<QQuickWindow> w(loadPage(true, slear, slearGender));
        QVERIFY(w);
        BaZiChartPageState* s = stateOf(w.get());

        // The first 大运 cell: 小 over 运 without ten gods.
        QStringList first = shownTexts(find(w.get(), "flow_dayun_0"));
        QVERIFY(first.contains("小") && first.contains("运"));
        const QVariantMap decade0 = s->daYunList().value(0).toMap();
        // The ten god of the first decade must not be shown. The second half covers an empty name,
        // which cannot be missing from the cell in any telling way.
        QVERIFY(!first.contains(decade0.value("ganshen").toString()) || decade0.value("ganshen").toString().isEmpty());
        QCOMPARE(first.size(), 4); // year, age, 小, 运

        tapAt(w.get(), find(w.get(), "flow_dayun_0"));
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QCOMPARE(s->daYunViewText(), QString("小运"));
        const QVariantList years = s->liuNianList();
        // Cell 5 is one of the nine blanks. A click on it must change nothing: the list of years
        // stays as it was and the cell stays empty.
        tapAt(w.get(), find(w.get(), "flow_liunian_5"));
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QCOMPARE(s->liuNianList(), years);
        QVERIFY(shownTexts(find(w.get(), "flow_liunian_5")).isEmpty());

        // A 31-day month: 31 cells of 30 that scroll sideways.
        int month = -1;
        // Taps the months in turn and stops at the first with 31 days, which leaves that month
        // chosen for the checks below.
        for (int m = 0; m < 12 && month < 0; ++m) {
            s->onLiuYueTap(m);
            if (s->liuRiList().size() == 31)
                month = m;
        }
        QVERIFY(month >= 0);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QVERIFY(find(w.get(), "liuRiRow")->isVisible());
        // The cells are numbered from 0, so the 31st day is flow_liuri_30 and flow_liuri_31 must
        // not exist.
        QVERIFY(find(w.get(), "flow_liuri_30"));
        QVERIFY(!find(w.get(), "flow_liuri_31"));
        QCOMPARE(find(w.get(), "flow_liuri_30")->width(), 30.0);
        // The cells keep their 70, and the strip's bar stands below them.
        QCOMPARE(find(w.get(), "flow_liuri_30")->height(), 70.0);
        QQuickItem* stripBar = findItem(find(w.get(), "liuRiRow"), QStringLiteral("stripBar"));
        QVERIFY(stripBar && stripBar->isVisible());
        // The bar adds its own height to the row. Without the extra room it would lie over the
        // cells or press them below 70.
        QCOMPARE(find(w.get(), "liuRiRow")->height(), 70.0 + stripBar->height());
        // Compares the top of the bar with the bottom edge of a cell, both in scene coordinates;
        // half a pixel is allowed for rounding.
        QVERIFY(stripBar->mapToScene(QPointF(0, 0)).y()
                >= find(w.get(), "flow_liuri_30")->mapToScene(QPointF(0, 70)).y() - 0.5);
        QQuickItem* strip = find(w.get(), "strip_liuri");
        // 31 cells of 30 need 930, more than the 920 a pushed chart has, so the strip must be able
        // to scroll to reach the last day.
        QVERIFY(strip->property("contentWidth").toDouble() >= 31 * 30);
        QVERIFY(strip->property("interactive").toBool());

        // The grid in place of the 流年 list.
        setBool("isZhuanHuanDaYunLiuNian", true);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        QVERIFY(find(w.get(), "decadeYearGrid")->isVisible());
        // The grid takes the place of the list; both at once would show the same years twice.
        QVERIFY(!find(w.get(), "liuNianRow")->isVisible());
        shoot(w.get(), "bazi_chart_grid_light.png");
        setBool("isZhuanHuanDaYunLiuNian", false);
    }

    // The birth form by keys alone: Tab reaches the gender radios (one
    // stop, the mark on the chosen one); Enter on a radio chooses the one
    // that shows the mark and sends the form as 排盘 does; Space chooses,
    // and Enter then sends the chosen one; 排盘 by Tab and Enter hands over
    // what the click hands over. Both themes, the mark photographed.
    void birthFormByKeys()
    {
        // The whole run is repeated in a new window for each theme, so the second one starts again
        // from the form's first state.
        for (const bool dark : {false, true}) {
            std::unique_ptr<QQuickWindow> w(load(QString(kWindow).replace(
                "BODY", "BaZiInputForm { objectName: \"form\"; anchors.fill: parent }\nFocusKeeper {}")));
            QVERIFY(w);
            w->setProperty("darkTheme", dark);
            auto* form = qvariant_cast<BaZiInputFormState*>(find(w.get(), "form")->property("formState"));
            QVERIFY(form);
            QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(640, 20));
            QQuickItem* group = find(w.get(), "genderGroup");
            QVERIFY(group);
            // Taken after the mouse click and before the first Tab, so that a difference in the
            // group's area shows the focus mark.
            const QImage before = w->grabWindow();
            QVERIFY(ovantu::testing::tabUntil(w.get(), ovantu::testing::focusOn(group)));
            QVERIFY(ovantu::testing::drawnDifferently(w.get(), group, before));
            w->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("shots-charts/bazi-radio-group-%1.png")).arg(dark ? "dark" : "light"));

            // The arrows move within the group, choosing nothing; Enter on
            // the marked 女 chooses it, then casts a 坤造 chart.
            QSignalSpy casts(form, &BaZiInputFormState::castRequested);
            QCOMPARE(form->gender(), 1);
            // Right moves the focus to 女 while the gender stays 1. Marked and chosen are now
            // different radios, which is what the next Enter needs to tell them apart.
            QTest::keyClick(w.get(), Qt::Key_Right);
            QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "femaleRadio")->hasActiveFocus(), deadline());
            QCOMPARE(form->gender(), 1);
            // A single Enter does two things in order: it chooses the marked radio and then sends
            // the form. Were the order reversed, the map would still carry 1.
            const QVariantMap byMarked = ovantu::testing::castBy(casts, [&] { QTest::keyClick(w.get(), Qt::Key_Return); });
            QVERIFY2(!byMarked.isEmpty(), "Enter on a radio of the form cast nothing");
            QCOMPARE(byMarked.value("xb").toInt(), 2);
            QCOMPARE(form->gender(), 2);
            // Casting must not take the focus away, or the arrow key below would go nowhere.
            QVERIFY(find(w.get(), "femaleRadio")->hasActiveFocus());

            // Space chooses 男; Enter casts the chosen one.
            QTest::keyClick(w.get(), Qt::Key_Left);
            QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "maleRadio")->hasActiveFocus(), deadline());
            QTest::keyClick(w.get(), Qt::Key_Space);
            // Space chooses without casting, so the change is read from the form itself.
            QTRY_COMPARE_WITH_TIMEOUT(form->gender(), 1, deadline());
            const QVariantMap byEnter = ovantu::testing::castBy(casts, [&] { QTest::keyClick(w.get(), Qt::Key_Return); });
            QVERIFY2(!byEnter.isEmpty(), "Enter on a radio of the form cast nothing");
            QCOMPARE(byEnter.value("xb").toInt(), 1);
            QVERIFY(find(w.get(), "maleRadio")->hasActiveFocus());
            // Key_Enter is the key of the number pad, while the radios above were tried with
            // Key_Return; between them both keys are covered.
            const auto [byKeys, byClick] =
                ovantu::testing::castByKeysThenClick(w.get(), casts, find(w.get(), "castButton"), Qt::Key_Enter);
            QVERIFY(!byKeys.isEmpty());
            // The maps carry the moment as well as the gender, so equal maps also mean that the
            // form kept its moment from one cast to the next.
            QCOMPARE(byKeys, byClick);
            QCOMPARE(byEnter, byClick);
        }
    }

    // The luck periods are one Tab stop: the mark stands on the chosen
    // period, Right moves it, Enter chooses the period under it and shows
    // the years a click on it shows. The grid's mark photographed in both
    // themes.
    void luckCellsByKeys()
    {
        for (const bool dark : {false, true}) {
            std::unique_ptr<QQuickWindow> w(loadPage(true, cst(1990, 5, 17, 8, 30), 2, dark));
            QVERIFY(w);
            BaZiChartPageState* s = stateOf(w.get());
            QQuickItem* keys = find(w.get(), "keys_dayun");
            QVERIFY(keys);
            // Period 3 is clicked first to learn which years it shows, then period 2 is chosen, so
            // that the keys have to bring back a list that is known but no longer on show.
            tapAt(w.get(), find(w.get(), "flow_dayun_3"));
            QTRY_VERIFY_WITH_TIMEOUT(!s->liuNianList().isEmpty(), deadline());
            const QVariantList yearsOfThird = s->liuNianList();
            tapAt(w.get(), find(w.get(), "flow_dayun_2"));
            // Waits until the years have really changed. Otherwise the last comparison could pass
            // on the list left over from the first click.
            QTRY_VERIFY_WITH_TIMEOUT(s->liuNianList() != yearsOfThird, deadline());

            const QImage before = w->grabWindow();
            QVERIFY(ovantu::testing::tabUntil(w.get(), ovantu::testing::focusOn(keys)));
            // Tab enters at the chosen period, here 2, and not at the first cell. One step to the
            // right then has to end on 3.
            QCOMPARE(keys->property("markedIndex").toInt(), 2);
            QVERIFY(ovantu::testing::drawnDifferently(w.get(), find(w.get(), "flow_dayun_2"), before));
            QTest::keyClick(w.get(), Qt::Key_Right);
            QCOMPARE(keys->property("markedIndex").toInt(), 3);
            w->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("shots-charts/bazi-luck-cell-%1.png")).arg(dark ? "dark" : "light"));
            QTest::keyClick(w.get(), Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(s->liuNianList(), yearsOfThird, deadline());
            // The focus stays on the strip after Enter, so the next arrow key carries on from
            // there.
            QVERIFY(keys->hasActiveFocus());
        }
    }

    void theMoreSheetStepsTheChart()
    {
        std::unique_ptr<QQuickWindow> w(loadPage(true, cst(1990, 5, 17, 8, 30), 2));
        QVERIFY(w);
        BaZiChartPageState* s = stateOf(w.get());
        tapAt(w.get(), find(w.get(), "appBarMore"));
        // The sheet is looked up as a plain QObject, because find() walks the item tree and
        // returns items.
        QObject* sheet = w->findChild<QObject*>("moreSheet");
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), deadline());
        QQuickItem* later = find(w.get(), "castLater");
        QVERIFY(later);
        const QStringList pillarsBefore = s->baZiInfo();
        tapAt(w.get(), later);
        // One step later is one double hour, two hours on the clock: 8:30 becomes 10:30.
        QTRY_COMPARE_WITH_TIMEOUT(s->momentMilliseconds(), double(cst(1990, 5, 17, 10, 30).toMSecsSinceEpoch()),
                                  deadline());
        QVERIFY(s->baZiInfo() != pillarsBefore);
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        // The cells are reused for the new chart and not built again, so one that missed the
        // change would still show the old pillar here.
        expectCellsShowTheChart(w.get(), s);
        // The sheet stays open after a step, so several steps can be taken in a row.
        QVERIFY(sheet->property("opened").toBool());
        // Restoring goes back to the moment the page was opened with, and the cells must follow
        // that way too.
        tapAt(w.get(), find(w.get(), "castRestore"));
        QTRY_COMPARE_WITH_TIMEOUT(s->momentMilliseconds(), double(cst(1990, 5, 17, 8, 30).toMSecsSinceEpoch()),
                                  deadline());
        QVERIFY(ovantu::testsupport::waitSettled(w.get()));
        expectCellsShowTheChart(w.get(), s);
        shoot(w.get(), "bazi_more_sheet_light.png");
    }

    void theChartIsReadableInBothThemes()
    {
        for (const bool dark : {false, true}) {
            std::unique_ptr<QQuickWindow> w(loadPage(false, cst(1990, 5, 17, 8, 30), 2, dark));
            QVERIFY(w);
            BaZiChartPageState* s = stateOf(w.get());
            // Opens the month and the day so that the texts of their columns and lists are checked
            // along with the natal ones.
            s->onLiuYueTap(3);
            s->onLiuRiTap(3);
            QVERIFY(ovantu::testsupport::waitSettled(w.get()));
            // The colours the design fixes: the five elements, the label and
            // ten-god greys, the fields' labels and the header's chevron; on
            // the dark theme's cards they are checked like any text.
            const ovantu::testsupport::Readability design{
                {QColor(0xFF1AAD19), QColor(0xFFC0281B), QColor(0xFF8A7226), QColor(0xFFE29636), QColor(0xFF3478F6),
                 QColor(0xFF777777), QColor(0xFF9E9E9E), QColor(0xFFC4C4C4), QColor(0xFFAFAEB1)},
                {}};
            const QString problems = ovantu::testsupport::unreadableTexts(
                w.get(), design, 50, QStringLiteral("bazi-readable-chart-%1").arg(dark ? "dark" : "light"));
            // The check returns its findings as one text, and an empty one means that none were
            // found. The test prints the text when it fails.
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
    }

    void theFieldsRefuseTextPastTheirLimit()
    {
        std::unique_ptr<QQuickWindow> w(loadPage(true, cst(1990, 5, 17, 8, 30), 2));
        QVERIFY(w);
        const struct {
            const char* field;
            int limit;
        } fields[] = {{"questionField", 250}, {"judgementField", 510}};
        for (const auto& f : fields) {
            // Both fields call their inner item "editor", so it is searched for under its own
            // field.
            QQuickItem* editor = find(find(w.get(), f.field), "editor");
            QVERIFY(editor);
            // Sets one character too many directly, not by typing, so the limit has to hold for
            // text from any source: 251 characters become 250, and 511 become 510.
            editor->setProperty("text", QString(f.limit + 1, QChar(u'字')));
            QCOMPARE(editor->property("length").toInt(), f.limit);
        }
        // The page state has to receive the shortened text too, not the one that was set. 字 is one
        // UTF-16 unit, so size() counts it as one.
        QCOMPARE(stateOf(w.get())->question().size(), 250);
        QCOMPARE(stateOf(w.get())->judgement().size(), 510);
    }

    void theSharePicture_data()
    {
        QTest::addColumn<bool>("navigated");
        QTest::newRow("pushed") << true;
        QTest::newRow("in place") << false;
    }
    void theSharePicture()
    {
        QFETCH(bool, navigated);
        std::unique_ptr<QQuickWindow> w(loadPage(navigated, cst(1990, 5, 17, 8, 30), 2));
        QVERIFY(w);
        QObject* page = w->findChild<QObject*>("page");
        QQuickItem* upper = find(w.get(), "upperCapture");
        QQuickItem* lower = find(w.get(), "lowerCapture");
        // Calls the QML function by name, as the page's C++ side has no declaration of it.
        QMetaObject::invokeMethod(page, "shareChart");
        QObject* dialog = w->findChild<QObject*>("shareDialog");
        auto* share = dialog->property("dialogState").value<ovantu::kitdisplay::ShareImageDialogState*>();
        QVERIFY(share);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QCOMPARE(share->title(), QString("八字排盘"));
        QCOMPARE(ovantu::kitdisplay::shareTitleText(share->title()), QString("Ovantu排盘 八字排盘"));
        // The offset flag is set for a chart in place and clear for a pushed one; it goes with the
        // extra width checked below.
        QCOMPARE(share->offset(), !navigated);
        const int W = qRound(upper->width());
        // The two parts are rounded one by one and then added, which can differ from rounding the
        // sum: 10.5 and 10.5 give 11 + 11 = 22, not 21.
        const int H = qRound(upper->height()) + qRound(lower->height());
        const QSize size = share->previewSize();
        // A pushed chart of 920 gives a picture 920 wide, and one of 990 in place gives 990 + 106
        // = 1096. Both are 180 taller than the two parts together.
        QCOMPARE(size, QSize(W + (navigated ? 0 : 106), H + 180));
        // Decodes the PNG again, so the size compared is that of the finished picture and not just
        // the one announced for the preview.
        const QImage picture = QImage::fromData(share->composePng(), "PNG");
        // The chart's last column is in the picture, not cut off.
        QCOMPARE(picture.size(), size);
    }

    void theFormInTheTab()
    {
        std::unique_ptr<QQuickWindow> w(load(tabSource("BaZiTabPage")));
        QVERIFY(w);
        // The content fades in, so a picture taken before the value reaches 1 would show it half
        // transparent.
        QTRY_COMPARE_WITH_TIMEOUT(panelValue(w.get()), 1.0, deadline());
        shoot(w.get(), "bazi_form_light.png");
        w->setProperty("darkTheme", true);
        shoot(w.get(), "bazi_form_dark.png");
        w->setProperty("darkTheme", false);
        // The label comes first and then the two choices; shownTexts() keeps the order of the item
        // tree.
        QCOMPARE(shownTexts(find(w.get(), "genderLine")), (QStringList{"性别", "男", "女"}));
    }

    void regularModePushesTheRoute_data()
    {
        QTest::addColumn<QString>("type");
        // Both tabs use the same kind of form and must lead to the same route, /bazi/detail.
        QTest::newRow("八字") << "BaZiTabPage";
        QTest::newRow("紫微") << "ZiWeiTabPage";
    }
    void regularModePushesTheRoute()
    {
        QFETCH(QString, type);
        // Mode 0 pushes a route and mode 1 shows the chart in the tab. The mode is set before the
        // tab is loaded.
        ControllerRegistry::instance().put<SettingsController>()->setServiceModeVal(0);
        auto* nav = ControllerRegistry::instance().put<Navigator>();
        // Gives the navigator a first route, so that there is a page under the pushed one to
        // return to.
        nav->start("/home");
        std::unique_ptr<QQuickWindow> w(load(tabSource(type)));
        QVERIFY(w);
        QObject* form = find(w.get(), "inputForm");
        auto* formState = form->property("formState").value<BaZiInputFormState*>();
        formState->onGenderChanged(2);
        formState->onDatePicked(double(cst(1990, 5, 17, 8, 30).toMSecsSinceEpoch()), 0);
        QVERIFY(formState->submitCast());
        QCOMPARE(nav->currentPath(), QString("/bazi/detail"));
        const QVariantMap args = nav->currentArguments();
        // These are the arguments castArgs() imitates for a pushed page; if their shape changes,
        // that helper has to change as well.
        QCOMPARE(args.value("isNavigated").toBool(), true);
        QCOMPARE(args.value("id").toInt(), 0);
        QCOMPARE(args.value("index").toInt(), 0);
        const QVariantMap result = args.value("result").toMap();
        QCOMPARE(result.value("xb").toInt(), 2);
        QCOMPARE(result.value("dateTime").toDateTime(), cst(1990, 5, 17, 8, 30));
        // The push leaves the tab as it was, with the form still showing for the way back.
        QVERIFY(find(w.get(), "inputForm")->isVisible());
        // Takes the pushed route off again, so that the next row does not start on top of it.
        nav->pop();
    }

    void compareModeShowsTheChartInPlace()
    {
        ControllerRegistry::instance().put<SettingsController>()->setServiceModeVal(1);
        ControllerRegistry::instance().put<SettingsController>()->update();
        std::unique_ptr<QQuickWindow> w(load(tabSource("BaZiTabPage")));
        QVERIFY(w);
        QObject* tab = w->findChild<QObject*>("tab");
        // Checks that the tab really took up the mode before anything is cast; otherwise a failure
        // below would be hard to place.
        QVERIFY(tab->property("hostState").value<QObject*>()->property("compareMode").toBool());
        auto* formState = find(w.get(), "inputForm")->property("formState").value<BaZiInputFormState*>();
        formState->onGenderChanged(2);
        formState->onDatePicked(double(cst(1990, 5, 17, 8, 30).toMSecsSinceEpoch()), 0);
        QVERIFY(formState->submitCast());
        // The chart does not have to be there when submitCast() returns, so the test waits for the
        // item to appear.
        QTRY_VERIFY_WITH_TIMEOUT(tab->property("chartItem").value<QObject*>() != nullptr, deadline());
        QObject* first = tab->property("chartItem").value<QObject*>();
        auto* chart = first->property("chartState").value<BaZiChartPageState*>();
        QCOMPARE(chart->momentMilliseconds(), double(cst(1990, 5, 17, 8, 30).toMSecsSinceEpoch()));
        QCOMPARE(chart->pillarLabel(), QString("坤造"));
        QVERIFY(!chart->isNavigated());
        QTRY_COMPARE_WITH_TIMEOUT(panelValue(w.get()), 1.0, deadline());
        QVERIFY(find(w.get(), "recastButton")->isVisible());
        w->setProperty("darkTheme", true);
        shoot(w.get(), "bazi_tab_inplace_dark.png");
        w->setProperty("darkTheme", false);

        // A QPointer turns null by itself when the page is destroyed, which a plain pointer would
        // not show.
        QPointer<QObject> firstPage(first);
        tapAt(w.get(), find(w.get(), "recastButton"));
        QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "inputForm")->isVisible(), deadline());
        // Going back keeps what was entered: the same form returns with its gender and picked
        // moment, not with a fresh start.
        QCOMPARE(formState->gender(), 2);
        QCOMPARE(formState->clockMilliseconds(), double(cst(1990, 5, 17, 8, 30).toMSecsSinceEpoch()));
        QTRY_COMPARE_WITH_TIMEOUT(panelValue(w.get()), 1.0, deadline());
        // Waiting for the old page to be gone also means that the chart found after the next cast
        // cannot be the first one.
        QTRY_VERIFY_WITH_TIMEOUT(firstPage.isNull(), deadline());

        // Another moment, so that the second chart can be told from the first by its milliseconds.
        formState->onDatePicked(double(cst(1991, 6, 1, 9, 0).toMSecsSinceEpoch()), 0);
        QVERIFY(formState->submitCast());
        QTRY_VERIFY_WITH_TIMEOUT(tab->property("chartItem").value<QObject*>() != nullptr, deadline());
        auto* second = tab->property("chartItem").value<QObject*>()->property("chartState").value<BaZiChartPageState*>();
        QCOMPARE(second->momentMilliseconds(), double(cst(1991, 6, 1, 9, 0).toMSecsSinceEpoch()));
        // The controller is shared, so the mode goes back to the regular one for whatever runs
        // afterwards.
        ControllerRegistry::instance().put<SettingsController>()->setServiceModeVal(0);
    }
};

// Unlike the test of the form's state alone, these tests open windows, so they need the
// application object with a GUI.
QTEST_MAIN(PagesGuiTest)
#include "pages_gui.moc"
