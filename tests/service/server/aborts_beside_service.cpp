// A test program that fails hard: it starts the service as the service tests
// do, prints the service's process id and aborts without stopping it. The
// service must not outlive it (server_process runs it).
//
//   aborts_beside_service <folder>
//
// Everything it writes goes into <folder>, which its caller removes.
#include "ServerProcess.h"

#include <QCoreApplication>
#include <QDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The service's log folder too, and no core file of the abort.
    qputenv("TMPDIR", QFile::encodeName(folder));
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ovantu::server::testing::ServerProcess server(QDir(folder).filePath(QStringLiteral("service.sqlite")));
    if (!server.start())
        return 1;
    std::printf("%lld\n", static_cast<long long>(server.processId()));
    std::fflush(stdout);
    std::abort();
}
