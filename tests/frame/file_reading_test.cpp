/*
 * Checks that readFileBytes judges what stands at a path before it reads. Each data row names a
 * kind of thing and a size; the test builds that thing in a fresh temporary folder, reads it with
 * a bound of 1000 bytes, and compares the problem, the error text and the presence of bytes. The
 * read is also timed, since a refusal must come without waiting.
 */
#include "frame/FileReading.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ovantu;

// Lets the enum be a column of test data, whose values travel as QVariant.
Q_DECLARE_METATYPE(ovantu::FileBytes::Problem)

// Only a regular file within the size bound is read; whatever else stands at
// the path is refused at once, without opening what could block or reading
// what could fill the memory.
class FileReadingTest : public QObject {
    Q_OBJECT
private slots:
    void onlyBoundedRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        // Only the file and link kinds use the size; the other rows carry 0.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<FileBytes::Problem>("problem");
        QTest::addColumn<QString>("error");
        using P = FileBytes::Problem;
        QTest::newRow("empty file") << "file" << qint64(0) << P::None << "";
        // The bound is inclusive: 1000 bytes pass a limit of 1000, and 1001 do not.
        QTest::newRow("at the bound") << "file" << qint64(1000) << P::None << "";
        QTest::newRow("one byte past") << "file" << qint64(1001) << P::TooLarge << "larger than 1000 bytes";
        QTest::newRow("300 MB") << "file" << qint64(300'000'000) << P::TooLarge << "larger than 1000 bytes";
        // A link is judged by its target, so this one is read while the link to a FIFO below is
        // refused.
        QTest::newRow("link to a file") << "link" << qint64(10) << P::None << "";
        QTest::newRow("missing") << "missing" << qint64(0) << P::Missing << "File does not exist";
        QTest::newRow("folder") << "folder" << qint64(0) << P::NotRegular << "not a regular file";
        QTest::newRow("FIFO") << "fifo" << qint64(0) << P::NotRegular << "not a regular file";
        QTest::newRow("link to a FIFO") << "fifo link" << qint64(0) << P::NotRegular << "not a regular file";
        QTest::newRow("device") << "device" << qint64(0) << P::NotRegular << "not a regular file";
    }
    void onlyBoundedRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, size);
        QFETCH(FileBytes::Problem, problem);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QString path = dir.filePath("picked");
        const QByteArray name = QFile::encodeName(path);
        if (kind == "file" || kind == "link") {
            // For a link the bytes go to picked.target, and picked itself becomes the link.
            QFile file(kind == "link" ? path + ".target" : path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size)); // sparse: a large size costs no disk
            file.close();
            if (kind == "link")
                QVERIFY(QFile::link(path + ".target", path));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("picked"));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == "fifo link") {
            QCOMPARE(::mkfifo((name + ".fifo").constData(), 0600), 0);
            QVERIFY(QFile::link(path + ".fifo", path));
        } else if (kind == "device") {
            path = "/dev/zero"; // reads for ever
        }
        // Started after the set-up, so that creating the file does not count towards the limit.
        QElapsedTimer clock;
        clock.start();
        const FileBytes read = readFileBytes(path, 1000);
        QVERIFY2(clock.elapsed() < 1000, "refused without waiting or reading");
        QCOMPARE(read.problem, problem);
        QCOMPARE(read.error, error);
        // An empty file still gives bytes, of size 0; they are absent only when there is a
        // problem.
        QCOMPARE(read.bytes.has_value(), problem == FileBytes::Problem::None);
        if (read.bytes)
            QCOMPARE(read.bytes->size(), size);
    }
};

QTEST_GUILESS_MAIN(FileReadingTest)
#include "file_reading_test.moc"
