#include "frame/AppConfig.h"
#include "service/server/LocalService.h"
#include "service/server/ServerCommandLine.h"
#include "service/server/ServiceLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <signal.h>

#include <cstdio>

using namespace ovantu::server;

namespace {

// Exit statuses the run command tells apart.
constexpr int kExitPortTaken = 3;
constexpr int kExitDatabase = 4;

// For tests only: a file holding milliseconds added to the real clock (read at
// each use, so a test moves the service's time while it runs), and a pause at
// the start of each salvage (so a test can outlast the starter's deadline or
// cut a salvage short).
constexpr auto kTestClockFile = "OVANTU_TEST_CLOCK_FILE";
constexpr auto kTestSalvagePauseMs = "OVANTU_TEST_SALVAGE_PAUSE_MS";

ServiceCore::Clock serviceClock()
{
    const QString file = qEnvironmentVariable(kTestClockFile);
    if (file.isEmpty())
        return {};
    return [file] {
        QFile offset(file);
        const qint64 ms = offset.open(QIODevice::ReadOnly) ? offset.readAll().trimmed().toLongLong() : 0;
        return QDateTime::currentMSecsSinceEpoch() + ms;
    };
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) >= 0 && file.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt's own event loop rather than glib's: glib wakes its loop with a
    // system call for every socket it starts or stops watching and every
    // event posted, which under a connection flood is much of the service's
    // work and leaves it behind the flood.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    // The application's names, so that its config.json and data folder apply.
    QCoreApplication::setApplicationName(QStringLiteral("Ovantu"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ovantu"));

    QString message;
    bool isHelp = false;
    const auto line = parseCommandLine(QCoreApplication::arguments(), &message, &isHelp);
    if (!line) {
        std::fprintf(isHelp ? stdout : stderr, "%s\n", message.toLocal8Bit().constData());
        return isHelp ? 0 : 2;
    }
    if (line->printApiBaseUrl) {
        std::printf("%s\n", ovantu::AppConfig::instance().apiBaseUrl().toUtf8().constData());
        return 0;
    }

    ServiceLog log;
    if (!line->logFile.isEmpty() && !log.openFile(line->logFile)) {
        std::fprintf(stderr, "cannot append to the log file %s\n", line->logFile.toLocal8Bit().constData());
        return 1;
    }
    // A salvage of a large file takes a while: the starter waits while
    // "<ready file>.salvaging" names the file being salvaged.
    const QString salvaging = line->readyFile.isEmpty() ? QString() : line->readyFile + QStringLiteral(".salvaging");
    const int salvagePauseMs = qEnvironmentVariableIntValue(kTestSalvagePauseMs);
    ServiceStore::setSalvageWatch([&log, salvaging, salvagePauseMs](const QString& keptAs, bool done) {
        if (done) {
            if (!salvaging.isEmpty())
                QFile::remove(salvaging);
            return;
        }
        log.write(QStringLiteral("salvaging the rows of the damaged database kept as %1; this can take a while")
                      .arg(keptAs));
        if (!salvaging.isEmpty() && !writeFile(salvaging, keptAs.toUtf8() + '\n'))
            log.write(QStringLiteral("cannot write %1").arg(salvaging));
        if (salvagePauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(salvagePauseMs));
    });
    LocalService service([&log](const QString& text) { log.write(text); }, serviceClock());
    QString error;
    if (!service.start(line->service, &error)) {
        log.write(QStringLiteral("not started: ") + error);
        if (!line->readyFile.isEmpty()) {
            // The starter names the cause from here.
            writeFile(line->readyFile + QStringLiteral(".failed"), error.toUtf8() + '\n');
        }
        switch (service.failure()) {
        case LocalService::Failure::PortTaken:
            return kExitPortTaken;
        case LocalService::Failure::Database:
            return kExitDatabase;
        default:
            return 1;
        }
    }
    if (!line->service.address.isLoopback())
        log.write(QStringLiteral("warning: listening beyond this computer, on %1").arg(line->service.address.toString()));
    log.write(QStringLiteral("database %1").arg(line->service.databasePath));
    log.write(QStringLiteral("listening on %1").arg(service.baseUrl()));
    if (!line->readyFile.isEmpty()) {
        QByteArray text = service.baseUrl().toUtf8() + '\n';
        // The starter tells the application about a damaged database kept aside.
        const bool kept = !service.openReport().keptAs.isEmpty();
        if (kept)
            text += "damaged-database-kept-as " + service.openReport().keptAs.toUtf8() + '\n';
        // Noted as told before the file appears: the starter may run the
        // application and stop this service as soon as it reads the file.
        QSaveFile ready(line->readyFile);
        if (!ready.open(QIODevice::WriteOnly) || ready.write(text) < 0) {
            log.write(QStringLiteral("cannot write the ready file %1").arg(line->readyFile));
        } else {
            if (kept)
                ServiceStore::noteTold(line->service.databasePath); // the starter tells the application once
            if (!ready.commit())
                log.write(QStringLiteral("cannot write the ready file %1").arg(line->readyFile));
        }
    }
    QTimer watch;
    if (line->stopWithPid > 0) {
        // Polled, so that the service also ends when its starter was killed
        // without the chance to stop it.
        const auto pid = static_cast<pid_t>(line->stopWithPid);
        QObject::connect(&watch, &QTimer::timeout, &app, [pid, &log] {
            if (::kill(pid, 0) != 0 && errno == ESRCH) {
                log.write(QStringLiteral("stopping: process %1 has ended").arg(pid));
                QCoreApplication::quit();
            }
        });
        watch.start(1000);
    }
    // Ended by a signal: every answered change is already committed to the file.
    return app.exec();
}
