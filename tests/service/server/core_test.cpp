/*
 * Sends requests to the service through CoreHarness and checks the replies, the log lines and the
 * rows left in the SQLite file. A test slot builds its own harness, usually opens accounts on it
 * and then posts JSON with the token it got. Most refusals are told by the code inside the JSON
 * reply while the HTTP status stays 200. Time is the harness's now value, which tests move forward
 * by hand, so expiry and rate limits are checked without waiting. E-mail codes are read back from
 * the log, so a code must be sent before codeFromLog can find it.
 */
#include "CoreHarness.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace ovantu::server;
using namespace ovantu::server::testing;

// QCOMPARE cannot take a JSON value; this prints both sides on a mismatch.
#define JSON_EQ(actual, expected)                                                                                  \
    do {                                                                                                           \
        const Json actualValue = (actual);                                                                         \
        const Json expectedValue = (expected);                                                                     \
        QVERIFY2(actualValue == expectedValue,                                                                     \
                 (actualValue.dump() + " != " + expectedValue.dump()).c_str());                                   \
    } while (false)

namespace {

const QString kCaseList = QStringLiteral("/tessorCase/getTessorCaseList");
const QString kInsert = QStringLiteral("/tessorCase/insertTessorCase");
const QString kUpdate = QStringLiteral("/tessorCase/updateTessorCase");
const QString kById = QStringLiteral("/tessorCase/getTessorCaseById");
const QString kDelete = QStringLiteral("/tessorCase/deleteTessorCaseBatch");

// The code in the reply body, which is separate from the HTTP status. A reply without the field
// gives 0, which matches none of the codes expected here, so the comparison fails instead of
// passing by accident.
int codeOf(const Json& reply)
{
    return reply.value("code", 0);
}

// Keeps the order of the reply's list, so comparing the result checks the sorting as well as the
// selection. The reply must hold data and list: operator[] on a const JSON value does not add a
// missing key.
std::vector<std::int64_t> idsOf(const Json& listReply)
{
    std::vector<std::int64_t> ids;
    for (const Json& row : listReply["data"]["list"])
        ids.push_back(row["caseId"].get<std::int64_t>());
    return ids;
}

// Follows the iteration order of the object, so comparing with a fixed vector checks the order of
// the fields and not just their presence.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// Every row of a table of the service's file, as text, to compare states.
QStringList tableRows(const QString& path, const QString& table)
{
    QStringList rows;
    {
        // A connection of its own name reads the file beside the service's connection. The inner
        // block matters: db must be gone before removeDatabase runs, or Qt warns that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        // A file that cannot be opened yields an empty list, not an error. The query lives inside
        // this branch so that it is destroyed before the connection closes.
        if (db.open()) {
            QSqlQuery q(db);
            // A table name cannot be bound as a parameter, so it is joined into the statement;
            // callers pass fixed names.
            q.exec(QStringLiteral("SELECT * FROM ") + table);
            while (q.next()) {
                QStringList cells;
                // NULL and empty text both become an empty cell, so a change from one to the other
                // does not show in a comparison.
                for (int i = 0; i < q.record().count(); ++i)
                    cells.append(q.value(i).toString());
                rows.append(cells.join(QLatin1Char('|')));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return rows;
}

// Rows for badBodiesChangeNothing. The column names must match its QFETCH names. Each row carries
// the path, the raw body, the code expected in the reply and the exact message, so a refusal for
// another reason than the intended one fails the row.
void addBadBodyRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    // A hundred lists inside one another, all properly closed. The JSON is well formed, so depth
    // is the one thing left to refuse.
    const QByteArray deep = QByteArray(100, '[') + QByteArray(100, ']');
    QTest::newRow("not JSON") << kInsert << QByteArray("{\"dataType\":1,") << 400
                              << QStringLiteral("请求内容不是有效的JSON");
    // An empty body is not taken as an empty object; it gets the same message as broken JSON.
    QTest::newRow("empty") << kInsert << QByteArray() << 400 << QStringLiteral("请求内容不是有效的JSON");
    QTest::newRow("a list") << kInsert << QByteArray("[1]") << 400 << QStringLiteral("请求内容必须是JSON对象");
    QTest::newRow("missing dataType") << kInsert << QByteArray(R"({"wenShi":"a","duanYu":"b"})") << 400
                                      << QStringLiteral("缺少参数dataType");
    QTest::newRow("dataType text") << kInsert << QByteArray(R"({"dataType":"1","wenShi":"a","duanYu":"b"})")
                                   << 400 << QStringLiteral("参数dataType必须是整数");
    // JSON parses 1.0 as a floating-point number, so a decimal is refused even when its value is
    // whole.
    QTest::newRow("dataType decimal") << kInsert << QByteArray(R"({"dataType":1.0,"wenShi":"a","duanYu":"b"})")
                                      << 400 << QStringLiteral("参数dataType必须是整数");
    QTest::newRow("dataType 7") << kInsert << QByteArray(R"({"dataType":7,"wenShi":"a","duanYu":"b"})") << 400
                                << QStringLiteral("案例类型不正确");
    QTest::newRow("wenShi number") << kInsert << QByteArray(R"({"dataType":1,"wenShi":5,"duanYu":"b"})") << 400
                                   << QStringLiteral("参数wenShi必须是文本");
    QTest::newRow("nested too deep") << kInsert
                                     << QByteArray(R"({"dataType":1,"wenShi":"a","duanYu":"b","caseInfo":)") + deep
                                            + "}"
                                     << 400 << QStringLiteral("请求内容嵌套过深");
    // The byte FF cannot occur in UTF-8. The rest of the body is valid, so the refusal comes from
    // the encoding alone.
    QTest::newRow("bad UTF-8") << kInsert << QByteArray("{\"dataType\":1,\"wenShi\":\"\xFF\",\"duanYu\":\"b\"}")
                               << 400 << QStringLiteral("请求内容不是有效的JSON");
    // The text alone is 3 * 1024 * 1024 = 3145728 bytes, which is over the size limit. This row
    // expects 413 where the others expect 400.
    QTest::newRow("too large") << kInsert
                               << QByteArray(R"({"dataType":1,"wenShi":")") + QByteArray(3 * 1024 * 1024, 'x')
                                      + R"(","duanYu":"b"})"
                               << 413 << QStringLiteral("请求内容过大");
    QTest::newRow("update without caseId") << kUpdate << QByteArray(R"({"wenShi":"a","duanYu":"b"})") << 400
                                           << QStringLiteral("缺少参数caseId");
    QTest::newRow("caseIds not a list") << kDelete << QByteArray(R"({"caseIds":1})") << 400
                                        << QStringLiteral("参数caseIds必须是整数列表");
    // One wrong element is enough to refuse the whole list; the 1 in front of it does not make the
    // request partly valid.
    QTest::newRow("caseIds holding text") << kDelete << QByteArray(R"({"caseIds":[1,"2"]})") << 400
                                          << QStringLiteral("参数caseIds必须是整数列表");
    // Pages count from 1, so 0 is the first value below the range.
    QTest::newRow("pageNo 0") << kCaseList
                              << QByteArray(R"({"createdTm":1,"pageNo":0,"pageSize":10,"dataType":1,"wenShi":""})")
                              << 400 << QStringLiteral("参数pageNo不正确");
    // One more than 100000, the page size that listsByTypeSearchOrderAndPage uses successfully, so
    // the two tests together pin the upper limit.
    QTest::newRow("pageSize too large")
        << kCaseList << QByteArray(R"({"createdTm":1,"pageNo":1,"pageSize":100001,"dataType":1,"wenShi":""})")
        << 400 << QStringLiteral("参数pageSize不正确");
    QTest::newRow("search holding U+0000")
        << kCaseList << QByteArray(R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":"a\u0000"})")
        << 400 << QStringLiteral("搜索内容不能包含空字符");
    // This is 2^64 - 1: it fits an unsigned 64-bit integer but not the signed one that ids use. It
    // must be refused, because a plain conversion would turn it into -1.
    QTest::newRow("huge integer") << kById << QByteArray(R"({"caseId":18446744073709551615})") << 400
                                  << QStringLiteral("参数caseId必须是整数");
}

} // namespace

// Qt Test runs the private slots in turn and feeds a slot from the one of the same name ending in
// _data. Tests do not build on each other's accounts or clock, since each run of a slot, and so
// each data row, constructs a new CoreHarness.
class CoreTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one address from the code request to a working session, then looks into the file and
    // the log for secrets. The mixed-case spelling used at registration and the lower-case one
    // used later must lead to the same account.
    void registersWithTheCodeFromTheLogAndLogsIn()
    {
        CoreHarness h;
        const Json sent = h.sendCode(QStringLiteral("Reader@Example.com"), 1);
        QCOMPARE(codeOf(sent), 200);
        JSON_EQ(sent["succeed"], true);
        QCOMPARE(keysOf(sent), (std::vector<std::string>{"msg", "code", "succeed", "data"}));
        const QString code = h.codeFromLog(QStringLiteral("Reader@Example.com"));
        QCOMPARE(code.size(), 4);

        const Json registered = h.registerUser(QStringLiteral("Reader@Example.com"), QStringLiteral("abc123"), code);
        QCOMPARE(codeOf(registered), 200);
        QCOMPARE(keysOf(registered["data"]), (std::vector<std::string>{"userId", "userName", "deptId", "deptName",
                                                                       "nickName", "roles", "avatar", "token",
                                                                       "vipType", "vipEndTime"}));
        // Registering opens no session: the token field is present but empty, and the client has
        // to log in to get one.
        JSON_EQ(registered["data"]["token"], "");
        // The code is used up.
        QCOMPARE(codeOf(h.registerUser(QStringLiteral("reader@example.com"), QStringLiteral("abc123"), code)), 400);

        // Addresses compare without regard to case.
        const Json login = h.login(QStringLiteral("reader@example.com"), QStringLiteral("abc123"));
        QCOMPARE(codeOf(login), 200);
        const QString token = QString::fromStdString(login["data"]["token"].get<std::string>());
        QCOMPARE(token.size(), 43);
        // The log-in used the lower-case spelling, yet the reply shows the address as it was first
        // registered. Case is ignored for finding the account but kept for display.
        JSON_EQ(login["data"]["userName"], "Reader@Example.com");
        QCOMPARE(codeOf(h.post(QStringLiteral("/userCenter/isLogin"), QByteArray("{}"), token)), 200);

        // Neither the password nor the token is kept or logged in the clear.
        const QString path = h.dir.filePath(QStringLiteral("service.sqlite"));
        const QStringList users = tableRows(path, QStringLiteral("users"));
        QCOMPARE(users.size(), 1);
        // The stored password starts with the name of its hash scheme; the next check makes sure
        // the plain text is not beside it.
        QVERIFY(users[0].contains(QStringLiteral("pbkdf2-sha256$")));
        QVERIFY(!users[0].contains(QStringLiteral("abc123")));
        QVERIFY(!tableRows(path, QStringLiteral("tokens")).join(QString()).contains(token));
        // Joined into one text so that a single search covers the whole log of the test, from the
        // code request to the last table check.
        const QString log = h.log.join(QLatin1Char('\n'));
        QVERIFY(!log.contains(token));
        QVERIFY(!log.contains(QStringLiteral("abc123")));
    }

    void refusesCodeRequests_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("msg");
        // Builds the body with email and emailEn given separately, so that a row can make the two
        // disagree. In the rows that are refused for another reason, emailEn is the proper
        // cipherOf the same address.
        const auto body = [](const QString& email, const QString& emailEn, int optType) {
            return QByteArray::fromStdString(
                Json{{"email", email.toStdString()}, {"emailEn", emailEn.toStdString()}, {"optType", optType}}.dump());
        };
        QTest::newRow("bad address") << body(QStringLiteral("a@b"), cipherOf(QStringLiteral("a@b")), 1)
                                     << QStringLiteral("邮箱格式不正确");
        QTest::newRow("emailEn of another address")
            << body(QStringLiteral("a@b.cn"), cipherOf(QStringLiteral("c@d.cn")), 1) << QStringLiteral("邮箱校验失败");
        QTest::newRow("emailEn not base64") << body(QStringLiteral("a@b.cn"), QStringLiteral("%%%"), 1)
                                            << QStringLiteral("邮箱校验失败");
        // The other tests send 1 to register and 3 to reset a password; 2 lies between them and is
        // still refused, so the check is not a simple range.
        QTest::newRow("unknown optType") << body(QStringLiteral("a@b.cn"), cipherOf(QStringLiteral("a@b.cn")), 2)
                                         << QStringLiteral("参数optType不正确");
        QTest::newRow("reset of an unknown address")
            << body(QStringLiteral("a@b.cn"), cipherOf(QStringLiteral("a@b.cn")), 3) << QStringLiteral("该邮箱未注册");
        QTest::newRow("register a known address")
            << body(QStringLiteral("known@b.cn"), cipherOf(QStringLiteral("known@b.cn")), 1)
            << QStringLiteral("该邮箱已注册");
    }
    void refusesCodeRequests()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, msg);
        CoreHarness h;
        h.account(QStringLiteral("known@b.cn"));
        // Marks the end of the log after the account is set up. The last check looks at later
        // lines only, so messages from the set-up cannot be mistaken for a code sent by the
        // refused request.
        const qsizetype logged = h.log.size();
        const Json reply = h.post(QStringLiteral("/userCenter/sendEmailCode"), body);
        QCOMPARE(codeOf(reply), 400);
        QCOMPARE(QString::fromStdString(reply["msg"].get<std::string>()), msg);
        QVERIFY(h.log.mid(logged).filter(QStringLiteral("e-mail code")).isEmpty());
    }

    void codesExpireAndWrongCodesAreCounted()
    {
        CoreHarness h;
        const QString email = QStringLiteral("a@b.cn");
        h.sendCode(email, 1);
        const QString code = h.codeFromLog(email);
        // The code is random, so a fixed wrong guess could be right by chance. If the real code is
        // 0000 the guess becomes 1111, otherwise it is 0000.
        const QString wrong = code == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
        JSON_EQ(h.registerUser(email, QStringLiteral("abc123"), wrong)["msg"], "验证码不正确");
        JSON_EQ(h.registerUser(email, QStringLiteral("abc123"), QString())["msg"], "验证码不能为空");
        // The code is right here, so the message shows that the password format is refused on its
        // own: abc123 passes elsewhere, letters alone do not.
        JSON_EQ(h.registerUser(email, QStringLiteral("abcdef"), code)["msg"], "密码格式不正确");
        // With the wrong guess above, these four make five.
        for (int i = 0; i < 4; ++i)
            h.registerUser(email, QStringLiteral("abc123"), wrong);
        // Five wrong guesses spend the code, even for the right one.
        QCOMPARE(codeOf(h.registerUser(email, QStringLiteral("abc123"), code)), 429);
        // The attempt before was answered with 429 for too many guesses; by now the code is gone
        // and the same request gets a plain 400.
        QCOMPARE(codeOf(h.registerUser(email, QStringLiteral("abc123"), code)), 400);

        // A minute has to pass before the address may ask for another code.
        h.now += 60 * 1000;
        h.sendCode(email, 1);
        // Eleven minutes is past the lifetime of a code, so the right code is refused as expired.
        h.now += 11 * 60 * 1000;
        JSON_EQ(h.registerUser(email, QStringLiteral("abc123"), h.codeFromLog(email))["msg"], "验证码已失效，请重新获取");
        // None of the attempts above may have created the account, so the log-in fails.
        QCOMPARE(codeOf(h.login(email, QStringLiteral("abc123"))), 400);
    }

    void sessionsEndWhenTheTokenIsUnknownOrExpired()
    {
        CoreHarness h;
        const QString token = h.account(QStringLiteral("a@b.cn"));
        const QString isLogin = QStringLiteral("/userCenter/isLogin");
        // Uses request instead of post to see the HTTP status: a missing session is reported as
        // 401 in the JSON while the status stays 200.
        const ServiceResponse missing = h.request("POST", isLogin, "{}");
        QCOMPARE(missing.httpStatus, 200);
        QCOMPARE(codeOf(Json::parse(missing.body.toStdString())), 401);
        QCOMPARE(codeOf(h.post(isLogin, QByteArray("{}"), QStringLiteral("not-a-token"))), 401);
        QCOMPARE(codeOf(h.post(kCaseList, Json::object(), QStringLiteral("not-a-token"))), 401);
        // Checks both sides of the limit. One millisecond before the lifetime ends the token
        // works, at exactly the lifetime it does not. The successful use in between also shows
        // that using a token does not extend it.
        h.now += h.settings.tokenLifetimeMs - 1;
        QCOMPARE(codeOf(h.post(isLogin, QByteArray("{}"), token)), 200);
        h.now += 1;
        QCOMPARE(codeOf(h.post(isLogin, QByteArray("{}"), token)), 401);
        // The next log-in drops the expired token from the file.
        QCOMPARE(codeOf(h.login(QStringLiteral("a@b.cn"), QStringLiteral("abc123"))), 200);
        // One row is left, the token of the new log-in; without the clean-up there would be two.
        QCOMPARE(tableRows(h.dir.filePath(QStringLiteral("service.sqlite")), QStringLiteral("tokens")).size(), 1);
    }

    void resetsThePasswordWithACode()
    {
        CoreHarness h;
        const QString email = QStringLiteral("a@b.cn");
        const QString token = h.account(email);
        QCOMPARE(codeOf(h.sendCode(email, 3)), 200);
        const Json reset = h.post(QStringLiteral("/userCenter/emailCodeResetPwd"),
                                  Json{{"flag", 1}, {"password", "new456"}, {"email", "a@b.cn"},
                                       {"emailCode", h.codeFromLog(email).toStdString()}});
        QCOMPARE(codeOf(reset), 200);
        // The old password of a known address and any password of an unknown one give the same
        // message, so the reply does not tell whether an address is registered.
        JSON_EQ(h.login(email, QStringLiteral("abc123"))["msg"], "邮箱或密码错误");
        JSON_EQ(h.login(QStringLiteral("nobody@b.cn"), QStringLiteral("new456"))["msg"], "邮箱或密码错误");
        // A reset ends every session opened under the old password; a new log-in works.
        QCOMPARE(codeOf(h.post(QStringLiteral("/userCenter/isLogin"), QByteArray("{}"), token)), 401);
        const Json login = h.login(email, QStringLiteral("new456"));
        QCOMPARE(codeOf(login), 200);
        const QString fresh = QString::fromStdString(login["data"]["token"].get<std::string>());
        QCOMPARE(codeOf(h.post(QStringLiteral("/userCenter/isLogin"), QByteArray("{}"), fresh)), 200);
    }

    // The limits of sending: one code a minute and five an hour per address
    // and purpose, each refusal with its own message; a new code does not
    // reset the count of wrong codes, and ten within a day lock the address.
    void codeSendingAndGuessingAreBounded()
    {
        CoreHarness h;
        const QString email = QStringLiteral("a@b.cn");
        QCOMPARE(codeOf(h.sendCode(email, 1)), 200);
        const Json tooSoon = h.sendCode(email, 1);
        QCOMPARE(codeOf(tooSoon), 429);
        JSON_EQ(tooSoon["msg"], "验证码发送过于频繁，请一分钟后再试");
        h.now += 59 * 1000;
        // 59 seconds after the first code the minute is not over yet.
        QCOMPARE(codeOf(h.sendCode(email, 1)), 429);
        // Another address is not held up.
        QCOMPARE(codeOf(h.sendCode(QStringLiteral("c@d.cn"), 1)), 200);
        // Four more codes, 61 seconds apart so that the one-minute limit does not interfere, bring
        // the hour's total to five.
        for (int i = 0; i < 4; ++i) {
            h.now += 61 * 1000;
            QCOMPARE(codeOf(h.sendCode(email, 1)), 200);
        }
        // The minute has passed again, so this refusal can only be the hourly limit, and its
        // message differs from the one above.
        h.now += 61 * 1000;
        const Json tooMany = h.sendCode(email, 1);
        QCOMPARE(codeOf(tooMany), 429);
        JSON_EQ(tooMany["msg"], "验证码发送次数过多，请一小时后再试");
        // The last of the five codes is now 3661 seconds old, so all of them have left the hour.
        h.now += 60 * 60 * 1000;
        QCOMPARE(codeOf(h.sendCode(email, 1)), 200);

        // Wrong codes count across codes: four, a new code, four more, a new code, two more.
        const auto guessWrong = [&](int times) {
            // Reads the code from the log on each call, so the wrong guess differs from the code
            // currently in force.
            const QString real = h.codeFromLog(email);
            const QString wrong = real == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
            for (int i = 0; i < times; ++i)
                JSON_EQ(h.registerUser(email, QStringLiteral("abc123"), wrong)["msg"], "验证码不正确");
        };
        // The guesses are split 4 + 4 + 2 = 10. No single code receives five wrong guesses, so the
        // limit per code is not reached and the lock below can come only from the count kept for
        // the address.
        guessWrong(4);
        h.now += 61 * 1000;
        QCOMPARE(codeOf(h.sendCode(email, 1)), 200);
        guessWrong(4);
        h.now += 61 * 1000;
        QCOMPARE(codeOf(h.sendCode(email, 1)), 200);
        const QString third = h.codeFromLog(email);
        guessWrong(2);
        // The tenth wrong code locked the address: even the right code is refused, and so is a new one.
        const Json locked = h.registerUser(email, QStringLiteral("abc123"), third);
        QCOMPARE(codeOf(locked), 429);
        JSON_EQ(locked["msg"], "验证码错误次数过多，请24小时后再试");
        // After 61 minutes neither the minute nor the hour limit would refuse a code, so the
        // refusal shows that the lock is still running.
        h.now += 61 * 60 * 1000;
        JSON_EQ(h.sendCode(email, 1)["msg"], "验证码错误次数过多，请24小时后再试");
        // The lock is logged once, when it begins, and not again for the refused attempts that
        // follow.
        QVERIFY(h.log.filter(QStringLiteral("locked after 10 wrong codes")).size() == 1);
        // Together with the 61 minutes above, more than 25 hours have passed since the lock, so
        // sending and registering both work again.
        h.now += 24 * 60 * 60 * 1000;
        QCOMPARE(codeOf(h.sendCode(email, 1)), 200);
        QCOMPARE(codeOf(h.registerUser(email, QStringLiteral("abc123"), h.codeFromLog(email))), 200);
    }

    // Five wrong passwords are free; each further one makes the address wait,
    // 1 s doubling up to five minutes; the wait is kept while it runs (the
    // right password too is refused) and a log-in clears the count.
    void wrongPasswordsMakeTheAddressWait()
    {
        CoreHarness h;
        const QString email = QStringLiteral("owner@example.com");
        h.account(email);
        const auto wrong = [&] { return h.login(email, QStringLiteral("guess00")); };
        // The five free attempts: the message names no wait, and the next attempt is accepted 10
        // ms later.
        for (int i = 0; i < 5; ++i) {
            const Json reply = wrong();
            QCOMPARE(codeOf(reply), 400);
            JSON_EQ(reply["msg"], "邮箱或密码错误");
            h.now += 10;
        }
        // {wait after this wrong password in ms, its text}
        const std::vector<std::pair<std::int64_t, std::string>> waits = {
            {1000, "1秒"},     {2000, "2秒"},     {4000, "4秒"},       {8000, "8秒"},       {16000, "16秒"},
            {32000, "32秒"},   {64000, "2分钟"},  {128000, "3分钟"},   {256000, "5分钟"},   {300000, "5分钟"},
            {300000, "5分钟"},
        };
        // Waits double from 1 s to 256 s, and the next step, 512 s, is cut to 300 s. The text uses
        // seconds below a minute and then minutes rounded up: 64 s reads as 2 minutes, 128 s as 3
        // and 256 s as 5.
        for (const auto& [wait, text] : waits) {
            const Json reply = wrong();
            QCOMPARE(codeOf(reply), 400);
            JSON_EQ(reply["msg"], "邮箱或密码错误，请" + text + "后再试");
            // One millisecond before the wait ends even the right password is refused, and the 1
            // ms left is shown as 1 second. The refused attempt changes nothing: the next wrong
            // password gets the next wait of the table.
            h.now += wait - 1;
            const Json held = h.login(email, QStringLiteral("abc123"));
            QCOMPARE(codeOf(held), 429);
            JSON_EQ(held["msg"], "密码错误次数过多，请1秒后再试");
            h.now += 1;
        }
        // Another address was never held up; the owner logs in once the wait is over.
        h.account(QStringLiteral("other@example.com"));
        QCOMPARE(codeOf(h.login(QStringLiteral("other@example.com"), QStringLiteral("abc123"))), 200);
        // The upper-case spelling reaches the same account, and this log-in clears its count,
        // which the five free attempts below confirm.
        QCOMPARE(codeOf(h.login(email.toUpper(), QStringLiteral("abc123"))), 200);
        for (int i = 0; i < 5; ++i)
            JSON_EQ(wrong()["msg"], "邮箱或密码错误");
        JSON_EQ(wrong()["msg"], "邮箱或密码错误，请1秒后再试");
        // An address without an account is bounded alike.
        for (int i = 0; i < 5; ++i)
            JSON_EQ(h.login(QStringLiteral("nobody@example.com"), QStringLiteral("guess00"))["msg"], "邮箱或密码错误");
        JSON_EQ(h.login(QStringLiteral("nobody@example.com"), QStringLiteral("guess00"))["msg"],
                "邮箱或密码错误，请1秒后再试");
        // The wait of 1 s has just begun and the clock has not moved, so this attempt is refused
        // without a look at the password.
        QCOMPARE(codeOf(h.login(QStringLiteral("nobody@example.com"), QStringLiteral("guess00"))), 429);
        // E-mail codes keep their own bound: a wrong password does not touch it.
        QCOMPARE(codeOf(h.sendCode(email, 3)), 200);
    }

    void storesCasesAsSent()
    {
        CoreHarness h;
        // A fixed start time makes the stored createdTm and updatedTm known numbers that can be
        // compared exactly.
        h.now = 1710000000000;
        const QString token = h.account(QStringLiteral("a@b.cn"));
        // The keys are deliberately out of alphabetical order, outside and inside the list (b
        // before a), so that any sorting on the way to the file and back would show.
        const Json caseInfo = Json::parse(R"({"zhuGua":"111000","time":1700000000000,"arr":[{"b":1,"a":2}]})");
        const std::int64_t id = h.insert(token, 1, "问事", caseInfo);
        QVERIFY(id > 0);
        // A second kind of entry: type 0, with viewInfo but no caseInfo, and with text in isFlag.
        const Json note = h.post(kInsert, Json{{"dataType", 0}, {"wenShi", "标题"}, {"duanYu", "内容"},
                                               {"viewInfo", {{"z", 1}, {"a", "x"}}}, {"isFlag", "kept"}},
                                 token);
        QVERIFY2(note["data"].is_number_integer(), note.dump().c_str());
        const std::int64_t noteId = note["data"].get<std::int64_t>();

        const Json fetched = h.post(kById, Json{{"caseId", id}}, token)["data"];
        QCOMPARE(keysOf(fetched), (std::vector<std::string>{"pageNo", "pageSize", "caseId", "userId", "dataType",
                                                            "wenShi", "duanYu", "viewInfo", "caseInfo", "createdTm",
                                                            "updatedTm", "isFlag"}));
        // Compared as text because the text makes a change of key order visible.
        QCOMPARE(fetched["caseInfo"].dump(), caseInfo.dump()); // key order kept
        JSON_EQ(fetched["wenShi"], "问事");
        JSON_EQ(fetched["viewInfo"], nullptr);
        JSON_EQ(fetched["isFlag"], 1);
        JSON_EQ(fetched["createdTm"], 1710000000000);

        const Json storedNote = h.post(kById, Json{{"caseId", noteId}}, token)["data"];
        // A field that was not sent reads back as null instead of being left out of the reply.
        JSON_EQ(storedNote["caseInfo"], nullptr);
        JSON_EQ(storedNote["viewInfo"].dump(), std::string(R"({"z":1,"a":"x"})"));
        // isFlag comes back with the type it was stored with: text here, the number 1 for the case
        // above.
        JSON_EQ(storedNote["isFlag"], "kept");

        // Five seconds between insert and update separate the two times: updatedTm moves to
        // 1710000005000 and createdTm must stay.
        h.now += 5000;
        QCOMPARE(codeOf(h.post(kUpdate, Json{{"caseId", id}, {"wenShi", "新问"}, {"duanYu", "新断"}}, token)), 200);
        const Json updated = h.post(kById, Json{{"caseId", id}}, token)["data"];
        JSON_EQ(updated["wenShi"], "新问");
        JSON_EQ(updated["duanYu"], "新断");
        // The update did not send caseInfo, so the stored one has to be left as it was, not
        // emptied.
        JSON_EQ(updated["caseInfo"].dump(), caseInfo.dump());
        JSON_EQ(updated["updatedTm"], 1710000005000);
        JSON_EQ(updated["createdTm"], 1710000000000);

        // Texts are kept byte for byte, a leading U+FEFF (even two) included.
        const std::string bom = "\xEF\xBB\xBF";
        const std::int64_t marked = h.insert(token, 1, bom + "问");
        JSON_EQ(h.post(kById, Json{{"caseId", marked}}, token)["data"]["wenShi"], bom + "问");
        // Two marks in wenShi and one in duanYu: code that strips a single leading mark would
        // still lose one of them.
        QCOMPARE(codeOf(h.post(kUpdate, Json{{"caseId", marked}, {"wenShi", bom + bom + "问"}, {"duanYu", bom + "断"}},
                               token)),
                 200);
        const Json kept = h.post(kById, Json{{"caseId", marked}}, token)["data"];
        JSON_EQ(kept["wenShi"], bom + bom + "问");
        JSON_EQ(kept["duanYu"], bom + "断");
    }

    void listsByTypeSearchOrderAndPage()
    {
        CoreHarness h;
        const QString token = h.account(QStringLiteral("a@b.cn"));
        std::vector<std::int64_t> liuyao;
        // The clock moves one second per case, so no two share a creation time and newest first
        // has one right answer. Case 3 holds the pattern characters % and _ for the search checks
        // below.
        for (int i = 0; i < 15; ++i) {
            h.now += 1000;
            liuyao.push_back(h.insert(token, 1, i == 3 ? "财运100%_好" : "问" + std::to_string(i)));
        }
        // A case of another type, which must not be counted among the 15 below.
        h.insert(token, 2, "六壬问");

        const Json first = h.list(token, 1);
        QCOMPARE(codeOf(first), 200);
        const Json& page = first["data"];
        QCOMPARE(keysOf(page), (std::vector<std::string>{"pageNo", "totalPage", "rowCntPerPage", "totalRowCount",
                                                         "list", "order", "condition"}));
        JSON_EQ(page["totalRowCount"], 15);
        // 15 cases at 10 per page make two pages, the second one only half full.
        JSON_EQ(page["totalPage"], 2);
        JSON_EQ(page["rowCntPerPage"], 10);
        JSON_EQ(page["list"].size(), 10u);
        JSON_EQ(page["list"][0]["caseId"], liuyao.back()); // createdTm 1: newest first
        JSON_EQ(page["list"][0]["pageNo"], 1);

        const Json second = h.list(token, 1, 2);
        JSON_EQ(second["data"]["pageNo"], 2);
        // In reverse order the first page takes the cases with index 14 to 5; skipping these ten
        // leaves 4 down to 0.
        QCOMPARE(idsOf(second), (std::vector<std::int64_t>(liuyao.rbegin() + 10, liuyao.rend())));
        // A page past the end is an empty list, not an error.
        QVERIFY(idsOf(h.list(token, 1, 3)).empty());
        // The largest page size with a huge page number puts the offset near 10^14, far beyond 32
        // bits. An overflow could wrap round to a valid offset and return rows.
        QVERIFY(idsOf(h.list(token, 1, 1000000000, 100000)).empty());

        // Every createdTm value lists the newest first (the client sends 2 until a login in its run).
        for (const int createdTm : {0, 2, 7}) {
            const Json listed = h.list(token, 1, 1, 10, "", createdTm);
            QCOMPARE(idsOf(listed), idsOf(first));
            JSON_EQ(listed["data"]["order"]["createdTm"], "desc");
        }
        QCOMPARE(idsOf(h.list(token, 2)).size(), 1u);
        QVERIFY(idsOf(h.list(token, 5)).empty());

        // The search text is taken literally, pattern characters included.
        QCOMPARE(idsOf(h.list(token, 1, 1, 10, "100%_")), (std::vector<std::int64_t>{liuyao[3]}));
        // Taken as a pattern, a lone % would match all 15 cases; taken literally it matches just
        // the one that contains it.
        QCOMPARE(idsOf(h.list(token, 1, 1, 10, "%")), (std::vector<std::int64_t>{liuyao[3]}));
        JSON_EQ(h.list(token, 1, 1, 10, "问1")["data"]["totalRowCount"], 6); // 问1 and 问10..问14
        JSON_EQ(h.list(token, 1, 1, 100000)["data"]["list"].size(), 15u);  // the export's single page
    }

    void anotherUsersCasesStayTheirs()
    {
        CoreHarness h;
        const QString owner = h.account(QStringLiteral("owner@b.cn"));
        const QString other = h.account(QStringLiteral("other@b.cn"));
        const std::int64_t id = h.insert(owner, 1, "私事");
        const std::int64_t mine = h.insert(other, 1, "我的");
        const QString path = h.dir.filePath(QStringLiteral("service.sqlite"));
        // The table before the forbidden requests; it is compared again after them.
        const QStringList before = tableRows(path, QStringLiteral("cases"));

        // Read, update and delete on the owner's case, and a batch that mixes the caller's own
        // case with it.
        const Json reads[] = {
            h.post(kById, Json{{"caseId", id}}, other),
            h.post(kUpdate, Json{{"caseId", id}, {"wenShi", "改"}, {"duanYu", "改"}}, other),
            h.post(kDelete, Json{{"caseIds", {id}}}, other),
            h.post(kDelete, Json{{"caseIds", {mine, id}}}, other),
        };
        for (const Json& reply : reads) {
            QCOMPARE(codeOf(reply), 403);
            QVERIFY(!reply["msg"].get<std::string>().empty());
        }
        // Nothing has changed, so the mixed batch was refused as a whole: the caller's own case in
        // it was not deleted either.
        QCOMPARE(tableRows(path, QStringLiteral("cases")), before);
        QVERIFY(idsOf(h.list(other, 1)) == std::vector<std::int64_t>{mine});
        // An id that does not exist gives 404, while a case belonging to someone else gives 403.
        QCOMPARE(codeOf(h.post(kById, Json{{"caseId", 999}}, other)), 404);

        // A batch of one's own cases (and ids already gone) deletes them.
        const Json deleted = h.post(kDelete, Json{{"caseIds", {mine, mine, 999}}}, other);
        QCOMPARE(codeOf(deleted), 200);
        // The count is of cases really deleted: of the three ids sent, one is a repeat and 999
        // does not exist, which leaves 1.
        JSON_EQ(deleted["data"], 1);
        // An empty batch is accepted and deletes nothing; it must not be read as a request for all
        // cases.
        JSON_EQ(h.post(kDelete, Json{{"caseIds", Json::array()}}, other)["data"], 0);
        QCOMPARE(idsOf(h.list(owner, 1)), (std::vector<std::int64_t>{id}));
    }

    void badBodiesChangeNothing_data() { addBadBodyRows(); }
    void badBodiesChangeNothing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, msg);
        CoreHarness h;
        const QString token = h.account(QStringLiteral("a@b.cn"));
        // One stored case gives the comparison at the end something to lose; on an empty table a
        // wrong delete or update would go unnoticed.
        h.insert(token, 1, "原样");
        const QString file = h.dir.filePath(QStringLiteral("service.sqlite"));
        const QStringList before = tableRows(file, QStringLiteral("cases"));
        // Sends the bytes as they are, since several rows are not valid JSON. The token is valid,
        // so the refusal comes from the body.
        const ServiceResponse out = h.request("POST", path, body, token);
        // Holds for each row, the too large one included: its 413 is in the JSON reply, not in the
        // HTTP status.
        QCOMPARE(out.httpStatus, 200);
        const Json reply = Json::parse(out.body.toStdString());
        QCOMPARE(codeOf(reply), code);
        JSON_EQ(reply["succeed"], false);
        QCOMPARE(QString::fromStdString(reply["msg"].get<std::string>()), msg);
        QCOMPARE(tableRows(file, QStringLiteral("cases")), before);
    }

    void unknownPathsAndMethods()
    {
        CoreHarness h;
        // Here the HTTP status itself carries the error, unlike a refused body, which is answered
        // with status 200.
        QCOMPARE(h.request("POST", QStringLiteral("/tessorCase/nothing"), "{}").httpStatus, 404);
        const ServiceResponse get = h.request("GET", kCaseList, {});
        QCOMPARE(get.httpStatus, 405);
    }

    void deletingTheAccountRemovesItsCases()
    {
        CoreHarness h;
        const QString token = h.account(QStringLiteral("a@b.cn"));
        const QString other = h.account(QStringLiteral("c@d.cn"));
        // A second session of the same account, so that the test can see whether deleting ends all
        // its sessions or just the one that asked.
        const QString secondSession =
            QString::fromStdString(h.login(QStringLiteral("a@b.cn"), QStringLiteral("abc123"))["data"]["token"].get<std::string>());
        h.insert(token, 1, "一");
        h.insert(token, 0, "二");
        const std::int64_t kept = h.insert(other, 1, "他人");
        const QString destroy = QStringLiteral("/userCenter/destroyUser");
        // The emailCode field carries a confirmation text here. This one lacks the last two
        // characters and must be refused, so a partial match is not enough.
        JSON_EQ(h.post(destroy, Json{{"emailCode", "确认注销"}}, token)["msg"], "确认文字不正确");
        // The refused request has left the session and the cases alone; the second case is of type
        // 0 and not in this list.
        JSON_EQ(h.list(token, 1)["data"]["totalRowCount"], 1);

        const Json done = h.post(destroy, Json{{"emailCode", "确认注销账号"}}, token);
        QCOMPARE(codeOf(done), 200);
        QVERIFY(done["data"].get<int>() > 0);
        QCOMPARE(codeOf(h.list(token, 1)), 401);
        QCOMPARE(codeOf(h.list(secondSession, 1)), 401);
        const QString file = h.dir.filePath(QStringLiteral("service.sqlite"));
        // Both cases of the deleted account are gone, whatever their type; the remaining row
        // belongs to the other user.
        QCOMPARE(tableRows(file, QStringLiteral("cases")).size(), 1);
        QCOMPARE(idsOf(h.list(other, 1)), (std::vector<std::int64_t>{kept}));
        // The address is free again.
        h.now += 60 * 1000;
        // Purpose 1 is registration, which is refused for an address that has an account, so 200
        // shows that the account is gone.
        QCOMPARE(codeOf(h.sendCode(QStringLiteral("a@b.cn"), 1)), 200);
    }

    void avatarTicketUploadAndAddress()
    {
        CoreHarness h;
        const QString token = h.account(QStringLiteral("a@b.cn"));
        // The ticket's upload address is built from the Host header, so the test sends a fixed one
        // and expects it back in the ticket.
        const QList<QPair<QByteArray, QByteArray>> host = {{"Host", "127.0.0.1:4567"}};
        const ServiceResponse ticketReply =
            h.request("POST", QStringLiteral("/config/getOssTicker"), R"({"dir":"user/avatar/","size":1,"type":1})",
                      token, host);
        const Json ticket = Json::parse(ticketReply.body.toStdString())["data"];
        QCOMPARE(keysOf(ticket), (std::vector<std::string>{"accessId", "policy", "signature", "host", "expire",
                                                           "bucket", "dir", "keys", "defaultStyle"}));
        JSON_EQ(ticket["host"], "http://127.0.0.1:4567/oss");
        JSON_EQ(ticket["dir"], "user/avatar/");
        JSON_EQ(ticket["keys"].size(), 1u);
        QVERIFY(ticket["defaultStyle"].get<std::string>().starts_with("?"));

        // The length is given explicitly to take exactly the eight signature bytes that open a PNG
        // file. The rest is not a real picture, so the upload check does not need a complete
        // image.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "pixels";
        // The object's name is the ticket's folder, then one of its keys, then an extension that
        // the client adds.
        const QByteArray key = QByteArray::fromStdString(ticket["dir"].get<std::string>()
                                                         + ticket["keys"][0].get<std::string>() + ".jpg");
        // Builds the upload form by hand with the boundary XyZ. Key, signature and file are
        // parameters so that one of them can be spoiled at a time, while policy and access id come
        // from the ticket. The closing boundary ends with two more hyphens.
        const auto form = [&](const QByteArray& objectKey, const QByteArray& signature, const QByteArray& file) {
            QByteArray body;
            const auto part = [&](const QByteArray& name, const QByteArray& value, const QByteArray& fileName = {}) {
                body += "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"";
                if (!fileName.isEmpty())
                    body += "; filename=\"" + fileName + "\"\r\nContent-Type: application/octet-stream";
                body += "\r\n\r\n" + value + "\r\n";
            };
            part("key", objectKey);
            part("policy", QByteArray::fromStdString(ticket["policy"].get<std::string>()));
            part("OSSAccessKeyId", QByteArray::fromStdString(ticket["accessId"].get<std::string>()));
            part("success_action_status", "200");
            part("signature", signature);
            part("file", file, "upload.jpg");
            body += "--XyZ--\r\n";
            return body;
        };
        const QByteArray signature = QByteArray::fromStdString(ticket["signature"].get<std::string>());
        // The boundary is in quotes here, which the header allows, so the service has to strip
        // them before it looks for XyZ in the body.
        const QList<QPair<QByteArray, QByteArray>> multipart = {{"Content-Type", "multipart/form-data; boundary=\"XyZ\""}};
        const QString upload = QStringLiteral("/oss");
        // Uploads carry no session token; the form's policy and signature stand in for it. A wrong
        // signature is refused, and so is a right one used for a key the ticket did not give out.
        QCOMPARE(h.request("POST", upload, form(key, "AAAA", png), {}, multipart).httpStatus, 403);
        QCOMPARE(h.request("POST", upload, form("user/avatar/other.jpg", signature, png), {}, multipart).httpStatus, 403);
        // The ticket is in order here, so the refusal with 400 instead of 403 is about the
        // content: it is not an image.
        QCOMPARE(h.request("POST", upload, form(key, signature, "<html>"), {}, multipart).httpStatus, 400);
        QCOMPARE(h.request("POST", upload, "garbage", {}, multipart).httpStatus, 400);
        // None of the refused uploads may have stored anything under the key.
        QCOMPARE(h.request("GET", QStringLiteral("/oss/") + QString::fromLatin1(key), {}).httpStatus, 404);
        QCOMPARE(h.request("POST", upload, form(key, signature, png), {}, multipart).httpStatus, 200);

        const ServiceResponse image = h.request("GET", QStringLiteral("/oss/") + QString::fromLatin1(key), {});
        QCOMPARE(image.httpStatus, 200);
        QCOMPARE(image.body, png);
        // The key ends in .jpg but the type is image/png, so it follows the content and not the
        // name.
        QCOMPARE(image.contentType, QByteArray("image/png"));

        // The style begins with a question mark, so it can be appended to the address as a query.
        const std::string address = ticket["host"].get<std::string>() + "/" + key.toStdString()
                                    + ticket["defaultStyle"].get<std::string>();
        QCOMPARE(codeOf(h.post(QStringLiteral("/userCenter/updateUserInfo"), Json{{"avatar", address}}, token)), 200);
        JSON_EQ(h.login(QStringLiteral("a@b.cn"), QStringLiteral("abc123"))["data"]["avatar"], address);

        // A ticket is good for a limited time only.
        h.now += h.settings.ticketLifetimeMs;
        // The same form that was accepted above is refused once the lifetime has fully passed.
        QCOMPARE(h.request("POST", upload, form(key, signature, png), {}, multipart).httpStatus, 403);
        // A folder that climbs out with .. gets no ticket at all.
        QCOMPARE(codeOf(h.post(QStringLiteral("/config/getOssTicker"), Json{{"dir", "../x/"}, {"size", 1}, {"type", 1}},
                               token)),
                 400);
    }
};

// Supplies main with a QCoreApplication and no GUI. The moc file is included below because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CoreTest)
#include "core_test.moc"
