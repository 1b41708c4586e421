#pragma once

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

// Limits of the requests as they arrive: the bytes of one request, the
// connections held at once and the memory their unfinished requests and their
// untaken answers may hold together, and how long a request may take to
// arrive and an answer to be taken.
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
    // Bytes of answers written and not yet taken by their clients, all
    // connections together beyond the first `freeReplyBytesPerConnection` of
    // each: a small answer is always written, a large one that does not fit
    // is replaced by a 503 refusal. A connection reads no further request
    // while it holds more than its free bytes of answers.
    qsizetype replyBudgetBytes = 8 * 1024 * 1024;
    qsizetype freeReplyBytesPerConnection = 64 * 1024;
    int headTimeoutMs = 10000; // from a connection's start or a request's first byte to the end of its head
    int bodyTimeoutMs = 30000; // from the end of the head to the end of the body
    // Between two requests of a connection; and for the client to take its
    // answers, from the moment the connection began holding untaken bytes.
    int idleTimeoutMs = 30000;
};

// One request as it arrived: its head (request line and headers, with the
// blank line that ends them) and its body, chunks joined.
struct ReceivedRequest {
    QByteArray head;
    QByteArray body;
};

// One HTTP/1.1 answer as sent: status line, Content-Type, Content-Length, the
// extra headers, "Connection: close" when `close` is set, and the body.
QByteArray httpMessage(int status, const QByteArray& contentType, const QByteArray& body,
                       const QList<QPair<QByteArray, QByteArray>>& headers = {}, bool close = false);
// The service's JSON envelope for a refusal made before the core sees the
// request, as such an answer.
QByteArray httpRefusal(int status, int code, const char* msg, bool close = true);

// Follows the bytes of one connection as they arrive, request by request, and
// says when a request passes its limits: a declared Content-Length over the
// limit as soon as the headers are complete, a chunked body as soon as its
// chunks add up past it, a head that never ends. Told to keep them, it also
// keeps each request's head and body and stops at its end.
class RequestSizeTracker {
public:
    enum class Verdict { Fine, TooLarge, HeadTooLarge, Malformed };

    // Where the connection stands: between requests, inside a request's head,
    // or inside its body.
    enum class Phase { Idle, Head, Body };

    explicit RequestSizeTracker(RequestLimits limits, bool keepRequests = false)
        : m_limits(limits)
        , m_keep(keepRequests)
    {
    }

    // Takes the next bytes of the connection; once a verdict other than Fine
    // was given, every later call gives it again.
    Verdict feed(const char* data, qsizetype size);
    // Takes bytes up to the end of the next request (a tracker that keeps
    // requests); how many it took. `verdict()` says how they fared and
    // `hasRequest()` whether a request ended with them.
    qsizetype feedRequest(const char* data, qsizetype size);
    Verdict verdict() const { return m_verdict; }
    bool hasRequest() const { return m_ended; }
    // The request that ended; the tracker goes on with the next one.
    ReceivedRequest takeRequest();

    Phase phase() const;
    // Bytes of the request under way (head and body so far); 0 between requests.
    std::int64_t unfinishedBytes() const { return m_requestBytes; }

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailer };
    qsizetype advance(const char* data, qsizetype size, bool stopAtEnd);
    Verdict startBody();
    Verdict chunkSizeLine();
    // Appends bytes from `at` up to and with the next line end to m_line.
    void appendLine(const char* data, qsizetype size, qsizetype& at);
    // Passes over body or chunk bytes from `at`; true once none remain.
    bool skipRemaining(qsizetype size, qsizetype& at);

    RequestLimits m_limits;
    bool m_keep = false;
    bool m_ended = false; // a kept request ended and waits to be taken
    ReceivedRequest m_request;
    State m_state = State::Head;
    Verdict m_verdict = Verdict::Fine;
    QByteArray m_line;            // the head, or the current chunk-size or trailer line
    qsizetype m_limit = 0;        // body limit of the current request
    std::int64_t m_remaining = 0; // bytes left of the body or of the chunk
    std::int64_t m_bodyBytes = 0;    // bytes after the head of the current request so far
    std::int64_t m_requestBytes = 0; // bytes of the current request so far
};

// The listening socket of the service and the reading of its connections.
// Each connection it accepts is read by a RequestSizeTracker: a request over
// its limit is answered with 413 (431 for an endless head, 400 for broken
// chunk framing) and the connection is closed before the body is held, so the
// service's memory stays bounded whatever a client sends. A connection hands
// one request at a time to the handler and reads the next only once that one
// is answered and its client has taken all but a little of the answers; the
// socket's read buffer is bounded, so a client that sends requests without
// taking its answers is held back by the network itself. Past
// `maxConnections` a new connection takes the place of an idle one (the one
// idle longest), else of one whose request has not arrived whole (the one
// waiting longest, answered with 503); one whose request was received is
// never dropped. A request that would spend the shared buffer budget is
// refused with 503, an answer that would spend the reply budget is replaced by
// a 503; a head or body that takes too long is answered with 408, an idle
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
    std::map<QByteArray, qsizetype> m_largeAnswers; // method and path -> bytes of its last answer, when large
    int m_acceptedThisTurn = 0;
    QElapsedTimer m_clock;
    QTimer m_sweep;
};

} // namespace ovantu::server
