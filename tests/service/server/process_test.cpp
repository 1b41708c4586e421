#include "CoreHarness.h"
#include "ServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace ovantu::server::testing;

namespace {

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

    // A database cut in half, overwritten with random bytes or text, a folder
    // in its place, or a file with one zeroed page: the service keeps it
    // aside unchanged as "<name>.damaged-<stamp>", starts on a fresh file
    // holding every row it could read from the damaged one, names both on its
    // log, and answers.
    void keepsADamagedDatabaseAsideAndStartsAfresh_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("rowsSurvive");
        QTest::newRow("random bytes") << QStringLiteral("random") << false;
        QTest::newRow("a text file") << QStringLiteral("text") << false;
        QTest::newRow("cut in half") << QStringLiteral("cut") << true;
        QTest::newRow("a folder") << QStringLiteral("folder") << false;
        QTest::newRow("one zeroed page") << QStringLiteral("zeroed") << true;
    }
    void keepsADamagedDatabaseAsideAndStartsAfresh()
    {
        QFETCH(QString, damage);
        QFETCH(bool, rowsSurvive);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("service.sqlite"));
        QNetworkAccessManager network;
        constexpr int kCases = 300;
        if (m_sound.isEmpty()) {
            // One sound database for every row: an account and its cases.
            const QString soundPath = m_soundDir.filePath(QStringLiteral("sound.sqlite"));
            ServerProcess server(soundPath);
            QVERIFY(server.start());
            const QByteArray token = openAccount(server, network, QStringLiteral("keeper@example.com"));
            QVERIFY(!token.isEmpty());
            for (int i = 0; i < kCases; ++i) {
                const QByteArray body = QByteArray(R"({"dataType":1,"duanYu":"","wenShi":"案例)") + QByteArray::number(i)
                                        + QByteArray(400, 'q') + "\"}";
                QCOMPARE(postOver(network, server.baseUrl + "/tessorCase/insertTessorCase", body, token).status, 200);
            }
            server.stop();
            QFile sound(soundPath);
            QVERIFY(sound.open(QIODevice::ReadOnly));
            m_sound = sound.readAll();
        }
        {
            QFile fresh(path);
            QVERIFY(fresh.open(QIODevice::WriteOnly));
            fresh.write(m_sound);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray damaged = file.readAll();
        QVERIFY(damaged.size() > 40 * 4096);
        if (damage == QLatin1String("random")) {
            for (char& c : damaged)
                c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        } else if (damage == QLatin1String("text")) {
            damaged = "这不是数据库。\n";
        } else if (damage == QLatin1String("cut")) {
            damaged.truncate(damaged.size() / 2);
        } else if (damage == QLatin1String("zeroed")) {
            const qsizetype page = damaged.size() / 4096 / 2; // a page of the cases
            damaged.replace(page * 4096, 4096, QByteArray(4096, '\0'));
        }
        file.resize(0);
        file.write(damaged);
        file.close();
        if (damage == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
            QFile inside(path + QStringLiteral("/note.txt"));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write("kept");
        }

        ServerProcess server(path);
        QVERIFY(server.start());
        const QRegularExpression pattern(
            QStringLiteral("the database %1 was damaged: kept it as (%1\\.damaged-\\d{8}-\\d{6}) and started a fresh one"
                           "(; no row of it could be read| with the (\\d+) rows that could be read \\((.*)\\))$")
                .arg(QRegularExpression::escape(path)));
        QString kept;
        QString tables;
        for (const QString& line : server.lines()) {
            const auto match = pattern.match(line);
            if (match.hasMatch()) {
                kept = match.captured(1);
                tables = match.captured(4);
            }
        }
        QVERIFY2(!kept.isEmpty(), qPrintable(server.lines().join(QLatin1Char('\n'))));
        if (damage == QLatin1String("folder")) {
            QVERIFY(QFileInfo(kept).isDir());
            QVERIFY(QFile::exists(kept + QStringLiteral("/note.txt")));
        } else {
            QFile aside(kept);
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QVERIFY(aside.readAll() == damaged); // kept exactly as it was
        }
        QCOMPARE(postOver(network, server.baseUrl + "/userCenter/isLogin", "{}").json().value("code", 0), 401);
        if (!rowsSurvive) {
            QVERIFY(tables.isEmpty());
            // The fresh file takes a new account.
            QVERIFY(!openAccount(server, network, QStringLiteral("keeper@example.com")).isEmpty());
            return;
        }
        // The account and the readable cases are there, as the log line counts them.
        QVERIFY2(tables.contains(QStringLiteral("users 1")), qPrintable(tables));
        const Json login = postOver(network, server.baseUrl + "/userCenter/emailPwdLogin",
                                    QByteArray(R"({"password":"abc123","email":"keeper@example.com"})"))
                               .json();
        QCOMPARE(login.value("code", 0), 200);
        const QByteArray token = QByteArray::fromStdString(login["data"].value("token", std::string()));
        const Json list = postOver(network, server.baseUrl + "/tessorCase/getTessorCaseList",
                                   R"({"createdTm":1,"pageNo":1,"pageSize":1000,"dataType":1,"wenShi":""})", token)
                              .json();
        const int listed = list["data"].value("totalRowCount", -1);
        QVERIFY2(listed > 0 && listed < (damage == QLatin1String("cut") ? kCases : kCases + 1),
                 QByteArray::number(listed).constData());
        QVERIFY2(tables.contains(QStringLiteral("cases %1").arg(listed)), qPrintable(tables));
        QCOMPARE(postOver(network, server.baseUrl + "/tessorCase/insertTessorCase",
                          R"({"dataType":1,"duanYu":"","wenShi":"新的"})", token)
                     .json()
                     .value("code", 0),
                 200);
    }

    // A lock another program holds on the database fails each request after
    // a short wait with a clear message, also when the lock was there before
    // the service started; once it is released, the requests pass again.
    void aLockHeldByAnotherProgramFailsEachRequestAfterAShortWait()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("service.sqlite"));
        QNetworkAccessManager network;
        QByteArray token;
        {
            ServerProcess server(path);
            QVERIFY(server.start());
            token = openAccount(server, network, QStringLiteral("owner@example.com"));
            QVERIFY(!token.isEmpty());
        }
        // This test process is the other program.
        const QString holder = QStringLiteral("lock-holder");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
            db.setDatabaseName(path);
            QVERIFY(db.open());
        }
        const auto hold = [&] { QVERIFY(QSqlQuery(QSqlDatabase::database(holder)).exec(QStringLiteral("BEGIN EXCLUSIVE"))); };
        const auto release = [&] { QVERIFY(QSqlQuery(QSqlDatabase::database(holder)).exec(QStringLiteral("ROLLBACK"))); };
        // Four requests at once, each answered; the time they all took.
        const auto fourAtOnce = [&](const QString& baseUrl, QList<QByteArray>* bodies) {
            QElapsedTimer clock;
            clock.start();
            QList<QNetworkReply*> replies;
            for (int i = 0; i < 4; ++i) {
                QNetworkRequest request{QUrl(baseUrl + "/userCenter/isLogin")};
                request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
                request.setRawHeader("Authorization", token);
                replies.append(network.post(request, QByteArray("{}")));
            }
            (void)QTest::qWaitFor([&] { return std::all_of(replies.begin(), replies.end(), [](QNetworkReply* r) { return r->isFinished(); }); }, 20000);
            for (QNetworkReply* reply : replies) {
                bodies->append(reply->readAll());
                reply->deleteLater();
            }
            return clock.elapsed();
        };
        const auto checkRefused = [](const QList<QByteArray>& bodies) {
            QCOMPARE(bodies.size(), 4);
            for (const QByteArray& body : bodies) {
                const Json reply = Json::parse(body.toStdString(), nullptr, false);
                QCOMPARE(reply.value("code", 0), 503);
                QCOMPARE(reply.value("msg", std::string()), std::string("案例数据库被其他程序占用，请关闭该程序后重试"));
            }
        };

        for (const bool lockedAtStart : {false, true}) {
            if (lockedAtStart)
                hold();
            ServerProcess server(path);
            QVERIFY(server.start());
            if (lockedAtStart)
                QVERIFY(!server.lines().filter(QStringLiteral("is locked by another program")).isEmpty());
            else
                hold();
            QList<QByteArray> bodies;
            const qint64 took = fourAtOnce(server.baseUrl, &bodies);
            checkRefused(bodies);
            qInfo("four requests under the lock took %lld ms together", took);
            QVERIFY2(took < 4000, QByteArray::number(took).constData());
            release();
            QCOMPARE(postOver(network, server.baseUrl + "/userCenter/isLogin", "{}", token).json().value("code", 0), 200);
        }
        QSqlDatabase::database(holder).close();
        QSqlDatabase::removeDatabase(holder);
    }

private:
    QTemporaryDir m_soundDir;
    QByteArray m_sound;

private slots:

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
