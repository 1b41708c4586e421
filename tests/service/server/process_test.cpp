/*
 * Runs the service as a separate process and judges it by its HTTP answers, its log lines, its
 * exit code and the files it leaves on disk. The tests that talk to it make a temporary folder,
 * start a ServerProcess on a database there, and use the token from openAccount in later requests.
 * Where a restart, damage or a lock matters, the test ends one process before it prepares the file
 * for the next. Only the damage test keeps state between its runs: a sound database built once and
 * then copied.
 */
#include "CoreHarness.h"
#include "ServerProcess.h"
#include "TestChild.h"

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

#include <signal.h>

#include <algorithm>

using namespace ovantu::server::testing;

namespace {

const QByteArray kListQuery = R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})";

// The keys of caseInfo are deliberately not in alphabetical order. The restart test compares list
// answers byte for byte, so a key order that changed across the restart would show.
const QByteArray kInsertBeforeRestart = R"({"dataType":1,"wenShi":"重启前","duanYu":"","caseInfo":{"b":2,"a":1}})";
const QByteArray kLoginFirst = R"({"password":"abc123","email":"first@example.com"})";
const QByteArray kInsertKept = R"({"dataType":1,"wenShi":"原样","duanYu":""})";
// This is well-formed JSON whose dataType has the wrong type, so it gets past a plain syntax check
// and has to be refused for the field itself.
const QByteArray kDataTypeAsText = R"({"dataType":"1","wenShi":"x","duanYu":""})";
// Head and tail go around a long filler to form one complete JSON object, which leaves the size as
// the reason for a refusal.
const QByteArray kLongTextHead = R"({"dataType":1,"wenShi":")";
const QByteArray kLongTextTail = R"(","duanYu":""})";

} // namespace

class ProcessTest : public QObject {
    Q_OBJECT
private slots:
    void servesOnLoopbackAndKeepsDataAcrossARestart()
    {
        QTemporaryDir dir;
        // The data folder does not exist in the new temporary folder and the test does not create
        // it, so the start also has to cope with a missing parent folder.
        const QString database = dir.filePath(QStringLiteral("data/service.sqlite"));
        QNetworkAccessManager network;
        QByteArray token;
        QByteArray listed;
        {
            // The inner block ends the first ServerProcess before the second one opens the same
            // file. Token and list answer are declared outside it because both are used after the
            // restart.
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
            // The raw bytes of the answer are kept, not parsed values, so the later comparison
            // also covers field order and formatting.
            listed = postOver(network, server.baseUrl + "/tessorCase/getTessorCaseList", kListQuery, token).body;
            QVERIFY(listed.contains("重启前"));

            const QString log = server.lines().join(QLatin1Char('\n'));
            // Both secrets have been used by now, the password in openAccount and the token in two
            // requests, so the log had its chance to contain them.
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
        // One stored case gives this snapshot some content, so the comparison at the end would
        // notice a lost row as well as an added one.
        const QByteArray before =
            postOver(network, server.baseUrl + "/tessorCase/getTessorCaseList", kListQuery, token).body;

        // Three different failures: text that stops in the middle of an object, valid JSON that is
        // not an object, and an object with a wrongly typed field.
        const QByteArray bodies[] = {
            "{\"dataType\":1,",
            "null",
            kDataTypeAsText,
        };
        for (const QByteArray& body : bodies) {
            const HttpAnswer answer = postOver(network, server.baseUrl + "/tessorCase/insertTessorCase", body, token);
            // The HTTP status stays 200 and the failure is told by the code in the envelope.
            // Ruling out 401 as well shows that the session was accepted and the body was the
            // reason.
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
        // Here the HTTP status carries the refusal too, unlike the malformed bodies above. The
        // filler alone is 4 * 1024 * 1024 = 4194304 bytes, and head and tail add a little more.
        QCOMPARE(large.status, 413);
        QCOMPARE(large.json().value("code", 0), 413);
        QCOMPARE(large.json().value("msg", std::string()), std::string("请求内容过大"));
        // Equal bytes show that none of the four refused bodies stored or changed a case.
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
        // rowsSurvive selects the second half of the test: either the log must name no tables and
        // the address can register again, or the account and part of the cases must be back.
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
        // The data rows run on one test object, so the first run fills m_sound and the later ones
        // skip 300 inserts.
        if (m_sound.isEmpty()) {
            // One sound database for every row: an account and its cases.
            const QString soundPath = m_soundDir.filePath(QStringLiteral("sound.sqlite"));
            ServerProcess server(soundPath);
            QVERIFY(server.start());
            const QByteArray token = openAccount(server, network, QStringLiteral("keeper@example.com"));
            QVERIFY(!token.isEmpty());
            for (int i = 0; i < kCases; ++i) {
                // The raw literal stops inside the wenShi text, and the last piece closes the
                // quote and the object. The 400 letters make the 300 cases take at least 120000
                // bytes, so that they spread over many database pages.
                const QByteArray body = QByteArray(R"({"dataType":1,"duanYu":"","wenShi":"案例)") + QByteArray::number(i)
                                        + QByteArray(400, 'q') + "\"}";
                QCOMPARE(postOver(network, server.baseUrl + "/tessorCase/insertTessorCase", body, token).status, 200);
            }
            // The process is stopped before the file is read, so the copy is not taken while the
            // service is still writing.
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
        // More than 40 pages of 4096 bytes are needed for the damage to be meaningful: half of the
        // file is then still at least 20 pages, and the middle page lies well behind the first
        // ones.
        QVERIFY(damaged.size() > 40 * 4096);
        if (damage == QLatin1String("random")) {
            for (char& c : damaged)
                c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        } else if (damage == QLatin1String("text")) {
            damaged = "这不是数据库。\n";
        } else if (damage == QLatin1String("cut")) {
            damaged.truncate(damaged.size() / 2);
        } else if (damage == QLatin1String("zeroed")) {
            // Integer division gives a whole page number. With 60 pages this is page 30, starting
            // at byte 122880, and replacing 4096 bytes by 4096 zeros leaves the length and all
            // other pages as they were.
            const qsizetype page = damaged.size() / 4096 / 2; // a page of the cases
            damaged.replace(page * 4096, 4096, QByteArray(4096, '\0'));
        }
        // Emptying the file first matters for the shorter contents: without it, the cut and text
        // cases would keep the tail of the sound database behind the new bytes.
        file.resize(0);
        file.write(damaged);
        file.close();
        // None of the branches above handles the folder case, so the sound bytes were written back
        // unchanged. The file is now removed and a folder takes its name, with a note inside to
        // show later that the contents moved along.
        if (damage == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
            QFile inside(path + QStringLiteral("/note.txt"));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write("kept");
        }

        ServerProcess server(path);
        QVERIFY(server.start());
        // Group 1 is the path of the kept copy and group 4 the list of tables with their row
        // counts. Group 4 stays empty when the line says that no row could be read. The path is
        // escaped because its dots and other signs would otherwise act as pattern syntax.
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
        // On failure the whole log is printed, since a changed wording of the line would otherwise
        // be hard to tell from a missing one.
        QVERIFY2(!kept.isEmpty(), qPrintable(server.lines().join(QLatin1Char('\n'))));
        if (damage == QLatin1String("folder")) {
            QVERIFY(QFileInfo(kept).isDir());
            QVERIFY(QFile::exists(kept + QStringLiteral("/note.txt")));
        } else {
            QFile aside(kept);
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QVERIFY(aside.readAll() == damaged); // kept exactly as it was
        }
        // A request without a token must get the ordinary 401 envelope, which shows for each kind
        // of damage that the service is answering from a working database.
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
        // The token comes from a new login, so the recovered account row must still match its old
        // password.
        const QByteArray token = QByteArray::fromStdString(login["data"].value("token", std::string()));
        const Json list = postOver(network, server.baseUrl + "/tessorCase/getTessorCaseList",
                                   R"({"createdTm":1,"pageNo":1,"pageSize":1000,"dataType":1,"wenShi":""})", token)
                              .json();
        // The fallback of -1 fails the range check below, so an answer without a count cannot pass
        // as an empty list.
        const int listed = list["data"].value("totalRowCount", -1);
        // Half a file has to lose cases, so at most 299 may be listed. A single zeroed page need
        // not cost a case, so 300 is allowed there.
        QVERIFY2(listed > 0 && listed < (damage == QLatin1String("cut") ? kCases : kCases + 1),
                 QByteArray::number(listed).constData());
        // The count in the log line has to agree with what a client can really list.
        QVERIFY2(tables.contains(QStringLiteral("cases %1").arg(listed)), qPrintable(tables));
        // An insert after the recovery shows that the new file can be written as well as read.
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
            // This first run creates the database and the token while nothing is locked, then
            // ends, so the rounds below start from an existing account.
            ServerProcess server(path);
            QVERIFY(server.start());
            token = openAccount(server, network, QStringLiteral("owner@example.com"));
            QVERIFY(!token.isEmpty());
        }
        // This test process is the other program.
        const QString holder = QStringLiteral("lock-holder");
        {
            // The connection stays registered under its name after this block, but the local
            // handle is gone. Qt expects no handle to be in use when removeDatabase is called at
            // the end.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
            db.setDatabaseName(path);
            QVERIFY(db.open());
        }
        // BEGIN EXCLUSIVE takes SQLite's lock and keeps it until the transaction ends. Nothing is
        // written in between, so ROLLBACK releases the lock and leaves the data alone.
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

        // In the first round the service opens a free database and the lock comes afterwards. In
        // the second the lock is already there at the start. Each round releases it before the
        // next begins.
        for (const bool lockedAtStart : {false, true}) {
            if (lockedAtStart)
                hold();
            ServerProcess server(path);
            QVERIFY(server.start());
            // A locked database must not stop the service from starting; it only has to say so in
            // its log.
            if (lockedAtStart)
                QVERIFY(!server.lines().filter(QStringLiteral("is locked by another program")).isEmpty());
            else
                hold();
            QList<QByteArray> bodies;
            const qint64 took = fourAtOnce(server.baseUrl, &bodies);
            checkRefused(bodies);
            qInfo("four requests under the lock took %lld ms together", took);
            // The bound covers all four requests together. Even if they were handled one after
            // another, each would have to give up in less than a second on average.
            QVERIFY2(took < 4000, QByteArray::number(took).constData());
            release();
            // The same process, without a restart, must accept the token again as soon as the lock
            // is gone.
            QCOMPARE(postOver(network, server.baseUrl + "/userCenter/isLogin", "{}", token).json().value("code", 0), 200);
        }
        QSqlDatabase::database(holder).close();
        QSqlDatabase::removeDatabase(holder);
    }

private:
    // Holds the sound database while it is built. As a member it lasts as long as the test object,
    // unlike the folder each data row makes for itself.
    QTemporaryDir m_soundDir;
    // The bytes of the sound database, empty until the first data row has built it. Each row
    // damages a copy, so this one must stay unchanged.
    QByteArray m_sound;

private slots:

    // The wrong-password bound forgets, with the service's clock moved
    // forward (a test-only file holds the offset): no wait is longer than
    // five minutes after the last wrong try, a try refused during a wait is
    // not counted, a count with no wrong try for an hour starts again from
    // zero, and the row of an address without an account goes once its wait
    // is over (or its count is forgotten).
    void theWrongPasswordBoundForgets()
    {
        QTemporaryDir dir;
        const QString clockFile = dir.filePath(QStringLiteral("clock"));
        qint64 offset = 0;
        // The file holds the total offset, not the single step, and opening it for writing drops
        // the old number. Steps of 1000 and then 2000 therefore leave 3000 in it.
        const auto moveClock = [&](qint64 ms) {
            offset += ms;
            QFile file(clockFile);
            return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(offset)) > 0;
        };
        // The file has to exist with a valid number before the service starts.
        QVERIFY(moveClock(0));
        const QString database = dir.filePath(QStringLiteral("service.sqlite"));
        // The variable is set only around the start, for this one child process. The result is
        // checked after it is removed, because a failing QVERIFY returns at once and would leave
        // the variable set for the tests that follow.
        qputenv("OVANTU_TEST_CLOCK_FILE", clockFile.toUtf8());
        ServerProcess server(database);
        const bool started = server.start();
        qunsetenv("OVANTU_TEST_CLOCK_FILE");
        QVERIFY(started);
        QNetworkAccessManager network;
        QVERIFY(!openAccount(server, network, QStringLiteral("owner@example.com")).isEmpty());
        // Returns the message of the answer, or the text "code" with the number if there is no
        // message, so a failed comparison still shows what came back.
        const auto tryPassword = [&](const char* email, const char* password) {
            const Json reply = postOver(network, server.baseUrl + "/userCenter/emailPwdLogin",
                                        QByteArray::fromStdString(Json{{"password", password}, {"email", email}}.dump()))
                                   .json();
            return reply.value("msg", std::string("code ") + std::to_string(reply.value("code", 0)));
        };
        // Reads the table directly from the service's database file, through a read-only
        // connection. A result of -1 means that opening or querying failed, which keeps it apart
        // from a true count of 0.
        const auto guardRows = [&](const QString& email) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("guards"));
            db.setDatabaseName(database);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            int rows = -1;
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT COUNT(*) FROM password_guards WHERE email = ?"));
                q.addBindValue(email);
                if (q.exec() && q.next())
                    rows = q.value(0).toInt();
            }
            db.close();
            // Assigning an empty object gives up the last handle, and the query has already gone
            // out of scope. The name can then be removed and added again by the next call.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("guards"));
            return rows;
        };
        const std::string free = "邮箱或密码错误";
        const auto waitOf = [&](const std::string& text) { return free + "，请" + text + "后再试"; };

        // Twenty wrong passwords, each as soon as it is admitted again, with
        // refused tries in every wait: the waits double to five minutes and
        // stay there.
        const std::vector<std::pair<qint64, std::string>> waits = {
            {0, ""},         {0, ""},         {0, ""},          {0, ""},          {0, ""},
            {1000, "1秒"},   {2000, "2秒"},   {4000, "4秒"},    {8000, "8秒"},    {16000, "16秒"},
            {32000, "32秒"}, {64000, "2分钟"}, {128000, "3分钟"}, {256000, "5分钟"}, {300000, "5分钟"},
            {300000, "5分钟"}, {300000, "5分钟"}, {300000, "5分钟"}, {300000, "5分钟"}, {300000, "5分钟"},
        };
        for (const auto& [wait, text] : waits) {
            QCOMPARE(tryPassword("owner@example.com", "guess00"), wait == 0 ? free : waitOf(text));
            if (wait == 0)
                continue;
            // Even the right password is refused during a wait. If these three tries were counted,
            // the next wrong one would announce a longer wait than its entry in the table.
            for (int refused = 0; refused < 3; ++refused)
                QVERIFY(tryPassword("owner@example.com", "abc123").starts_with("密码错误次数过多"));
            // The clock moves by exactly the announced wait, so the next try also checks that the
            // address is admitted again right at its end.
            QVERIFY(moveClock(wait));
        }
        // No wait outlasts five minutes after the last wrong try.
        QVERIFY(tryPassword("owner@example.com", "abc123").starts_with("登录成功"));
        // Six wrong tries after the login reach the one-second wait again, so there is a count to
        // forget. If the hour below did not clear it, the next wrong try would announce a wait and
        // not give the plain message.
        for (int i = 0; i < 6; ++i)
            tryPassword("owner@example.com", "guess00");
        QVERIFY(moveClock(1000));

        // An hour without a wrong try: the count starts again from zero.
        QVERIFY(moveClock(60 * 60 * 1000));
        // Five plain answers and a wait of 1 second on the sixth show that the count really began
        // at zero and was not merely lowered.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(tryPassword("owner@example.com", "guess00"), free);
        QCOMPARE(tryPassword("owner@example.com", "guess00"), waitOf("1秒"));
        QVERIFY(moveClock(1000));
        QVERIFY(tryPassword("owner@example.com", "abc123").starts_with("登录成功"));

        // An address without an account: its row goes once its wait is over,
        // or with its count an hour later.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(tryPassword("nobody@example.com", "guess00"), free);
        // An address without an account gets the same messages and the same first wait as a real
        // one, so the answers do not tell the two apart.
        QCOMPARE(tryPassword("nobody@example.com", "guess00"), waitOf("1秒"));
        QCOMPARE(guardRows(QStringLiteral("nobody@example.com")), 1);
        QVERIFY(moveClock(1000));
        // Another address logs in before the rows are counted, so the test asks for the row to be
        // gone by then, not at the very moment the wait ends.
        tryPassword("owner@example.com", "abc123");
        QCOMPARE(guardRows(QStringLiteral("nobody@example.com")), 0);
        // One wrong try brings no wait, so here the row can only go when its count is forgotten,
        // which is why the clock moves by a full hour this time.
        QCOMPARE(tryPassword("stranger@example.com", "guess00"), free);
        QCOMPARE(guardRows(QStringLiteral("stranger@example.com")), 1);
        QVERIFY(moveClock(60 * 60 * 1000));
        tryPassword("owner@example.com", "abc123");
        QCOMPARE(guardRows(QStringLiteral("stranger@example.com")), 0);
    }

    void refusesABadCommandLine()
    {
        QProcess process;
        // The highest TCP port is 65535, so 70000 is a number but not a usable port. The program
        // has to end by itself within 5 seconds, with exit code 2 and the name of the option in
        // its error text.
        ovantu::testing::startWithTest(process, QStringLiteral(OVANTU_SERVICE_PROGRAM),
                                       {QStringLiteral("--port"), QStringLiteral("70000")});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("--port"));
    }

    // A test program that aborts, with no chance to stop the service it
    // started, leaves no service running: the service ends with it.
    void theServiceEndsWithATestThatAborts()
    {
        QTemporaryDir dir;
        QProcess aborting;
        // Files that the aborting program writes by a relative path land in the temporary folder
        // and go away with it.
        aborting.setWorkingDirectory(dir.path());
        ovantu::testing::startWithTest(aborting, QStringLiteral(OVANTU_ABORTING_TEST), {dir.path()});
        QVERIFY(aborting.waitForFinished(30000));
        // A crash exit confirms that the program really died by a signal; a normal end could have
        // stopped the service in the usual way and would prove nothing.
        QCOMPARE(aborting.exitStatus(), QProcess::CrashExit);
        // The program prints the process id of its service. Text that is not a number converts to
        // 0 and fails the next check.
        const qint64 service = aborting.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(service > 0);
        // A service process that has not ended: neither gone nor a zombie.
        const auto running = [service] {
            // The name in cmdline guards against a process id that the system has given to another
            // program. In stat the state letter follows the name in parentheses, and the name may
            // contain a parenthesis itself, so the search goes from the end: in "4321 (my app) S
            // 1" the last one is at 12 and the state at 14.
            QFile stat(QStringLiteral("/proc/%1/stat").arg(service));
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(service));
            if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly)
                || !command.readAll().contains("ovantu-service"))
                return false;
            const QByteArray text = stat.readAll();
            return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
        };
        // The service may need a moment to end after the abort, so the check repeats for up to 10
        // seconds. The kill has to come before the final QVERIFY, which leaves the method when it
        // fails.
        const bool ended = QTest::qWaitFor([&] { return !running(); }, 10000);
        if (!ended)
            ::kill(static_cast<pid_t>(service), SIGKILL); // not left behind by this test either
        QVERIFY(ended);
    }
};

QTEST_GUILESS_MAIN(ProcessTest)
#include "process_test.moc"
