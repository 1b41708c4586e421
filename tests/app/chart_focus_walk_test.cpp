// The chart modules by keyboard, in the application's window: on each
// module's input page, on its chart page shown in place (comparison mode)
// and pushed (regular mode), and on the calendar page, a Tab walk from a
// click on empty space reaches every control a click can use, shows one
// readable mark at each stop and comes back; Shift+Tab walks it back. The
// composites (a grid of days, palaces or luck cells, a radio group) are one
// stop, and their marks are photographed in both themes.

#include "AppFixture.h"
#include "FakeService.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <QQuickItem>

using namespace ovantu;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using ovantu::testsupport::FocusWalkOptions;
using ovantu::testsupport::FocusWalkReport;
using ovantu::testsupport::walkFocus;

namespace {

// The visible item named `name` at or below `item` (several pages of a
// segmented panel hold items of one name).
QQuickItem* visibleNamed(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = visibleNamed(child, name))
            return found;
    }
    return nullptr;
}

// Where the chart modules are shown: "input", "in place", "pushed".
enum class Shown { Input, InPlace, Pushed };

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

    // The page the walk covers: the module's input page, the chart cast from
    // it in place, or the chart pushed on the stack.
    QQuickItem* showModule(const QString& tab, const QString& panelName, Shown shown)
    {
        sharedController<SettingsController>()->setServiceModeVal(shown == Shown::Pushed ? 0 : 1);
        QQuickItem* page = nullptr;
        app->openModuleTab(tab, panelName, page);
        if (!page || shown == Shown::Input)
            return page;
        QQuickItem* cast = nullptr;
        if (!QTest::qWaitFor([&] { return (cast = visibleNamed(page, QStringLiteral("castButton"))) != nullptr; }, 3000))
            return nullptr;
        click(cast);
        if (shown == Shown::InPlace) {
            QQuickItem* chart = nullptr;
            (void)QTest::qWaitFor(
                [&] { return (chart = visibleNamed(page, QStringLiteral("chartPage"))) != nullptr; }, 5000);
            return chart;
        }
        QQuickItem* top = nullptr;
        (void)QTest::qWaitFor([&] { return app->settle() && (top = app->topPage()) && top->objectName() != u"home"
                                           && !findItemByName(top, QStringLiteral("railGroup")); },
                              5000);
        return top;
    }

    void shoot(const QString& name)
    {
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-charts/%1.png").arg(name)));
    }

private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(service.start());
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
    }
    void cleanup()
    {
        app.reset();
        setTokenDecipher({});
    }

    void tabWalksEveryChartPage_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QPoint>("emptySpot");
        QTest::addColumn<bool>("dark");
        const struct {
            const char* tab;
            const char* panel;
        } modules[] = {{"梅花", "inputPage"}, {"六壬", "inputPage"}, {"奇门", "inputPage"},
                       {"六爻", "inputPage"}, {"八字", "inputForm"}, {"金口", "inputPage"}};
        for (const bool dark : {false, true}) {
            const char* theme = dark ? " dark" : " light";
            for (const auto& m : modules) {
                const QString tab = QString::fromUtf8(m.tab);
                QTest::newRow(qPrintable(tab + " input" + theme))
                    << tab << m.panel << int(Shown::Input) << QPoint(1270, 200) << dark;
                QTest::newRow(qPrintable(tab + " in place" + theme))
                    << tab << m.panel << int(Shown::InPlace) << QPoint(1270, 200) << dark;
                QTest::newRow(qPrintable(tab + " pushed" + theme))
                    << tab << m.panel << int(Shown::Pushed) << QPoint(4, 760) << dark;
            }
            QTest::newRow(qPrintable(QStringLiteral("日历") + theme))
                << QStringLiteral("日历") << "dayGrid" << int(Shown::Input) << QPoint(1270, 200) << dark;
        }
    }
    void tabWalksEveryChartPage()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(int, shown);
        QFETCH(QPoint, emptySpot);
        QFETCH(bool, dark);
        startApp(dark);
        QQuickItem* page = showModule(tab, panel, Shown(shown));
        QVERIFY2(page, "the page did not show");
        QVERIFY(app->settle());
        FocusWalkOptions options;
        // The veils over a band after a cast take the clicks, and are no control.
        options.skipNames = {QStringLiteral("bandVeil"), QStringLiteral("qimenVeil"), QStringLiteral("lockVeil")};
        const FocusWalkReport walk = walkFocus(app->window, emptySpot, options);
        QVERIFY2(walk.ok(), qPrintable(walk.describe()));
    }
};

QTEST_MAIN(ChartFocusWalkTest)
#include "chart_focus_walk_test.moc"
