#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <vector>

namespace ovantu::server {

// Limits of the requests as they arrive: the bytes of one request, the
// connections held at once and the memory their unfinished requests may hold
// together, and how long a request may take to arrive.
struct RequestLimits {
    qsizetype maxHeadBytes = 64 * 1024;    // request line and headers
    qsizetype maxBodyBytes = 2 * 1024 * 1024; // every byte after the head, chunk lines included
    qsizetype maxUploadBytes = 5 * 1024 * 1024 + 64 * 1024; // "POST /oss": the file and its form fields
    int maxConnections = 128;
    // Bytes of unfinished requests all connections may hold together beyond
    // the first `freeBytesPerConnection` of each: a small request never waits
    // on this budget, a large one is refused with 503 while it is spent.
    qsizetype bufferBudgetBytes = 16 * 1024 * 1024;
    qsizetype freeBytesPerConnection = 16 * 1024;
    int headTimeoutMs = 10000; // from a connection's start or a request's first byte to the end of its head
    int bodyTimeoutMs = 30000; // from the end of the head to the end of the body
    int idleTimeoutMs = 30000; // between two requests of a connection
};

// One HTTP/1.1 answer as sent: status line, Content-Type, Content-Length, the
// extra headers, "Connection: close" when `close` is set, and the body.
QByteArray httpMessage(int status, const QByteArray& contentType, const QByteArray& body,
                       const QList<QPair<QByteArray, QByteArray>>& headers = {}, bool close = false);

// Follows the bytes of one connection as they arrive, request by request, and
// says when a request passes its limits: a declared Content-Length over the
// limit as soon as the headers are complete, a chunked body as soon as its
// chunks add up past it, a head that never ends. It only counts: the bytes
// themselves are read by the HTTP server.
class RequestSizeTracker {
public:
    enum class Verdict { Fine, TooLarge, HeadTooLarge, Malformed };

    // Where the connection stands: between requests, inside a request's head,
    // or inside its body.
    enum class Phase { Idle, Head, Body };

    explicit RequestSizeTracker(RequestLimits limits) : m_limits(limits) {}

    // Takes the next bytes of the connection; once a verdict other than Fine
    // was given, every later call gives it again.
    Verdict feed(const char* data, qsizetype size);

    Phase phase() const;
    // Bytes of the request under way (head and body so far); 0 between requests.
    std::int64_t unfinishedBytes() const { return m_requestBytes; }

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailer };
    Verdict startBody();
    Verdict chunkSizeLine();
    // Appends bytes from `at` up to and with the next line end to m_line.
    void appendLine(const char* data, qsizetype size, qsizetype& at);
    // Passes over body or chunk bytes from `at`; true once none remain.
    bool skipRemaining(qsizetype size, qsizetype& at);

    RequestLimits m_limits;
    State m_state = State::Head;
    Verdict m_verdict = Verdict::Fine;
    QByteArray m_line;            // the head, or the current chunk-size or trailer line
    qsizetype m_limit = 0;        // body limit of the current request
    std::int64_t m_remaining = 0; // bytes left of the body or of the chunk
    std::int64_t m_bodyBytes = 0;    // bytes after the head of the current request so far
    std::int64_t m_requestBytes = 0; // bytes of the current request so far
};

// The listening socket of the service. Each connection it accepts is watched
// by a RequestSizeTracker that sees every byte before the HTTP server reads it
// (its readyRead slot is connected first): a request over its limit is
// answered with 413 (431 for an endless head, 400 for broken chunk framing)
// and the connection is closed before the HTTP server buffers the body, so
// the service's memory stays bounded whatever a client sends. The same
// watch bounds the connections: past `maxConnections` a new one takes the
// place of the one that has waited longest; a request that would spend the
// shared buffer budget is refused with 503; a head or body that takes too long
// is answered with 408 and an idle connection is closed. Every other
// connection goes on being answered meanwhile.
class GuardedTcpServer final : public QTcpServer {
public:
    explicit GuardedTcpServer(RequestLimits limits, QObject* parent = nullptr);
    ~GuardedTcpServer() override;

    // Connections watched now (those being refused and drained aside).
    int connectionCount() const { return static_cast<int>(m_guards.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Guard;
    void sweep();

    RequestLimits m_limits;
    std::vector<Guard*> m_guards;
    std::int64_t m_charged = 0; // budget bytes the unfinished requests hold
    QElapsedTimer m_clock;
    QTimer m_sweep;
};

} // namespace ovantu::server
