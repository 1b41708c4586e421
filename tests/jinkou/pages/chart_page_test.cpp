// The Jin Kou chart page state: the cast map it opens with, the casting
// modes, the year-of-life rows, the chosen palace and its taps, the display
// switches, the menu's re-casts, the record for a save and a load, failed
// casts, and the copy text character for character.
#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "jinkou/JinKouCasting.h"
#include "jinkou/pages/JinKouChartPageState.h"
#include "jinkou/pages/JinKouCopyText.h"
#include "kit/display/ShareImage.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "TestStore.h"

using namespace ovantu;
using namespace ovantu::jinkoupages;

namespace {

// China wall-clock time to epoch milliseconds, with seconds and milliseconds zero, so the results
// can be compared exactly with the dates the page state returns.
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

// The pillar list a cast at ms should show, built straight from the calendar functions and not
// through the page state, so that the tests have a second path to compare with. The entries run as
// stem and branch pairs for year, month, day and hour (0 to 7), followed by four void pairs (8 to
// 11).
QStringList pillarInfo(qint64 ms)
{
    QStringList out;
    for (const auto& s : calendar::buildPillarInfoList(
             calendar::SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(ms)),
             calendar::ziHourModeForSetting(false)))
        out << QString::fromStdString(s);
    return out;
}

// The cast map of the input page: every key, with the values given.
QVariantMap request(qint64 ms, int type, const QVariantMap& over = {}, int flag = 1)
{
    // Neither person is ticked and both lists are empty, so a test that wants a year-of-life row
    // has to pass the list and, with flag 1, the tick as well.
    QVariantMap canShu{{"sc", 0}, {"dry", QVariantList()}, {"dateStr", ms}, {"monthWillIdx", 6},
                       {"helpmanMode", 3}, {"helpmanType", 1}, {"shehai", 1}, {"guazhu1", QVariantList()},
                       {"guazhu2", QVariantList()}, {"isSelectedNm1", false}, {"isSelectedNm2", false},
                       {"dfIndex", 0}};
    for (const char* key : {"selectedYearTianGanIndex", "selectedYearDiZhiIndex", "selectedMonthTianGanIndex",
                            "selectedMonthDiZhiIndex", "selectedDayTianGanIndex", "selectedDayDiZhiIndex",
                            "selectedTimeTianGanIndex", "selectedTimeDiZhiIndex"})
        canShu.insert(key, 0);
    // The overrides go in last because insert replaces the value of a key already there; {"sc", 5}
    // therefore wins over the default 0.
    for (auto it = over.begin(); it != over.end(); ++it)
        canShu.insert(it.key(), it.value());
    // The zone is a fixed offset of 28800 seconds, eight hours east of UTC, so the date reads the
    // same whatever zone the test machine uses.
    return {{"dateTime", QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(8 * 3600))},
            {"canShu", canShu},
            {"flag", flag},
            {"type", type}};
}

// Wraps a cast map as the arguments of a page opened by navigation: the cast sits under "result",
// next to an id and an index of 0.
QVariantMap routed(const QVariantMap& result)
{
    return {{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", result}};
}

// The present moment of the page state. It lives at namespace scope so that the clock lambda can
// read it without a capture; the value is read at each call, so a test moves the present by
// assigning here.
qint64 g_now = 0;

} // namespace

class ChartPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> m_store;

private slots:
    // The store is made before a shared controller is touched, as the token is saved right after
    // it. Setting the clock and the token again for each test undoes what menuRecasts does to
    // g_now and saveAndLoadSeam does to the login.
    void init()
    {
        m_store = std::make_unique<TestStore>();
        g_now = msOf(2024, 7, 10, 20, 53);
        JinKouChartPageState::setClockForTesting([] { return g_now; });
        sharedController<UserSessionController>()->saveToken("t");
    }
    void cleanup() { m_store.reset(); }

    // With no arguments the state casts by the moment at the clock's time. No year-of-life row is
    // shown as three empty strings, not as an empty list, and such a chart can still be saved.
    void withoutACastMapThePresentMomentShows()
    {
        JinKouChartPageState state;
        state.initState({});
        QCOMPARE(state.castDate(), g_now);
        QCOMPARE(state.castType(), 1);
        QCOMPARE(state.dataTypeText(), QStringLiteral("时间起课"));
        QCOMPARE(state.baziList(), pillarInfo(g_now));
        QCOMPARE(state.nianMing1(), (QStringList{"", "", ""}));
        QVERIFY(state.canSave());
    }

    // A map refused: the toast over the empty chart, with no date of the
    // present that could pass for its cast, and nothing to save.
    void refusedCastMapShowsTheEmptyChart()
    {
        // A mistyped key is no cast map either.
        QVariantMap mistyped = request(msOf(2021, 5, 5, 10), 1);
        // value() and toMap() give copies, so the changed inner map has to be inserted again for
        // the change to reach the request.
        QVariantMap canShu = mistyped.value("canShu").toMap();
        canShu.insert("monthWillIdx", "午");
        mistyped.insert("canShu", canShu);
        // Four ways to be refused: a bare number as the date with all else absent, an empty
        // canShu, a text where the month index belongs, and a well-formed request for a moment in
        // 2100, beyond the range that can be cast.
        for (const QVariantMap& args : {routed({{"dateTime", 5}}),
                                        routed({{"dateTime", msOf(2020, 1, 1)}, {"canShu", QVariantMap{}},
                                                {"flag", 1}, {"type", 1}}),
                                        routed(mistyped), routed(request(msOf(2100, 1, 1, 1), 1))}) {
            // Created anew in each round and before initState, so the count of 1 belongs to this
            // map alone.
            QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
            JinKouChartPageState state;
            state.initState(args);
            QCOMPARE(toasts.count(), 1);
            QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("排盘失败"));
            QVERIFY(state.baziList().isEmpty());
            QCOMPARE(state.dateCaption(), QString());
            QVERIFY(!state.canSave());
        }
    }

    void momentCast()
    {
        const qint64 ms = msOf(2021, 5, 5, 10);
        JinKouChartPageState state;
        state.initState(routed(request(ms, 1)));
        QVERIFY(state.isNavigated());
        QCOMPARE(state.castDate(), ms);
        QCOMPARE(state.restoreDate(), ms);
        QCOMPARE(state.baziList(), pillarInfo(ms));
        // Branches are numbered from 子 as 0, so the default monthWillIdx of 6 is 午.
        QCOMPARE(state.monthWillText(), QStringLiteral("午"));
        const QVariantMap record = state.chartRecordMap();
        // A cast by the moment records no given pillars and no number: dry stays empty and sc
        // stays 0.
        QCOMPARE(record.value("dry").toList(), QVariantList());
        QCOMPARE(record.value("sc").toInt(), 0);
        QCOMPARE(record.value("th").toInt(), 2);
        QCOMPARE(record.value("type").toInt(), 1);
        QCOMPARE(record.value("time").toLongLong(), ms);
        QCOMPARE(record.value("paiban").toInt(), 1);
        QVERIFY(state.recastRowShown());
    }

    void numberedHourBuildsThePlateOnItsBranch()
    {
        const qint64 ms = msOf(2024, 7, 10, 20, 53);
        JinKouChartPageState state;
        // The number 5 stands for 巳, counted from 子 as 0. It replaces the hour only for the plate;
        // the moment itself stays at 20:53.
        state.initState(routed(request(ms, 3, {{"sc", 5}})));
        QCOMPARE(state.castType(), 3);
        QCOMPARE(state.dataTypeText(), QStringLiteral("报数起课"));
        QCOMPARE(state.chartRecordMap().value("sc").toInt(), 5);
        QCOMPARE(state.chartRecordMap().value("dry").toList(), QVariantList());
        // The plate of 巳 on that day: the plate of a moment cast in the 巳 hour.
        JinKouChartPageState siHour;
        // 10:00 lies in the 巳 hour (9 to 11) of the same day, and the month index is the same
        // default, so the hour branch behind both plates agrees and the plates must be equal.
        siHour.initState(routed(request(msOf(2024, 7, 10, 10), 1)));
        QCOMPARE(state.chart().plate.tianPan, siHour.chart().plate.tianPan);
        QCOMPARE(state.chart().plate.diJiang, siHour.chart().plate.diJiang);
        // The list and the header keep the moment's own hour (戌).
        QCOMPARE(state.baziList().value(7), QStringLiteral("戌"));
        // Index 7 is the hour branch: 20:53 falls in the 戌 hour, 19 to 21.
        QCOMPARE(state.headerPillars().value(7), QStringLiteral("戌"));
        QVERIFY(!state.recastRowShown());
    }

    void givenPillars()
    {
        JinKouChartPageState state;
        // Eight numbers are four full pillars, each a stem index followed by a branch index: 0, 0
        // gives 甲子, 2, 2 gives 丙寅, 4, 4 gives 戊辰 and 6, 6 gives 庚午. The pillars come from these
        // and not from the date passed along.
        state.initState(routed(request(msOf(2024, 7, 10), 2, {{"dry", ints({0, 0, 2, 2, 4, 4, 6, 6})}})));
        QCOMPARE(state.baziList().mid(0, 8), (QStringList{"甲", "子", "丙", "寅", "戊", "辰", "庚", "午"}));
        QCOMPARE(state.headerPillars(), state.baziList());
        QCOMPARE(state.chartRecordMap().value("dry").toList(), ints({0, 0, 2, 2, 4, 4, 6, 6}));
        QCOMPARE(state.dataTypeText(), QStringLiteral("干支起课"));
        QVERIFY(!state.recastRowShown());
        // Full pillars: the header tap flips the layout and stores it.
        state.onPillarHeaderTap();
        QVERIFY(state.isSiZhiRC());
        QVERIFY(sharedController<SettingsController>()->isSiZhiRC());

        JinKouChartPageState five;
        // Five numbers give the year branch, the month branch, the day stem and branch, and the
        // hour branch: 0, 2, 0, 0, 6 is 子, 寅, 甲子, 午. The three stems not given show as 某.
        five.initState(routed(request(msOf(2024, 7, 10), 2, {{"dry", ints({0, 2, 0, 0, 6})}})));
        // A void pair needs a full pillar, so only the day has one: 甲子 gives 戌亥, and the other
        // three read 某某.
        QCOMPARE(five.baziList().mid(0, 12), (QStringList{"某", "子", "某", "寅", "甲", "子", "某", "午", "某某",
                                                          "某某", "戌亥", "某某"}));
        QCOMPARE(five.chartRecordMap().value("dry").toList(), ints({0, 2, 0, 0, 6}));
        // Padded pillars: the header tap changes nothing.
        five.onPillarHeaderTap();
        // The layout is already on, because the first state's tap stored it in the shared
        // settings. It is checked after each tap, since two flips in a row would cancel out and go
        // unseen.
        QVERIFY(five.isSiZhiRC());
        five.onPillarHeaderTap();
        QVERIFY(five.isSiZhiRC());
    }

    void yearOfLifeRows()
    {
        // Flag 1 follows the ticks: an unticked person gives no row and [].
        JinKouChartPageState off;
        // The list is filled but isSelectedNm1 is false, so with flag 1 the person is dropped from
        // the row and from the record alike.
        off.initState(routed(request(msOf(2020, 6, 1, 9), 1, {{"guazhu1", ints({1, 6, 6})}})));
        QCOMPARE(off.nianMing1(), (QStringList{"", "", ""}));
        QCOMPARE(off.chartRecordMap().value("guazhu1").toList(), QVariantList());

        // Flag 0 takes the lists: a 子 year (2020 庚子).
        JinKouChartPageState on;
        // Both ticks are still false here; with flag 0 the lists alone decide. Three numbers are
        // person, stem and branch, two are person and branch without a stem.
        on.initState(routed(request(msOf(2020, 6, 1, 9), 1,
                                    {{"guazhu1", ints({1, 6, 6})}, {"guazhu2", ints({2, 5})}}, 0)));
        // The last entry fits a count from the birth branch to the year's 子: from 午 it is six
        // steps, and six forward from 寅 is 申.
        QCOMPARE(on.nianMing1(), (QStringList{"男", "庚", "午", "申"}));
        // Here the count runs backward: 巳 to 子 is seven steps, and seven back from 申 is 丑. The
        // stem was not given and shows as 某.
        QCOMPARE(on.nianMing2(), (QStringList{"女", "某", "巳", "丑"}));
        QCOMPARE(on.chartRecordMap().value("guazhu2").toList(), ints({2, 5}));
    }

    void chosenPalaceAndTaps()
    {
        JinKouChartPageState state;
        state.initState(routed(request(msOf(2024, 7, 10, 20, 53), 1, {{"dfIndex", 0}})));
        // The cells are numbered row by row in a grid of four by four, with the branches around
        // the rim: 巳 午 未 申 on top, 寅 丑 子 亥 at the bottom. Index 0 is 子, the third cell of the last
        // row, 12 + 2 = 14.
        QCOMPARE(state.chosenCell(), 14);
        QCOMPARE(state.chosenPosition().value("diFenZhi").toString(), QStringLiteral("子"));
        QCOMPARE(state.cells().size(), 16);
        QVERIFY(state.cells().at(5).toMap().value("centre").toBool());
        QCOMPARE(state.cells().at(0).toMap().value("diFenZhi").toString(), QStringLiteral("巳"));
        QCOMPARE(state.cells().at(15).toMap().value("diFenZhi").toString(), QStringLiteral("亥"));

        // Text and record are both taken before the tap, because a tap must change the first and
        // leave the second: the chosen palace is a matter of display and is not saved.
        const QString before = state.copyText();
        const QVariantMap record = state.chartRecordMap();
        state.onPalaceTap(1); // 午
        QCOMPARE(state.chosenCell(), 1);
        QCOMPARE(state.chosenPosition().value("diFenZhi").toString(), QStringLiteral("午"));
        QVERIFY(state.copyText() != before);
        QVERIFY(state.copyText().contains(QStringLiteral("地分：　 午")));
        QCOMPARE(state.chartRecordMap(), record);
        // The expected stars are worked out from the palace chosen by the tap, so this fails if
        // the lists still belong to the 子 palace. Only the number of entries is compared.
        const auto expectedStars = jinkou::computeShenSha(state.chart().baziList, 1, state.chart().chosenPosition);
        QCOMPARE(state.renSha().size(), static_cast<qsizetype>(expectedStars.renSha.size()));
        // The centre cells take no tap.
        state.onPalaceTap(5);
        QCOMPARE(state.chosenCell(), 1);
        // A re-cast returns to the di-fen's cell.
        state.castLater();
        QCOMPARE(state.chosenCell(), 14);

        JinKouChartPageState outside;
        // The branch index runs from 0 to 11. With 12 no palace matches, and the choice falls back
        // to cell 0, which is 巳.
        outside.initState(routed(request(msOf(2024, 7, 10, 20, 53), 1, {{"dfIndex", 12}})));
        QCOMPARE(outside.chosenCell(), 0);
        QCOMPARE(outside.chosenPosition().value("diFenZhi").toString(), QStringLiteral("巳"));
    }

    void starRowsHideEmptyLists()
    {
        JinKouChartPageState state;
        state.initState(routed(request(msOf(2024, 7, 10, 20, 53), 1)));
        const QStringList all{"人煞", "贵煞", "将煞", "地煞", "三动", "五动"};
        // The order has to match the labels above, as the two lists are paired by index. The
        // expectation is built from the state's own lists, so it holds whichever of them this
        // moment leaves empty.
        const QList<QStringList> lists{state.renSha(), state.guiSha(), state.jiangSha(),
                                       state.diSha(),  state.sanDong(), state.wuDong()};
        QStringList expected;
        for (int i = 0; i < 6; ++i)
            if (!lists[i].isEmpty())
                expected << all[i];
        QStringList shown;
        for (const QVariant& row : state.starRows())
            shown << row.toMap().value("label").toString();
        // Comparing the whole lists checks the order of the rows as well as which ones are there.
        QCOMPARE(shown, expected);
    }

    void switchesSurviveReopening()
    {
        {
            // The inner scope destroys this state before the next one is made, so what the
            // reopened page shows can only come from what was stored.
            JinKouChartPageState state;
            state.initState({});
            QVERIFY(!state.isSingle());
            state.onCenterBoxTap();
            QVERIFY(state.isSingle());
            state.onPillarHeaderTap();
        }
        JinKouChartPageState reopened;
        reopened.initState({});
        QVERIFY(reopened.isSingle());
        QVERIFY(reopened.isSiZhiRC());
        // A tap on the single palace leaves the single view, while the menu entry toggles it: the
        // two menu taps below switch it on and off again.
        reopened.onSinglePalaceTap();
        QVERIFY(!reopened.isSingle());
        reopened.onMenuSingleTap();
        QVERIFY(sharedController<SettingsController>()->isSingle());
        reopened.onMenuSingleTap();
        QVERIFY(!sharedController<SettingsController>()->isSingle());
    }

    void menuRecasts()
    {
        const qint64 ms = msOf(2024, 7, 10, 20, 53);
        JinKouChartPageState state;
        // The person is ticked so that the checks after the steps can tell whether a re-cast
        // carries the rest of the request along and not only the date.
        state.initState(routed(request(ms, 1, {{"guazhu1", ints({1, 6, 6})}, {"isSelectedNm1", true}})));
        QCOMPARE(state.nianMing1().value(0), QStringLiteral("男"));
        state.castLater();
        state.castLater();
        state.castLater();
        // Each step is one double hour, so three steps lead from 20:53 to 02:53 on the next day.
        QCOMPARE(state.castDate(), ms + 6 * 3600 * 1000LL);
        // Past midnight: the day pillar moves on as a cast at that moment would.
        QCOMPARE(state.baziList(), pillarInfo(ms + 6 * 3600 * 1000LL));
        QCOMPARE(state.nianMing1().value(0), QStringLiteral("男"));
        QCOMPARE(state.nianMing2(), (QStringList{"", "", ""}));
        state.castEarlier();
        QCOMPARE(state.castDate(), ms + 4 * 3600 * 1000LL);
        // Stepping leaves the restore moment alone, so this returns to the opening date from four
        // hours later.
        state.castAtRestoreDate();
        QCOMPARE(state.castDate(), ms);

        // Without a restore moment 恢复 casts the present moment and keeps it.
        JinKouChartPageState fresh;
        fresh.initState({});
        // The clock moves after the page has opened, which shows that restoring reads the present
        // at the time of the tap and not the opening moment.
        g_now = msOf(2024, 8, 1, 8);
        fresh.castAtRestoreDate();
        QCOMPARE(fresh.castDate(), msOf(2024, 8, 1, 8));
        // Moved once more, to prove that the moment of the first restore was kept: a date read
        // from the clock again would be in September.
        g_now = msOf(2024, 9, 1, 8);
        QCOMPARE(fresh.restoreDate(), msOf(2024, 8, 1, 8));
    }

    void failedCastKeepsTheChart()
    {
        auto* toast = sharedController<ToastService>();
        QSignalSpy toasts(toast, &ToastService::shown);
        // The last double hour that can be cast: one step later is 01:00 on 1 January 2100, which
        // is refused.
        const qint64 ms = msOf(2099, 12, 31, 23, 0);
        JinKouChartPageState state;
        state.initState(routed(request(ms, 1)));
        const QStringList bazi = state.baziList();
        state.castLater();
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("排盘失败"));
        QCOMPARE(state.castDate(), ms);
        QCOMPARE(state.baziList(), bazi);
        // A direct cast whose parameter map holds only the month index. It returns false, and the
        // date shown before must stay.
        QVERIFY(!state.castJinKou(ms, QVariantMap{{"monthWillIdx", 1}}, 1, 1));
        QCOMPARE(state.castDate(), ms);
    }

    void saveAndLoadSeam()
    {
        JinKouChartPageState state;
        // Given pillars with stems left out and a di-fen other than 0, so that the round trip
        // covers values that a default chart would not reproduce.
        state.initState(routed(request(msOf(2021, 5, 5, 10), 2, {{"dry", ints({0, 2, 0, 0, 6})}, {"dfIndex", 3}})));
        const QVariantMap record = state.chartRecordMap();
        QCOMPARE(record.value("df").toInt(), 3);

        JinKouChartPageState loaded;
        // An id with no cast map is how a saved case opens: the present moment shows until its
        // record is loaded.
        loaded.initState({{"isNavigated", true}, {"id", 42}, {"index", 3}});
        QCOMPARE(loaded.caseId(), 42);
        QCOMPARE(loaded.castDate(), g_now);
        QVERIFY(loaded.loadChartRecord(record));
        QCOMPARE(loaded.castType(), 2);
        QCOMPARE(loaded.baziList(), state.baziList());
        QCOMPARE(loaded.chartRecordMap(), record);
        // Loading also sets the restore moment to the record's own time, so stepping and restoring
        // start from the saved cast.
        QCOMPARE(loaded.restoreDate(), msOf(2021, 5, 5, 10));
        loaded.setQuestionText("问");
        loaded.setJudgementText("断");
        QCOMPARE(loaded.questionText(), QStringLiteral("问"));

        // A map that is no record leaves the chart shown.
        QVariantMap broken = record;
        // Taking out one required key is enough to have the record refused. The comparison below
        // shows that nothing of it was applied.
        broken.remove("guirenfun");
        QVERIFY(!loaded.loadChartRecord(broken));
        QCOMPARE(loaded.chartRecordMap(), record);

        // Logged out, 保存 only asks for the login.
        sharedController<UserSessionController>()->clearToken();
        state.saveCase();
        QVERIFY(sharedController<BaseController>()->isLoginDialogOpen());
        // The controller is shared between the tests, so the dialog is closed here and not left
        // open for the next one.
        sharedController<BaseController>()->closeLoginRequiredDialog(false);
    }

    // No initState is called: the title does not depend on a cast.
    void shareTitle()
    {
        JinKouChartPageState state;
        QCOMPARE(kitdisplay::shareTitleText(state.shareTitle()), QStringLiteral("Ovantu排盘 金口诀排盘"));
    }

    // ---- copy text ----

    void copyTextCharacterForCharacter()
    {
        // Filled by hand and not by a cast, so the expected text depends on the formatting alone
        // and not on the calendar or the plate.
        JinKouCopySource s;
        s.castType = 1;
        s.dateCaption = "2024年7月10日(六月初五)20:53";
        s.baziList = {"甲", "辰", "辛", "未", "乙", "亥", "丙", "戌", "寅卯", "戌亥", "申酉", "午未"};
        s.monthWillIdx = 6;
        s.dataTypeText = "时间起课";
        s.nianMing1 = {"男", "庚", "午", "申"};
        // Three empty strings mean no person, and the row for 年命二 is then left out altogether.
        s.nianMing2 = {"", "", ""};
        s.position.renYuan = "丙";
        s.position.renYuanBiaoJi = "+";
        s.position.renYuanWuXing = "火";
        s.position.renYuanWangShuai = "旺";
        // A full-width space fills an empty mark, so the columns keep their width in the text.
        s.position.renYuanKongBiaoJi = "　";
        s.position.guiShenGan = "丁";
        s.position.guiShenZhi = "丑";
        s.position.guiShenXing = "贵";
        s.position.guiShenMing = "人";
        s.position.guiShenBiaoJi = "-";
        s.position.guiShenWuXing = "土";
        s.position.guiShenWangShuai = "相";
        s.position.guiShenKongBiaoJi = "空";
        s.position.jiangShenGan = "戊";
        s.position.jiangShenZhi = "寅";
        s.position.jiangShenXing = "功";
        s.position.jiangShenMing = "曹";
        s.position.jiangShenBiaoJi = "+";
        s.position.jiangShenWuXing = "木";
        s.position.jiangShenWangShuai = "休";
        s.position.jiangShenKongBiaoJi = "　";
        s.position.diFenZhi = "子";
        s.position.diFenBiaoJi = "+";
        s.position.diFenWuXing = "水";
        s.position.diFenWangShuai = "死";
        s.position.diFenKongBiaoJi = "　";
        // Decides which row carries 用: "3" marks 贵神 and "2", further down, marks 将神. The other row
        // gets a full-width space in that place.
        s.position.yong = "3";
        s.shenSha.renSha = {"天马", "驿马"};
        s.shenSha.guiSha = {"天喜"};
        // Unlike the page's star rows, the text prints all six labels: an empty list, such as this
        // one or the two never set here, leaves the bare label.
        s.shenSha.sanDong = {};
        s.shenSha.wuDong = {"妻动"};
        s.question = "问事";
        const std::string expected =
            "Ovantu排盘 金口诀排盘\n"
            "2024年7月10日(六月初五)20:53\n"
            "甲辰年 辛未月 乙亥日 丙戌时\n"
            "寅卯空 戌亥空 申酉空 午未空\n"
            "月将午 时间起课\n"
            "\n"
            "年命一:男 本命:庚午 行年:申\n"
            "\n"
            "人元：\u3000 丙 \u3000\u3000 \u3000 + 火 旺 \u3000\n"
            "贵神：丁 丑 贵人 用 - 土 相 空\n"
            "将神：戊 寅 功曹 \u3000 + 木 休 \u3000\n"
            "地分：\u3000 子 \u3000\u3000 \u3000 + 水 死 \u3000\n"
            "\n"
            "人煞：天马,驿马\n"
            "贵煞：天喜\n"
            "将煞：\n"
            "地煞：\n"
            "三动：\n"
            "五动：妻动\n"
            "\n"
            "事项:问事\n"
            "\n";
        QCOMPARE(QString::fromStdString(jinKouCopyText(s)), QString::fromStdString(expected));

        // 将神 the use; only 年命二; no 年命 at all; empty question.
        s.position.yong = "2";
        // Copied before 年命一 is emptied, so the same person moves to the second row.
        s.nianMing2 = s.nianMing1;
        s.nianMing1 = {"", "", ""};
        s.question.clear();
        std::string text = jinKouCopyText(s);
        QVERIFY(text.find("贵神：丁 丑 贵人 \u3000 -") != std::string::npos);
        QVERIFY(text.find("将神：戊 寅 功曹 用 +") != std::string::npos);
        QVERIFY(text.find("年命一:") == std::string::npos);
        // With one person left the row still has exactly one blank line on either side, whichever
        // of the two it is.
        QVERIFY(text.find("时间起课\n\n年命二:男 本命:庚午 行年:申\n\n人元") != std::string::npos);
        QVERIFY(text.ends_with("\n\n事项:\n\n"));
        s.nianMing2 = {"", "", ""};
        s.dataTypeText.clear();
        text = jinKouCopyText(s);
        // With no person the whole block goes, its blank line included. The space after the month
        // branch stays even when no casting mode follows it.
        QVERIFY(text.find("月将午 \n\n人元：") != std::string::npos);
    }

    void copyTextOfTheGivenPillarsPage()
    {
        JinKouChartPageState state;
        state.initState(routed(request(msOf(2024, 7, 10), 2, {{"dry", ints({0, 2, 0, 0, 6})}})));
        state.setQuestionText("婚事");
        const QString text = state.copyText();
        // Given pillars have no date caption, so its line stays empty between the title and the
        // pillars. The voids follow the five-number rule: only the day's pair is known.
        QVERIFY(text.startsWith(QStringLiteral("Ovantu排盘 金口诀排盘\n\n某子年 某寅月 甲子日 某午时\n"
                                               "某某空 某某空 戌亥空 某某空\n月将午 干支起课\n\n人元：")));
        QVERIFY(text.endsWith(QStringLiteral("\n\n事项:婚事\n\n")));
        // Line ends are a bare \n, also on platforms whose own convention is \r\n.
        QVERIFY(!text.contains('\r'));
    }
};

QTEST_MAIN(ChartPageTest)
#include "chart_page_test.moc"
