#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>

namespace ovantu::server {

// Byte limits of one request as it arrives.
struct RequestLimits {
    qsizetype maxHeadBytes = 64 * 1024;    // request line and headers
    qsizetype maxBodyBytes = 2 * 1024 * 1024;
    qsizetype maxUploadBytes = 5 * 1024 * 1024 + 64 * 1024; // "POST /oss": the file and its form fields
};

// Follows the bytes of one connection as they arrive, request by request, and
// says when a request passes its limits: a declared Content-Length over the
// limit as soon as the headers are complete, a chunked body as soon as its
// chunks add up past it, a head that never ends. It only counts: the bytes
// themselves are read by the HTTP server.
class RequestSizeTracker {
public:
    enum class Verdict { Fine, TooLarge, HeadTooLarge, Malformed };

    explicit RequestSizeTracker(RequestLimits limits) : m_limits(limits) {}

    // Takes the next bytes of the connection; once a verdict other than Fine
    // was given, every later call gives it again.
    Verdict feed(const char* data, qsizetype size);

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
    std::int64_t m_bodyBytes = 0; // chunk bytes of the current request so far
};

// The listening socket of the service. Each connection it accepts is watched
// by a RequestSizeTracker that sees every byte before the HTTP server reads it
// (its readyRead slot is connected first): a request over its limit is
// answered with 413 (431 for an endless head, 400 for broken chunk framing)
// and the connection is closed before the HTTP server buffers the body, so
// the service's memory stays bounded whatever a client sends.
class GuardedTcpServer final : public QTcpServer {
public:
    explicit GuardedTcpServer(RequestLimits limits, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    RequestLimits m_limits;
};

} // namespace ovantu::server
