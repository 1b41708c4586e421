// The Jin Kou input page state: pillars and their group resets, the di-fen
// wheels and the random di-fen, the month general by its setting, the date
// pick, the true solar moment, the persons, the noble choice, and the cast map
// that 排盘 hands over, with 重置 and the number rule.
#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "jinkou/pages/JinKouInputPageState.h"
#include "liuren/pages/LiuRenInputPageState.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "TestStore.h"

using namespace ovantu;
using namespace ovantu::jinkoupages;

namespace {

// Takes China wall-clock time and returns the epoch value, with the seventh field left at zero.
// The tests compare such values for equality, so the expected moments here are exact to the
// second.
qint64 msOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, s, 0});
}

// Goes the opposite way from msOf and stops at seconds, so two moments that differ by a fraction
// of a second print the same text.
QString clockText(qint64 ms)
{
    const auto t = calendar::chinaDateTimeFromEpochMilliseconds(ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Builds a list of int variants, the shape the cast map holds, so a comparison with toList() is
// like with like.
QVariantList ints(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out.append(v);
    return out;
}

// The clock lambda captures nothing and reads this variable at each call. A test can therefore
// move the present after a state is built, as the number dialog test does before its reset.
qint64 g_now = 0;

} // namespace

class InputPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> m_store;

    // The spy lives for one call, so casts made earlier in the same test do not count. It is read
    // right after onCast, which requires the signal to be emitted synchronously. An empty map
    // means that nothing was handed over.
    QVariantMap castOnce(JinKouInputPageState& state)
    {
        QSignalSpy spy(&state, &JinKouInputPageState::cast);
        state.onCast();
        return spy.isEmpty() ? QVariantMap() : spy.at(0).at(0).toMap();
    }

private slots:
    // Runs before each test function and each data row, so the store, the clock and the login
    // start afresh. A test that needs another moment sets g_now before it builds its state.
    void init()
    {
        m_store = std::make_unique<TestStore>();
        g_now = msOf(2024, 7, 10, 20, 53);
        JinKouInputPageState::setClockForTesting([] { return g_now; });
        // Casting needs a logged-in user. loggedOutCastsNothing clears this token again to show
        // the refusal.
        sharedController<UserSessionController>()->saveToken("t");
    }
    void cleanup() { m_store.reset(); }

    void startsFromThePresentMoment()
    {
        JinKouInputPageState state;
        state.initState();
        // 2024-07-10 20:53: 甲辰 辛未 乙亥 丙戌.
        QCOMPARE(state.pillarIndexes(), (QList<int>{0, 4, 7, 7, 1, 11, 2, 10}));
        // 20:53 lies in the hour of 戌, index 10, and the di-fen starts as that hour branch. The
        // wheel below still stands at 0, so the two values are kept apart.
        QCOMPARE(state.dfIndex(), 10);
        QCOMPARE(state.diFenWheelIndex(), 0);
        QCOMPARE(state.selectDateTime(), QStringLiteral("2024-07-10 20:53"));
        QCOMPARE(state.natal1Text(), QStringLiteral("男命   庚午"));
        QCOMPARE(state.natal2Text(), QStringLiteral("女命   辛未"));
        QCOMPARE(state.helpmanMode(), 3);
    }

    // A year pick resets the month to 寅 with the stem that the year stem gives: 甲 (0) leads to 丙
    // (2), 戊 (4) to 甲 (0). A day pick resets the hour to 子 in the same way: 丁 (3) leads to 庚 (6),
    // 癸 (9) to 壬 (8). The other pair of pillars stays as it was.
    void pillarPicksResetTheirGroup_data()
    {
        QTest::addColumn<int>("pillar");
        QTest::addColumn<int>("stemRow");
        QTest::addColumn<int>("branchRow");
        QTest::addColumn<QList<int>>("expected");
        // Rows count from the placeholder: stem row 1 is 甲, branch row 1 子.
        QTest::newRow("year 甲子: month 丙寅") << 0 << 1 << 1 << QList<int>{0, 0, 2, 2, 1, 11, 2, 10};
        QTest::newRow("year 戊子: month 甲寅") << 0 << 5 << 1 << QList<int>{4, 0, 0, 2, 1, 11, 2, 10};
        QTest::newRow("day 丁丑: hour 庚子") << 2 << 4 << 2 << QList<int>{0, 4, 7, 7, 3, 1, 6, 0};
        QTest::newRow("day 癸亥: hour 壬子") << 2 << 10 << 12 << QList<int>{0, 4, 7, 7, 9, 11, 8, 0};
        QTest::newRow("hour 癸亥 alone") << 3 << 10 << 12 << QList<int>{0, 4, 7, 7, 1, 11, 9, 11};
        // In a 甲 year the month of 子 would be 丙子, so 甲子 does not fit the year. It is still taken
        // as picked, and the year is left alone.
        QTest::newRow("month 甲子 alone") << 1 << 1 << 1 << QList<int>{0, 4, 0, 0, 1, 11, 2, 10};
        // The placeholder rows 天 and 干 never reach the page.
        QTest::newRow("stem on 天") << 0 << 0 << 1 << QList<int>{0, 4, 7, 7, 1, 11, 2, 10};
        QTest::newRow("branch on 干") << 3 << 1 << 0 << QList<int>{0, 4, 7, 7, 1, 11, 2, 10};
    }
    void pillarPicksResetTheirGroup()
    {
        QFETCH(int, pillar);
        QFETCH(int, stemRow);
        QFETCH(int, branchRow);
        QFETCH(QList<int>, expected);
        JinKouInputPageState state;
        state.initState();
        // The result is not looked at because two of the rows are refused picks; those show up as
        // unchanged pillars.
        state.confirmPillar(pillar, stemRow, branchRow);
        QCOMPARE(state.pillarIndexes(), expected);
    }

    void hourPillarShowsItsTexts()
    {
        JinKouInputPageState state;
        state.initState();
        // The last row of both wheels: row 10 less the placeholder is stem 9, 癸, and row 12 is
        // branch 11, 亥.
        QVERIFY(state.confirmPillar(3, 10, 12));
        QCOMPARE(state.pillarStems().value(3), QStringLiteral("癸"));
        QCOMPARE(state.pillarBranches().value(3), QStringLiteral("亥"));
        QVERIFY(!state.confirmPillar(3, 0, 0));
        // The lowest rows that count, one past the placeholders, give index 0 on both wheels.
        QVERIFY(state.confirmPillar(3, 1, 1));
        QCOMPARE(state.pillarStems().value(3) + state.pillarBranches().value(3), QStringLiteral("甲子"));
    }

    void randomDiFenLeavesTheWheel()
    {
        // A seed whose first draw is 午.
        quint32 seed = 1;
        // The search uses the same bounded(12) draw as the expected result. A new generator with
        // the seed found repeats that draw, provided that nothing is drawn from it before
        // pickRandomDiFen.
        while (QRandomGenerator(seed).bounded(12) != 6)
            ++seed;
        QRandomGenerator generator(seed);
        JinKouInputPageState::setRandomGeneratorForTesting(&generator);
        JinKouInputPageState state;
        state.initState();
        state.pickRandomDiFen();
        // The state class holds a pointer to a local generator. It is taken back before the first
        // comparison, because a failing QCOMPARE returns at once and would leave the pointer
        // dangling.
        JinKouInputPageState::setRandomGeneratorForTesting(nullptr);
        QCOMPARE(state.dfIndex(), 6);
        QCOMPARE(state.diFenText(), QStringLiteral("午"));
        QCOMPARE(state.diFenWheelIndex(), 0);
        // A pick on the wheel moves both the di-fen and the wheel position, while the random draw
        // above moved the di-fen alone.
        state.confirmDiFen(3);
        QCOMPARE(state.dfIndex(), 3);
        QCOMPARE(state.diFenWheelIndex(), 3);
    }

    void monthGeneralFollowsItsSetting()
    {
        // 2024-02-10: after 立春 (jie), before 雨水 (zhong-qi).
        const qint64 ms = msOf(2024, 2, 10, 12);
        // The expected values are computed from the same calendar functions for the same moment,
        // so the test checks which rule a setting selects and not the calendar itself.
        const auto list = calendar::buildPillarInfoList(
            calendar::SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(ms)),
            calendar::ziHourModeForSetting(false));
        auto* settings = sharedController<SettingsController>();
        JinKouInputPageState state;
        state.initState();

        settings->setIntValue("isJkjhjValue", 0);
        // The setting is written first and the month general computed afterwards, because a state
        // that is already built has to be asked again to apply it.
        state.updateMonthGeneral(ms);
        QCOMPARE(state.monthWillIdx(), calendar::monthGeneralByJie(list[30]));
        // A computed month general also turns the wheel, unlike the random di-fen, which leaves
        // its wheel behind.
        QCOMPARE(state.monthWillWheelIndex(), state.monthWillIdx());
        settings->setIntValue("isJkjhjValue", 1);
        state.updateMonthGeneral(ms);
        QCOMPARE(state.monthWillIdx(), calendar::monthGeneralByZhongQi(list[26]));
        settings->setIntValue("isJkjhjValue", 2);
        state.updateMonthGeneral(ms);
        QCOMPARE(state.monthWillIdx(),
                 calendar::monthGeneralBySun(calendar::SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(ms))));

        settings->setIntValue("isJkjhjValue", 7);
        // The setting 7 is none of the three rules tried above, so the month general picked by
        // hand has to survive the date pick that follows. With a rule in force, a date pick can
        // replace it, as the next test shows.
        state.confirmMonthGeneral(9);
        state.confirmDate(msOf(2024, 11, 1, 9), 0);
        QCOMPARE(state.monthWillIdx(), 9);
    }

    void datePickChangesTheMomentRowsOnly()
    {
        JinKouInputPageState state;
        state.initState();
        // The year pillar and the di-fen are changed by hand first. If the date pick computed them
        // anew, they would differ from the values noted here.
        state.confirmPillar(0, 1, 1);
        state.confirmDiFen(4);
        const QList<int> pillars = state.pillarIndexes();
        const QString caption = state.dateCaption();
        const QString trueText = state.trueSolarText();
        const int month = state.monthWillIdx();
        state.confirmDate(msOf(2023, 3, 5, 8, 7), 1);
        // A picked date is shown without leading zeros, whereas the starting moment is shown as
        // 2024-07-10 20:53 with them.
        QCOMPARE(state.selectDateTime(), QStringLiteral("2023-3-5 8:7"));
        QCOMPARE(state.datePickerMode(), 1);
        QVERIFY(state.dateCaption() != caption);
        QVERIFY(state.trueSolarText() != trueText);
        QVERIFY(state.monthWillIdx() != month);
        QCOMPARE(state.pillarIndexes(), pillars);
        QCOMPARE(state.dfIndex(), 4);
        // The day's rows are stored for the other pages.
        QCOMPARE(sharedController<BaseController>()->timeCorrections().size(), 2);
    }

    void trueSolarMomentFromTheClockMoment()
    {
        g_now = msOf(2024, 1, 1, 12, 0, 0);
        auto* base = sharedController<BaseController>();
        // Rows of another date stored by another page change nothing.
        base->setTimeCorrections({{{"opt", "-"}, {"date", "0:14:12"}}, {{"opt", "-"}, {"date", "0:5:19"}}});
        JinKouInputPageState state;
        state.initState();
        // The stored rows add up to 14:12 + 5:19 = 19:31 and would give 11:40:29. The correction
        // for this date is 17:21, hence 11:42:39.
        QCOMPARE(clockText(state.trueSolarDate()), QStringLiteral("2024-01-01 11:42:39"));
        // Confirming the region twice must not correct twice. If the second run started from the
        // corrected moment, another 17:21 would come off and leave 11:25:18.
        state.confirmRegion({});
        state.confirmRegion({});
        QCOMPARE(clockText(state.trueSolarDate()), QStringLiteral("2024-01-01 11:42:39"));
        QCOMPARE(state.trueSolarText(), QStringLiteral("01月01日 11:42 [北京城区-东城区]"));
        state.reset();
        QCOMPARE(clockText(state.trueSolarDate()), QStringLiteral("2024-01-01 11:42:39"));
        // For this date the correction is 19:31, the sum of the rows stored above, so noon becomes
        // 11:40:29.
        state.confirmDate(msOf(2024, 7, 10, 12), 0);
        QCOMPARE(clockText(state.trueSolarDate()), QStringLiteral("2024-07-10 11:40:29"));

        // 真时 sends the true solar moment, 时间 the clock moment.
        state.onSunTimeChanged(1);
        QCOMPARE(castOnce(state).value("dateTime").toDateTime().toMSecsSinceEpoch(), msOf(2024, 7, 10, 11, 40, 29));
        state.onSunTimeChanged(0);
        // One map is kept for both checks: outside the true solar choice, dateTime and the inner
        // dateStr carry the same clock moment. Comparing epoch values keeps the time zone of the
        // QDateTime out of it.
        const QVariantMap map = castOnce(state);
        QCOMPARE(map.value("dateTime").toDateTime().toMSecsSinceEpoch(), msOf(2024, 7, 10, 12));
        QCOMPARE(map.value("canShu").toMap().value("dateStr").toDateTime().toMSecsSinceEpoch(), msOf(2024, 7, 10, 12));
        QCOMPARE(sharedController<SettingsController>()->loadSunTimeRadioVal(), 0);
    }

    // A 真时 cast the region cannot correct (no numeric longitude, or a
    // correction before 1900) is refused with "排盘失败"; 时间 still casts.
    void trueSolarCastsThatCannotBeCorrectedAreRefused()
    {
        auto* base = sharedController<BaseController>();
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        // Five minutes after 1900 begins, a correction of more than five minutes backwards, such
        // as the 17:21 seen for 1 January 2024, falls into 1899.
        g_now = msOf(1900, 1, 1, 0, 5, 0);
        JinKouInputPageState early;
        early.initState();
        early.onSunTimeChanged(1);
        QVERIFY(castOnce(early).isEmpty());
        QCOMPARE(toasts.last().value(0).toString(), QStringLiteral("排盘失败"));
        early.confirmRegion({});
        QCOMPARE(toasts.last().value(0).toString(), QStringLiteral("排盘失败"));
        early.onSunTimeChanged(0);
        QCOMPARE(castOnce(early).value("dateTime").toDateTime().toMSecsSinceEpoch(), msOf(1900, 1, 1, 0, 5, 0));

        g_now = msOf(2024, 1, 1, 12, 0, 0);
        // The fourth and fifth entries are not numbers, so no longitude can be read and no
        // correction computed.
        base->setRegion({"北京市", "北京城区", "东城区", "x", "y"});
        JinKouInputPageState state;
        state.initState();
        state.onSunTimeChanged(1);
        // Cleared so that the first entry belongs to the cast below. value(0) then yields an empty
        // entry, not an out-of-range access, if no toast came.
        toasts.clear();
        QVERIFY(castOnce(state).isEmpty());
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("排盘失败"));
        state.onSunTimeChanged(0);
        QCOMPARE(castOnce(state).value("dateTime").toDateTime().toMSecsSinceEpoch(), msOf(2024, 1, 1, 12, 0, 0));
        base->setRegion(BaseController::defaultRegion());
    }

    void castMapKeysAndModes()
    {
        JinKouInputPageState state;
        state.initState();
        QVariantMap map = castOnce(state);
        QCOMPARE(JinKouInputPageState::castMapKeys(), (QStringList{"dateTime", "canShu", "flag", "type"}));
        // QVariantMap returns its keys sorted, so they are compared with a sorted copy. The
        // declared order is checked separately on the list itself.
        QStringList sortedKeys = JinKouInputPageState::castMapKeys();
        sortedKeys.sort();
        QCOMPARE(map.keys(), sortedKeys);
        const QStringList order{"sc", "dry", "dateStr", "monthWillIdx", "helpmanMode", "helpmanType", "shehai",
                                "guazhu1", "guazhu2", "isSelectedNm1", "isSelectedNm2",
                                "selectedYearTianGanIndex", "selectedYearDiZhiIndex", "selectedMonthTianGanIndex",
                                "selectedMonthDiZhiIndex", "selectedDayTianGanIndex", "selectedDayDiZhiIndex",
                                "selectedTimeTianGanIndex", "selectedTimeDiZhiIndex", "dfIndex"};
        QCOMPARE(JinKouInputPageState::canShuKeys(), order);
        QVariantMap canShu = map.value("canShu").toMap();
        QStringList sortedCanShu = order;
        sortedCanShu.sort();
        QCOMPARE(canShu.keys(), sortedCanShu);
        QCOMPARE(map.value("flag").toInt(), 1);
        QCOMPARE(map.value("type").toInt(), 1);
        QCOMPARE(canShu.value("dry").toList(), QVariantList());
        QCOMPARE(canShu.value("sc").toInt(), 0);
        QCOMPARE(canShu.value("helpmanType").toInt(), 1);
        QCOMPARE(canShu.value("shehai").toInt(), 1);
        QCOMPARE(canShu.value("dfIndex").toInt(), 10);
        QCOMPARE(canShu.value("selectedTimeDiZhiIndex").toInt(), 10);

        // 干支 then 时间: the second map carries the eight indexes with type 1.
        state.onTabChanged(1);
        map = castOnce(state);
        QCOMPARE(map.value("type").toInt(), 2);
        QCOMPARE(map.value("canShu").toMap().value("dry").toList(), ints({0, 4, 7, 7, 1, 11, 2, 10}));
        state.confirmPillar(0, 1, 1);
        state.onTabChanged(0);
        // The year pillar now reads 甲子, yet a cast by time does not collect the pillars again. The
        // map therefore still holds the list from the previous 干支 cast, with 0, 4, 7, 7 in front
        // and not 0, 0, 2, 2.
        map = castOnce(state);
        QCOMPARE(map.value("type").toInt(), 1);
        QCOMPARE(map.value("canShu").toMap().value("dry").toList(), ints({0, 4, 7, 7, 1, 11, 2, 10}));
        // 报数 hands over the hour of the confirmed number.
        state.onTabChanged(2);
        QVERIFY(state.confirmNumber(QStringLiteral("7")));
        map = castOnce(state);
        QCOMPARE(map.value("type").toInt(), 3);
        QCOMPARE(map.value("canShu").toMap().value("sc").toInt(), 6);
    }

    void personsTakePartOnlyWhenTicked()
    {
        JinKouInputPageState state;
        state.initState();
        QVariantMap canShu = castOnce(state).value("canShu").toMap();
        QCOMPARE(canShu.value("guazhu1").toList(), QVariantList());
        QCOMPARE(canShu.value("isSelectedNm1").toBool(), false);
        state.onNatalTicked(1, true);
        canShu = castOnce(state).value("canShu").toMap();
        // The entry holds 男 as 1, then the stem 庚 and the branch 午, both index 6.
        QCOMPARE(canShu.value("guazhu1").toList(), ints({1, 6, 6}));
        QCOMPARE(canShu.value("guazhu2").toList(), QVariantList());
        // Picked but not ticked: shown on its row, not cast.
        state.confirmNatalYear(2, 0, 83); // 1984 甲子
        QCOMPARE(state.natal2Text(), QStringLiteral("男命   甲子"));
        // The gender row picked was 0, but 男 is stored as 1, followed by 甲 and 子 at index 0.
        QCOMPARE(state.guazhu2(), (QList<int>{1, 0, 0}));
        QCOMPARE(castOnce(state).value("canShu").toMap().value("guazhu2").toList(), QVariantList());
    }

    void loggedOutCastsNothing()
    {
        sharedController<UserSessionController>()->clearToken();
        JinKouInputPageState state;
        state.initState();
        // In 干支 mode a cast fills dry, so an empty dry afterwards shows that the refusal came
        // before the pillars were collected.
        state.onTabChanged(1);
        QSignalSpy casts(&state, &JinKouInputPageState::cast);
        state.onCast();
        QCOMPARE(casts.count(), 0);
        QVERIFY(state.dry().isEmpty());
        QVERIFY(sharedController<BaseController>()->isLoginDialogOpen());
        sharedController<BaseController>()->closeLoginRequiredDialog(false);
    }

    void numberToDiFenTable()
    {
        JinKouInputPageState state;
        const QList<std::pair<qint64, int>> table{{12, 11}, {13, 0}, {0, 11}, {11, 10}, {99999, 2}, {1, 0}};
        // The branch is the remainder by 12 less one, and remainder 0 counts as 12. 99999 leaves 3
        // and gives 2; both 0 and 12 give 11. The call also stores its result in sc.
        for (const auto& [number, branch] : table) {
            QCOMPARE(state.numberToDiFen(number), branch);
            QCOMPARE(state.sc(), branch);
        }
    }

    void numberDialogConfirmation()
    {
        auto* toast = sharedController<ToastService>();
        QSignalSpy toasts(toast, &ToastService::shown);
        JinKouInputPageState state;
        state.initState();
        QVERIFY(!state.confirmNumber(""));
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("请输入数字"));
        // An empty entry is refused with a toast and the di-fen keeps the hour branch 戌 from the
        // start.
        QCOMPARE(state.dfIndex(), 10);
        QVERIFY(state.confirmNumber("12"));
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("地分：亥"));
        QCOMPARE(state.dfIndex(), 11);
        QCOMPARE(state.sc(), 11);
        QCOMPARE(state.numberText(), QStringLiteral("12"));
        // 重置 brings the di-fen back to the hour branch and keeps sc.
        g_now = msOf(2024, 7, 11, 9, 30);
        state.reset();
        // The clock has moved to 09:30, the hour of 巳, index 5. The di-fen follows it although the
        // number 12 had set it to 11.
        QCOMPARE(state.dfIndex(), 5);
        QCOMPARE(state.sc(), 11);
        QCOMPARE(state.numberText(), QStringLiteral("12"));
        QCOMPARE(state.selectDateTime(), QStringLiteral("2024-07-11 09:30"));
    }

    void nobleChoiceReachesTheLiuRenPage()
    {
        JinKouInputPageState state;
        state.initState();
        state.onNobleChanged(1);
        QCOMPARE(sharedController<SettingsController>()->guirenFunType(), 1);
        liurenpages::LiuRenInputPageState liuRen;
        // The choice travels through the settings: onNobleChanged writes it at once and another
        // page picks it up in initState. A fresh store would give the Jin Kou page 3, so the 1
        // read below comes from that write.
        liuRen.initState();
        QCOMPARE(liuRen.helpmanMode(), 1);
        JinKouInputPageState later;
        later.initState();
        QCOMPARE(later.helpmanMode(), 1);
    }
};

// The page state needs no window, so a core application is enough. The moc include that follows is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(InputPageTest)
#include "input_page_test.moc"
