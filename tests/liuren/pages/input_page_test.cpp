// The Liu Ren input page state: the cast map of each mode, the login check,
// the persons' switches, reset, and the settings it starts from.
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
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

class InputPageTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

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
        sharedController<BaseController>()->closeLoginRequiredDialog(false);
    }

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
        QCOMPARE(canShu.value("dry").toList(), ints({0, 4, 7, 7, 1, 11, 2, 10}));
        QCOMPARE(canShu.value("guazhu1").toList(), ints({1, 6, 6}));
        QCOMPARE(canShu.value("guazhu2").toList(), ints({2, 7, 7}));

        // A later 时间 cast sends the pillars of that 干支 cast; 重置 keeps them.
        state.confirmPillar(0, 9, 11);
        state.onReset();
        QCOMPARE(state.pillarTexts().value(0), QStringLiteral("甲辰"));
        state.onModeSegmentChanged(0);
        canShu = castOnce(state).value("canShu").toMap();
        QCOMPARE(canShu.value("dry").toList(), ints({0, 4, 7, 7, 1, 11, 2, 10}));

        state.onModeSegmentChanged(2);
        map = castOnce(state);
        QCOMPARE(map.value("type").toInt(), 3);
        QCOMPARE(map.value("canShu").toMap().value("sc").toInt(), 0);
        state.setNumber("7");
        QCOMPARE(state.numberLine(), QStringLiteral("7 (午时)"));
        QCOMPARE(castOnce(state).value("canShu").toMap().value("sc").toInt(), 6);
    }

    void personsAndSwitches()
    {
        sharedController<UserSessionController>()->saveToken("t");
        LiuRenInputPageState state;
        state.initState();
        QCOMPARE(state.nianMing1Text(), QStringLiteral("男命 1990年 庚午"));
        state.confirmNianMing(1, 1, 83); // 1984
        QCOMPARE(state.guazhu1(), (QList<int>{2, 0, 0}));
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
        state.onSunTimeChanged(0);
    }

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
