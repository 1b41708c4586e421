#include "service/server/ServiceHttpServer.h"

#include <QUrl>

namespace ovantu::server {
namespace {

// A token of HTTP (a method or a header name): visible characters but separators.
bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c <= ' ' || c >= 127 || QByteArray("\"(),/:;<=>?@[\\]{}").contains(c))
            return false;
    }
    return true;
}

} // namespace

std::optional<ServiceRequest> parseRequestHead(const QByteArray& head)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> requestLine = lines.front().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0])
        || (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0"))
        return std::nullopt;
    const QByteArray& target = requestLine[1];
    const QUrl url = QUrl::fromEncoded(target);
    if (target.isEmpty() || !url.isValid() || (!target.startsWith('/') && url.scheme().isEmpty()))
        return std::nullopt;

    ServiceRequest request;
    request.method = requestLine[0];
    request.path = url.path();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // A folded line (one that starts with a space) is refused as HTTP/1.1 allows.
        if (colon <= 0 || !isToken(line.left(colon)))
            return std::nullopt;
        request.headers.append(qMakePair(line.left(colon), line.mid(colon + 1).trimmed()));
    }
    return request;
}

ServiceHttpServer::ServiceHttpServer(ServiceCore& core, QObject* parent)
    : QObject(parent)
    , m_core(core)
{
}

void ServiceHttpServer::bind(GuardedTcpServer* listener)
{
    listener->setHandler([this](ReceivedRequest received, GuardedTcpServer::Reply reply) {
        std::optional<ServiceRequest> request = parseRequestHead(received.head);
        if (!request) {
            reply(httpRefusal(400, 400, "请求格式不正确", false));
            return;
        }
        request->body = std::move(received.body);
        received = {};
        m_core.handle(*request, [reply = std::move(reply)](const ServiceResponse& out) {
            reply(httpMessage(out.httpStatus, out.contentType, out.body, out.headers));
        });
    });
}

} // namespace ovantu::server
