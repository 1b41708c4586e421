/*
 * Drives the input panel's state object through its four ways of casting and checks what leaves
 * it: a cast signal carrying a map of type, dateTime, zgVal and dlVal, or else a toast or the
 * login dialog and no signal. A new panel casts by time, type 3; selectMode 1, 2 and 3 lead to
 * types 2, 1 and 4. Login state, region and correction rows are shared by the whole process, so a
 * case sets those it relies on. A cast doesn't lock the panel, so one case may cast several times.
 */
#include "liuyao/pages/LiuYaoInputPageState.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SessionSeam.h"
#include "base/DebugLog.h"

#include "TestStore.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using ovantu::ControllerRegistry;
using ovantu::liuyaopages::LiuYaoInputPageState;

namespace {
QString lastToast()
{
    return ControllerRegistry::instance().put<ovantu::ToastService>()->text();
}
void loggedIn(bool yes)
{
    // yes is copied into the lambda because the source is kept and called after this function has
    // returned.
    ovantu::setSessionTokenSource([yes] { return yes ? QStringLiteral("token") : QString(); });
}
ovantu::BaseController* base()
{
    return ControllerRegistry::instance().put<ovantu::BaseController>();
}
const QStringList kBeijing{"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"};
constexpr double kNewYearNoon = 1704081600000.0; // 2024-01-01 12:00 China Standard Time
constexpr double kJulyNoon = 1720584000000.0;    // 2024-07-10 12:00
} // namespace

class LiuYaoInputPageStateTest : public QObject {
    Q_OBJECT
    // The 时间 / 真时 choice lives in the store: each case starts from a fresh one.
    std::unique_ptr<TestStore> m_store;
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ovantu::setDebugLog(ovantu::silentDebugPrint);
        // Tokens pass through unchanged, so the plain text from loggedIn can serve as one.
        ovantu::setTokenDecipher([](const QString& t) { return t; });
    }
    // Qt Test runs init before and cleanup after each case, so a 真时 choice saved by one case isn't
    // loaded by the next.
    void init() { m_store = std::make_unique<TestStore>(); }
    void cleanup() { m_store.reset(); }

    void loggedOutShowsTheLoginDialogFirst()
    {
        loggedIn(false);
        LiuYaoInputPageState s;
        s.initState({});
        // Coin mode with no throws would give the toast about six lines, so the dash still in
        // place afterwards shows that the login check comes first.
        s.selectMode(2);
        QSignalSpy spy(&s, &LiuYaoInputPageState::cast);
        ControllerRegistry::instance().put<ovantu::ToastService>()->show(QStringLiteral("-"));
        s.onCast();
        QCOMPARE(spy.count(), 0);
        QVERIFY(ControllerRegistry::instance().put<ovantu::BaseController>()->isLoginDialogOpen());
        QCOMPARE(lastToast(), QStringLiteral("-"));
        // The dialog flag sits in the shared controller and would stay open for the cases that
        // follow.
        ControllerRegistry::instance().put<ovantu::BaseController>()->closeLoginRequiredDialog(false);
    }

    void chosenLinesAndPreview()
    {
        loggedIn(true);
        LiuYaoInputPageState s;
        s.initState({});
        QCOMPARE(s.chosenTitle(), QStringLiteral("乾为天 之 乾为天"));
        s.selectMode(1);
        QSignalSpy spy(&s, &LiuYaoInputPageState::cast);
        s.onCast();
        QCOMPARE(spy.count(), 1);
        auto result = spy.at(0).at(0).toMap();
        QCOMPARE(result.value("type").toInt(), 2);
        QCOMPARE(result.value("zgVal").toList(), (QVariantList{1, 1, 1, 1, 1, 1}));
        QCOMPARE(result.value("dlVal").toList(), (QVariantList{0, 0, 0, 0, 0, 0}));
        QCOMPARE(result.value("dateTime").toDateTime().toMSecsSinceEpoch(), qint64(s.clockMilliseconds()));
        // Index 5 is the bottom line: yin there makes 天风姤, and as a moving line it turns yang
        // again, so the title ends in 乾为天. zgVal carries the 0 in its last place.
        s.toggleChosenLine(5);
        s.toggleChosenMoving(5);
        QCOMPARE(s.chosenTitle(), QStringLiteral("天风姤 之 乾为天"));
        s.onCast();
        QCOMPARE(spy.at(1).at(0).toMap().value("zgVal").toList(), (QVariantList{1, 1, 1, 1, 1, 0}));
        s.onReset();
        QCOMPARE(s.chosenTitle(), QStringLiteral("乾为天 之 乾为天"));
    }

    void timeModeMovesOneLineAndRandomModeUsesNow()
    {
        loggedIn(true);
        LiuYaoInputPageState s;
        s.setRandomSeed(11);
        s.initState({});
        s.onDateConfirm(1709600820000.0, 0);
        QSignalSpy spy(&s, &LiuYaoInputPageState::cast);
        s.onCast();
        auto result = spy.at(0).at(0).toMap();
        QCOMPARE(result.value("type").toInt(), 3);
        const auto dl = result.value("dlVal").toList();
        QCOMPARE(dl.size(), 6);
        // A time cast moves exactly one line; which one is left open here.
        QCOMPARE(std::count(dl.begin(), dl.end(), QVariant(1)), 1);
        s.selectMode(3);
        // The picked date is in March 2024. A moment no earlier than this one shows that the
        // random cast passed it over and took the current time.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        s.onCast();
        result = spy.at(1).at(0).toMap();
        QCOMPARE(result.value("type").toInt(), 4);
        QVERIFY(result.value("dateTime").toDateTime().toMSecsSinceEpoch() >= before);
        QCOMPARE(result.value("zgVal").toList().size(), 6);
    }

    // The rows of the 时间 page and the moment of a 真时 cast, always from the
    // clock moment, the shared region and the clock moment's own day.
    void momentRowsAndTrueSolarCasts()
    {
        loggedIn(true);
        base()->setRegion(kBeijing);
        // Rows of another date stored ("cityNameTimes" of 07-10).
        base()->setTimeCorrections({{{"opt", "-"}, {"date", "0:14:12"}}, {{"opt", "-"}, {"date", "0:5:19"}}});
        LiuYaoInputPageState s;
        s.initState({});
        s.onDateConfirm(kNewYearNoon, 0);
        QCOMPARE(s.clockText(), QStringLiteral("2024年1月1日(冬月二十)12:00"));
        QCOMPARE(s.trueText(), QStringLiteral("01月01日 11:42 [北京城区-东城区]"));
        // The stored July row must give way to January's: 14:12 + 3:09 = 17:21 is taken off noon,
        // while keeping 5:19 would take off 19:31.
        QCOMPARE(s.trueMilliseconds(), kNewYearNoon - (17 * 60 + 21) * 1000.0);
        QCOMPARE(base()->timeCorrections().value(1).value("date"), QStringLiteral("0:3:09"));
        // Confirming a region twice corrects once and keeps the radio and the clock.
        s.onRegionConfirm(kBeijing);
        s.onRegionConfirm(kBeijing);
        QCOMPARE(s.trueMilliseconds(), kNewYearNoon - (17 * 60 + 21) * 1000.0);
        QCOMPARE(s.clockMilliseconds(), kNewYearNoon);
        // For a time cast the radio decides which moment is sent: 0 the clock, 1 the corrected
        // one. Confirming a region updates the corrected row without switching to it.
        QCOMPARE(s.sunTimeRadioVal(), 0);
        QSignalSpy spy(&s, &LiuYaoInputPageState::cast);
        s.onCast();
        QCOMPARE(spy.at(0).at(0).toMap().value("dateTime").toDateTime().toMSecsSinceEpoch(), qint64(kNewYearNoon));
        // After a date pick the 真时 cast uses that day's row (0710: - 0:5:19).
        s.setSunTimeRadioVal(1);
        // July takes 14:12 + 5:19 = 19:31 off noon. The radio is set before the pick, so the cast
        // must use rows worked out again for the new day.
        s.onDateConfirm(kJulyNoon, 0);
        QCOMPARE(s.trueText(), QStringLiteral("07月10日 11:40 [北京城区-东城区]"));
        s.onCast();
        QCOMPARE(spy.at(1).at(0).toMap().value("dateTime").toDateTime().toMSecsSinceEpoch(),
                 qint64(kJulyNoon - (19 * 60 + 31) * 1000.0)); // 11:40:29
        // 自选 still sends the clock moment.
        s.selectMode(1);
        s.onCast();
        QCOMPARE(spy.at(2).at(0).toMap().value("dateTime").toDateTime().toMSecsSinceEpoch(), qint64(kJulyNoon));
        s.setSunTimeRadioVal(0);
    }

    void trueSolarCastsThatCannotBeComputedSendNothing()
    {
        loggedIn(true);
        LiuYaoInputPageState s;
        s.initState({});
        s.setSunTimeRadioVal(1);
        QSignalSpy spy(&s, &LiuYaoInputPageState::cast);
        // 1900-01-01 00:05 becomes 1899-12-31 at 116.45°E.
        base()->setRegion(kBeijing);
        // Five minutes past midnight in China on 1900-01-01; the longitude part alone takes off
        // 14:12 and lands in 1899. Picking the date gives no signal, and the 真时 cast is where it
        // fails.
        s.onDateConfirm(-2208988800000.0 - 8 * 3600000.0 + 5 * 60000.0, 0);
        ControllerRegistry::instance().put<ovantu::ToastService>()->show(QStringLiteral("-"));
        s.onCast();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        // A stored longitude that is no number: no crash, the 真时 cast fails.
        base()->setRegion({"北京市", "北京城区", "东城区", "abc", "39.9"});
        s.onDateConfirm(kNewYearNoon, 0);
        QCOMPARE(s.trueText(), QStringLiteral("--月--日 --:-- [北京城区-东城区]"));
        ControllerRegistry::instance().put<ovantu::ToastService>()->show(QStringLiteral("-"));
        s.onCast();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        // The stored region is still the bad one, and confirming it sends nothing by itself. Once
        // a good region is confirmed the cast works with no new date pick, as the clock moment was
        // kept.
        s.onRegionConfirm({}); // the stored region again
        QCOMPARE(spy.count(), 0);
        s.onRegionConfirm(kBeijing);
        s.onCast();
        QCOMPARE(spy.count(), 1);
        s.setSunTimeRadioVal(0);
    }

    void coinsNeedSixThrowsAndResetStopsAShake()
    {
        loggedIn(true);
        LiuYaoInputPageState s;
        auto ticker = std::make_unique<ovantu::liuyaopages::SteppedShakeTicker>();
        auto* steps = ticker.get();
        // The page takes ownership, and steps stays usable after the reset below because the page
        // holds on to the same ticker.
        s.setShakeTicker(std::move(ticker));
        s.setRandomSeed(5);
        s.initState({});
        s.selectMode(2);
        QCOMPARE(s.coinRowLabels().at(0), QStringLiteral("上爻(少阳)"));
        QSignalSpy spy(&s, &LiuYaoInputPageState::cast);
        s.onCast();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(lastToast(), QStringLiteral("请先摇满六个爻"));
        s.onCoinTap();
        QVERIFY(s.isShaking());
        // Reset stops the shake here, so the 20 ticks after it add no throw. On the chart page a
        // reset lets the shake run on and counts it.
        s.onReset();
        QVERIFY(!s.isShaking());
        QCOMPARE(s.coinFaces(), (QVariantList{false, false, false}));
        steps->step(20);
        QCOMPARE(s.coinThrowCount(), 0);
        for (int i = 0; i < 6; ++i) {
            s.onCoinTap();
            steps->step(20);
            QCOMPARE(s.coinThrowCount(), i + 1);
        }
        QVERIFY(s.coinTitle().contains(QStringLiteral(" 之 ")));
        s.onCast();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toMap().value("type").toInt(), 1);
    }
};

QTEST_MAIN(LiuYaoInputPageStateTest)
#include "input_page_state_qtest.moc"
