#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
    return env;
}

// Runs the wrapper over the service and `script` (the application) as that
// user, in `dir`; the exit status, and what both printed.
int runApplication(const QTemporaryDir& dir, const char* script, QString* output = nullptr)
{
    QFile application(dir.filePath(QStringLiteral("application.sh")));
    if (!application.open(QIODevice::WriteOnly) || application.write(script) < 0)
        return -1;
    application.close();
    QProcess run;
    run.setProcessEnvironment(environmentIn(dir));
    run.setWorkingDirectory(dir.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(OVANTU_RUNNER),
              {QStringLiteral(OVANTU_SERVICE_PROGRAM), QStringLiteral("bash"), application.fileName()});
    if (!run.waitForFinished(20000))
        run.kill();
    if (output)
        *output = QString::fromUtf8(run.readAll());
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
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

    void theServiceEndsWhenTheWrapperIsKilled()
    {
        QTemporaryDir dir;
        const quint16 port = freePort();
        QVERIFY(writeConfig(dir, port));
        QProcess run;
        run.setProcessEnvironment(environmentIn(dir));
        run.start(QStringLiteral(OVANTU_RUNNER),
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
        run.start(QStringLiteral(OVANTU_RUNNER), {QStringLiteral(OVANTU_SERVICE_PROGRAM), QStringLiteral("bash"),
                                                  QStringLiteral("-c"), QStringLiteral("echo $OVANTU_API_BASE_URL")});
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.readAllStandardOutput().trimmed(), QByteArray("https://service.example"));
    }
};

QTEST_GUILESS_MAIN(RunnerTest)
#include "runner_test.moc"
