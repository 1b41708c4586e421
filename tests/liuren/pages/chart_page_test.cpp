// The Liu Ren chart page state: casting by type, the live-hour rule, the
// year-of-life rows, the hidden-stem setting, reset, and the copy text.
#include "TestStore.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "calendar/DateTime.h"
#include "liuren/LiuRenCasting.h"
#include "liuren/pages/LiuRenChartPageState.h"
#include "liuren/pages/LiuRenCopyText.h"
#include "liuren/pages/LiuRenLessonViewState.h"
#include "liuren/pages/LiuRenSettings.h"

#include <QClipboard>
#include <QDateTime>
#include <QTimeZone>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ovantu;
using namespace ovantu::liurenpages;

namespace {

// Reads its arguments as China wall time, whatever zone the machine runs in. Hour and minute
// default to midnight, and the seconds are zero, so tests that expect seconds add them in
// milliseconds.
qint64 msOf(int y, int mo, int d, int h = 0, int mi = 0)
{
    return calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, 0, 0});
}

// Empty parts are kept, so blank lines count in the line numbers that the copy text tests use.
QStringList linesOf(const QString& text) { return text.split('\n'); }

// Lets the engine's std::string lists be compared with the page's QStringList in one QCOMPARE.
QStringList toQtList(const std::vector<std::string>& list)
{
    QStringList out;
    for (const auto& s : list)
        out << QString::fromStdString(s);
    return out;
}

// The full-width space, which fills plate cells that have nothing to show. It is a character and
// not an empty string, so the columns of the copied text keep their width.
const QString kBlank = QStringLiteral("　");

QVariantList ints(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out.append(v);
    return out;
}

// A cast map as the input page hands it over.
QVariantMap handedMap(int type, qint64 ms, QVariantMap options)
{
    // Defaults first, then the options: insert() replaces the value of a key already there, so a
    // test names just what differs. dateStr goes in after the options and therefore agrees with
    // dateTime whatever they hold.
    QVariantMap canShu{{"sc", 0}, {"dry", QVariantList{}}, {"monthWillIdx", 0}, {"helpmanMode", 3},
                       {"helpmanType", 1}, {"shehai", 1}, {"guazhu1", QVariantList{}}, {"guazhu2", QVariantList{}}};
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        canShu.insert(it.key(), it.value());
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(8 * 3600));
    canShu.insert("dateStr", moment);
    return QVariantMap{{"dateTime", moment}, {"canShu", canShu}, {"flag", 1}, {"type", type}};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each one and
// before each data row. The controllers, the preference store and the page's clock are shared by
// the whole run, so a test that changes the region or a setting later tests read puts it back at
// its end. Page states are local to their test and start fresh.
class ChartPageTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;

    // The clock belongs to the class and not to one page, so it stays fixed until the next call. A
    // test that needs another moment calls this before it constructs the state, which takes its
    // time then. The lambda holds ms by value because it outlives this call.
    void fixClock(qint64 ms)
    {
        LiuRenChartPageState::setClockForTesting([ms] { return ms; });
    }

private slots:
    void initTestCase()
    {
        // Both steps come before a controller or page is touched: the standard paths move to Qt's
        // test locations and the preferences to a file in the test's own folder, so a run neither
        // reads nor alters the user's settings. If the store does not open, Qt Test runs none of
        // the tests.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
    }

    // Placed first, because later tests write to the same store and the defaults could then no
    // longer be seen.
    void settingsDefaultsOfAnEmptyStore()
    {
        QCOMPARE(readShehaiType(), 1);
        QCOMPARE(readGuirenType(), 1);
        QCOMPARE(readLiuRenhjValue(), 1);
        QCOMPARE(readLiuRenStyleVal(), 2);
        QCOMPARE(readIsDunGan(), true);
        auto* settings = sharedController<SettingsController>();
        QSignalSpy updated(settings, &SettingsController::updated);
        saveGuirenType(settings, 2);
        QCOMPARE(readGuirenType(), 2);
        QCOMPARE(updated.count(), 1);
        // Back to the default, as the store is kept for the rest of the run.
        saveGuirenType(settings, 1);
    }

    // Undoes what hiddenStemsOff stores and any clock a test has set. The fixed moment, 20:53 on
    // 2024-07-10, lies in the 戌 hour (19:00 to 21:00), and the expected dates and hours of most
    // tests below follow from it.
    void init()
    {
        sharedController<SettingsController>()->setBoolValue("isDunGan", true);
        fixClock(msOf(2024, 7, 10, 20, 53));
    }

    void firstCastIsAtTheMomentOfConstruction()
    {
        LiuRenChartPageState state;
        // initState with no arguments casts at once, so the plate is filled while resultShown()
        // stays false; it takes onCastNow() or a handed map to show the result.
        state.initState({});
        QCOMPARE(state.castType(), 1);
        QCOMPARE(state.castTypeText(), QStringLiteral("正时起课"));
        QCOMPARE(state.chartDateText(), QStringLiteral("2024年7月10日 20:53"));
        QCOMPARE(state.tianPan().size(), 12);
        // Four lessons of two signs, lower then upper: index 0 is the day stem and index 1 the
        // branch above it.
        QCOMPARE(state.siKe().size(), 8);
        QCOMPARE(state.sanChuan().size(), 3);
        QVERIFY(!state.lessonTypeText().isEmpty());
        QVERIFY(!state.resultShown());
        QCOMPARE(state.chartRecord().type, 1);
        QCOMPARE(state.chartRecord().time, msOf(2024, 7, 10, 20, 53));
        QCOMPARE(state.chartRecord().paiban, 1);
        QCOMPARE(state.chartRecord().guirenfun, 3);
        QVERIFY(state.chartRecord().guazhu1.empty());
        QCOMPARE(state.chartRecordMap().value("type").toInt(), 1);
        // The dry selection follows the moment, dry itself stays zero.
        QCOMPARE(state.dry(), (QList<int>{0, 0, 0, 0, 0}));
        QCOMPARE(state.hourBranchIdx(), 10); // 戌时
    }

    void liveHourRule_data()
    {
        // The number counts branches from 1 for 子, so the index is (number - 1) mod 12. 13 wraps
        // to 0, and 99999 gives 99998 = 12 * 8333 + 2, so 寅. For 0 the remainder must be taken
        // upwards: -1 becomes 11, 亥.
        QTest::addColumn<qint64>("number");
        QTest::addColumn<int>("branch");
        QTest::newRow("1") << qint64(1) << 0;
        QTest::newRow("12") << qint64(12) << 11;
        QTest::newRow("13") << qint64(13) << 0;
        QTest::newRow("0") << qint64(0) << 11;
        QTest::newRow("99999") << qint64(99999) << 2;
    }
    void liveHourRule()
    {
        QFETCH(qint64, number);
        QFETCH(int, branch);
        LiuRenChartPageState state;
        QCOMPARE(state.liveHourBranchIndex(number), branch);
        // The call has a side effect: besides returning the branch it leaves it in sc.
        QCOMPARE(state.sc(), branch);
    }

    void liveHourCastCarriesTheFiveRatStem()
    {
        fixClock(msOf(2024, 7, 9, 10, 30)); // 甲 day, 己巳 hour
        LiuRenChartPageState state;
        state.initState({});
        QCOMPARE(state.pillarInfo().value(4), QStringLiteral("甲"));
        // Selects the live-hour cast. The choice holds, so the second number further down needs no
        // new call.
        state.onNumberFieldUsed();
        state.setNumberText("1");
        state.onCastNow();
        // The day keeps the clock's 甲, while the hour pillar is built anew from the number. On a 甲
        // day the 子 hour starts at 甲 and the stem moves on with the branch, so 寅, two further,
        // gets 丙. Entries 4 and 5 of pillarInfo are the day, 6 and 7 the hour.
        QCOMPARE(state.pillarInfo().value(6), QStringLiteral("甲"));
        QCOMPARE(state.pillarInfo().value(7), QStringLiteral("子"));
        QCOMPARE(state.pillarPairs().value(3), QStringLiteral("甲子"));
        QCOMPARE(state.castTypeText(), QStringLiteral("活时起课 子时"));
        QCOMPARE(state.chartRecord().sc, 0);
        QVERIFY(state.resultShown());
        state.setNumberText("99999");
        state.onCastNow();
        QCOMPARE(state.castTypeText(), QStringLiteral("活时起课 寅时"));
        QCOMPARE(state.pillarPairs().value(3), QStringLiteral("丙寅"));
    }

    void handedCast_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QList<int>>("dry");
        // At 10:00 this day still belongs to the 辰 month, as 立夏 has not begun, so the month pillar
        // is 壬辰 and not a 巳 one.
        const qint64 may5 = msOf(2001, 5, 5, 10, 0);
        QTest::newRow("时间 (a true solar moment)")
            << handedMap(1, may5, {}) << QStringList{"辛巳", "壬辰", "戊辰", "丁巳"}
            << QStringLiteral("2001年5月5日 10:00") << QStringLiteral("正时起课") << QList<int>{0, 0, 0, 0, 0};
        // The map brings eight numbers for four pillars and the page keeps five: year 0, month 2,
        // day stem 4, day branch 4, hour 6. Year, month and hour therefore show a bare branch (子,
        // 寅, 午), the day shows 戊辰, and there is no date text.
        QTest::newRow("干支")
            << handedMap(2, may5, {{"dry", ints({0, 0, 2, 2, 4, 4, 6, 6})}, {"monthWillIdx", 5}})
            << QStringList{"子", "寅", "戊辰", "午"} << QString() << QStringLiteral("指定干支")
            << QList<int>{0, 2, 4, 4, 6};
        // The map carries the branch index, not the number: 5 is handed over as sc 4, 辰. On a 戊
        // day the 子 hour starts at 壬, and four steps on the hour is 丙辰.
        QTest::newRow("报数 5") << handedMap(3, may5, {{"sc", 4}}) << QStringList{"辛巳", "壬辰", "戊辰", "丙辰"}
                              << QStringLiteral("2001年5月5日 10:00") << QStringLiteral("活时起课 辰时")
                              << QList<int>{0, 0, 0, 0, 0};
    }
    void handedCast()
    {
        QFETCH(QVariantMap, map);
        QFETCH(QStringList, pairs);
        QFETCH(QString, dateText);
        QFETCH(QString, typeText);
        QFETCH(QList<int>, dry);
        // The same map goes in by both ways, as the "result" of a navigation and as the page's own
        // second argument, and has to give the same chart.
        for (const bool navigated : {true, false}) {
            LiuRenChartPageState state;
            if (navigated)
                state.initState({{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", map}});
            else
                state.initState({}, map); // in place: the page's own map
            QVERIFY(state.resultShown());
            QCOMPARE(state.pillarPairs(), pairs);
            QCOMPARE(state.castDateText(), dateText);
            QCOMPARE(state.castTypeText(), typeText);
            QCOMPARE(state.dry(), dry);
            QCOMPARE(state.chartRecord().dry, (std::vector<std::int64_t>(dry.begin(), dry.end())));
            // The moment is kept for the 干支 row too, although its date text is empty.
            QCOMPARE(state.chartDate(), msOf(2001, 5, 5, 10, 0));
        }
    }

    void handedNobleChoiceAndPersons()
    {
        // guazhu1 is sex, stem and branch, the last two from 0: 1, 6, 6 is a man born in 庚午. The
        // record keeps the sex and the branch counted from 1, hence {1, 7} below.
        const QVariantMap map = handedMap(1, msOf(2024, 7, 10, 20, 53),
                                          {{"helpmanMode", 2}, {"helpmanType", 2}, {"guazhu1", ints({1, 6, 6})}});
        LiuRenChartPageState state;
        state.initState({{"isNavigated", true}, {"result", map}});
        QCOMPARE(state.helpmanMode(), 2);
        QCOMPARE(state.helpmanType(), 2);
        QCOMPARE(state.chartRecord().guirenfun, 2);
        QCOMPARE(state.chartRecord().guiren, 2);
        // 夜贵 on table 2 is the plate the engine gives for those options.
        liuren::LiuRenCastInput input;
        input.helpmanMode = 2;
        input.helpmanType = 2;
        const auto expected = liuren::castLiuRenChartAt(msOf(2024, 7, 10, 20, 53), calendar::ziHourModeForSetting(sharedController<SettingsController>()->isZiShi()),
                                                        input);
        QCOMPARE(state.tianJiang(), toQtList(expected.plate.tianJiang));
        // The ticked person (庚午, a man) and no row for the unticked one.
        QCOMPARE(state.nianMing1Texts().value(0), QStringLiteral("男"));
        QCOMPARE(state.nianMing1Texts().value(1), QStringLiteral("午"));
        QCOMPARE(state.nianMing2Texts(), (QStringList{"", "", ""}));
        QCOMPARE(state.chartRecord().guazhu1, (std::vector<std::int64_t>{1, 7}));
        QVERIFY(state.chartRecord().guazhu2.empty());
    }

    void refusedHandedMapShowsTheEmptyChart()
    {
        // No 正时起课 chart of the present that could pass for the cast asked for.
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        LiuRenChartPageState state;
        // Three numbers cannot fill the four pillars, so the cast is refused. The spy has to exist
        // before this call, since the toast is raised inside initState.
        state.initState({{"isNavigated", true}, {"result", handedMap(2, msOf(2001, 5, 5), {{"dry", ints({0, 0, 2})}})}});
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("排盘失败"));
        QVERIFY(state.emptyChart());
        QVERIFY(state.resultShown());
        QCOMPARE(state.castTypeText(), QString());
        QCOMPARE(state.castDateText(), QString());
        QVERIFY(state.tianPan().isEmpty());
    }

    void failedCastKeepsThePreviousChart()
    {
        // Five minutes into 1900: the solar correction for the default region takes off about a
        // quarter of an hour, which would land in 1899.
        fixClock(msOf(1900, 1, 1, 0, 5));
        LiuRenChartPageState state;
        state.initState({});
        state.onCastNow();
        // Taken after a cast that worked; the plate, date text, type text and copied text are held
        // against this state after the failures.
        const QStringList lines = state.plateLines();
        const QString date = state.castDateText();
        QCOMPARE(date, QStringLiteral("1900年1月1日 00:05"));
        // A region whose correction would leave the calendar's range is
        // refused at once and changes nothing.
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        state.confirmRegion({});
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("排盘失败"));
        QCOMPARE(state.chartDate(), msOf(1900, 1, 1, 0, 5));
        // A moment before the range handed to the page is no cast either.
        state.confirmDate(msOf(1899, 12, 31, 23, 0), 0);
        toasts.clear();
        state.onCastNow();
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("排盘失败"));
        QCOMPARE(state.plateLines(), lines);
        QCOMPARE(state.castDateText(), date);
        QCOMPARE(state.castTypeText(), QStringLiteral("正时起课"));
        QCOMPARE(linesOf(state.copyText()).value(1), date);
        // The region lives in the shared controller, so the next test would otherwise start from
        // whatever this one left.
        sharedController<BaseController>()->setRegion(BaseController::defaultRegion());
    }

    void nonNumericStoredLongitudeIsReported()
    {
        auto* base = sharedController<BaseController>();
        // A region is province, city, district, longitude and latitude, all as text. "x" cannot be
        // read as a longitude, so no correction can be worked out: the page reports it and keeps
        // the clock's moment.
        base->setRegion({"北京市", "北京城区", "东城区", "x", "y"});
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        LiuRenChartPageState state;
        state.initState({});
        state.confirmRegion({});
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("排盘失败"));
        QCOMPARE(state.chartDate(), msOf(2024, 7, 10, 20, 53));
        base->setRegion(BaseController::defaultRegion());
    }

    void caseLoadSetters()
    {
        liuren::LiuRenChartInput record;
        record.type = 2;
        // Year, month, day stem, day branch and hour, counted from 0: 丑, 寅, 甲子, 午. The persons
        // count their branch from 1, so {2, 5} below is a woman born in a 辰 year.
        record.dry = {1, 2, 0, 0, 6};
        record.yj = 4;
        record.shehai = 2;
        record.time = msOf(2020, 3, 3, 9, 0);
        record.guiren = 2;
        record.guirenfun = 1;
        record.guazhu2 = {2, 5};
        LiuRenChartPageState state;
        state.initState({{"isNavigated", true}, {"id", 7}});
        QVERIFY(state.loadRecord(record));
        QCOMPARE(state.castTypeText(), QStringLiteral("指定干支"));
        QCOMPARE(state.pillarPairs(), (QStringList{"丑", "寅", "甲子", "午"}));
        // The record's guiren arrives as helpmanType and its guirenfun as helpmanMode, and
        // chartRecord() has to give both back unchanged.
        QCOMPARE(state.helpmanType(), 2);
        QCOMPARE(state.helpmanMode(), 1);
        QCOMPARE(state.chartRecord().guiren, 2);
        QCOMPARE(state.chartRecord().guirenfun, 1);
        QCOMPARE(state.chartRecord().yj, 4);
        QCOMPARE(state.nianMing2Texts().value(1), QStringLiteral("辰"));
        QCOMPARE(state.caseId(), 7);
        // A stored record of older casts (no noble fields): the page's 3 and 1.
        record.guiren = 0;
        record.guirenfun = 0;
        QVERIFY(state.loadRecord(record));
        QCOMPARE(state.helpmanMode(), 3);
        QCOMPARE(state.helpmanType(), 1);
        // Refused: the page keeps its chart.
        const QStringList lines = state.plateLines();
        // 甲 (0) with 丑 (1) is no pillar of the cycle, since stem and branch must both be even or
        // both odd. loadRecord returns false and leaves the plate as it was.
        record.dry = {1, 2, 0, 1, 6};
        QVERIFY(!state.loadRecord(record));
        QCOMPARE(state.plateLines(), lines);
        state.setCaseTexts(QString(300, 'a'), QStringLiteral("断"));
        // The question is cut at 250 characters; the 300 given here lose their last 50.
        QCOMPARE(state.questionText().size(), 250);
        QCOMPARE(state.notesText(), QStringLiteral("断"));
    }

    void emptyLiveHourNumberToastsAndChangesNothing()
    {
        LiuRenChartPageState state;
        state.initState({});
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        state.onNumberFieldUsed();
        // With no number entered the cast stops at the toast. The chart on the page is still the
        // one from initState, so its type text stays 正时起课 although the live-hour field is in use.
        state.onCastNow();
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("请输入活时"));
        QVERIFY(!state.resultShown());
        QCOMPARE(state.castTypeText(), QStringLiteral("正时起课"));
    }

    void momentAndSolarDateGiveTheSameChart()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.onCastNow();
        const QStringList lines1 = state.plateLines();
        const QString type1 = state.castTypeText();
        // Hands back the very moment the chart already has, so the type may change to 指定阳历 but no
        // line of the plate may.
        state.confirmDate(state.chartDate(), 0);
        state.onCastNow();
        QCOMPARE(state.plateLines(), lines1);
        QCOMPARE(type1, QStringLiteral("正时起课"));
        QCOMPARE(state.chartRecord().sc, 0); // only a live-hour cast records its hour
        QCOMPARE(state.castTypeText(), QStringLiteral("指定阳历"));
    }

    void datePickSetsTextsAndPillars()
    {
        LiuRenChartPageState state;
        state.initState({});
        QSignalSpy changed(&state, &LiuRenChartPageState::changed);
        state.confirmDate(msOf(2024, 7, 9, 8, 5), 0);
        QVERIFY(changed.count() >= 1);
        // The picked date is written without leading zeros, 8:5, unlike the chart's own date text,
        // which pads the time.
        QCOMPARE(state.dateText(), QStringLiteral("2024-7-9 8:5"));
        QCOMPARE(state.castType(), 4);
        QCOMPARE(state.dryText(), QStringLiteral("辰年 未月 甲戌日 辰时"));
        // 辰 4, 未 7, 甲 0, 戌 10, 辰 4, as 8:05 falls in the 辰 hour. A date pick fills dry, while the
        // first cast leaves it at zeros.
        QCOMPARE(state.dry(), (QList<int>{4, 7, 0, 10, 4}));
        QCOMPARE(state.monthWillText(), QStringLiteral("未")); // after 夏至
        // 重置 resets the page: the next cast is 正时起课 of the present moment.
        state.onReset();
        QCOMPARE(state.castType(), 1);
        QCOMPARE(state.dateText(), QStringLiteral("2024-7-9 8:5"));
        // The old pick remains as text after the reset but no longer counts: the cast reads the
        // clock again and lands on July 10, not July 9.
        state.onCastNow();
        QCOMPARE(state.castTypeText(), QStringLiteral("正时起课"));
        QCOMPARE(state.chartDate(), msOf(2024, 7, 10, 20, 53));
    }

    void monthGeneralChangesAtTheZhongQi()
    {
        // 雨水 2024 falls on 2024-02-19 12:13 (China time).
        LiuRenChartPageState state;
        // The general moves backwards through the branches, from 子 to 亥, at the moment of the term
        // and not at midnight, so two times on the same day differ.
        state.setMonthWillFromDate(msOf(2024, 2, 19, 12, 30));
        QCOMPARE(state.monthWillText(), QStringLiteral("亥"));
        state.setMonthWillFromDate(msOf(2024, 2, 19, 11, 0));
        QCOMPARE(state.monthWillText(), QStringLiteral("子"));
    }

    void givenPillarsCast()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.onPillarsRowTapped();
        // All zeros is 子年 子月 甲子日 子时. The ten days from 甲子 reach 酉 and leave out 戌 and 亥, which
        // gives the void pair and the decade head checked below. Entry 0, the year stem, is empty
        // because the given pillars carry none.
        state.confirmPillars(0, 0, 0, 0, 0);
        state.confirmMonthWill(6);
        state.onCastNow();
        QCOMPARE(state.castTypeText(), QStringLiteral("指定干支"));
        QCOMPARE(state.pillarInfo().size(), 20);
        QCOMPARE(state.pillarInfo().value(0), QString());
        QCOMPARE(state.pillarInfo().value(10), QStringLiteral("戌亥"));
        QCOMPARE(state.pillarInfo().value(18), QStringLiteral("甲子"));
        QCOMPARE(state.monthWillIdx(), 6);
        const QStringList lines = linesOf(state.copyText());
        QCOMPARE(lines.value(1), QStringLiteral("子年 子月 甲子日 子时"));
        QCOMPARE(lines.value(2), QStringLiteral("旬空戌亥 旬首甲子 月将午 指定干支"));
    }

    void givenPillarsText()
    {
        // The namespace is needed: this test slot has the same name, and inside the class it would
        // hide the function. Year, month, day stem, day branch and hour go in from 0, so {11, 2,
        // 9, 11, 6} reads 亥, 寅, 癸亥, 午.
        QCOMPARE(QString::fromStdString(liurenpages::givenPillarsText({0, 0, 0, 0, 0})),
                 QStringLiteral("子年 子月 甲子日 子时"));
        QCOMPARE(QString::fromStdString(liurenpages::givenPillarsText({11, 2, 9, 11, 6})),
                 QStringLiteral("亥年 寅月 癸亥日 午时"));
    }

    void yearOfLifeRows()
    {
        fixClock(msOf(2020, 7, 10, 12, 0)); // a 子 year
        LiuRenChartPageState state;
        state.initState({});
        // Person, sex (1 man, 2 woman, 0 none), then birth branch from 1. In a 子 year a person
        // born in 子 stands at the start of the count, which is 寅 for a man and 申 for a woman.
        state.confirmGuaZhu(1, 1, 1);
        QCOMPARE(state.guazhu1(), (QList<int>{1, 1}));
        QCOMPARE(state.nianMing1Texts(), (QStringList{"男", "子", "寅"}));
        state.confirmGuaZhu(1, 2, 1);
        QCOMPARE(state.nianMing1Texts(), (QStringList{"女", "子", "申"}));
        // Without a sex the row stays blank even though a branch was given, and it is absent from
        // the record and the copied text as well.
        state.confirmGuaZhu(2, 0, 5);
        QCOMPARE(state.nianMing2Texts(), (QStringList{"", "", ""}));
        state.onCastNow();
        QCOMPARE(state.chartRecord().guazhu1, (std::vector<std::int64_t>{2, 1}));
        QVERIFY(state.chartRecord().guazhu2.empty());
        const QString text = state.copyText();
        QVERIFY(text.contains("年命一:女 本命:子 行年:申\n\n"));
        QVERIFY(!text.contains("年命二"));
    }

    void copyTextLayout()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.onCastNow();
        // Line numbers here count from 0 and include the blank lines: title, date, void line,
        // blank, three lines of spirits, blank, eight plate lines from 8 to 15, blank, then the
        // lesson type at 17 and the question at 19. With a person set, the plate would start
        // further down.
        const QStringList lines = linesOf(state.copyText());
        QCOMPARE(lines.value(0), QStringLiteral("Ovantu 六壬排盘"));
        QCOMPARE(lines.value(1), QStringLiteral("2024年7月10日 20:53"));
        QVERIFY(lines.value(2).startsWith("旬空"));
        QVERIFY(lines.value(2).endsWith(" 正时起课"));
        QCOMPARE(lines.value(3), QString());
        QVERIFY(lines.value(4).startsWith("驿马-"));
        QVERIFY(lines.value(6).startsWith("丧门-"));
        QCOMPARE(lines.value(7), QString());
        // No person: plate line 1 right after the empty line.
        QCOMPARE(lines.value(8), kBlank + kBlank + state.tianJiang()[5] + state.tianJiang()[6]
                                     + state.tianJiang()[7] + state.tianJiang()[8]);
        // The fourth plate line. On the left stands position 4 from the outside in, on the right
        // position 9 from the inside out. The upper signs of the lessons follow from the fourth
        // back to the first, and then the middle transmission.
        QCOMPARE(lines.value(11), state.tianJiang()[4] + state.tianGan()[4] + state.tianPan()[4] + kBlank + kBlank
                                      + state.tianPan()[9] + state.tianGan()[9] + state.tianJiang()[9] + kBlank
                                      + state.siKe()[7] + state.siKe()[5] + state.siKe()[3] + state.siKe()[1] + kBlank
                                      + state.sanChuanLiuQin()[1] + state.sanChuanTianGan()[1] + state.sanChuan()[1]
                                      + state.sanChuanTianJiang()[1] + state.sanChuanKongTag()[1]);
        QCOMPARE(lines.value(16), QString());
        QCOMPARE(lines.value(17), "课体:" + state.lessonTypeText());
        QCOMPARE(lines.value(19), QStringLiteral("事项:"));
        QVERIFY(state.copyText().endsWith("事项:\n\n"));
        // Building the text must not change the page, as the clipboard check below compares
        // against a further call.
        QCOMPARE(state.copyText(), state.copyText());

        // A line break inside the question is kept, so the copied text can have more lines than
        // the layout above.
        state.setQuestionText("问一\n问二");
        QVERIFY(state.copyText().endsWith("事项:问一\n问二\n\n"));

        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        state.copyLiuRenText();
        QCOMPARE(QGuiApplication::clipboard()->text(), state.copyText());
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("复制成功"));
    }

    void onlySecondPersonSet()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.confirmGuaZhu(2, 1, 7);
        // The person's row and a blank line take the places where the plate would start. No cast
        // was made after the choice, so copyText() takes the persons as they now stand.
        const QStringList lines = linesOf(state.copyText());
        QVERIFY(lines.value(8).startsWith("年命二:男 本命:午 行年:"));
        QCOMPARE(lines.value(9), QString());
        QVERIFY(!state.copyText().contains("年命一"));
    }

    void hiddenStemsOff()
    {
        // Stored before the page is built, because the chart is made in initState. init() turns
        // the setting on again for the next test.
        sharedController<SettingsController>()->setBoolValue("isDunGan", false);
        LiuRenChartPageState state;
        state.initState({});
        for (const auto& s : state.tianGan())
            QCOMPARE(s, kBlank);
        for (const auto& s : state.siKeTianGan())
            QCOMPARE(s, kBlank);
        QVERIFY(!state.tianJiang().contains(kBlank));
        const QStringList lines = linesOf(state.copyText());
        QCOMPARE(lines.value(9), QString(6, QChar(0x3000)));
        QCOMPARE(lines.value(14), QString(6, QChar(0x3000)));
        QVERIFY(!lines.value(8).endsWith(kBlank));
        // The plate shows no dun stem either: the middle ring is blank.
        const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
        // contains() is also true for an empty text, so this fails for a cell without text as
        // well; a blank cell has to hold the full-width space.
        for (const QVariant& cell : state.palaceCells())
            QVERIFY2(!stems.contains(cell.toMap().value("t").toString()), qPrintable(cell.toMap().value("t").toString()));
    }

    void plateCellRoles()
    {
        LiuRenChartPageState state;
        state.initState({});
        const QVariantList palaces = state.palaceCells();
        QCOMPARE(palaces.size(), 64);
        // Rows and columns count from 1 and the cells lie row by row: row 6, column 5 of eight
        // columns is index 5 * 8 + 4 = 44. The three grids have eight rows each, with 8, 4 and 5
        // columns, which gives the sizes 64, 32 and 40.
        const auto at = [](const QVariantList& cells, int columns, int row, int column) {
            return cells.value((row - 1) * columns + column - 1).toMap();
        };
        // 子: inner row 6 column 5, middle row 7, outer row 8.
        QCOMPARE(at(palaces, 8, 6, 5).value("t").toString(), state.tianPan()[0]);
        QCOMPARE(at(palaces, 8, 6, 5).value("r").toInt(), int(LiuRenChartPageState::BoldCell));
        QCOMPARE(at(palaces, 8, 7, 5).value("t").toString(), state.tianGan()[0]);
        QCOMPARE(at(palaces, 8, 7, 5).value("r").toInt(), int(LiuRenChartPageState::GreyCell));
        QCOMPARE(at(palaces, 8, 8, 5).value("t").toString(), state.tianJiang()[0]);
        QCOMPARE(at(palaces, 8, 8, 5).value("r").toInt(), int(LiuRenChartPageState::SpiritCell));
        // 卯 outer ring at row 5 column 1; the centre stays blank.
        QCOMPARE(at(palaces, 8, 5, 1).value("t").toString(), state.tianJiang()[3]);
        QCOMPARE(at(palaces, 8, 4, 4).value("t").toString(), kBlank);
        const QVariantList lessons = state.lessonCells();
        QCOMPARE(lessons.size(), 32);
        // The lessons run from right to left, so the day stem of the first is in column 4 and the
        // fourth lesson in column 1, with the lower signs in row 5, the upper in row 4 and the
        // spirits in row 3.
        QCOMPARE(at(lessons, 4, 5, 4).value("t").toString(), state.siKe()[0]); // the day stem, grey
        QCOMPARE(at(lessons, 4, 5, 4).value("r").toInt(), int(LiuRenChartPageState::GreyCell));
        QCOMPARE(at(lessons, 4, 4, 1).value("t").toString(), state.siKe()[7]);
        QCOMPARE(at(lessons, 4, 3, 1).value("r").toInt(), int(LiuRenChartPageState::SpiritCell));
        const QVariantList transmissions = state.transmissionCells();
        QCOMPARE(transmissions.size(), 40);
        // The transmissions take rows 3 to 5, with the branch in column 3, its spirit in column 4
        // and the void tag in column 5.
        QCOMPARE(at(transmissions, 5, 3, 3).value("t").toString(), state.sanChuan()[0]);
        QCOMPARE(at(transmissions, 5, 3, 4).value("r").toInt(), int(LiuRenChartPageState::TransmissionSpiritCell));
        QCOMPARE(at(transmissions, 5, 5, 5).value("r").toInt(), int(LiuRenChartPageState::VoidTagCell));
    }

    void resetRestoresThePageNotTheSharedRegion()
    {
        auto* base = sharedController<BaseController>();
        const QStringList shanghai{"上海市", "上海城区", "黄浦区", "121.4737", "31.2304"};
        LiuRenChartPageState state;
        state.initState({});
        // Region, person, shehai and cast type are all moved off their defaults and a result is
        // shown, so that the reset has something to undo in each.
        state.confirmRegion(shanghai);
        state.confirmGuaZhu(1, 1, 3);
        state.onShehaiChanged(2);
        state.onPillarsRowTapped();
        state.onCastNow();
        state.onReset();
        QVERIFY(!state.resultShown());
        QCOMPARE(state.castType(), 1);
        QCOMPARE(state.shehai(), 1);
        // A reset leaves three zeros, while confirmGuaZhu stores two numbers, so code that reads
        // this list must cope with both lengths.
        QCOMPARE(state.guazhu1(), (QList<int>{0, 0, 0}));
        QCOMPARE(state.nianMing1Texts(), (QStringList{"", "", ""}));
        QCOMPARE(state.guaZhu1Text(), QStringLiteral("性别 本命"));
        QCOMPARE(state.chartDate(), msOf(2024, 7, 10, 20, 53));
        QCOMPARE(base->region(), shanghai);
        QCOMPARE(state.regionText(), QStringLiteral("上海市-上海城区-黄浦区"));
        // After a reset dry holds the pillars of the present moment, unlike the zeros that follow
        // initState.
        QCOMPARE(state.dry(), (QList<int>{state.yearBranchIdx(), state.monthBranchIdx(), state.dayStemIdx(),
                                          state.dayBranchIdx(), state.hourBranchIdx()}));
        // Both values sit in shared controllers: the reset keeps the region on purpose, and
        // onShehaiChanged had written the setting.
        base->setRegion(BaseController::defaultRegion());
        sharedController<SettingsController>()->setIntValue("shehaiType", 1);
    }

    void shehaiRadioStoresTheSetting()
    {
        LiuRenChartPageState state;
        state.onShehaiChanged(2);
        QCOMPARE(state.shehai(), 2);
        QCOMPARE(sharedController<SettingsController>()->shehaiType(), 2);
        LiuRenChartPageState next;
        // The choice is written to the setting, but a new page does not take it up and starts from
        // 1.
        QCOMPARE(next.shehai(), 1);
    }

    void lessonSheetOfTheFirstLesson()
    {
        LiuRenLessonViewState lesson;
        QSignalSpy changed(&lesson, &LiuRenLessonViewState::changed);
        lesson.setSiKe({"甲", "寅", "寅", "寅", "子", "子", "子", "子"});
        lesson.initState();
        // One signal from setSiKe and one from initState.
        QCOMPARE(changed.count(), 2);
        // The key is the day stem, the day branch and the branch above the stem: a 甲子 day with 寅
        // over 甲. It is the form under which the commentary table is searched.
        QCOMPARE(lesson.lessonKey(), QStringLiteral("甲子寅"));
        QVERIFY(lesson.found());
        QCOMPARE(lesson.rows().size(), 6);
        const QVariantMap first = lesson.rows().at(0).toMap();
        QCOMPARE(first.value("label").toString(), QStringLiteral("课名："));
        QCOMPARE(first.value("text").toString(), QStringLiteral("甲子日第一局 干上寅"));
        QCOMPARE(lesson.rows().at(5).toMap().value("label").toString(), QStringLiteral("毕法云："));
        QVERIFY(lesson.readings().size() >= 8);
        QCOMPARE(lesson.readings().at(0).toMap().value("subject").toString(), QStringLiteral("天时"));

        LiuRenLessonViewState unknown;
        // One sign cannot make a key. The sheet still lays out its six rows, but found() is false
        // and there are no readings.
        unknown.setSiKe({"x"});
        unknown.initState();
        QVERIFY(!unknown.found());
        QCOMPARE(unknown.rows().size(), 6);
        QVERIFY(unknown.readings().isEmpty());
    }

    void subjectReadingsSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("two items") << "天时：晴|求财：得" << QStringList{"天时: 晴", "求财: 得"};
        // An item without a colon becomes a subject with an empty reading. In the rows below, bars
        // at the ends give empty pairs instead of being skipped, and a reading stops at a second
        // colon, so "c" is dropped.
        QTest::newRow("no colon") << "天时" << QStringList{"天时: "};
        QTest::newRow("empty items") << "|a：b|" << QStringList{": ", "a: b", ": "};
        QTest::newRow("second colon") << "a：b：c" << QStringList{"a: b"};
        QTest::newRow("no bar") << "a：b" << QStringList{"a: b"};
    }
    void subjectReadingsSplit()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        QStringList got;
        for (const auto& [subject, reading] : subjectReadings(text.toStdString()))
            got << QString::fromStdString(subject) + ": " + QString::fromStdString(reading);
        QCOMPARE(got, paragraphs);
    }

    void trueSolarCorrection()
    {
        fixClock(msOf(2024, 1, 1, 12, 0));
        LiuRenChartPageState state;
        state.initState({});
        // Deliberately wrong corrections: were they used instead of worked out anew, the moment
        // would move by half an hour or more.
        sharedController<BaseController>()->setTimeCorrections(
            {TextMap{{"opt", "+"}, {"date", "0:30:0"}}, TextMap{{"opt", "+"}, {"date", "0:30:0"}}});
        state.confirmRegion({});
        // 12:00 less 17:21 is 11:42:39, so 39000 ms on top of 11:42. Of this, 3:09 is the second
        // correction, checked below, and 14:12 comes from the longitude.
        QCOMPARE(state.chartDate(), msOf(2024, 1, 1, 11, 42) + 39000);
        // From the clock moment every time: a second confirmation gives the same.
        state.confirmRegion({});
        QCOMPARE(state.chartDate(), msOf(2024, 1, 1, 11, 42) + 39000);
        QCOMPARE(sharedController<BaseController>()->timeCorrections().value(1).value("date"), QStringLiteral("0:3:09"));
        // 上海 from the same clock moment, once.
        const QStringList shanghai{"上海市", "上海城区", "黄浦区", "121.4737", "31.2304"};
        state.confirmRegion(shanghai);
        const qint64 corrected = state.chartDate();
        state.confirmRegion(shanghai);
        QCOMPARE(state.chartDate(), corrected);
        // 5:54 forward and 3:09 back make 2:45, so 12:02:45. Had 上海 been applied on top of the
        // earlier correction, the result would lie before noon.
        QCOMPARE(corrected, msOf(2024, 1, 1, 12, 2) + 45000); // +0:5:54, -0:3:09
        sharedController<BaseController>()->setRegion(BaseController::defaultRegion());
    }
};

// Also creates the application object, without which the clipboard used in copyTextLayout would
// not be available.
QTEST_MAIN(ChartPageTest)
#include "chart_page_test.moc"
