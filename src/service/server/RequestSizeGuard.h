#pragma once

#include "service/server/RequestFraming.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace ovantu::server {

// One HTTP/1.1 answer as sent: status line, Content-Type, Content-Length, the
// extra headers, "Connection: close" when `close` is set, and the body.
QByteArray httpMessage(int status, const QByteArray& contentType, const QByteArray& body,
                       const QList<QPair<QByteArray, QByteArray>>& headers = {}, bool close = false);
// The service's JSON envelope for a refusal made before the core sees the
// request, as such an answer.
QByteArray httpRefusal(int status, int code, const char* msg, bool close = true);

// The listening socket of the service and the reading of its connections.
// Each connection it accepts is read by a RequestFraming: a request over its
// limit is answered with 413 (431 for an endless head, 400 for a head or chunk
// framing it refuses) and the connection is closed before the body is held, so
// the service's memory stays bounded whatever a client sends. A connection
// hands one request at a time to the handler and reads the next only once
// that one is answered and its client has taken all but a little of the
// answers; the socket's read buffer is bounded, so a client that sends
// requests without taking its answers is held back by the network itself. A
// request whose client asked for it ("Connection: close", HTTP/1.0 without
// keep-alive) closes the connection after its answer; the answer to a HEAD
// request is its headers alone. Past `maxConnections` a new connection takes
// the place of an idle one (the one idle longest), else of one whose request
// has not arrived whole or not been read (the one waiting longest, answered
// with 503 before it closes); one whose request was received is never
// dropped. A request that would spend the shared buffer budget is refused
// with 503, an answer that would spend the reply budget is replaced by a 503;
// a head or body that takes too long is answered with 408, an idle
// connection is closed, and one whose client leaves its answers untaken too
// long is aborted. A connection counts until its socket is gone.
class GuardedTcpServer final : public QTcpServer {
public:
    // Answers one request: `reply` takes the whole HTTP answer, at once or later.
    using Reply = std::function<void(QByteArray answer)>;
    using Handler = std::function<void(ReceivedRequest request, Reply reply)>;

    explicit GuardedTcpServer(RequestLimits limits, QObject* parent = nullptr);
    ~GuardedTcpServer() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Connections whose sockets are open now.
    int connectionCount() const { return static_cast<int>(m_guards.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Guard;
    void sweep();
    // Makes room for one more connection; false when every connection holds
    // a request being answered.
    bool makeRoom();

    RequestLimits m_limits;
    Handler m_handler;
    std::vector<Guard*> m_guards;
    std::int64_t m_charged = 0;      // budget bytes the unfinished requests hold
    std::int64_t m_replyCharged = 0; // budget bytes the untaken answers hold
    std::map<QByteArray, qsizetype> m_largeAnswers; // method and routed path -> bytes of its last answer, when large
    int m_acceptedThisTurn = 0;
    QElapsedTimer m_clock;
    QTimer m_sweep;
};

} // namespace ovantu::server
