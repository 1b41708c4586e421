#include "TestChild.h"

#include "service/server/ServerCrypto.h"
#include "service/server/ServiceStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

using ovantu::testing::startWithTest;

// A port that was free a moment ago.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

// Stands in for the application: asks the service at OVANTU_API_BASE_URL
// whether it is logged in, over bash's /dev/tcp, and keeps the address and the
// body of the answer.
const char* const kApplication = R"(#!/usr/bin/env bash
echo "$OVANTU_API_BASE_URL" > url
port=${OVANTU_API_BASE_URL##*:}
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}' >&3
length=0
while IFS= read -r line <&3; do
  line=${line%$'\r'}
  [ -z "$line" ] && break
  case "$line" in [Cc]ontent-[Ll]ength:*) length=${line#*: } ;; esac
done
head -c "$length" <&3 > reply
exit 7
)";

// Stands in for the application and notes what the wrapper handed it.
const char* const kRecorder = R"(#!/usr/bin/env bash
echo "${OVANTU_API_BASE_URL:-}" > url
echo "${OVANTU_DAMAGED_DATABASE:-}" > damaged
exit 7
)";

// Stands in for the application of a user with cases: logs in as
// keeper@example.com and asks for one page of the case list, keeping both
// answers and the kept file the wrapper named.
const char* const kKeeper = R"sh(#!/usr/bin/env bash
echo "${OVANTU_DAMAGED_DATABASE:-}" > damaged
port=${OVANTU_API_BASE_URL##*:}
ask() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: %s\r\nContent-Length: %s\r\nConnection: close\r\n\r\n%s' \
    "$1" "$2" "${#3}" "$3" >&3
  local line length=0
  while IFS= read -r line <&3; do
    line=${line%$'\r'}
    [ -z "$line" ] && break
    case "$line" in [Cc]ontent-[Ll]ength:*) length=${line#*: } ;; esac
  done
  head -c "$length" <&3
  exec 3<&-
}
ask /userCenter/emailPwdLogin "" '{"password":"abc123","email":"keeper@example.com"}' > login
token=$(sed -nE 's/.*"token":"([^"]*)".*/\1/p' login)
ask /tessorCase/getTessorCaseList "$token" '{"createdTm":1,"pageNo":1,"pageSize":1,"dataType":1,"wenShi":""}' > list
exit 7
)sh";

const char* const kConfig = R"({"apiBaseUrl": "http://127.0.0.1:%1"})";

// A user whose configuration names the local service on `port`.
bool writeConfig(const QTemporaryDir& dir, quint16 port)
{
    if (!QDir(dir.path()).mkpath(QStringLiteral("config/Ovantu/Ovantu")))
        return false;
    QFile config(dir.filePath(QStringLiteral("config/Ovantu/Ovantu/config.json")));
    return config.open(QIODevice::WriteOnly) && config.write(QString::fromLatin1(kConfig).arg(port).toUtf8()) > 0;
}

// That user's environment: home, configuration and data inside `dir`.
QProcessEnvironment environmentIn(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("OVANTU_API_BASE_URL"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    // The wrapper's own folder too: one killed leaves it behind.
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    return env;
}

// Runs the wrapper over `service` and `script` (the application) as that
// user, in `dir`, with `extra` in the environment; the exit status, and what
// both printed.
int runApplication(const QTemporaryDir& dir, const char* script, QString* output = nullptr,
                   const QString& service = QStringLiteral(OVANTU_SERVICE_PROGRAM),
                   const QProcessEnvironment& extra = {}, int timeoutMs = 20000)
{
    QFile application(dir.filePath(QStringLiteral("application.sh")));
    if (!application.open(QIODevice::WriteOnly) || application.write(script) < 0)
        return -1;
    application.close();
    QProcess run;
    QProcessEnvironment env = environmentIn(dir);
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(dir.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    startWithTest(run, QStringLiteral(OVANTU_RUNNER), {service, QStringLiteral("bash"), application.fileName()});
    if (!run.waitForFinished(timeoutMs))
        run.kill();
    if (output)
        *output = QString::fromUtf8(run.readAll());
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

QString contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QStringLiteral("?");
}

// Cases of keeper@example.com (password abc123) in the service's database of
// that user, of about 2 KB each, with one page in the middle zeroed.
bool writeDamagedDatabase(const QString& path, int cases)
{
    using namespace ovantu::server;
    {
        ServiceStore store;
        store.open(path);
        store.transaction([&] {
            const std::int64_t user =
                store.insertUser(QStringLiteral("keeper@example.com"), hashPassword(QStringLiteral("abc123")),
                                 QStringLiteral("keeper"), 1700000000000);
            for (int i = 0; i < cases; ++i) {
                StoredCase record;
                record.userId = user;
                record.dataType = 1;
                record.duanYu = QStringLiteral("");
                record.wenShi = QStringLiteral("case %1 ").arg(i) + QString(2000, QLatin1Char('q'));
                record.createdTm = record.updatedTm = 1700000000000 + i;
                store.insertCase(record);
            }
        });
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 page = file.size() / 4096 / 2;
    return file.seek(page * 4096) && file.write(QByteArray(4096, '\0')) == 4096;
}

} // namespace

// The run command's wrapper: starts the service for the application when no
// other address is configured, points the application at it, stops it after.
class RunnerTest : public QObject {
    Q_OBJECT
private slots:
    void startsTheServiceForTheApplicationAndStopsItAfterwards()
    {
        QTemporaryDir dir;
        const quint16 port = freePort();
        QVERIFY(port != 0);
        QVERIFY(writeConfig(dir, port));

        QCOMPARE(runApplication(dir, kApplication), 7); // the application's own status

        QFile url(dir.filePath(QStringLiteral("url")));
        QVERIFY(url.open(QIODevice::ReadOnly));
        QCOMPARE(url.readAll().trimmed(), QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
        QFile reply(dir.filePath(QStringLiteral("reply")));
        QVERIFY(reply.open(QIODevice::ReadOnly));
        const QByteArray answer = reply.readAll();
        QVERIFY2(answer.contains("\"code\":401"), answer.constData());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("data/Ovantu/Ovantu/service/ovantu-service.sqlite"))));
        QVERIFY(!accepts(port));
    }

    // The wrapper names why the service did not start as configured and
    // starts the application in every case: on a free port when the
    // configured one is taken, without the service when its database folder
    // cannot be made; a damaged database kept aside is named to the
    // application.
    void namesTheCauseAndStartsTheApplicationAlways_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("said");
        QTest::newRow("port taken") << QStringLiteral("port") << QStringLiteral("is taken; starting the local service on a free port");
        QTest::newRow("database folder blocked")
            << QStringLiteral("folder")
            << QStringLiteral("the local service did not start: cannot create the folder of ");
        QTest::newRow("damaged database") << QStringLiteral("damaged") << QStringLiteral("was damaged: kept it as ");
    }
    void namesTheCauseAndStartsTheApplicationAlways()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const quint16 port = freePort();
        QVERIFY(writeConfig(dir, port));
        QTcpServer taken;
        const QString serviceDir = dir.filePath(QStringLiteral("data/Ovantu/Ovantu/service"));
        const QString database = serviceDir + QStringLiteral("/ovantu-service.sqlite");
        if (trouble == QLatin1String("port")) {
            QVERIFY(taken.listen(QHostAddress::LocalHost, port));
        } else if (trouble == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data/Ovantu/Ovantu"))));
            QFile blocker(serviceDir);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(serviceDir));
            QFile text(database);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a database\n");
        }
        QString output;
        QCOMPARE(runApplication(dir, kRecorder, &output), 7); // the application ran
        QVERIFY2(output.contains(said), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("is taken")) || trouble == QLatin1String("port"), qPrintable(output));

        const auto handed = [&](const char* name) {
            QFile file(dir.filePath(QLatin1String(name)));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QStringLiteral("?");
        };
        const QString url = handed("url");
        if (trouble == QLatin1String("port")) {
            QVERIFY2(url.startsWith(QStringLiteral("http://127.0.0.1:")) && !url.endsWith(QString::number(port)),
                     qPrintable(url));
        } else if (trouble == QLatin1String("folder")) {
            QCOMPARE(url, QString()); // the application uses its configured address and reports the network errors
        } else {
            QCOMPARE(url, QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        const QString damaged = handed("damaged");
        if (trouble == QLatin1String("damaged")) {
            QVERIFY2(damaged.startsWith(database + QStringLiteral(".damaged-")), qPrintable(damaged));
            QVERIFY(QFile::exists(damaged));
        } else {
            QCOMPARE(damaged, QString());
        }
    }

    // A service that cannot run or print its address: the wrapper says why
    // and the application starts all the same, on its configured address.
    void startsTheApplicationWhenTheServiceCannotRun_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("cannot run (status 127: ");
        QTest::newRow("not executable") << QStringLiteral("plain") << QStringLiteral("cannot run (status 126: ");
        QTest::newRow("fails") << QStringLiteral("#!/bin/sh\necho broken >&2\nexit 3\n")
                               << QStringLiteral("cannot run (status 3: broken)");
        QTest::newRow("prints nothing") << QStringLiteral("#!/bin/sh\nexit 0\n")
                                        << QStringLiteral("printed no address");
    }
    void startsTheApplicationWhenTheServiceCannotRun()
    {
        QFETCH(QString, service);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(writeConfig(dir, freePort()));
        const QString program = dir.filePath(QStringLiteral("ovantu-service"));
        if (service != QLatin1String("missing")) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(service == QLatin1String("plain") ? QByteArray("not a program\n") : service.toUtf8());
            if (service != QLatin1String("plain"))
                file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
        QString output;
        QCOMPARE(runApplication(dir, kRecorder, &output, program), 7); // the application ran
        QVERIFY2(output.contains(QStringLiteral("the local service did not start: ") + program + QLatin1Char(' ') + said),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("; starting the application without it")), qPrintable(output));
        QCOMPARE(contentOf(dir.filePath(QStringLiteral("url"))), QString());
    }

    // A salvage that outlasts the wrapper's deadline, also one cut short by a
    // kill: the wrapper waits while the service salvages, says so, and the
    // user logs in to every readable case; the application is told of the
    // kept file once, and a later start neither salvages again nor tells
    // again. OVANTU_SALVAGE_CASES sets the number of cases (by hand: 45000,
    // with OVANTU_SALVAGE_PAUSE_MS=0 for the real deadline).
    void waitsForASalvageAndKeepsEveryReadableCase_data()
    {
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("outlasting the deadline") << false;
        QTest::newRow("cut short by a kill") << true;
    }
    void waitsForASalvageAndKeepsEveryReadableCase()
    {
        QFETCH(bool, cutShort);
        const int cases = qEnvironmentVariableIsSet("OVANTU_SALVAGE_CASES")
                              ? qEnvironmentVariableIntValue("OVANTU_SALVAGE_CASES")
                              : 600;
        const QString pause = qEnvironmentVariableIsSet("OVANTU_SALVAGE_PAUSE_MS")
                                  ? qEnvironmentVariable("OVANTU_SALVAGE_PAUSE_MS")
                                  : QStringLiteral("3000");
        QTemporaryDir dir;
        const quint16 port = freePort();
        QVERIFY(writeConfig(dir, port));
        const QString serviceDir = dir.filePath(QStringLiteral("data/Ovantu/Ovantu/service"));
        const QString database = serviceDir + QStringLiteral("/ovantu-service.sqlite");
        QVERIFY(QDir().mkpath(serviceDir));
        QVERIFY(writeDamagedDatabase(database, cases));

        if (cutShort) {
            // Killed in the middle of its salvage, as by a power cut.
            QProcess service;
            QProcessEnvironment env = environmentIn(dir);
            env.insert(QStringLiteral("OVANTU_TEST_SALVAGE_PAUSE_MS"), QStringLiteral("60000"));
            service.setProcessEnvironment(env);
            service.setProcessChannelMode(QProcess::ForwardedChannels);
            const QString ready = dir.filePath(QStringLiteral("ready"));
            startWithTest(service, QStringLiteral(OVANTU_SERVICE_PROGRAM),
                          {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--ready-file"), ready});
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(ready + QStringLiteral(".salvaging")); }, 30000));
            service.kill();
            QVERIFY(service.waitForFinished(5000));
            QVERIFY(!QFile::exists(ready));
        }

        QProcessEnvironment slow;
        slow.insert(QStringLiteral("OVANTU_TEST_SALVAGE_PAUSE_MS"), pause);
        slow.insert(QStringLiteral("OVANTU_LOCAL_SERVICE_WAIT"), pause.toInt() > 0 ? QStringLiteral("1") : QStringLiteral("10"));
        QString output;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runApplication(dir, kKeeper, &output, QStringLiteral(OVANTU_SERVICE_PROGRAM), slow, 600000), 7);
        qInfo("start with the salvage: %lld ms for %d cases", timer.elapsed(), cases);
        QVERIFY2(output.contains(QStringLiteral("the local service is salvaging its damaged database (kept as ")),
                 qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("did not start")), qPrintable(output));
        const QRegularExpression keptCases(QStringLiteral("rows that could be read \\(users 1, cases (\\d+)\\)"));
        const auto match = keptCases.match(output);
        QVERIFY2(match.hasMatch(), qPrintable(output));
        const int kept = match.captured(1).toInt();
        qInfo("%d of %d cases kept, the damaged file %lld bytes", kept, cases,
              QFileInfo(contentOf(dir.filePath(QStringLiteral("damaged")))).size());
        QVERIFY2(kept >= cases - 2 && kept < cases, qPrintable(output)); // all but the zeroed page's
        QVERIFY2(contentOf(dir.filePath(QStringLiteral("login"))).contains(QStringLiteral("\"code\":200")),
                 qPrintable(contentOf(dir.filePath(QStringLiteral("login")))));
        const QString list = contentOf(dir.filePath(QStringLiteral("list")));
        QVERIFY2(list.contains(QStringLiteral("\"totalRowCount\":%1").arg(kept)), qPrintable(list));
        const QString damaged = contentOf(dir.filePath(QStringLiteral("damaged")));
        QVERIFY2(damaged.startsWith(database + QStringLiteral(".damaged-")) && QFile::exists(damaged),
                 qPrintable(damaged));

        // The next start finds a sound file and has told already.
        QFile::remove(dir.filePath(QStringLiteral("list")));
        QCOMPARE(runApplication(dir, kKeeper, &output, QStringLiteral(OVANTU_SERVICE_PROGRAM), slow, 60000), 7);
        QVERIFY2(!output.contains(QStringLiteral("salvag")) && !output.contains(QStringLiteral("damaged")),
                 qPrintable(output));
        QCOMPARE(contentOf(dir.filePath(QStringLiteral("damaged"))), QString());
        QVERIFY2(contentOf(dir.filePath(QStringLiteral("list"))).contains(QStringLiteral("\"totalRowCount\":%1").arg(kept)),
                 qPrintable(output));
    }

    // A salvage that ended but whose start could not hand the kept file to
    // the application (its port taken after the salvage, say): the next
    // start tells it.
    void aKeptFileNotYetToldIsToldAtTheNextStart()
    {
        QTemporaryDir dir;
        QVERIFY(writeConfig(dir, freePort()));
        const QString serviceDir = dir.filePath(QStringLiteral("data/Ovantu/Ovantu/service"));
        const QString database = serviceDir + QStringLiteral("/ovantu-service.sqlite");
        QVERIFY(QDir().mkpath(serviceDir));
        QVERIFY(writeDamagedDatabase(database, 50));
        QProcess service; // salvages, without a starter to tell
        service.setProcessEnvironment(environmentIn(dir));
        startWithTest(service, QStringLiteral(OVANTU_SERVICE_PROGRAM), {QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(QTest::qWaitFor([&] { return service.readAllStandardOutput().contains("listening on"); }, 20000));
        service.terminate();
        QVERIFY(service.waitForFinished(5000));

        QString output;
        QCOMPARE(runApplication(dir, kRecorder, &output), 7);
        QVERIFY2(output.contains(QStringLiteral("was damaged at an earlier start")), qPrintable(output));
        const QString damaged = contentOf(dir.filePath(QStringLiteral("damaged")));
        QVERIFY2(damaged.startsWith(database + QStringLiteral(".damaged-")), qPrintable(damaged));
        QCOMPARE(runApplication(dir, kRecorder, &output), 7);
        QCOMPARE(contentOf(dir.filePath(QStringLiteral("damaged"))), QString());
    }

    void theServiceEndsWhenTheWrapperIsKilled()
    {
        QTemporaryDir dir;
        const quint16 port = freePort();
        QVERIFY(writeConfig(dir, port));
        QProcess run;
        run.setProcessEnvironment(environmentIn(dir));
        startWithTest(run, QStringLiteral(OVANTU_RUNNER),
                      {QStringLiteral(OVANTU_SERVICE_PROGRAM), QStringLiteral("sleep"), QStringLiteral("4")});
        QVERIFY(QTest::qWaitFor([&] { return accepts(port); }, 5000));
        run.kill(); // no chance to stop the service itself
        QVERIFY(run.waitForFinished(2000));
        QVERIFY(QTest::qWaitFor([&] { return !accepts(port); }, 4000));
    }

    void leavesAnotherConfiguredServiceAlone()
    {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OVANTU_API_BASE_URL"), QStringLiteral("https://service.example"));
        run.setProcessEnvironment(env);
        startWithTest(run, QStringLiteral(OVANTU_RUNNER),
                      {QStringLiteral(OVANTU_SERVICE_PROGRAM), QStringLiteral("bash"), QStringLiteral("-c"),
                       QStringLiteral("echo $OVANTU_API_BASE_URL")});
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.readAllStandardOutput().trimmed(), QByteArray("https://service.example"));
    }
};

QTEST_GUILESS_MAIN(RunnerTest)
#include "runner_test.moc"
