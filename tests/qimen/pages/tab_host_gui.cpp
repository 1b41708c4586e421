// The 奇门 tab on the shared module tab host: in place and pushed.
#include "TabHostTesting.h"
#include "TestStore.h"

#include "base/DebugLog.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Ovantu_QiMenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;

namespace {

using testsupport::kTabHostMoment;

testsupport::TabHostModule qiMen()
{
    testsupport::TabHostModule m{"Ovantu.QiMen", "QiMenTabPage", "/qimen/detail", "state"};
    m.cast = [](QObject* panel) {
        bool handed = false;
        QVERIFY(QMetaObject::invokeMethod(panel, "onCast", Q_RETURN_ARG(bool, handed)));
        QVERIFY(handed);
    };
    m.setEntries = [](QObject* panel) {
        QVERIFY(QMetaObject::invokeMethod(panel, "confirmDate", Q_ARG(double, double(kTabHostMoment)), Q_ARG(int, 0)));
    };
    m.checkEntriesKept = [](QObject* panel) {
        QCOMPARE(qint64(panel->property("chosenMilliseconds").toDouble()), kTabHostMoment);
    };
    m.checkChartHoldsCast = [](QQuickItem* page, const QVariantMap& cast, bool pushed) {
        QCOMPARE(cast.value("dateTime").toDateTime().toMSecsSinceEpoch(), kTabHostMoment);
        auto* state = page->property("state").value<QObject*>();
        QVERIFY(state);
        QCOMPARE(state->property("isNavigated").toBool(), pushed);
        // The page cast the handed moment at once.
        QVERIFY(state->property("hasCast").toBool() || pushed);
        QCOMPARE(qint64(state->property("chartMilliseconds").toDouble()), kTabHostMoment);
        QCOMPARE(state->property("palaces").toList().size(), 9);
    };
    return m;
}

} // namespace

class QiMenTabHostGui : public QObject {
    Q_OBJECT
    TestStore m_store;
private slots:
    void initTestCase()
    {
        setDebugLog(silentDebugPrint);
        sharedController<UserSessionController>()->saveToken("t");
    }
    void comparisonMode() { testsupport::checkComparisonMode(qiMen()); }
    void regularMode() { testsupport::checkRegularMode(qiMen()); }
};

QTEST_MAIN(QiMenTabHostGui)
#include "tab_host_gui.moc"
