#include "service/server/RequestSizeGuard.h"

#include <QPointer>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <limits>
#include <utility>

namespace ovantu::server {
namespace {

constexpr const char* kBusy = "服务繁忙，请稍后重试";
constexpr int kDrainMs = 2000;                     // how long a refused client may keep sending
constexpr qint64 kReadChunk = 32 * 1024;           // the socket's read buffer, and what is taken from it at once
constexpr int kRequestsPerTurn = 16;               // requests of one connection answered in a turn of the event loop
constexpr int kAcceptsPerTurn = 16;                // connections accepted in a turn of the event loop
constexpr std::size_t kLargeAnswersKept = 256;     // routed paths whose last answer was large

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

} // namespace

// Reads one accepted socket request by request and writes its answers; keeps
// the server's books of what the connection holds.
class GuardedTcpServer::Guard final : public QObject {
public:
    Guard(GuardedTcpServer* server, QTcpSocket* socket)
        : QObject(socket)
        , m_server(server)
        , m_socket(socket)
        , m_framing(server->m_limits)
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
    RequestFraming::Phase phase() const
    {
        return m_seenBytes ? m_framing.phase() : RequestFraming::Phase::Head;
    }
    qint64 phaseSince() const { return m_phaseSince; }

    // How readily the connection gives way to a new one, lowest first: one
    // already refused or closing, one idle between requests with nothing of
    // a next request come, one whose request has not arrived whole or not
    // been read; never one whose request was received and is being answered,
    // or whose answers wait to be taken.
    enum class Standing { Refused, Idle, Arriving, Answering };
    Standing standing() const
    {
        if (m_refused || m_closing)
            return Standing::Refused;
        if (m_inFlight || m_socket->bytesToWrite() > 0 || m_framing.hasRequest())
            return Standing::Answering;
        return m_answered > 0 && nothingWaiting() ? Standing::Idle : Standing::Arriving;
    }

    // Ends the connection on the server's initiative: one with a request
    // under way, or with bytes of one waiting unread, or one not read yet, is
    // answered with `status` before it closes; an idle connection just
    // closes.
    void end(int status, const char* msg)
    {
        if (m_seenBytes && nothingWaiting())
            return close();
        refuse(httpRefusal(status, status, msg));
    }

    // Closes a connection that holds nothing unread, in order: what was
    // written to it still reaches its client.
    void close()
    {
        if (m_socket->bytesToWrite() > 0 || kernelBytesAvailable() > 0)
            return abort(); // closing would reset it anyway
        release();
        m_socket->disconnectFromHost();
    }

    // Answers with `answer` and closes once the client has had a moment to
    // read it; what the client still sends meanwhile is dropped unread.
    void refuse(const QByteArray& answer)
    {
        releaseRequest();
        m_refused = true;
        m_phaseSince = now();
        m_framing.discard(); // what it kept of the request goes now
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
        if (m_closing) {
            if (m_writingSince >= 0 && at - m_writingSince > limits.idleTimeoutMs)
                return abort(); // its client has left its last answer untaken
            if (m_socket->bytesToWrite() == 0)
                close();
            return;
        }
        if (m_writingSince >= 0 && at - m_writingSince > limits.idleTimeoutMs)
            return abort(); // its client has left its answers untaken
        if (m_inFlight || m_framing.hasRequest())
            return;
        const qint64 waited = at - m_phaseSince;
        switch (phase()) {
        case RequestFraming::Phase::Idle:
            if (waited > limits.idleTimeoutMs && m_writingSince < 0)
                end(408, "请求超时");
            break;
        case RequestFraming::Phase::Head:
            if (waited > limits.headTimeoutMs)
                end(408, "请求超时");
            break;
        case RequestFraming::Phase::Body:
            if (waited > limits.bodyTimeoutMs)
                end(408, "请求超时");
            break;
        }
    }

private:
    qint64 now() const { return m_server ? m_server->m_clock.elapsed() : 0; }

    // Tells the client of a refused connection, once its answer is sent,
    // that nothing follows it; what the client still sends is read and
    // dropped until the connection closes.
    void endSending()
    {
#ifdef Q_OS_UNIX
        if (!m_sendingEnded)
            ::shutdown(static_cast<int>(m_socket->socketDescriptor()), SHUT_WR);
#endif
        m_sendingEnded = true;
    }

    // Bytes the system holds for the socket that it has not read yet.
    qint64 kernelBytesAvailable() const
    {
#ifdef Q_OS_UNIX
        int bytes = 0;
        if (::ioctl(static_cast<int>(m_socket->socketDescriptor()), FIONREAD, &bytes) == 0)
            return bytes;
#endif
        return 0;
    }

    // True between two requests when nothing of a next one has come: not in
    // what was read, nor in the socket's buffer, nor in the system's.
    bool nothingWaiting() const
    {
        return phase() == RequestFraming::Phase::Idle && m_framing.unfinishedBytes() == 0
               && m_offset >= m_pending.size() && m_socket->bytesAvailable() == 0 && kernelBytesAvailable() == 0;
    }

    // True while the connection takes no further request: one is being
    // answered, or its client leaves more than a little of its answers untaken.
    bool held() const
    {
        return m_inFlight || !m_server
               || m_socket->bytesToWrite() > m_server->m_limits.freeReplyBytesPerConnection;
    }

    void onReadyRead()
    {
        if (m_refused || m_closing) {
            m_socket->readAll(); // dropped unread
            return;
        }
        readRequests();
    }

    void onWritten()
    {
        noteUnsent();
        if (m_refused && m_socket->bytesToWrite() == 0)
            endSending();
        if (m_closing && m_socket->bytesToWrite() == 0)
            return close();
        if (!m_refused && !m_closing && !held() && (m_offset < m_pending.size() || m_socket->bytesAvailable() > 0))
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
            if (!m_refused && !m_closing)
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
        while (!m_refused && !m_closing && !held()) {
            if (m_framing.hasRequest()) {
                if (handed++ == kRequestsPerTurn) {
                    later();
                    break;
                }
                hand(m_framing.takeRequest());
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
            const RequestFraming::Phase before = m_framing.phase();
            m_offset += m_framing.feed(m_pending.constData() + m_offset, m_pending.size() - m_offset);
            if (m_offset >= m_pending.size()) {
                m_pending.clear();
                m_offset = 0;
            }
            switch (m_framing.verdict()) {
            case RequestFraming::Verdict::Fine:
                break;
            case RequestFraming::Verdict::TooLarge:
                refuse(httpRefusal(413, 413, "请求内容过大"));
                continue;
            case RequestFraming::Verdict::HeadTooLarge:
                refuse(httpRefusal(431, 400, "请求头过大"));
                continue;
            case RequestFraming::Verdict::Malformed:
                refuse(httpRefusal(400, 400, "请求格式不正确"));
                continue;
            }
            if (m_framing.phase() != before)
                m_phaseSince = now();
            if (!charge()) {
                refuse(httpRefusal(503, 503, kBusy));
                continue;
            }
            // The head is accepted: a client that waits before sending the
            // body is told to go on.
            if (m_framing.takeContinue())
                write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        m_reading = false;
    }

    void hand(ReceivedRequest request)
    {
        releaseRequest();
        m_inFlight = true;
        m_target = request.method + ' ' + request.path.toUtf8();
        m_keepAlive = request.keepAlive;
        m_headOnly = request.method == "HEAD";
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
        write(shaped(std::move(answer)));
        if (!m_keepAlive) {
            // Its client asked for the connection to end with this answer.
            m_closing = true;
            if (m_socket->bytesToWrite() == 0)
                close();
            return;
        }
        if (m_framing.phase() == RequestFraming::Phase::Idle)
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
            0, m_framing.unfinishedBytes() - m_server->m_limits.freeBytesPerConnection);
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

    // The answer as its request asked for it: the headers alone for HEAD,
    // and "Connection: close" when the connection ends with it.
    QByteArray shaped(QByteArray answer) const
    {
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0)
            return answer;
        if (m_headOnly)
            answer.truncate(end + 4);
        if (!m_keepAlive && !answer.left(end + 2).contains("\r\nConnection: close\r\n"))
            answer.insert(end, "\r\nConnection: close");
        return answer;
    }

    GuardedTcpServer* m_server;
    QTcpSocket* m_socket;
    RequestFraming m_framing;
    QByteArray m_target; // method and routed path of the request being answered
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
    bool m_sendingEnded = false; // a refused connection's answer is sent, and its end
    bool m_closing = false;   // its last answer is written; it closes once that is sent
    bool m_keepAlive = true;  // the request being answered lets the connection go on
    bool m_headOnly = false;  // the request being answered is a HEAD request
    bool m_inFlight = false; // a request was handed over and is not answered yet
    bool m_reading = false;
    bool m_scheduled = false;
};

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
            chosen->close();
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
