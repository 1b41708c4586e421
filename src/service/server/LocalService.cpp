#include "service/server/LocalService.h"

#include "service/server/RequestSizeGuard.h"
#include "service/server/ServiceHttpServer.h"

namespace ovantu::server {

LocalService::LocalService(ServiceCore::LogSink log, ServiceCore::Clock clock)
    : m_log(std::move(log))
    , m_clock(std::move(clock))
{
}

LocalService::~LocalService() = default;

bool LocalService::start(const ServiceOptions& options, QString* error)
{
    try {
        m_store.open(options.databasePath);
    } catch (const StoreError& failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        return false;
    }
    m_core = std::make_unique<ServiceCore>(m_store, options.settings, m_log, m_clock);
    m_http = std::make_unique<ServiceHttpServer>(*m_core);
    // Qt's HTTP server reads a whole body before any handler sees the request;
    // the guarded listening socket refuses an oversized one while it arrives.
    RequestLimits limits;
    limits.maxBodyBytes = options.settings.maxJsonBytes;
    limits.maxUploadBytes = options.settings.maxUploadBytes + ServiceCore::kUploadFormAllowance;
    auto* listener = new GuardedTcpServer(limits, m_http.get());
    if (!listener->listen(options.address, options.port)) {
        if (error)
            *error = QStringLiteral("cannot listen on %1 port %2").arg(options.address.toString()).arg(options.port);
        m_http.reset();
        return false;
    }
    m_http->bind(listener);
    m_port = listener->serverPort();
    m_address = options.address;
    m_core->setFallbackBaseUrl(baseUrl());
    return true;
}

QString LocalService::baseUrl() const
{
    const QString host = m_address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + m_address.toString() + QLatin1Char(']')
                             : m_address.toString();
    return QStringLiteral("http://%1:%2").arg(host).arg(m_port);
}

} // namespace ovantu::server
