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

        QFile application(dir.filePath(QStringLiteral("application.sh")));
        QVERIFY(application.open(QIODevice::WriteOnly));
        application.write(kApplication);
        application.close();

        QProcess run;
        run.setProcessEnvironment(environmentIn(dir));
        run.setWorkingDirectory(dir.path());
        run.start(QStringLiteral(OVANTU_RUNNER),
                  {QStringLiteral(OVANTU_SERVICE_PROGRAM), QStringLiteral("bash"), application.fileName()});
        if (!run.waitForFinished(20000))
            run.kill();
        QCOMPARE(run.exitCode(), 7); // the application's own status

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
