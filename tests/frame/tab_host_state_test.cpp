// Where a module tab host sends a cast, and its fade between panel and chart.
#include "Deadline.h"
#include "TestStore.h"

#include "frame/Navigator.h"
#include "frame/PageState.h"
#include "frame/SettingsController.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

using namespace ovantu;
using ovantu::testsupport::deadline;

class TabHostStateTest : public QObject {
    Q_OBJECT
private slots:
    void regularModePushesTheRouteAndStaysOnThePanel()
    {
        TestStore store;
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/home"));
        QSignalSpy pushed(navigator, &Navigator::pushRequested);
        TabHostState host;
        host.setRoute(QStringLiteral("/qimen/detail"));
        host.initTabHostState();
        QVERIFY(!host.compareMode());
        const QVariantMap cast{{"dateTime", 1}, {"flag", 1}};
        host.onCast(cast);
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.at(0).at(0).toString(), QStringLiteral("/qimen/detail"));
        const QVariantMap args = pushed.at(0).at(2).toMap();
        QCOMPARE(args, (QVariantMap{{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", cast}}));
        QVERIFY(!host.showingChart());
        QVERIFY(host.lastCast().isEmpty());
        // The route already on top is not pushed again.
        host.onCast(cast);
        QCOMPARE(pushed.count(), 1);
    }

    // The service mode is read once, when the host starts: a mode stored
    // while it lives (the settings then refreshed by another change) counts
    // only after the restart, unlike the options a cast reads.
    void theServiceModeIsReadOnceWhenTheHostStarts()
    {
        TestStore store;
        auto* settings = sharedController<SettingsController>();
        TabHostState host;
        host.initTabHostState();
        QVERIFY(!host.compareMode());
        settings->setServiceModeVal(1);
        settings->setIntValue(QStringLiteral("sunTimeRadioVal"), 1);
        QVERIFY(!host.compareMode());
        TabHostState next;
        next.initTabHostState();
        QVERIFY(next.compareMode());
    }

    void comparisonModeFadesOutSwitchesAndFadesIn()
    {
        TestStore store;
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), 1);
        TabHostState host;
        host.initTabHostState();
        QVERIFY(host.compareMode());
        QTRY_COMPARE_WITH_TIMEOUT(host.panelValue(), 1.0, deadline());
        QSignalSpy switched(&host, &TabHostState::showingChartChanged);
        QSignalSpy cast(&host, &TabHostState::lastCastChanged);
        host.onCast({{"n", 1}});
        QCOMPARE(cast.count(), 1);
        // The switch waits for full transparency.
        QVERIFY(!host.showingChart());
        QTRY_VERIFY_WITH_TIMEOUT(host.showingChart(), deadline());
        QVERIFY(host.panelValue() < 0.2);
        QTRY_COMPARE_WITH_TIMEOUT(host.panelValue(), 1.0, deadline());
        QCOMPARE(switched.count(), 1);
        // The same map again still counts as a new cast.
        host.onRecastPressed();
        QTRY_VERIFY_WITH_TIMEOUT(!host.showingChart(), deadline());
        QTRY_COMPARE_WITH_TIMEOUT(host.panelValue(), 1.0, deadline());
        host.onCast({{"n", 1}});
        QCOMPARE(cast.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(host.showingChart(), deadline());
    }

    void aSecondToggleDuringTheFadeReplacesTheFirst()
    {
        TestStore store;
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), 1);
        TabHostState host;
        host.initTabHostState();
        QTRY_COMPARE_WITH_TIMEOUT(host.panelValue(), 1.0, deadline());
        QSignalSpy switched(&host, &TabHostState::showingChartChanged);
        host.togglePanel();
        // The second call comes while the fade is under way (its first step
        // taken, the switch not yet made), however slow the machine.
        QVERIFY(QTest::qWaitFor([&] { return host.panelValue() < 1.0; }, deadline()));
        QVERIFY(!host.showingChart());
        host.togglePanel();
        QTRY_COMPARE_WITH_TIMEOUT(host.panelValue(), 1.0, deadline());
        // A pause kept on purpose: no further switch may follow within it.
        QTest::qWait(100);
        // One switch, to the chart: both calls began with the panel shown.
        QCOMPARE(switched.count(), 1);
        QVERIFY(host.showingChart());
    }
};

QTEST_MAIN(TabHostStateTest)
#include "tab_host_state_test.moc"
