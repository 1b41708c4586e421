#include "service/server/RequestSizeGuard.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <utility>

namespace ovantu::server {
namespace {

constexpr qsizetype kMaxChunkLine = 128; // a chunk size and its extensions, with the line end
constexpr const char* kBusy = "服务繁忙，请稍后重试";
constexpr int kDrainMs = 2000;                     // how long a refused client may keep sending
constexpr qint64 kReadChunk = 32 * 1024;           // the socket's read buffer, and what is taken from it at once
constexpr int kRequestsPerTurn = 16;               // requests of one connection answered in a turn of the event loop
constexpr int kAcceptsPerTurn = 16;                // connections accepted in a turn of the event loop
constexpr std::size_t kLargeAnswersKept = 256;     // request targets whose last answer was large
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

// The method and path of a request head: what the service's answer depends on
// besides the body and the user.
QByteArray requestTarget(const QByteArray& head)
{
    const QList<QByteArray> requestLine = head.left(head.indexOf('\n')).split(' ');
    QByteArray path = requestLine.value(1);
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    return requestLine.value(0) + ' ' + path;
}

} // namespace

// Reads one accepted socket request by request and writes its answers; keeps
// the server's books of what the connection holds.
class GuardedTcpServer::Guard final : public QObject {
public:
    Guard(GuardedTcpServer* server, QTcpSocket* socket)
        : QObject(socket)
        , m_server(server)
        , m_socket(socket)
        , m_tracker(server->m_limits, true)
        , m_phaseSince(server->m_clock.elapsed())
    {
        socket->setReadBufferSize(kReadChunk);
        connect(socket, &QTcpSocket::readyRead, this, &Guard::onReadyRead);
        connect(socket, &QTcpSocket::bytesWritten, this, &Guard::onWritten);
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            release();
            m_socket->deleteLater();
        });
        server->m_guards.push_back(this);
    }
    ~Guard() override { release(); }

    // The server is going away before its sockets.
    void detach() { m_server = nullptr; }

    // A connection that has sent nothing yet is waiting for its first head.
    RequestSizeTracker::Phase phase() const
    {
        return m_seenBytes ? m_tracker.phase() : RequestSizeTracker::Phase::Head;
    }
    qint64 phaseSince() const { return m_phaseSince; }

    // How readily the connection gives way to a new one, lowest first: one
    // already refused, one idle between requests, one whose request has not
    // arrived whole; never one whose request was received and is being
    // answered, or whose answers wait to be taken.
    enum class Standing { Refused, Idle, Arriving, Answering };
    Standing standing() const
    {
        if (m_refused)
            return Standing::Refused;
        if (m_inFlight || m_socket->bytesToWrite() > 0 || m_tracker.hasRequest())
            return Standing::Answering;
        return m_answered > 0 && phase() == RequestSizeTracker::Phase::Idle && m_offset >= m_pending.size()
                   ? Standing::Idle
                   : Standing::Arriving;
    }

    // Ends the connection on the server's initiative: a request under way is
    // answered with `status` first, an idle connection just closes.
    void end(int status, const char* msg)
    {
        if (m_tracker.phase() == RequestSizeTracker::Phase::Idle && m_tracker.unfinishedBytes() == 0
            && m_offset >= m_pending.size())
            return abort();
        refuse(httpRefusal(status, status, msg));
    }

    // Answers with `answer` and closes once the client has had a moment to
    // read it; what the client still sends meanwhile is dropped unread.
    void refuse(const QByteArray& answer)
    {
        releaseRequest();
        m_refused = true;
        m_phaseSince = now();
        (void)m_tracker.takeRequest(); // what it kept of the request goes now
        m_pending.clear();
        m_offset = 0;
        m_socket->readAll();
        write(answer);
    }

    // Closes the socket at once, whatever it holds.
    void abort()
    {
        release();
        m_socket->abort();
        m_socket->deleteLater();
    }

    // Called by the sweep: ends the connection whose time is up.
    void check(qint64 at)
    {
        const RequestLimits& limits = m_server->m_limits;
        if (m_refused) {
            if (at - m_phaseSince <= kDrainMs)
                return;
            if (m_socket->bytesToWrite() > 0)
                return abort();
            // Its answer is sent: closed in order, so the client reads it whole.
            release();
            m_socket->disconnectFromHost();
            return;
        }
        if (m_writingSince >= 0 && at - m_writingSince > limits.idleTimeoutMs)
            return abort(); // its client has left its answers untaken
        if (m_inFlight || m_tracker.hasRequest())
            return;
        const qint64 waited = at - m_phaseSince;
        switch (phase()) {
        case RequestSizeTracker::Phase::Idle:
            if (waited > limits.idleTimeoutMs && m_writingSince < 0)
                end(408, "请求超时");
            break;
        case RequestSizeTracker::Phase::Head:
            if (waited > limits.headTimeoutMs)
                end(408, "请求超时");
            break;
        case RequestSizeTracker::Phase::Body:
            if (waited > limits.bodyTimeoutMs)
                end(408, "请求超时");
            break;
        }
    }

private:
    qint64 now() const { return m_server ? m_server->m_clock.elapsed() : 0; }

    // True while the connection takes no further request: one is being
    // answered, or its client leaves more than a little of its answers untaken.
    bool held() const
    {
        return m_inFlight || !m_server
               || m_socket->bytesToWrite() > m_server->m_limits.freeReplyBytesPerConnection;
    }

    void onReadyRead()
    {
        if (m_refused) {
            m_socket->readAll(); // dropped unread
            return;
        }
        readRequests();
    }

    void onWritten()
    {
        noteUnsent();
        if (!m_refused && !held() && (m_offset < m_pending.size() || m_socket->bytesAvailable() > 0))
            later();
    }

    // Reads on in a later turn of the event loop.
    void later()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(this, [this] {
            m_scheduled = false;
            if (!m_refused)
                readRequests();
        }, Qt::QueuedConnection);
    }

    // Takes bytes from the socket, at most a read buffer at a time, and
    // hands each request to the handler as it ends, until one is being
    // answered; a few requests a turn, so every connection is read in turn.
    void readRequests()
    {
        if (m_reading)
            return; // an answer given at once, within the handler
        m_reading = true;
        int handed = 0;
        while (!m_refused && !held()) {
            if (m_tracker.hasRequest()) {
                if (handed++ == kRequestsPerTurn) {
                    later();
                    break;
                }
                hand(m_tracker.takeRequest());
                continue;
            }
            if (m_offset >= m_pending.size()) {
                const qint64 available = m_socket->bytesAvailable();
                if (available <= 0)
                    break;
                m_pending = m_socket->read(std::min<qint64>(available, kReadChunk));
                m_offset = 0;
                m_seenBytes = true;
            }
            const RequestSizeTracker::Phase before = m_tracker.phase();
            m_offset += m_tracker.feedRequest(m_pending.constData() + m_offset, m_pending.size() - m_offset);
            if (m_offset >= m_pending.size()) {
                m_pending.clear();
                m_offset = 0;
            }
            switch (m_tracker.verdict()) {
            case RequestSizeTracker::Verdict::Fine:
                break;
            case RequestSizeTracker::Verdict::TooLarge:
                refuse(httpRefusal(413, 413, "请求内容过大"));
                continue;
            case RequestSizeTracker::Verdict::HeadTooLarge:
                refuse(httpRefusal(431, 400, "请求头过大"));
                continue;
            case RequestSizeTracker::Verdict::Malformed:
                refuse(httpRefusal(400, 400, "请求格式不正确"));
                continue;
            }
            if (m_tracker.phase() != before)
                m_phaseSince = now();
            if (!charge())
                refuse(httpRefusal(503, 503, kBusy));
        }
        m_reading = false;
    }

    void hand(ReceivedRequest request)
    {
        releaseRequest();
        m_inFlight = true;
        m_target = requestTarget(request.head);
        // A request whose answer was large the last time is refused at once
        // while that answer would not fit: making it only to drop it would
        // keep every other connection waiting.
        const auto large = m_server->m_largeAnswers.find(m_target);
        if (large != m_server->m_largeAnswers.end() && !fitsReplyBudget(large->second)) {
            answered(busy(), false);
            return;
        }
        QPointer<Guard> self = this;
        m_server->m_handler(std::move(request), [self](QByteArray answer) {
            if (self)
                self->answered(std::move(answer));
        });
    }

    // Writes the answer to the request being answered, or a 503 in its place
    // when it is large and the reply budget is spent. `made`: the answer is
    // the handler's, and its size is noted for the next request alike.
    void answered(QByteArray answer, bool made = true)
    {
        if (!m_inFlight || m_refused || !m_server)
            return;
        m_inFlight = false;
        ++m_answered;
        if (made)
            noteAnswerSize(answer.size());
        if (!fitsReplyBudget(answer.size()))
            answer = busy();
        write(answer);
        answer = {};
        if (m_tracker.phase() == RequestSizeTracker::Phase::Idle)
            m_phaseSince = now(); // idle from its answer on
        if (!m_reading)
            later();
    }

    void noteAnswerSize(qsizetype size)
    {
        auto& large = m_server->m_largeAnswers;
        if (size <= m_server->m_limits.freeReplyBytesPerConnection) {
            large.erase(m_target);
            return;
        }
        if (large.size() >= kLargeAnswersKept && !large.contains(m_target))
            large.clear();
        large[m_target] = size;
    }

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

    // True when an answer of `size` bytes fits the reply budget; one always
    // does while no other connection holds any of it.
    bool fitsReplyBudget(qsizetype size) const
    {
        const RequestLimits& limits = m_server->m_limits;
        const std::int64_t others = m_server->m_replyCharged - m_replyCharge;
        const std::int64_t wanted =
            std::max<std::int64_t>(0, m_heldAnswerBytes + size - limits.freeReplyBytesPerConnection);
        return wanted <= m_replyCharge || others == 0 || others + wanted <= limits.replyBudgetBytes;
    }

    void write(const QByteArray& answer)
    {
        m_socket->write(answer);
        m_writtenBytes += answer.size();
        m_largestWritten = std::max<std::int64_t>(m_largestWritten, answer.size());
        noteUnsent();
    }

    // Brings the reply budget and the write deadline up to date with the
    // bytes the client has not yet taken. The socket keeps an answer whole
    // until its last byte is sent, so besides the unsent bytes the rest of
    // the answer being sent is charged: at most the largest written since
    // the socket last had nothing to send.
    void noteUnsent()
    {
        if (!m_server)
            return;
        const qint64 unsent = m_socket->bytesToWrite();
        if (unsent == 0)
            m_writtenBytes = m_largestWritten = 0;
        m_heldAnswerBytes = std::min<std::int64_t>(m_writtenBytes, unsent + m_largestWritten);
        const std::int64_t wanted =
            std::max<std::int64_t>(0, m_heldAnswerBytes - m_server->m_limits.freeReplyBytesPerConnection);
        m_server->m_replyCharged += wanted - m_replyCharge;
        m_replyCharge = wanted;
        if (unsent == 0)
            m_writingSince = -1;
        else if (m_writingSince < 0)
            m_writingSince = now();
    }

    void releaseRequest()
    {
        if (m_server)
            m_server->m_charged -= m_charge;
        m_charge = 0;
    }

    // Leaves the server's books: no budget held, no longer counted.
    void release()
    {
        if (!m_server)
            return;
        releaseRequest();
        m_server->m_replyCharged -= m_replyCharge;
        m_replyCharge = 0;
        auto& guards = m_server->m_guards;
        guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
        m_server = nullptr;
    }

    static QByteArray busy() { return httpRefusal(503, 503, kBusy, false); }

    GuardedTcpServer* m_server;
    QTcpSocket* m_socket;
    RequestSizeTracker m_tracker;
    QByteArray m_target; // method and path of the request being answered
    QByteArray m_pending; // bytes taken from the socket and not yet given to the tracker, from m_offset
    qsizetype m_offset = 0;
    std::int64_t m_charge = 0;      // of the request budget
    std::int64_t m_replyCharge = 0; // of the reply budget
    std::int64_t m_heldAnswerBytes = 0; // memory the socket holds of the answers written
    std::int64_t m_writtenBytes = 0;    // answers written since the socket last had nothing to send
    std::int64_t m_largestWritten = 0;  // the largest of them
    qint64 m_phaseSince;
    qint64 m_writingSince = -1; // since when the client leaves answers untaken
    int m_answered = 0;
    bool m_seenBytes = false;
    bool m_refused = false;
    bool m_inFlight = false; // a request was handed over and is not answered yet
    bool m_reading = false;
    bool m_scheduled = false;
};

RequestSizeTracker::Verdict RequestSizeTracker::feed(const char* data, qsizetype size)
{
    advance(data, size, false);
    return m_verdict;
}

qsizetype RequestSizeTracker::feedRequest(const char* data, qsizetype size)
{
    return m_ended ? 0 : advance(data, size, true);
}

ReceivedRequest RequestSizeTracker::takeRequest()
{
    m_ended = false;
    return std::exchange(m_request, {});
}

qsizetype RequestSizeTracker::advance(const char* data, qsizetype size, bool stopAtEnd)
{
    qsizetype at = 0;
    while (m_verdict == Verdict::Fine && at < size && !(stopAtEnd && m_ended)) {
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
                if (m_keep)
                    m_request.head = m_line;
                m_line.clear();
                m_ended = m_verdict == Verdict::Fine && m_state == State::Head;
            }
            break;
        }
        case State::Body:
            if (skipRemaining(size, at)) {
                m_state = State::Head;
                m_ended = true;
            }
            if (m_keep)
                m_request.body.append(data + from, at - from);
            break;
        case State::ChunkSize:
        case State::Trailer: {
            appendLine(data, size, at);
            if (m_line.size() > kMaxChunkLine && m_state == State::ChunkSize)
                m_verdict = Verdict::Malformed;
            else if (m_line.size() > m_limits.maxHeadBytes)
                m_verdict = Verdict::HeadTooLarge;
            else if (m_line.endsWith('\n')) {
                if (m_state == State::ChunkSize) {
                    m_verdict = chunkSizeLine();
                } else if (m_line.trimmed().isEmpty()) {
                    m_state = State::Head; // the empty line ends the trailer and the request
                    m_ended = true;
                }
                m_line.clear();
            }
            break;
        }
        case State::ChunkData:
            if (skipRemaining(size, at)) {
                m_state = State::ChunkDataEnd;
                m_remaining = 2;
            }
            if (m_keep)
                m_request.body.append(data + from, at - from);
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
        if (!m_keep)
            m_ended = false;
    }
    return at;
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
    // Room for the declared body at once: memory is only taken as its bytes
    // arrive, and never twice their number while the buffer grows.
    if (m_keep)
        m_request.body.reserve(static_cast<qsizetype>(length));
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

QByteArray httpRefusal(int status, int code, const char* msg, bool close)
{
    const QByteArray body = QByteArray(R"({"msg":")") + msg + R"(","code":)" + QByteArray::number(code)
                            + R"(,"succeed":false,"data":null})";
    return httpMessage(status, "application/json; charset=utf-8", body, {}, close);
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
    // A flood of new connections is taken a few at a time, so the requests
    // of those already accepted are read in between.
    if (++m_acceptedThisTurn == kAcceptsPerTurn) {
        pauseAccepting();
        QMetaObject::invokeMethod(this, [this] {
            m_acceptedThisTurn = 0;
            resumeAccepting();
        }, Qt::QueuedConnection);
    }
    const bool room = makeRoom();
    auto* guard = new Guard(this, socket);
    if (!room)
        guard->refuse(httpRefusal(503, 503, kBusy));
}

bool GuardedTcpServer::makeRoom()
{
    while (static_cast<int>(m_guards.size()) >= std::max(1, m_limits.maxConnections)) {
        Guard* chosen = nullptr;
        for (Guard* guard : m_guards) {
            if (!chosen || guard->standing() < chosen->standing()
                || (guard->standing() == chosen->standing() && guard->phaseSince() < chosen->phaseSince()))
                chosen = guard;
        }
        switch (chosen->standing()) {
        case Guard::Standing::Refused:
        case Guard::Standing::Idle:
            chosen->abort();
            break; // gone: look again
        case Guard::Standing::Arriving:
            chosen->end(503, kBusy);
            return true; // refused: it goes at the next arrival or when its drain ends
        case Guard::Standing::Answering:
            return false;
        }
    }
    return true;
}

void GuardedTcpServer::sweep()
{
    const qint64 now = m_clock.elapsed();
    const std::vector<Guard*> guards = m_guards; // ending one changes the list
    for (Guard* guard : guards) {
        if (std::find(m_guards.begin(), m_guards.end(), guard) != m_guards.end())
            guard->check(now);
    }
}

} // namespace ovantu::server
