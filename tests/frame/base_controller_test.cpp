#include "TestStore.h"

#include "frame/BaseController.h"
#include "frame/Navigator.h"

#include <QSignalSpy>
#include <QTest>

using namespace ovantu;

class BaseControllerTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartValues()
    {
        TestStore fixture;
        auto* base = sharedController<BaseController>();
        QCOMPARE(base->region(),
                 QStringList({"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"}));
        const QList<TextMap> rows{{{"opt", "-"}, {"date", "0:14:12"}}, {{"opt", "-"}, {"date", "0:7:46"}}};
        QCOMPARE(base->timeCorrections(), rows);
        QCOMPARE(base->avatarStamp(), QString("1719117172731"));
        // The stamp is written as text at the very first start.
        const QVariant stored = PreferenceStore::instance().getGroupRandomNumber();
        QCOMPARE(stored.typeId(), int(QMetaType::QString));
        QCOMPARE(stored.toString(), QString("1719117172731"));
        QCOMPARE(base->timeCorrectionList().at(1).toMap().value("date").toString(), QString("0:7:46"));
    }

    void storedValuesAreLoaded()
    {
        TestStore fixture;
        auto& store = PreferenceStore::instance();
        store.setCityNames({"广东省", "广州市", "天河区", "113.36", "23.12"});
        store.setCityNameTimes({{{"opt", "-"}, {"date", "0:26:34"}}, {{"opt", "+"}, {"date", "0:3:1"}}});
        store.setInt("groupRandomNumber", 1719200000);
        auto* base = sharedController<BaseController>();
        QCOMPARE(base->region().at(2), QString("天河区"));
        QCOMPARE(base->timeCorrections().at(1).value("opt"), QString("+"));
        QCOMPARE(base->avatarStamp(), QString("1719200000"));
        // Start-up writes the stamp only when it is absent.
        QCOMPARE(store.getGroupRandomNumber(), QVariant::fromValue<qint64>(1719200000));
    }

    void damagedStoredValuesKeepTheDefaults()
    {
        TestStore fixture;
        auto& store = PreferenceStore::instance();
        store.setStringList("cityName", {});
        store.setString("cityNameTimes", "[{\"opt\":\"-\"}]");
        auto* base = sharedController<BaseController>();
        QCOMPARE(base->region(), BaseController::defaultRegion());
        QCOMPARE(base->timeCorrections(), BaseController::defaultTimeCorrections());
    }

    void avatarStampAfterUploadSurvivesRestart()
    {
        TestStore fixture;
        auto* base = sharedController<BaseController>();
        QSignalSpy spy(base, &BaseController::avatarStampChanged);
        base->setAvatarStamp(1719300000);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(base->avatarStamp(), QString("1719300000"));
        QCOMPARE(PreferenceStore::instance().getInt("groupRandomNumber"), std::optional<qint64>(1719300000));
        ControllerRegistry::instance().clear();
        QCOMPARE(sharedController<BaseController>()->avatarStamp(), QString("1719300000"));
    }

    void settersStoreAndIgnoreEmptyLists()
    {
        TestStore fixture;
        auto* base = sharedController<BaseController>();
        QSignalSpy region(base, &BaseController::regionChanged);
        QSignalSpy rows(base, &BaseController::timeCorrectionsChanged);
        QSignalSpy updated(base, &SharedController::updated);
        base->setRegion({});
        base->setTimeCorrections(QList<TextMap>{});
        base->setTimeCorrections(QVariantList{});
        QCOMPARE(region.count() + rows.count() + updated.count(), 0);
        QCOMPARE(base->region(), BaseController::defaultRegion());
        QVERIFY(!PreferenceStore::instance().getCityNames());

        const QStringList shanghai{"上海市", "上海城区", "黄浦区", "121.49", "31.23"};
        base->setRegion(shanghai);
        base->setTimeCorrections(QVariantList{QVariantMap{{"opt", "+"}, {"date", "0:5:56"}},
                                              QVariantMap{{"opt", "-"}, {"date", "0:1:2"}}});
        QCOMPARE(region.count(), 1);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(updated.count(), 2);
        QCOMPARE(PreferenceStore::instance().getCityNames(), std::optional<QStringList>(shanghai));
        QCOMPARE(PreferenceStore::instance().getCityNameTimes().at(0).value("date"), QString("0:5:56"));
    }

    void loginDialogOutcome_data()
    {
        QTest::addColumn<bool>("goToLogin");
        QTest::addColumn<QString>("top");
        QTest::newRow("去登录") << true << "/login/login";
        QTest::newRow("取消 or a tap outside") << false << "/liuyao/detail";
    }
    void loginDialogOutcome()
    {
        QFETCH(bool, goToLogin);
        QFETCH(QString, top);
        TestStore fixture;
        auto* nav = sharedController<Navigator>();
        nav->start("/home");
        nav->pushNamed("/liuyao/detail");
        auto* base = sharedController<BaseController>();
        base->showLoginRequiredDialog();
        QVERIFY(base->isLoginDialogOpen());
        base->closeLoginRequiredDialog(goToLogin);
        QVERIFY(!base->isLoginDialogOpen());
        QCOMPARE(nav->currentPath(), top);
        // A second close (the dialog already gone) does nothing.
        base->closeLoginRequiredDialog(true);
        QCOMPARE(nav->currentPath(), top);
    }
};

QTEST_GUILESS_MAIN(BaseControllerTest)
#include "base_controller_test.moc"
