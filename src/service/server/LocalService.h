#pragma once

#include "service/server/ServiceCore.h"
#include "service/server/ServiceStore.h"

#include <QHostAddress>
#include <QString>

#include <memory>

namespace ovantu::server {

class ServiceHttpServer;

// What the service is started with.
struct ServiceOptions {
    QHostAddress address = QHostAddress::LocalHost; // loopback unless asked otherwise
    quint16 port = 0;                               // 0: a free port chosen by the system
    QString databasePath;
    ServiceSettings settings;
};

// The service as one object: the store on its SQLite file, the core, and the
// HTTP server bound to the address. Runs on the thread's event loop.
class LocalService {
public:
    explicit LocalService(ServiceCore::LogSink log, ServiceCore::Clock clock = {});
    ~LocalService();

    // Opens the database and listens; false with `error` set when either fails.
    bool start(const ServiceOptions& options, QString* error);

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
};

} // namespace ovantu::server
