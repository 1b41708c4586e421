// The 八字 tab on the shared module tab host: in place and pushed.
#include "QmlWarnings.h"
#include "TabHostTesting.h"
#include "TestStore.h"

#include "base/DebugLog.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// Builds the callbacks that know the 八字 form and chart, then passes them to the shared checks for
// comparison and regular mode. The callbacks reach the QML side by method and property names given
// as text, so a renamed QML member fails at run time and not when compiling.
Q_IMPORT_QML_PLUGIN(Ovantu_BaZi_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;

namespace {

using testsupport::kTabHostMoment;

testsupport::TabHostModule baZi()
{
    testsupport::TabHostModule m{"Ovantu.BaZi.Pages", "BaZiTabPage", "/bazi/detail", "formState"};
    m.panelName = QStringLiteral("inputForm");
    m.cast = [](QObject* panel) {
        // Two separate conditions: invokeMethod returns true once the method was found and called,
        // while handed is the form's own answer.
        bool handed = false;
        QVERIFY(QMetaObject::invokeMethod(panel, "submitCast", Q_RETURN_ARG(bool, handed)));
        QVERIFY(handed);
    };
    m.setEntries = [](QObject* panel) {
        QVERIFY(QMetaObject::invokeMethod(panel, "onGenderChanged", Q_ARG(int, 2)));
        // The moment crosses as a double, QML's number type. Whole milliseconds below 2^53 are
        // exact there, so the cast back to qint64 can be compared for equality.
        QVERIFY(QMetaObject::invokeMethod(panel, "onDatePicked", Q_ARG(double, double(kTabHostMoment)), Q_ARG(int, 0)));
    };
    m.checkEntriesKept = [](QObject* panel) {
        QCOMPARE(panel->property("gender").toInt(), 2);
        QCOMPARE(qint64(panel->property("clockMoment").toDouble()), kTabHostMoment);
    };
    m.checkChartHoldsCast = [](QQuickItem* page, const QVariantMap& cast, bool pushed) {
        QCOMPARE(cast.value("dateTime").toDateTime().toMSecsSinceEpoch(), kTabHostMoment);
        QCOMPARE(cast.value("xb").toInt(), 2);
        auto* state = page->property("chartState").value<QObject*>();
        QVERIFY(state);
        QCOMPARE(state->property("isNavigated").toBool(), pushed);
        QCOMPARE(qint64(state->property("moment").toDouble()), kTabHostMoment);
    };
    return m;
}

} // namespace

class BaZiTabHostGui : public QObject {
    Q_OBJECT
    TestStore m_store;
private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        // Qt Test runs initTestCase ahead of the first init, so the setup needs its own call.
        ovantu::testsupport::failOnQmlWarnings();
        setDebugLog(silentDebugPrint);
        sharedController<UserSessionController>()->saveToken("t");
    }
    void comparisonMode() { testsupport::checkComparisonMode(baZi()); }
    void regularMode() { testsupport::checkRegularMode(baZi()); }
};

QTEST_MAIN(BaZiTabHostGui)
#include "tab_host_gui.moc"
