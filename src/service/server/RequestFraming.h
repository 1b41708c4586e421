#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>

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
    // is replaced by a 503 refusal.
    qsizetype replyBudgetBytes = 8 * 1024 * 1024;
    qsizetype freeReplyBytesPerConnection = 64 * 1024;
    int headTimeoutMs = 10000; // from a connection's start or a request's first byte to the end of its head
    int bodyTimeoutMs = 30000; // from the end of the head to the end of the body
    // Between two requests of a connection; and for the client to take its
    // answers, from the hand-over to the system of the oldest byte it has
    // not yet taken.
    int idleTimeoutMs = 30000;
};

// One request as it arrived, read once for the framing and the router alike.
struct ReceivedRequest {
    QByteArray method;
    // The path the router answers: percent-escapes decoded, without query or
    // fragment, the path of an absolute target ("http://host/path") too.
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers; // as received, in order
    QByteArray body;                              // chunks joined
    bool keepAlive = true; // the client may send another request on the connection after this one
};

// Reads the bytes of one connection as they arrive, request by request, and
// says when a request breaks the rules: a head that has not ended within its
// limit, a declared Content-Length over the path's limit as soon as the head
// is complete, a chunked body as soon as its bytes (data, chunk lines and
// trailer alike) pass the limit or its next chunk could not fit, a chunk or
// trailer line past its bound, any head the strict HTTP/1.1 parser refuses or
// whose framing could be read two ways (a coding other than a single final
// "chunked", lengths repeated or in a list, chunked HTTP/1.0, folded header
// lines). Every byte counts once, the last one of a head or a body included,
// so the same bytes get the same verdict however they are split. Blank lines
// before a request line are passed over.
class RequestFraming {
public:
    enum class Verdict { Fine, TooLarge, HeadTooLarge, Malformed };

    // Where the connection stands: between requests, inside a request's head,
    // or inside its body.
    enum class Phase { Idle, Head, Body };

    explicit RequestFraming(RequestLimits limits);
    ~RequestFraming();
    RequestFraming(const RequestFraming&) = delete;
    RequestFraming& operator=(const RequestFraming&) = delete;

    // Takes bytes up to the end of the next request; how many it took (none
    // while a request waits to be taken or once the verdict is not Fine).
    // `verdict()` says how they fared and `hasRequest()` whether a request
    // ended with them.
    qsizetype feed(const char* data, qsizetype size);
    Verdict verdict() const;
    bool hasRequest() const;
    // The request that ended; the framing goes on with the next one.
    ReceivedRequest takeRequest();
    // Lets go of all it holds of the request under way and of any that
    // waits to be taken; it reads no further (a Fine verdict becomes
    // Malformed: what comes next cannot be read in order).
    void discard();
    // True once for each accepted head whose client waits for "100 Continue"
    // before it sends the body.
    bool takeContinue();

    Phase phase() const;
    // Bytes of the request under way (head and body so far); 0 between
    // requests.
    std::int64_t unfinishedBytes() const;
    // True when `size` bytes at `data`, the next ones of the connection
    // after those fed, are blank lines that it would pass over between
    // requests (a last carriage return may still wait for its line feed):
    // no byte of a further request. Changes nothing.
    bool onlyBlankLinesIn(const char* data, qsizetype size) const;

private:
    struct Parser;
    std::unique_ptr<Parser> d;
};

} // namespace ovantu::server
