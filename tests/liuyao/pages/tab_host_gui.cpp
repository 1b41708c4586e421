// The 六爻 tab on the shared module tab host: in place and pushed.
#include "QmlWarnings.h"
#include "TabHostTesting.h"
#include "TestStore.h"

#include "base/DebugLog.h"
#include "frame/SessionSeam.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML plugins need a reference from the program, or the linker may drop them and
// the page's imports fail at run time.
Q_IMPORT_QML_PLUGIN(Ovantu_LiuYaoPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;

namespace {

using testsupport::kTabHostMoment;

// Describes this tab to the shared host checks, with the panel and page specifics as hooks.
// QVERIFY and QCOMPARE return from the hook alone, so its caller runs on after a failure.
testsupport::TabHostModule liuYao()
{
    testsupport::TabHostModule m{"Ovantu.LiuYao", "LiuYaoTabPage", "/liuyao/detail", "state"};
    m.cast = [](QObject* panel) { QVERIFY(QMetaObject::invokeMethod(panel, "onCast")); };
    m.setEntries = [](QObject* panel) {
        // The moment travels as a double, QML's number type; epoch milliseconds stay far below
        // 2^53, so the cast back to qint64 in checkEntriesKept is exact.
        QVERIFY(QMetaObject::invokeMethod(panel, "onDateConfirm", Q_ARG(double, double(kTabHostMoment)), Q_ARG(int, 0)));
    };
    m.checkEntriesKept = [](QObject* panel) {
        QCOMPARE(qint64(panel->property("clockMilliseconds").toDouble()), kTabHostMoment);
        QCOMPARE(panel->property("mode").toInt(), 0);
    };
    m.checkChartHoldsCast = [](QQuickItem* page, const QVariantMap& cast, bool pushed) {
        // The time cast of the picked moment (clock time).
        QCOMPARE(cast.value("type").toInt(), 3);
        QCOMPARE(cast.value("dateTime").toDateTime().toMSecsSinceEpoch(), kTabHostMoment);
        QCOMPARE(cast.value("zgVal").toList().size(), 6);
        auto* state = page->property("state").value<QObject*>();
        QVERIFY(state);
        QCOMPARE(state->property("isNavigated").toBool(), pushed);
        // The page cast the handed moment at once.
        QVERIFY(state->property("showsChart").toBool());
        QCOMPARE(qint64(state->property("chartMilliseconds").toDouble()), kTabHostMoment);
        // A pushed page carries the cast one level down, under result in its route arguments; a
        // page shown in place has it as its own property.
        const QVariantMap handed =
            pushed ? page->property("routeArguments").toMap().value("result").toMap() : page->property("result").toMap();
        QCOMPARE(handed, cast);
    };
    return m;
}

} // namespace

class LiuYaoTabHostGui : public QObject {
    Q_OBJECT
    TestStore m_store;
private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        // Qt Test runs this before the first init(), so the warning check has to be armed here too
        // to cover the setup.
        ovantu::testsupport::failOnQmlWarnings();
        setDebugLog(silentDebugPrint);
        setSessionTokenSource([] { return QStringLiteral("t"); });
    }
    void comparisonMode() { testsupport::checkComparisonMode(liuYao()); }
    void regularMode() { testsupport::checkRegularMode(liuYao()); }
};

QTEST_MAIN(LiuYaoTabHostGui)
#include "tab_host_gui.moc"
