#pragma once

#include "service/server/GuardedTcpServer.h"
#include "service/server/ServiceCore.h"

#include <QByteArray>
#include <QObject>

namespace ovantu::server {

// Hands every HTTP request a guarded listening socket receives to the core and
// gives back its answer. An answer may come later (a log-in's password check
// runs on another thread); a connection takes its next request once the one
// before is answered, so the answers of a connection keep the order of its
// requests.
class ServiceHttpServer final : public QObject {
public:
    explicit ServiceHttpServer(ServiceCore& core, QObject* parent = nullptr);

    // Answers the requests of every connection `listener` accepts.
    void bind(GuardedTcpServer* listener);

private:
    ServiceCore& m_core;
};

} // namespace ovantu::server
