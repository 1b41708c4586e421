#include "ServerProcess.h"

#include "service/server/RequestFraming.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

using namespace ovantu::server;
using namespace ovantu::server::testing;

namespace {

using Verdict = RequestFraming::Verdict;

const QByteArray kPost = "POST /userCenter/isLogin HTTP/1.1\r\nHost: x\r\n";
const QByteArray kIsLogin = kPost + "Content-Length: 2\r\n\r\n{}";

// What the framing made of a stream: its requests and its verdict.
struct Framed {
    QList<ReceivedRequest> requests;
    Verdict verdict = Verdict::Fine;
};

QByteArray describe(const Framed& framed)
{
    QByteArray text = "verdict " + QByteArray::number(int(framed.verdict)) + ';';
    for (const ReceivedRequest& request : framed.requests)
        text += ' ' + request.method + ' ' + request.path.toUtf8() + " (" + QByteArray::number(request.body.size())
                + " bytes, " + (request.keepAlive ? "kept" : "closing") + ')';
    return text;
}

bool same(const Framed& a, const Framed& b)
{
    if (a.verdict != b.verdict || a.requests.size() != b.requests.size())
        return false;
    for (qsizetype i = 0; i < a.requests.size(); ++i) {
        const ReceivedRequest& x = a.requests[i];
        const ReceivedRequest& y = b.requests[i];
        if (x.method != y.method || x.path != y.path || x.headers != y.headers || x.body != y.body
            || x.keepAlive != y.keepAlive)
            return false;
    }
    return true;
}

// Feeds `stream` to a framing in pieces of the sizes `pieceSize` gives for
// where each starts, as a connection hands over the bytes it reads, taking
// each request as it ends.
Framed frame(const QByteArray& stream, const std::function<qsizetype(qsizetype at)>& pieceSize)
{
    RequestFraming framing{RequestLimits{}};
    Framed framed;
    qsizetype at = 0;
    while (at < stream.size() && framing.verdict() == Verdict::Fine) {
        const qsizetype end = std::min(stream.size(), at + std::max<qsizetype>(1, pieceSize(at)));
        while (at < end && framing.verdict() == Verdict::Fine) {
            at += framing.feed(stream.constData() + at, end - at);
            if (framing.hasRequest())
                framed.requests.append(framing.takeRequest());
        }
    }
    framed.verdict = framing.verdict();
    return framed;
}

// One answer from the front of `buffer`, taken from it; false while none is
// whole. `headOnly`: the answer to a HEAD request, which has no body.
struct Answer {
    int status = 0;
    QByteArray head;
    QByteArray body;
};
bool takeAnswer(QByteArray& buffer, bool headOnly, Answer* answer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QByteArray head = buffer.left(end + 4);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (headOnly)
        length = 0;
    if (buffer.size() < end + 4 + length)
        return false;
    answer->status = head.mid(9, 3).toInt();
    answer->head = head;
    answer->body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    return true;
}

// A raw connection to the service that reads its answers, interim ones
// ("100 Continue") passed over.
class Connection {
public:
    explicit Connection(const QString& baseUrl)
    {
        const QUrl url(baseUrl);
        m_socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
        m_socket.waitForConnected(10000);
    }

    // Writes all of `bytes`, or as much as the service takes before it closes.
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        while (m_socket.bytesToWrite() > 0 && m_socket.state() == QAbstractSocket::ConnectedState) {
            m_socket.waitForBytesWritten(100);
            m_buffer += m_socket.readAll();
        }
    }

    // The next `count` final answers, waited for (fewer once the service
    // closes or 20 seconds pass).
    QList<Answer> answers(qsizetype count, bool firstHeadOnly = false)
    {
        QList<Answer> taken;
        QElapsedTimer clock;
        clock.start();
        while (taken.size() < count && clock.elapsed() < 20000) {
            Answer answer;
            if (takeAnswer(m_buffer, firstHeadOnly && taken.isEmpty(), &answer)) {
                if (answer.status >= 200)
                    taken.append(answer);
                else
                    m_interim.append(answer);
                continue;
            }
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                break;
            m_socket.waitForReadyRead(50);
            m_buffer += m_socket.readAll();
        }
        return taken;
    }

    // True once the service has closed the connection (within 15 seconds).
    bool closedByService()
    {
        QElapsedTimer clock;
        clock.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 15000) {
            m_socket.waitForReadyRead(50);
            m_buffer += m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }

    // Waits for `bytes` to arrive (within 15 seconds), and takes them.
    bool arrives(const QByteArray& bytes)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_buffer.startsWith(bytes) && m_socket.state() == QAbstractSocket::ConnectedState
               && clock.elapsed() < 15000) {
            m_socket.waitForReadyRead(50);
            m_buffer += m_socket.readAll();
        }
        if (!m_buffer.startsWith(bytes))
            return false;
        m_buffer.remove(0, bytes.size());
        return true;
    }

    const QList<Answer>& interim() const { return m_interim; }
    QByteArray unread() const { return m_buffer; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QList<Answer> m_interim;
};

// What a client of the system's own sockets reads after it sent `bytes`
// (and, when `halfClose`, shut its sending side): all the service wrote up
// to its end, and how the connection ended: 0 in order, else the error (a
// reset), or -1 when it was still open after 20 seconds.
struct Ending {
    QByteArray received;
    int error = -1;
};
Ending sendAndReadToEnd(const QString& baseUrl, const QByteArray& bytes, bool halfClose)
{
    Ending ending;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopbackAddressOf(baseUrl);
    timeval wait{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ending.error = errno;
        ::close(fd);
        return ending;
    }
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ending.error = errno;
            ::close(fd);
            return ending;
        }
        sent += n;
    }
    if (halfClose)
        ::shutdown(fd, SHUT_WR);
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            ending.received.append(buffer, n);
            continue;
        }
        ending.error = n == 0 ? 0 : errno == EAGAIN || errno == EWOULDBLOCK ? -1 : errno;
        break;
    }
    ::close(fd);
    return ending;
}

QByteArray chunked(const QByteArray& head, const QByteArray& chunks)
{
    return head + "Transfer-Encoding: chunked\r\n\r\n" + chunks;
}

// A chunked body of exactly `total` bytes, its lines included: one chunk of
// data, then the last chunk, the `trailer` lines and the empty line.
QByteArray chunkedBodyOf(qsizetype total, const QByteArray& trailer = {})
{
    const QByteArray end = "\r\n0\r\n" + trailer + "\r\n";
    for (qsizetype data = total - end.size() - 3; data > 0; --data) {
        const QByteArray line = QByteArray::number(data, 16) + "\r\n";
        if (line.size() + data + end.size() == total)
            return line + QByteArray(data, 'd') + end;
    }
    return {};
}

// A head of exactly `total` bytes, its empty line included, asking for
// isLogin with an empty JSON body.
QByteArray headOf(qsizetype total)
{
    const QByteArray fixed = kPost + "Content-Length: 2\r\nX-Pad: \r\n\r\n";
    QByteArray head = kPost + "Content-Length: 2\r\nX-Pad: " + QByteArray(total - fixed.size(), 'p') + "\r\n\r\n";
    return head;
}

} // namespace

class FramingTest : public QObject {
    Q_OBJECT

    // Request heads and bodies as clients send them, each with the statuses
    // of the answers the service gives, in order; whether the connection
    // stays open after them; the framing's verdict on the stream; and the
    // routed path of its first request (when it has one).
    static void addRequestRows()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("path");
        const QString isLogin = QStringLiteral("/userCenter/isLogin");
        const QString none;
        const auto fine = int(Verdict::Fine);
        const auto malformed = int(Verdict::Malformed);
        const auto tooLarge = int(Verdict::TooLarge);
        const QByteArray body = "2\r\n{}\r\n0\r\n\r\n";
        const QByteArray upload = "POST /oss HTTP/1.1\r\nHost: x\r\n";

        QTest::newRow("plain") << kIsLogin << QList<int>{200} << true << fine << isLogin;
        QTest::newRow("small bodies back to back")
            << kIsLogin + kPost + "content-length: 3\r\n\r\n{ }" << QList<int>{200, 200} << true << fine << isLogin;
        QTest::newRow("blank lines before the request line")
            << "\r\n\n\r\n" + kIsLogin << QList<int>{200} << true << fine << isLogin;

        // Heads the parser refuses, or whose framing could be read two ways.
        QTest::newRow("white space before a length's colon")
            << kPost + "Content-Length : 2\r\n\r\n{}" << QList<int>{400} << false << malformed << none;
        QTest::newRow("white space before a coding's colon")
            << kPost + "Transfer-Encoding : chunked\r\n\r\n" + body << QList<int>{400} << false << malformed << none;
        QTest::newRow("folded length")
            << kPost + "Content-Length:\r\n 2\r\n\r\n{}" << QList<int>{400} << false << malformed << none;
        QTest::newRow("folded header")
            << kPost + "X-Note: a\r\n\tb\r\nContent-Length: 2\r\n\r\n{}" << QList<int>{400} << false << malformed
            << none;
        QTest::newRow("NUL in a header name")
            << kPost + QByteArray("X-A\0b: 1\r\n", 10) + "Content-Length: 2\r\n\r\n{}" << QList<int>{400} << false
            << malformed << none;
        QTest::newRow("coding xchunked")
            << kPost + "Transfer-Encoding: xchunked\r\n\r\n" + body << QList<int>{400} << false << malformed << none;
        QTest::newRow("coding identity")
            << kPost + "Transfer-Encoding: identity\r\n\r\n{}" << QList<int>{400} << false << malformed << none;
        QTest::newRow("chunked, then gzip")
            << kPost + "Transfer-Encoding: chunked, gzip\r\n\r\n" + body << QList<int>{400} << false << malformed
            << none;
        QTest::newRow("gzip, then chunked")
            << kPost + "Transfer-Encoding: gzip, chunked\r\n\r\n" + body << QList<int>{400} << false << malformed
            << none;
        QTest::newRow("chunked twice")
            << kPost + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + body << QList<int>{400}
            << false << malformed << none;
        QTest::newRow("length beside chunked")
            << kPost + "Content-Length: 12\r\nTransfer-Encoding: chunked\r\n\r\n" + body << QList<int>{400} << false
            << malformed << none;
        QTest::newRow("chunked beside a length")
            << kPost + "Transfer-Encoding: chunked\r\nContent-Length: 12\r\n\r\n" + body << QList<int>{400} << false
            << malformed << none;
        QTest::newRow("chunked HTTP/1.0")
            << "POST /userCenter/isLogin HTTP/1.0\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + body
            << QList<int>{400} << false << malformed << none;
        QTest::newRow("two equal lengths")
            << kPost + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}" << QList<int>{400} << false << malformed
            << none;
        QTest::newRow("a list of lengths")
            << kPost + "Content-Length: 2, 2\r\n\r\n{}" << QList<int>{400} << false << malformed << none;
        QTest::newRow("two lengths")
            << kPost + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}" << QList<int>{400} << false << malformed
            << none;
        QTest::newRow("length not a number")
            << kPost + "Content-Length: 2x\r\n\r\n{}" << QList<int>{400} << false << malformed << none;
        QTest::newRow("version 2.0")
            << QByteArray("POST /userCenter/isLogin HTTP/2.0\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}") << QList<int>{400}
            << false << malformed << none;
        QTest::newRow("target not a path")
            << QByteArray("POST userCenter/isLogin HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}") << QList<int>{400}
            << false << malformed << none;

        // Limits of the head and the body.
        QTest::newRow("declared over the limit")
            << kPost + "Content-Length: 2097153\r\n\r\n" << QList<int>{413} << false << tooLarge << none;
        QTest::newRow("declared 1 GiB")
            << kPost + "Content-Length: 1073741824\r\n\r\n" << QList<int>{413} << false << tooLarge << none;
        // Past what a 64-bit length holds: a broken length, not a large one.
        QTest::newRow("declared beyond 64 bits")
            << kPost + "Content-Length: 99999999999999999999999\r\n\r\n" << QList<int>{400} << false << malformed
            << none;
        // Over the limit of the JSON paths, within that of an upload (which
        // the core refuses: no form).
        QTest::newRow("upload may be larger")
            << upload + "Content-Length: 2200000\r\n\r\n" + QByteArray(2200000, 'u') << QList<int>{400} << true
            << fine << QStringLiteral("/oss");
        QTest::newRow("upload over its limit")
            << upload + "Content-Length: " + QByteArray::number(5 * 1024 * 1024 + 64 * 1024 + 1) + "\r\n\r\n"
            << QList<int>{413} << false << tooLarge << none;
        QTest::newRow("chunked within the limit")
            << chunked(kPost, "1\r\n{\r\n1;x=y\r\n}\r\n0\r\nTrailer: 1\r\n\r\n") + kPost + "Content-Length: 0\r\n\r\n"
            << QList<int>{200, 200} << true << fine << isLogin;
        QTest::newRow("chunked without data")
            << chunked(kPost, "0\r\n\r\n") << QList<int>{200} << true << fine << isLogin;
        // One byte of data a chunk, but with their extensions the chunks pass
        // the limit.
        QByteArray extended;
        while (extended.size() <= 2 * 1024 * 1024)
            extended += "1;ext=" + QByteArray(100, 'e') + "\r\nx\r\n";
        QTest::newRow("chunk lines count against the limit")
            << chunked(kPost, extended) << QList<int>{413} << false << tooLarge << none;
        QByteArray trailer = "1\r\nx\r\n0\r\n";
        while (trailer.size() <= 2 * 1024 * 1024)
            trailer += "X: " + QByteArray(100, 't') + "\r\n";
        QTest::newRow("trailer counts against the limit")
            << chunked(kPost, trailer) << QList<int>{413} << false << tooLarge << none;
        QTest::newRow("chunk-size line past its bound")
            << chunked(kPost, "1;" + QByteArray(127, 'e')) << QList<int>{400} << false << malformed << none;
        QTest::newRow("whole chunk-size line past its bound")
            << chunked(kPost, "1;" + QByteArray(1000, 'e') + "\r\n{\r\n0\r\n\r\n") << QList<int>{400} << false
            << malformed << none;
        QTest::newRow("whole trailer line past its bound")
            << chunked(kPost, "2\r\n{}\r\n0\r\nX: " + QByteArray(200, 't') + "\r\n\r\n") << QList<int>{400}
            << false << malformed << none;
        QTest::newRow("chunk lines within their bound")
            << chunked(kPost, "1;" + QByteArray(120, 'e') + "\r\n{\r\n1\r\n}\r\n0\r\nX: " + QByteArray(120, 't')
                                  + "\r\n\r\n")
            << QList<int>{200} << true << fine << isLogin;
        QTest::newRow("trailer line past its bound")
            << chunked(kPost, "1\r\nx\r\n0\r\nX: " + QByteArray(200, 't')) << QList<int>{400} << false << malformed
            << none;
        QTest::newRow("chunks adding up past the limit")
            << chunked(kPost, "100000\r\n" + QByteArray(1024 * 1024, 'a') + "\r\n100001\r\n") << QList<int>{413}
            << false << tooLarge << none;
        QTest::newRow("one huge chunk")
            << chunked(kPost, "ffffffffffffffffff\r\n") << QList<int>{400} << false << malformed << none;
        QTest::newRow("chunk without its line end")
            << chunked(kPost, "2\r\n{}X") << QList<int>{400} << false << malformed << none;
        QTest::newRow("chunk size not hexadecimal")
            << chunked(kPost, "zz\r\n") << QList<int>{400} << false << malformed << none;
        // Every byte of a head and of a body counts, the last one included,
        // however the bytes arrive.
        QTest::newRow("head at its limit")
            << headOf(64 * 1024) + "{}" << QList<int>{200} << true << fine << isLogin;
        QTest::newRow("head one byte over its limit")
            << headOf(64 * 1024 + 1) + "{}" << QList<int>{431} << false << int(Verdict::HeadTooLarge) << none;
        QTest::newRow("head of 70000 bytes")
            << headOf(70000) + "{}" << QList<int>{431} << false << int(Verdict::HeadTooLarge) << none;
        QTest::newRow("declared body at its limit")
            << kPost + "Content-Length: 2097152\r\n\r\n" + QByteArray(2097152, 'b') << QList<int>{200} << true << fine
            << isLogin;
        QTest::newRow("chunked body at its limit")
            << chunked(kPost, chunkedBodyOf(2 * 1024 * 1024)) << QList<int>{200} << true << fine << isLogin;
        QTest::newRow("chunked body one byte over its limit")
            << chunked(kPost, chunkedBodyOf(2 * 1024 * 1024 + 1)) << QList<int>{413} << false << tooLarge << none;
        QTest::newRow("chunked body over its limit by its trailer")
            << chunked(kPost, chunkedBodyOf(2 * 1024 * 1024 + 1, "X: 1\r\n")) << QList<int>{413} << false << tooLarge
            << none;
        QTest::newRow("chunked upload at its limit")
            << chunked(upload, chunkedBodyOf(5 * 1024 * 1024 + 64 * 1024)) << QList<int>{400} << true << fine
            << QStringLiteral("/oss");
        QTest::newRow("chunked upload one byte over its limit")
            << chunked(upload, chunkedBodyOf(5 * 1024 * 1024 + 64 * 1024 + 1)) << QList<int>{413} << false
            << tooLarge << none;
        // A quoted extension that never closes, and chunk-size lines that
        // never end, are refused once they pass the line's bound, long before
        // the body's limit.
        QTest::newRow("unclosed quote")
            << chunked(kPost, "1;a=\"" + QByteArray(40, 'q') + "\r\nx\r\n0\r\n\r\n") << QList<int>{400} << false
            << malformed << none;
        QTest::newRow("unclosed quote running on")
            << chunked(kPost, "1;a=\"" + QByteArray(3 * 1024 * 1024, 'q')) << QList<int>{400} << false
            << malformed << none;
        QTest::newRow("quoted extensions")
            << chunked(kPost, "1 ; a = \"q \\\" ;\" ;b\r\n{\r\n1;c=d\r\n}\r\n0\r\n\r\n") << QList<int>{200} << true
            << fine << isLogin;
        QTest::newRow("over-long chunk-size line")
            << chunked(kPost, "1;" + QByteArray(3 * 1024 * 1024, 'e')) << QList<int>{400} << false << malformed << none;
        QTest::newRow("chunk size of many leading zeros")
            << chunked(kPost, QByteArray(200, '0') + "1\r\nx\r\n0\r\n\r\n") << QList<int>{400} << false
            << malformed << none;
        QTest::newRow("white space ending a chunk-size line")
            << chunked(kPost, "1 \r\nx\r\n0\r\n\r\n") << QList<int>{400} << false << malformed << none;
        QTest::newRow("folded trailer line")
            << chunked(kPost, "1\r\nx\r\n0\r\nX: 1\r\n 2\r\n\r\n") << QList<int>{400} << false << malformed
            << none;
        QTest::newRow("endless head")
            << kPost + "X: " + QByteArray(70 * 1024, 'h') << QList<int>{431} << false << int(Verdict::HeadTooLarge)
            << none;
        QTest::newRow("long head within the limit")
            << kPost + "X-Long: " + QByteArray(60 * 1024, 'l') + "\r\nContent-Length: 2\r\n\r\n{}" << QList<int>{200}
            << true << fine << isLogin;

        // What the client asks of the connection and the answer.
        QTest::newRow("Connection: close")
            << kPost + "Connection: close\r\nContent-Length: 2\r\n\r\n{}" << QList<int>{200} << false << fine
            << isLogin;
        QTest::newRow("HTTP/1.0")
            << QByteArray("POST /userCenter/isLogin HTTP/1.0\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}") << QList<int>{200}
            << false << fine << isLogin;
        QTest::newRow("HTTP/1.0 with keep-alive")
            << QByteArray("POST /userCenter/isLogin HTTP/1.0\r\nHost: x\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\n{}")
            << QList<int>{200} << true << fine << isLogin;
        QTest::newRow("HEAD of a route")
            << QByteArray("HEAD /userCenter/isLogin HTTP/1.1\r\nHost: x\r\n\r\n") << QList<int>{405} << true << fine << isLogin;
        QTest::newRow("HEAD of an unknown path")
            << QByteArray("HEAD /nowhere HTTP/1.1\r\nHost: x\r\n\r\n") << QList<int>{404} << true << fine
            << QStringLiteral("/nowhere");
        QTest::newRow("Expect with the body sent at once")
            << kPost + "Expect: 100-continue\r\nContent-Length: 2\r\n\r\n{}" << QList<int>{200} << true << fine
            << isLogin;

        // Spellings of one path.
        QTest::newRow("path with a query and a fragment")
            << QByteArray("POST /userCenter/isLogin?a=1#part HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}")
            << QList<int>{200} << true << fine << isLogin;
        QTest::newRow("path with percent-escapes")
            << QByteArray("POST /userCenter/is%4Cogin HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}") << QList<int>{200}
            << true << fine << isLogin;
        QTest::newRow("absolute form")
            << QByteArray("POST http://127.0.0.1/userCenter/isLogin HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}")
            << QList<int>{200} << true << fine << isLogin;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<ServerProcess>(m_dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(m_server->start());
    }

    // Each stream over a fresh connection to the service: the statuses of
    // its answers, and whether the connection stays open; a kept connection
    // answers its next request as that request.
    void theServiceAnswersEachHeadAsItReadsIt_data() { addRequestRows(); }
    void theServiceAnswersEachHeadAsItReadsIt()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<int>, statuses);
        QFETCH(bool, open);
        Connection connection(m_server->baseUrl);
        connection.send(stream);
        const QList<Answer> answers = connection.answers(statuses.size(), stream.startsWith("HEAD "));
        QList<int> got;
        for (const Answer& answer : answers)
            got.append(answer.status);
        QCOMPARE(got, statuses);
        for (const Answer& answer : answers) {
            if (answer.status == 400 && answer.body.startsWith("{"))
                QVERIFY2(answer.body.contains("请求格式不正确"), answer.body.constData());
        }
        if (stream.startsWith("HEAD "))
            QVERIFY2(answers.front().body.isEmpty(), answers.front().body.constData());
        if (!open) {
            QVERIFY2(answers.back().head.contains("\r\nConnection: close\r\n"), answers.back().head.constData());
            QVERIFY(connection.closedByService());
            return;
        }
        QVERIFY2(!answers.back().head.contains("Connection: close"), answers.back().head.constData());
        connection.send(kIsLogin);
        const QList<Answer> next = connection.answers(1);
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.front().status, 200);
        QVERIFY2(next.front().body.contains(R"("code":401)"), next.front().body.constData());
        QVERIFY(connection.unread().isEmpty());
    }

    // The same streams fed to the framing whole, byte by byte, line by line
    // and in random pieces: the same requests and the same verdict each time.
    void theFramingReadsEachStreamAlikeHoweverItArrives_data() { addRequestRows(); }
    void theFramingReadsEachStreamAlikeHoweverItArrives()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<int>, statuses);
        QFETCH(int, verdict);
        QFETCH(QString, path);
        const Framed whole = frame(stream, [&](qsizetype) { return stream.size(); });
        QCOMPARE(int(whole.verdict), verdict);
        QCOMPARE(whole.requests.size(), statuses.size() - (verdict == int(Verdict::Fine) ? 0 : 1));
        if (!path.isEmpty())
            QCOMPARE(whole.requests.front().path, path);
        const Framed bytewise = frame(stream, [](qsizetype) { return 1; });
        QVERIFY2(same(whole, bytewise), describe(whole) + " / " + describe(bytewise));
        // Each line to its end, a carriage return that starts one alone (so
        // the empty line after a last chunk comes a byte at a time).
        const Framed lines = frame(stream, [&](qsizetype at) {
            const qsizetype end = stream.indexOf('\n', at);
            return stream[at] == '\r' ? 1 : end < 0 ? stream.size() - at : end + 1 - at;
        });
        QVERIFY2(same(whole, lines), describe(whole) + " / " + describe(lines));
        QRandomGenerator random(static_cast<quint32>(qHash(stream)));
        for (int round = 0; round < 4; ++round) {
            const qsizetype largest = round % 2 ? 64 : 80 * 1024;
            const Framed split = frame(stream, [&](qsizetype) { return random.bounded(largest) + 1; });
            QVERIFY2(same(whole, split), describe(whole) + " / " + describe(split));
        }
    }

    // What follows a request as fed: blank lines are no further request,
    // however much of them the framing has read (a carriage return may wait
    // for its line feed), for it passes over them before the next request
    // line; a byte of a request line is one, and so is anything that goes on
    // with a request under way.
    void blankLinesAfterARequestAreNoFurtherRequest_data()
    {
        QTest::addColumn<QByteArray>("fed");
        QTest::addColumn<QByteArray>("ahead");
        QTest::addColumn<bool>("onlyBlankLines");
        QTest::newRow("nothing") << kIsLogin << QByteArray() << true;
        QTest::newRow("an empty line") << kIsLogin << QByteArray("\r\n") << true;
        QTest::newRow("two bare line feeds") << kIsLogin << QByteArray("\n\n") << true;
        QTest::newRow("a carriage return waiting") << kIsLogin << QByteArray("\r\n\r") << true;
        QTest::newRow("the line feed of one fed") << kIsLogin + "\r" << QByteArray("\n\r\n") << true;
        QTest::newRow("the next request") << kIsLogin << QByteArray("\r\nPOST") << false;
        QTest::newRow("a carriage return and a byte") << kIsLogin << QByteArray("\rP") << false;
        QTest::newRow("a request under way") << kIsLogin + "POST /" << QByteArray("\r\n") << false;
    }
    void blankLinesAfterARequestAreNoFurtherRequest()
    {
        QFETCH(QByteArray, fed);
        QFETCH(QByteArray, ahead);
        QFETCH(bool, onlyBlankLines);
        RequestFraming framing{RequestLimits{}};
        for (qsizetype at = 0; at < fed.size();) {
            at += framing.feed(fed.constData() + at, fed.size() - at);
            if (framing.hasRequest())
                framing.takeRequest();
            QCOMPARE(framing.verdict(), Verdict::Fine);
        }
        QCOMPARE(framing.onlyBlankLinesIn(ahead.constData(), ahead.size()), onlyBlankLines);
    }

    // A client that half-closes its side after its requests gets the answer
    // to each request it sent whole, then the service's orderly end; one
    // whose request stops short is closed in order without an answer. A
    // connection that ends after its answer (the client asked for it, or the
    // request was refused) with more bytes of the client's behind it ends in
    // order too: the service reads and drops them rather than resetting the
    // connection.
    void theConnectionEndsInOrderAfterItsAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("halfClose");
        QTest::addColumn<QList<int>>("statuses");
        const QByteArray behind(200 * 1024, 'x');
        QTest::newRow("half-closed after a request") << kIsLogin << true << QList<int>{200};
        QTest::newRow("half-closed after two requests") << kIsLogin + kIsLogin << true << QList<int>{200, 200};
        QTest::newRow("half-closed within a request")
            << kPost + "Content-Length: 2\r\n\r\n{" << true << QList<int>{};
        QTest::newRow("Connection: close with more behind it")
            << kPost + "Connection: close\r\nContent-Length: 2\r\n\r\n{}" + behind << false << QList<int>{200};
        QTest::newRow("HTTP/1.0 with more behind it")
            << "POST /userCenter/isLogin HTTP/1.0\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}" + behind << false
            << QList<int>{200};
        QTest::newRow("refused with more behind it")
            << kPost + "Content-Length: 99999999\r\n\r\n" + behind << false << QList<int>{413};
    }
    void theConnectionEndsInOrderAfterItsAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, halfClose);
        QFETCH(QList<int>, statuses);
        Ending ending = sendAndReadToEnd(m_server->baseUrl, bytes, halfClose);
        QList<int> got;
        Answer answer;
        while (takeAnswer(ending.received, false, &answer))
            got.append(answer.status);
        QCOMPARE(got, statuses);
        QVERIFY2(ending.received.isEmpty(), ending.received.left(200).constData());
        QCOMPARE(ending.error, 0);
    }

    // A client that waits before it sends its body is told to go on once the
    // head is accepted; a refused head gets its refusal alone, and no body is
    // read.
    void expectContinueIsAnsweredOnceTheHeadIsAccepted()
    {
        Connection waiting(m_server->baseUrl);
        waiting.send(kPost + "Expect: 100-continue\r\nContent-Length: 2\r\n\r\n");
        QVERIFY(waiting.arrives("HTTP/1.1 100 Continue\r\n\r\n"));
        waiting.send("{}");
        const QList<Answer> answered = waiting.answers(1);
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.front().status, 200);
        QVERIFY(answered.front().body.contains(R"("code":401)"));

        Connection refused(m_server->baseUrl);
        refused.send(kPost + "Expect: 100-continue\r\nContent-Length: 3000000\r\n\r\n");
        const QList<Answer> refusal = refused.answers(1);
        QCOMPARE(refusal.size(), 1);
        QCOMPARE(refusal.front().status, 413);
        QVERIFY(refused.interim().isEmpty());
        QVERIFY(refused.closedByService());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_server;
};

QTEST_GUILESS_MAIN(FramingTest)
#include "framing_test.moc"
