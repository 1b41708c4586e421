#include "CoreHarness.h"
#include "ServerProcess.h"

#include "service/server/LocalService.h"
#include "service/server/RequestSizeGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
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

using Verdict = RequestSizeTracker::Verdict;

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
        while (answer.count("HTTP/1.1 ") <= i && clock.elapsed() < 5000) {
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
QByteArray awaitAnswer(QTcpSocket& socket, int timeoutMs = 5000)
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
int rawConnect(const QString& baseUrl)
{
    const QUrl url(baseUrl);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(url.port()));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    timeval wait{0, 100 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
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

// The time one isLogin takes over a fresh connection, and whether it was answered.
qint64 timedIsLogin(const QString& baseUrl, bool* answered)
{
    QElapsedTimer clock;
    clock.start();
    *answered = exchange(baseUrl, {kIsLogin}).count(R"("code":401)") == 1;
    return clock.elapsed();
}

} // namespace

class LimitsTest : public QObject {
    Q_OBJECT
private slots:
    // The tracker over a stream of requests, fed at once and byte by byte.
    void trackerFollowsRequests_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("verdict");
        const QByteArray post = "POST /tessorCase/insertTessorCase HTTP/1.1\r\nHost: x\r\n";
        const QByteArray upload = "POST /oss HTTP/1.1\r\nHost: x\r\n";
        QTest::newRow("small bodies back to back")
            << post + "Content-Length: 2\r\n\r\n{}" + post + "content-length: 3\r\n\r\n{ }" << int(Verdict::Fine);
        QTest::newRow("declared over the limit") << post + "Content-Length: 101\r\n\r\n" << int(Verdict::TooLarge);
        QTest::newRow("declared 1 GiB") << post + "Content-Length: 1073741824\r\n\r\n" << int(Verdict::TooLarge);
        QTest::newRow("declared beyond 64 bits")
            << post + "Content-Length: 99999999999999999999999\r\n\r\n" << int(Verdict::TooLarge);
        QTest::newRow("upload may be larger") << upload + "Content-Length: 150\r\n\r\n" << int(Verdict::Fine);
        QTest::newRow("upload over its limit") << upload + "Content-Length: 201\r\n\r\n" << int(Verdict::TooLarge);
        QTest::newRow("two lengths") << post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n" << int(Verdict::Malformed);
        QTest::newRow("length not a number") << post + "Content-Length: 2x\r\n\r\n" << int(Verdict::Malformed);
        // 40 bytes of data and 33 of chunk lines, line ends and trailer: 73 of the 100.
        QTest::newRow("chunked within the limit")
            << post + "Transfer-Encoding: chunked\r\n\r\n14\r\n" + QByteArray(20, 'a') + "\r\n14;x=y\r\n"
                   + QByteArray(20, 'b') + "\r\n0\r\nTrailer: 1\r\n\r\n" + post + "Content-Length: 0\r\n\r\n"
            << int(Verdict::Fine);
        // Ten bytes of data, but with their extensions the chunks pass the limit.
        QByteArray extended = post + "Transfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < 10; ++i)
            extended += "1;ext=" + QByteArray(4, 'e') + "\r\nx\r\n";
        QTest::newRow("chunk lines count against the limit") << extended << int(Verdict::TooLarge);
        QTest::newRow("trailer counts against the limit")
            << post + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\nX: " + QByteArray(100, 't') + "\r\n"
            << int(Verdict::TooLarge);
        QTest::newRow("chunk-size line past its bound")
            << upload + "Transfer-Encoding: chunked\r\n\r\n1;" + QByteArray(127, 'e') << int(Verdict::Malformed);
        QTest::newRow("chunks adding up past the limit")
            << post + "Transfer-Encoding: chunked\r\n\r\n32\r\n" + QByteArray(50, 'a') + "\r\n33\r\n"
            << int(Verdict::TooLarge);
        QTest::newRow("one huge chunk") << post + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n"
                                        << int(Verdict::TooLarge);
        QTest::newRow("chunk without its line end")
            << post + "Transfer-Encoding: chunked\r\n\r\n2\r\nabX" << int(Verdict::Malformed);
        QTest::newRow("chunk size not hexadecimal") << post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"
                                                    << int(Verdict::Malformed);
        QTest::newRow("endless head") << post + "X: " + QByteArray(300, 'h') << int(Verdict::HeadTooLarge);
    }
    void trackerFollowsRequests()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, verdict);
        RequestLimits limits;
        limits.maxHeadBytes = 256;
        limits.maxBodyBytes = 100;
        limits.maxUploadBytes = 200;
        RequestSizeTracker whole(limits);
        QCOMPARE(int(whole.feed(stream.constData(), stream.size())), verdict);
        RequestSizeTracker bytewise(limits);
        Verdict last = Verdict::Fine;
        for (const char c : stream)
            last = bytewise.feed(&c, 1);
        QCOMPARE(int(last), verdict);
    }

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
        const QByteArray list = R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})";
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
        for (int i = 0; i < 8; ++i) {
            held.push_back(unfinishedIsLogin(server.baseUrl));
            QTest::qWait(20);
        }
        QElapsedTimer clock;
        clock.start();
        auto ninth = connectTo(server.baseUrl);
        ninth->write(kIsLogin);
        const QByteArray answered = awaitAnswer(*ninth);
        QVERIFY2(answered.startsWith("HTTP/1.1 200") && answered.contains(R"("code":401)"), answered.constData());
        const QByteArray evicted = awaitAnswer(*held.front());
        QVERIFY2(evicted.startsWith("HTTP/1.1 503") && evicted.contains("服务繁忙，请稍后重试"), evicted.constData());

        // The body deadline.
        for (std::size_t i = 1; i < held.size(); ++i) {
            const QByteArray late = awaitAnswer(*held[i], 5000);
            QVERIFY2(late.startsWith("HTTP/1.1 408") && late.contains("请求超时"), late.constData());
        }
        QVERIFY2(clock.elapsed() >= 900, QByteArray::number(clock.elapsed()).constData());
        held[1]->write(QByteArray(94, 'b') + "\"}");
        QVERIFY(closedByService(*held[1], 3000));

        // The idle deadline: the ninth connection, answered, then silent.
        QVERIFY(closedByService(*ninth, 3000));

        // The head deadline: a head trickled line by line.
        auto trickle = connectTo(server.baseUrl);
        trickle->write("POST /userCenter/isLogin HTTP/1.1\r\n");
        QByteArray trickled;
        for (int i = 0; i < 40 && !trickled.contains("\r\n\r\n"); ++i) {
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
        int refused = 0;
        for (auto& socket : held) {
            socket->waitForReadyRead(50);
            const QByteArray answer = socket->readAll();
            if (answer.startsWith("HTTP/1.1 503"))
                ++refused;
            peak = std::max(peak, residentKiB(pid));
        }
        qInfo("resident memory: %lld KiB before, peak %lld KiB; %d of 40 refused", baseline, peak, refused);
        QVERIFY2(refused >= 25, QByteArray::number(refused).constData());
        QVERIFY2(peak < baseline + 80 * 1024, QByteArray::number(peak).constData());
    }

    // Fifty requests sent at once on one connection are answered in their
    // order. Two connections sending isLogin requests back to back and never
    // reading an answer leave the service's memory bounded, and another
    // client's isLogin is answered meanwhile within moments (it waited
    // seconds while their requests and answers piled up).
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
        while (answers.count("HTTP/1.1 200") < 50 && clock.elapsed() < 5000) {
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
            QTest::qWait(50);
        }
        pipelines.clear();
        qInfo("resident memory: %lld KiB before, peak %lld KiB; another client's isLogin at most %lld ms", baseline,
              peak, slowest);
        QVERIFY2(peak < baseline + 40 * 1024, QByteArray::number(peak).constData());
        QVERIFY2(slowest < 2000, QByteArray::number(slowest).constData());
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
        auto network = std::make_unique<QNetworkAccessManager>();
        const QByteArray token = openAccount(server, *network, QStringLiteral("reader@example.com"));
        QVERIFY(!token.isEmpty());
        const std::string note(1500 * 1000, 'n');
        for (int i = 0; i < 4; ++i) {
            const Json body{{"dataType", 1}, {"wenShi", "大"}, {"duanYu", ""}, {"caseInfo", Json{{"note", note}}}};
            QCOMPARE(postOver(*network, server.baseUrl + "/tessorCase/insertTessorCase", bodyOf(body), token)
                         .json()
                         .value("code", 0),
                     200);
        }
        network.reset(); // its connections close
        QVERIFY(QTest::qWaitFor([&] { return socketCount(pid) == 1; }, 3000));
        const qint64 baseline = residentKiB(pid);

        const QByteArray list = R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})";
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
            QTest::qWait(30);
            peak = std::max(peak, residentKiB(pid));
            mostSockets = std::max(mostSockets, socketCount(pid));
        }
        bool answered = false;
        const qint64 took = timedIsLogin(server.baseUrl, &answered);
        QVERIFY(answered);
        const bool gone = QTest::qWaitFor([&] { return socketCount(pid) == 1; }, 6000);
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
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                for (const int fd : open)
                    ::close(fd);
            });
            QTest::qWait(200);
            for (int i = 0; i < 8; ++i)
                loggedIn += exchange(server.baseUrl, {login}).count(R"("code":200)");
        }
        qInfo("%d connections opened meanwhile", opened.load());
        QVERIFY2(opened > 1000, QByteArray::number(opened.load()).constData());
        QCOMPARE(loggedIn, 8);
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
        for (int i = 0; i < 4; ++i) {
            unfinished.push_back(unfinishedIsLogin(server.baseUrl));
            QTest::qWait(20);
        }
        for (int i = 0; i < 4; ++i) {
            idle.push_back(connectTo(server.baseUrl));
            idle.back()->write(kIsLogin);
            QVERIFY(awaitAnswer(*idle.back()).contains(R"("code":401)"));
            QTest::qWait(20);
        }
        auto ninth = connectTo(server.baseUrl);
        ninth->write(kIsLogin);
        QVERIFY(awaitAnswer(*ninth).contains(R"("code":401)"));
        QVERIFY(closedByService(*idle.front(), 2000));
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

    // Over HTTP: five wrong passwords, then a wait that the refusal names;
    // the right password waits too, and once the wait is over it logs in.
    // While log-ins check their passwords (the full-strength hash), another
    // client's isLogin is answered before them.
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
        QTest::qWait(1100);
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
        QVERIFY(QTest::qWaitFor([&] { return order.size() == 7; }, 20000));
        QVERIFY2(order.indexOf(QStringLiteral("isLogin")) <= 2, qPrintable(order.join(QLatin1Char(' '))));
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
