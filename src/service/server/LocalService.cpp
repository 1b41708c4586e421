#include "service/server/LocalService.h"

#include "service/server/ServerCrypto.h"
#include "service/server/ServiceHttpServer.h"

#include <QThread>

#include <algorithm>

namespace ovantu::server {
namespace {

// Password checks at once (the rest wait their turn): few enough to leave the
// answering thread a core of its own.
int checkThreads()
{
    return std::clamp(QThread::idealThreadCount() / 4, 1, 2);
}

} // namespace

LocalService::LocalService(ServiceCore::LogSink log, ServiceCore::Clock clock)
    : m_log(std::move(log))
    , m_clock(std::move(clock))
{
    m_pool.setMaxThreadCount(checkThreads());
}

LocalService::~LocalService() = default;

bool LocalService::start(const ServiceOptions& options, QString* error)
{
    try {
        m_openReport = m_store.open(options.databasePath);
    } catch (const StoreError& failure) {
        m_failure = Failure::Database;
        if (error)
            *error = QString::fromUtf8(failure.what());
        return false;
    }
    const QString opened = m_openReport.summary(options.databasePath);
    if (!opened.isEmpty() && m_log)
        m_log(opened);
    // The slow hash of a log-in runs on the pool, so every other request is
    // answered meanwhile; its outcome comes back to this thread.
    QObject* back = m_checks.get();
    QThreadPool* pool = &m_pool;
    auto check = [back, pool](const QString& password, const QString& stored, std::function<void(bool)> done) {
        pool->start([back, password, stored, done = std::move(done)] {
            const bool matches = verifyPassword(password, stored);
            QMetaObject::invokeMethod(back, [done, matches] { done(matches); }, Qt::QueuedConnection);
        });
    };
    m_core = std::make_unique<ServiceCore>(m_store, options.settings, m_log, m_clock, check);
    m_http = std::make_unique<ServiceHttpServer>(*m_core);
    // The guarded listening socket reads the requests and refuses an
    // oversized one while it arrives, before its body is held.
    RequestLimits limits = options.limits;
    limits.maxBodyBytes = options.settings.maxJsonBytes;
    limits.maxUploadBytes = options.settings.maxUploadBytes + ServiceCore::kUploadFormAllowance;
    auto* listener = new GuardedTcpServer(limits, m_http.get());
    if (!listener->listen(options.address, options.port)) {
        const bool taken = listener->serverError() == QAbstractSocket::AddressInUseError;
        m_failure = taken ? Failure::PortTaken : Failure::Listen;
        if (error)
            *error = QStringLiteral("cannot listen on %1 port %2: %3")
                         .arg(options.address.toString())
                         .arg(options.port)
                         .arg(taken ? QStringLiteral("the port is taken") : listener->errorString());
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
