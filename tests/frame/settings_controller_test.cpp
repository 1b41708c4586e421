/*
 * Checks what SettingsController returns for stored, absent and malformed values, and when its
 * updated signal fires. Tests that touch stored values build a TestStore first, then reach the
 * controller through sharedController and read it by key, as with intValue, or by named getter.
 * Some also write or read PreferenceStore directly, which ties the controller's answers to what
 * the store holds. A function ending in _data fills a table, and Qt Test runs the function of the
 * same name once per row.
 */
#include "TestStore.h"

#include "frame/SettingsController.h"
#include "frame/SettingsKeys.h"

#include <QSignalSpy>
#include <QTest>

#include <set>

using namespace ovantu;

class SettingsControllerTest : public QObject {
    Q_OBJECT
private slots:
    // What a fresh store reads, key by key.
    void freshStoreDefaults_data()
    {
        QTest::addColumn<QString>("key");
        // The column stays a QVariant because the type of the expected value matters: the test
        // picks boolValue, intValue or textValue by it. Write false for a bool key and 0 for an
        // int key.
        QTest::addColumn<QVariant>("expected");
        const std::pair<const char*, QVariant> rows[] = {
            {"isZiShi", false}, {"isSunday", false}, {"ordinaryZiTi", false}, {"isAgree", false},
            {"isServiceModeVal", 0}, {"sunTimeRadioVal", 0}, {"theme", 1},
            {"isYcDirectView", false}, {"isQkhqb", false}, {"isColor", false}, {"isZhbcz", false},
            {"isCanGua", false}, {"isGwView", false}, {"isShowCeGui", false}, {"isShowLiuYao", false},
            {"isColorType", false}, {"threeNumMethodRadioVal", 0}, {"shiFenMethodRadioVal", 0},
            {"liuYaoSimpleShenShaValue", 1}, {"liuYaoXingXiuNaYin", false}, {"liuYaoStyleVal", 1},
            {"liuRenSimpleShenShaValue", 1}, {"isDunGan", true}, {"isTongDao", false},
            {"isLiuRenhjValue", 1}, {"liuRenStyleVal", 2}, {"guirenFunType", 3}, {"guirenType", 1},
            {"shehaiType", 1}, {"isJkjhjValue", 0}, {"isJkjthValue", 0}, {"isSingle", false},
            {"isSiZhiRC", false}, {"isZhongMen", false}, {"isStarGateShun", false},
            {"isSetTipInfo", true}, {"isXinMenWangFei", true}, {"isShiErZhangSheng", true},
            {"wayType", 0}, {"patternType", 0}, {"emptyType", 0}, {"horseType", 0}, {"attachType", 1},
            {"isWaterSoil", 0}, {"isShowYear", false}, {"isZhuanHuanDaYunLiuNian", false},
            {"isSingleRowShenSha", false},
            {"dynamicColorQian", "f4de22"}, {"dynamicColorDui", "f4de22"}, {"dynamicColorLi", "d34242"},
            {"dynamicColorZhen", "1aad19"}, {"dynamicColorXun", "1aad19"}, {"dynamicColorKan", "705f59"},
            {"dynamicColorGen", "c68b51"}, {"dynamicColorKun", "c68b51"},
        };
        // The key doubles as the row's tag, so a failure names the setting concerned.
        for (const auto& [key, value] : rows)
            QTest::newRow(key) << QString::fromLatin1(key) << value;
    }
    void freshStoreDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        TestStore fixture;
        auto* settings = sharedController<SettingsController>();
        // A key is read with the reader of its own type, since a reader of another type gives an
        // empty value, as unknownKeyGivesEmptyValue shows.
        if (expected.typeId() == QMetaType::Bool)
            QCOMPARE(settings->boolValue(key), expected.toBool());
        else if (expected.typeId() == QMetaType::Int)
            QCOMPARE(settings->intValue(key), expected.toInt());
        else
            QCOMPARE(settings->textValue(key), expected.toString());
        // The property of the same name (or its renamed getter) agrees.
        const char* renamed = key == "sunTimeRadioVal"          ? "loadSunTimeRadioVal"
                              : key == "shiFenMethodRadioVal"   ? "shiFenMethod"
                              : key == "threeNumMethodRadioVal" ? "threeNumMethod"
                                                                : nullptr;
        // The named QByteArray keeps the characters alive for the constData() pointer passed to
        // property().
        const QByteArray name = renamed ? QByteArray(renamed) : key.toLatin1();
        const QVariant property = settings->property(name.constData());
        // QObject::property returns an invalid QVariant for a name it does not know, so a key
        // without a property of that name is checked through the reader above alone.
        if (property.isValid())
            QCOMPARE(property, expected);
    }

    void everyKeyIsListedOnce()
    {
        std::set<std::string_view> names;
        // insert().second is false when the name is already in the set, so the first duplicate
        // fails the test and is printed as the message.
        for (const SettingKey& key : settingKeys())
            QVERIFY2(names.insert(key.name).second, std::string(key.name).c_str());
        // A lower bound, not an exact count: new keys can be added without touching this test.
        QVERIFY(names.size() >= 60);
        // Lookup is case-sensitive: "isDunGan" is found, "isdungan" is not.
        QVERIFY(findSettingKey("isDunGan"));
        QVERIFY(!findSettingKey("isdungan"));
    }

    void themeRule_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("dark");
        // The invalid QVariant stands for a key that was not written. Of all the rows only a
        // stored 0 means dark; absent, 1, 2 and -1 mean light.
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("0") << QVariant(0) << true;
        QTest::newRow("1") << QVariant(1) << false;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("-1") << QVariant(-1) << false;
    }
    void themeRule()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, dark);
        TestStore fixture;
        if (stored.isValid())
            PreferenceStore::instance().setInt("theme", stored.toInt());
        QCOMPARE(isDarkThemePreference(readThemePreference()), dark);
    }

    void settersWriteThenNotify()
    {
        TestStore fixture;
        auto* settings = sharedController<SettingsController>();
        QSignalSpy spy(settings, &SharedController::updated);
        bool valueSeenInSignal = false;
        // The lambda runs inside setCanGua, on the same thread, and reads the value back through
        // the getter. It sees true only if the setter stores the value before it emits; emitting
        // first would hand listeners the old one.
        connect(settings, &SharedController::updated, this,
                [&] { valueSeenInSignal = settings->isCanGua(); });
        settings->setCanGua(true);
        QCOMPARE(spy.count(), 1);
        QVERIFY(valueSeenInSignal);
        settings->saveSunTimeOption(1);
        QCOMPARE(settings->loadSunTimeRadioVal(), 1);
        // The store is asked directly as well, which shows that saveSunTimeOption wrote an integer
        // under this key and that the getter does not merely repeat a cached value.
        QCOMPARE(PreferenceStore::instance().getInt("sunTimeRadioVal"), std::optional<qint64>(1));
        settings->setIntValue("wayType", 2);
        QCOMPARE(settings->wayType(), 2);
        settings->setBoolValue("isDunGan", false);
        QCOMPARE(settings->isDunGan(), false);
        // One signal for each of the four setters so far: setCanGua, saveSunTimeOption,
        // setIntValue and setBoolValue. The count must still be 4 after the service mode is set.
        QCOMPARE(spy.count(), 4);
        // The service mode applies after a restart: written, not refreshed.
        settings->setServiceModeVal(1);
        QCOMPARE(settings->isServiceModeVal(), 1);
        QCOMPARE(spy.count(), 4);
    }

    void getterIgnoresTheInstance()
    {
        TestStore fixture;
        PreferenceStore::instance().setInt("attachType", 3);
        // Built directly instead of through sharedController, the controller still returns the
        // stored 3. The default of attachType is 1, so the value can only have come from
        // PreferenceStore.
        SettingsController unregistered;
        QCOMPARE(unregistered.attachType(), 3);
    }

    void trigramColourIgnoresNumberSign_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("plain") << "d34242" << QColor(0xd3, 0x42, 0x42);
        QTest::newRow("number sign") << "#d34242" << QColor(0xd3, 0x42, 0x42);
        QTest::newRow("other") << "#123456" << QColor(18, 52, 86);
        QTest::newRow("not a colour") << "zz" << QColor(0xd3, 0x42, 0x42); // the default of 离
    }
    void trigramColourIgnoresNumberSign()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, colour);
        TestStore fixture;
        auto* settings = sharedController<SettingsController>();
        settings->setTextValue("dynamicColorLi", stored);
        // Trigram 3 is 离, whose colour is kept under dynamicColorLi. For "zz" the colour falls
        // back to the default d34242.
        QCOMPARE(settings->trigramColour(3), colour);
        // The stored text comes back as it was written, "#" or "zz" included: the number sign and
        // the fallback are dealt with when the colour is read, not when the text is saved.
        QCOMPARE(settings->stringOr("dynamicColorLi", "x"), stored);
    }

    void hexToColourValues()
    {
        // Two hex digits per channel: f4 is 244, de is 222 and 22 is 34. With no alpha in the text
        // the colour is opaque.
        QCOMPARE(hexToColour("f4de22"), QColor(244, 222, 34));
        QCOMPARE(hexToColour("#d34242"), hexToColour("d34242"));
        QCOMPARE(hexToColour("f4de22").alpha(), 255);
        QVERIFY(!hexToColour("").isValid());
        QVERIFY(!hexToColour("12345").isValid());
        // Six characters that are not six hex digits.
        for (const char* text : {"+12345", " 12345", "0x1234", "12345g", "1234567"})
            QVERIFY2(!hexToColour(text).isValid(), text);
        // Trigrams are numbered 1 to 8. The numbers just outside, 0 and 9, give black instead of
        // an error.
        QCOMPARE(sharedController<SettingsController>()->trigramColour(0), QColor(Qt::black));
        QCOMPARE(sharedController<SettingsController>()->trigramColour(9), QColor(Qt::black));
        // No TestStore is used here, so the test itself drops the shared controller it has
        // created.
        ControllerRegistry::instance().clear();
    }

    void unknownKeyGivesEmptyValue()
    {
        TestStore fixture;
        auto* settings = sharedController<SettingsController>();
        QCOMPARE(settings->boolValue("noSuchKey"), false);
        // isDunGan is true in a fresh store, so a conversion would give 1. The 0 shows that a key
        // of another type is treated like an unknown one.
        QCOMPARE(settings->intValue("isDunGan"), 0); // a bool key read as int
        QCOMPARE(settings->textValue("wayType"), QString());
    }

    void repositorySeam()
    {
        TestStore fixture;
        auto* settings = sharedController<SettingsController>();
        // Without a factory there is no repository. This null is not remembered: the factory set
        // next is used on the following call.
        QCOMPARE(settings->repository(), nullptr);
        SettingsController::setRepositoryFactory([](QObject* parent) { return new QObject(parent); });
        QObject* repository = settings->repository();
        QVERIFY(repository);
        // The controller passes itself as the parent, so the repository is deleted with it. The
        // second call must return the same object, not make another.
        QCOMPARE(repository->parent(), settings);
        QCOMPARE(settings->repository(), repository);
        // The factory is static and would outlast this test, so it is emptied for controllers made
        // later.
        SettingsController::setRepositoryFactory({});
    }
};

QTEST_GUILESS_MAIN(SettingsControllerTest)
#include "settings_controller_test.moc"
