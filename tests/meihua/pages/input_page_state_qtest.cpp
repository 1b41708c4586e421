// The Mei Hua input panel's state: its start, the mode kept across panel
// states, the number fields, the rules stored as settings, 重置, the true-solar
// moment from the one helper, and the result 排盘 hands on.
#include "meihua/pages/MeihuaInputPageState.h"

#include "TestStore.h"

#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace ovantu;
using meihuapages::MeihuaInputPageState;

namespace {

// Builds epoch milliseconds from a wall time at a fixed +08:00 offset, so the expected values
// don't depend on the zone of the machine. For example, 12:00 here is 04:00 UTC.
qint64 cst(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
}

const qint64 kNewYearNoon = cst(2024, 1, 1, 12);

// Runs one cast and returns the map carried by the first cast signal. An empty map means nothing
// was emitted, which is how the refusal tests recognise a cast that was turned down. The spy lives
// only for this call, so earlier casts on the same state are not counted.
QVariantMap castOf(MeihuaInputPageState& s, int mode)
{
    QSignalSpy casts(&s, &MeihuaInputPageState::cast);
    s.onCast(mode);
    return casts.isEmpty() ? QVariantMap{} : casts.first().at(0).toMap();
}

} // namespace

// Drives the panel state directly, without widgets, and observes it through its getters, its cast
// signal, the toast signal and the stored settings. Time comes from m_now through a replaced
// clock, so the date texts and cast moments can be compared exactly.
class MeihuaInputPageStateTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> m_store;
    // Records every toast shown during the case; refusals are checked by count and text.
    std::unique_ptr<QSignalSpy> m_toasts;
    // The test clock reads this on each call, so assigning to it in the middle of a case moves
    // "now" for a state that already exists.
    qint64 m_now = 0;

private slots:
    // Qt Test runs this before each test function and each data row, on the same test object. That
    // is why m_now is set back here: a case that moved it would otherwise pass its time on to the
    // next.
    void init()
    {
        m_store = std::make_unique<TestStore>();
        setDebugLog(silentDebugPrint);
        m_now = kNewYearNoon;
        MeihuaInputPageState::setClockForTesting([this] { return m_now; });
        m_toasts = std::make_unique<QSignalSpy>(sharedController<ToastService>(), &ToastService::shown);
    }
    void cleanup()
    {
        // Taken down in the reverse order of init. The clock hook is static and its lambda holds
        // this test object, so it has to be cleared rather than left in place.
        m_toasts.reset();
        MeihuaInputPageState::setClockForTesting({});
        m_store.reset();
    }

    void firstStart()
    {
        MeihuaInputPageState s;
        s.initState();
        QCOMPARE(s.mode(), 0);
        QCOMPARE(s.threeNumMethodRadioVal(), 0);
        QCOMPARE(s.shiFenMethodRadioVal(), 0);
        QVERIFY(!s.addHour());
        QCOMPARE(s.number1(), QString());
        QCOMPARE(s.number3(), QString());
        // With no line toggled and none moving, both hexagrams are the all-yang one, so the two
        // names are equal.
        QCOMPARE(s.chosenTitle(), QStringLiteral("乾为天 之 乾为天"));
        QCOMPARE(s.dateText(), QStringLiteral("2024-01-01 12:00"));
        QCOMPARE(s.clockText(), QStringLiteral("2024年1月1日(冬月二十)12:00"));
    }

    // The inner scope destroys the first state before the second is made, so whatever the second
    // one shows must have been kept outside the panel object.
    void modeAndRulesOutliveThePanelState()
    {
        {
            MeihuaInputPageState s;
            s.initState();
            s.onModeSelected(3);
            QCOMPARE(s.mode(), 3);
            s.onThreeNumMethodChanged(1);
            s.onShiFenMethodChanged(1);
        }
        // A missing key reads as 0 here and fails the comparison, which proves the rule was really
        // written to the store.
        QCOMPARE(PreferenceStore::instance().getInt("threeNumMethodRadioVal").value_or(0), 1);
        MeihuaInputPageState next;
        next.initState();
        QCOMPARE(next.mode(), 3);
        QCOMPARE(next.threeNumMethodRadioVal(), 1);
        QCOMPARE(next.shiFenMethodRadioVal(), 1);
        // A mode outside the known pages is ignored and the current one stays.
        next.onModeSelected(9);
        QCOMPARE(next.mode(), 3);
    }

    void numberFieldsKeepDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("1, 2, a, 3") << "12a3" << "123";
        // The text is cut after the first ten digits, so the last 1 is lost.
        QTest::newRow("eleven digits") << "12345678901" << "1234567890";
        QTest::newRow("signs and blanks") << "-1 2.5" << "125";
        QTest::newRow("leading zeros") << "007" << "007";
        QTest::newRow("nothing") << "" << "";
    }
    void numberFieldsKeepDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        MeihuaInputPageState s;
        // The setter returns the cleaned text as well as storing it, and both must agree.
        QCOMPARE(s.setNumberText(1, typed), kept);
        QCOMPARE(s.number1(), kept);
    }

    void numberCasts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<bool>("addHour");
        QTest::addColumn<QVariantList>("expect"); // type, sgVal, xgVal, bVal, sc
        // Trigram numbers run from 1 to 8, so a remainder of 0 is given as 8. The moving line is
        // the sum modulo 6: 8 + 8 = 16 leaves 4. The sc value is 7 at noon.
        QTest::newRow("两数 8 8") << 2 << QStringList{"8", "8", ""} << false << QVariantList{3, 8, 8, 4, 7};
        // Adding the hour also changes the type, from 3 to 5. The moving line becomes 1 + 1 + 7 =
        // 9, which leaves 3.
        QTest::newRow("两数 1 1 加时辰") << 2 << QStringList{"1", "1", ""} << true << QVariantList{5, 1, 1, 3, 7};
        // 9 and 17 both leave 1 modulo 8, and 26 leaves 2 modulo 6. The third field plays no part
        // in this mode, so its being empty after the x is dropped does not block the cast.
        QTest::newRow("两数 ignores 数字三") << 2 << QStringList{"9", "17", "x"} << false << QVariantList{3, 1, 1, 2, 7};
        QTest::newRow("三数 1 2 3") << 3 << QStringList{"1", "2", "3"} << false << QVariantList{7, 1, 2, 3, 7};
        // Here the hour goes into the third number: 3 + 7 = 10, which leaves 4. The type goes from
        // 7 to 9.
        QTest::newRow("三数 加时辰") << 3 << QStringList{"1", "2", "3"} << true << QVariantList{9, 1, 2, 4, 7};
    }
    void numberCasts()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, numbers);
        QFETCH(bool, addHour);
        QFETCH(QVariantList, expect);
        MeihuaInputPageState s;
        s.initState();
        for (int i = 0; i < 3; ++i)
            s.setNumberText(i + 1, numbers[i]);
        s.onAddHourChanged(addHour);
        const QVariantMap r = castOf(s, mode);
        // Fixes the number of entries, so a key added to or dropped from the result shows up here
        // even if it is not compared below.
        QCOMPARE(r.size(), 10);
        QCOMPARE(r.value("type").toInt(), expect[0].toInt());
        QCOMPARE(r.value("sgVal").toInt(), expect[1].toInt());
        QCOMPARE(r.value("xgVal").toInt(), expect[2].toInt());
        QCOMPARE(r.value("bVal").toInt(), expect[3].toInt());
        QCOMPARE(r.value("sc").toInt(), expect[4].toInt());
        QCOMPARE(r.value("dateTime").toDateTime().toMSecsSinceEpoch(), kNewYearNoon);
        QCOMPARE(r.value("dlVal").toList(), QVariantList{});
        QVERIFY(m_toasts->isEmpty());
    }

    void emptyOrZeroFieldsAreRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("empty 数字三") << 3 << QStringList{"1", "2", ""};
        // The field keeps both zeros as typed, but its value is 0, so the cast is refused.
        QTest::newRow("00 in 数字一") << 2 << QStringList{"00", "2", ""};
        QTest::newRow("empty 数字二") << 2 << QStringList{"5", "", "3"};
    }
    void emptyOrZeroFieldsAreRefused()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, numbers);
        MeihuaInputPageState s;
        s.initState();
        for (int i = 0; i < 3; ++i)
            s.setNumberText(i + 1, numbers[i]);
        QVERIFY(castOf(s, mode).isEmpty());
        QCOMPARE(m_toasts->count(), 1);
        QCOMPARE(m_toasts->first().at(0).toString(), QStringLiteral("请输入大于0的整数"));
        // A refused cast leaves the typed text in place for the user to correct.
        QCOMPARE(s.number1(), numbers[0]);
    }

    void resetByPage()
    {
        MeihuaInputPageState s;
        s.initState();
        s.setNumberText(1, "12");
        s.setNumberText(3, "4");
        s.onAddHourChanged(true);
        s.onModeSelected(2);
        // The clock moves before the reset, so the reset must read the new time and not the one
        // taken in initState.
        m_now = cst(2024, 2, 3, 4, 5);
        s.onReset();
        QCOMPARE(s.number1(), QString());
        QCOMPARE(s.number3(), QString());
        // Resetting the number page clears the fields but keeps the add-hour choice.
        QVERIFY(s.addHour());
        QCOMPARE(qint64(s.clockMilliseconds()), m_now);

        // Index 0 is the top line and index 5 the bottom one. Turning the top line gives 泽 over 天,
        // and the moving bottom line then turns 天 into 风 in the second name.
        s.toggleChosenLine(0);
        s.toggleChosenMoving(5);
        QCOMPARE(s.chosenTitle(), QStringLiteral("泽天夬 之 泽风大过"));
        s.setNumberText(1, "5");
        s.onModeSelected(1);
        // On page 1 a reset touches neither the numbers nor the chosen lines; the chosen lines go
        // back to the start only when page 4 is the current one.
        s.onReset();
        QCOMPARE(s.number1(), QStringLiteral("5"));
        QCOMPARE(s.chosenTitle(), QStringLiteral("泽天夬 之 泽风大过"));
        s.onModeSelected(4);
        s.onReset();
        QCOMPARE(s.chosenTitle(), QStringLiteral("乾为天 之 乾为天"));
        QCOMPARE(s.chosenMoving(), QVariantList(6, false));
    }

    void chosenLinesCast()
    {
        MeihuaInputPageState s;
        s.initState();
        // Turning the three top lines makes the upper trigram 坤, number 8, while the lower stays
        // 乾, number 1.
        for (int i = 0; i < 3; ++i)
            s.toggleChosenLine(i);
        QVariantMap r = castOf(s, 4);
        QCOMPARE(r.value("type").toInt(), 4);
        QCOMPARE(r.value("sgVal").toInt(), 8);
        QCOMPARE(r.value("xgVal").toInt(), 1);
        QCOMPARE(r.value("bVal").toInt(), 0);
        QCOMPARE(r.value("dlVal").toList(), QVariantList(6, 0));
        // With all six lines moving, each one flips and the two halves trade places, so 地天泰
        // becomes 天地否.
        for (int i = 0; i < 6; ++i)
            s.toggleChosenMoving(i);
        QCOMPARE(s.chosenTitle(), QStringLiteral("地天泰 之 天地否"));
    }

    // The 真时 row from the clock moment, the current region and the rows of
    // the clock moment's own day, whatever rows were stored before.
    void trueSolarTimeOfTheClockDay()
    {
        // Seeds correction rows that don't belong to the clock day. Used as signed offsets they
        // would add up to +2:08 and put the true time after noon, whereas the expected 11:42:39
        // lies 17:21 before it.
        sharedController<BaseController>()->setTimeCorrections(
            QVariantList{QVariantMap{{"opt", "-"}, {"date", "0:14:12"}}, QVariantMap{{"opt", "+"}, {"date", "0:16:20"}}});
        MeihuaInputPageState s;
        s.initState();
        QCOMPARE(s.trueText(), QStringLiteral("01月01日 11:42 [北京城区-东城区]"));
        QCOMPARE(qint64(s.trueMilliseconds()), cst(2024, 1, 1, 11, 42) + 39 * 1000);
        // Picked, reset and cast keep to the same rule.
        s.onDatePicked(double(cst(2024, 1, 1, 12)), 0);
        QCOMPARE(s.trueText(), QStringLiteral("01月01日 11:42 [北京城区-东城区]"));
        s.onSunTimeChanged(1);
        QCOMPARE(settings()->loadSunTimeRadioVal(), 1);
        const QVariantMap r = castOf(s, 0);
        QCOMPARE(r.value("type").toInt(), 1);
        QCOMPARE(r.value("dateTime").toDateTime().toMSecsSinceEpoch(), cst(2024, 1, 1, 11, 42) + 39 * 1000);
        // With the sun-time option at 1, castMilliseconds also reports the true solar moment, in
        // agreement with the emitted dateTime.
        QCOMPARE(qint64(s.castMilliseconds()), cst(2024, 1, 1, 11, 42) + 39 * 1000);
        // The other modes cast the clock moment.
        QCOMPARE(castOf(s, 1).value("dateTime").toDateTime().toMSecsSinceEpoch(), kNewYearNoon);
        QCOMPARE(castOf(s, 4).value("dateTime").toDateTime().toMSecsSinceEpoch(), kNewYearNoon);
        // Mode 5 casts at the time of the call and not at the picked clock moment, which is still
        // New Year noon further down.
        m_now = cst(2025, 6, 1, 8);
        QCOMPARE(castOf(s, 5).value("dateTime").toDateTime().toMSecsSinceEpoch(), m_now);
        // A region elsewhere: the true moment moves, the clock stays.
        s.applyRegion({"新疆维吾尔自治区", "乌鲁木齐市", "天山区", "87.6", "43.8"});
        QVERIFY(s.trueText().endsWith(QStringLiteral("[乌鲁木齐市-天山区]")));
        // Longitude 87.6 is 32.4 degrees west of the 120 degree meridian of UTC+8. At four minutes
        // a degree that is about 130 minutes, which takes noon to before 10:00.
        QVERIFY(s.trueMilliseconds() < cst(2024, 1, 1, 10));
        QCOMPARE(qint64(s.clockMilliseconds()), kNewYearNoon);
        // A region without a numeric longitude changes nothing.
        const QString before = s.trueText();
        s.applyRegion({"某省", "某市", "某区", "east", "40"});
        QCOMPARE(m_toasts->last().at(0).toString(), QStringLiteral("排盘失败"));
        QCOMPARE(s.trueText(), before);
        // The refused region must not reach the shared controller either, so the earlier one is
        // still stored.
        QCOMPARE(sharedController<BaseController>()->region().value(1), QStringLiteral("乌鲁木齐市"));
    }

    void trueSolarMomentBefore1900IsNoCast()
    {
        settings()->saveSunTimeOption(1);
        MeihuaInputPageState s;
        s.initState();
        // Five past midnight on the first day of 1900: the solar correction moves the moment back
        // into 1899, where mode 0 refuses to cast.
        s.onDatePicked(double(cst(1900, 1, 1, 0, 5)), 0);
        QVERIFY(castOf(s, 0).isEmpty());
        QCOMPARE(m_toasts->last().at(0).toString(), QStringLiteral("排盘失败"));
        // The clock moment itself still casts on the other pages.
        QCOMPARE(castOf(s, 1).value("dateTime").toDateTime().toMSecsSinceEpoch(), cst(1900, 1, 1, 0, 5));
    }

    void randomDrawsUpperLowerMoving()
    {
        MeihuaInputPageState s;
        QList<int> asked;
        int next = 0;
        s.setNextIntForTesting([&](int k) {
            asked << k;
            // Returns 0, 1 and 2 on the three draws. The results 1, 2 and 3 show that one is added
            // to each, giving ranges of 1 to 8 for the trigrams and 1 to 6 for the moving line.
            return (next++) % k;
        });
        s.initState();
        const QVariantMap r = castOf(s, 5);
        QCOMPARE(asked, (QList<int>{8, 8, 6}));
        QCOMPARE(r.value("sgVal").toInt(), 1);
        QCOMPARE(r.value("xgVal").toInt(), 2);
        QCOMPARE(r.value("bVal").toInt(), 3);
        QCOMPARE(r.value("type").toInt(), 2);
    }

private:
    static SettingsController* settings() { return sharedController<SettingsController>(); }
};

QTEST_MAIN(MeihuaInputPageStateTest)
#include "input_page_state_qtest.moc"
