// The Liu Ren input page state: the cast map of each mode, the login check,
// the persons' switches, reset, and the settings it starts from.
#include "TestStore.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "calendar/DateTime.h"
#include "liuren/pages/LiuRenInputPageState.h"
#include "service/UserSessionController.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ovantu;
using namespace ovantu::liurenpages;

namespace {

// Seconds and milliseconds are zero here, so a test that needs seconds adds them itself: 11:42:39
// is written as 11:42 plus 39000.
qint64 msOf(int y, int mo, int d, int h = 0, int mi = 0)
{
    return calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, 0, 0});
}

QVariantList ints(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out.append(v);
    return out;
}

} // namespace

// Each test makes its own page state, but the controllers and the preference store are shared by
// the whole run. A token, region or setting written by one test is still there for the next, and
// Qt Test runs the slots in the order declared. trueSolarCastThatCannotBeCorrectedIsRefused, for
// one, casts with the token an earlier test saved.
class InputPageTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;

    // The spy is attached before the call, and the map is the first argument of the first cast
    // signal. An empty map means that no signal came, so tests check a refused cast with
    // isEmpty().
    QVariantMap castOnce(LiuRenInputPageState& state)
    {
        QSignalSpy spy(&state, &LiuRenInputPageState::cast);
        state.onCastLiuRen();
        return spy.isEmpty() ? QVariantMap() : spy.at(0).at(0).toMap();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        // The fixed clock makes the page start on known pillars: 20:53 lies in the 戌 hour (19:00
        // to 21:00), which gives the hour pillar 丙戌 on a 乙亥 day.
        LiuRenInputPageState::setClockForTesting([] { return msOf(2024, 7, 10, 20, 53); });
    }

    void loggedOutShowsTheDialogOnly()
    {
        sharedController<UserSessionController>()->clearToken();
        LiuRenInputPageState state;
        state.initState();
        QSignalSpy casts(&state, &LiuRenInputPageState::cast);
        state.onCastLiuRen();
        QCOMPARE(casts.count(), 0);
        QVERIFY(sharedController<BaseController>()->isLoginDialogOpen());
        QCOMPARE(state.castType(), 0);
        // The dialog's open flag lives in the shared controller, so it is closed here before the
        // next test runs.
        sharedController<BaseController>()->closeLoginRequiredDialog(false);
    }

    // One state goes through the three modes in turn, and later checks rely on casts made earlier
    // in it. The cast type is the segment index plus one: 0, 1 and 2 give 1, 2 and 3.
    void castMapByMode()
    {
        sharedController<UserSessionController>()->saveToken("t");
        LiuRenInputPageState state;
        state.initState();
        QCOMPARE(state.pillarTexts(), (QStringList{"甲辰", "辛未", "乙亥", "丙戌"}));

        QVariantMap map = castOnce(state);
        QCOMPARE(map.keys().size(), 4);
        QCOMPARE(map.value("type").toInt(), 1);
        QCOMPARE(map.value("flag").toInt(), 1);
        QVariantMap canShu = map.value("canShu").toMap();
        QCOMPARE(canShu.size(), 19);
        // toList() of an absent key is an empty list as well, so it is the size check above that
        // guards the number of keys.
        QCOMPARE(canShu.value("dry").toList(), QVariantList());
        QCOMPARE(canShu.value("guazhu1").toList(), QVariantList());
        QCOMPARE(canShu.value("guazhu2").toList(), QVariantList());
        QCOMPARE(canShu.value("isSelectedNm1").toBool(), false);
        QCOMPARE(canShu.value("helpmanMode").toInt(), 3);
        QCOMPARE(canShu.value("dateStr").toDateTime().toMSecsSinceEpoch(), msOf(2024, 7, 10, 20, 53));

        state.onModeSegmentChanged(1);
        map = castOnce(state);
        QCOMPARE(map.value("type").toInt(), 2);
        canShu = map.value("canShu").toMap();
        // Stem and branch indices in pairs from year to hour: 甲辰 is 0, 4, 辛未 is 7, 7, 乙亥 is 1, 11
        // and 丙戌 is 2, 10.
        QCOMPARE(canShu.value("dry").toList(), ints({0, 4, 7, 7, 1, 11, 2, 10}));
        // Unticked persons are not cast, in this mode too.
        QCOMPARE(canShu.value("guazhu1").toList(), QVariantList());
        QCOMPARE(canShu.value("guazhu2").toList(), QVariantList());

        // A later 时间 cast sends the pillars of that 干支 cast; 重置 keeps them.
        state.confirmPillar(0, 9, 11);
        // The year just picked, 癸亥 (9, 11), was never cast. Reset brings the shown year back to
        // 甲辰, and the next 时间 cast still sends the list of the last 干支 cast.
        state.onReset();
        QCOMPARE(state.pillarTexts().value(0), QStringLiteral("甲辰"));
        state.onModeSegmentChanged(0);
        canShu = castOnce(state).value("canShu").toMap();
        QCOMPARE(canShu.value("dry").toList(), ints({0, 4, 7, 7, 1, 11, 2, 10}));

        // 报数 without a number: "请输入数字" and no cast.
        state.onModeSegmentChanged(2);
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        QVERIFY(castOnce(state).isEmpty());
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("请输入数字"));
        // Persons are numbered from 1. Ticking the second one puts its guazhu2 into the next cast;
        // 7, 7 at its end are the indices of 辛未.
        state.onNianMingChecked(2, true);
        state.setNumber("5");
        map = castOnce(state);
        QCOMPARE(map.value("type").toInt(), 3);
        // The hour index is the number less one: 5 gives 4, and 7 further down gives 6, 午.
        QCOMPARE(map.value("canShu").toMap().value("sc").toInt(), 4); // 辰
        QCOMPARE(map.value("canShu").toMap().value("guazhu2").toList(), ints({2, 7, 7}));
        state.setNumber("7");
        QCOMPARE(state.numberLine(), QStringLiteral("7 (午时)"));
        QCOMPARE(castOnce(state).value("canShu").toMap().value("sc").toInt(), 6);
    }

    void personsAndSwitches()
    {
        sharedController<UserSessionController>()->saveToken("t");
        LiuRenInputPageState state;
        state.initState();
        QCOMPARE(state.nianMing1Text(), QStringLiteral("男命   庚午"));
        // The year is an index counted from 1901, so 83 is 1984, a 甲子 year: stem 0 and branch 0.
        // The middle argument 1 comes back as 2 at the head of guazhu1.
        state.confirmNianMing(1, 1, 83); // 1984
        QCOMPARE(state.guazhu1(), (QList<int>{2, 0, 0}));
        // The pick alone already changed guazhu1; the tick decides whether the cast carries it.
        // The second person stays unticked, so its list is empty.
        state.onNianMingChecked(1, true);
        const QVariantMap canShu = castOnce(state).value("canShu").toMap();
        QCOMPARE(canShu.value("guazhu1").toList(), ints({2, 0, 0}));
        QCOMPARE(canShu.value("guazhu2").toList(), QVariantList());
    }

    void trueSolarMomentIsCast()
    {
        sharedController<UserSessionController>()->saveToken("t");
        LiuRenInputPageState state;
        state.initState();
        state.onSunTimeChanged(1);
        const QVariantMap map = castOnce(state);
        QCOMPARE(map.value("dateTime").toDateTime().toMSecsSinceEpoch(), state.trueDate());
        QCOMPARE(sharedController<SettingsController>()->loadSunTimeRadioVal(), 1);
        // The choice was written to the shared settings, as the check above shows, so it is put
        // back for the tests that follow.
        state.onSunTimeChanged(0);
    }

    // Pillars are numbered 0 year, 1 month, 2 day, 3 hour. A year pick sets the month to that
    // year's 寅 month, and a day pick sets the hour to that day's 子 hour, because their stems
    // follow from the year and day stems.
    void pillarPicksKeepPillarsPossible_data()
    {
        QTest::addColumn<int>("pillar");
        QTest::addColumn<int>("stem");
        QTest::addColumn<int>("branch");
        QTest::addColumn<QStringList>("texts");
        // The page starts on 甲辰 辛未 乙亥 丙戌.
        QTest::newRow("year 己卯 resets the month") << 0 << 5 << 3 << QStringList{"己卯", "丙寅", "乙亥", "丙戌"};
        // With stems counted from 0, the 寅 month's stem is (2 x year stem + 2) mod 10: 癸 is 9, 20
        // mod 10 is 0, hence 甲寅.
        QTest::newRow("year 癸亥") << 0 << 9 << 11 << QStringList{"癸亥", "甲寅", "乙亥", "丙戌"};
        QTest::newRow("same year still resets") << 0 << 0 << 4 << QStringList{"甲辰", "丙寅", "乙亥", "丙戌"};
        // The 子 hour's stem is (2 x day stem) mod 10: 壬 is 8, 16 mod 10 is 6, hence 庚子.
        QTest::newRow("day 壬辰 resets the hour") << 2 << 8 << 4 << QStringList{"甲辰", "辛未", "壬辰", "庚子"};
        QTest::newRow("day 甲子") << 2 << 0 << 0 << QStringList{"甲辰", "辛未", "甲子", "甲子"};
        QTest::newRow("day 丁卯") << 2 << 3 << 3 << QStringList{"甲辰", "辛未", "丁卯", "庚子"};
        QTest::newRow("month alone") << 1 << 2 << 2 << QStringList{"甲辰", "丙寅", "乙亥", "丙戌"};
        QTest::newRow("hour alone") << 3 << 0 << 0 << QStringList{"甲辰", "辛未", "乙亥", "甲子"};
        // Refused: a wheel on its placeholder, a pillar no calendar has.
        QTest::newRow("stem placeholder") << 0 << -1 << 3 << QStringList{"甲辰", "辛未", "乙亥", "丙戌"};
        QTest::newRow("branch placeholder") << 3 << 2 << -1 << QStringList{"甲辰", "辛未", "乙亥", "丙戌"};
        // Stem and branch of a real pillar are both even or both odd; 乙 is 1 and 子 is 0, so the
        // pick changes nothing.
        QTest::newRow("乙子") << 3 << 1 << 0 << QStringList{"甲辰", "辛未", "乙亥", "丙戌"};
    }
    void pillarPicksKeepPillarsPossible()
    {
        QFETCH(int, pillar);
        QFETCH(int, stem);
        QFETCH(int, branch);
        QFETCH(QStringList, texts);
        LiuRenInputPageState state;
        state.initState();
        state.confirmPillar(pillar, stem, branch);
        QCOMPARE(state.pillarTexts(), texts);
    }

    void numberDialogConfirm()
    {
        LiuRenInputPageState state;
        state.initState();
        state.setNumber("3");
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        // A refused confirmation returns false and leaves both the earlier text and its hour index
        // (3 gives 2) in place.
        QVERIFY(!state.confirmNumber(""));
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("请输入数字"));
        QCOMPARE(state.numberText(), QStringLiteral("3"));
        QCOMPARE(state.sc(), 2);
        QVERIFY(state.confirmNumber("13"));
        // Numbers past 12 wrap round: (13 - 1) mod 12 is 0, the 子 hour.
        QCOMPARE(state.numberLine(), QStringLiteral("13 (子时)"));
    }

    void trueSolarTimeFromTheClockMoment()
    {
        // 北京城区-东城区 (116.4484808): 2024-01-01 12:00:00 is 11:42:39 true solar
        // time, after any number of confirmations; a date pick uses its own day's row.
        auto* base = sharedController<BaseController>();
        base->setRegion(BaseController::defaultRegion());
        // Corrections left from elsewhere: applied as they stand they would move noon to 12:16, so
        // the expected time shows that a date pick replaces them.
        base->setTimeCorrections({TextMap{{"opt", "+"}, {"date", "0:16:0"}}, TextMap{{"opt", "+"}, {"date", "0:0:0"}}});
        LiuRenInputPageState state;
        state.initState();
        state.confirmDate(msOf(2024, 1, 1, 12, 0), 0);
        // The longitude lies 3.5515 degrees west of 120, at four minutes a degree 14:12 earlier;
        // the day's own row takes off another 3:09.
        QCOMPARE(state.trueDate(), msOf(2024, 1, 1, 11, 42) + 39000);
        // An empty region confirms the current one again. The result must not move, as it would if
        // each correction started from the corrected time.
        state.confirmRegion({});
        state.confirmRegion({});
        QCOMPARE(state.trueDate(), msOf(2024, 1, 1, 11, 42) + 39000);
        state.confirmDate(msOf(2024, 7, 10, 12, 0), 0);
        QCOMPARE(state.trueDate(), msOf(2024, 7, 10, 11, 40) + 29000); // row 0710 "-" "0:5:19"
        QCOMPARE(base->timeCorrections().value(1).value("date"), QStringLiteral("0:5:19"));
        // A region of another longitude (上海, 121.47) from the same clock moment.
        state.confirmRegion({"上海市", "上海城区", "黄浦区", "121.4737", "31.2304"});
        const qint64 shanghai = state.trueDate();
        state.confirmRegion({});
        QCOMPARE(state.trueDate(), shanghai);
        // Shanghai lies east of 120 degrees, so its longitude adds about 5:53 and the day's row
        // takes 5:19 off: just after 12:00, well past this bound.
        QVERIFY(shanghai > msOf(2024, 7, 10, 11, 54));
        base->setRegion(BaseController::defaultRegion());
    }

    // A picked moment the region cannot correct (before 1900 once corrected)
    // leaves no true solar moment: a 真时 cast is refused with "排盘失败",
    // never cast with the previous date's; 时间 casts the clock moment.
    void trueSolarCastThatCannotBeCorrectedIsRefused()
    {
        sharedController<BaseController>()->setRegion(BaseController::defaultRegion());
        LiuRenInputPageState state;
        state.initState();
        state.onSunTimeChanged(1);
        state.confirmDate(msOf(2024, 1, 1, 12, 0), 0);
        // A good cast first, so that a corrected moment exists which the refused cast below could
        // wrongly reuse.
        QCOMPARE(castOnce(state).value("dateTime").toDateTime().toMSecsSinceEpoch(), msOf(2024, 1, 1, 11, 42) + 39000);
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        // Five past midnight less some fourteen minutes for the longitude falls in 1899.
        state.confirmDate(msOf(1900, 1, 1, 0, 5), 0);
        QVERIFY(castOnce(state).isEmpty());
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("排盘失败"));
        state.onSunTimeChanged(0);
        QCOMPARE(castOnce(state).value("dateTime").toDateTime().toMSecsSinceEpoch(), msOf(1900, 1, 1, 0, 5));
    }

    void unknownMonthGeneralRuleLeavesTheMonthGeneral()
    {
        auto* settings = sharedController<SettingsController>();
        LiuRenInputPageState state;
        state.initState();
        state.confirmMonthWill(3);
        // The value 5 selects no rule, so the date pick must leave the month general picked by
        // hand, 3, as it is.
        settings->setIntValue(QStringLiteral("isLiuRenhjValue"), 5);
        state.confirmDate(msOf(2024, 1, 10, 12, 0), 0);
        QCOMPARE(state.monthWillIdx(), 3);
        settings->setIntValue(QStringLiteral("isLiuRenhjValue"), 1);
        state.confirmDate(msOf(2024, 1, 10, 12, 0), 0);
        // 10 January lies between 冬至 and 大寒, the span of 丑, whose index is 1.
        QCOMPARE(state.monthWillIdx(), 1); // 丑, after 冬至
    }

    // The second state has no link to the first except the shared settings, so its values prove
    // that each change was stored and then read by initState. These values stay stored;
    // castMapByMode expects helpmanMode 3 and has to run before this.
    void optionsStartFromTheSettings()
    {
        LiuRenInputPageState first;
        first.initState();
        first.onShehaiChanged(2);
        first.onGuirenTypeChanged(2);
        first.onGuirenFunTypeChanged(1);
        LiuRenInputPageState next;
        next.initState();
        QCOMPARE(next.shehai(), 2);
        QCOMPARE(next.helpmanType(), 2);
        QCOMPARE(next.helpmanMode(), 1);
    }
};

QTEST_MAIN(InputPageTest)
#include "input_page_test.moc"
