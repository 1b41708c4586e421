#pragma once

#include "CoreHarness.h"
#include "TestChild.h"

#include <nlohmann/json.hpp>

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace ovantu::server::testing {

// The `ovantu-service` program on a free loopback port (--port 0) over a
// given database file, with its log lines collected as it writes them. The
// log goes to a file of its own rather than a pipe: a test busy waiting on a
// socket leaves a pipe unread, and a service that logs every request would
// stop on it once it is full.
class ServerProcess {
public:
    ServerProcess(QString databasePath, QStringList extraArguments = {})
        : m_databasePath(std::move(databasePath))
        , m_extra(std::move(extraArguments))
    {
    }
    ~ServerProcess() { stop(); }

    // Starts the program and waits for its "listening on <url>" line.
    bool start()
    {
        baseUrl.clear();
        m_lines.clear();
        m_pending.clear();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_logRead = 0;
        m_process.setStandardOutputFile(m_logDir.filePath(QStringLiteral("service.log")));
        ovantu::testing::startWithTest(m_process, QStringLiteral(OVANTU_SERVICE_PROGRAM),
                                       QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                                   QStringLiteral("--database"), m_databasePath,
                                                   QStringLiteral("--credential-key"),
                                                   QStringLiteral("2718281828459045")}
                                           + m_extra);
        if (!m_process.waitForStarted(5000))
            return false;
        static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)$"));
        const bool found = QTest::qWaitFor(
            [&] {
                for (const QString& line : lines()) {
                    const auto match = listening.match(line);
                    if (match.hasMatch()) {
                        baseUrl = match.captured(1);
                        return true;
                    }
                }
                return m_process.state() == QProcess::NotRunning;
            },
            10000);
        return found && !baseUrl.isEmpty();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    qint64 processId() const { return m_process.processId(); }

    // Every log line so far.
    const QStringList& lines()
    {
        QFile log(m_logDir.filePath(QStringLiteral("service.log")));
        if (log.open(QIODevice::ReadOnly) && log.seek(m_logRead)) {
            const QByteArray added = log.readAll();
            m_logRead += added.size();
            m_pending += added;
        }
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
        return m_lines;
    }

    // The last code the program logged for `email` (for `purpose` alone when
    // given, e.g. "password reset"), waiting for one to appear.
    QString codeFor(const QString& email, const QString& purpose = {})
    {
        const QRegularExpression pattern(
            QStringLiteral("e-mail code for %1 \\(%2\\): (\\d{4})$")
                .arg(QRegularExpression::escape(email),
                     purpose.isEmpty() ? QStringLiteral(".*") : QRegularExpression::escape(purpose)));
        QString code;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& line : lines()) {
                    const auto match = pattern.match(line);
                    if (match.hasMatch())
                        code = match.captured(1);
                }
                return !code.isEmpty();
            },
            5000);
        return code;
    }

    QString baseUrl;

private:
    QString m_databasePath;
    QStringList m_extra;
    QTemporaryDir m_logDir;
    qint64 m_logRead = 0; // bytes of the log read so far
    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
};

// The loopback address and port of a service's base URL, for clients of the
// system's own sockets.
inline sockaddr_in loopbackAddressOf(const QString& baseUrl)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(QUrl(baseUrl).port()));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    return address;
}

// One POST over the network, waited for: the HTTP status and the body.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(body.toStdString(), nullptr, false); }
};

inline HttpAnswer postOver(QNetworkAccessManager& network, const QString& url, const QByteArray& body,
                           const QByteArray& token = {})
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    if (!token.isNull())
        request.setRawHeader("Authorization", token);
    QNetworkReply* reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

// Registers with the code from the program's log and logs in; the token.
inline QByteArray openAccount(ServerProcess& server, QNetworkAccessManager& network, const QString& email)
{
    const std::string address = email.toStdString();
    const auto bodyOf = [](const Json& json) { return QByteArray::fromStdString(json.dump()); };
    const HttpAnswer sent =
        postOver(network, server.baseUrl + "/userCenter/sendEmailCode",
                 bodyOf(Json{{"email", address}, {"emailEn", cipherOf(email).toStdString()}, {"optType", 1}}));
    if (sent.json().value("code", 0) != 200)
        return {};
    const std::string code = server.codeFor(email).toStdString();
    postOver(network, server.baseUrl + "/userCenter/emailCodePwdReg",
             bodyOf(Json{{"flag", 1}, {"password", "abc123"}, {"email", address}, {"emailCode", code}}));
    const Json login = postOver(network, server.baseUrl + "/userCenter/emailPwdLogin",
                                bodyOf(Json{{"password", "abc123"}, {"email", address}}))
                           .json();
    return QByteArray::fromStdString(login["data"].value("token", std::string()));
}

} // namespace ovantu::server::testing
