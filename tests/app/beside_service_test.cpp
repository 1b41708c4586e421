// The tests that show chart pages while logged in run green while a service
// answers on the application's configured address: the application itself
// (or anything else) running beside the test command. Each test speaks only
// to a service or fake it started on its own address, and no test reaches
// the configured one.
#include "TestChild.h"
#include "server/ServerProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

// The service address of a user who configured none.
QUrl defaultServiceAddress()
{
    QFile defaults(QStringLiteral(OVANTU_DEFAULT_CONFIG));
    if (!defaults.open(QIODevice::ReadOnly))
        return {};
    return QUrl(QJsonDocument::fromJson(defaults.readAll()).object().value(QStringLiteral("apiBaseUrl")).toString());
}

bool accepts(const QUrl& address)
{
    QTcpSocket socket;
    socket.connectToHost(address.host(), static_cast<quint16>(address.port()));
    return socket.waitForConnected(1000);
}

} // namespace

class BesideServiceTest : public QObject {
    Q_OBJECT
private slots:
    void testsPassWhileAServiceAnswersOnTheConfiguredAddress()
    {
        const QUrl address = defaultServiceAddress();
        QVERIFY(address.isValid() && address.port() > 0);
        QTemporaryDir dir;
        ovantu::server::testing::ServerProcess service(
            dir.filePath(QStringLiteral("beside.sqlite")),
            {QStringLiteral("--port"), QString::number(address.port())});
        // When the port is taken, the application's own service (or another
        // program) already answers there: that is the case under test too.
        if (!service.start())
            QVERIFY2(accepts(address), "neither a service of this test nor another one answers there");
        QVERIFY(accepts(address));

        const QStringList programs = QStringLiteral(OVANTU_BESIDE_TESTS).split(QLatin1Char('|'));
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString& program : programs) {
            auto run = std::make_unique<QProcess>();
            run->setProcessChannelMode(QProcess::MergedChannels);
            ovantu::testing::startWithTest(*run, program, QStringList{});
            runs.push_back(std::move(run));
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            QProcess& run = *runs[i];
            QVERIFY2(run.waitForFinished(300000), qPrintable(programs[int(i)]));
            const QByteArray output = run.readAll();
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                     qPrintable(programs[int(i)] + QStringLiteral(" failed:\n") + QString::fromUtf8(output.right(4000))));
        }
    }
};

QTEST_GUILESS_MAIN(BesideServiceTest)
#include "beside_service_test.moc"
