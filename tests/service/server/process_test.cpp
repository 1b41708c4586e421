#include "CoreHarness.h"
#include "ServerProcess.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace ovantu::server::testing;

namespace {

QByteArray bodyOf(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Registers with the code from the program's log and logs in; the token.
QByteArray openAccount(ServerProcess& server, QNetworkAccessManager& network, const QString& email)
{
    const std::string address = email.toStdString();
    const HttpAnswer sent = postOver(network, server.baseUrl + "/userCenter/sendEmailCode",
                                     bodyOf(Json{{"email", address},
                                                 {"emailEn", cipherOf(email).toStdString()},
                                                 {"optType", 1}}));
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

const QByteArray kListQuery = R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})";

const QByteArray kInsertBeforeRestart = R"({"dataType":1,"wenShi":"重启前","duanYu":"","caseInfo":{"b":2,"a":1}})";
const QByteArray kLoginFirst = R"({"password":"abc123","email":"first@example.com"})";
const QByteArray kInsertKept = R"({"dataType":1,"wenShi":"原样","duanYu":""})";
const QByteArray kDataTypeAsText = R"({"dataType":"1","wenShi":"x","duanYu":""})";
const QByteArray kLongTextHead = R"({"dataType":1,"wenShi":")";
const QByteArray kLongTextTail = R"(","duanYu":""})";

} // namespace

class ProcessTest : public QObject {
    Q_OBJECT
private slots:
    void servesOnLoopbackAndKeepsDataAcrossARestart()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("data/service.sqlite"));
        QNetworkAccessManager network;
        QByteArray token;
        QByteArray listed;
        {
            ServerProcess server(database);
            QVERIFY(server.start());
            QVERIFY(server.baseUrl.startsWith(QStringLiteral("http://127.0.0.1:")));
            token = openAccount(server, network, QStringLiteral("first@example.com"));
            QCOMPARE(token.size(), 43);
            const HttpAnswer inserted =
                postOver(network, server.baseUrl + "/tessorCase/insertTessorCase",
                         kInsertBeforeRestart, token);
            QCOMPARE(inserted.status, 200);
            QCOMPARE(inserted.json()["code"].get<int>(), 200);
            listed = postOver(network, server.baseUrl + "/tessorCase/getTessorCaseList", kListQuery, token).body;
            QVERIFY(listed.contains("重启前"));

            const QString log = server.lines().join(QLatin1Char('\n'));
            QVERIFY(!log.contains(QString::fromLatin1(token)));
            QVERIFY(!log.contains(QStringLiteral("abc123")));
        }
        ServerProcess again(database);
        QVERIFY(again.start());
        // The session and the case survive the restart.
        const HttpAnswer after = postOver(network, again.baseUrl + "/tessorCase/getTessorCaseList", kListQuery, token);
        QCOMPARE(after.body, listed);
        QCOMPARE(postOver(network, again.baseUrl + "/userCenter/emailPwdLogin",
                          kLoginFirst)
                     .json()["code"]
                     .get<int>(),
                 200);
    }

    void malformedBodiesGetAnEnvelopeAndChangeNothing()
    {
        QTemporaryDir dir;
        ServerProcess server(dir.filePath(QStringLiteral("service.sqlite")));
        QVERIFY(server.start());
        QNetworkAccessManager network;
        const QByteArray token = openAccount(server, network, QStringLiteral("a@example.com"));
        postOver(network, server.baseUrl + "/tessorCase/insertTessorCase",
                 kInsertKept, token);
        const QByteArray before =
            postOver(network, server.baseUrl + "/tessorCase/getTessorCaseList", kListQuery, token).body;

        const QByteArray bodies[] = {
            "{\"dataType\":1,",
            "null",
            kDataTypeAsText,
        };
        for (const QByteArray& body : bodies) {
            const HttpAnswer answer = postOver(network, server.baseUrl + "/tessorCase/insertTessorCase", body, token);
            QCOMPARE(answer.status, 200);
            const Json envelope = answer.json();
            QVERIFY(envelope.is_object());
            QVERIFY(envelope["code"].get<int>() != 200);
            QVERIFY(envelope["code"].get<int>() != 401);
            QVERIFY(!envelope["msg"].get<std::string>().empty());
        }
        // A body over the limit is refused by its declared length, before it is read.
        const HttpAnswer large = postOver(network, server.baseUrl + "/tessorCase/insertTessorCase",
                                          QByteArray(kLongTextHead) + QByteArray(4 * 1024 * 1024, 'x') + kLongTextTail,
                                          token);
        QCOMPARE(large.status, 413);
        QCOMPARE(large.json().value("code", 0), 413);
        QCOMPARE(large.json().value("msg", std::string()), std::string("请求内容过大"));
        QCOMPARE(postOver(network, server.baseUrl + "/tessorCase/getTessorCaseList", kListQuery, token).body, before);
        QCOMPARE(postOver(network, server.baseUrl + "/nothing/here", "{}", token).status, 404);
    }

    void refusesADamagedDatabaseFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("service.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        QProcess process;
        process.start(QStringLiteral(OVANTU_SERVICE_PROGRAM),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"), path});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardOutput().contains("not started"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(4096, 'x')); // left as it was
    }

    void refusesABadCommandLine()
    {
        QProcess process;
        process.start(QStringLiteral(OVANTU_SERVICE_PROGRAM), {QStringLiteral("--port"), QStringLiteral("70000")});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("--port"));
    }
};

QTEST_GUILESS_MAIN(ProcessTest)
#include "process_test.moc"
