// The 六壬 tab on the shared module tab host: in place and pushed.
#include "QmlWarnings.h"
#include "TabHostTesting.h"
#include "TestStore.h"

#include "base/DebugLog.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// These macros refer to the modules' plugin classes, so the linker keeps them in a static build;
// without that, importing Ovantu.LiuRen can fail at run time.
Q_IMPORT_QML_PLUGIN(Ovantu_LiuRenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;

namespace {

using testsupport::kTabHostMoment;

testsupport::TabHostModule liuRen()
{
    testsupport::TabHostModule m{"Ovantu.LiuRen", "LiuRenTabPage", "/liuren/detail", "inputState"};
    // invokeMethod finds the handler by name at run time and returns false when nothing matches,
    // so a renamed QML function shows up here and not at compile time. A failed QVERIFY returns
    // from the lambda alone.
    m.cast = [](QObject* panel) { QVERIFY(QMetaObject::invokeMethod(panel, "onCastLiuRen")); };
    m.setEntries = [](QObject* panel) {
        QVERIFY(QMetaObject::invokeMethod(panel, "confirmDate", Q_ARG(qint64, kTabHostMoment), Q_ARG(int, 0)));
        QVERIFY(QMetaObject::invokeMethod(panel, "onModeSegmentChanged", Q_ARG(int, 1)));
    };
    m.checkEntriesKept = [](QObject* panel) {
        QCOMPARE(panel->property("clockDate").toLongLong(), kTabHostMoment);
        // A missing property would read as 0, so mode 1 cannot match by accident.
        QCOMPARE(panel->property("inputMode").toInt(), 1);
    };
    m.checkChartHoldsCast = [](QQuickItem* page, const QVariantMap& cast, bool pushed) {
        // The cast of the picked moment by its stems and branches (type 2).
        QCOMPARE(cast.value("dateTime").toDateTime().toMSecsSinceEpoch(), kTabHostMoment);
        QCOMPARE(cast.value("type").toInt(), 2);
        QVERIFY(cast.value("canShu").toMap().contains("monthWillIdx"));
        auto* state = page->property("chartState").value<QObject*>();
        // value<QObject*>() gives null when the property is absent or holds no object, and the
        // lines below dereference it.
        QVERIFY(state);
        QCOMPARE(state->property("isNavigated").toBool(), pushed);
        // The page cast the handed moment at once.
        QVERIFY(state->property("resultShown").toBool());
        QCOMPARE(state->property("chartDate").toLongLong(), kTabHostMoment);
        // A pushed page carries the cast in its route arguments under "result"; in place it is a
        // property of the page itself.
        const QVariantMap handed =
            pushed ? page->property("routeArguments").toMap().value("result").toMap() : page->property("result").toMap();
        QCOMPARE(handed, cast);
    };
    return m;
}

} // namespace

class LiuRenTabHostGui : public QObject {
    Q_OBJECT
    TestStore m_store;
private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        // initTestCase runs once, before the first init, so the check is set here too and covers
        // this set-up.
        ovantu::testsupport::failOnQmlWarnings();
        setDebugLog(silentDebugPrint);
        sharedController<UserSessionController>()->saveToken("t");
    }
    void comparisonMode() { testsupport::checkComparisonMode(liuRen()); }
    void regularMode() { testsupport::checkRegularMode(liuRen()); }
};

QTEST_MAIN(LiuRenTabHostGui)
#include "tab_host_gui.moc"
