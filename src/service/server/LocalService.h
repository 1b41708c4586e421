#pragma once

#include "service/server/GuardedTcpServer.h"
#include "service/server/ServiceCore.h"
#include "service/server/ServiceStore.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>

namespace ovantu::server {

class ServiceHttpServer;

// What the service is started with.
struct ServiceOptions {
    QHostAddress address = QHostAddress::LocalHost; // loopback unless asked otherwise
    quint16 port = 0;                               // 0: a free port chosen by the system
    QString databasePath;
    ServiceSettings settings;
    // Connections and deadlines; the body limits follow `settings`.
    RequestLimits limits;
};

// The service as one object: the store on its SQLite file, the core, and the
// HTTP server bound to the address. Runs on the thread's event loop; password
// checks run on threads of its own.
class LocalService {
public:
    // Why start() failed.
    enum class Failure { None, Database, PortTaken, Listen };

    explicit LocalService(ServiceCore::LogSink log, ServiceCore::Clock clock = {});
    ~LocalService();

    // Opens the database and listens; false with `error` set when either
    // fails. What the opening found (a damaged file kept aside, a lock) is
    // written to the log.
    bool start(const ServiceOptions& options, QString* error);
    Failure failure() const { return m_failure; }
    // What opening the database found.
    const OpenReport& openReport() const { return m_openReport; }

    quint16 port() const { return m_port; }
    // "http://<address>:<port>"
    QString baseUrl() const;

private:
    ServiceCore::LogSink m_log;
    ServiceCore::Clock m_clock;
    ServiceStore m_store;
    std::unique_ptr<ServiceCore> m_core;
    std::unique_ptr<ServiceHttpServer> m_http;
    QHostAddress m_address;
    quint16 m_port = 0;
    Failure m_failure = Failure::None;
    OpenReport m_openReport;
    // Receives the outcomes of the password checks on this thread; destroyed
    // (with what is still queued for it) before the core.
    std::unique_ptr<QObject> m_checks = std::make_unique<QObject>();
    // Destroyed first: waits for the checks still running.
    QThreadPool m_pool;
};

} // namespace ovantu::server
