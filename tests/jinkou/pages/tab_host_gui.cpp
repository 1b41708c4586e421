// The 金口 tab on the shared module tab host: in place and pushed.
#include "QmlWarnings.h"
#include "TabHostTesting.h"
#include "TestStore.h"

#include "base/DebugLog.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// A static QML plugin is linked in only when something refers to it. Without these imports the
// engine could not find the modules at run time.
Q_IMPORT_QML_PLUGIN(Ovantu_JinKouPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;

namespace {

using testsupport::kTabHostMoment;

// The shared checks drive the page through these callbacks. A failed QVERIFY or QCOMPARE inside
// one returns from that lambda alone and marks the test failed.
testsupport::TabHostModule jinKou()
{
    testsupport::TabHostModule m{"Ovantu.JinKou", "JinKouTabPage", "/jinkou/detail", "inputState"};
    m.cast = [](QObject* panel) { QVERIFY(QMetaObject::invokeMethod(panel, "onCast")); };
    m.setEntries = [](QObject* panel) {
        // invokeMethod finds the method by name and argument types, so these Q_ARG types have to
        // match its signature; a mismatch returns false and fails the QVERIFY.
        QVERIFY(QMetaObject::invokeMethod(panel, "confirmDate", Q_ARG(qint64, kTabHostMoment), Q_ARG(int, 0)));
        QVERIFY(QMetaObject::invokeMethod(panel, "confirmDiFen", Q_ARG(int, 4)));
    };
    // Expects the same two values that setEntries confirmed, moment and 4, so change them
    // together.
    m.checkEntriesKept = [](QObject* panel) {
        QCOMPARE(panel->property("dfIndex").toInt(), 4);
        QCOMPARE(panel->property("castDateTime").toLongLong(), kTabHostMoment);
    };
    m.checkChartHoldsCast = [](QQuickItem* page, const QVariantMap& cast, bool pushed) {
        // The time cast of the picked moment (clock time) on the 地分 辰.
        QCOMPARE(cast.value("type").toInt(), 1);
        QCOMPARE(cast.value("dateTime").toDateTime().toMSecsSinceEpoch(), kTabHostMoment);
        QCOMPARE(cast.value("canShu").toMap().value("dfIndex").toInt(), 4);
        auto* state = page->property("chartState").value<QObject*>();
        // Stops here on a null state, before the reads below dereference it.
        QVERIFY(state);
        QCOMPARE(state->property("isNavigated").toBool(), pushed);
        // The page cast the handed map at once.
        QCOMPARE(state->property("castDate").toLongLong(), kTabHostMoment);
        QCOMPARE(state->property("dfIndex").toInt(), 4);
        QCOMPARE(state->property("cells").toList().size(), 16);
    };
    return m;
}

} // namespace

class JinKouTabHostGui : public QObject {
    Q_OBJECT
    TestStore m_store;
private slots:
    // Runs before each test function but after initTestCase, which therefore makes the same call
    // for itself.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        setDebugLog(silentDebugPrint);
        sharedController<UserSessionController>()->saveToken("t");
    }
    void comparisonMode() { testsupport::checkComparisonMode(jinKou()); }
    void regularMode() { testsupport::checkRegularMode(jinKou()); }
};

QTEST_MAIN(JinKouTabHostGui)
#include "tab_host_gui.moc"
