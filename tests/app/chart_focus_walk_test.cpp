// The chart modules by keyboard, in the application's window: on each
// module's input page in each of its modes, on its chart page shown in place
// (comparison mode) and pushed (regular mode), on the rail's own chart pages
// before and after a cast, and on the calendar page, a Tab walk from a click
// on empty space reaches every control a click can use, shows one whole,
// readable mark at each stop and comes back; Shift+Tab walks it back; then
// each stop is used by Space, and the focus stays on a marked control (or
// goes into the sheet that opened, and back on Escape). The composites (a
// grid of days, palaces or luck cells, a radio group) are one stop.

#include "AppFixture.h"
#include "ChartPages.h"
#include "Deadline.h"
#include "FakeService.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"
#include "ServedByFake.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <functional>
#include <QQuickItem>

using namespace ovantu;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using ovantu::testsupport::FocusWalkOptions;
using ovantu::testsupport::FocusWalkReport;
using ovantu::testsupport::walkFocus;
using ovantu::testsupport::failOnQmlWarnings;
using ovantu::testsupport::deadline;
using ovantu::testsupport::servedBy;

namespace {

using chartpages::Shown;
using chartpages::visibleNamed;

// The rows of a walk: every setup in both themes.
struct WalkRow {
    QString name;
    QString tab;
    QString panel;
    Shown shown;
    QPoint emptySpot;
    // What a user does on the page before the walk: "segment2" clicks the
    // mode segment so named, "chosenJu" picks a ju in the chosen-ju picker.
    QString setup;
};

void addRows(const QList<WalkRow>& rows, const QList<bool>& themes = {false, true})
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QPoint>("emptySpot");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("dark");
    for (const bool dark : themes) {
        for (const WalkRow& r : rows) {
            QTest::newRow(qPrintable(r.name + (dark ? " dark" : " light")))
                << r.tab << r.panel << int(r.shown) << r.emptySpot << r.setup << dark;
        }
    }
}

} // namespace

class ChartFocusWalkTest : public QObject {
    Q_OBJECT

    // The service the pages ask for cases: answered, so no failure toast
    // lies over the page.
    FakeService service;
    std::unique_ptr<AppFixture> app;

    void startApp(bool dark)
    {
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("theme"), dark ? 0 : 1);
        QVERIFY(app->start());
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        // The stored token as it is, without the application's cipher.
        setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        QVERIFY(app->settle());
    }

    QQuickItem* showModule(const QString& tab, const QString& panelName, Shown shown)
    {
        return chartpages::showChart(*app, tab, panelName, shown);
    }

    // What the row's user does on the page before the walk, by clicks and
    // keys.
    bool prepare(const QString& setup)
    {
        if (setup.isEmpty())
            return true;
        if (setup.startsWith(u"segment")) {
            QQuickItem* segment = visibleNamed(app->window->contentItem(), setup);
            if (!segment)
                return false;
            click(segment);
            return app->settle() && segment->property("checked").toBool();
        }
        if (setup == u"chosenJu") {
            // The 自选 radio of the input form, or the 自选 row of the rail's
            // chart page, opens the picker; Tab into its wheel, Down to the
            // next ju, Enter confirms.
            QQuickItem* opener = chosenJuOpener(app->window->contentItem());
            if (!opener)
                return false;
            click(opener);
            if (!QTest::qWaitFor([&] { return app->settle() && ovantu::testsupport::openPopupItem(app->window); },
                                 deadline()))
                return false;
            QTest::keyClick(app->window, Qt::Key_Tab);
            QTest::keyClick(app->window, Qt::Key_Down);
            if (!app->settle())
                return false;
            QTest::keyClick(app->window, Qt::Key_Return);
            return QTest::qWaitFor([&] { return app->settle() && !ovantu::testsupport::openPopupItem(app->window); },
                                   deadline());
        }
        return false;
    }

    // The 自选 row of the rail's Qi Men page, or the form's chosen-ju radio
    // (labelled with the chosen ju, "阳遁1局" at first).
    static QQuickItem* chosenJuOpener(QQuickItem* item)
    {
        if (!item || !item->isVisible())
            return nullptr;
        const QString label = item->property("label").toString();
        if ((item->inherits("QQuickAbstractButton") || item->activeFocusOnTab())
            && (label == u"自选" || (item->property("value").toInt() == 3 && label.endsWith(u'局'))))
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = chosenJuOpener(child))
                return found;
        }
        return nullptr;
    }

    // The rail entry or the module tab that shows the row's page.
    QQuickItem* tabOf(const QString& tab, Shown shown) const
    {
        if (shown == Shown::Rail || shown == Shown::RailCast)
            return findItemByName(app->window->contentItem(), QStringLiteral("railEntry") + tab);
        QQuickItem* bar = findItemByName(app->window->contentItem(), QStringLiteral("moduleTabBar"));
        QQuickItem* button = nullptr;
        const std::function<void(QQuickItem*)> seek = [&](QQuickItem* item) {
            if (item->inherits("QQuickTabButton") && item->property("text").toString() == tab)
                button = item;
            for (QQuickItem* c : item->childItems())
                seek(c);
        };
        if (bar)
            seek(bar);
        return button;
    }

    // `fromTab`: the walk starts from a click on the page's rail entry or
    // module tab, and only the Tab walk is made (the stops are used in the
    // walk from empty space).
    void walkRow(bool fromTab = false)
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(int, shown);
        QFETCH(QPoint, emptySpot);
        QFETCH(QString, setup);
        QFETCH(bool, dark);
        startApp(dark);
        QQuickItem* page = showModule(tab, panel, Shown(shown));
        QVERIFY2(page, "the page did not show");
        QVERIFY(app->settle());
        QVERIFY2(prepare(setup), qPrintable(QStringLiteral("could not do '%1' on the page").arg(setup)));
        QVERIFY(app->settle());
        const QPointer<QQuickItem> walked = page;
        const QPointer<QQuickItem> top = app->topPage();
        FocusWalkOptions options;
        // The veils over a band after a cast take the clicks, and are no control.
        options.skipNames = {QStringLiteral("bandVeil"), QStringLiteral("qimenVeil"), QStringLiteral("lockVeil")};
        // The back arrow ends the pushed page the walk is on.
        options.keepUnused = {QStringLiteral("chartBackButton")};
        // A cast pushes its chart, or shows it in place of the input page.
        options.leftPage = [&] { return !walked || !walked->isVisible() || app->topPage() != top.data(); };
        options.backToPage = [&] {
            while (app->topPage() && app->topPage() != top.data() && app->navigator()->pop())
                (void)app->settle();
        };
        if (fromTab) {
            options.startControl = tabOf(tab, Shown(shown));
            QVERIFY(options.startControl);
            options.useStops = false;
        }
        const FocusWalkReport walk = walkFocus(app->window, emptySpot, options);
        if (!walk.ok())
            qInfo().noquote() << walk.describe();
        QVERIFY2(walk.ok(), qPrintable(walk.problems.value(0)));
    }

    void shoot(const QString& name)
    {
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-charts/%1.png").arg(name)));
    }

private slots:
    void initTestCase()
    {
        failOnQmlWarnings();
        QVERIFY(servedBy(service));
    }
    void init() { failOnQmlWarnings(); }
    void cleanup()
    {
        app.reset();
        setTokenDecipher({});
    }

    // Each module's input page as it opens, and the calendar.
    void tabWalksInputPages_data()
    {
        QList<WalkRow> rows;
        for (const auto& m : chartpages::kModules) {
            const QString tab = QString::fromUtf8(m.tab);
            rows.append({tab + QStringLiteral(" input"), tab, QString::fromUtf8(m.panel), Shown::Input, QPoint(1270, 200), {}});
        }
        // The calendar's days reach the window's right edge: its empty
        // space is in the header, between the arrows and 今天.
        rows.append({QStringLiteral("日历"), QStringLiteral("日历"), QStringLiteral("dayGrid"), Shown::Input, QPoint(900, 76), {}});
        addRows(rows);
    }
    void tabWalksInputPages() { walkRow(); }

    // Each mode of the Mei Hua input page, and the Qi Men form with a chosen
    // ju.
    void tabWalksInputModes_data()
    {
        QList<WalkRow> rows;
        const char* modes[] = {"时分", "两数", "三数", "自选", "随机"};
        for (int i = 0; i < 5; ++i) {
            rows.append({QStringLiteral("梅花 input %1").arg(QString::fromUtf8(modes[i])), QStringLiteral("梅花"),
                         QStringLiteral("inputPage"), Shown::Input, QPoint(1270, 200), QStringLiteral("segment%1").arg(i + 1)});
        }
        rows.append({QStringLiteral("奇门 input chosen ju"), QStringLiteral("奇门"), QStringLiteral("inputPage"), Shown::Input,
                     QPoint(1270, 200), QStringLiteral("chosenJu")});
        addRows(rows);
    }
    void tabWalksInputModes() { walkRow(); }

    // Each module's chart cast from its input page and shown in place.
    void tabWalksChartsInPlace_data()
    {
        QList<WalkRow> rows;
        for (const auto& m : chartpages::kModules) {
            const QString tab = QString::fromUtf8(m.tab);
            // Right of the Qi Men chart's 重置, which reaches x = 1273.
            rows.append({tab + QStringLiteral(" in place"), tab, QString::fromUtf8(m.panel), Shown::InPlace, QPoint(1277, 200), {}});
        }
        addRows(rows);
    }
    void tabWalksChartsInPlace() { walkRow(); }

    // Each module's chart pushed on the stack.
    void tabWalksChartsPushed_data()
    {
        QList<WalkRow> rows;
        for (const auto& m : chartpages::kModules) {
            const QString tab = QString::fromUtf8(m.tab);
            rows.append({tab + QStringLiteral(" pushed"), tab, QString::fromUtf8(m.panel), Shown::Pushed, QPoint(4, 760), {}});
        }
        addRows(rows);
    }
    void tabWalksChartsPushed() { walkRow(); }

    // The rail's chart pages before a cast, and the Qi Men page with a
    // chosen ju.
    void tabWalksRailCharts_data()
    {
        QList<WalkRow> rows;
        for (const auto& r : chartpages::kRailCharts)
            rows.append({QStringLiteral("rail ") + QString::fromUtf8(r.name), QString::number(r.entry), {}, Shown::Rail,
                         QPoint(1270, 200), {}});
        rows.append({QStringLiteral("rail 奇门 chosen ju"), QStringLiteral("3"), {}, Shown::Rail, QPoint(1270, 200),
                     QStringLiteral("chosenJu")});
        addRows(rows);
    }
    void tabWalksRailCharts() { walkRow(); }

    // The walks of the pages a rail entry or a module tab shows, once more
    // from a click on that entry or tab: Tab goes on from it into the page,
    // and round.
    void tabWalksFromTheirTabs_data()
    {
        QList<WalkRow> rows;
        for (const auto& m : chartpages::kModules) {
            const QString tab = QString::fromUtf8(m.tab);
            rows.append({tab + QStringLiteral(" input from its tab"), tab, QString::fromUtf8(m.panel), Shown::Input,
                         QPoint(1270, 200), {}});
        }
        rows.append({QStringLiteral("日历 from its tab"), QStringLiteral("日历"), QStringLiteral("dayGrid"), Shown::Input,
                     QPoint(1270, 200), {}});
        for (const auto& r : chartpages::kRailCharts) {
            rows.append({QStringLiteral("rail ") + QString::fromUtf8(r.name) + QStringLiteral(" from its entry"),
                         QString::number(r.entry), {}, Shown::Rail, QPoint(1270, 200), {}});
        }
        addRows(rows, {false});
    }
    void tabWalksFromTheirTabs() { walkRow(true); }
    // The rail's chart pages after a cast on the page.
    void tabWalksRailChartsCast_data()
    {
        QList<WalkRow> rows;
        for (const auto& r : chartpages::kRailCharts)
            rows.append({QStringLiteral("rail ") + QString::fromUtf8(r.name) + QStringLiteral(" cast"),
                         QString::number(r.entry), {}, Shown::RailCast, QPoint(1270, 200), {}});
        addRows(rows);
    }
    void tabWalksRailChartsCast() { walkRow(); }
};

QTEST_MAIN(ChartFocusWalkTest)
#include "chart_focus_walk_test.moc"
