#include "liuyao/pages/LiuYaoInputPageState.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SessionSeam.h"
#include "base/DebugLog.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using ovantu::ControllerRegistry;
using ovantu::liuyaopages::LiuYaoInputPageState;

namespace {
QString lastToast()
{
    return ControllerRegistry::instance().put<ovantu::ToastService>()->text();
}
void loggedIn(bool yes)
{
    ovantu::setSessionTokenSource([yes] { return yes ? QStringLiteral("token") : QString(); });
}
} // namespace

class LiuYaoInputPageStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ovantu::setDebugLog(ovantu::silentDebugPrint);
        ovantu::setTokenDecipher([](const QString& t) { return t; });
    }

    void loggedOutShowsTheLoginDialogFirst()
    {
        loggedIn(false);
        LiuYaoInputPageState s;
        s.initState({});
        s.selectMode(2);
        QSignalSpy spy(&s, &LiuYaoInputPageState::cast);
        ControllerRegistry::instance().put<ovantu::ToastService>()->show(QStringLiteral("-"));
        s.onCast();
        QCOMPARE(spy.count(), 0);
        QVERIFY(ControllerRegistry::instance().put<ovantu::BaseController>()->isLoginDialogOpen());
        QCOMPARE(lastToast(), QStringLiteral("-"));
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
        QCOMPARE(std::count(dl.begin(), dl.end(), QVariant(1)), 1);
        s.selectMode(3);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        s.onCast();
        result = spy.at(1).at(0).toMap();
        QCOMPARE(result.value("type").toInt(), 4);
        QVERIFY(result.value("dateTime").toDateTime().toMSecsSinceEpoch() >= before);
        QCOMPARE(result.value("zgVal").toList().size(), 6);
    }

    void coinsNeedSixThrowsAndResetStopsAShake()
    {
        loggedIn(true);
        LiuYaoInputPageState s;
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
        s.onReset();
        QVERIFY(!s.isShaking());
        QCOMPARE(s.coinFaces(), (QVariantList{false, false, false}));
        QTest::qWait(1400);
        QCOMPARE(s.coinThrowCount(), 0);
        for (int i = 0; i < 6; ++i) {
            s.onCoinTap();
            QTRY_COMPARE_WITH_TIMEOUT(s.coinThrowCount(), i + 1, 3000);
        }
        QVERIFY(s.coinTitle().contains(QStringLiteral(" 之 ")));
        s.onCast();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toMap().value("type").toInt(), 1);
    }
};

QTEST_MAIN(LiuYaoInputPageStateTest)
#include "input_page_state_qtest.moc"
