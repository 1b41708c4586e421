/*
 * Runs login, registration, password reset, account deletion and avatar upload through their
 * controllers against a fake service. The tests check the request bodies byte for byte, then what
 * ends up in the session, the preference store and the user feedback. Replies are queued in the
 * order in which a flow will ask for them, so a flow that sends its requests in another order gets
 * the wrong answers. Callbacks write into local variables by reference, so a test has to wait for
 * its result before it returns.
 */
#include "ServiceTestSupport.h"
#include "service/CredentialCipher.h"
#include "service/LoginController.h"
#include "service/OssUploadController.h"
#include "service/UserSessionController.h"

#include <QSignalSpy>
#include <QTest>

using namespace ovantu;
using namespace ovantu::testing;
using Json = nlohmann::ordered_json;

namespace {

// The null deptName and the full address are there on purpose: the login test checks that the
// first is stored as an empty text and the second in masked form.
Json loginUser()
{
    return Json::parse(R"({"userId":12,"userName":"abcdef@example.com","deptId":0,"deptName":null,
        "nickName":"小明","roles":["user"],"avatar":"img.example/a.jpg","token":"T-123","vipType":0,"vipEndTime":0})");
}

// Host and keys are the parts that tests vary. The object's address is built from host, dir, the
// first key, ".jpg" and defaultStyle, and an empty key list leaves no object name to upload to.
Json ticketJson(const QString& host, const Json& keys = Json::array({"K1"}))
{
    Json ticket = Json::object();
    ticket["accessId"] = "AKID";
    ticket["policy"] = "POLICY";
    ticket["signature"] = "SIG";
    ticket["host"] = host.toStdString();
    ticket["expire"] = "1700000000";
    ticket["bucket"] = "bucket";
    ticket["dir"] = "user/avatar/";
    ticket["keys"] = keys;
    ticket["defaultStyle"] = "?x-oss-process=style/avatar";
    return ticket;
}

} // namespace

class LoginTest : public QObject {
    Q_OBJECT
private slots:
    void loginStoresTheSession()
    {
        ServiceWorld world;
        // Shortened so that a safety dismissal, if one were wrongly scheduled, would fall inside
        // the 250 ms wait further down.
        setLoadingSafetyDelay(std::chrono::milliseconds(100));
        auto* login = sharedController<LoginController>();
        auto* session = sharedController<UserSessionController>();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("登录成功"), loginUser()));
        std::optional<ApiResponse<UserInfo>> result;
        login->loginByEmail(requestbodies::emailLogin("abc123", "abcdef@example.com"), nullptr,
                            [&](const ApiResponse<UserInfo>& response) { result = response; });
        QVERIFY(waitUntil([&] { return result.has_value(); }));

        const RecordedRequest& request = world.service.last();
        QCOMPARE(request.path, QStringLiteral("/userCenter/emailPwdLogin"));
        QCOMPARE(request.body, QByteArray(R"({"password":"abc123","email":"abcdef@example.com"})"));
        // The login path is public, so not even an empty Authorization header goes out.
        QVERIFY(!request.hasHeader("Authorization"));

        QCOMPARE(session->token(), QStringLiteral("T-123"));
        QVERIFY(session->isLoggedIn());
        // Encrypts the token afresh and compares, which works as long as encryptCredential gives
        // the same text for the same input. The session itself hands the token back in plain form.
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("token")), encryptCredential("T-123"));
        const auto stored = PreferenceStore::instance().getString(QStringLiteral("userData"));
        QVERIFY(stored);
        // The stored user differs from the reply in three fields: the name keeps its first three
        // letters (abcdef@ becomes abc***@), the null deptName becomes "", and the token is
        // emptied because it is kept under its own key.
        QCOMPARE(stored->toStdString(),
                 std::string(R"({"userId":12,"userName":"abc***@example.com","deptId":0,"deptName":"","nickName":"小明","roles":["user"],"avatar":"img.example/a.jpg","token":"","vipType":0,"vipEndTime":0})"));
        // The callback gets the same cleaned user as the store does. A caller that needs the token
        // has to ask the session for it.
        QCOMPARE(result->data->token, std::string());
        QCOMPARE(result->data->userName, std::string("abc***@example.com"));
        QCOMPARE(session->user(), *result->data);

        // The overlay without the safety dismissal.
        // Kept on purpose: past the 100 ms safety delay, time for a second
        // dismissal that must not come to show.
        QTest::qWait(250);
        QCOMPARE(world.feedback.events, QStringList({QStringLiteral("loading"), QStringLiteral("dismiss")}));

        // The next call carries the new token.
        sharedController<LoginController>()->repository().isLogin(nullptr);
        // The login was request one, so this waits for the second before last() is read; otherwise
        // last() could still be the login.
        QVERIFY(world.service.waitForRequests(2));
        QCOMPARE(world.service.last().header("Authorization"), QByteArray("T-123"));
        QCOMPARE(world.service.last().header("userId"), QByteArray("12"));
    }

    void failedLoginStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The three rows fail at different stages: the body code refuses, the data is absent
        // although the code is 200, and userId is a text where a number is needed. None may leave
        // a half-stored session behind.
        QTest::newRow("refused") << QByteArray(R"({"msg":"密码错误","code":500})");
        QTest::newRow("no payload") << QByteArray(R"({"msg":"ok","code":200})");
        QTest::newRow("bad payload") << QByteArray(R"({"msg":"ok","code":200,"data":{"userId":"12"}})");
    }
    void failedLoginStoresNothing()
    {
        QFETCH(QByteArray, body);
        ServiceWorld world;
        auto* login = sharedController<LoginController>();
        world.service.enqueue(FakeReply::raw(200, body, "application/json"));
        bool done = false;
        login->loginByEmail(requestbodies::emailLogin("abc123", "a@b.cn"), nullptr,
                            [&](const ApiResponse<UserInfo>&) { done = true; });
        // The callback must not run in any row, so the dismissed overlay is the sign to wait for
        // that all three share.
        QVERIFY(waitUntil([&] { return world.feedback.count(QStringLiteral("dismiss")) >= 1; }));
        QTest::qWait(50); // kept on purpose: time for a continuation that must not run to show
        QVERIFY(!done);
        QVERIFY(!sharedController<UserSessionController>()->isLoggedIn());
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("token")));
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("userData")));
    }

    void emailCodeAndRegisterUseTheSafetyDismissal()
    {
        ServiceWorld world;
        setLoadingSafetyDelay(std::chrono::milliseconds(100));
        auto* login = sharedController<LoginController>();
        // The spy has to exist before the request is made, or it could not record the signal. No
        // reply is queued here; the fake service's default answer is enough for success.
        QSignalSpy sent(login, &LoginController::emailCodeSent);
        login->requestEmailCode(QStringLiteral("user@example.com"), 3);
        QVERIFY(sent.wait());
        QCOMPARE(world.service.last().path, QStringLiteral("/userCenter/sendEmailCode"));
        // The address is sent twice, once readable and once encrypted. Key order is part of the
        // comparison.
        QCOMPARE(world.service.last().body.toStdString(),
                 R"({"email":"user@example.com","emailEn":")" + encryptCredential("user@example.com").toStdString()
                     + R"(","optType":3})");
        // Two dismissals are expected, one when the call ends and one from the 100 ms safety
        // delay; a login gives just one. Waiting for the second here also keeps it from arriving
        // after the clear() below and being counted for the registration.
        QVERIFY(waitUntil([&] { return world.feedback.count(QStringLiteral("dismiss")) == 2; }));

        world.feedback.clear();
        // The reply carries a full user with a token, so the check at the end shows that
        // registration leaves it unused.
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("注册成功"), loginUser()));
        QSignalSpy registered(login, &LoginController::registerSucceeded);
        login->requestRegister(QStringLiteral("user@example.com"), QStringLiteral("abc123"), QStringLiteral("8888"));
        QVERIFY(registered.wait());
        QCOMPARE(registered.at(0).at(0).toString(), QStringLiteral("注册成功"));
        QCOMPARE(world.service.last().body,
                 QByteArray(R"({"flag":1,"password":"abc123","email":"user@example.com","emailCode":"8888"})"));
        QVERIFY(waitUntil([&] { return world.feedback.count(QStringLiteral("dismiss")) == 2; }));
        QVERIFY(!sharedController<UserSessionController>()->isLoggedIn()); // registering does not log in
    }

    void resetAndDestroyBodies()
    {
        ServiceWorld world;
        auto* login = sharedController<LoginController>();
        QSignalSpy reset(login, &LoginController::passwordResetSucceeded);
        login->requestPasswordReset(QStringLiteral("user@example.com"), QStringLiteral("new123"), QStringLiteral("1234"));
        QVERIFY(reset.wait());
        QCOMPARE(world.service.last().path, QStringLiteral("/userCenter/emailCodeResetPwd"));
        QCOMPARE(world.service.last().body,
                 QByteArray(R"({"flag":1,"password":"new123","email":"user@example.com","emailCode":"1234"})"));

        QSignalSpy destroyed(login, &LoginController::accountDeletionFinished);
        login->requestAccountDeletion(QStringLiteral("确认注销"));
        QVERIFY(destroyed.wait());
        QCOMPARE(world.service.last().path, QStringLiteral("/userCenter/destroyUser"));
        // The confirmation travels in the emailCode field, and its text is longer than the one
        // passed in: 确认注销 goes in, 确认注销账号 goes out.
        QCOMPARE(world.service.last().body, QByteArray(R"({"emailCode":"确认注销账号"})"));
        QCOMPARE(destroyed.at(0).at(0).toLongLong(), 1);
    }

    void uploadSendsTheFormInOrder()
    {
        ServiceWorld world;
        auto* oss = sharedController<OssUploadController>();
        const OssTicket ticket = OssTicket::fromJson(ticketJson(world.service.baseUrl()));
        const QByteArray image("\xff\xd8\xff\xe0 jpeg bytes\r\n--not a boundary", 40);
        QString address;
        QString failure;
        oss->uploadAvatar(ticket, image, nullptr, [&](const QString& a) { address = a; },
                          [&](const QString& f) { failure = f; });
        // Waits for either outcome, so a failed upload ends the wait at once, and the next check
        // then prints its reason.
        QVERIFY(waitUntil([&] { return !address.isEmpty() || !failure.isEmpty(); }));
        QCOMPARE(failure, QString());
        QCOMPARE(address, world.service.baseUrl() + QStringLiteral("/user/avatar/K1.jpg?x-oss-process=style/avatar"));

        const RecordedRequest& request = world.service.last();
        // The upload goes to the storage host, so it must not carry the service's own headers or
        // the login token. The signed policy in the form is what authorizes it.
        QVERIFY(!request.hasHeader("appId"));
        QVERIFY(!request.hasHeader("Authorization"));
        const QList<FormPart> parts = FakeService::parseMultipart(request);
        QList<QByteArray> names;
        for (const FormPart& part : parts)
            names.append(part.name);
        // The file comes last because an OSS form upload expects the other fields before it. The
        // extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(names, (QList<QByteArray>{"key", "policy", "OSSAccessKeyId", "success_action_status", "signature", "file"}));
        QCOMPARE(parts[0].body, QByteArray("user/avatar/K1.jpg"));
        QCOMPARE(parts[1].body, QByteArray("POLICY"));
        QCOMPARE(parts[2].body, QByteArray("AKID"));
        // Asks the storage service to answer 200 on success. Its usual answer to a form upload is
        // 204, which the upload treats as a failure, as the first row of the next test shows.
        QCOMPARE(parts[3].body, QByteArray("200"));
        QCOMPARE(parts[4].body, QByteArray("SIG"));
        QCOMPARE(parts[5].fileName, QByteArray("upload.jpg"));
        QCOMPARE(parts[5].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts[5].body, image);
    }

    void uploadFailuresAreUploadError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("host"); // "" = the fake service
        QTest::addColumn<bool>("emptyKeys");
        QTest::newRow("accepted but not 200") << 204 << "" << false;
        QTest::newRow("server error") << 500 << "" << false;
        QTest::newRow("no object name") << 200 << "" << true;
        QTest::newRow("plain http host") << 200 << "http://oss.example.com" << false;
        // The loopback address doesn't help here: that exception holds for http, not for other
        // schemes.
        QTest::newRow("other scheme") << 200 << "ftp://127.0.0.1" << false;
        QTest::newRow("refused") << 200 << FakeService::refusedUrl() << false;
    }
    void uploadFailuresAreUploadError()
    {
        QFETCH(int, status);
        QFETCH(QString, host);
        QFETCH(bool, emptyKeys);
        ServiceWorld world;
        // Queued for every row, although the rows with a refused host or no object name fail
        // without reaching this reply.
        world.service.enqueue(FakeReply::raw(status, "", "text/plain"));
        const OssTicket ticket = OssTicket::fromJson(
            ticketJson(host.isEmpty() ? world.service.baseUrl() : host, emptyKeys ? Json::array() : Json::array({"K"})));
        QString address;
        QString failure;
        sharedController<OssUploadController>()->uploadAvatar(
            ticket, "bytes", nullptr, [&](const QString& a) { address = a; }, [&](const QString& f) { failure = f; });
        QVERIFY(waitUntil([&] { return !address.isEmpty() || !failure.isEmpty(); }));
        // All causes end in the same fixed text, so a caller can't tell them apart by the message.
        QCOMPARE(failure, QStringLiteral("upload error"));
        QCOMPARE(address, QString());
    }

    void allowedUploadHosts_data()
    {
        // https is accepted for a remote host, while plain http is accepted just for the local
        // machine, which is what lets the fake service stand in for the storage. A text without
        // scheme and host, such as "/upload" or "", is refused.
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://bucket.oss.example.com" << true;
        QTest::newRow("loopback") << "http://127.0.0.1:9000" << true;
        QTest::newRow("localhost") << "http://localhost:9000" << true;
        QTest::newRow("ipv6 loopback") << "http://[::1]:9000" << true;
        QTest::newRow("plain http") << "http://bucket.oss.example.com" << false;
        QTest::newRow("relative") << "/upload" << false;
        QTest::newRow("empty") << "" << false;
    }
    void allowedUploadHosts()
    {
        QFETCH(QString, host);
        QFETCH(bool, allowed);
        QCOMPARE(OssUploadController::isAllowedUploadHost(host), allowed);
    }

    void changeAvatarAwaitsTheUpdate()
    {
        ServiceWorld world;
        sharedController<UserSessionController>()->saveToken(QStringLiteral("tok"));
        // The flow takes three replies in this order: the ticket, the upload and the profile
        // update. The ticket names the fake service as its host, so the upload arrives there too
        // and is recorded as the second request.
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), ticketJson(world.service.baseUrl())));
        world.service.enqueue(FakeReply::raw(200, "", "text/plain")); // the upload
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
        QString address;
        QString failure;
        sharedController<OssUploadController>()->changeAvatar("img", nullptr, [&](const QString& a) { address = a; },
                                                               [&](const QString& f) { failure = f; });
        QVERIFY(waitUntil([&] { return !address.isEmpty() || !failure.isEmpty(); }));
        QCOMPARE(world.service.requests().size(), 3);
        QCOMPARE(world.service.requests().at(0).path, QStringLiteral("/config/getOssTicker"));
        QCOMPARE(world.service.requests().at(0).body, QByteArray(R"({"dir":"user/avatar/","size":1,"type":1})"));
        QCOMPARE(world.service.requests().at(2).path, QStringLiteral("/userCenter/updateUserInfo"));
        // The address sent to the service, the one given to the caller and the one kept in the
        // session must be the same, style suffix included.
        QCOMPARE(world.service.requests().at(2).json()["avatar"].get<std::string>(), address.toStdString());
        QCOMPARE(sharedController<UserSessionController>()->avatar(), address);
    }

    void failedAvatarUpdateIsNotSuccess()
    {
        ServiceWorld world;
        auto* session = sharedController<UserSessionController>();
        session->saveToken(QStringLiteral("tok"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), ticketJson(world.service.baseUrl())));
        world.service.enqueue(FakeReply::raw(200, "", "text/plain"));
        // The upload has already succeeded by now and only the last step fails. Reporting success
        // after the upload would show an avatar that the service never recorded.
        world.service.enqueue(FakeReply::raw(500, "{}", "application/json"));
        QString address;
        QString failure;
        sharedController<OssUploadController>()->changeAvatar("img", nullptr, [&](const QString& a) { address = a; },
                                                               [&](const QString& f) { failure = f; });
        QVERIFY(waitUntil([&] { return !address.isEmpty() || !failure.isEmpty(); }));
        QVERIFY(address.isEmpty());
        QVERIFY(!failure.isEmpty());
        QCOMPARE(world.feedback.toasts, QStringList({QStringLiteral("数据异常")}));
        // The session keeps its old value, here empty, because the address is stored only once the
        // update has been accepted.
        QCOMPARE(session->avatar(), QString());
    }
};

QTEST_GUILESS_MAIN(LoginTest)
#include "login_test.moc"
