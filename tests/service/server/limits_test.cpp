#include "CoreHarness.h"
#include "ServerProcess.h"

#include "service/server/LocalService.h"
#include "service/server/RequestSizeGuard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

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
        QTest::newRow("chunked within the limit")
            << post + "Transfer-Encoding: chunked\r\n\r\n32\r\n" + QByteArray(50, 'a') + "\r\n32;x=y\r\n"
                   + QByteArray(50, 'b') + "\r\n0\r\nTrailer: 1\r\n\r\n" + post + "Content-Length: 0\r\n\r\n"
            << int(Verdict::Fine);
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
