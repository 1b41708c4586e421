#include "service/server/GuardedTcpServer.h"

#include <QPointer>
#include <QSocketNotifier>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <deque>
#include <utility>

namespace ovantu::server {
namespace {

constexpr const char* kBusy = "服务繁忙，请稍后重试";
constexpr int kDrainMs = 2000; // how long a refused client may keep sending, and a closing one linger
constexpr qint64 kReadChunk = 32 * 1024;           // the socket's read buffer, and what is taken from it at once
constexpr int kRequestsPerTurn = 16;               // requests of one connection answered in a turn of the event loop
constexpr std::size_t kLargeAnswersKept = 256;     // routed paths whose last answer was large
// Answers a connection may leave untaken, in the service and in the system's
// send queue together, before its next request waits: about one answer, so a
// client that sends requests without reading costs the service that much.
constexpr int kUntakenBytes = 8 * 1024;
// The low water of unsent bytes the system is given for a connection. Linux
// reports a socket writable only once fewer than half of it wait unsent, so
// at twice the untaken bytes above it wakes the writer just when the
// connection may read on, and one that may not sleeps.
constexpr int kLowWater = 2 * kUntakenBytes;
// How long a client that leaves more than the untaken bytes must have taken
// nothing, without having sent anything more, before its connection counts as
// waiting on it and gives way to a newcomer. A reading client's system takes
// bytes in window steps that follow its reads: it opens its window again only
// once its application has read about half of it, so at 64 KiB/s the steps
// come about 2 s apart, and a reader that pauses for 4 s on top of that takes
// nothing for about 6 s. A third of the default untaken-answer deadline
// leaves room above both; only a reader below about 20 KiB/s that pauses so
// passes it, and even then it gives way only while the service is full.
constexpr qint64 kStalledMs = 10000;
// Blank lines a client may send after a request (the framing passes over
// them before the next one) that are looked through before its connection
// counts as having sent more; beyond them it counts so.
constexpr qsizetype kBlankLinesLooked = 1024;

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

// One accepted connection's descriptor, read and written with the system's
// own calls. Qt's socket class closes a connection as soon as its client
// half-closes it, and loses what was still to be written; the service must
// still answer what such a client sent whole, and end a connection in order:
// its answer sent, its sending side shut, and what the client still sends
// read and dropped, so the system never resets it while an answer is on its
// way. Reads at most `kReadChunk` bytes ahead of its reader.
//
// What was written counts as taken once the system has sent it to the
// client: the bytes waiting in the system's send queue are counted with those
// the service still holds. The system wakes the writer only once fewer than
// `kUntakenBytes` wait unsent there (half of `kLowWater`), so a connection
// waiting for its client to take its answers is told when it has, and costs
// nothing meanwhile. Each hand-over to the system is noted with its time on
// `clock`, so the untaken bytes' age is that of the oldest one's own wait,
// however long ago the answer holding it began.
class Stream final : public QObject {
public:
    Stream(int descriptor, std::function<qint64()> clock, QObject* parent)
        : QObject(parent)
        , m_fd(descriptor)
        , m_clock(std::move(clock))
        , m_reader(descriptor, QSocketNotifier::Read, this)
        , m_writer(descriptor, QSocketNotifier::Write, this)
    {
        m_writer.setEnabled(false);
        const int lowWater = kLowWater;
        m_watchesSystem = ::setsockopt(m_fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &lowWater, sizeof lowWater) == 0;
        connect(&m_reader, &QSocketNotifier::activated, this, [this] { receive(); });
        connect(&m_writer, &QSocketNotifier::activated, this, [this] {
            if (bytesToWrite() > 0) {
                if (send())
                    notify(onBytesWritten);
                return;
            }
            // The system's queue went below half its low water, or the
            // connection failed.
            if (brokenInSystem())
                return fail();
            if (unsentInSystem() >= kUntakenBytes) {
                // A system that wakes the writer below the low water itself
                // would wake it without end while the connection is held:
                // the low water comes down to what holds it.
                const int lowWater = kUntakenBytes;
                ::setsockopt(m_fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &lowWater, sizeof lowWater);
            }
            send(); // the watch ends, or goes on
            notify(onBytesWritten);
        });
    }
    ~Stream() override { shut(false); }

    // Called from the event loop, never from within a call of the reader's.
    std::function<void()> onReadyRead;    // bytes came, or the client's end
    std::function<void()> onBytesWritten; // some of what was written was sent or taken
    std::function<void()> onBroken;       // the connection failed (reset); it is closed

    bool isOpen() const { return m_fd >= 0; }
    qint64 bytesAvailable() const { return m_in.size(); }
    // The client has sent all it will (it half-closed or closed).
    bool ended() const { return m_ended; }
    QByteArray read(qint64 most)
    {
        QByteArray taken = m_in.left(most);
        m_in.remove(0, taken.size());
        resume();
        return taken;
    }
    void drop()
    {
        m_in.clear();
        resume();
    }
    // Bytes its client sent before it was accepted, read already.
    void receivedBeforehand(const char* bytes, qsizetype size)
    {
        m_in.append(bytes, size);
        received();
    }
    // Bytes the system holds for the connection that were not read yet.
    qint64 unreadInSystem() const
    {
        int bytes = 0;
        return m_fd >= 0 && ::ioctl(m_fd, FIONREAD, &bytes) == 0 ? bytes : 0;
    }
    // Read and not yet taken, as it stands.
    const QByteArray& buffered() const { return m_in; }
    // The first `most` bytes the system holds unread, left there.
    QByteArray peekUnread(qint64 most) const
    {
        QByteArray bytes(most, Qt::Uninitialized);
        const ssize_t got = m_fd >= 0 && most > 0
                                ? ::recv(m_fd, bytes.data(), std::size_t(most), MSG_PEEK | MSG_DONTWAIT)
                                : 0;
        bytes.resize(std::max<ssize_t>(got, 0));
        return bytes;
    }

    qint64 bytesToWrite() const { return m_out.size() - m_sent; }
    // Memory the answers not yet sent hold.
    qint64 heldBytes() const { return m_out.size(); }
    // Bytes written since the connection began.
    qint64 written() const { return m_written; }
    // What the client has not taken of what was written, as it is now.
    struct Untaken {
        qint64 bytes = 0; // held by the service or waiting unsent in the system's queue
        qint64 taken = 0; // bytes the client has taken since the connection began
        // Since when the oldest untaken byte waits: when it was handed to
        // the system, or, while the service still holds it, when the system
        // last took bytes or it was written, the later; -1 when there is none.
        qint64 since = -1;
    };
    Untaken untaken()
    {
        const qint64 inSystem = unsentInSystem();
        Untaken now{bytesToWrite() + inSystem, m_handed - inSystem, -1};
        while (!m_handOvers.empty() && m_handOvers.front().end <= now.taken)
            m_handOvers.pop_front();
        if (!m_handOvers.empty())
            now.since = m_handOvers.front().at;
        else if (bytesToWrite() > 0)
            now.since = m_heldSince;
        return now;
    }
    void write(const QByteArray& bytes)
    {
        if (m_fd < 0 || m_shutWanted || bytes.isEmpty())
            return;
        if (bytesToWrite() == 0)
            m_heldSince = m_clock();
        m_out.append(bytes);
        m_written += bytes.size();
        if (send())
            later([this] { notify(onBytesWritten); });
    }
    // Tells the client that nothing follows what was written, once it is sent.
    void shutdownWrite()
    {
        m_shutWanted = true;
        if (m_fd >= 0 && bytesToWrite() == 0) {
            m_writer.setEnabled(false); // once shut, the system always calls it writable
            ::shutdown(m_fd, SHUT_WR);
        }
    }
    // Closes in order: what was written still reaches the client. What the
    // client sent and was not read is dropped first, so that closing does
    // not reset the connection.
    void close() { shut(false); }
    // Closes at once with a reset, whatever it holds.
    void abort() { shut(true); }

private:
    // Bytes written that wait in the system's send queue, not yet sent to
    // the client; none counted where the system cannot wake the writer for
    // them.
    qint64 unsentInSystem() const
    {
        int bytes = 0;
        return m_watchesSystem && m_fd >= 0 && ::ioctl(m_fd, SIOCOUTQNSD, &bytes) == 0 ? bytes : 0;
    }

    bool brokenInSystem() const
    {
        int error = 0;
        socklen_t size = sizeof error;
        return m_fd >= 0 && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0;
    }

    void resume()
    {
        if (m_fd >= 0 && !m_ended && m_in.size() < kReadChunk)
            m_reader.setEnabled(true);
    }

    void receive()
    {
        const qsizetype room = kReadChunk - m_in.size();
        if (m_fd < 0 || room <= 0) {
            m_reader.setEnabled(false);
            return;
        }
        const qsizetype before = m_in.size();
        m_in.resize(before + room);
        const ssize_t got = ::recv(m_fd, m_in.data() + before, static_cast<std::size_t>(room), 0);
        m_in.resize(before + std::max<ssize_t>(got, 0));
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (got < 0)
            return fail();
        if (got == 0)
            m_ended = true;
        received();
    }

    // Bytes or the client's end came: reading pauses while the buffer is
    // full, and stops at the end.
    void received()
    {
        if (m_ended || m_in.size() >= kReadChunk)
            m_reader.setEnabled(false);
        notify(onReadyRead);
    }

    // Sends what it can; true when some was sent. The writer waits for the
    // system while bytes remain to be sent, and while more than the low
    // water of what was sent waits unsent in the system's queue (but not
    // once the sending side is shut: nothing more is to be learnt there).
    bool send()
    {
        const qsizetype before = m_sent;
        while (m_fd >= 0 && bytesToWrite() > 0) {
            const ssize_t sent = ::send(m_fd, m_out.constData() + m_sent, static_cast<std::size_t>(bytesToWrite()),
                                        MSG_NOSIGNAL);
            if (sent > 0) {
                m_sent += sent;
                m_handed += sent;
            } else if (sent < 0 && errno == EINTR) {
                continue;
            } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                fail();
                return false;
            }
        }
        const bool progressed = m_sent > before;
        if (progressed) {
            const qint64 at = m_clock();
            if (!m_handOvers.empty() && m_handOvers.back().at == at)
                m_handOvers.back().end = m_handed;
            else
                m_handOvers.push_back({m_handed, at});
            m_heldSince = at; // what is left waits for the system from now on
        }
        if (bytesToWrite() == 0) {
            m_out.clear();
            m_sent = 0;
        } else if (m_sent >= kReadChunk && m_sent * 2 >= m_out.size()) {
            // What was sent goes, in a smaller buffer; at most half of what
            // is held is sent bytes, and each byte is copied about once.
            m_out = m_out.mid(m_sent);
            m_sent = 0;
        }
        if (m_fd < 0)
            return progressed;
        if (m_shutWanted && bytesToWrite() == 0) {
            m_writer.setEnabled(false);
            ::shutdown(m_fd, SHUT_WR);
            return progressed;
        }
        m_writer.setEnabled(bytesToWrite() > 0 || unsentInSystem() >= kUntakenBytes);
        return progressed;
    }

    void fail()
    {
        shut(false);
        later([this] { notify(onBroken); });
    }

    void shut(bool reset)
    {
        if (m_fd < 0)
            return;
        m_reader.setEnabled(false);
        m_writer.setEnabled(false);
        if (reset) {
            const linger now{1, 0};
            ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        } else if (!m_ended) {
            // Nothing follows a client's end; before it, what came is dropped.
            char scratch[4096];
            for (int i = 0; i < 64 && ::recv(m_fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0; ++i) {
            }
        }
        ::close(m_fd);
        m_fd = -1;
        m_in.clear();
        m_out.clear();
        m_sent = 0;
        m_handOvers.clear();
    }

    void notify(const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }
    void later(std::function<void()> work)
    {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }

    // The end of the bytes handed to the system at once, among all bytes
    // handed, and when they were handed.
    struct HandOver {
        qint64 end;
        qint64 at;
    };

    int m_fd;
    std::function<qint64()> m_clock; // the server's clock
    QSocketNotifier m_reader;
    QSocketNotifier m_writer;
    QByteArray m_in;      // read and not yet taken
    QByteArray m_out;     // written, sent from m_sent on
    qsizetype m_sent = 0;
    qint64 m_written = 0; // bytes written since the connection began
    qint64 m_handed = 0;  // of them, bytes handed to the system
    std::deque<HandOver> m_handOvers; // those not yet taken whole by the client, oldest first
    qint64 m_heldSince = 0; // since when the first byte the service holds waits for the system
    bool m_watchesSystem = false; // the system wakes the writer when its queue of unsent bytes runs low
    bool m_ended = false;      // the client's end was read
    bool m_shutWanted = false; // the sending side shuts once all is sent
};

} // namespace

// Reads one accepted connection request by request and writes its answers;
// keeps the server's books of what the connection holds.
class GuardedTcpServer::Guard final : public QObject {
public:
    Guard(GuardedTcpServer* server, int descriptor)
        : QObject(server)
        , m_server(server)
        , m_stream(new Stream(descriptor, [this] { return now(); }, this))
        , m_framing(server->m_limits)
        , m_phaseSince(server->m_clock.elapsed())
        , m_takenAt(m_phaseSince)
    {
        m_stream->onReadyRead = [this] { onReadyRead(); };
        m_stream->onBytesWritten = [this] { onWritten(); };
        m_stream->onBroken = [this] { gone(); };
        server->m_guards.push_back(this);
    }
    ~Guard() override { release(); }

    // The server is going away before its connections.
    void detach() { m_server = nullptr; }

    // Takes what its client sent before it was accepted, read already.
    void receivedBeforehand(const char* bytes, qsizetype size) { m_stream->receivedBeforehand(bytes, size); }

    // A connection that has sent nothing yet is waiting for its first head.
    RequestFraming::Phase phase() const
    {
        return m_seenBytes ? m_framing.phase() : RequestFraming::Phase::Head;
    }
    qint64 phaseSince() const { return m_phaseSince; }

    // Refused, or its last answer written or on its way: it is closing.
    bool leaving() const { return m_refused || m_closing; }
    // Leaving, with its answer sent and its sending side shut: closing it
    // now costs its client nothing.
    bool reclaimable() const { return leaving() && m_sendingEnded && m_stream->bytesToWrite() == 0; }
    qint64 endedSince() const { return m_endedSince; }

    // How readily a connection that is not leaving gives way to a new one,
    // lowest first: one that waits on its client (it leaves its answers
    // untaken and has sent further requests behind them, blank lines passed
    // over, or has taken nothing for `kStalledMs`, longer than a reading
    // client's window steps and pauses), one idle between requests with
    // nothing of a next request come, one whose request has not arrived
    // whole or not been read; never one whose request was received and is
    // being answered, or whose answers are on their way to a client that
    // takes them, at whatever pace, nor one whose client has sent all it
    // will (it closes once its answers are sent). `since`: since when it
    // stands so, the longest first to give way.
    enum class Standing { WaitingOnClient, Idle, Arriving, Answering };
    Standing standing(qint64* since)
    {
        *since = m_phaseSince;
        if (m_inFlight)
            return Standing::Answering;
        if (m_stream->written() == 0) // nothing written: no answer can wait
            return m_framing.hasRequest() || m_stream->ended() ? Standing::Answering : Standing::Arriving;
        const Stream::Untaken untaken = m_stream->untaken();
        if (untaken.bytes >= kUntakenBytes) {
            const qint64 at = now();
            *since = waitingOnClientSince(at, untaken);
            // A client that reads sends its next request once it has its
            // answer; one that sends on behind answers it leaves untaken
            // does not read them.
            const bool waits = sentBehind() || at - *since >= kStalledMs;
            return waits ? Standing::WaitingOnClient : Standing::Answering;
        }
        if (m_stream->bytesToWrite() > 0 || m_framing.hasRequest() || m_stream->ended())
            return Standing::Answering;
        return m_answered > 0 && nothingWaiting() ? Standing::Idle : Standing::Arriving;
    }

    // Ends the connection on the server's initiative: one with a request
    // under way, or with bytes of one waiting unread, or one not read yet, is
    // answered with `status` before it closes; an idle connection just
    // closes, and one whose client has sent all it will closes once its
    // answers are sent, as it would have by itself.
    void end(int status, const char* msg)
    {
        if (m_seenBytes && nothingWaiting())
            return finish();
        if (m_stream->ended() && !m_inFlight)
            return closeAfterAnswers();
        refuse(httpRefusal(status, status, msg));
    }

    // Answers with `answer` and closes once the answer is sent and the
    // client has had a moment to read it; what the client still sends
    // meanwhile is dropped unread.
    void refuse(const QByteArray& answer)
    {
        releaseRequest();
        m_refused = true;
        m_inFlight = false;
        m_phaseSince = now();
        m_framing.discard(); // what it kept of the request goes now
        m_pending.clear();
        m_offset = 0;
        m_stream->drop();
        write(answer);
        if (m_stream->bytesToWrite() == 0)
            endSending();
    }

    // Closes in order and leaves: what was written still reaches its client.
    void finish()
    {
        release();
        m_stream->close();
        deleteLater();
    }

    // Closes at once, whatever it holds, and leaves.
    void abort()
    {
        release();
        m_stream->abort();
        deleteLater();
    }

    // Called by the sweep: ends the connection whose time is up.
    void check(qint64 at)
    {
        const RequestLimits& limits = m_server->m_limits;
        // Its client's untaken answers, counted from the hand-over of their
        // oldest byte to the system: a client that takes them on, however
        // slowly, is never cut for a large answer's length.
        const Stream::Untaken untaken = m_stream->untaken();
        const bool untakenTooLong = untaken.since >= 0 && at - untaken.since > limits.idleTimeoutMs;
        if (leaving()) {
            if (m_stream->bytesToWrite() > 0) {
                // Its client does not take its last answer.
                const bool late = m_refused ? at - m_phaseSince > kDrainMs : untakenTooLong;
                if (late)
                    abort();
                return;
            }
            if (at - m_endedSince > kDrainMs)
                finish(); // its answer is sent: closed in order
            return;
        }
        if (untakenTooLong)
            return abort(); // its client has left its answers untaken
        (void)waitingOnClientSince(at, untaken);
        if (m_inFlight || m_framing.hasRequest())
            return;
        const qint64 waited = at - m_phaseSince;
        switch (phase()) {
        case RequestFraming::Phase::Idle:
            if (waited > limits.idleTimeoutMs && untaken.since < 0)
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

    // Once the last answer of a leaving connection is sent: the client is
    // told that nothing follows it, and the connection lingers until the
    // client closes its side (or a short while passes), its bytes read and
    // dropped, so it ends in order rather than with a reset.
    void endSending()
    {
        if (m_sendingEnded)
            return;
        m_sendingEnded = true;
        m_endedSince = now();
        m_stream->shutdownWrite();
        if (m_stream->ended())
            return finish(); // the client is done too
        if (m_server)
            m_server->roomFreed();
    }

    // The client went away (a reset): nothing more can reach it.
    void gone()
    {
        release();
        deleteLater();
    }

    // True between two requests when nothing of a next one has come: not in
    // what was read, nor in the stream's buffer, nor in the system's (blank
    // lines are none), and the client has not ended its side.
    bool nothingWaiting() const
    {
        return phase() == RequestFraming::Phase::Idle && !m_stream->ended() && !sentBehind();
    }

    // True when bytes of a further request have come, read or not. The
    // blank lines a client may send after a request are none: the framing
    // passes over them before the next request line.
    bool sentBehind() const
    {
        if (m_framing.hasRequest() || m_framing.unfinishedBytes() > 0)
            return true;
        const qint64 pending = std::max<qint64>(0, m_pending.size() - m_offset);
        const qint64 buffered = m_stream->bytesAvailable();
        const qint64 unread = m_stream->unreadInSystem();
        if (pending + buffered + unread == 0)
            return false;
        if (pending + buffered + unread > kBlankLinesLooked)
            return true;
        const QByteArray ahead = m_pending.mid(m_offset) + m_stream->buffered() + m_stream->peekUnread(unread);
        return !m_framing.onlyBlankLinesIn(ahead.constData(), ahead.size());
    }

    // True while the connection takes no further request: one is being
    // answered, or its client leaves more than about an answer untaken, in
    // the service or in the system's queue.
    bool held()
    {
        return m_inFlight || !m_server || (m_stream->written() > 0 && m_stream->untaken().bytes >= kUntakenBytes);
    }

    // Since when its client has taken none of what was written: the later of
    // the oldest untaken byte's hand-over and the last time the client was
    // seen taking bytes (`untaken` as it is at `at`; looked at by every
    // sweep and whenever the connection is weighed).
    qint64 waitingOnClientSince(qint64 at, const Stream::Untaken& untaken)
    {
        if (untaken.taken != m_takenSeen) {
            m_takenSeen = untaken.taken;
            m_takenAt = at;
        }
        return std::max(m_takenAt, untaken.since);
    }

    void onReadyRead()
    {
        if (leaving()) {
            m_stream->drop(); // dropped unread
            if (m_stream->ended() && m_sendingEnded)
                finish(); // the client has closed its side after the answer
            return;
        }
        readRequests();
    }

    void onWritten()
    {
        noteUnsent();
        if (leaving()) {
            if (m_stream->bytesToWrite() == 0)
                endSending();
            return;
        }
        if (!held()
            && (m_framing.hasRequest() || m_offset < m_pending.size() || m_stream->bytesAvailable() > 0
                || m_stream->ended()))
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
            if (!leaving())
                readRequests();
        }, Qt::QueuedConnection);
    }

    // Takes bytes from the stream, at most a read buffer at a time, and
    // hands each request to the handler as it ends, until one is being
    // answered; a few requests a turn, so every connection is read in turn.
    // Once the client has sent all it will, the requests it sent whole are
    // answered and the connection closes.
    void readRequests()
    {
        if (m_reading)
            return; // an answer given at once, within the handler
        m_reading = true;
        int handed = 0;
        while (!leaving() && !held()) {
            if (m_framing.hasRequest()) {
                hand(m_framing.takeRequest());
                ++handed;
                continue;
            }
            // The next request is read in a later turn; until then it
            // waits unread, and its connection may give way as one whose
            // request has not been read.
            if (handed == kRequestsPerTurn) {
                later();
                break;
            }
            if (m_offset >= m_pending.size()) {
                const qint64 available = m_stream->bytesAvailable();
                if (available <= 0) {
                    if (m_stream->ended())
                        closeAfterAnswers();
                    break;
                }
                m_pending = m_stream->read(std::min<qint64>(available, kReadChunk));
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

    // The client has sent all it will and every request it sent whole is
    // answered: a request it left unfinished cannot end, and the connection
    // closes once its answers are sent.
    void closeAfterAnswers()
    {
        releaseRequest();
        m_framing.discard();
        m_closing = true;
        if (m_stream->bytesToWrite() == 0)
            finish();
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
            // Its client asked for the connection to end with this answer:
            // it lingers as a refused one does.
            releaseRequest();
            m_framing.discard();
            m_closing = true;
            m_phaseSince = now();
            if (m_stream->bytesToWrite() == 0)
                endSending();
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
            std::max<std::int64_t>(0, m_stream->heldBytes() + size - limits.freeReplyBytesPerConnection);
        return wanted <= m_replyCharge || others == 0 || others + wanted <= limits.replyBudgetBytes;
    }

    void write(const QByteArray& answer)
    {
        m_stream->write(answer);
        noteUnsent();
    }

    // Brings the reply budget up to date with the bytes the service holds
    // that the client has not yet taken.
    void noteUnsent()
    {
        if (!m_server)
            return;
        const std::int64_t wanted =
            std::max<std::int64_t>(0, m_stream->heldBytes() - m_server->m_limits.freeReplyBytesPerConnection);
        m_server->m_replyCharged += wanted - m_replyCharge;
        m_replyCharge = wanted;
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
        GuardedTcpServer* server = std::exchange(m_server, nullptr);
        server->roomFreed();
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
    Stream* m_stream;
    RequestFraming m_framing;
    QByteArray m_target; // method and routed path of the request being answered
    QByteArray m_pending; // bytes taken from the stream and not yet given to the framing, from m_offset
    qsizetype m_offset = 0;
    std::int64_t m_charge = 0;      // of the request budget
    std::int64_t m_replyCharge = 0; // of the reply budget
    qint64 m_phaseSince;
    qint64 m_takenSeen = 0; // bytes seen taken by the client, the last time looked
    qint64 m_takenAt = 0;   // when the client was last seen taking bytes
    qint64 m_endedSince = 0;    // since when a leaving connection's answer is sent
    int m_answered = 0;
    bool m_seenBytes = false;
    bool m_refused = false;
    bool m_sendingEnded = false; // a leaving connection's answer is sent, and its end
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
    delete m_acceptor; // before the listening socket closes
    m_acceptor = nullptr;
    for (Guard* guard : m_guards)
        guard->detach();
}

bool GuardedTcpServer::listen(const QHostAddress& address, quint16 port)
{
    // A flood of connections must not fill the system's queue of those not
    // yet accepted: while it is full, the system drops every client's
    // connect, and the client tries again only after TCP's retries (1, 3,
    // 7 s). The queue is as deep as the system allows (net.core.somaxconn
    // caps it), and is emptied as fast as connections come.
    setListenBacklogSize(SOMAXCONN);
    if (!QTcpServer::listen(address, port))
        return false;
    // Connections are taken here, as fast as they come while there is room
    // for them (room is made by refusing others with 503).
    pauseAccepting();
    delete m_acceptor;
    m_acceptor = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_acceptor, &QSocketNotifier::activated, this, &GuardedTcpServer::acceptWaiting);
    return true;
}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    // Only if the base class accepts after all: taken as one accepted here.
    if (makeRoom() == Room::None) {
        ::close(static_cast<int>(descriptor));
        return;
    }
    adopt(static_cast<int>(descriptor), false);
}

void GuardedTcpServer::adopt(int descriptor, bool refused)
{
    if (refused) {
        (new Guard(this, descriptor))->refuse(httpRefusal(503, 503, kBusy));
        return;
    }
    // What its client sent while it waited in the queue is read now: a
    // request that came whole is handed on before any later arrival could
    // push the connection out. One whose client left without a byte is owed
    // nothing and is closed at once, without the books of a connection: a
    // flood's connections are often so by the time they are accepted.
    thread_local std::array<char, kReadChunk> scratch;
    const ssize_t got = ::recv(descriptor, scratch.data(), scratch.size(), 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        ::close(descriptor);
        return;
    }
    auto* guard = new Guard(this, descriptor);
    if (got > 0)
        guard->receivedBeforehand(scratch.data(), got);
}

void GuardedTcpServer::acceptWaiting()
{
    const int listening = static_cast<int>(socketDescriptor());
    // Taken as they come, a quarter of the room a turn: the connections
    // accepted are read in between (the acceptor fires again at the next
    // turn while more wait), and none accepted is pushed out by later
    // arrivals before its client's bytes could be read.
    const int perTurn = std::max(1, m_limits.maxConnections / 4);
    for (int taken = 0; taken < perTurn; ++taken) {
        // Room is made before a connection is taken, so the sockets stay
        // within their bound, and only for one that waits: the first of a
        // turn does (the acceptor fired), the others are looked for.
        if (taken > 0) {
            pollfd waiting{listening, POLLIN, 0};
            if (::poll(&waiting, 1, 0) != 1 || !(waiting.revents & POLLIN))
                return;
        }
        const Room room = makeRoom();
        if (room == Room::None)
            return waitForRoom(); // taken up again when a connection leaves
        const int descriptor = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                return waitForRoom(); // out of descriptors: tried again at the next sweep
            return; // none waits
        }
        adopt(descriptor, room == Room::Refused);
    }
}

void GuardedTcpServer::waitForRoom()
{
    m_waitingForRoom = true;
    m_acceptor->setEnabled(false);
}

void GuardedTcpServer::roomFreed()
{
    if (!m_waitingForRoom)
        return;
    m_waitingForRoom = false;
    QMetaObject::invokeMethod(this, [this] {
        if (m_acceptor && !m_waitingForRoom)
            m_acceptor->setEnabled(true);
    }, Qt::QueuedConnection);
}

GuardedTcpServer::Room GuardedTcpServer::makeRoom()
{
    const int most = std::max(1, m_limits.maxConnections);
    const int mostLeaving = std::max(1, most / 8);
    for (;;) {
        int active = 0;
        int leaving = 0;
        Guard* chosen = nullptr;    // the active connection that gives way first
        Guard::Standing chosenStanding = Guard::Standing::Answering;
        qint64 chosenSince = 0;
        Guard* reclaimed = nullptr; // the leaving one whose answer was sent longest ago
        for (Guard* guard : m_guards) {
            if (guard->leaving()) {
                ++leaving;
                if (guard->reclaimable() && (!reclaimed || guard->endedSince() < reclaimed->endedSince()))
                    reclaimed = guard;
                continue;
            }
            ++active;
            qint64 since = 0;
            const Guard::Standing standing = guard->standing(&since);
            if (standing == Guard::Standing::Answering)
                continue;
            if (!chosen || standing < chosenStanding || (standing == chosenStanding && since < chosenSince)) {
                chosen = guard;
                chosenStanding = standing;
                chosenSince = since;
            }
        }
        if (active < most)
            return Room::Taken;
        if (chosen && chosenStanding == Guard::Standing::WaitingOnClient) {
            // What it wrote cannot reach a client that takes nothing: it is
            // reset rather than left lingering on its unsent answers.
            chosen->abort();
            continue;
        }
        if (chosen && chosenStanding == Guard::Standing::Idle) {
            chosen->finish();
            continue; // gone: look again
        }
        // What follows leaves one more connection answered with 503 and
        // closing: there must be room among those.
        if (leaving >= mostLeaving) {
            if (!reclaimed)
                return Room::None;
            reclaimed->finish();
            continue;
        }
        if (!chosen)
            return Room::Refused; // every connection holds a request being answered
        chosen->end(503, kBusy);
    }
}

void GuardedTcpServer::sweep()
{
    const qint64 now = m_clock.elapsed();
    const std::vector<Guard*> guards = m_guards; // ending one changes the list
    for (Guard* guard : guards) {
        if (std::find(m_guards.begin(), m_guards.end(), guard) != m_guards.end())
            guard->check(now);
    }
    if (m_waitingForRoom) {
        m_waitingForRoom = false;
        if (m_acceptor)
            m_acceptor->setEnabled(true);
    }
}

} // namespace ovantu::server
