#include "service/server/ServiceHttpServer.h"

#include "service/server/RequestSizeGuard.h"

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

    auto [box, added] = m_outboxes.try_emplace(socket);
    if (added) {
        connect(socket, &QObject::destroyed, this, [this, socket] { m_outboxes.erase(socket); });
    }
    const std::uint64_t number = box->second.next++;
    box->second.answers.emplace_back();
    const QPointer<QTcpSocket> target = socket;
    m_core.handle(in, [this, target, number](const ServiceResponse& out) {
        deliver(target, number, httpMessage(out.httpStatus, out.contentType, out.body, out.headers));
    });
    return true;
}

void ServiceHttpServer::deliver(const QPointer<QTcpSocket>& socket, std::uint64_t number, QByteArray answer)
{
    if (!socket)
        return; // the client went away meanwhile
    const auto box = m_outboxes.find(socket.data());
    if (box == m_outboxes.end() || number < box->second.first)
        return;
    Outbox& outbox = box->second;
    outbox.answers[static_cast<std::size_t>(number - outbox.first)] = std::move(answer);
    while (!outbox.answers.empty() && outbox.answers.front()) {
        socket->write(*outbox.answers.front());
        outbox.answers.pop_front();
        ++outbox.first;
    }
}

void ServiceHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace ovantu::server
