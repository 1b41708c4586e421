/*
 * Drives the chart page's state object with the calls a view would make and reads back its chart,
 * record, labels and toasts. The first chart comes from a map handed to initState or from a
 * default; line, coin, pillar, date and region input then builds up a cast, which onCastNow locks
 * until onReset. Shakes run on a ticker stepped by hand, installed before the first tap. Toasts
 * and the region live in objects shared through ControllerRegistry and outlast a page, so cases
 * that change the region leave Beijing behind.
 */
#include "liuyao/pages/LiuYaoChartPageState.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SessionSeam.h"
#include "liuyao/pages/LiuYaoInputPageState.h"
#include "base/DebugLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

using ovantu::ControllerRegistry;
using ovantu::ToastService;
using ovantu::liuyaopages::LiuYaoChartPageState;
using ovantu::liuyaopages::SteppedShakeTicker;

namespace {
QString lastToast()
{
    return ControllerRegistry::instance().put<ToastService>()->text();
}
// Puts a dash in place of the last message. Without it, a 排盘失败 left by one case would satisfy the
// same check in the next even if no new toast came.
void clearToast()
{
    ControllerRegistry::instance().put<ToastService>()->show(QStringLiteral("-"));
}
ovantu::BaseController* base()
{
    return ControllerRegistry::instance().put<ovantu::BaseController>();
}

const QStringList kBeijing{"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"};
// QCOMPARE on two doubles allows about one part in 10^12, which is under 2 ms at this size, so a
// moment that is wrong by a whole second still fails.
constexpr double kNewYearNoon = 1704081600000.0; // 2024-01-01 12:00 China Standard Time
constexpr double kJulyNoon = 1720584000000.0;    // 2024-07-10 12:00 China Standard Time

// The page's shake clock, stepped by the test.
SteppedShakeTicker* steppedTicker(LiuYaoChartPageState& s)
{
    auto ticker = std::make_unique<SteppedShakeTicker>();
    // The raw pointer is taken before the move empties the unique_ptr. The page owns the ticker
    // from then on, so the pointer is good only while the page lives.
    auto* raw = ticker.get();
    s.setShakeTicker(std::move(ticker));
    return raw;
}

// Taps the coins and runs one shake to its end (20 ticks of 60 ms).
void throwOnce(LiuYaoChartPageState& s, SteppedShakeTicker* ticker)
{
    const int before = s.coinThrowCount();
    s.onCoinTap();
    ticker->step(20);
    QCOMPARE(s.coinThrowCount(), before + 1);
}

// Builds the map a panel sends with its cast signal. Lines run from top to bottom, 1 for yang:
// 1,0,1 is 火 above and 1,0,0 is 山 below, so the default is 火山旅. The default flag moves index 1,
// which turns the upper half into 1,1,1, or 天, hence 天山遁.
QVariantMap panelMap(int type, const QVariant& dateTime, QVariantList zg = {1, 0, 1, 1, 0, 0},
                     QVariantList dl = {0, 1, 0, 0, 0, 0})
{
    return {{"type", type}, {"dateTime", dateTime}, {"zgVal", zg}, {"dlVal", dl}};
}
} // namespace

class LiuYaoChartPageStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test mode moves the standard locations away from the user's own files, so it has to be
        // on before a page or controller touches stored settings.
        QStandardPaths::setTestModeEnabled(true);
        ovantu::setDebugLog(ovantu::silentDebugPrint);
    }

    // With no map, or an empty one, the page still computes a default of six yang lines, 乾为天.
    // showsChart makes the difference: false in place, true when pushed.
    void startShowsPlaceholderInPlaceAndChartWhenPushed()
    {
        LiuYaoChartPageState inPlace;
        inPlace.initState({});
        QVERIFY(!inPlace.showsChart());
        QCOMPARE(inPlace.castMethodLabel(), QStringLiteral("指定起卦"));
        QCOMPARE(inPlace.zhuGuaArrText().value("guaMing").toString(), QStringLiteral("乾为天"));
        QCOMPARE(inPlace.chartRecord().value("type").toInt(), 2);
        QCOMPARE(inPlace.chartRecord().value("timet").toInt(), 1);
        QCOMPARE(inPlace.chosenPillars(), (QVariantList{0, 0, 0, 0, 0}));
        QCOMPARE(inPlace.guazhu1Label(), QStringLiteral("性别 本命"));
        QCOMPARE(inPlace.regionText(), QStringLiteral("北京市-北京城区-东城区"));
        QCOMPARE(inPlace.dateText().size(), 16);

        LiuYaoChartPageState pushed;
        pushed.initState({{"isNavigated", true}, {"id", 7}, {"index", 2}, {"result", QVariantMap{}}});
        QVERIFY(pushed.showsChart());
        QCOMPARE(pushed.caseId(), 7);
        QCOMPARE(pushed.listIndex(), 2);
        QCOMPARE(pushed.zhuGuaArrText().value("guaMing").toString(), QStringLiteral("乾为天"));
    }

    // The panel's map is the page's first chart, pushed and in place.
    void handedMapsOfEveryType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<bool>("pushed");
        // The record folds four cast types into two: coins keep 1, while chosen, time and random
        // casts are stored as 2. The label still tells them apart, so it has to follow the handed
        // type.
        for (bool pushed : {true, false}) {
            const char* where = pushed ? "pushed" : "in place";
            QTest::addRow("coins %s", where) << 1 << "模拟摇卦" << 1 << pushed;
            QTest::addRow("chosen %s", where) << 2 << "指定起卦" << 2 << pushed;
            QTest::addRow("time %s", where) << 3 << "时间起卦" << 2 << pushed;
            QTest::addRow("random %s", where) << 4 << "随机起卦" << 2 << pushed;
        }
    }
    void handedMapsOfEveryType()
    {
        QFETCH(int, type);
        QFETCH(QString, label);
        QFETCH(int, recordType);
        QFETCH(bool, pushed);
        const QVariantMap result = panelMap(type, QDateTime::fromMSecsSinceEpoch(qint64(kNewYearNoon)));
        LiuYaoChartPageState s;
        if (pushed)
            s.initState({{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", result}});
        else
            s.initState({}, result); // the tab host's in-place page: its own `result`
        QVERIFY(s.showsChart());
        QCOMPARE(s.zhuGuaArrText().value("guaMing").toString(), QStringLiteral("火山旅"));
        QCOMPARE(s.bianYaoArrText().value("guaMing").toString(), QStringLiteral("天山遁"));
        QVERIFY(s.isBianGua());
        QCOMPARE(s.castMethodLabel(), label);
        QCOMPARE(s.chartRecord().value("type").toInt(), recordType);
        QCOMPARE(s.chartRecord().value("time").toDouble(), kNewYearNoon);
        QCOMPARE(s.chartMilliseconds(), kNewYearNoon);
        QCOMPARE(s.castDateText(), QStringLiteral("2024年1月1日 12:00"));
        QCOMPARE(s.movingFlags(), (QVariantList{0, 1, 0, 0, 0, 0}));
        if (!pushed) {
            // Locked as after 立即起卦.
            QVERIFY(s.hasCast());
            s.toggleChosenLine(0);
            QCOMPARE(s.chosenLines().at(0).toBool(), true);
        }
    }

    void randomPanelResultGivesItsSeededLines()
    {
        ovantu::setSessionTokenSource([] { return QStringLiteral("token"); });
        QList<QVariantMap> results;
        // A new panel for each seed restarts the generator. Just the lines are compared, since a
        // random cast takes the current time and two moments can differ. The result of seed 22
        // goes on to the chart page.
        for (quint32 seed : {21u, 21u, 22u}) {
            ovantu::liuyaopages::LiuYaoInputPageState panel;
            panel.setRandomSeed(seed);
            panel.initState({});
            panel.selectMode(3);
            QSignalSpy spy(&panel, &ovantu::liuyaopages::LiuYaoInputPageState::cast);
            panel.onCast();
            QCOMPARE(spy.count(), 1);
            results.append(spy.at(0).at(0).toMap());
        }
        QCOMPARE(results[0].value("zgVal"), results[1].value("zgVal")); // one seed, one hexagram
        QCOMPARE(results[0].value("dlVal"), results[1].value("dlVal"));
        LiuYaoChartPageState s;
        s.initState({{"isNavigated", true}, {"result", results[2]}});
        QCOMPARE(s.castMethodLabel(), QStringLiteral("随机起卦"));
        QCOMPARE(s.chartRecord().value("yaoarr").toList(), results[2].value("zgVal").toList());
        QCOMPARE(s.chartRecord().value("dyaoarr").toList(), results[2].value("dlVal").toList());
    }

    // A map the calendar or the page cannot cast: the toast over the empty
    // chart (the start chart would pass for the cast asked for), nothing to
    // save, the panel usable.
    void refusedHandedMapsShowTheEmptyChart_data()
    {
        QTest::addColumn<QVariantMap>("result");
        const QVariant noon = QDateTime::fromMSecsSinceEpoch(qint64(kNewYearNoon));
        // These rows spoil the map in turn: a type outside 1 to 4, no type (and no flags), a line
        // too few, a line that is neither 0 nor 1, a flag that is text, no moment.
        QTest::addRow("type 5") << panelMap(5, noon);
        QTest::addRow("no type") << QVariantMap{{"dateTime", noon}, {"zgVal", QVariantList{1, 1, 1, 1, 1, 1}}};
        QTest::addRow("five lines") << panelMap(2, noon, {1, 0, 1, 1, 0});
        QTest::addRow("line 2") << panelMap(2, noon, {1, 0, 1, 1, 0, 2});
        QTest::addRow("text flags") << panelMap(2, noon, {1, 0, 1, 1, 0, 0}, {"a", 0, 0, 0, 0, 0});
        QTest::addRow("no moment") << panelMap(2, QVariant());
        // The last two rows lie just past the ends of the range, counted in China time. 2100-01-01
        // 00:30 there is still 2099-12-31 16:30 in UTC, so a check on the UTC year would let it
        // through.
        QTest::addRow("1899") << panelMap(3, QDateTime(QDate(1899, 12, 31), QTime(23, 0), QTimeZone(8 * 3600)));
        QTest::addRow("2100") << panelMap(3, QDateTime(QDate(2100, 1, 1), QTime(0, 30), QTimeZone(8 * 3600)));
    }
    void refusedHandedMapsShowTheEmptyChart()
    {
        QFETCH(QVariantMap, result);
        clearToast();
        LiuYaoChartPageState s;
        s.initState({}, result);
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QVERIFY(!s.hasCast());
        QVERIFY(!s.hasChart());
        QVERIFY(s.zhuGuaArrText().isEmpty());
        QVERIFY(!s.canSave());
        // A refused map leaves none of its lines in the editor, which still holds six yang ones.
        // Turning index 5, the bottom line, to yin therefore gives 天风姤.
        s.toggleChosenLine(5); // the panel still works
        s.onCastNow();
        QVERIFY(s.hasCast());
        QCOMPARE(s.zhuGuaArrText().value("guaMing").toString(), QStringLiteral("天风姤"));
    }

    void castNowWithChosenLinesLocksThePanel()
    {
        LiuYaoChartPageState s;
        s.initState({});
        // Index 5 is the bottom line and index 0 the top. Yin at the bottom gives 天风姤; marked as
        // moving, that line turns back to yang in the changed hexagram, so that one is 乾为天 again.
        s.toggleChosenLine(5);
        s.toggleChosenMoving(5);
        QSignalSpy spy(&s, &LiuYaoChartPageState::changed);
        s.onCastNow();
        QVERIFY(s.hasCast());
        QVERIFY(spy.count() >= 1);
        QCOMPARE(s.zhuGuaArrText().value("guaMing").toString(), QStringLiteral("天风姤"));
        QCOMPARE(s.bianYaoArrText().value("guaMing").toString(), QStringLiteral("乾为天"));
        QVERIFY(s.isBianGua());
        QCOMPARE(s.zhuGuaArrText().value("fuLiuQinV2").toList().size(), 6);
        // Locked: the editor, the mode tabs and the querents change nothing.
        s.toggleChosenLine(0);
        s.selectRecastMode(true);
        s.onGuaZhuPicked(1, 1, 1);
        QCOMPARE(s.chosenLines().at(0).toBool(), true);
        QVERIFY(!s.isCoinMode());
        QCOMPARE(s.guazhu1Label(), QStringLiteral("性别 本命"));
    }

    void coinModeNeedsSixThrows()
    {
        LiuYaoChartPageState s;
        auto* ticker = steppedTicker(s);
        s.setRandomSeed(7);
        s.initState({});
        s.selectRecastMode(true);
        QCOMPARE(s.coinFaces(), (QVariantList{false, false, false}));
        for (int i = 0; i < 4; ++i)
            throwOnce(s, ticker);
        // Four throws leave 6 - 4 = 2 to go, and the refused cast doesn't lock the page, so the
        // last two can follow. A seventh tap starts no shake.
        s.onCastNow();
        QCOMPARE(lastToast(), QStringLiteral("还需要摇2次"));
        QVERIFY(!s.hasCast());
        throwOnce(s, ticker);
        throwOnce(s, ticker);
        s.onCoinTap();
        QCOMPARE(lastToast(), QStringLiteral("可以排盘了"));
        QVERIFY(!s.isShaking());
        s.onCastNow();
        QVERIFY(s.hasCast());
        QCOMPARE(s.castMethodLabel(), QStringLiteral("模拟摇卦"));
        QCOMPARE(s.chartRecord().value("type").toInt(), 1);
        QCOMPARE(s.core().chartInput.yaoarr.size(), 6u);
    }

    // The tap at tick 8 must neither restart the shake nor queue another. A restart would end at
    // tick 28, yet the throw is counted at 8 + 11 + 1 = 20; a queued shake would add a throw in
    // the 20 ticks after that, and the count stays 1.
    void tapDuringAShakeAddsNoThrow()
    {
        LiuYaoChartPageState s;
        auto* ticker = steppedTicker(s);
        s.setRandomSeed(3);
        s.initState({});
        s.selectRecastMode(true);
        s.onCoinTap();
        QVERIFY(s.isShaking());
        ticker->step(8);
        s.onCoinTap();
        ticker->step(11);
        QCOMPARE(s.coinThrowCount(), 0); // 19 ticks: still shaking
        QVERIFY(s.isShaking());
        ticker->step(1);
        QCOMPARE(s.coinThrowCount(), 1);
        ticker->step(20);
        QCOMPARE(s.coinThrowCount(), 1);
        QVERIFY(!s.isShaking());
        QVERIFY(s.coinThrowLabels().at(0) != QStringLiteral("\u3000\u3000"));
    }

    // Reset clears the throws but leaves a running shake alone, so its 20 ticks end as throw one
    // of the new round. The input panel differs: its reset stops the shake.
    void resetDuringAShakeLetsItRecordTheFirstThrow()
    {
        LiuYaoChartPageState s;
        auto* ticker = steppedTicker(s);
        s.initState({});
        s.selectRecastMode(true);
        throwOnce(s, ticker);
        s.onCoinTap();
        s.onReset();
        QCOMPARE(s.coinThrowCount(), 0);
        ticker->step(20);
        QCOMPARE(s.coinThrowCount(), 1);
        QVERIFY(s.isCoinMode());
    }

    void resetUnlocksAndRestoresThePanel()
    {
        LiuYaoChartPageState s;
        s.initState({});
        s.pickPillars();
        // The first argument picks the querent; the other two are choices numbered from one, so
        // the leading 2 of the stored {2, 1} reads 女.
        s.onGuaZhuPicked(2, 2, 1);
        s.setQuestion(QStringLiteral("问"));
        s.toggleChosenLine(2);
        base()->setRegion({"广东省", "广州市", "天河区", "113.3", "23.1"});
        s.onCastNow();
        s.setCaseId(12);
        QCOMPARE(s.chartRecord().value("timet").toInt(), 2);
        QCOMPARE(s.chartRecord().value("guazhu2").toList(), (QVariantList{2, 1}));
        QCOMPARE(s.guazhu2Texts().at(0), QStringLiteral("女"));
        s.onReset();
        QVERIFY(!s.hasCast());
        QCOMPARE(s.caseId(), 0);
        QCOMPARE(s.question(), QString());
        QCOMPARE(s.chosenLines(), (QVariantList{true, true, true, true, true, true}));
        QCOMPARE(s.guazhu2Label(), QStringLiteral("性别 本命"));
        QCOMPARE(s.dateMode(), 2); // the date mode stays
        // The region is shared with the other pages: this page's 重置 keeps it.
        QCOMPARE(s.regionText(), QStringLiteral("广东省-广州市-天河区"));
        QCOMPARE(base()->region().value(3), QStringLiteral("113.3"));
        base()->setRegion(kBeijing);
        // The chart of the last cast stays until the next one.
        QCOMPARE(s.castMethodLabel(), QStringLiteral("指定起卦"));
    }

    void pillarAndDatePicks()
    {
        LiuYaoChartPageState s;
        s.initState({});
        s.pickPillars();
        // The five numbers are year branch, month branch, day stem, day branch and hour branch,
        // counted from 0: 4 is 辰, 6 is 午, and 0 with 0 is 甲子.
        s.onPillarsPicked(4, 6, 0, 0, 0);
        QCOMPARE(s.chosenPillarsText(), QStringLiteral("辰年 午月 甲子日 子时"));
        // The sixty-day cycle joins only stems and branches of equal parity, so stem 0 with branch
        // 1 can't pair. The pick is refused as a whole and the earlier text stays.
        s.onPillarsPicked(4, 6, 0, 1, 0); // 甲丑 is no pillar
        QCOMPARE(s.chosenPillarsText(), QStringLiteral("辰年 午月 甲子日 子时"));
        s.onCastNow();
        QVERIFY(s.isYinHalf());
        QCOMPARE(s.pillarInfo().size(), 20);
        QCOMPARE(s.chartRecord().value("dry").toList(), (QVariantList{4, 6, 0, 0, 0}));
        s.onReset();
        s.openDatePicker();
        QCOMPARE(s.dateMode(), 1);
        // 2024-03-05 09:07 China Standard Time
        s.onDateConfirm(1709600820000.0, 0);
        QCOMPARE(s.chartDateText(), QStringLiteral("2024年3月5日 09:07"));
        s.onCastNow();
        QCOMPARE(s.pillarInfo().size(), 34);
        QVERIFY(s.chartRecord().value("dry").toList().isEmpty());
    }

    // Always from the clock moment and its own day's rows: two confirmations
    // give one correction, stored rows of another date do not count.
    void regionConfirmCorrectsTheClockMomentOnce()
    {
        // Each row is a sign and an amount: first the longitude part, (120 - 116.448) x 4 minutes
        // = 14:12, then a part that depends on the date. The second is July's 5:19, which the
        // confirmation must replace with January's 3:09.
        base()->setTimeCorrections({{{"opt", "-"}, {"date", "0:14:12"}}, {{"opt", "-"}, {"date", "0:5:19"}}});
        LiuYaoChartPageState s;
        s.initState({});
        s.onDateConfirm(kNewYearNoon, 0);
        // 14:12 + 3:09 = 17:21 before noon. The stored July row would give 19:31, and correcting
        // the corrected moment again would give 34:42.
        const double corrected = kNewYearNoon - (17 * 60 + 21) * 1000.0; // 11:42:39
        s.onRegionConfirm(kBeijing);
        QCOMPARE(s.chartMilliseconds(), corrected);
        s.onRegionConfirm(kBeijing);
        QCOMPARE(s.chartMilliseconds(), corrected);
        QCOMPARE(base()->timeCorrections().value(1).value("date"), QStringLiteral("0:3:09"));
        s.onCastNow();
        QCOMPARE(s.chartRecord().value("time").toDouble(), corrected);
        QCOMPARE(s.castDateText(), QStringLiteral("2024年1月1日 11:42"));
        s.onReset();
        // A date pick sets the uncorrected clock moment again.
        s.onDateConfirm(kNewYearNoon, 0);
        QCOMPARE(s.chartMilliseconds(), kNewYearNoon);
        // Another day takes its own row (0710: - 0:5:19).
        s.onDateConfirm(kJulyNoon, 0);
        s.onRegionConfirm(kBeijing);
        QCOMPARE(s.chartMilliseconds(), kJulyNoon - (19 * 60 + 31) * 1000.0); // 11:40:29
    }

    void correctionOutOfRangeFailsAndKeepsTheChart()
    {
        LiuYaoChartPageState s;
        s.initState({});
        // -2208988800000 is 1900-01-01 00:00 UTC; eight hours less is midnight in China, and five
        // minutes are added. The longitude part alone, 14:12, goes back past midnight into 1899,
        // outside the range.
        const double early = -2208988800000.0 - 8 * 3600000.0 + 5 * 60000.0; // 1900-01-01 00:05 CST
        s.onDateConfirm(early, 0);
        QCOMPARE(s.chartDateText(), QStringLiteral("1900年1月1日 00:05"));
        clearToast();
        s.onRegionConfirm(kBeijing); // 116.45°E would give 1899-12-31 23:4x
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QCOMPARE(s.chartMilliseconds(), early);
        QCOMPARE(s.zhuGuaArrText().value("guaMing").toString(), QStringLiteral("乾为天"));
        QVERIFY(!s.hasCast());
        s.onCastNow(); // the clock moment itself still casts
        QVERIFY(s.hasCast());
        QCOMPARE(s.chartRecord().value("time").toDouble(), early);
    }

    void nonNumericStoredLongitudeFailsWithoutACrash()
    {
        base()->setRegion({"北京市", "北京城区", "东城区", "东经116度", "39.9"});
        LiuYaoChartPageState s;
        s.initState({});
        s.onDateConfirm(kNewYearNoon, 0); // rows cannot be derived; the date is taken
        QCOMPARE(s.chartMilliseconds(), kNewYearNoon);
        clearToast();
        // An empty list confirms the stored region again, so the bad longitude is read here. The
        // toast comes and the moment is left alone.
        s.onRegionConfirm({}); // the sheet hands back the stored region
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QCOMPARE(s.chartMilliseconds(), kNewYearNoon);
        // A confirmed region, then a bad one stored by another path: the cast fails.
        s.onRegionConfirm(kBeijing);
        // The cast depends on the region stored at that time: a bad longitude set after a good
        // confirmation fails it and keeps the start chart. Putting a good one back is enough to
        // cast, with no new confirmation.
        base()->setRegion({"北京市", "北京城区", "东城区", "abc", "39.9"});
        clearToast();
        s.onCastNow();
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QVERIFY(!s.hasCast());
        QCOMPARE(s.castMethodLabel(), QStringLiteral("指定起卦"));
        base()->setRegion(kBeijing);
        s.onCastNow();
        QVERIFY(s.hasCast());
    }

    // What a stored case sets before its cast.
    void caseLoadSetters()
    {
        LiuYaoChartPageState s;
        s.initState({{"isNavigated", true}, {"id", 9}});
        s.setQuestion(QStringLiteral("问事"));
        s.setAnalysis(QStringLiteral("断语"));
        s.setDateMode(2);
        s.setChosenPillars({4, 6, 0, 0, 0});
        s.setChosenPillars({4, 6, 0, 1, 0}); // 甲丑 is no pillar: ignored
        s.setGuaZhu(1, {1, 1});
        s.setChartMilliseconds(kNewYearNoon);
        // castLiuYao takes type, moment, lines and flags as arguments but reads date mode, pillars
        // and querents from the page, so their setters have to run first. The record keeps both
        // the moment and the pillars.
        QVERIFY(s.castLiuYao(1, kNewYearNoon, {1, 0, 1, 1, 0, 0}, {0, 1, 0, 0, 0, 0}));
        const QVariantMap record = s.chartRecord();
        QCOMPARE(record.value("timet").toInt(), 2);
        QCOMPARE(record.value("dry").toList(), (QVariantList{4, 6, 0, 0, 0}));
        QCOMPARE(record.value("guazhu1").toList(), (QVariantList{1, 1}));
        QCOMPARE(record.value("time").toDouble(), kNewYearNoon);
        QCOMPARE(s.guazhu1Texts(), (QStringList{"男", "子", "午"})); // a 辰 year
        QCOMPARE(s.caseId(), 9);
        QCOMPARE(s.question(), QStringLiteral("问事"));
        QCOMPARE(s.castMethodLabel(), QStringLiteral("模拟摇卦"));
        clearToast();
        QVERIFY(!s.castLiuYao(2, kNewYearNoon, {1, 1, 1}, {0, 0, 0, 0, 0, 0}));
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QCOMPARE(s.castMethodLabel(), QStringLiteral("模拟摇卦"));
    }

    void copyPutsTheTextOnTheClipboard()
    {
        LiuYaoChartPageState s;
        s.initState({});
        s.onCastNow();
        // The question is set after the cast, so the text has to pick it up at copy time, not from
        // the chart made earlier.
        s.setQuestion(QStringLiteral("测试"));
        const QString text = s.copyChartText();
        QVERIFY(text.startsWith(QStringLiteral("Ovantu 六爻排盘\n")));
        QVERIFY(text.endsWith(QStringLiteral("事项:测试\n\n")));
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(lastToast(), QStringLiteral("复制成功"));
    }
};

QTEST_MAIN(LiuYaoChartPageStateTest)
#include "chart_page_state_qtest.moc"
