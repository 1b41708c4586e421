/*
 * Drives the state object behind the chart input form without its QML page: a test sets date,
 * options or region, casts, and reads the map carried by the result signal. Controllers and
 * preferences are shared by all the test slots, which Qt Test runs in the order of their
 * declaration. The logged-out test therefore comes before the one that saves a token, and tests
 * put back the options they change.
 */
#include "TestStore.h"
#include "qimen/pages/QiMenInputPageState.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "service/UserSessionController.h"

using ovantu::BaseController;
using ovantu::ControllerRegistry;
using ovantu::PreferenceStore;
using ovantu::qimen::pages::QiMenInputPageState;

namespace {
// Milliseconds since the epoch for a clock time at a fixed UTC+8, whatever zone the machine uses.
// A double holds such values exactly, so converting back to qint64 loses nothing.
double msOf(int y, int mo, int d, int h, int mi) {
    return double(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
}
} // namespace

class InputPageStateTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;

    // Casts and returns the map handed out. The signal has to arrive during onCast, as no event
    // loop runs before the count is read. A refused cast or a second emission gives an empty map.
    QVariantMap cast(QiMenInputPageState& s) {
        QSignalSpy spy(&s, &QiMenInputPageState::result);
        if (!s.onCast() || spy.count() != 1)
            return {};
        return spy.first().first().toMap();
    }

private slots:
    void initTestCase() {
        // Test mode moves Qt's standard paths away from the user's own folders, and the store is
        // opened on a temporary file before a state object is created.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
    }

    void loggedOutCastHandsOutNothing() {
        QiMenInputPageState s;
        s.initState();
        QSignalSpy spy(&s, &QiMenInputPageState::result);
        QVERIFY(!s.onCast());
        QCOMPARE(spy.count(), 0);
        // No token is stored yet, so the refused cast leaves the login dialog open on the shared
        // controller. It is closed again below so that the next slots don't inherit it.
        QVERIFY(ControllerRegistry::instance().put<BaseController>()->isLoginDialogOpen());
        ControllerRegistry::instance().put<BaseController>()->closeLoginRequiredDialog(false);
    }

    void defaultsAndTheDefaultResult() {
        // The token stays for the following slots; their casts depend on it.
        ControllerRegistry::instance().put<ovantu::UserSessionController>()->saveToken("token");
        QiMenInputPageState s;
        s.initState();
        QCOMPARE(s.sunTimeOption(), 0);
        QCOMPARE(s.patternChoice(), 0);
        QCOMPARE(s.wayChoice(), 0);
        QCOMPARE(s.attachChoice(), 1);
        QCOMPARE(s.selectedJuLabel(), QStringLiteral("阳遁一局"));
        QCOMPARE(s.natal1Text(), QStringLiteral("男命   庚午"));
        QCOMPARE(s.natal2Text(), QStringLiteral("女命   辛未"));
        s.confirmDate(msOf(2024, 5, 1, 9, 5), 0);
        QCOMPARE(s.chosenDateText(), QStringLiteral("2024-5-1 9:5"));
        const QVariantMap r = cast(s);
        // Exactly three keys leave the form: flag, dateTime and canShu. The options travel inside
        // canShu.
        QCOMPARE(r.keys().size(), 3);
        QCOMPARE(r.value("flag").toInt(), 1);
        QCOMPARE(r.value("dateTime").toDateTime().toMSecsSinceEpoch(), qint64(msOf(2024, 5, 1, 9, 5)));
        const QVariantMap c = r.value("canShu").toMap();
        QCOMPARE(c.value("isFp").toBool(), false);
        QCOMPARE(c.value("dateStr").toDateTime(), r.value("dateTime").toDateTime());
        QCOMPARE(c.value("juType").toInt(), 0);
        // The label above shows 阳遁一局, but the ju goes out as 0 because method 0 does not use a
        // chosen ju.
        QCOMPARE(c.value("selectJu").toInt(), 0);
        QCOMPARE(c.value("attachType").toInt(), 1);
        // The person shown in natal1Text is not sent until selected; the list then fills with
        // three numbers.
        QCOMPARE(c.value("guazhu1").toList(), QVariantList{});
        QCOMPARE(c.value("isSelectedNm1").toBool(), false);
        s.setNatalSelected(1, true);
        QCOMPARE(cast(s).value("canShu").toMap().value("guazhu1").toList(), QVariantList({1, 6, 6}));
    }

    void trueSolarMomentToTheSecond() {
        QiMenInputPageState s;
        s.initState();
        s.confirmDate(msOf(2024, 7, 9, 0, 8), 0);
        s.onSunTimeChanged(1);
        const QDateTime t = cast(s).value("dateTime").toDateTime();
        QCOMPARE(t.toMSecsSinceEpoch() % 1000, 0);
        // More than 14 minutes behind 00:08 means before 23:54 on the previous day, so the date
        // changes as well.
        QVERIFY(t.toMSecsSinceEpoch() < qint64(msOf(2024, 7, 9, 0, 8)) - 14 * 60 * 1000);
        s.onSunTimeChanged(0);
    }

    void trueSolarTimeOfTheChosenMomentOnly() {
        auto* base = ControllerRegistry::instance().put<BaseController>();
        base->setRegion(BaseController::defaultRegion());
        // These stored corrections would add over an hour. The times expected below lie behind the
        // clock, so they must not enter the result.
        base->setTimeCorrections(QList<ovantu::TextMap>{{{"opt", "+"}, {"date", "1:0:0"}},
                                                        {{"opt", "+"}, {"date", "0:10:0"}}});
        QiMenInputPageState s;
        s.initState();
        s.confirmDate(msOf(2024, 1, 1, 12, 0), 0);
        s.confirmRegion({});
        // Confirming twice shows that the time is worked out from the chosen date again and not
        // shifted a second time.
        s.confirmRegion({});
        // At 116.45° east, 3.55° short of the 120° meridian, four minutes a degree make 14 min 12
        // s. The remaining 3 min 9 s is the equation of time, which grows to 5 min 19 s for the
        // July date below.
        QCOMPARE(QString::fromStdString(ovantu::qimen::formatYmdHms(s.trueSolarDate())),
                 QStringLiteral("2024-01-01 11:42:39"));
        s.confirmDate(msOf(2024, 7, 10, 12, 0), 0);
        QCOMPARE(QString::fromStdString(ovantu::qimen::formatYmdHms(s.trueSolarDate())),
                 QStringLiteral("2024-07-10 11:40:29"));
        // A stored longitude that is no number: 排盘 at true solar time fails, nothing aborts.
        base->setRegion({"北京市", "北京城区", "东城区", "东经", "39.89751283"});
        s.confirmDate(msOf(2024, 1, 2, 12, 0), 0);
        s.confirmRegion({});
        s.onSunTimeChanged(1);
        QSignalSpy handed(&s, &QiMenInputPageState::result);
        QVERIFY(!s.onCast());
        QCOMPARE(handed.count(), 0);
        s.onSunTimeChanged(0);
        base->setRegion(BaseController::defaultRegion());
    }

    void chosenJuGoesOutWithTheChosenJuMethodOnly() {
        QiMenInputPageState s;
        s.initState();
        s.onOptionChanged("wayType", 3);
        QVariantMap c = cast(s).value("canShu").toMap();
        QCOMPARE(c.value("juType").toInt(), 3);
        // The ju starts at 1, in step with the 阳遁一局 label of a new form.
        QCOMPARE(c.value("selectJu").toInt(), 1);
        s.confirmJu(13);  // 阴遁4局
        // Picker row 13 maps to 9 - 13 = -4; negative keys are 阴遁.
        QCOMPARE(s.selectedJu(), -4);
        QCOMPARE(cast(s).value("canShu").toMap().value("selectJu").toInt(), -4);
        s.onOptionChanged("wayType", 2);
        c = cast(s).value("canShu").toMap();
        QCOMPARE(c.value("juType").toInt(), 2);
        // Another method sends 0 but leaves the chosen ju in the form, so going back to method 3
        // brings -4 out again.
        QCOMPARE(c.value("selectJu").toInt(), 0);
        // The choice is written to preferences at once. The fallback of -1 makes a missing key
        // fail the comparison.
        QCOMPARE(PreferenceStore::instance().getInt("wayType").value_or(-1), 2);
        s.onOptionChanged("wayType", 3);
        QCOMPARE(cast(s).value("canShu").toMap().value("selectJu").toInt(), -4);
        s.onOptionChanged("wayType", 4);
        QCOMPARE(cast(s).value("canShu").toMap().value("selectJu").toInt(), 0);
        s.confirmJu(0);
        QCOMPARE(s.selectedJuLabel(), QStringLiteral("默认"));
        s.onOptionChanged("wayType", 0);
    }
};

QTEST_MAIN(InputPageStateTest)
#include "input_page_state_qtest.moc"
