// The BaZi birth-data form with a fixed clock: the true solar time of the
// clock moment in the region (never from rows stored for another day), the
// stored rows and region, the radios, 重置 and 排盘 behind the login.
#include "TestStore.h"
#include "QmlWarnings.h"
#include "bazi/pages/BaZiInputFormState.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "service/UserSessionController.h"

#include "BaZiPagesTestSupport.h"

using ovantu::BaseController;
using ovantu::ControllerRegistry;
using ovantu::PreferenceStore;
using ovantu::TextMap;
using ovantu::bazi::pages::BaZiInputFormState;

namespace {

using bazitest::cst;

// Moments come out of the form as doubles of epoch milliseconds. The fixed offset of 8 * 3600
// seconds keeps the machine's own time zone out of the comparison.
QDateTime shown(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone(8 * 3600));
}

// The tests count on getting the same controller from each call: what one call stores, a later
// call or the form reads.
BaseController* base()
{
    return ControllerRegistry::instance().put<BaseController>();
}

// Row 0 is the longitude correction and row 1 the equation of time, the order in which the tests
// read them back.
void storeRows(const QString& longitudeRow, const QString& timeRow)
{
    base()->setTimeCorrections(QList<TextMap>{TextMap{{"opt", "-"}, {"date", longitudeRow}},
                                              TextMap{{"opt", "+"}, {"date", timeRow}}});
}

} // namespace

// The tests share one preferences file, one registry and one clock. init() resets the clock and
// the region, but not the login, the stored rows or the solar time choice, so the order of the
// tests matters.
class InputFormStateTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;
    // Static, so that the clock lambda, which captures nothing, reads the value each test sets.
    static inline qint64 s_now = 0;

    // Submits the form and returns the map it hands over, or an empty map when the cast is refused
    // or the signal does not come exactly once before submitCast() returns.
    QVariantMap cast(BaZiInputFormState& s)
    {
        QSignalSpy spy(&s, &BaZiInputFormState::castRequested);
        if (!s.submitCast() || spy.count() != 1)
            return {};
        return spy.first().first().toMap();
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        BaZiInputFormState::setClockForTesting([] { return s_now; });
    }
    void cleanupTestCase()
    {
        BaZiInputFormState::setClockForTesting({});
        ControllerRegistry::instance().clear();
    }
    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        // Noon on 1 January 2024 in each test, unless the test moves the clock itself.
        s_now = cst(2024, 1, 1, 12, 0).toMSecsSinceEpoch();
        base()->setRegion(BaseController::defaultRegion());
    }

    void loggedOutCastOnlyShowsTheLoginDialog()
    {
        ControllerRegistry::instance().put<ovantu::UserSessionController>()->clearToken();
        BaZiInputFormState s;
        s.initState();
        QSignalSpy spy(&s, &BaZiInputFormState::castRequested);
        QVERIFY(!s.submitCast());
        QCOMPARE(spy.count(), 0);
        QVERIFY(base()->isLoginDialogOpen());
        base()->closeLoginRequiredDialog(false);
        // Test slots run in the order they are declared, so this token is what lets the later
        // tests cast.
        ControllerRegistry::instance().put<ovantu::UserSessionController>()->saveToken("token");
    }

    // 12:00:00 less 0:14:12 for the longitude is 11:45:48, and less 0:5:19 for the day is
    // 11:40:29.
    void aPickedDayUsesItsOwnEquationOfTime()
    {
        BaZiInputFormState s;
        s.initState();
        s.onDatePicked(double(cst(2024, 7, 10, 12, 0).toMSecsSinceEpoch()), 0);
        // The longitude row of 116.4484808 is "-" "0:14:12"; the table's row of
        // "0710" is "-" "0:5:19" (not "0:5:43", which would give 11:40:05).
        QCOMPARE(shown(s.trueSolarMilliseconds()), cst(2024, 7, 10, 11, 40, 29));
        QCOMPARE(s.trueSolarText(), QString("07月10日 11:40 [北京城区-东城区]"));
        QCOMPARE(s.dateText(), QString("2024-7-10 12:0"));
        const auto rows = base()->timeCorrections();
        QCOMPARE(rows.value(0).value("date"), QString("0:14:12"));
        QCOMPARE(rows.value(1).value("opt"), QString("-"));
        QCOMPARE(rows.value(1).value("date"), QString("0:5:19"));
    }

    // The stored rows would give 12:00 - 1:00 + 0:30 = 11:30:00. The right answer is 12:00:00 -
    // 0:14:12 - 0:03:09 = 11:42:39.
    void storedRowsOfAnotherDayNeverCount()
    {
        storeRows("1:00:00", "0:30:00");
        BaZiInputFormState s;
        s.initState();
        QCOMPARE(shown(s.clockMilliseconds()), cst(2024, 1, 1, 12, 0));
        QCOMPARE(shown(s.trueSolarMilliseconds()), cst(2024, 1, 1, 11, 42, 39));
        // An empty region leaves the result alone. The second call would show a correction being
        // taken off a moment already corrected.
        s.applyRegion({});
        s.applyRegion({});
        QCOMPARE(shown(s.trueSolarMilliseconds()), cst(2024, 1, 1, 11, 42, 39));
        storeRows("1:00:00", "0:30:00");
        s.reset();
        QCOMPARE(shown(s.trueSolarMilliseconds()), cst(2024, 1, 1, 11, 42, 39));
    }

    void aConfirmedRegionIsStored()
    {
        BaZiInputFormState s;
        s.initState();
        const QStringList west{"新疆维吾尔自治区", "乌鲁木齐市", "天山区", "87.6168", "43.8256"};
        s.applyRegion(west);
        QCOMPARE(base()->region(), west);
        // Longitude 87.6168 lies 32.3832 degrees west of the 120 degree meridian of UTC+8; at 4
        // minutes a degree that is 129.53 minutes, or 2:9:32.
        QCOMPARE(base()->timeCorrections().value(0).value("date"), QString("2:9:32"));
        QVERIFY(s.trueSolarText().endsWith("[乌鲁木齐市-天山区]"));
        // A longitude that is no number changes nothing.
        s.applyRegion({"a", "b", "c", "east", "0"});
        QCOMPARE(base()->region(), west);
    }

    void theRadiosChooseTheMomentCast()
    {
        s_now = cst(2024, 1, 1, 12, 0, 7, 250).toMSecsSinceEpoch();
        BaZiInputFormState s;
        s.initState();
        s.onGenderChanged(2);
        QVariantMap map = cast(s);
        QCOMPARE(map.value("xb").toInt(), 2);
        QCOMPARE(map.value("dateTime").toDateTime(), cst(2024, 1, 1, 12, 0, 7, 250));
        s.onSunTimeChanged(1);
        map = cast(s);
        // 12:00:07.250 less 0:14:12 and 0:03:09 is 11:42:46.250. The solar moment drops the
        // milliseconds, while the clock moment above keeps its 250.
        QCOMPARE(map.value("dateTime").toDateTime(), cst(2024, 1, 1, 11, 42, 46));
        QCOMPARE(shown(s.castMilliseconds()), cst(2024, 1, 1, 11, 42, 46));
    }

    void resetKeepsTheGenderAndTheChoice()
    {
        BaZiInputFormState s;
        s.initState();
        s.onGenderChanged(2);
        s.onSunTimeChanged(1);
        s.onDatePicked(double(cst(1990, 5, 17, 8, 30).toMSecsSinceEpoch()), 1);
        // The clock moves on before the reset, so the new moment can be told from both the picked
        // one and the one at the start.
        s_now = cst(2024, 3, 3, 9, 15).toMSecsSinceEpoch();
        s.reset();
        QCOMPARE(s.gender(), 2);
        QCOMPARE(s.sunTimeRadioVal(), 1);
        QCOMPARE(s.pickerMode(), 1);
        QCOMPARE(shown(s.clockMilliseconds()), cst(2024, 3, 3, 9, 15));
        QCOMPARE(s.dateText(), QString("2024-03-03 09:15"));
    }

    void theTrueSolarChoiceSurvivesARestart()
    {
        {
            BaZiInputFormState s;
            s.initState();
            s.onSunTimeChanged(1);
        }
        // The first form is gone by now, so the choice must have been kept by something that
        // outlives it.
        BaZiInputFormState again;
        again.initState();
        QCOMPARE(again.sunTimeRadioVal(), 1);
        // Puts the clock time choice back, since the choice outlasts the form.
        again.onSunTimeChanged(0);
    }
};

QTEST_GUILESS_MAIN(InputFormStateTest)
#include "input_form_state_qtest.moc"
