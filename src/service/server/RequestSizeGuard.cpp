#include "service/server/RequestSizeGuard.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace ovantu::server {
namespace {

constexpr qsizetype kMaxChunkLine = 128; // a chunk size and its extensions, with the line end
constexpr int kDrainMs = 2000;                     // how long a refused client may keep sending
constexpr std::int64_t kMaxDeclared = std::numeric_limits<std::int64_t>::max() / 16;

// The value of header `name` (lower case) in a head of "\r\n"-separated lines;
// `count` is set to how often it appears.
QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name, int& count)
{
    QByteArray value;
    count = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        if (lines[i].left(colon).trimmed().toLower() == name) {
            value = lines[i].mid(colon + 1).trimmed();
            ++count;
        }
    }
    return value;
}

// A decimal length as HTTP writes it: digits only.
std::int64_t declaredLength(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 18)
        return -1;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The service's JSON envelope for a refusal made before the core sees the request.
QByteArray refusal(int status, int code, const char* msg)
{
    const QByteArray body = QByteArray(R"({"msg":")") + msg + R"(","code":)" + QByteArray::number(code)
                            + R"(,"succeed":false,"data":null})";
    return httpMessage(status, "application/json; charset=utf-8", body, {}, true);
}

} // namespace

// Watches one accepted socket. `onArrival` runs before the HTTP server's
// readyRead slot and looks at the bytes it has not seen yet; `afterServerRead`
// runs after it and notes what the server left unread, so no byte is counted
// twice however much the server reads at a time.
class GuardedTcpServer::Guard final : public QObject {
public:
    Guard(GuardedTcpServer* server, QTcpSocket* socket)
        : QObject(socket)
        , m_server(server)
        , m_socket(socket)
        , m_tracker(server->m_limits)
        , m_phaseSince(server->m_clock.elapsed())
    {
        connect(socket, &QTcpSocket::readyRead, this, &Guard::onArrival);
        server->m_guards.push_back(this);
    }
    ~Guard() override { release(); }

    // Connected once the HTTP server has connected its own readyRead slot.
    void arm() { connect(m_socket, &QTcpSocket::readyRead, this, &Guard::afterServerRead); }
    // The server is going away before its sockets.
    void detach() { m_server = nullptr; }

    // A connection that has sent nothing yet is waiting for its first head.
    RequestSizeTracker::Phase phase() const
    {
        return m_seenBytes ? m_tracker.phase() : RequestSizeTracker::Phase::Head;
    }
    qint64 phaseSince() const { return m_phaseSince; }

    // Ends the connection on the server's initiative: a request under way is
    // answered with `status` first, an idle connection just closes.
    void end(int status, const char* msg)
    {
        if (m_tracker.phase() == RequestSizeTracker::Phase::Idle && m_tracker.unfinishedBytes() == 0) {
            release();
            m_socket->disconnectFromHost();
            return;
        }
        refuse(refusal(status, status, msg));
    }

    void refuse(const QByteArray& answer)
    {
        release();
        m_refused = true;
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        connect(m_socket, &QTcpSocket::readyRead, this, &Guard::onArrival);
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        m_socket->readAll();
        m_socket->write(answer);
        QPointer<QTcpSocket> socket = m_socket;
        QTimer::singleShot(kDrainMs, this, [socket] {
            if (socket)
                socket->disconnectFromHost();
        });
    }

private:
    void onArrival()
    {
        if (m_refused) {
            m_socket->readAll(); // dropped unread
            return;
        }
        const qsizetype available = m_socket->bytesAvailable();
        if (available <= m_unread)
            return;
        const QByteArray fresh = m_socket->peek(available).mid(m_unread);
        m_unread = available;
        m_seenBytes = true;
        const RequestSizeTracker::Phase before = m_tracker.phase();
        switch (m_tracker.feed(fresh.constData(), fresh.size())) {
        case RequestSizeTracker::Verdict::Fine:
            break;
        case RequestSizeTracker::Verdict::TooLarge:
            return refuse(refusal(413, 413, "请求内容过大"));
        case RequestSizeTracker::Verdict::HeadTooLarge:
            return refuse(refusal(431, 400, "请求头过大"));
        case RequestSizeTracker::Verdict::Malformed:
            return refuse(refusal(400, 400, "请求格式不正确"));
        }
        if (m_tracker.phase() != before || m_tracker.phase() == RequestSizeTracker::Phase::Idle)
            m_phaseSince = m_server ? m_server->m_clock.elapsed() : 0;
        if (!charge())
            refuse(refusal(503, 503, "服务繁忙，请稍后重试"));
    }

    void afterServerRead() { m_unread = std::min(m_unread, m_socket->bytesAvailable()); }

    // Charges the unfinished request's bytes beyond the free allowance to the
    // shared budget; false when they do not fit.
    bool charge()
    {
        if (!m_server)
            return true;
        const std::int64_t wanted = std::max<std::int64_t>(
            0, m_tracker.unfinishedBytes() - m_server->m_limits.freeBytesPerConnection);
        if (wanted > m_charge && m_server->m_charged - m_charge + wanted > m_server->m_limits.bufferBudgetBytes)
            return false;
        m_server->m_charged += wanted - m_charge;
        m_charge = wanted;
        return true;
    }

    // Leaves the server's books: no budget held, no longer counted.
    void release()
    {
        if (!m_server)
            return;
        m_server->m_charged -= m_charge;
        m_charge = 0;
        auto& guards = m_server->m_guards;
        guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
        m_server = nullptr;
    }

    GuardedTcpServer* m_server;
    QTcpSocket* m_socket;
    RequestSizeTracker m_tracker;
    qsizetype m_unread = 0; // bytes in the socket's buffer already given to the tracker
    std::int64_t m_charge = 0;
    qint64 m_phaseSince;
    bool m_seenBytes = false;
    bool m_refused = false;
};

RequestSizeTracker::Verdict RequestSizeTracker::feed(const char* data, qsizetype size)
{
    qsizetype at = 0;
    while (m_verdict == Verdict::Fine && at < size) {
        const State was = m_state;
        const qsizetype from = at;
        switch (m_state) {
        case State::Head: {
            appendLine(data, size, at);
            if (m_line.size() > m_limits.maxHeadBytes) {
                m_verdict = Verdict::HeadTooLarge;
            } else if (m_line == "\r\n" || m_line == "\n") {
                m_line.clear(); // blank lines before a request line are allowed
            } else if (m_line.endsWith("\r\n\r\n") || m_line.endsWith("\n\n")) {
                m_verdict = startBody();
                m_line.clear();
            }
            break;
        }
        case State::Body:
            if (skipRemaining(size, at))
                m_state = State::Head;
            break;
        case State::ChunkSize:
        case State::Trailer: {
            appendLine(data, size, at);
            if (m_line.size() > kMaxChunkLine && m_state == State::ChunkSize)
                m_verdict = Verdict::Malformed;
            else if (m_line.size() > m_limits.maxHeadBytes)
                m_verdict = Verdict::HeadTooLarge;
            else if (m_line.endsWith('\n')) {
                if (m_state == State::ChunkSize)
                    m_verdict = chunkSizeLine();
                else if (m_line.trimmed().isEmpty())
                    m_state = State::Head; // the empty line ends the trailer and the request
                m_line.clear();
            }
            break;
        }
        case State::ChunkData:
            if (skipRemaining(size, at)) {
                m_state = State::ChunkDataEnd;
                m_remaining = 2;
            }
            break;
        case State::ChunkDataEnd: {
            // The CRLF after a chunk's data.
            const char c = data[at++];
            if (c == '\n')
                m_state = State::ChunkSize;
            else if (c != '\r' || --m_remaining == 0)
                m_verdict = Verdict::Malformed;
            break;
        }
        }
        // Every byte after the head counts against the body limit: chunk data,
        // chunk-size lines with their extensions, line ends and trailers alike.
        const qsizetype consumed = at - from;
        if (was != State::Head) {
            m_bodyBytes += consumed;
            if (m_verdict == Verdict::Fine && m_bodyBytes > m_limit)
                m_verdict = Verdict::TooLarge;
        }
        m_requestBytes += consumed;
        if (m_state == State::Head && m_line.isEmpty())
            m_requestBytes = 0; // between two requests
    }
    return m_verdict;
}

void RequestSizeTracker::appendLine(const char* data, qsizetype size, qsizetype& at)
{
    const char* end = std::find(data + at, data + size, '\n');
    const qsizetype take = (end == data + size ? size : end - data + 1) - at;
    m_line.append(data + at, take);
    at += take;
}

bool RequestSizeTracker::skipRemaining(qsizetype size, qsizetype& at)
{
    const qsizetype take = static_cast<qsizetype>(std::min<std::int64_t>(m_remaining, size - at));
    at += take;
    m_remaining -= take;
    return m_remaining == 0;
}

RequestSizeTracker::Verdict RequestSizeTracker::startBody()
{
    const QList<QByteArray> lines = m_line.trimmed().split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray method = requestLine.value(0);
    QByteArray path = requestLine.value(1);
    path = path.left(path.indexOf('?') >= 0 ? path.indexOf('?') : path.size());
    m_limit = method == "POST" && path == "/oss" ? m_limits.maxUploadBytes : m_limits.maxBodyBytes;
    m_bodyBytes = 0;

    int encodings = 0;
    const QByteArray encoding = headerValue(lines, "transfer-encoding", encodings).toLower();
    if (encodings > 0) {
        if (!encoding.endsWith("chunked"))
            return Verdict::Malformed;
        m_state = State::ChunkSize;
        return Verdict::Fine;
    }
    int lengths = 0;
    const QByteArray lengthText = headerValue(lines, "content-length", lengths);
    if (lengths == 0) {
        m_state = State::Head;
        return Verdict::Fine;
    }
    const std::int64_t length = declaredLength(lengthText);
    if (lengths > 1 || length < 0)
        return length > kMaxDeclared || lengthText.size() > 18 ? Verdict::TooLarge : Verdict::Malformed;
    if (length > m_limit)
        return Verdict::TooLarge;
    m_remaining = length;
    m_state = length > 0 ? State::Body : State::Head;
    return Verdict::Fine;
}

RequestSizeTracker::Verdict RequestSizeTracker::chunkSizeLine()
{
    QByteArray sizeText = m_line.trimmed();
    const qsizetype extension = sizeText.indexOf(';');
    if (extension >= 0)
        sizeText = sizeText.left(extension).trimmed();
    if (sizeText.isEmpty())
        return Verdict::Malformed;
    if (sizeText.size() > 15)
        return Verdict::TooLarge; // far beyond any limit
    std::int64_t chunk = 0;
    for (const char c : sizeText) {
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return Verdict::Malformed;
        chunk = chunk * 16 + digit;
    }
    if (chunk == 0) {
        m_state = State::Trailer;
        return Verdict::Fine;
    }
    // Refused as soon as the chunk could not fit: its line and data on top of
    // what the body already holds.
    if (m_bodyBytes + m_line.size() + chunk > m_limit)
        return Verdict::TooLarge;
    m_remaining = chunk;
    m_state = State::ChunkData;
    return Verdict::Fine;
}

RequestSizeTracker::Phase RequestSizeTracker::phase() const
{
    if (m_state != State::Head)
        return Phase::Body;
    return m_line.isEmpty() ? Phase::Idle : Phase::Head;
}

QByteArray httpMessage(int status, const QByteArray& contentType, const QByteArray& body,
                       const QList<QPair<QByteArray, QByteArray>>& headers, bool close)
{
    QByteArray message = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
                         + "\r\nContent-Type: " + contentType + "\r\nContent-Length: "
                         + QByteArray::number(body.size()) + "\r\n";
    for (const auto& [name, value] : headers)
        message += name + ": " + value + "\r\n";
    if (close)
        message += "Connection: close\r\n";
    return message + "\r\n" + body;
}

GuardedTcpServer::GuardedTcpServer(RequestLimits limits, QObject* parent)
    : QTcpServer(parent)
    , m_limits(limits)
{
    m_clock.start();
    const int shortest = std::min({m_limits.headTimeoutMs, m_limits.bodyTimeoutMs, m_limits.idleTimeoutMs});
    m_sweep.setInterval(std::clamp(shortest / 5, 10, 250));
    connect(&m_sweep, &QTimer::timeout, this, &GuardedTcpServer::sweep);
    m_sweep.start();
}

GuardedTcpServer::~GuardedTcpServer()
{
    for (Guard* guard : m_guards)
        guard->detach();
}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (static_cast<int>(m_guards.size()) >= std::max(1, m_limits.maxConnections)) {
        // The new connection takes the place of the one that has waited longest.
        Guard* oldest = *std::min_element(m_guards.begin(), m_guards.end(), [](const Guard* a, const Guard* b) {
            return a->phaseSince() < b->phaseSince();
        });
        oldest->end(503, "服务繁忙，请稍后重试");
    }
    auto* guard = new Guard(this, socket);
    // The HTTP server takes the socket, and connects its readyRead slot, while
    // the connection is announced here; the guard's second slot comes after it.
    addPendingConnection(socket);
    guard->arm();
}

void GuardedTcpServer::sweep()
{
    const qint64 now = m_clock.elapsed();
    const std::vector<Guard*> guards = m_guards; // ending one changes the list
    for (Guard* guard : guards) {
        const qint64 waited = now - guard->phaseSince();
        switch (guard->phase()) {
        case RequestSizeTracker::Phase::Idle:
            if (waited > m_limits.idleTimeoutMs)
                guard->end(408, "请求超时");
            break;
        case RequestSizeTracker::Phase::Head:
            if (waited > m_limits.headTimeoutMs)
                guard->end(408, "请求超时");
            break;
        case RequestSizeTracker::Phase::Body:
            if (waited > m_limits.bodyTimeoutMs)
                guard->end(408, "请求超时");
            break;
        }
    }
}

} // namespace ovantu::server
