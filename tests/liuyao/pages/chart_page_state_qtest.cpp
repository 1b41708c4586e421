#include "liuyao/pages/LiuYaoChartPageState.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "base/DebugLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using ovantu::ControllerRegistry;
using ovantu::ToastService;
using ovantu::liuyaopages::LiuYaoChartPageState;

namespace {
QString lastToast()
{
    return ControllerRegistry::instance().put<ToastService>()->text();
}

// Taps the coins and lets one shake run to its end (20 ticks of 60 ms).
void throwOnce(LiuYaoChartPageState& s)
{
    const int before = s.coinThrowCount();
    s.onCoinTap();
    QTRY_COMPARE_WITH_TIMEOUT(s.coinThrowCount(), before + 1, 3000);
}
} // namespace

class LiuYaoChartPageStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ovantu::setDebugLog(ovantu::silentDebugPrint);
    }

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
        pushed.initState({{"isNavigated", true}, {"id", 7}, {"index", 2}, {"result", QVariantMap{{"type", 3}}}});
        QVERIFY(pushed.showsChart());
        QCOMPARE(pushed.caseId(), 7);
        QCOMPARE(pushed.listIndex(), 2);
    }

    void castNowWithChosenLinesLocksThePanel()
    {
        LiuYaoChartPageState s;
        s.initState({});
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
        s.setRandomSeed(7);
        s.initState({});
        s.selectRecastMode(true);
        QCOMPARE(s.coinFaces(), (QVariantList{false, false, false}));
        for (int i = 0; i < 4; ++i)
            throwOnce(s);
        s.onCastNow();
        QCOMPARE(lastToast(), QStringLiteral("还需要摇2次"));
        QVERIFY(!s.hasCast());
        throwOnce(s);
        throwOnce(s);
        s.onCoinTap();
        QCOMPARE(lastToast(), QStringLiteral("可以排盘了"));
        QVERIFY(!s.isShaking());
        s.onCastNow();
        QVERIFY(s.hasCast());
        QCOMPARE(s.castMethodLabel(), QStringLiteral("模拟摇卦"));
        QCOMPARE(s.chartRecord().value("type").toInt(), 1);
        QCOMPARE(s.core().chartInput.yaoarr.size(), 6u);
    }

    void tapDuringAShakeAddsNoThrow()
    {
        LiuYaoChartPageState s;
        s.setRandomSeed(3);
        s.initState({});
        s.selectRecastMode(true);
        s.onCoinTap();
        QVERIFY(s.isShaking());
        QTest::qWait(500);
        s.onCoinTap();
        QTRY_COMPARE_WITH_TIMEOUT(s.coinThrowCount(), 1, 3000);
        QTest::qWait(200);
        QCOMPARE(s.coinThrowCount(), 1);
        QVERIFY(!s.isShaking());
        QVERIFY(s.coinThrowLabels().at(0) != QStringLiteral("\u3000\u3000"));
    }

    void resetDuringAShakeLetsItRecordTheFirstThrow()
    {
        LiuYaoChartPageState s;
        s.initState({});
        s.selectRecastMode(true);
        throwOnce(s);
        s.onCoinTap();
        s.onReset();
        QCOMPARE(s.coinThrowCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(s.coinThrowCount(), 1, 3000);
        QVERIFY(s.isCoinMode());
    }

    void resetUnlocksAndRestoresThePanel()
    {
        LiuYaoChartPageState s;
        s.initState({});
        s.pickPillars();
        s.onGuaZhuPicked(2, 2, 1);
        s.setQuestion(QStringLiteral("问"));
        s.toggleChosenLine(2);
        ControllerRegistry::instance().put<ovantu::BaseController>()->setRegion(
            {"广东省", "广州市", "天河区", "113.3", "23.1"});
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
        QCOMPARE(s.regionText(), QStringLiteral("北京市-北京城区-东城区"));
        // The chart of the last cast stays until the next one.
        QCOMPARE(s.castMethodLabel(), QStringLiteral("指定起卦"));
    }

    void pillarAndDatePicks()
    {
        LiuYaoChartPageState s;
        s.initState({});
        s.pickPillars();
        s.onPillarsPicked(4, 6, 0, 0, 0);
        QCOMPARE(s.chosenPillarsText(), QStringLiteral("辰年 午月 甲子日 子时"));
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

    void regionConfirmCorrectsTheMomentEachTime()
    {
        LiuYaoChartPageState s;
        s.initState({});
        s.onDateConfirm(1709600820000.0, 0); // 2024-03-05 09:07
        const QStringList beijing{"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"};
        s.onRegionConfirm(beijing);
        const double once = s.chartMilliseconds();
        QVERIFY(once < 1709600820000.0); // west of 120°E: earlier
        s.onRegionConfirm(beijing);
        QCOMPARE(s.chartMilliseconds() - once, once - 1709600820000.0);
        QCOMPARE(ControllerRegistry::instance().put<ovantu::BaseController>()->timeCorrections().size(), 2);
        s.onDateConfirm(1709600820000.0, 0);
        QCOMPARE(s.chartMilliseconds(), 1709600820000.0);
    }

    void copyPutsTheTextOnTheClipboard()
    {
        LiuYaoChartPageState s;
        s.initState({});
        s.onCastNow();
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
