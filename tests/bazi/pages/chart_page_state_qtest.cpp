// The BaZi chart page state: opening from a cast map or a case id, the
// two-hour steps and 恢复, the picks with their visibility flags, the shared
// year rows of the 流年 list and the decade-year grid, and the toggles.
#include "TestStore.h"
#include "QmlWarnings.h"
#include "bazi/pages/BaZiChartPageState.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"

#include "BaZiPagesTestSupport.h"

using ovantu::ControllerRegistry;
using ovantu::PreferenceStore;
using ovantu::SettingsController;
using ovantu::bazi::pages::BaZiChartPageState;

namespace {

// Drives the chart page state without a window: each test opens a state of its own, calls the tap,
// step and toggle methods, and reads back pillars, rows and flags. Pillars sit in nine slots of
// baZiInfo: 0 to 3 natal, 4 decade or minor luck, 5 year, 6 month, 7 day, 8 hour. An unfilled slot
// holds kBlank twice, one ideographic space each for stem and branch. The clock, the preference
// store and the controller registry are shared by the whole process, so they are set up before the
// first test and outlive the single states.
const QString kBlank = QString::fromUtf8("\u3000");

using bazitest::cst;
using bazitest::openingMap;

// The flags in the order showLiuYueColumn, showLiuRiColumn, showLiuShiColumn,
// showLiuRiList, showLiuShiList.
QList<bool> flags(const BaZiChartPageState& s)
{
    return {s.showLiuYueColumn(), s.showLiuRiColumn(), s.showLiuShiColumn(), s.showLiuRiList(), s.showLiuShiList()};
}

// Joins stem and branch the way baZiInfo does, so a list row can be compared with a slot. An
// absent row gives an empty string, which differs from a blank pillar.
QString pillarOf(const QVariant& row)
{
    const QVariantMap m = row.toMap();
    return m.value("gan").toString() + m.value("zhi").toString();
}

// Index of the first marked row, or -1 when the list is empty or nothing in it is picked.
int pickedIndex(const QVariantList& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].toMap().value("isSelected").toBool())
            return i;
    }
    return -1;
}

} // namespace

// Qt Test finds the private slots by name: initTestCase runs once, init before each test function,
// cleanupTestCase at the end, and a _data slot supplies rows to its namesake. The folder is a
// member so that the preference file in it lasts for all the tests.
class ChartPageStateTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;

private slots:
    // Called anew for every test function. initTestCase runs before the first init, which is why
    // it makes the same call itself.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        // Test mode moves the standard paths to separate locations, away from the user's own
        // settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // The store must point into the temporary folder before a test creates a settings
        // controller or a page state, or the toggles could touch other preferences.
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        // The clock of the page: 2024-07-10 12:00 CST.
        BaZiChartPageState::setClockForTesting([] { return cst(2024, 7, 10, 12, 0).toMSecsSinceEpoch(); });
    }
    void cleanupTestCase()
    {
        // The clock function and the registered controllers are held outside any test object, so
        // they have to be released by hand.
        BaZiChartPageState::setClockForTesting({});
        ControllerRegistry::instance().clear();
    }

    // The gender code decides both the label of the pillars and the word over the day stem: 2
    // gives 坤造 and 元女, 1 gives 乾造 and 元男.
    void openingFromACastMap_data()
    {
        QTest::addColumn<int>("xb");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("dayStar");
        QTest::newRow("female") << 2 << "坤造" << "元女";
        QTest::newRow("male") << 1 << "乾造" << "元男";
    }
    void openingFromACastMap()
    {
        QFETCH(int, xb);
        QFETCH(QString, label);
        QFETCH(QString, dayStar);
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), xb));
        QVERIFY(s.isNavigated());
        QCOMPARE(s.pillarLabel(), label);
        QCOMPARE(s.zhuXing().value(2), dayStar);
        QCOMPARE(s.baZiInfo().size(), 9);
        QCOMPARE(s.moment(), (ovantu::calendar::DateTime{1990, 5, 17, 8, 30, 0, 0}));
        const QVariantMap expected{{"id", 0}, {"xb", QString::number(xb)}, {"shi", ""}, {"name", ""},
                                   {"time", qint64(642904200000)}};
        // The values are converted before comparing, so the number type inside the variant does
        // not matter. 642904200000 is 00:30 UTC on 1990-05-17, which is 08:30 at UTC+8.
        QCOMPARE(s.chartInput().value("id").toLongLong(), 0);
        QCOMPARE(s.chartInput().value("xb"), expected.value("xb"));
        QCOMPARE(s.chartInput().value("shi").toString(), QString());
        QCOMPARE(s.chartInput().value("name").toString(), QString());
        QCOMPARE(s.chartInput().value("time").toLongLong(), qint64(642904200000));
        // The five keys were each looked up above, so a count of five rules out an extra one.
        QCOMPARE(s.chartInput().keys().size(), 5);
    }

    void openingWithACaseIdShowsThePresentMoment()
    {
        BaZiChartPageState s;
        // There is no result map here, only an id, so the state casts the clock's moment as 乾造
        // until the stored record arrives.
        s.initState({{"isNavigated", true}, {"id", 42}, {"index", 3}});
        QCOMPARE(s.caseId(), 42);
        QCOMPARE(s.index(), 3);
        QCOMPARE(s.pillarLabel(), QString("乾造"));
        QCOMPARE(s.zhuXing().value(2), QString("元男"));
        QCOMPARE(s.moment(), (ovantu::calendar::DateTime{2024, 7, 10, 12, 0, 0, 0}));
        // The setters the case load uses, then the stored record.
        s.setQuestion("问");
        s.setJudgement("断");
        // The time is a double of milliseconds: 1720615980000 is 12:53 UTC, so 20:53 in the chart.
        // The id of 0 in the record does not replace the case id 42, and the question set before
        // the load survives it.
        QVERIFY(s.loadRecord({{"id", 0}, {"xb", "2"}, {"shi", ""}, {"name", ""}, {"time", 1720615980000.0}}));
        QCOMPARE(s.pillarLabel(), QString("坤造"));
        QCOMPARE(s.openingGender(), 2);
        QCOMPARE(s.moment(), (ovantu::calendar::DateTime{2024, 7, 10, 20, 53, 0, 0}));
        QCOMPARE(s.caseId(), 42);
        QCOMPARE(s.question(), QString("问"));
        // A record that cannot be read changes nothing.
        QVERIFY(!s.loadRecord({{"id", 0}, {"xb", "1"}, {"shi", ""}, {"name", ""}, {"time", "1720615980000"}}));
        // The refused record holds the same digits as text and an xb of 1. Had its fields been
        // applied one by one before the check, the label would now read 乾造.
        QCOMPARE(s.pillarLabel(), QString("坤造"));
    }

    void theTabsOwnResultIsUsedWithoutRouteArguments()
    {
        BaZiChartPageState s;
        // The first map, the route arguments, is empty, so the second one supplies the cast and
        // isNavigated stays false.
        s.initState({}, QVariantMap{{"dateTime", cst(1990, 5, 17, 8, 30)}, {"xb", 2}});
        QVERIFY(!s.isNavigated());
        QCOMPARE(s.pillarLabel(), QString("坤造"));
        QCOMPARE(s.chartInput().value("time").toLongLong(), qint64(642904200000));
    }

    void stepsAndRestore()
    {
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), 2));
        // Captures the state by reference, so each call reads the moment after the latest step. A
        // double holds present-day milliseconds exactly, so the cast loses nothing.
        const auto hourOf = [&s] { return QDateTime::fromMSecsSinceEpoch(qint64(s.momentMilliseconds()), QTimeZone(8 * 3600)); };
        s.castLater();
        QCOMPARE(hourOf(), cst(1990, 5, 17, 10, 30));
        s.castLater();
        QCOMPARE(hourOf(), cst(1990, 5, 17, 12, 30));
        // The record follows the chart shown.
        QCOMPARE(s.chartInput().value("time").toLongLong(), cst(1990, 5, 17, 12, 30).toMSecsSinceEpoch());
        QCOMPARE(s.chartInput().value("xb").toString(), QString("2"));
        // Goes back to the opening moment in one call, however many steps were taken: 12:30
        // returns to 08:30, not to 10:30. The step after it counts from there.
        s.castOriginal();
        QCOMPARE(hourOf(), cst(1990, 5, 17, 8, 30));
        s.castEarlier();
        QCOMPARE(hourOf(), cst(1990, 5, 17, 6, 30));
        QCOMPARE(s.pillarLabel(), QString("坤造"));
        QCOMPARE(s.zhuXing().value(2), QString("元女"));
    }

    void aStepOverMidnightTakesTheNextDaysPillar()
    {
        BaZiChartPageState next;
        // A second state opened directly at midnight supplies the expected day pillar, so no
        // pillar text is written into the test.
        next.initState(openingMap(cst(1990, 5, 18, 0, 0), 2));
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 22, 0), 2));
        const QString before = s.baZiInfo().value(2);
        s.castLater();
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(s.momentMilliseconds()), QTimeZone(8 * 3600)),
                 cst(1990, 5, 18, 0, 0));
        QCOMPARE(s.baZiInfo().value(2), next.baZiInfo().value(2));
        // Without this, the comparison above would also pass if the two days gave the same pillar
        // and the step changed nothing.
        QVERIFY(s.baZiInfo().value(2) != before);
    }

    void aShownMonthColumnStaysShownBlankAfterAStep()
    {
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), 2));
        // Any month will do; the tap turns the column on and fills slot 6, which the step then has
        // to empty.
        s.onLiuYueTap(2);
        QVERIFY(s.showLiuYueColumn());
        QVERIFY(s.baZiInfo().value(6) != kBlank + kBlank);
        s.castLater();
        QVERIFY(s.showLiuYueColumn());
        // The step builds a new chart in which no month is picked, so the pillar goes blank while
        // the column's visibility is kept.
        QCOMPARE(s.baZiInfo().value(6), kBlank + kBlank);
    }

    void aRefusedCastKeepsTheChart()
    {
        // A refused opening map: the toast over the empty chart, not the
        // present moment's chart that would pass for it; nothing to save.
        for (const QVariantMap& map : {openingMap(cst(2100, 3, 1, 8, 0), 2), QVariantMap{{"result", QVariantMap{{"dateTime", "soon"}}}}}) {
            // The toast service is shared, so the spy is made before initState, to catch the
            // signal, and afresh in each pass, to count only that pass. The two maps fail
            // differently: one date lies beyond the calendar, the other value is no date at all.
            QSignalSpy toasts(ovantu::sharedController<ovantu::ToastService>(), &ovantu::ToastService::shown);
            BaZiChartPageState outside;
            outside.initState(map);
            QCOMPARE(toasts.count(), 1);
            QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("排盘失败"));
            QVERIFY(!outside.hasChart());
            QVERIFY(outside.daYunList().isEmpty());
            QVERIFY(!outside.canSave());
        }

        // A failed step differs from a failed opening: a chart is already there, and both its
        // pillars and its moment must stay as they were.
        BaZiChartPageState s;
        s.initState(openingMap(cst(2099, 12, 31, 23, 0), 1));
        const QStringList pillars = s.baZiInfo();
        const double at = s.momentMilliseconds();
        s.castLater(); // 2100-01-01 01:00, past the calendar
        QCOMPARE(s.baZiInfo(), pillars);
        QCOMPARE(s.momentMilliseconds(), at);
    }

    void visibilityAfterEachKindOfPick()
    {
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), 2));
        using Flags = QList<bool>;
        // A month pick fills the day list without picking a day, so the list shows while the day
        // column stays hidden. A day pick does the same for the hour list.
        s.onLiuYueTap(0);
        QCOMPARE(flags(s), (Flags{true, false, false, true, false}));
        s.onLiuRiTap(0);
        QCOMPARE(flags(s), (Flags{true, true, false, true, true}));
        s.onLiuShiTap(0);
        QCOMPARE(flags(s), (Flags{true, true, true, true, true}));
        s.onLiuYueTap(1); // a new month hides the day and hour columns and the hour list
        QCOMPARE(flags(s), (Flags{true, false, false, true, false}));
        // The day list now belongs to the new month, and the earlier pick of day 0 must not carry
        // over to it.
        QCOMPARE(pickedIndex(s.liuRiList()), -1);
        // Day and hour are picked again so that all five flags are on before the year tap has to
        // clear them.
        s.onLiuRiTap(1);
        s.onLiuShiTap(1);
        s.onLiuNianTap(1);
        QCOMPARE(flags(s), (Flags{false, false, false, false, false}));
        // The month is tapped again first; otherwise the flags would already be false and the
        // decade tap would prove nothing. The grid tap below is prepared in the same way.
        s.onLiuYueTap(0);
        s.onDaYunTap(2);
        QCOMPARE(flags(s), (Flags{false, false, false, false, false}));
        s.onLiuYueTap(0);
        s.onDecadeYearTap(1, 3);
        QCOMPARE(flags(s), (Flags{false, false, false, false, false}));
    }

    void picksFillTheirColumns()
    {
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), 2));
        // Taken before any pick, to show at the end that the flow columns leave the four natal
        // pillars alone.
        const QStringList natal = s.baZiInfo().mid(0, 4);
        s.onLiuYueTap(4);
        QCOMPARE(s.baZiInfo().value(6), pillarOf(s.liuYueList().value(4)));
        QCOMPARE(pickedIndex(s.liuYueList()), 4);
        // A jie month lasts about 29 to 32 days, so more than 27 rows means that the month tap
        // listed the month in full.
        QCOMPARE(s.liuRiList().size() > 27, true);
        s.onLiuRiTap(3);
        QCOMPARE(s.baZiInfo().value(7), pillarOf(s.liuRiList().value(3)));
        s.onLiuShiTap(5);
        QCOMPARE(s.baZiInfo().value(8), pillarOf(s.liuShiList().value(5)));
        QCOMPARE(s.liuShiList().size(), 12);
        QCOMPARE(s.baZiInfo().mid(0, 4), natal);
        QCOMPARE(s.zhuXing().value(2), QString("元女"));
    }

    void decadePicks()
    {
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), 2));
        // Decade 0 is the stretch before the first luck, shown as 小运; decades from 1 on are shown
        // as 大运.
        s.onDaYunTap(0);
        QCOMPARE(s.daYunViewText(), QString("小运"));
        QCOMPARE(s.baZiInfo().value(4), pillarOf(s.daYunList().value(0)));
        QCOMPARE(pickedIndex(s.daYunList()), 0);
        for (int k : {1, 4, 9}) {
            s.onDaYunTap(k);
            QCOMPARE(s.daYunViewText(), QString("大运"));
            QCOMPARE(s.baZiInfo().value(4), pillarOf(s.daYunList().value(k)));
            // Picking a decade also picks its first year, so one tap fills slot 4 from the decade
            // row and slot 5 from row 0 of the year list. The year of that row must equal the
            // decade's starting year.
            QCOMPARE(pickedIndex(s.liuNianList()), 0);
            QCOMPARE(s.liuNianList().value(0).toMap().value("year"), s.daYunList().value(k).toMap().value("year"));
            QCOMPARE(s.baZiInfo().value(5), pillarOf(s.liuNianList().value(0)));
        }
    }

    void yearPicksAndTheMinorLuck()
    {
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), 2));
        s.onDaYunTap(0);
        // A copy from before the tap, since the tap changes the marks in the live list.
        const QVariantList years0 = s.liuNianList();
        QVERIFY(years0.value(1).toMap().value("isShowXy").toBool());
        s.onLiuNianTap(1);
        // In decade 0 slot 4 follows the picked year and takes that year's own minor luck, xy, in
        // place of the decade row's pillar.
        QCOMPARE(s.baZiInfo().value(4), years0.value(1).toMap().value("xy").toString());
        QCOMPARE(s.baZiInfo().value(5), pillarOf(years0.value(1)));
        QCOMPARE(s.daYunViewText(), QString("小运"));

        s.onDaYunTap(3);
        const QString luck = s.baZiInfo().value(4);
        s.onLiuNianTap(6);
        // In a 大运 decade the luck covers all its years, so a year pick changes slot 5 and leaves
        // slot 4 alone.
        QCOMPARE(s.baZiInfo().value(4), luck);
        QCOMPARE(s.baZiInfo().value(5), pillarOf(s.liuNianList().value(6)));
        QCOMPARE(pickedIndex(s.liuNianList()), 6);
    }

    void aMarkInTheYearListShowsInTheGrid()
    {
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), 2));
        s.onDaYunTap(2);
        s.onLiuNianTap(4);
        QCOMPARE(pickedIndex(s.decadeYearRows().value(2).toList()), 4);
        // One object for each row in the list, the grid and the decade map.
        QCOMPARE(s.liuNianRows()[4], s.decadeYearColumn(2)[4]);
        // These are pointers, so the check is for the same object and not for equal content; a
        // copied row would miss marks made elsewhere. The map is keyed by the starting year of the
        // decade.
        QCOMPARE(s.liuNianRows()[4], &s.chart().map.at(s.daYunList().value(2).toMap().value("year").toInt())[4]);
        // A grid pick marks the decade and the year; the list then shows it too.
        s.onDecadeYearTap(7, 5);
        QCOMPARE(pickedIndex(s.daYunList()), 5);
        QCOMPARE(pickedIndex(s.liuNianList()), 7);
        QCOMPARE(pickedIndex(s.decadeYearRows().value(5).toList()), 7);
        // The mark set on decade 2 at the start has to go when the grid tap moves to decade 5, or
        // two years would show as picked.
        QCOMPARE(pickedIndex(s.decadeYearRows().value(2).toList()), -1);
    }

    void aBirthWhoseLuckStartsInItsBirthYear()
    {
        const auto [at, xb] = bazitest::birthWithLuckInItsFirstYear();
        // The search returns an invalid moment when it finds no such birth, and that should stop
        // the test here and not go on with a meaningless chart.
        QVERIFY(at.isValid());
        BaZiChartPageState s;
        s.initState(openingMap(at, xb));
        s.onDaYunTap(0);
        const QVariantList years = s.liuNianList();
        QCOMPARE(years.size(), 10);
        QVERIFY(years.value(0).toMap().value("year") != kBlank);
        // With the luck starting in the birth year, decade 0 has one real year. The other nine
        // rows are padding: one blank for the year, two for xy.
        for (int i = 1; i < 10; ++i) {
            QCOMPARE(years.value(i).toMap().value("year").toString(), kBlank);
            QCOMPARE(years.value(i).toMap().value("xy").toString(), kBlank + kBlank);
        }
        // Column 4 holds the decade row's pillar, the first minor luck of decade 1.
        QCOMPARE(s.baZiInfo().value(4), pillarOf(s.daYunList().value(0)));
        const QVariantList column0 = s.decadeYearRows().value(0).toList();
        QCOMPARE(column0.size(), 10);
        QCOMPARE(column0.value(9).toMap().value("xy").toString(), kBlank + kBlank);
        // The nine blank slots ignore taps, in the list and in the grid.
        const QVariantList before = s.liuNianList();
        const QStringList pillars = s.baZiInfo();
        // Both taps aim at padding row 5, first in the list and then in the grid, whose arguments
        // are the row and then the decade. Neither may move a mark or change a pillar.
        s.onLiuNianTap(5);
        s.onDecadeYearTap(5, 0);
        QCOMPARE(s.liuNianList(), before);
        QCOMPARE(s.baZiInfo(), pillars);
        QCOMPARE(pickedIndex(s.daYunList()), 0);
    }

    void twoTapsOnAToggleRestoreIt()
    {
        // The controller is registered before the state is made, so that the toggles and the
        // checks below work on the same object.
        auto* settings = ControllerRegistry::instance().put<SettingsController>();
        BaZiChartPageState s;
        s.initState(openingMap(cst(1990, 5, 17, 8, 30), 2));
        s.onDaYunTap(3);
        s.onLiuNianTap(2);
        const QVariantList years = s.liuNianList();
        // Pairs each toggle of the page with the setting it should change, as member pointers, so
        // that one loop can check all three.
        const struct {
            void (BaZiChartPageState::*toggle)();
            bool (SettingsController::*read)() const;
        } toggles[] = {
            {&BaZiChartPageState::toggleShowYear, &SettingsController::isShowYear},
            {&BaZiChartPageState::toggleZhuanHuan, &SettingsController::isZhuanHuanDaYunLiuNian},
            {&BaZiChartPageState::toggleSingleRowShenSha, &SettingsController::isSingleRowShenSha},
        };
        for (const auto& t : toggles) {
            const bool before[3] = {settings->isShowYear(), settings->isZhuanHuanDaYunLiuNian(),
                                    settings->isSingleRowShenSha()};
            (s.*t.toggle)();
            // Expecting true after the first tap relies on each setting starting as false, which
            // the new preference file in the temporary folder provides.
            QCOMPARE((settings->*t.read)(), true);
            int flipped = 0;
            const bool after[3] = {settings->isShowYear(), settings->isZhuanHuanDaYunLiuNian(),
                                   settings->isSingleRowShenSha()};
            for (int i = 0; i < 3; ++i)
                flipped += before[i] != after[i];
            // Each differing setting adds one, so exactly one means that the toggle changed its
            // own setting and neither of the other two.
            QCOMPARE(flipped, 1);
            (s.*t.toggle)();
            QCOMPARE((settings->*t.read)(), false);
        }
        // A toggle keeps the marks.
        QCOMPARE(s.liuNianList(), years);
    }
};

// Runs on a core application without a display. The moc include after it is needed because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(ChartPageStateTest)
#include "chart_page_state_qtest.moc"
