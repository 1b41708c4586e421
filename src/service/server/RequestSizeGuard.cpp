#include "service/server/RequestSizeGuard.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace ovantu::server {
namespace {

constexpr qsizetype kMaxChunkLine = 1024;          // a chunk size and its extensions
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

QByteArray refusal(int status, const char* reason, int code, const char* msg)
{
    const QByteArray body = QByteArray(R"({"msg":")") + msg + R"(","code":)" + QByteArray::number(code)
                            + R"(,"succeed":false,"data":null})";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
           + "\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Watches one accepted socket. `onArrival` runs before the HTTP server's
// readyRead slot and looks at the bytes it has not seen yet; `afterServerRead`
// runs after it and notes what the server left unread, so no byte is counted
// twice however much the server reads at a time.
class ConnectionGuard final : public QObject {
public:
    ConnectionGuard(QTcpSocket* socket, RequestLimits limits)
        : QObject(socket)
        , m_socket(socket)
        , m_tracker(limits)
    {
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onArrival);
    }

    // Connected once the HTTP server has connected its own readyRead slot.
    void arm() { connect(m_socket, &QTcpSocket::readyRead, this, &ConnectionGuard::afterServerRead); }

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
        switch (m_tracker.feed(fresh.constData(), fresh.size())) {
        case RequestSizeTracker::Verdict::Fine:
            return;
        case RequestSizeTracker::Verdict::TooLarge:
            return refuse(refusal(413, "Payload Too Large", 413, "请求内容过大"));
        case RequestSizeTracker::Verdict::HeadTooLarge:
            return refuse(refusal(431, "Request Header Fields Too Large", 400, "请求头过大"));
        case RequestSizeTracker::Verdict::Malformed:
            return refuse(refusal(400, "Bad Request", 400, "请求格式不正确"));
        }
    }

    void afterServerRead() { m_unread = std::min(m_unread, m_socket->bytesAvailable()); }

    // The HTTP server no longer sees this connection: what was buffered for
    // the request is dropped, the answer is written, and whatever the client
    // still sends is read and discarded until it stops or the drain time ends.
    void refuse(const QByteArray& answer)
    {
        m_refused = true;
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        connect(m_socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onArrival);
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

    QTcpSocket* m_socket;
    RequestSizeTracker m_tracker;
    qsizetype m_unread = 0; // bytes in the socket's buffer already given to the tracker
    bool m_refused = false;
};

} // namespace

RequestSizeTracker::Verdict RequestSizeTracker::feed(const char* data, qsizetype size)
{
    qsizetype at = 0;
    while (m_verdict == Verdict::Fine && at < size) {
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

    int encodings = 0;
    const QByteArray encoding = headerValue(lines, "transfer-encoding", encodings).toLower();
    if (encodings > 0) {
        if (!encoding.endsWith("chunked"))
            return Verdict::Malformed;
        m_state = State::ChunkSize;
        m_bodyBytes = 0;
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
    m_bodyBytes += chunk;
    if (m_bodyBytes > m_limit)
        return Verdict::TooLarge;
    m_remaining = chunk;
    m_state = State::ChunkData;
    return Verdict::Fine;
}

GuardedTcpServer::GuardedTcpServer(RequestLimits limits, QObject* parent)
    : QTcpServer(parent)
    , m_limits(limits)
{
}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto* guard = new ConnectionGuard(socket, m_limits);
    // The HTTP server takes the socket, and connects its readyRead slot, while
    // the connection is announced here; the guard's second slot comes after it.
    addPendingConnection(socket);
    guard->arm();
}

} // namespace ovantu::server
