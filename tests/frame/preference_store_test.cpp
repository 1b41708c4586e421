/*
 * Checks the preference store: typed values in an INI file with a section for each type, and JSON
 * texts on top of them. A value is given back only as the type it was written with; otherwise the
 * key reads as absent. The tests share one store, opened by the TestStore fixture or by init on a
 * prepared file, and a sync followed by a reopen plays the part of a restart. The later tests open
 * damaged files, which must be moved aside so that the store can start on defaults.
 */
#include "TestStore.h"

#include "frame/PreferenceStore.h"
#include "base/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonArray>
#include <QTest>

#include <sys/stat.h>

using namespace ovantu;

namespace {
// One instance serves the whole process, so what a test leaves open or stored is seen by the next
// one unless the store is reset.
PreferenceStore& store()
{
    return PreferenceStore::instance();
}

// A preference file with `content` in `dir`, the store closed.
QString writePreferenceFile(const QTemporaryDir& dir, const QByteArray& content)
{
    // Test mode turns the standard folders away from the user's own, so no real preferences are
    // touched.
    QStandardPaths::setTestModeEnabled(true);
    // The store must be closed before its file is prepared; the caller opens it with init.
    store().resetForTesting();
    const QString path = dir.filePath("preferences.ini");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}
// What stands at the preference file's path in a damaged-file case.
enum class Place { File, Folder, Unreadable, Fifo };
} // namespace

class PreferenceStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Absence shows differently by getter: an empty optional for texts, numbers and lists, the
    // caller's default for a bool, an empty container for the JSON readers and a null QVariant for
    // the group number.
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
        // Closed and not opened again, so every write has to return false while reads act as if
        // the key were absent.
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
        // A stored 0 is a present value and must not be confused with the empty optional of an
        // absent key.
        QCOMPARE(store().getInt("theme"), std::optional<qint64>(0));
        // Past the 32-bit limit of 2147483647, so a cut to int anywhere on the way would show.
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
        // Digits written as text must come back as text, not as a number.
        QTest::newRow("text of digits") << "groupRandomNumber" << QVariant(QStringLiteral("1719117172731"));
        // In the INI format of QSettings a leading @ marks an encoded value, so such a text must
        // not be taken for one.
        QTest::newRow("text with @") << "t" << QVariant(QStringLiteral("@Variant(x)"));
        QTest::newRow("chinese text") << "userData" << QVariant(QStringLiteral("{\"nickName\":\"张三\"}"));
        QTest::newRow("list") << "cityName"
                              << QVariant(QStringList{"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"});
        // In an INI file a list of one item can look just like a plain text; it still has to come
        // back as a list.
        QTest::newRow("one-item list") << "cityName" << QVariant(QStringList{"北京市"});
        // The comma inside the first item must not split it: two items go in and two come out, not
        // three.
        QTest::newRow("list with comma") << "cityName" << QVariant(QStringList{"a, b", "c"});
    }
    void valuesKeepTheirTypeAcrossRestart()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        TestStore fixture;
        // The type of the value picks the setter here and the matching getter after the restart.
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
        // Written out before the reopen, so that the values read below come from the file.
        QVERIFY(store().sync());
        fixture.reopen();
        switch (value.typeId()) {
        case QMetaType::Bool:
            // The default passed is the opposite of the expected value, so a lost key fails
            // instead of passing by way of the default.
            QCOMPARE(store().getBool(key, !value.toBool()), value.toBool());
            break;
        case QMetaType::LongLong:
            QCOMPARE(store().getInt(key), std::optional<qint64>(value.toLongLong()));
            // The same key asked for as another type reads as absent, so the type survived as well
            // as the value.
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
        // The int must remove the earlier text, not stand beside it in another section, or the key
        // would have two values after the restart.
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
        // The type is compared on its own, so that digits stored as text cannot pass as a number.
        QCOMPARE(read.typeId(), stored.typeId());
        QCOMPARE(read, stored);
    }

    void removeDeletesFromMemoryAndFile()
    {
        TestStore fixture;
        store().setString("token", "abc");
        store().remove("token");
        // This read shows that the value is gone from memory; the one after the reopen shows that
        // it is gone from the file.
        QVERIFY(!store().getString("token"));
        store().sync();
        fixture.reopen();
        QVERIFY(!store().getString("token"));
    }

    void typedReadOfAnotherTypeIsAbsent()
    {
        TestStore fixture;
        store().setString("theme", "0");
        // The text "0" is not converted: it gives no int, and as a bool it gives the default true.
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
        // The exact text is compared because it is the stored format: a change in its layout would
        // make lists that are already saved unreadable.
        QCOMPARE(store().getString("tabArrStorageV2"),
                 std::optional<QString>(QStringLiteral("[[\"日历\",0,0,1],[\"梅花\",1,1,1]]")));
        const QList<QVariantList> read = store().getTabArray();
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[1][0].toString(), QStringLiteral("梅花"));
        QCOMPARE(read[1][2].toInt(), 1);

        const QList<TextMap> rows{{{"opt", "-"}, {"date", "0:14:12"}}, {{"opt", "+"}, {"date", "0:7:46"}}};
        QVERIFY(store().setCityNameTimes(rows));
        QCOMPARE(store().getCityNameTimes(), rows);
        // opt is written before date although date sorts first, so the rows keep the order in
        // which their fields were given.
        QCOMPARE(*store().getString("cityNameTimes"),
                 QString(R"([{"opt":"-","date":"0:14:12"},{"opt":"+","date":"0:7:46"}])"));
    }

    // A damaged JSON text must not stop start-up: it is logged and read as absent.
    void corruptJsonReadsAsAbsent_data()
    {
        // The key picks the getter under test: the map, the tab list or the city rows.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("map: cut off") << "historyTimeList" << "{\"a\":1";
        QTest::newRow("map: a list") << "historyTimeList" << "[1,2]";
        QTest::newRow("map: empty text") << "historyTimeList" << "";
        QTest::newRow("tabs: not json") << "tabArrStorageV2" << "日历,梅花";
        QTest::newRow("tabs: an object") << "tabArrStorageV2" << "{\"a\":[1]}";
        // One bad entry discards the whole list, even though the entry before it is sound; the
        // rows case ending in 3 works the same way.
        QTest::newRow("tabs: entry not a list") << "tabArrStorageV2" << "[[\"日历\",0,0,1],5]";
        // Each part is valid JSON by itself, but a text must hold a single value.
        QTest::newRow("tabs: two values") << "tabArrStorageV2" << "[1],[2]";
        QTest::newRow("rows: cut off") << "cityNameTimes" << "[{\"opt\":\"-\"";
        QTest::newRow("rows: a string") << "cityNameTimes" << "\"x\"";
        QTest::newRow("rows: entry a number") << "cityNameTimes" << "[{\"opt\":\"-\",\"date\":\"0:1:2\"},3]";
        // Deeper than any text the app writes: refused before it is parsed.
        QTest::newRow("map: 200 deep") << "historyTimeList"
                                      << QString("{\"a\":").repeated(200) + "1" + QString(200, '}');
        // The brackets all pair up and the outer list's entry is a list, so it is the depth that
        // makes this text unusable.
        QTest::newRow("tabs: 129 deep") << "tabArrStorageV2" << QString(129, '[') + QString(129, ']');
    }
    void corruptJsonReadsAsAbsent()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        TestStore fixture;
        QStringList lines;
        LogCapture capture(lines);
        // setString takes any text, so the damage goes in by the normal way and is found only when
        // a JSON getter reads it.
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
        // If the getter handed out the store's own list, the name appended here would make the
        // size below 3.
        QStringList names = *store().getCityNames();
        names << "c";
        QCOMPARE(store().getCityNames()->size(), 2);
    }

    // A file that cannot be read is kept aside under a stamped name, never
    // deleted, and the store starts on defaults in a fresh file. That covers
    // what only looks like a preference file: a FIFO (reading it would block
    // the start), a folder, a file far too large, or text in another encoding
    // (read as junk keys, it would be written back over the user's values).
    void damagedFileIsKeptAsideAndStartsOnDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The place travels as an int, so the enum needs no metatype of its own.
        QTest::addColumn<int>("place");
        const QByteArray valid("[int]\ntheme=1\n");
        // The two bytes are the little-endian byte-order mark. The loop then puts a zero after
        // each character, so "[" becomes 5B 00.
        QByteArray utf16("\xFF\xFE");
        for (const char c : valid)
            utf16 += QByteArray(1, c) + QByteArray(1, '\0');
        QByteArray large = valid;
        // The file begins with 14 valid bytes and goes on with 4 MiB of comment signs, so it is
        // over the limit by those 14 bytes and only its size speaks against it.
        large += QByteArray(4 * 1024 * 1024, '#');
        const auto file = int(Place::File);
        // The theme line before the cut is sound, but the file is set aside as a whole and theme
        // reads as absent.
        QTest::newRow("cut inside a section header") << QByteArray("[int]\ntheme=1\n[te") << file;
        QTest::newRow("lone bracket line") << QByteArray("[int]\ntheme=1\n[\n") << file;
        QTest::newRow("folder in its place") << QByteArray() << int(Place::Folder);
        QTest::newRow("no read permission") << valid << int(Place::Unreadable);
        QTest::newRow("FIFO in its place") << QByteArray() << int(Place::Fifo);
        QTest::newRow("UTF-16 with byte-order mark") << utf16 << file;
        // Dropping the first two bytes removes the mark, which leaves only the zero bytes to tell
        // the encoding.
        QTest::newRow("UTF-16 without byte-order mark") << utf16.mid(2) << file;
        // The byte E9 opens a three-byte sequence in UTF-8, but a line end follows it, so the text
        // is not valid UTF-8.
        QTest::newRow("Latin-1 text") << QByteArray("[text]\nnickName=Jos\xE9\n") << file;
        QTest::newRow("larger than 4 MiB") << large << file;
    }

    void damagedFileIsKeptAsideAndStartsOnDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, place);
        QTemporaryDir dir;
        QString path;
        if (place == int(Place::Folder) || place == int(Place::Fifo)) {
            // Called for its side effects, test mode and a closed store; the empty file it makes
            // is removed so that something else can take the path.
            writePreferenceFile(dir, {});
            path = dir.filePath("preferences.ini");
            QFile::remove(path);
        }
        if (place == int(Place::Folder)) {
            QVERIFY(QDir(dir.path()).mkdir("preferences.ini"));
            // A file inside shows later that the folder was moved with its contents.
            QFile inside(path + "/keep.txt");
            QVERIFY(inside.open(QIODevice::WriteOnly));
        } else if (place == int(Place::Fifo)) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            path = writePreferenceFile(dir, content);
        }
        if (place == int(Place::Unreadable)) {
            QFile(path).setPermissions(QFileDevice::Permissions{});
            // Some accounts, such as root, can read a file without any permission bits; the case
            // cannot be set up there and is skipped.
            if (QFile(path).open(QIODevice::ReadOnly))
                QSKIP("running with rights that read any file");
        }
        QStringList log;
        {
            LogCapture capture(log);
            // init reports success even for a damaged file, since the store has started on a fresh
            // one.
            QVERIFY(store().init(path));
        }
        QVERIFY(store().isReady());
        // Several of the contents hold theme=1, so this shows that nothing was taken over from the
        // damaged file.
        QVERIFY(!store().getInt("theme"));
        QVERIFY(store().setInt("theme", 2));
        QVERIFY(store().sync());
        // After the write a regular file stands at the old path, also where a folder or a FIFO
        // stood before.
        QVERIFY(QFileInfo(path).isFile());

        // QDir::System is needed for the FIFO, which entryList leaves out otherwise.
        const QStringList aside = QDir(dir.path()).entryList({"preferences.ini.damaged-*"}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QRegularExpression("^preferences\\.ini\\.damaged-\\d{8}-\\d{6}$").match(aside[0]).hasMatch());
        const QString kept = dir.filePath(aside[0]);
        if (place == int(Place::Folder)) {
            QVERIFY(QFileInfo::exists(kept + "/keep.txt"));
        } else if (place == int(Place::Fifo)) {
            // Reading a FIFO would block, so it is recognised by being neither a regular file nor
            // a folder.
            QVERIFY(QFileInfo::exists(kept) && !QFileInfo(kept).isFile() && !QFileInfo(kept).isDir());
        } else {
            // The unreadable file kept its empty permissions when it was moved, so they are
            // restored before its bytes are compared.
            QFile(kept).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile f(kept);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        // Exactly one log line names the kept path, which is how a user can find the old file.
        QCOMPARE(log.filter("kept as " + kept).size(), 1);
        // Closed while the temporary folder still exists; it is deleted when dir goes out of
        // scope.
        store().resetForTesting();
    }

    void handEditedValuesThatDoNotConvertAreDropped()
    {
        QTemporaryDir dir;
        // The file itself is well formed, so it is not set aside: only dark and yes are dropped,
        // each in its own section, and their neighbours are still read.
        const QString path =
            writePreferenceFile(dir, "[int]\ntheme=dark\nwayType=2\n[bool]\nisZiShi=yes\nisDunGan=false\n");
        QVERIFY(store().init(path));
        QVERIFY(!store().getInt("theme"));
        QCOMPARE(store().getInt("wayType"), std::optional<qint64>(2));
        QCOMPARE(store().getBool("isZiShi", false), false);
        // The default is true, so the false can only come from the file.
        QCOMPARE(store().getBool("isDunGan", true), false);
        store().resetForTesting();
    }
};

QTEST_GUILESS_MAIN(PreferenceStoreTest)
#include "preference_store_test.moc"
