#include "CoreHarness.h"
#include "Deadline.h"
#include "ServerProcess.h"

#include "service/server/LocalService.h"
#include "service/server/GuardedTcpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace ovantu::server;
using namespace ovantu::server::testing;

namespace {

QByteArray bodyOf(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Resident memory of a process in KiB, from /proc.
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Streams a request head and then body bytes from `nextPiece` over a raw
// socket until the service answers (or closes, or `maxBytes` are sent);
// records the service's peak resident memory seen meanwhile.
struct Flood {
    QByteArray answer;
    qint64 sentBodyBytes = 0;
    qint64 peakKiB = 0;
    qint64 elapsedMs = 0;
};

Flood flood(const QString& baseUrl, qint64 pid, const QByteArray& head, const std::function<QByteArray()>& nextPiece,
            qint64 maxBytes)
{
    Flood result;
    const QUrl url(baseUrl);
    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
    if (!socket.waitForConnected(5000))
        return result;
    QElapsedTimer clock;
    clock.start();
    socket.write(head);
    while (result.sentBodyBytes < maxBytes && socket.state() == QAbstractSocket::ConnectedState
           && !result.answer.contains("\r\n\r\n") && clock.elapsed() < 30000) {
        if (socket.bytesToWrite() < 1024 * 1024) {
            const QByteArray piece = nextPiece();
            socket.write(piece);
            result.sentBodyBytes += piece.size();
        }
        socket.waitForBytesWritten(20);
        socket.waitForReadyRead(1);
        result.answer += socket.readAll();
        result.peakKiB = std::max(result.peakKiB, residentKiB(pid));
    }
    socket.waitForReadyRead(2000);
    result.answer += socket.readAll();
    result.elapsedMs = clock.elapsed();
    result.peakKiB = std::max(result.peakKiB, residentKiB(pid));
    return result;
}

QByteArray postHead(const QString& path, const QByteArray& lengthHeader)
{
    return "POST " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           + lengthHeader + "\r\n\r\n";
}

// Requests one after the other on one connection, each written once the
// answer to the one before has come; everything the service answered.
QByteArray exchange(const QString& baseUrl, const QList<QByteArray>& requests)
{
    const QUrl url(baseUrl);
    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
    if (!socket.waitForConnected(5000))
        return {};
    QByteArray answer;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        socket.write(requests[i]);
        QElapsedTimer clock;
        clock.start();
        while (answer.count("HTTP/1.1 ") <= i && clock.elapsed() < 20000) {
            socket.waitForReadyRead(100);
            answer += socket.readAll();
        }
    }
    socket.waitForReadyRead(200);
    return answer + socket.readAll();
}

// A raw connection to the service.
std::unique_ptr<QTcpSocket> connectTo(const QString& baseUrl)
{
    const QUrl url(baseUrl);
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(url.host(), static_cast<quint16>(url.port()));
    socket->waitForConnected(5000);
    return socket;
}

// A connection holding the first 6 bytes of an isLogin body of 102 (the rest
// is 94 bytes and `"}`).
std::unique_ptr<QTcpSocket> unfinishedIsLogin(const QString& baseUrl)
{
    auto socket = connectTo(baseUrl);
    socket->write(postHead(QStringLiteral("/userCenter/isLogin"), "Content-Length: 102") + "{\"a\":\"");
    socket->waitForBytesWritten(1000);
    return socket;
}

// What arrives on `socket` until it holds a whole answer head or closes, or
// `timeoutMs` pass.
QByteArray awaitAnswer(QTcpSocket& socket, int timeoutMs = 20000)
{
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (!answer.contains("\r\n\r\n") && clock.elapsed() < timeoutMs
           && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(20);
        answer += socket.readAll();
    }
    socket.waitForReadyRead(50);
    return answer + socket.readAll();
}

// True once the service has closed `socket` (within `timeoutMs`).
bool closedByService(QTcpSocket& socket, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        socket.waitForReadyRead(20);
        socket.readAll();
    }
    return socket.state() != QAbstractSocket::ConnectedState;
}

const QByteArray kIsLogin = "POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}";

// The body of a request for the first page of a user's cases.
const QByteArray kFirstPage = R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})";

// Processor time (user and system, in clock ticks) of a process, or of one
// of its threads, from /proc.
qint64 cpuTicks(qint64 pid, qint64 thread = 0)
{
    QFile stat(thread ? QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(thread)
                      : QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name (which may hold spaces), from the third on.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// A new connection whose isLogin is answered while `first`, whose place it
// takes, is answered with 503; the new connection, or none (the failure
// recorded) when either answer is not so.
std::unique_ptr<QTcpSocket> takesThePlaceOf(const QString& baseUrl, QTcpSocket& first)
{
    auto taking = connectTo(baseUrl);
    taking->write(kIsLogin);
    const QByteArray answered = awaitAnswer(*taking);
    if (!QTest::qVerify(answered.startsWith("HTTP/1.1 200") && answered.contains(R"("code":401)"), "answered",
                        answered.constData(), __FILE__, __LINE__))
        return nullptr;
    const QByteArray evicted = awaitAnswer(first);
    if (!QTest::qVerify(evicted.startsWith("HTTP/1.1 503") && evicted.contains("服务繁忙，请稍后重试"), "evicted",
                        evicted.constData(), __FILE__, __LINE__))
        return nullptr;
    return taking;
}

// Sockets a process holds open, from /proc (its listening socket among them).
int socketCount(qint64 pid)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files))
        count += QFileInfo(fds.filePath(fd)).symLinkTarget().contains(QLatin1String("socket:"));
    return count;
}

// A blocking loopback socket of the system's own, for clients on a thread of
// their own; -1 when it cannot connect. Sends give up after 100 ms.
// `receiveBuffer`: the bytes the system may hold for it unread (its least
// when small), for a client that never reads.
int rawConnect(const QString& baseUrl, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopbackAddressOf(baseUrl);
    timeval wait{0, 100 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A loopback socket of the system's own whose connect is not waited for, as
// a flood opens them; -1 when it fails at once.
int connectWithoutWaiting(const QString& baseUrl)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const sockaddr_in address = loopbackAddressOf(baseUrl);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True once the first bytes of an answer wait on raw socket `fd`, left there.
bool answerWaits(int fd)
{
    char start[9];
    return ::recv(fd, start, sizeof start, MSG_PEEK | MSG_DONTWAIT) == ssize_t(sizeof start)
           && QByteArray(start, sizeof start) == "HTTP/1.1 ";
}

// Runs `work` on a thread of its own until `stop` is set.
class Hostile {
public:
    explicit Hostile(std::function<void(const std::atomic<bool>& stop)> work)
        : m_thread([this, work = std::move(work)] { work(m_stop); })
    {
    }
    ~Hostile()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The application's own limits: 10 s for a connect, 10 s more for the answer.
constexpr int kClientLimitMs = 10000;

// What became of one request sent over a fresh raw connection: the status
// of its answer, or 0 when the connection was reset or closed before a whole
// answer came, or when its connect or answer took longer than the
// application waits (`late`); the answer's body, and the time from the
// start of the connect to the whole answer.
struct Outcome {
    int status = 0;
    bool late = false;
    QByteArray body;
    qint64 ms = 0;
};

// The size of the whole answer that `answer` begins, head and body, once its
// head is in; -1 before.
qsizetype wholeAnswerSize(const QByteArray& answer)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    const QByteArray head = answer.left(end).toLower();
    const qsizetype at = head.indexOf("content-length:");
    const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
    return end + 4 + length;
}

Outcome askOnce(const QString& baseUrl, const QByteArray& request)
{
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    // One connect, as the application makes it: the system's own retries
    // within its limit, then it gives up.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const timeval limit{kClientLimitMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const sockaddr_in address = loopbackAddressOf(baseUrl);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        outcome.late = errno == EINPROGRESS || errno == ETIMEDOUT || errno == EAGAIN;
        outcome.ms = clock.elapsed();
        ::close(fd);
        return outcome;
    }
    QElapsedTimer answering;
    answering.start();
    const timeval wait{0, 100 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    qsizetype sent = 0;
    while (sent < request.size() && answering.elapsed() < kClientLimitMs) {
        const ssize_t n = ::send(fd, request.constData() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        sent += std::max<ssize_t>(n, 0);
    }
    QByteArray answer;
    char buffer[16 * 1024];
    outcome.late = true; // until the answer is whole, or the connection ends
    while (answering.elapsed() < kClientLimitMs) {
        const qsizetype whole = wholeAnswerSize(answer);
        if (whole >= 0 && answer.size() >= whole) {
            const qsizetype body = answer.indexOf("\r\n\r\n") + 4;
            outcome.status = answer.mid(9, 3).toInt();
            outcome.body = answer.mid(body, whole - body);
            outcome.late = false;
            break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            answer.append(buffer, n);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            outcome.late = false;
            break; // closed or reset before the answer was whole
        }
    }
    outcome.ms = clock.elapsed();
    ::close(fd);
    return outcome;
}

// An account with four cases of 1.5 MB each, whose list is an answer of
// 6 MB; its token (none when a case could not be stored).
QByteArray ownerOfLargeCases(ServerProcess& server, const QString& email)
{
    QNetworkAccessManager network;
    const QByteArray token = openAccount(server, network, email);
    const std::string note(1500 * 1000, 'n');
    for (int i = 0; i < 4 && !token.isEmpty(); ++i) {
        const Json body{{"dataType", 1}, {"wenShi", "大"}, {"duanYu", ""}, {"caseInfo", Json{{"note", note}}}};
        if (postOver(network, server.baseUrl + "/tessorCase/insertTessorCase", bodyOf(body), token)
                .json()
                .value("code", 0)
            != 200)
            return {};
    }
    return token;
}

// The time one isLogin takes over a fresh connection, and whether it was answered.
qint64 timedIsLogin(const QString& baseUrl, bool* answered)
{
    QElapsedTimer clock;
    clock.start();
    *answered = exchange(baseUrl, {kIsLogin}).count(R"("code":401)") == 1;
    return clock.elapsed();
}

// Raw sockets of the system's own, closed when it goes.
struct RawSockets {
    std::vector<int> fds;
    RawSockets() = default;
    RawSockets(const RawSockets&) = delete;
    RawSockets& operator=(const RawSockets&) = delete;
    ~RawSockets()
    {
        for (const int fd : fds)
            ::close(fd);
    }
    // True once the service has ended `fd` (closed or reset it); what came on it is left there.
    static bool ended(int fd)
    {
        pollfd polled{fd, POLLRDHUP, 0};
        return ::poll(&polled, 1, 0) == 1 && (polled.revents & (POLLRDHUP | POLLHUP | POLLERR));
    }
    int endedCount() const { return int(std::count_if(fds.begin(), fds.end(), &RawSockets::ended)); }
};

// Sends `request` on raw socket `fd` and waits for its whole answer; the
// answer, or what came before the connection ended or the deadline passed.
QByteArray askOn(int fd, const QByteArray& request)
{
    if (::send(fd, request.constData(), request.size(), MSG_NOSIGNAL) != request.size())
        return {};
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ovantu::testsupport::deadline()) {
        const qsizetype whole = wholeAnswerSize(answer);
        if (whole >= 0 && answer.size() >= whole)
            break;
        pollfd polled{fd, POLLIN, 0};
        if (::poll(&polled, 1, 100) != 1)
            continue;
        char buffer[16 * 1024];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR)))
            break;
        answer.append(buffer, std::max<ssize_t>(n, 0));
    }
    return answer;
}

// Bytes the service's socket towards client socket `fd` holds in the system,
// sent or not, that the client's system has not taken (the tx_queue of
// /proc/net/tcp); -1 when there is no such socket.
qint64 untakenTowards(const QString& baseUrl, int fd)
{
    sockaddr_in client{};
    socklen_t size = sizeof client;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&client), &size) != 0)
        return -1;
    const int clientPort = ntohs(client.sin_port);
    const int servicePort = QUrl(baseUrl).port();
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const auto portOf = [](const QByteArray& address) { return address.split(':').value(1).toInt(nullptr, 16); };
    for (const QByteArray& line : table.readAll().split('\n').mid(1)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && portOf(fields[1]) == servicePort && portOf(fields[2]) == clientPort)
            return fields[4].split(':').value(0).toLongLong(nullptr, 16);
    }
    return -1;
}

// The requests of an account's list of all its 2,000 cases, an answer of
// about 1.8 MB, and of its avatar of 1.5 MB; the rows are written into the
// service's file beside it, as a long use of the application leaves them.
// None when the account could not be opened or the rows not be written.
struct LargeAnswers {
    QByteArray list;
    QByteArray avatar;
};

LargeAnswers largeListAndAvatar(ServerProcess& server, const QString& databasePath)
{
    QNetworkAccessManager network;
    const QString email = QStringLiteral("taker@example.com");
    const QByteArray token = openAccount(server, network, email);
    if (token.isEmpty())
        return {};
    const QByteArray key = "user/avatar/taker.jpg";
    bool written = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(databasePath);
        if (db.open() && db.transaction()) {
            QSqlQuery user(db);
            user.prepare(QStringLiteral("SELECT user_id FROM users WHERE email = ?"));
            user.addBindValue(email);
            const qint64 id = user.exec() && user.next() ? user.value(0).toLongLong() : 0;
            QSqlQuery row(db);
            row.prepare(QStringLiteral("INSERT INTO cases (user_id, data_type, wen_shi, duan_yu, case_info, is_flag, "
                                       "created_ms, updated_ms) VALUES (?, 1, ?, '', ?, '1', ?, ?)"));
            const QString info = QString::fromStdString(Json{{"note", std::string(700, 'n')}}.dump());
            bool stored = id > 0;
            for (int i = 0; i < 2000 && stored; ++i) {
                row.addBindValue(id);
                row.addBindValue(QStringLiteral("问事%1").arg(i));
                row.addBindValue(info);
                row.addBindValue(1'700'000'000'000LL + i);
                row.addBindValue(1'700'000'000'000LL + i);
                stored = row.exec();
            }
            QSqlQuery avatar(db);
            avatar.prepare(QStringLiteral("INSERT INTO objects (object_key, user_id, content_type, content) "
                                          "VALUES (?, ?, 'image/png', ?)"));
            avatar.addBindValue(QString::fromLatin1(key));
            avatar.addBindValue(id);
            avatar.addBindValue(QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(1500 * 1000, 'p'));
            written = stored && avatar.exec() && db.commit();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    if (!written)
        return {};
    const QByteArray all = R"({"createdTm":1,"pageNo":1,"pageSize":2000,"dataType":1,"wenShi":""})";
    return {postHead(QStringLiteral("/tessorCase/getTessorCaseList"),
                     "Authorization: " + token + "\r\nContent-Length: " + QByteArray::number(all.size()))
                + all,
            "GET /oss/" + key + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"};
}

// How a client takes an answer: `step` bytes, then a wait of `everyMs`, step
// after step, or, with no step, all as it comes; and one pause of `pauseMs`
// once its first `pauseAfter` bytes are in. With `stopAfter`, it takes
// nothing more once that many bytes are in and waits for the service to end
// the connection.
struct Pace {
    const char* name;
    qsizetype step = 0;
    int everyMs = 0;
    int pauseMs = 0;
    qsizetype pauseAfter = 0;
    qsizetype stopAfter = 0;
};

// How a client ends its request: with nothing more, with an empty line after
// it, or by half-closing its side once it is sent.
enum class After { Nothing, EmptyLine, HalfClose };

// What became of an answer asked for on a fresh connection and taken at a pace.
struct Taken {
    int status = 0;
    qsizetype bytes = 0;
    bool whole = false; // the answer came whole, its body as long as its head said
    bool cut = false;   // the connection was reset or closed before
    qint64 ms = 0;
    // The bytes that came after the whole answer; after an empty line or a
    // half-close, until the service ended the connection, and whether it
    // closed it in order (not reset).
    qsizetype beyond = 0;
    bool closedInOrder = false;
    // For a client that stops taking: when half of what it took was in.
    qint64 halfwayMs = -1;
};

Taken takeAtPace(const QString& baseUrl, const QByteArray& request, const Pace& pace, After after = After::Nothing)
{
    Taken taken;
    QElapsedTimer clock;
    clock.start();
    const int fd = rawConnect(baseUrl);
    const timeval wait{0, 100 * 1000};
    const QByteArray sent = after == After::EmptyLine ? request + "\r\n" : request;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0
        || ::send(fd, sent.constData(), sent.size(), MSG_NOSIGNAL) != sent.size()
        || (after == After::HalfClose && ::shutdown(fd, SHUT_WR) != 0)) {
        taken.cut = true;
        if (fd >= 0)
            ::close(fd);
        return taken;
    }
    // Past the untaken-answer deadline of every row, so that what ends an
    // answer early is the service.
    const qint64 limitMs = 120000;
    QByteArray answer;
    qsizetype whole = -1;
    bool paused = false;
    std::vector<char> buffer(64 * 1024);
    while (!taken.whole && !taken.cut && clock.elapsed() < limitMs) {
        const qsizetype want = pace.step > 0 ? pace.step : qsizetype(buffer.size());
        for (qsizetype got = 0; got < want && !taken.whole && !taken.cut && clock.elapsed() < limitMs;) {
            const ssize_t n = ::recv(fd, buffer.data(), std::size_t(std::min<qsizetype>(want - got, buffer.size())), 0);
            if (n > 0) {
                answer.append(buffer.data(), n);
                got += n;
                if (whole < 0)
                    whole = wholeAnswerSize(answer);
                taken.whole = whole >= 0 && answer.size() >= whole;
                if (pace.stopAfter > 0 && taken.halfwayMs < 0 && answer.size() >= pace.stopAfter / 2)
                    taken.halfwayMs = clock.elapsed();
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                taken.cut = true;
            } else if (pace.step == 0 && got > 0) {
                break; // all that came
            }
        }
        // Kept on purpose: the client's pace, and its pause.
        if (pace.step > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pace.everyMs));
        if (!paused && pace.pauseMs > 0 && answer.size() >= pace.pauseAfter && !taken.whole) {
            paused = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(pace.pauseMs));
        }
        if (pace.stopAfter > 0 && answer.size() >= pace.stopAfter && !taken.whole && !taken.cut) {
            while (!RawSockets::ended(fd) && clock.elapsed() < limitMs) {
                pollfd polled{fd, POLLRDHUP, 0};
                ::poll(&polled, 1, 20);
            }
            taken.cut = RawSockets::ended(fd);
        }
    }
    taken.status = answer.mid(9, 3).toInt();
    taken.bytes = whole >= 0 ? std::min(answer.size(), whole) : answer.size();
    taken.beyond = answer.size() - taken.bytes;
    taken.ms = clock.elapsed();
    // A client that sent more than its request reads on until the service
    // ends the connection: a half-closed one once its answer is sent, one
    // idle after its answer once a newcomer takes its place or its idle
    // deadline passes.
    while (after != After::Nothing && taken.whole && clock.elapsed() < limitMs) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n > 0) {
            taken.beyond += n;
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            taken.closedInOrder = n == 0;
            break;
        }
    }
    ::close(fd);
    return taken;
}

// Runs a flood of 400 connections that send nothing, each opened again once
// the service ends it, until `stop`: `refused` counts those answered with
// 503, `ended` those the service ended.
void silentFlood(const QString& url, std::atomic<int>& refused, std::atomic<int>& ended, const std::atomic<bool>& stop)
{
    constexpr std::size_t kFlood = 400;
    std::vector<pollfd> polled(kFlood, pollfd{-1, short(POLLIN | POLLRDHUP), 0});
    while (!stop) {
        for (pollfd& p : polled) {
            if (p.fd < 0)
                p.fd = connectWithoutWaiting(url);
        }
        ::poll(polled.data(), polled.size(), 50);
        for (pollfd& p : polled) {
            if (p.fd < 0 || p.revents == 0)
                continue;
            char start[4096];
            const ssize_t n = ::recv(p.fd, start, sizeof start, MSG_DONTWAIT);
            refused += n >= 12 && QByteArray(start, 12) == "HTTP/1.1 503";
            if (n > 0 && !(p.revents & (POLLRDHUP | POLLHUP | POLLERR)))
                continue;
            ::close(p.fd);
            p.fd = -1;
            ++ended;
        }
    }
    for (const pollfd& p : polled) {
        if (p.fd >= 0)
            ::close(p.fd);
    }
}

// A service over a fresh database holding an account's list and avatar (as
// `largeListAndAvatar` writes them), full with a flood of 400 connections
// that send nothing (`silentFlood`) once started: the flood's newcomers take
// the places of its older connections, which are answered with 503.
class FloodedService {
public:
    explicit FloodedService(QStringList arguments = {})
        : m_server(m_dir.filePath(QStringLiteral("service.sqlite")), std::move(arguments))
    {
    }

    // Starts the service and the flood; true once the service is full.
    bool start()
    {
        if (!m_server.start())
            return false;
        large = largeListAndAvatar(m_server, m_dir.filePath(QStringLiteral("service.sqlite")));
        if (large.list.isEmpty())
            return false;
        url = m_server.baseUrl;
        m_flood = std::make_unique<Hostile>(
            [this](const std::atomic<bool>& stop) { silentFlood(url, refused, ended, stop); });
        return QTest::qWaitFor([&] { return refused >= 400; }, ovantu::testsupport::deadline());
    }

    LargeAnswers large;
    QString url;
    std::atomic<int> refused{0}; // the flood's connections answered with 503
    std::atomic<int> ended{0};   // of them, and of the others, those the service ended

private:
    QTemporaryDir m_dir;
    ServerProcess m_server;
    std::unique_ptr<Hostile> m_flood; // stopped before the service
};

// An answer asked for on a fresh connection at a pace, and what became of it.
struct Asked {
    Asked(const Pace& pace, const char* what, const QByteArray& request, After after = After::Nothing)
        : pace(pace)
        , what(what)
        , request(request)
        , after(after)
    {
    }
    const Pace& pace;
    const char* what;
    const QByteArray& request;
    After after;
    Taken taken;
    int busy = 0; // answered 503 before its request was read
};

// Takes each answer of `asked` on a thread of its own, all at once; one
// refused before its request was read is asked again, as its user would.
void takeTogether(const QString& url, std::vector<Asked>& asked)
{
    std::vector<std::thread> takers;
    for (Asked& a : asked) {
        takers.emplace_back([&url, &a] {
            do {
                a.taken = takeAtPace(url, a.request, a.pace, a.after);
            } while (a.taken.whole && a.taken.status == 503 && ++a.busy < 20);
        });
    }
    for (std::thread& t : takers)
        t.join();
}

// One line for each answer of `asked`: how it was taken and what came of it.
QString describe(const std::vector<Asked>& asked)
{
    static const char* const afterNames[] = {"", " with an empty line after it", " half-closed"};
    QStringList seen;
    for (const Asked& a : asked) {
        seen << QStringLiteral("%1%2 taken %3: %4, %5 bytes%6 in %7 ms, %8 times answered 503 first%9")
                    .arg(QLatin1String(a.what), QLatin1String(afterNames[int(a.after)]), QLatin1String(a.pace.name))
                    .arg(a.taken.status)
                    .arg(a.taken.bytes)
                    .arg(a.taken.cut ? ", cut" : a.taken.whole ? ", whole" : ", unfinished")
                    .arg(a.taken.ms)
                    .arg(a.busy)
                    .arg(a.after == After::Nothing ? QString()
                                                   : QStringLiteral(", then %1 bytes and %2")
                                                           .arg(a.taken.beyond)
                                                           .arg(a.taken.closedInOrder ? "an orderly close"
                                                                                      : "no orderly close"));
    }
    return seen.join(QStringLiteral("; "));
}

} // namespace

class LimitsTest : public QObject {
    Q_OBJECT
private slots:
    // A declared 1 GiB body is answered with 413 at once, and a chunked body
    // is cut off once it passes 2 MiB; the service stays under 40 MiB above
    // its resident memory before (it would hold the whole body otherwise).
    void oversizedBodiesAreRefusedWhileTheyArrive()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(server.start());
        const qint64 pid = server.processId();
        QNetworkAccessManager network;
        QCOMPARE(postOver(network, server.baseUrl + "/userCenter/isLogin", "{}").status, 200);
        const qint64 baseline = residentKiB(pid);
        QVERIFY(baseline > 0);
        const qint64 boundKiB = baseline + 40 * 1024;
        const QByteArray piece(64 * 1024, 'x');

        const Flood declared = flood(server.baseUrl, pid,
                                     postHead(QStringLiteral("/tessorCase/insertTessorCase"),
                                              "Content-Length: 1073741824"),
                                     [&] { return piece; }, qint64(1) << 30);
        QVERIFY2(declared.answer.startsWith("HTTP/1.1 413"), declared.answer.left(200).constData());
        QVERIFY(declared.answer.contains(R"("code":413)"));
        QVERIFY(declared.answer.contains("请求内容过大"));
        QVERIFY2(declared.sentBodyBytes < 64 * 1024 * 1024, QByteArray::number(declared.sentBodyBytes).constData());
        QVERIFY2(declared.peakKiB < boundKiB,
                 QStringLiteral("%1 KiB, before %2 KiB").arg(declared.peakKiB).arg(baseline).toLatin1().constData());

        const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        const Flood chunked = flood(server.baseUrl, pid,
                                    postHead(QStringLiteral("/tessorCase/insertTessorCase"),
                                             "Transfer-Encoding: chunked"),
                                    [&] { return chunk; }, qint64(256) << 20);
        QVERIFY2(chunked.answer.startsWith("HTTP/1.1 413"), chunked.answer.left(200).constData());
        QVERIFY2(chunked.sentBodyBytes < 64 * 1024 * 1024, QByteArray::number(chunked.sentBodyBytes).constData());
        QVERIFY2(chunked.peakKiB < boundKiB,
                 QStringLiteral("%1 KiB, before %2 KiB").arg(chunked.peakKiB).arg(baseline).toLatin1().constData());
        qInfo("resident memory: %lld KiB before, peaks %lld KiB (declared 1 GiB) and %lld KiB (chunked)", baseline,
              declared.peakKiB, chunked.peakKiB);

        // The service goes on answering; requests within the limits pass,
        // chunked or plain, one after the other on one connection.
        const QByteArray& list = kFirstPage;
        const QByteArray chunkedList = postHead(QStringLiteral("/tessorCase/getTessorCaseList"),
                                                "Transfer-Encoding: chunked")
                                       + QByteArray::number(list.size(), 16) + "\r\n" + list + "\r\n0\r\n\r\n";
        const QByteArray plain = postHead(QStringLiteral("/userCenter/isLogin"), "Content-Length: 2") + "{}";
        const QByteArray answers = exchange(server.baseUrl, {chunkedList, plain});
        QCOMPARE(answers.count("HTTP/1.1 200"), 2);
        QCOMPARE(answers.count(R"("code":401)"), 2);
    }

    // Every byte of a chunked body counts: 1-byte chunks with 100-byte
    // extensions are cut off once the body passes 2 MiB, and a chunk-size line
    // past its bound is refused at once; the service's memory stays bounded.
    void chunkLinesCountAgainstTheBodyLimitOverHttp()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(server.start());
        const qint64 pid = server.processId();
        const qint64 baseline = residentKiB(pid);
        QByteArray piece;
        while (piece.size() < 64 * 1024)
            piece += "1;" + QByteArray(100, 'e') + "\r\nx\r\n";
        const Flood lines = flood(server.baseUrl, pid,
                                  postHead(QStringLiteral("/tessorCase/insertTessorCase"), "Transfer-Encoding: chunked"),
                                  [&] { return piece; }, qint64(1) << 30);
        QVERIFY2(lines.answer.startsWith("HTTP/1.1 413"), lines.answer.left(200).constData());
        QVERIFY2(lines.sentBodyBytes < 64 * 1024 * 1024, QByteArray::number(lines.sentBodyBytes).constData());
        QVERIFY2(lines.peakKiB < baseline + 40 * 1024, QByteArray::number(lines.peakKiB).constData());

        auto socket = connectTo(server.baseUrl);
        socket->write(postHead(QStringLiteral("/tessorCase/insertTessorCase"), "Transfer-Encoding: chunked") + "1;"
                      + QByteArray(1000, 'e') + "\r\nx\r\n");
        const QByteArray answer = awaitAnswer(*socket);
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        QVERIFY(answer.contains("请求格式不正确"));
        QCOMPARE(exchange(server.baseUrl, {kIsLogin}).count(R"("code":401)"), 1);
    }

    // With room for eight connections and one-second deadlines: a ninth
    // connection takes the place of the one that waited longest and is
    // answered; held bodies and a trickled head are answered with 408 once
    // their time is up and a body finished later is not answered; an idle
    // connection is closed.
    void connectionsAndDeadlinesAreBounded()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")),
                             {QStringLiteral("--max-connections"), QStringLiteral("8"), QStringLiteral("--head-timeout"),
                              QStringLiteral("1"), QStringLiteral("--body-timeout"), QStringLiteral("1"),
                              QStringLiteral("--idle-timeout"), QStringLiteral("1")});
        QVERIFY(server.start());
        std::vector<std::unique_ptr<QTcpSocket>> held;
        const qint64 pid = server.processId();
        for (int i = 0; i < 8; ++i) {
            held.push_back(unfinishedIsLogin(server.baseUrl));
            // The service holds this one before the next arrives (its
            // listening socket and the ones before among its sockets)...
            QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) >= i + 2; }, 10000));
            // ... and, kept on purpose, a clock step lies between arrivals
            // so which one waits longest is never a tie.
            QTest::qWait(20);
        }
        QElapsedTimer clock;
        clock.start();
        const auto ninth = takesThePlaceOf(server.baseUrl, *held.front());
        QVERIFY(ninth);

        // The body deadline.
        for (std::size_t i = 1; i < held.size(); ++i) {
            const QByteArray late = awaitAnswer(*held[i]);
            QVERIFY2(late.startsWith("HTTP/1.1 408") && late.contains("请求超时"), late.constData());
        }
        QVERIFY2(clock.elapsed() >= 900, QByteArray::number(clock.elapsed()).constData());
        held[1]->write(QByteArray(94, 'b') + "\"}");
        QVERIFY(closedByService(*held[1], 15000));

        // The idle deadline: the ninth connection, answered, then silent.
        QVERIFY(closedByService(*ninth, 15000));

        // The head deadline: a head trickled line by line.
        auto trickle = connectTo(server.baseUrl);
        trickle->write("POST /userCenter/isLogin HTTP/1.1\r\n");
        QByteArray trickled;
        QElapsedTimer trickling;
        trickling.start();
        while (!trickled.contains("\r\n\r\n") && trickling.elapsed() < 20000
               && trickle->state() == QAbstractSocket::ConnectedState) {
            trickle->write("X-Slow: 1\r\n");
            trickle->waitForReadyRead(100);
            trickled += trickle->readAll();
        }
        QVERIFY2(trickled.startsWith("HTTP/1.1 408"), trickled.constData());

        // The service answers as before.
        QCOMPARE(exchange(server.baseUrl, {kIsLogin, kIsLogin}).count(R"("code":401)"), 2);
    }

    // Forty connections each hold 1.5 MB of an unfinished body: those that
    // would spend the shared buffer budget are refused with 503, the memory
    // stays bounded, and a small request is answered meanwhile.
    void heldBodiesShareABoundedBudget()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(server.start());
        const qint64 pid = server.processId();
        const qint64 baseline = residentKiB(pid);
        const QByteArray part(1500 * 1000, 'x');
        std::vector<std::unique_ptr<QTcpSocket>> held;
        qint64 peak = 0;
        for (int i = 0; i < 40; ++i) {
            held.push_back(connectTo(server.baseUrl));
            held.back()->write(postHead(QStringLiteral("/tessorCase/insertTessorCase"), "Content-Length: 2000000")
                               + part);
            while (held.back()->bytesToWrite() > 0 && held.back()->state() == QAbstractSocket::ConnectedState)
                held.back()->waitForBytesWritten(100);
            peak = std::max(peak, residentKiB(pid));
        }
        QCOMPARE(exchange(server.baseUrl, {kIsLogin}).count(R"("code":401)"), 1);
        // The refusals come as the service reads on: each is waited for.
        std::vector<QByteArray> answers(held.size());
        int refused = 0;
        QElapsedTimer clock;
        clock.start();
        while (refused < 25 && clock.elapsed() < 25000) {
            refused = 0;
            for (std::size_t i = 0; i < held.size(); ++i) {
                if (!answers[i].contains("\r\n\r\n")) {
                    held[i]->waitForReadyRead(5);
                    answers[i] += held[i]->readAll();
                }
                refused += answers[i].startsWith("HTTP/1.1 503") && answers[i].contains("\r\n\r\n");
            }
            peak = std::max(peak, residentKiB(pid));
        }
        qInfo("resident memory: %lld KiB before, peak %lld KiB; %d of 40 refused", baseline, peak, refused);
        QVERIFY2(refused >= 25, QByteArray::number(refused).constData());
        QVERIFY2(peak < baseline + 80 * 1024, QByteArray::number(peak).constData());
    }

    // Fifty requests sent at once on one connection are answered in their
    // order. Two connections sending isLogin requests back to back and never
    // reading an answer leave the service's memory bounded, and another
    // client's isLogin is answered meanwhile, each time (how soon, under
    // such load, is a figure of bench/service/service_bench.py).
    void pipelinedRequestsAreBounded()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(server.start());
        const qint64 pid = server.processId();
        QCOMPARE(exchange(server.baseUrl, {kIsLogin}).count(R"("code":401)"), 1);
        const qint64 baseline = residentKiB(pid);

        const QByteArray bare = "POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
        auto socket = connectTo(server.baseUrl);
        socket->write(bare.repeated(49) + kIsLogin);
        QByteArray answers;
        QElapsedTimer clock;
        clock.start();
        while (answers.count("HTTP/1.1 200") < 50 && clock.elapsed() < 20000) {
            socket->waitForReadyRead(100);
            answers += socket->readAll();
        }
        QCOMPARE(answers.count("HTTP/1.1 200"), 50);
        QCOMPARE(answers.count(R"("code":401)"), 50);
        QVERIFY(answers.lastIndexOf(R"("msg":"请求格式不正确")") < 0);

        const QByteArray piece = bare.repeated(1000);
        const QString url = server.baseUrl;
        const auto pipeline = [&piece, url](const std::atomic<bool>& stop) {
            const int fd = rawConnect(url);
            qsizetype at = 0;
            while (fd >= 0 && !stop) {
                const ssize_t sent = ::send(fd, piece.constData() + at, piece.size() - at, MSG_NOSIGNAL);
                if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                    break; // closed by the service
                at = sent > 0 ? (at + sent) % piece.size() : at;
            }
            if (fd >= 0)
                ::close(fd);
        };
        std::vector<std::unique_ptr<Hostile>> pipelines;
        for (int i = 0; i < 2; ++i)
            pipelines.push_back(std::make_unique<Hostile>(pipeline));
        qint64 peak = 0;
        qint64 slowest = 0;
        clock.restart();
        while (clock.elapsed() < 4000) {
            bool answered = false;
            slowest = std::max(slowest, timedIsLogin(server.baseUrl, &answered));
            QVERIFY2(answered, QByteArray::number(clock.elapsed()).constData());
            peak = std::max(peak, residentKiB(pid));
            QTest::qWait(50); // kept on purpose: the pace of the measuring client
        }
        pipelines.clear();
        qInfo("resident memory: %lld KiB before, peak %lld KiB; another client's isLogin at most %lld ms", baseline,
              peak, slowest);
        QVERIFY2(peak < baseline + 40 * 1024, QByteArray::number(peak).constData());
    }

    // 130 connections (more than the 128 the service reads at once) each
    // send 20,000 isLogin requests back to back and never read an answer;
    // beside them another client asks isLogin on a fresh connection once a
    // second for 20 s. Each such connection is answered only as fast as its
    // client takes the answers, so the service stays small; it gives way to
    // a newcomer, and it ends once its answers have waited past the idle
    // deadline (10 s here). At least 90 % of the other client's asks are
    // answered 200, every one within the application's limits, and every
    // one of the 130 is ended by the service (reset or closed).
    void connectionsThatNeverReadGiveWay()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")),
                             {QStringLiteral("--idle-timeout"), QStringLiteral("10")});
        QVERIFY(server.start());
        const qint64 pid = server.processId();
        const QString url = server.baseUrl;
        const QByteArray pipeline =
            QByteArray("POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n")
                .repeated(20000);
        constexpr int kPipelines = 130;
        constexpr qsizetype kUnder = 32 * 1024; // sent by each before the asking begins
        std::atomic<bool> asking{false};
        std::atomic<int> open{0};     // connections open now
        std::atomic<int> underWay{0}; // of them, those that have sent kUnder bytes
        {
            Hostile pipelines([&](const std::atomic<bool>& stop) {
                std::vector<pollfd> polled(kPipelines, pollfd{-1, 0, 0});
                std::vector<qsizetype> sent(kPipelines, 0);
                const auto end = [&](std::size_t i) {
                    ::close(polled[i].fd);
                    polled[i].fd = -1;
                    underWay -= sent[i] >= kUnder;
                    --open;
                };
                while (!stop && !(asking && open == 0)) {
                    // Until the asking begins, one the service ended is opened
                    // again: the service has all 130 to deal with.
                    for (std::size_t i = 0; i < polled.size() && !asking; ++i) {
                        if (polled[i].fd < 0 && (polled[i].fd = rawConnect(url)) >= 0) {
                            sent[i] = 0;
                            ++open;
                        }
                    }
                    // Each sends what the system takes, until the service ends it.
                    for (std::size_t i = 0; i < polled.size(); ++i)
                        polled[i].events = short(POLLRDHUP | (sent[i] < pipeline.size() ? POLLOUT : 0));
                    ::poll(polled.data(), polled.size(), 50);
                    for (std::size_t i = 0; i < polled.size(); ++i) {
                        const short got = polled[i].revents;
                        if (polled[i].fd < 0 || got == 0)
                            continue;
                        if (got & (POLLERR | POLLHUP | POLLRDHUP)) {
                            end(i);
                            continue;
                        }
                        const ssize_t n = ::send(polled[i].fd, pipeline.constData() + sent[i],
                                                 std::size_t(pipeline.size() - sent[i]), MSG_DONTWAIT | MSG_NOSIGNAL);
                        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                            end(i);
                        } else if (n > 0) {
                            underWay += sent[i] < kUnder && sent[i] + n >= kUnder;
                            sent[i] += n;
                        }
                    }
                }
                for (const pollfd& p : polled) {
                    if (p.fd >= 0)
                        ::close(p.fd);
                }
            });
            QVERIFY(QTest::qWaitFor([&] { return underWay == kPipelines; }, ovantu::testsupport::deadline()));
            asking = true;

            int asked = 0;
            int answered200 = 0;
            int late = 0;
            qint64 slowest = 0;
            qint64 peakKiB = residentKiB(pid);
            QList<int> statuses;
            QElapsedTimer clock;
            clock.start();
            for (; asked < 20; ++asked) {
                while (clock.elapsed() < asked * 1000) {
                    peakKiB = std::max(peakKiB, residentKiB(pid));
                    QTest::qWait(50); // kept on purpose: the asking client's pace, once a second
                }
                const Outcome outcome = askOnce(url, kIsLogin);
                statuses << outcome.status;
                answered200 += outcome.status == 200 && outcome.body.contains(R"("code":401)");
                late += outcome.late;
                slowest = std::max(slowest, outcome.ms);
                peakKiB = std::max(peakKiB, residentKiB(pid));
            }
            QStringList seen;
            for (const int status : statuses)
                seen << QString::number(status);
            qInfo("of %d asks %d answered 200, %d not within the application's limits (%s), the slowest %lld ms; "
                  "resident memory at most %lld KiB; %d connections that never read still open",
                  asked, answered200, late, qPrintable(seen.join(QLatin1Char(' '))), slowest, peakKiB, open.load());
            QVERIFY2(answered200 * 10 >= asked * 9, qPrintable(seen.join(QLatin1Char(' '))));
            QCOMPARE(late, 0);
            QVERIFY2(peakKiB < 100 * 1024, QByteArray::number(peakKiB).constData());
            QVERIFY2(QTest::qWaitFor([&] { return open == 0; }, ovantu::testsupport::deadline()),
                     QByteArray::number(open.load()).constData());
        }
        QCOMPARE(exchange(url, {kIsLogin}).count(R"("code":401)"), 1);
    }

    // With room for eight connections and a two-second idle deadline: 24
    // connections each ask for a case list of 6 MB and never read it. The
    // service holds few such answers (the rest are refused with 503), never
    // more than nine connections' sockets, and none of them once their
    // clients have left the answers untaken past the deadline; another client
    // is answered meanwhile.
    void unreadRepliesAreBounded()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")),
                             {QStringLiteral("--max-connections"), QStringLiteral("8"),
                              QStringLiteral("--idle-timeout"), QStringLiteral("2")});
        QVERIFY(server.start());
        const qint64 pid = server.processId();
        const QByteArray token = ownerOfLargeCases(server, QStringLiteral("reader@example.com"));
        QVERIFY(!token.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) == 1; }, 15000)); // its connections closed
        const qint64 baseline = residentKiB(pid);

        const QByteArray& list = kFirstPage;
        const QByteArray request =
            postHead(QStringLiteral("/tessorCase/getTessorCaseList"),
                     "Authorization: " + token + "\r\nContent-Length: " + QByteArray::number(list.size()))
            + list;
        std::vector<int> unread;
        qint64 peak = 0;
        int mostSockets = 0;
        for (int i = 0; i < 24; ++i) {
            const int fd = rawConnect(server.baseUrl);
            QVERIFY(fd >= 0);
            unread.push_back(fd);
            QCOMPARE(::send(fd, request.constData(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
            QTest::qWait(30); // kept on purpose: a client's pace between connections
            peak = std::max(peak, residentKiB(pid));
            mostSockets = std::max(mostSockets, socketCount(pid));
        }
        bool answered = false;
        const qint64 took = timedIsLogin(server.baseUrl, &answered);
        QVERIFY(answered);
        const bool gone = QTest::qWaitFor([&] { return socketCount(pid) == 1; }, 20000);
        const int left = socketCount(pid);
        for (const int fd : unread)
            ::close(fd);
        qInfo("resident memory: %lld KiB before, peak %lld KiB; at most %d sockets; isLogin took %lld ms", baseline,
              peak, mostSockets, took);
        QVERIFY2(peak < baseline + 60 * 1024, QByteArray::number(peak).constData());
        QVERIFY2(mostSockets <= 1 + 9, QByteArray::number(mostSockets).constData());
        QVERIFY2(gone, QByteArray::number(left).constData());
    }

    // While another client opens thousands of connections, every log-in is
    // answered: a connection whose request was received is never the one
    // that gives way, however long its password check takes.
    void receivedRequestsAreAnsweredUnderAConnectionFlood()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(server.start());
        QNetworkAccessManager network;
        QVERIFY(!openAccount(server, network, QStringLiteral("flooded@example.com")).isEmpty());
        const QByteArray body = R"({"password":"abc123","email":"flooded@example.com"})";
        const QByteArray login = postHead(QStringLiteral("/userCenter/emailPwdLogin"),
                                          "Content-Length: " + QByteArray::number(body.size()))
                                 + body;
        std::atomic<int> opened{0};
        const QString url = server.baseUrl;
        int loggedIn = 0;
        int tried = 0;
        {
            Hostile flood([&opened, url](const std::atomic<bool>& stop) {
                std::deque<int> open;
                while (!stop) {
                    const int fd = rawConnect(url);
                    if (fd >= 0) {
                        open.push_back(fd);
                        ++opened;
                    }
                    if (open.size() > 300) {
                        ::close(open.front());
                        open.pop_front();
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200)); // kept on purpose: the flood's pace
                }
                for (const int fd : open)
                    ::close(fd);
            });
            // Log-ins go on until the flood has opened its thousand
            // connections, however long the machine takes for them.
            QElapsedTimer clock;
            clock.start();
            while ((tried < 8 || opened < 1000) && clock.elapsed() < 120000) {
                ++tried;
                loggedIn += exchange(server.baseUrl, {login}).count(R"("code":200)");
            }
        }
        qInfo("%d connections opened meanwhile, %d log-ins", opened.load(), tried);
        QVERIFY2(opened >= 1000, QByteArray::number(opened.load()).constData());
        QCOMPARE(loggedIn, tried);
    }

    // One client opens connections as fast as it can, with no pause between
    // them (half send nothing, half the start of a head), while four others
    // log in, list their cases and ask isLogin, each request on a fresh
    // connection. Every request of theirs is answered, with 200 or with 503
    // when its connection gave way before the request was read, and within
    // the application's limits (its connect taken within 10 s, its answer
    // within 10 s more: a connect the system left waiting in a full queue
    // is one the application gives up); none is reset or closed unanswered,
    // most are answered 200, and the service never holds more sockets than
    // its bound (128 connections read, 16 ending).
    void everyRequestIsAnsweredUnderAnUnpacedFlood()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(server.start());
        const qint64 pid = server.processId();
        const int clients = 4;
        {
            QNetworkAccessManager network;
            for (int i = 0; i < clients; ++i)
                QVERIFY(!openAccount(server, network, QStringLiteral("user%1@example.com").arg(i)).isEmpty());
        }
        QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) == 1; }, 15000)); // its connections closed
        const QString url = server.baseUrl;

        std::atomic<int> opened{0};
        std::atomic<int> rounds{0};
        std::atomic<int> answered200{0};
        std::atomic<int> answered503{0};
        std::atomic<int> unanswered{0};
        std::atomic<int> late{0};
        std::atomic<int> other{0};
        std::atomic<qint64> slowest{0};
        int mostSockets = 0;
        {
            Hostile flood([&opened, url](const std::atomic<bool>& stop) {
                const QByteArray partial = "POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\n";
                std::deque<int> open;
                while (!stop) {
                    const int fd = connectWithoutWaiting(url);
                    if (fd < 0)
                        continue;
                    if (++opened % 2)
                        ::send(fd, partial.constData(), partial.size(), MSG_NOSIGNAL);
                    open.push_back(fd);
                    if (open.size() > 300) {
                        ::close(open.front());
                        open.pop_front();
                    }
                }
                for (const int fd : open)
                    ::close(fd);
            });
            std::vector<std::unique_ptr<Hostile>> users;
            for (int i = 0; i < clients; ++i) {
                users.push_back(std::make_unique<Hostile>([&, i](const std::atomic<bool>& stop) {
                    const QByteArray email = "user" + QByteArray::number(i) + "@example.com";
                    const QByteArray credentials = R"({"password":"abc123","email":")" + email + R"("})";
                    const auto count = [&](const Outcome& outcome) {
                        (outcome.late            ? late
                         : outcome.status == 200 ? answered200
                         : outcome.status == 503 ? answered503
                         : outcome.status == 0   ? unanswered
                                                 : other)++;
                        qint64 before = slowest;
                        while (outcome.ms > before && !slowest.compare_exchange_weak(before, outcome.ms)) {
                        }
                    };
                    QByteArray token;
                    while (!stop) {
                        if (token.isEmpty()) {
                            const Outcome login = askOnce(
                                url, postHead(QStringLiteral("/userCenter/emailPwdLogin"),
                                              "Content-Length: " + QByteArray::number(credentials.size()))
                                         + credentials);
                            count(login);
                            const Json json = Json::parse(login.body.toStdString(), nullptr, false);
                            if (json.is_object() && json["data"].is_object())
                                token = QByteArray::fromStdString(json["data"].value("token", std::string()));
                            continue;
                        }
                        const QByteArray authorized = "Authorization: " + token + "\r\nContent-Length: ";
                        count(askOnce(url, postHead(QStringLiteral("/tessorCase/getTessorCaseList"),
                                                    authorized + QByteArray::number(kFirstPage.size()))
                                               + kFirstPage));
                        count(askOnce(url, postHead(QStringLiteral("/userCenter/isLogin"), authorized + "2") + "{}"));
                        token.clear(); // the next round logs in again
                        ++rounds;
                    }
                }));
            }
            // Several seconds of flood, and a few rounds of every client
            // however slow the machine is.
            QElapsedTimer clock;
            clock.start();
            while ((clock.elapsed() < 6000 || rounds < 3 * clients || opened < 10000) && clock.elapsed() < 15000) {
                mostSockets = std::max(mostSockets, socketCount(pid));
                QTest::qWait(20); // kept on purpose: the pace of sampling
            }
            users.clear();
        }
        const int asked = answered200 + answered503 + unanswered + late + other;
        qInfo("%d connections opened by the flood; of %d requests of the other clients %d answered 200 (%.1f %%), "
              "%d 503, %d without an answer, %d not within the application's limits, %d otherwise; the slowest "
              "%lld ms from its connect to its answer; at most %d sockets open",
              opened.load(), asked, answered200.load(), asked ? 100.0 * answered200 / asked : 0.0,
              answered503.load(), unanswered.load(), late.load(), other.load(), slowest.load(), mostSockets);
        QVERIFY2(opened >= 10000, QByteArray::number(opened.load()).constData());
        QCOMPARE(unanswered.load(), 0);
        QCOMPARE(late.load(), 0);
        QCOMPARE(other.load(), 0);
        QVERIFY2(answered200 * 2 > asked, QByteArray::number(answered200.load()).constData());
        QVERIFY2(mostSockets <= 1 + 128 + 16, QByteArray::number(mostSockets).constData());
    }

    // The reply budget spent by two clients that leave their case lists of
    // 6 MB untaken: the list asked again is refused with 503 at once, before
    // it is made, however its path is spelled (with a fragment, with
    // percent-escapes, in absolute form), as its plain spelling is.
    void largeAnswersAreBoundedWhateverThePathsSpelling()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")),
                             {QStringLiteral("--idle-timeout"), QStringLiteral("120")});
        QVERIFY(server.start());
        const QByteArray token = ownerOfLargeCases(server, QStringLiteral("spelling@example.com"));
        QVERIFY(!token.isEmpty());
        const QByteArray& list = kFirstPage;
        const auto asking = [&](const QByteArray& target) {
            return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + token
                   + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(list.size())
                   + "\r\n\r\n" + list;
        };
        // The lists the service made, and the isLogin requests it answered, from its log.
        const auto logged = [&](const QString& what) { return server.lines().filter(what).size(); };
        const QString made = QStringLiteral("/tessorCase/getTessorCaseList -> 200");
        const QString isLogin = QStringLiteral("/userCenter/isLogin -> ");

        std::vector<int> unread;
        for (int i = 0; i < 2; ++i) {
            const int fd = rawConnect(server.baseUrl, 4096);
            QVERIFY(fd >= 0);
            unread.push_back(fd);
            const QByteArray request = asking("/tessorCase/getTessorCaseList");
            QCOMPARE(::send(fd, request.constData(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
            QVERIFY(QTest::qWaitFor([&] { return answerWaits(fd); }, 20000));
        }
        QCOMPARE(logged(made), 1); // the second was refused at once

        const QList<QByteArray> spellings{"/tessorCase/getTessorCaseList", "/tessorCase/getTessorCaseList#again",
                                          "/tessorCase/get%54essorCaseList",
                                          "http://127.0.0.1/tessorCase/getTessorCaseList"};
        for (const QByteArray& target : spellings) {
            const int loginsBefore = logged(isLogin);
            const QByteArray answer = exchange(server.baseUrl, {asking(target)});
            QVERIFY2(answer.startsWith("HTTP/1.1 503") && answer.contains("服务繁忙，请稍后重试"), target.constData());
            // The log is written in the order of the answers: once this
            // isLogin is there, so would the list be, had it been made.
            QCOMPARE(exchange(server.baseUrl, {kIsLogin}).count(R"("code":401)"), 1);
            QVERIFY(QTest::qWaitFor([&] { return logged(isLogin) > loginsBefore; }, 20000));
            QVERIFY2(logged(made) == 1, target.constData());
        }
        for (const int fd : unread)
            ::close(fd);
    }

    // With room for eight connections, each taken by a client whose request
    // has not been read: a ninth connection takes the place of the one that
    // waited longest, which is answered with 503 before it closes (never
    // reset without an answer); the others are untouched.
    void aConnectionGivesWayWithAnAnswer()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")),
                             {QStringLiteral("--max-connections"), QStringLiteral("8")});
        QVERIFY(server.start());
        const qint64 pid = server.processId();
        const int listening = socketCount(pid);
        std::vector<std::unique_ptr<QTcpSocket>> waiting;
        for (int i = 0; i < 8; ++i) {
            waiting.push_back(connectTo(server.baseUrl));
            // Accepted one after the other, so the first waited longest.
            QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) == listening + 1 + i; }, 15000));
        }
        QVERIFY(takesThePlaceOf(server.baseUrl, *waiting.front()));
        QVERIFY(closedByService(*waiting.front(), 15000));
        for (std::size_t i = 1; i < waiting.size(); ++i) {
            QCOMPARE(waiting[i]->state(), QAbstractSocket::ConnectedState);
            QVERIFY(waiting[i]->readAll().isEmpty());
        }
    }

    // With room for eight connections: one answered and idle, six younger
    // ones holding unfinished heads, and one that asks for a large case list
    // (the service is busy making it). Meanwhile the idle one sends its next
    // request and a ninth connection comes: whichever the service reads
    // first, the idle one's request is answered (by the service, or with 503
    // when its connection gives way before it is read), never cut off
    // without an answer.
    void aNextRequestWaitingUnreadIsAnswered()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")),
                             {QStringLiteral("--max-connections"), QStringLiteral("8")});
        QVERIFY(server.start());
        const QByteArray token = ownerOfLargeCases(server, QStringLiteral("busy@example.com"));
        QVERIFY(!token.isEmpty());
        const qint64 pid = server.processId();
        QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) == 1; }, 15000));
        int refused = 0;
        for (int round = 0; round < 5; ++round) {
            auto idle = connectTo(server.baseUrl);
            idle->write(kIsLogin);
            QVERIFY(awaitAnswer(*idle).contains(R"("code":401)"));
            std::vector<std::unique_ptr<QTcpSocket>> unfinished;
            for (int i = 0; i < 6; ++i)
                unfinished.push_back(unfinishedIsLogin(server.baseUrl));
            auto busy = connectTo(server.baseUrl);
            QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) == 9; }, 15000));
            const QByteArray& list = kFirstPage;
            busy->write(postHead(QStringLiteral("/tessorCase/getTessorCaseList"),
                                 "Authorization: " + token + "\r\nContent-Length: " + QByteArray::number(list.size()))
                        + list);
            busy->waitForBytesWritten(1000);
            QTest::qSleep(5); // the service reads the list's request and begins it
            idle->write(kIsLogin);
            idle->waitForBytesWritten(1000);
            auto ninth = connectTo(server.baseUrl);
            ninth->write(kIsLogin);
            const QByteArray next = awaitAnswer(*idle);
            QVERIFY2(next.startsWith("HTTP/1.1 200") || next.startsWith("HTTP/1.1 503"), next.constData());
            refused += next.startsWith("HTTP/1.1 503");
            QVERIFY(awaitAnswer(*ninth).contains(R"("code":401)"));
            for (auto& socket : unfinished)
                socket->abort();
            busy->abort();
            idle->abort();
            ninth->abort();
            QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) == 1; }, 15000));
        }
        qInfo("the idle connection's next request: %d of 5 refused with 503 as it gave way, the rest answered",
              refused);
    }

    // With room for eight connections: four hold unfinished heads, then four
    // are answered and wait idle. A ninth connection takes the place of the
    // connection idle longest, which closes without an answer; the unfinished
    // ones are untouched and answered once their requests are complete.
    void idleConnectionsGiveWayFirst()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")),
                             {QStringLiteral("--max-connections"), QStringLiteral("8")});
        QVERIFY(server.start());
        std::vector<std::unique_ptr<QTcpSocket>> unfinished;
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        const qint64 pid = server.processId();
        for (int i = 0; i < 4; ++i) {
            unfinished.push_back(unfinishedIsLogin(server.baseUrl));
            // Held by the service before the next arrives; kept on purpose,
            // a clock step between arrivals so their order is never a tie.
            QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) >= i + 2; }, 10000));
            QTest::qWait(20);
        }
        for (int i = 0; i < 4; ++i) {
            idle.push_back(connectTo(server.baseUrl));
            idle.back()->write(kIsLogin);
            QVERIFY(awaitAnswer(*idle.back()).contains(R"("code":401)"));
            QTest::qWait(20); // kept on purpose: a clock step, so which one is idle longest is never a tie
        }
        auto ninth = connectTo(server.baseUrl);
        ninth->write(kIsLogin);
        QVERIFY(awaitAnswer(*ninth).contains(R"("code":401)"));
        QVERIFY(closedByService(*idle.front(), 15000));
        for (std::size_t i = 1; i < idle.size(); ++i)
            QVERIFY(!closedByService(*idle[i], 100));
        for (auto& socket : unfinished) {
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
            QVERIFY(socket->readAll().isEmpty());
            socket->write(QByteArray(94, 'b') + "\"}");
        }
        for (auto& socket : unfinished) {
            const QByteArray answer = awaitAnswer(*socket);
            QVERIFY2(answer.startsWith("HTTP/1.1 200") && answer.contains(R"("code":401)"), answer.constData());
        }
    }

    // Beside a flood of 400 connections that send nothing, each opened again
    // once the service ends it, a client takes an account's list of 2,000
    // cases (about 1.8 MB) and its avatar of 1.5 MB on fresh connections: 16
    // KiB every 0.1 s, 256 KiB every 0.25 s, and all at once with one pause
    // of 0.3 s. Its system takes the bytes in window steps that follow its
    // reads, far apart at a slow pace: every answer comes whole and no
    // connection of its is cut, while the flood's newcomers are answered
    // with 503 meanwhile.
    void aReaderOfALargeAnswerIsNeverCutBesideAFlood()
    {
        FloodedService flooded;
        QVERIFY(flooded.start());
        const LargeAnswers& large = flooded.large;
        const QString& url = flooded.url;
        std::atomic<int>& refused = flooded.refused;

        const Pace slow{"16 KiB every 0.1 s", 16 * 1024, 100, 0, 0};
        const Pace brisk{"256 KiB every 0.25 s", 256 * 1024, 250, 0, 0};
        const Pace atOnce{"at once but for one pause of 0.3 s", 0, 0, 300, 64 * 1024};
        std::vector<Asked> slowOnes{{slow, "list", large.list}, {slow, "avatar", large.avatar}};
        std::vector<Asked> briskOnes{{brisk, "list", large.list}, {brisk, "avatar", large.avatar}};
        std::vector<Asked> atOnceOnes{{atOnce, "list", large.list}, {atOnce, "avatar", large.avatar}};
        const int refusedBefore = refused;
        {
            // The untaken answers all four hold fit the service's reply
            // budget; those taken at once follow the brisk ones.
            std::thread slowly([&] { takeTogether(url, slowOnes); });
            takeTogether(url, briskOnes);
            takeTogether(url, atOnceOnes);
            slowly.join();
        }
        const int refusedMeanwhile = refused - refusedBefore;
        std::vector<Asked> asked;
        for (const auto* group : {&slowOnes, &briskOnes, &atOnceOnes}) {
            for (const Asked& a : *group)
                asked.push_back(a);
        }
        const QString seen = describe(asked);
        qInfo("%s; %d of the flood's connections answered 503 meanwhile, %d ended in all", qPrintable(seen),
              refusedMeanwhile, flooded.ended.load());
        for (const Asked& a : asked) {
            QVERIFY2(a.taken.whole && !a.taken.cut && a.taken.status == 200, qPrintable(seen));
            QVERIFY2(a.taken.bytes > 1'400'000, qPrintable(seen));
        }
        QVERIFY2(refusedMeanwhile > 0, QByteArray::number(refusedMeanwhile).constData());
    }

    // Beside the same flood, the list and the avatar are taken 16 KiB every
    // 0.25 s (64 KiB/s) and 8 KiB every 0.1 s (80 KiB/s), each with one pause
    // of 4 s once 512 KiB are in: the client's system takes nothing for about
    // 6 s at the slower pace (a window step of about 2 s, and the pause), yet
    // every answer comes whole. Meanwhile two clients ask for a list of 100
    // cases (about 80 KB) and never read it: the one that sent a further
    // request behind it gives way to a newcomer at once, the one that sent
    // nothing more only once it has taken nothing for 10 s. The service runs
    // with its own deadlines: the list at 64 KiB/s with the pause takes about
    // 32 s, past the untaken-answer deadline of 30 s, which runs from the
    // oldest untaken byte's hand-over to the system, not from the answer's
    // start.
    void aReaderThatPausesIsNeverCutBesideAFlood()
    {
        FloodedService flooded;
        QVERIFY(flooded.start());
        const LargeAnswers& large = flooded.large;
        const QString& url = flooded.url;

        const Pace slow{"16 KiB every 0.25 s with one pause of 4 s", 16 * 1024, 250, 4000, 512 * 1024};
        const Pace faster{"8 KiB every 0.1 s with one pause of 4 s", 8 * 1024, 100, 4000, 512 * 1024};
        std::vector<Asked> asked{{slow, "list", large.list},
                                 {slow, "avatar", large.avatar},
                                 {faster, "list", large.list},
                                 {faster, "avatar", large.avatar}};
        qint64 sentBehindEndedMs = -1;
        qint64 nothingBehindEndedMs = -1;
        bool nothingBehindStillOpen = false; // when the one with a request behind it ended
        {
            std::thread readers([&] { takeTogether(url, asked); });
            const QByteArray hundred = R"({"createdTm":1,"pageNo":1,"pageSize":100,"dataType":1,"wenShi":""})";
            const QByteArray listOfHundred =
                large.list.left(large.list.indexOf("Content-Length: ")) + "Content-Length: "
                + QByteArray::number(hundred.size()) + "\r\n\r\n" + hundred;
            RawSockets nonReaders;
            QElapsedTimer clock;
            clock.start();
            for (const QByteArray& sent : {listOfHundred, listOfHundred + kIsLogin}) {
                nonReaders.fds.push_back(rawConnect(url, 4096));
                QVERIFY(nonReaders.fds.back() >= 0);
                QCOMPARE(::send(nonReaders.fds.back(), sent.constData(), sent.size(), MSG_NOSIGNAL),
                         ssize_t(sent.size()));
            }
            const int nothingBehind = nonReaders.fds[0];
            const int sentBehind = nonReaders.fds[1];
            // Waited for as they come; the one with nothing behind it has
            // 10 s more than a wait of the tests.
            while ((sentBehindEndedMs < 0 || nothingBehindEndedMs < 0)
                   && clock.elapsed() < 10000 + ovantu::testsupport::deadline()) {
                if (sentBehindEndedMs < 0 && RawSockets::ended(sentBehind)) {
                    sentBehindEndedMs = clock.elapsed();
                    nothingBehindStillOpen = !RawSockets::ended(nothingBehind);
                }
                if (nothingBehindEndedMs < 0 && RawSockets::ended(nothingBehind))
                    nothingBehindEndedMs = clock.elapsed();
                pollfd polled[2]{{nothingBehind, POLLRDHUP, 0}, {sentBehind, POLLRDHUP, 0}};
                ::poll(polled, 2, 20);
            }
            readers.join();
        }
        const QString seen = describe(asked);
        qInfo("%s; of the clients that never read, the one with a request behind its list ended after %lld ms, "
              "the one with nothing behind it after %lld ms; %d of the flood's connections answered 503",
              qPrintable(seen), sentBehindEndedMs, nothingBehindEndedMs, flooded.refused.load());
        for (const Asked& a : asked) {
            QVERIFY2(a.taken.whole && !a.taken.cut && a.taken.status == 200, qPrintable(seen));
            QVERIFY2(a.taken.bytes > 1'400'000, qPrintable(seen));
        }
        QVERIFY2(sentBehindEndedMs >= 0 && nothingBehindStillOpen, QByteArray::number(sentBehindEndedMs).constData());
        // Its stall began no earlier than its request was sent.
        QVERIFY2(nothingBehindEndedMs >= 10000 - 10, QByteArray::number(nothingBehindEndedMs).constData());
    }

    // Beside the same flood, the list and the avatar are asked for with an
    // empty line after the request (which HTTP has a server pass over), and
    // with the client's side half-closed once the request is sent, and taken
    // 16 KiB every 0.1 s: every answer comes whole, and the connection is
    // then closed in order with nothing after its answer (no 503 for a
    // request that was never sent): the half-closed one once its answer is
    // sent, the other when it gives way to a newcomer as an idle one.
    void anEmptyLineOrAHalfCloseAfterARequestBesideAFlood()
    {
        FloodedService flooded;
        QVERIFY(flooded.start());
        const LargeAnswers& large = flooded.large;

        const Pace slow{"16 KiB every 0.1 s", 16 * 1024, 100, 0, 0};
        std::vector<Asked> asked{{slow, "list", large.list, After::EmptyLine},
                                 {slow, "avatar", large.avatar, After::EmptyLine},
                                 {slow, "list", large.list, After::HalfClose},
                                 {slow, "avatar", large.avatar, After::HalfClose}};
        takeTogether(flooded.url, asked);
        const QString seen = describe(asked);
        qInfo("%s; %d of the flood's connections answered 503", qPrintable(seen), flooded.refused.load());
        for (const Asked& a : asked) {
            QVERIFY2(a.taken.whole && !a.taken.cut && a.taken.status == 200, qPrintable(seen));
            QVERIFY2(a.taken.bytes > 1'400'000, qPrintable(seen));
            QVERIFY2(a.taken.beyond == 0 && a.taken.closedInOrder, qPrintable(seen));
        }
    }

    // With the service's own deadlines and no flood, three clients ask for
    // the list of 2,000 cases (1.8 MB) at once. One takes it 16 KiB every
    // 0.25 s (64 KiB/s) with one pause of 4 s, over 30 s in all, and it comes
    // whole: the untaken-answer deadline of 30 s runs from the hand-over to
    // the system of the oldest byte a client has not taken, not from the
    // answer's start. One takes nothing: it is reset once that deadline has
    // passed from its request. One takes 1 MiB at that pace and then nothing
    // more: it is reset too, no sooner than 30 s after it had taken half of
    // that (what it left untaken was handed to its system only as it took
    // what came before: the system holds far less than half a MiB for it).
    void theUntakenAnswerDeadlineRunsFromTheOldestUntakenByte()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("service.sqlite"));
        ServerProcess server(database);
        QVERIFY(server.start());
        const LargeAnswers large = largeListAndAvatar(server, database);
        QVERIFY(!large.list.isEmpty());
        const QString url = server.baseUrl;
        constexpr qint64 kDeadlineMs = 30000; // the service's own

        const Pace paused{"16 KiB every 0.25 s with one pause of 4 s", 16 * 1024, 250, 4000, 512 * 1024};
        const Pace stopping{"16 KiB every 0.25 s until 1 MiB is in", 16 * 1024, 250, 0, 0, 1024 * 1024};
        std::vector<Asked> asked{{paused, "list", large.list}, {stopping, "list", large.list}};
        RawSockets nonReader;
        nonReader.fds.push_back(rawConnect(url, 4096));
        const int fd = nonReader.fds.back();
        QVERIFY(fd >= 0);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::send(fd, large.list.constData(), large.list.size(), MSG_NOSIGNAL), ssize_t(large.list.size()));
        qint64 nonReaderEndedMs = -1;
        {
            std::thread readers([&] { takeTogether(url, asked); });
            while (nonReaderEndedMs < 0 && clock.elapsed() < kDeadlineMs + ovantu::testsupport::deadline()) {
                if (RawSockets::ended(fd))
                    nonReaderEndedMs = clock.elapsed();
                pollfd polled{fd, POLLRDHUP, 0};
                ::poll(&polled, 1, 20);
            }
            readers.join();
        }
        const QString seen = describe(asked);
        const Taken& whole = asked[0].taken;
        const Taken& stopped = asked[1].taken;
        qInfo("%s; the one that stopped had half of its 1 MiB after %lld ms; the one that took nothing ended after "
              "%lld ms",
              qPrintable(seen), stopped.halfwayMs, nonReaderEndedMs);
        QVERIFY2(whole.whole && !whole.cut && whole.status == 200 && whole.bytes > 1'400'000, qPrintable(seen));
        QVERIFY2(whole.ms > kDeadlineMs, qPrintable(seen));
        QVERIFY2(nonReaderEndedMs >= kDeadlineMs - 10, QByteArray::number(nonReaderEndedMs).constData());
        QVERIFY2(stopped.cut && !stopped.whole && stopped.bytes >= 1024 * 1024 && stopped.halfwayMs >= 0,
                 qPrintable(seen));
        QVERIFY2(stopped.ms - stopped.halfwayMs >= kDeadlineMs - 10, qPrintable(seen));
    }

    // 98 connections answered and idle and 30 that send isLogin requests
    // back to back without reading an answer fill the service's 128. Thirty
    // newcomers are answered, each in the place of one that never reads,
    // which is reset; no idle connection is closed for them. Two more take
    // the places of idle ones. The idle deadline is an hour, far past what
    // every wait of the row together may take, so that no idle connection
    // ends on its own however slowly the machine runs.
    void connectionsThatNeverReadGiveWayBeforeIdleOnes()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")),
                             {QStringLiteral("--idle-timeout"), QStringLiteral("3600")});
        QVERIFY(server.start());
        const QString url = server.baseUrl;
        RawSockets idle;
        RawSockets unread;
        RawSockets newcomers;
        for (int i = 0; i < 98; ++i) {
            idle.fds.push_back(rawConnect(url));
            QVERIFY(idle.fds.back() >= 0);
            QVERIFY(askOn(idle.fds.back(), kIsLogin).contains(R"("code":401)"));
        }
        const QByteArray pipeline =
            QByteArray("POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n").repeated(1000);
        for (int i = 0; i < 30; ++i) {
            unread.fds.push_back(rawConnect(url, 4096));
            QVERIFY(unread.fds.back() >= 0);
            QVERIFY(::send(unread.fds.back(), pipeline.constData(), pipeline.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                    >= 32 * 1024);
        }
        // Each is held once its client leaves about an answer (8 KiB)
        // untaken: the system holds that much for it, the client's own
        // buffer full.
        const auto untaken = [&] {
            QStringList bytes;
            for (const int fd : unread.fds)
                bytes << QString::number(untakenTowards(url, fd));
            return bytes;
        };
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return std::all_of(unread.fds.begin(), unread.fds.end(),
                                            [&](int fd) { return untakenTowards(url, fd) >= 8 * 1024; });
                     },
                     ovantu::testsupport::deadline()),
                 qPrintable(untaken().join(' ')));
        for (int i = 0; i < 30; ++i) {
            newcomers.fds.push_back(rawConnect(url));
            QVERIFY(newcomers.fds.back() >= 0);
            const QByteArray answer = askOn(newcomers.fds.back(), kIsLogin);
            QVERIFY2(answer.contains(R"("code":401)"), answer.constData());
        }
        // Each newcomer was taken in once the one it replaced had ended.
        QCOMPARE(idle.endedCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(unread.endedCount(), 30, ovantu::testsupport::deadline());
        for (int i = 0; i < 2; ++i) {
            newcomers.fds.push_back(rawConnect(url));
            QVERIFY(newcomers.fds.back() >= 0);
            QVERIFY(askOn(newcomers.fds.back(), kIsLogin).contains(R"("code":401)"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(idle.endedCount(), 2, ovantu::testsupport::deadline());
        QCOMPARE(newcomers.endedCount(), 0);
    }

    // Over HTTP: five wrong passwords, then a wait that the refusal names;
    // the right password waits too, and once the wait is over it logs in.
    // Six log-ins check their passwords (the full-strength hash) apart from
    // the thread that answers requests: that thread spends a small part of
    // the processor time they take (it would spend it all were the checks
    // its own), and another client's isLogin sent meanwhile is answered.
    void passwordGuessingIsBoundedAndChecksRunApart()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(server.start());
        QNetworkAccessManager network;
        const QString login = server.baseUrl + "/userCenter/emailPwdLogin";
        const auto tryPassword = [&](const std::string& email, const std::string& password) {
            return postOver(network, login, bodyOf(Json{{"password", password}, {"email", email}})).json();
        };
        QVERIFY(!openAccount(server, network, QStringLiteral("owner@example.com")).isEmpty());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(tryPassword("owner@example.com", "guess00").value("msg", std::string()), std::string("邮箱或密码错误"));
        QCOMPARE(tryPassword("owner@example.com", "guess00").value("msg", std::string()),
                 std::string("邮箱或密码错误，请1秒后再试"));
        const Json held = tryPassword("owner@example.com", "abc123");
        QCOMPARE(held.value("code", 0), 429);
        QCOMPARE(held.value("msg", std::string()), std::string("密码错误次数过多，请1秒后再试"));
        QTest::qWait(1100); // kept on purpose: the one-second hold must run out in real time
        QCOMPARE(tryPassword("owner@example.com", "abc123").value("code", 0), 200);
        QCOMPARE(tryPassword("owner@example.com", "guess00").value("msg", std::string()), std::string("邮箱或密码错误"));

        // Six log-ins in flight together, and an isLogin sent last.
        std::vector<std::string> emails;
        for (int i = 0; i < 6; ++i) {
            emails.push_back("guest" + std::to_string(i) + "@example.com");
            QVERIFY(!openAccount(server, network, QString::fromStdString(emails.back())).isEmpty());
        }
        QStringList order;
        QList<QNetworkReply*> replies;
        const qint64 processBefore = cpuTicks(server.processId());
        const qint64 serviceThreadBefore = cpuTicks(server.processId(), server.processId());
        const auto send = [&](const QString& path, const QByteArray& body, const QString& name) {
            QNetworkRequest request{QUrl(server.baseUrl + path)};
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            QNetworkReply* reply = network.post(request, body);
            QObject::connect(reply, &QNetworkReply::finished, [&order, name] { order.append(name); });
            replies.append(reply);
        };
        for (const std::string& email : emails)
            send(QStringLiteral("/userCenter/emailPwdLogin"), bodyOf(Json{{"password", "abc123"}, {"email", email}}),
                 QStringLiteral("login"));
        send(QStringLiteral("/userCenter/isLogin"), "{}", QStringLiteral("isLogin"));
        QVERIFY(QTest::qWaitFor([&] { return order.size() == 7; }, 60000));
        const qint64 process = cpuTicks(server.processId()) - processBefore;
        const qint64 serviceThread = cpuTicks(server.processId(), server.processId()) - serviceThreadBefore;
        qInfo("answered in the order %s; processor time %lld ticks, %lld of them on the service thread",
              qPrintable(order.join(QLatin1Char(' '))), process, serviceThread);
        QVERIFY2(serviceThread * 4 < process, qPrintable(order.join(QLatin1Char(' '))));
        for (QNetworkReply* reply : replies) {
            QVERIFY(reply->readAll().contains(R"("code":)"));
            reply->deleteLater();
        }
    }

    // The guessing loop of an attacker over HTTP, with a clock that moves a
    // minute between codes: send a code, try five wrong codes (the real one,
    // read from the log, is skipped, so luck cannot pass), repeat. The address
    // is locked after ten wrong codes, and from then on every request is
    // refused until a day has passed.
    void guessingACodeIsBoundedOverHttp()
    {
        QTemporaryDir dir;
        std::int64_t now = 1700000000000;
        QStringList log;
        LocalService service([&log](const QString& line) { log.append(line); }, [&now] { return now; });
        ServiceOptions options;
        options.databasePath = dir.filePath(QStringLiteral("service.sqlite"));
        options.settings.credentialKey = kKey;
        options.settings.passwordIterations = 1000;
        QString error;
        QVERIFY2(service.start(options, &error), qPrintable(error));
        QNetworkAccessManager network;
        const QString url = service.baseUrl();
        const std::string email = "victim@example.com";
        const auto lastCode = [&log] {
            for (auto it = log.crbegin(); it != log.crend(); ++it) {
                if (it->startsWith(QStringLiteral("e-mail code for victim@example.com")))
                    return it->right(4);
            }
            return QString();
        };

        // The victim's account.
        postOver(network, url + "/userCenter/sendEmailCode",
                 bodyOf(Json{{"email", email}, {"emailEn", cipherOf("victim@example.com").toStdString()}, {"optType", 1}}));
        postOver(network, url + "/userCenter/emailCodePwdReg",
                 bodyOf(Json{{"flag", 1}, {"password", "abc123"}, {"email", email},
                             {"emailCode", lastCode().toStdString()}}));

        int requests = 0;
        int judged = 0; // wrong codes the service compared
        int firstLockedAt = 0;
        int guess = 0;
        for (int round = 0; round < 200; ++round) {
            now += 61 * 1000;
            const Json sent = postOver(network, url + "/userCenter/sendEmailCode",
                                       bodyOf(Json{{"email", email},
                                                   {"emailEn", cipherOf("victim@example.com").toStdString()},
                                                   {"optType", 3}}))
                                  .json();
            ++requests;
            if (sent.value("msg", std::string()) == "验证码错误次数过多，请24小时后再试" && firstLockedAt == 0)
                firstLockedAt = requests;
            const QString real = sent.value("code", 0) == 200 ? lastCode() : QString();
            for (int i = 0; i < 5; ++i) {
                QString tried = QStringLiteral("%1").arg(guess++ % 10000, 4, 10, QLatin1Char('0'));
                if (tried == real)
                    tried = QStringLiteral("%1").arg(guess++ % 10000, 4, 10, QLatin1Char('0'));
                const Json reset = postOver(network, url + "/userCenter/emailCodeResetPwd",
                                            bodyOf(Json{{"flag", 1}, {"password", "evil999"}, {"email", email},
                                                        {"emailCode", tried.toStdString()}}))
                                       .json();
                ++requests;
                QVERIFY2(reset.value("code", 0) != 200, "a guessed code reset the password");
                const std::string msg = reset.value("msg", std::string());
                if (msg == "验证码不正确")
                    ++judged;
                if (msg == "验证码错误次数过多，请24小时后再试" && firstLockedAt == 0)
                    firstLockedAt = requests;
            }
        }
        QCOMPARE(judged, 10);
        QVERIFY2(firstLockedAt > 0 && firstLockedAt <= 13, QByteArray::number(firstLockedAt).constData());
        // A day later the owner gets a code again and resets with it.
        now += 24LL * 3600 * 1000;
        const Json sent = postOver(network, url + "/userCenter/sendEmailCode",
                                   bodyOf(Json{{"email", email},
                                               {"emailEn", cipherOf("victim@example.com").toStdString()},
                                               {"optType", 3}}))
                              .json();
        QCOMPARE(sent.value("code", 0), 200);
        const Json reset = postOver(network, url + "/userCenter/emailCodeResetPwd",
                                    bodyOf(Json{{"flag", 1}, {"password", "new456"}, {"email", email},
                                                {"emailCode", lastCode().toStdString()}}))
                               .json();
        QCOMPARE(reset.value("code", 0), 200);
    }
};

QTEST_GUILESS_MAIN(LimitsTest)
#include "limits_test.moc"
