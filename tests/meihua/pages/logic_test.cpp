/*
 * Checks how the Mei Hua logic and the settings controller work together: the start hook, the
 * display switches and the effect of a cast on the stored settings. Controllers are obtained from
 * the shared registry, and their values are read back through the settings controller. Each case
 * starts from a cleared registry and a preference store opened again on a file in a temporary
 * directory, so init must finish before any controller is put. Refreshes are counted through the
 * updated signal.
 */
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "meihua/pages/MeihuaLogic.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ovantu;

class MeihuaLogicTest : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, so each case opens the same path; Qt removes the directory
    // when the object is destroyed.
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        ControllerRegistry::instance().clear();
        PreferenceStore::instance().resetForTesting();
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath(QStringLiteral("preferences.ini"))));
    }
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        PreferenceStore::instance().resetForTesting();
    }

    void startHookLogsOnceAndIsShared()
    {
        QStringList lines;
        // The previous log function is kept so it can be put back. That happens before the
        // comparisons, because a failing QCOMPARE returns at once and would leave a hook that
        // refers to the dead local list.
        auto previous = setDebugLog([&lines](std::string_view t, std::optional<int>) {
            lines << QString::fromUtf8(t.data(), qsizetype(t.size()));
        });
        auto* first = ControllerRegistry::instance().put<meihua::MeihuaLogic>();
        auto* second = ControllerRegistry::instance().put<meihua::MeihuaLogic>();
        setDebugLog(previous);
        // A second put hands back the existing instance, so the start hook has run only once.
        QCOMPARE(first, second);
        QCOMPARE(lines.count(QStringLiteral("MeihuaLogic onInit")), 1);
    }

    void writersStoreThenRefresh_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("isColor") << QStringLiteral("isColor");
        QTest::newRow("isZhbcz") << QStringLiteral("isZhbcz");
        QTest::newRow("isGwView") << QStringLiteral("isGwView");
        QTest::newRow("isShowLiuYao") << QStringLiteral("isShowLiuYao");
        QTest::newRow("isShowCeGui") << QStringLiteral("isShowCeGui");
    }
    void writersStoreThenRefresh()
    {
        QFETCH(QString, key);
        using Writer = void (*)(SharedController*, bool);
        // setIsGwView is the fallback of this chain, so a new data row needs its own branch or it
        // will test the wrong writer.
        const Writer writer = key == QLatin1String("isColor")        ? meihua::setIsColor
                              : key == QLatin1String("isZhbcz")      ? meihua::setIsZhbcz
                              : key == QLatin1String("isShowLiuYao") ? meihua::setIsShowLiuYao
                              : key == QLatin1String("isShowCeGui")  ? meihua::setIsShowCeGui
                                                                     : meihua::setIsGwView;
        auto* settings = ControllerRegistry::instance().put<SettingsController>();
        QSignalSpy spy(settings, &SharedController::updated);
        bool seenOnRefresh = false;
        // Reads the setting from inside the signal, which shows the order of the steps: a writer
        // that refreshed first would leave the flag false.
        connect(settings, &SharedController::updated, this,
                [&] { seenOnRefresh = settings->boolValue(key); });
        writer(settings, true);
        QCOMPARE(spy.count(), 1);
        QVERIFY2(seenOnRefresh, "the value is stored before the refresh");
        QCOMPARE(settings->boolValue(key), true);
        // A null controller still stores the value but refreshes nothing, so the count stays at 1
        // while the setting reads false.
        writer(nullptr, false);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(settings->boolValue(key), false);
    }

    void displaySettingsAreCopiedKeyByKey()
    {
        auto* settings = ControllerRegistry::instance().put<SettingsController>();
        QVERIFY(meihua::loadDisplaySettings(*settings) == meihua::DisplaySettings{});
        // Just two of the six switches are turned on, so a key copied into the wrong field would
        // show in one of the two checks below.
        settings->setBoolValue(QStringLiteral("isGwView"), true);
        settings->setBoolValue(QStringLiteral("isShowCeGui"), true);
        const auto d = meihua::loadDisplaySettings(*settings);
        QVERIFY(d.isGwView && d.isShowCeGui);
        QVERIFY(!d.isColor && !d.isZhbcz && !d.isCanGua && !d.isShowLiuYao);
    }

    // A cast in which both halves move switches 参卦 off in the store too.
    void castOutcomeSwitchesCanGuaOff()
    {
        auto* settings = ControllerRegistry::instance().put<SettingsController>();
        settings->setCanGua(true);
        settings->setBoolValue(QStringLiteral("isQkhqb"), true);
        meihua::MeihuaChart chart;
        chart.isCanGua = settings->isCanGua();
        meihua::CastArguments args;
        args.type = 4;
        args.moment = {2024, 6, 1, 9, 30, 0, 0};
        args.b = 0;
        // Entries 1 and 5 move, one in each half of the six lines, which is the case that turns
        // the switch off.
        args.dlVal = {0, 1, 0, 0, 0, 1};
        const auto settingsOfCast = meihua::castSettingsOf(*settings);
        QVERIFY(settingsOfCast.isQkhqb);
        // Attached after the setup writes, so the single signal counted below comes from applying
        // the outcome.
        QSignalSpy spy(settings, &SharedController::updated);
        meihua::applyCastOutcome(*settings, meihua::castMeihua(chart, args, settingsOfCast));
        QCOMPARE(chart.isCanGua, false);
        QCOMPARE(settings->isCanGua(), false);
        QCOMPARE(spy.count(), 1);

        // Now only one half moves. The chart enters this cast with isCanGua already false, yet the
        // stored switch must stay on.
        args.dlVal = {0, 0, 0, 0, 0, 1};
        settings->setCanGua(true);
        meihua::applyCastOutcome(*settings, meihua::castMeihua(chart, args, settingsOfCast));
        QCOMPARE(settings->isCanGua(), true);
    }
};

QTEST_GUILESS_MAIN(MeihuaLogicTest)
#include "logic_test.moc"
