#include "service/server/ServiceHttpServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>

namespace ovantu::server {

ServiceHttpServer::ServiceHttpServer(ServiceCore& core, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_core(core)
{
}

bool ServiceHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    ServiceRequest in;
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    in.method = QByteArray(methods.valueToKey(static_cast<int>(request.method()))).toUpper();
    in.path = request.url().path();
    in.headers = request.headers();
    in.body = request.body();
    const ServiceResponse out = m_core.handle(in);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(out.httpStatus));
    responder.writeHeader("Content-Type", out.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(out.body.size()));
    for (const auto& [name, value] : out.headers)
        responder.writeHeader(name, value);
    responder.writeBody(out.body);
    return true;
}

void ServiceHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace ovantu::server
