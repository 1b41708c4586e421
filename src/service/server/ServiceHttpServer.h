#pragma once

#include "service/server/ServiceCore.h"

#include <QAbstractHttpServer>

namespace ovantu::server {

// Hands every HTTP request to the core and writes its answer.
class ServiceHttpServer final : public QAbstractHttpServer {
public:
    explicit ServiceHttpServer(ServiceCore& core, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    ServiceCore& m_core;
};

} // namespace ovantu::server
