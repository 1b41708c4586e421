/*
 * Copies each received request into the core's own request type and turns the core's answer into
 * the HTTP message for that connection.
 */
#include "service/server/ServiceHttpServer.h"

namespace ovantu::server {

ServiceHttpServer::ServiceHttpServer(ServiceCore& core, QObject* parent)
    : QObject(parent)
    , m_core(core)
{
}

void ServiceHttpServer::bind(GuardedTcpServer* listener)
{
    listener->setHandler([this](ReceivedRequest received, GuardedTcpServer::Reply reply) {
        ServiceRequest request;
        request.method = std::move(received.method);
        request.path = std::move(received.path);
        request.headers = std::move(received.headers);
        request.body = std::move(received.body);
        received = {};
        // The reply moves into the answer callback, so it still exists when the core answers after
        // this handler has returned.
        m_core.handle(request, [reply = std::move(reply)](const ServiceResponse& out) {
            reply(httpMessage(out.httpStatus, out.contentType, out.body, out.headers));
        });
    });
}

} // namespace ovantu::server
