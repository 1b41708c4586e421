#include "TestStore.h"

#include "frame/PreferenceStore.h"
#include "base/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonArray>
#include <QTest>

using namespace ovantu;

namespace {
PreferenceStore& store()
{
    return PreferenceStore::instance();
}

// A preference file with `content` in `dir`, the store closed.
QString writePreferenceFile(const QTemporaryDir& dir, const QByteArray& content)
{
    QStandardPaths::setTestModeEnabled(true);
    store().resetForTesting();
    const QString path = dir.filePath("preferences.ini");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}
} // namespace

class PreferenceStoreTest : public QObject {
    Q_OBJECT
private slots:
    void absentKeysGiveNullOrDefault()
    {
        TestStore fixture;
        QVERIFY(store().isReady());
        QVERIFY(!store().getString("nothing"));
        QVERIFY(!store().getInt("nothing"));
        QVERIFY(!store().getCityNames());
        QCOMPARE(store().getBool("nothing", true), true);
        QCOMPARE(store().getBool("nothing", false), false);
        QVERIFY(store().getJsonMap("nothing").isEmpty());
        QVERIFY(store().getTabArray().isEmpty());
        QVERIFY(store().getCityNameTimes().isEmpty());
        QVERIFY(store().getGroupRandomNumber().isNull());
    }

    void notReadyReadsDefaultsAndWritesNothing()
    {
        store().resetForTesting();
        QVERIFY(!store().isReady());
        QVERIFY(!store().setInt("theme", 0));
        QVERIFY(!store().setString("token", "x"));
        QVERIFY(!store().setBool("isZiShi", true));
        QVERIFY(!store().remove("token"));
        QVERIFY(!store().setJson("k", QJsonObject{}));
        QVERIFY(!store().getInt("theme"));
        QCOMPARE(store().getBool("isDunGan", true), true);
        QVERIFY(store().getTabArray().isEmpty());
    }

    void intWriteIsReadInTheSameTurn()
    {
        TestStore fixture;
        QVERIFY(store().setInt("theme", 0));
        QCOMPARE(store().getInt("theme"), std::optional<qint64>(0));
        QVERIFY(store().setInt("big", 1719117172731LL));
        QCOMPARE(store().getInt("big"), std::optional<qint64>(1719117172731LL));
    }

    void valuesKeepTheirTypeAcrossRestart_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bool") << "isZiShi" << QVariant(true);
        QTest::newRow("int") << "wayType" << QVariant::fromValue<qint64>(3);
        QTest::newRow("negative int") << "n" << QVariant::fromValue<qint64>(-7);
        QTest::newRow("text") << "token" << QVariant(QStringLiteral("abc=="));
        QTest::newRow("text of digits") << "groupRandomNumber" << QVariant(QStringLiteral("1719117172731"));
        QTest::newRow("text with @") << "t" << QVariant(QStringLiteral("@Variant(x)"));
        QTest::newRow("chinese text") << "userData" << QVariant(QStringLiteral("{\"nickName\":\"张三\"}"));
        QTest::newRow("list") << "cityName"
                              << QVariant(QStringList{"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"});
        QTest::newRow("one-item list") << "cityName" << QVariant(QStringList{"北京市"});
        QTest::newRow("list with comma") << "cityName" << QVariant(QStringList{"a, b", "c"});
    }
    void valuesKeepTheirTypeAcrossRestart()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        TestStore fixture;
        switch (value.typeId()) {
        case QMetaType::Bool:
            store().setBool(key, value.toBool());
            break;
        case QMetaType::LongLong:
            store().setInt(key, value.toLongLong());
            break;
        case QMetaType::QStringList:
            store().setStringList(key, value.toStringList());
            break;
        default:
            store().setString(key, value.toString());
        }
        QVERIFY(store().sync());
        fixture.reopen();
        switch (value.typeId()) {
        case QMetaType::Bool:
            QCOMPARE(store().getBool(key, !value.toBool()), value.toBool());
            break;
        case QMetaType::LongLong:
            QCOMPARE(store().getInt(key), std::optional<qint64>(value.toLongLong()));
            QVERIFY(!store().getString(key));
            break;
        case QMetaType::QStringList:
            QCOMPARE(store().getStringList(key), std::optional<QStringList>(value.toStringList()));
            break;
        default:
            QCOMPARE(store().getString(key), std::optional<QString>(value.toString()));
            QVERIFY(!store().getInt(key));
        }
    }

    void rewritingWithAnotherTypeReplacesTheValue()
    {
        TestStore fixture;
        store().setString("groupRandomNumber", "1719117172731");
        store().setInt("groupRandomNumber", 1719200000);
        store().sync();
        fixture.reopen();
        QCOMPARE(store().getGroupRandomNumber(), QVariant::fromValue<qint64>(1719200000));
        QVERIFY(!store().getString("groupRandomNumber"));
    }

    void groupRandomNumberIsReturnedRaw_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text") << QVariant(QStringLiteral("1719117172731"));
        QTest::newRow("int") << QVariant::fromValue<qint64>(1719117172731LL);
    }
    void groupRandomNumberIsReturnedRaw()
    {
        QFETCH(QVariant, stored);
        TestStore fixture;
        if (stored.typeId() == QMetaType::LongLong)
            store().setInt("groupRandomNumber", stored.toLongLong());
        else
            store().setString("groupRandomNumber", stored.toString());
        const QVariant read = store().getGroupRandomNumber();
        QCOMPARE(read.typeId(), stored.typeId());
        QCOMPARE(read, stored);
    }

    void removeDeletesFromMemoryAndFile()
    {
        TestStore fixture;
        store().setString("token", "abc");
        store().remove("token");
        QVERIFY(!store().getString("token"));
        store().sync();
        fixture.reopen();
        QVERIFY(!store().getString("token"));
    }

    void typedReadOfAnotherTypeIsAbsent()
    {
        TestStore fixture;
        store().setString("theme", "0");
        QVERIFY(!store().getInt("theme"));
        QCOMPARE(store().getBool("theme", true), true);
    }

    void jsonRoundTrip()
    {
        TestStore fixture;
        const QJsonObject map{{"今天", 1719117172731LL}, {"b", "x"}};
        QVERIFY(store().setJson("historyTimeList", map));
        QCOMPARE(store().getJsonMap("historyTimeList"), map);

        const QList<QVariantList> modules{{"日历", 0, 0, 1}, {"梅花", 1, 1, 1}};
        QVERIFY(store().saveTabOrder(modules));
        QCOMPARE(store().getString("tabArrStorageV2"),
                 std::optional<QString>(QStringLiteral("[[\"日历\",0,0,1],[\"梅花\",1,1,1]]")));
        const QList<QVariantList> read = store().getTabArray();
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[1][0].toString(), QStringLiteral("梅花"));
        QCOMPARE(read[1][2].toInt(), 1);

        const QList<TextMap> rows{{{"opt", "-"}, {"date", "0:14:12"}}, {{"opt", "+"}, {"date", "0:7:46"}}};
        QVERIFY(store().setCityNameTimes(rows));
        QCOMPARE(store().getCityNameTimes(), rows);
        QCOMPARE(*store().getString("cityNameTimes"),
                 QString(R"([{"opt":"-","date":"0:14:12"},{"opt":"+","date":"0:7:46"}])"));
    }

    // A damaged JSON text must not stop start-up: it is logged and read as absent.
    void corruptJsonReadsAsAbsent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("map: cut off") << "historyTimeList" << "{\"a\":1";
        QTest::newRow("map: a list") << "historyTimeList" << "[1,2]";
        QTest::newRow("map: empty text") << "historyTimeList" << "";
        QTest::newRow("tabs: not json") << "tabArrStorageV2" << "日历,梅花";
        QTest::newRow("tabs: an object") << "tabArrStorageV2" << "{\"a\":[1]}";
        QTest::newRow("tabs: entry not a list") << "tabArrStorageV2" << "[[\"日历\",0,0,1],5]";
        QTest::newRow("tabs: two values") << "tabArrStorageV2" << "[1],[2]";
        QTest::newRow("rows: cut off") << "cityNameTimes" << "[{\"opt\":\"-\"";
        QTest::newRow("rows: a string") << "cityNameTimes" << "\"x\"";
        QTest::newRow("rows: entry a number") << "cityNameTimes" << "[{\"opt\":\"-\",\"date\":\"0:1:2\"},3]";
    }
    void corruptJsonReadsAsAbsent()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        TestStore fixture;
        QStringList lines;
        LogCapture capture(lines);
        store().setString(key, text);
        if (key == "historyTimeList")
            QVERIFY(store().getJsonMap(key).isEmpty());
        else if (key == "tabArrStorageV2")
            QVERIFY(store().getTabArray().isEmpty());
        else
            QVERIFY(store().getCityNameTimes().isEmpty());
        QVERIFY2(!lines.isEmpty(), "the damaged value is logged");
    }

    void cityNamesAreACopy()
    {
        TestStore fixture;
        store().setCityNames({"a", "b"});
        QStringList names = *store().getCityNames();
        names << "c";
        QCOMPARE(store().getCityNames()->size(), 2);
    }

    // A file that cannot be read is kept aside under a stamped name, never
    // deleted, and the store starts on defaults in a fresh file.
    void damagedFileIsKeptAsideAndStartsOnDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("cut inside a section header") << QByteArray("[int]\ntheme=1\n[te") << false << false;
        QTest::newRow("lone bracket line") << QByteArray("[int]\ntheme=1\n[\n") << false << false;
        QTest::newRow("folder in its place") << QByteArray() << true << false;
        QTest::newRow("no read permission") << QByteArray("[int]\ntheme=1\n") << false << true;
    }

    void damagedFileIsKeptAsideAndStartsOnDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(bool, unreadable);
        QTemporaryDir dir;
        QString path;
        if (folder) {
            writePreferenceFile(dir, {});
            path = dir.filePath("preferences.ini");
            QFile::remove(path);
            QVERIFY(QDir(dir.path()).mkdir("preferences.ini"));
            QFile inside(path + "/keep.txt");
            QVERIFY(inside.open(QIODevice::WriteOnly));
        } else {
            path = writePreferenceFile(dir, content);
        }
        if (unreadable) {
            QFile(path).setPermissions(QFileDevice::Permissions{});
            if (QFile(path).open(QIODevice::ReadOnly))
                QSKIP("running with rights that read any file");
        }
        QStringList log;
        {
            LogCapture capture(log);
            QVERIFY(store().init(path));
        }
        QVERIFY(store().isReady());
        QVERIFY(!store().getInt("theme"));
        QVERIFY(store().setInt("theme", 2));
        QVERIFY(store().sync());
        QVERIFY(QFileInfo(path).isFile());

        const QStringList aside = QDir(dir.path()).entryList({"preferences.ini.damaged-*"}, QDir::AllEntries);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QRegularExpression("^preferences\\.ini\\.damaged-\\d{8}-\\d{6}$").match(aside[0]).hasMatch());
        const QString kept = dir.filePath(aside[0]);
        if (folder) {
            QVERIFY(QFileInfo::exists(kept + "/keep.txt"));
        } else {
            QFile(kept).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile f(kept);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        QCOMPARE(log.filter("kept as " + kept).size(), 1);
        store().resetForTesting();
    }

    void handEditedValuesThatDoNotConvertAreDropped()
    {
        QTemporaryDir dir;
        const QString path =
            writePreferenceFile(dir, "[int]\ntheme=dark\nwayType=2\n[bool]\nisZiShi=yes\nisDunGan=false\n");
        QVERIFY(store().init(path));
        QVERIFY(!store().getInt("theme"));
        QCOMPARE(store().getInt("wayType"), std::optional<qint64>(2));
        QCOMPARE(store().getBool("isZiShi", false), false);
        QCOMPARE(store().getBool("isDunGan", true), false);
        store().resetForTesting();
    }
};

QTEST_GUILESS_MAIN(PreferenceStoreTest)
#include "preference_store_test.moc"
