#pragma once

#include "service/server/RequestFraming.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QSocketNotifier;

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
// that one is answered and its client has taken all but about an answer of
// what was written, counting what waits unsent in the system's send queue;
// its read buffer is bounded, so a client that sends requests without
// taking its answers is held back by the network itself, and the service
// makes no answers ahead of it. A request whose client asked for it
// ("Connection: close", HTTP/1.0 without keep-alive) ends the connection
// after its answer, and a client that half-closes its side gets the answers
// to the requests it sent whole; the answer to a HEAD request is its headers
// alone.
//
// At most `maxConnections` connections are read at once. Past them a new
// connection takes the place of one that waits on its client: its client
// leaves about an answer untaken and has sent further requests behind it
// (blank lines after a request are none), or has taken nothing for 10 s (the
// one waiting longest, reset: nothing more reaches such a client; a client
// that takes a large answer, however slowly, and pauses for a few seconds is
// never one), else of an idle one (the one idle longest), else of one
// whose request has not arrived whole or not been read, a pipelined one
// waiting for its turn included (the one waiting longest, answered with
// 503); when every connection holds a request being
// answered, the new one is answered with 503 itself. One whose request was
// received from a client that takes its answers is never refused, nor is one
// whose client has half-closed: it is closed in order once the answers to
// what it sent whole are sent. A
// connection that ends after an answer (a refusal, or the last answer its
// client asked for) is closed in order: once its answer is sent its sending
// side is shut, and what its client still sends is read and dropped until
// the client closes or a short while passes.
// At most one eighth of `maxConnections` (at least one) end so at once, the
// one whose answer was sent longest ago closed first when room is needed.
// New connections are accepted as fast as they come, so that a flood never
// fills the system's queue, where other clients' connects would wait for
// TCP's retries; only when every ending connection still sends its answer
// do they wait there until one is sent. A request that would spend the
// shared buffer budget is refused with 503, an answer that would spend the
// reply budget is replaced by a 503; a head or body that takes too long is
// answered with 408, an idle connection is closed, and one whose client
// leaves its answers untaken too long (from the hand-over to the system of
// the oldest byte it has not taken: a client that takes its answer on, at
// whatever pace, is never cut for its length) is reset. A connection counts
// until its socket is closed.
class GuardedTcpServer final : public QTcpServer {
public:
    // Answers one request: `reply` takes the whole HTTP answer, at once or later.
    using Reply = std::function<void(QByteArray answer)>;
    using Handler = std::function<void(ReceivedRequest request, Reply reply)>;

    explicit GuardedTcpServer(RequestLimits limits, QObject* parent = nullptr);
    ~GuardedTcpServer() override;

    // Listens as QTcpServer::listen does, and takes the connections itself.
    bool listen(const QHostAddress& address = QHostAddress::Any, quint16 port = 0);

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Connections whose sockets are open now, those ending included.
    int connectionCount() const { return static_cast<int>(m_guards.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Guard;
    void sweep();
    // Accepts the waiting connections there is room for, a few a turn.
    void acceptWaiting();
    // Stops accepting until a connection leaves or sends its last answer.
    void waitForRoom();
    void adopt(int descriptor, bool refused);
    // A connection left or finished sending its last answer: accepting goes
    // on if it waited for room.
    void roomFreed();
    // Makes room for one more connection: a new one is taken, or taken to
    // be refused (every connection holds a request being answered), or
    // there is no room until a connection leaves.
    enum class Room { Taken, Refused, None };
    Room makeRoom();

    RequestLimits m_limits;
    Handler m_handler;
    std::vector<Guard*> m_guards;
    std::int64_t m_charged = 0;      // budget bytes the unfinished requests hold
    std::int64_t m_replyCharged = 0; // budget bytes the untaken answers hold
    std::map<QByteArray, qsizetype> m_largeAnswers; // method and routed path -> bytes of its last answer, when large
    QSocketNotifier* m_acceptor = nullptr; // a connection waits to be accepted
    bool m_waitingForRoom = false;          // one waits, and there is no room for it
    QElapsedTimer m_clock;
    QTimer m_sweep;
};

} // namespace ovantu::server
