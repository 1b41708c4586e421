/*
 * Sends calls through ApiClient to a fake HTTP service and checks both ends: the recorded request
 * on one side, the caller's handlers and the user feedback on the other. A ServiceWorld supplies
 * the fake service and a recording feedback, and a test that needs a special answer queues it
 * before it posts. Calls return at once and finish in the event loop, so the tests wait for a
 * counter or a feedback event before they check anything. A reply ends in one of three ways: the
 * reply handler, the failure handler with a toast, or feedback alone with neither handler called.
 */
#include "ServiceTestSupport.h"
#include "service/ApiClient.h"
#include "service/ApiRepository.h"
#include "service/UserSessionController.h"

#include "frame/FeedbackServices.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ovantu;
using namespace ovantu::testing;
using Json = nlohmann::ordered_json;

namespace {

// The outcome of one call as its caller sees it.
struct Outcome {
    // Counters rather than flags, so a handler that ran twice shows as 2 and fails a comparison
    // with 1.
    int replies = 0;
    int failures = 0;
    // Stays JSON null until the reply handler runs; a second reply would overwrite it.
    Json body;
    QString failure;
};

// Both handlers hold the shared pointer by value, so the Outcome outlives a caller that drops the
// result, and a late reply never writes to freed memory. A null context ties the handlers to no
// object.
std::shared_ptr<Outcome> post(ApiClient& client, const QString& path, const Json& body = Json::object(),
                              QObject* context = nullptr)
{
    auto outcome = std::make_shared<Outcome>();
    client.postJson(
        path, body, context,
        [outcome](const ApiReply& reply) {
            ++outcome->replies;
            outcome->body = reply.body;
        },
        [outcome](const QString& message) {
            ++outcome->failures;
            outcome->failure = message;
        });
    return outcome;
}

// Feedback counts as an end too, because a refused body code such as 401 calls neither handler and
// a wait on the counters alone would run out. A true result therefore doesn't prove success; tests
// that need that check `replies` as well.
bool settled(const std::shared_ptr<Outcome>& outcome, const RecordingFeedback& feedback)
{
    return waitUntil([&] { return outcome->replies + outcome->failures > 0 || !feedback.events.isEmpty(); });
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. The tests that post build their own ServiceWorld, and
// must do so before they touch the session or queue replies.
class ClientTest : public QObject {
    Q_OBJECT
private slots:
    void headersWhenLoggedOut()
    {
        ServiceWorld world;
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/tessorCase/getTessorCaseList"));
        QVERIFY(settled(outcome, world.feedback));
        const RecordedRequest& request = world.service.last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/tessorCase/getTessorCaseList"));
        // Presence is checked apart from the value: a logged-out call still sends Authorization,
        // with nothing in it, whereas a public path leaves the header out altogether.
        QVERIFY(request.hasHeader("Authorization"));
        QCOMPARE(request.header("Authorization"), QByteArray());
        // With no stored user the id goes out as 0 rather than as an empty text.
        QCOMPARE(request.header("userId"), QByteArray("0"));
        // The name is percent-encoded from its UTF-8 bytes, so a blank becomes %20 and 电 becomes
        // %E7%94%B5. The system name in the next check keeps its blanks as they are.
        QCOMPARE(request.header("deviceName"), QByteArray("My%20PC%20%E7%94%B5%E8%84%91"));
        QCOMPARE(request.header("deviceOs"), QByteArray("Windows 11 Pro 23H2"));
        QCOMPARE(request.header("appOs"), QByteArray("windows"));
        QCOMPARE(request.header("appId"), AppConfig::instance().appId().toUtf8());
        QCOMPARE(request.header("appId").size(), 14);
        QCOMPARE(request.header("appVersion"), loadAppInfo().version.toUtf8());
        QCOMPARE(request.header("appVersionCode"), loadAppInfo().buildNumber.toUtf8());
        QCOMPARE(request.header("deviceId"), QByteArray("1234-ABCD"));
        QVERIFY(request.header("Content-Type").startsWith("application/json"));

        // Our headers leave in the documented order.
        const QList<QByteArray> expected = {"Authorization", "deviceName", "deviceOs", "appOs", "appId",
                                            "appVersion", "appVersionCode", "userId", "deviceId"};
        // Qt adds headers of its own, so the list is first cut down to the expected names. The
        // match is case-sensitive: a name sent in other letter case would drop out here and fail
        // the comparison.
        QList<QByteArray> ours;
        for (const QByteArray& name : request.headerNames()) {
            if (expected.contains(name))
                ours.append(name);
        }
        QCOMPARE(ours, expected);
        QCOMPARE(outcome->replies, 1);
    }

    void headersWhenLoggedIn()
    {
        ServiceWorld world;
        auto* session = sharedController<UserSessionController>();
        // Token and user are saved separately and each feeds its own header: the token goes into
        // Authorization as it is, without a scheme word before it, and the user id into userId.
        session->saveToken(QStringLiteral("tok-abc"));
        UserInfo user;
        user.userId = 4711;
        session->saveUser(user);
        ApiClient client;
        QVERIFY(settled(post(client, QStringLiteral("/userCenter/isLogin")), world.feedback));
        QCOMPARE(world.service.last().header("Authorization"), QByteArray("tok-abc"));
        QCOMPARE(world.service.last().header("userId"), QByteArray("4711"));
    }

    // A token is stored on purpose: it must be held back because of the path, not because there is
    // none to send.
    void publicPathsCarryNoAuthorization()
    {
        ServiceWorld world;
        sharedController<UserSessionController>()->saveToken(QStringLiteral("tok"));
        ApiClient client;
        QVERIFY(settled(post(client, QStringLiteral("/userCenter/sendEmailCode")), world.feedback));
        QVERIFY(!world.service.last().hasHeader("Authorization"));
        QCOMPARE(world.service.last().header("appOs"), QByteArray("windows"));
    }

    void authorizedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("authorized");
        // These rows come from the client's own list, so they can't notice a path being added or
        // removed; the size check in the test below does that.
        for (const QString& path : ApiClient::publicPaths())
            QTest::newRow(qPrintable(path)) << path << false;
        QTest::newRow("list") << "/tessorCase/getTessorCaseList" << true;
        QTest::newRow("isLogin") << "/userCenter/isLogin" << true;
        QTest::newRow("ticket") << "/config/getOssTicker" << true;
        // One trailing slash makes the path differ from the public one, so it needs authorization.
        // A prefix match would wrongly let it through as public.
        QTest::newRow("whole strings only") << "/userCenter/emailPwdLogin/" << true;
    }
    void authorizedPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, authorized);
        QCOMPARE(ApiClient::isAuthorizedPath(path), authorized);
        // Change this number together with the list, after deciding that the new path may really
        // go out without a token.
        QCOMPARE(ApiClient::publicPaths().size(), 10);
    }

    // A reader that yields no value must not stop the call: the request still leaves, with
    // "unknown" in all four headers, even appOs.
    void unreadableDeviceInfoGivesUnknown()
    {
        ServiceWorld world;
        setDeviceInfoReader([] { return std::optional<DeviceInfo>(); });
        ApiClient client;
        QVERIFY(settled(post(client, QStringLiteral("/userCenter/isLogin")), world.feedback));
        for (const QByteArray name : {"deviceName", "deviceOs", "appOs", "deviceId"})
            QCOMPARE(world.service.last().header(name), QByteArray("unknown"));
    }

    void encodeDeviceName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoded");
        // The characters left alone are those that JavaScript's encodeURIComponent leaves alone.
        QTest::newRow("unreserved") << "Az09-_.!~*'()" << "Az09-_.!~*'()";
        QTest::newRow("blank") << "a b" << "a%20b";
        QTest::newRow("chinese") << "电脑" << "%E7%94%B5%E8%84%91";
        // The percent sign is encoded too, so text that already looks like an escape, such as %20,
        // would come out as %2520.
        QTest::newRow("reserved") << "a/b?c&d%" << "a%2Fb%3Fc%26d%25";
    }
    void encodeDeviceName()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoded);
        // The qualification is needed: inside the class the plain name finds this test slot, which
        // takes no arguments and hides the free function.
        QCOMPARE(ovantu::encodeDeviceName(name), encoded);
    }

    void bodyKeepsKeyOrder()
    {
        ServiceWorld world;
        ApiClient client;
        const Json body = requestbodies::caseListQuery(2, 1, 10, 1, "问", true);
        QVERIFY(settled(post(client, QStringLiteral("/tessorCase/getTessorCaseList"), body), world.feedback));
        QCOMPARE(world.service.last().body,
                 QByteArray(R"({"isExport":1,"createdTm":2,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":"问"})"));
    }

    void transportFailureToasts_data()
    {
        // 0, 1 and 2 select a connection problem set up in the test; larger numbers are sent as
        // the HTTP status. 403 has no text of its own and shares the general toast with the
        // dropped connection.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 0 << "请检查网络连接";
        QTest::newRow("time-out") << 1 << "连接超时，请检查网络连接";
        QTest::newRow("404") << 404 << "请求的资源不存在";
        QTest::newRow("401") << 401 << "无操作权限";
        QTest::newRow("500") << 500 << "数据异常";
        QTest::newRow("403") << 403 << "网络异常，请重试";
        QTest::newRow("dropped connection") << 2 << "网络异常，请重试";
    }
    void transportFailureToasts()
    {
        QFETCH(int, kind);
        QFETCH(QString, toast);
        ServiceWorld world;
        auto* session = sharedController<UserSessionController>();
        session->saveToken(QStringLiteral("tok"));
        // A short wait for the answer that never comes; every other answer
        // keeps the usual time-outs, which a busy machine needs.
        if (kind == 1)
            ApiClient::setDefaultTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        // The dropped connection is the path's default reply rather than one queued reply, so a
        // repeated request is dropped as well. The replies with an HTTP error carry a body code of
        // 200, which shows that the HTTP status decides first and the body can't turn the failure
        // into a success.
        if (kind == 0)
            ServiceWorld::pointAt(FakeService::refusedUrl());
        else if (kind == 1)
            world.service.enqueue(FakeReply::silent());
        else if (kind == 2)
            world.service.setDefaultReply(QStringLiteral("/userCenter/isLogin"), FakeReply::closeConnection());
        else
            world.service.enqueue(FakeReply::raw(kind, R"({"code":200})", "application/json"));
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/userCenter/isLogin"));
        QVERIFY(waitUntil([&] { return outcome->failures > 0; }));
        QCOMPARE(outcome->replies, 0);
        QVERIFY(!outcome->failure.isEmpty());
        // Exactly these two events in this order: the loading overlay goes before the toast
        // appears.
        QCOMPARE(world.feedback.events, QStringList({QStringLiteral("dismiss"), QStringLiteral("toast:") + toast}));
        QCOMPARE(session->token(), QStringLiteral("tok")); // only a body code 401 logs out
    }

    void bodyCode401LogsOut()
    {
        ServiceWorld world;
        auto* session = sharedController<UserSessionController>();
        session->saveToken(QStringLiteral("tok"));
        UserInfo user;
        user.userId = 3;
        session->saveUser(user);
        // 401 is the code inside the body here. As an HTTP status it would give a toast and leave
        // the session alone, as the test above shows.
        world.service.enqueue(FakeReply::envelope(401, QStringLiteral("登录失效")));
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/userCenter/isLogin"));
        QVERIFY(waitUntil([&] { return world.feedback.count(QStringLiteral("login")) == 1; }));
        QTest::qWait(50); // kept on purpose: time for any further feedback that must not come to show
        QCOMPARE(world.feedback.events, QStringList({QStringLiteral("dismiss"), QStringLiteral("login")}));
        // The logout has to clear the token in memory, the user and the stored preference; a token
        // left in the store could bring the session back at the next start.
        QCOMPARE(session->token(), QString());
        QVERIFY(session->user().isEmpty());
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("token")));
        // Neither handler runs after a logout, so a caller can't rely on them for its clean-up.
        QCOMPARE(outcome->replies + outcome->failures, 0);
    }

    void otherBodyCodeToastsMsg()
    {
        ServiceWorld world;
        world.service.enqueue(FakeReply::envelope(500, QStringLiteral("服务繁忙")));
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/userCenter/isLogin"));
        // The toast is the only sign to wait for: a refusal with a readable msg is reported to the
        // user and calls neither handler.
        QVERIFY(waitUntil([&] { return !world.feedback.toasts.isEmpty(); }));
        QTest::qWait(50); // kept on purpose: time for any further feedback that must not come to show
        QCOMPARE(world.feedback.events, QStringList({QStringLiteral("dismiss"), QStringLiteral("toast:服务繁忙")}));
        QCOMPARE(outcome->replies + outcome->failures, 0);
    }

    void refusedCodeWithoutTextMsgFails()
    {
        ServiceWorld world;
        // The msg is a number and can't be shown, so the reply counts as malformed. Unlike a
        // refusal with a text msg, it gives the general toast and does call the failure handler.
        world.service.enqueue(FakeReply::json(Json::parse(R"({"code":300,"msg":7})")));
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/userCenter/isLogin"));
        QVERIFY(waitUntil([&] { return outcome->failures == 1; }));
        QCOMPARE(world.feedback.toasts, QStringList({QStringLiteral("网络异常，请重试")}));
        QCOMPARE(outcome->replies, 0);
    }

    // A reply nested 100,000 deep (only a foreign service address can send
    // one) is a malformed reply: the unknown-failure toast, no crash. A reply
    // as deep as a stored record can be still passes.
    void deeplyNestedReplyIsRefused()
    {
        ServiceWorld world;
        const int depth = 100000;
        // The brackets balance and the status is 200, so the depth alone can be the reason for the
        // refusal.
        world.service.enqueue(FakeReply::raw(
            200, R"({"code":200,"data":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}", "application/json"));
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/tessorCase/getTessorCaseById"));
        QVERIFY(waitUntil([&] { return outcome->failures == 1; }));
        QCOMPARE(outcome->replies, 0);
        QCOMPARE(world.feedback.toasts, QStringList({QStringLiteral("网络异常，请重试")}));

        // Without this the first call's toast would still be listed and fail the check at the end,
        // which expects none.
        world.feedback.clear();
        world.service.enqueue(
            FakeReply::raw(200, R"({"code":200,"data":)" + QByteArray(70, '[') + QByteArray(70, ']') + "}", "application/json"));
        auto deepRecord = post(client, QStringLiteral("/tessorCase/getTessorCaseById"));
        QVERIFY(waitUntil([&] { return deepRecord->replies == 1; }));
        QVERIFY(world.feedback.toasts.isEmpty());
    }

    // A reply longer than kMaxReplyBytes is dropped once it says or reaches
    // that size, long before it is all sent: the unknown-failure toast, and
    // the caller's failure handler. A reply just under the bound passes.
    void oversizedReplyIsDropped_data()
    {
        // `declared` is the length the reply announces, with -1 for none. An announced length can
        // be refused from the headers, so little may have been sent by then; without one the
        // client has to count what arrives, and the limit is wider.
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<qint64>("sentAtMost");
        const qint64 gib = 1024LL * 1024 * 1024;
        QTest::newRow("1 GiB announced") << gib << qint64(8 * 1024 * 1024);
        QTest::newRow("1 GiB without a length") << qint64(-1) << 2 * kMaxReplyBytes; // buffers on the way included
    }
    void oversizedReplyIsDropped()
    {
        QFETCH(qint64, declared);
        QFETCH(qint64, sentAtMost);
        ServiceWorld world;
        world.service.enqueue(FakeReply::stream(1024LL * 1024 * 1024, 1024 * 1024, 1, declared));
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/tessorCase/getTessorCaseList"));
        QVERIFY(waitUntil([&] { return outcome->failures == 1; }, 20000));
        // Read once, so the check and its message use the same number even if the service goes on
        // sending.
        const qint64 sent = world.service.streamedBytes();
        QCOMPARE(outcome->replies, 0);
        QCOMPARE(world.feedback.toasts, QStringList({QStringLiteral("网络异常，请重试")}));
        QVERIFY2(sent <= sentAtMost, QByteArray::number(sent));
    }

    void replyJustUnderTheBoundPasses()
    {
        ServiceWorld world;
        const QByteArray head = "{\"code\":200,\"data\":\"";
        const QByteArray tail = "\"}";
        // The head has 20 bytes and the tail 2, so the filler is kMaxReplyBytes - 22 and the whole
        // body is exactly kMaxReplyBytes long. A body that just reaches the bound therefore still
        // passes.
        world.service.enqueue(FakeReply::raw(
            200, head + QByteArray(kMaxReplyBytes - head.size() - tail.size(), 'x') + tail, "application/json"));
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/tessorCase/getTessorCaseById"));
        QVERIFY(waitUntil([&] { return outcome->replies + outcome->failures > 0; }, 20000));
        QCOMPARE(outcome->replies, 1);
        // get_ref reads the text in place; get<std::string>() would copy all of it just to learn
        // its length.
        QCOMPARE(outcome->body["data"].get_ref<const std::string&>().size(), std::size_t(kMaxReplyBytes - 22));
        QVERIFY(world.feedback.toasts.isEmpty());
    }

    // Bytes that keep trickling in restart the receive time-out each time;
    // the call's own deadline still ends it, with the time-out toast.
    void tricklingReplyMeetsTheCallDeadline()
    {
        ServiceWorld world;
        ApiClient::setDefaultTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300),
                                      std::chrono::milliseconds(1200));
        // One byte every 100 ms stays well inside the 300 ms receive time-out, and the full 1000
        // bytes would take about 100 seconds. That leaves the 1200 ms deadline to end the call.
        world.service.enqueue(FakeReply::stream(1000, 1, 100, 1000));
        ApiClient client;
        QElapsedTimer clock;
        clock.start();
        auto outcome = post(client, QStringLiteral("/userCenter/isLogin"));
        QVERIFY(waitUntil([&] { return outcome->failures == 1; }, 10000));
        // The lower bound rules out that a 300 ms time-out ended the call, and the upper one that
        // it ran on far past its deadline. The range is wide because timers fire late on a busy
        // machine.
        QVERIFY2(clock.elapsed() >= 1100 && clock.elapsed() < 5000, QByteArray::number(clock.elapsed()));
        QVERIFY(world.service.streamedBytes() >= 5); // it did trickle past several receive time-outs
        QCOMPARE(world.feedback.toasts, QStringList({QStringLiteral("连接超时，请检查网络连接")}));
    }

    // The message of a refused call shows in the frame's toast cut to its
    // length, however long the service made it.
    void longMessageIsCutInTheToast()
    {
        ServiceWorld world;
        // Null brings back the default feedback, the frame's own services, so world.feedback
        // records nothing from here on. It has to follow the ServiceWorld, which puts the
        // recording feedback in place.
        setServiceFeedback(nullptr);
        auto* toasts = sharedController<ToastService>();
        QSignalSpy shown(toasts, &ToastService::shown);
        world.service.enqueue(FakeReply::envelope(500, QString(8 * 1024 * 1024, QChar(0x7E41))));
        ApiClient client;
        post(client, QStringLiteral("/userCenter/isLogin"));
        QVERIFY(shown.wait(10000));
        // The ellipsis counts towards the limit: kMaxTextLength - 1 characters of the message plus
        // U+2026 make exactly kMaxTextLength.
        QCOMPARE(toasts->text(), QString(ToastService::kMaxTextLength - 1, QChar(0x7E41)) + QChar(0x2026));
    }

    void bodiesThatAreNotObjectsPassOn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("passed");
        QTest::newRow("list") << QByteArray("[1,2]") << QByteArray("[1,2]");
        // A bare 401 is data, not a body code, so it must not log out.
        QTest::newRow("number") << QByteArray("401") << QByteArray("401");
        // A body that isn't JSON reaches the caller as a JSON string, hence the quotes once it is
        // dumped.
        QTest::newRow("text") << QByteArray("plain text") << QByteArray("\"plain text\"");
        QTest::newRow("code 200") << QByteArray(R"({"code":200,"data":1})") << QByteArray(R"({"code":200,"data":1})");
    }
    void bodiesThatAreNotObjectsPassOn()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, passed);
        ServiceWorld world;
        world.service.enqueue(FakeReply::raw(200, body, "application/json"));
        ApiClient client;
        auto outcome = post(client, QStringLiteral("/userCenter/isLogin"));
        QVERIFY(waitUntil([&] { return outcome->replies == 1; }));
        QCOMPARE(QByteArray::fromStdString(outcome->body.dump()), passed);
        QVERIFY(world.feedback.events.isEmpty());
    }

    void continuationSkippedForDestroyedContext()
    {
        ServiceWorld world;
        ApiClient client;
        auto page = std::make_unique<QObject>();
        auto outcome = post(client, QStringLiteral("/userCenter/isLogin"), Json::object(), page.get());
        // Destroys the context before the event loop has had a chance to deliver the reply. The
        // request itself isn't withdrawn, as the next line checks; just the handler is skipped.
        page.reset();
        QVERIFY(world.service.waitForRequests(1));
        QTest::qWait(100); // kept on purpose: time for a continuation that must not run to show
        QCOMPARE(outcome->replies, 0);
    }

    void defaultFeedbackUsesTheFrameServices()
    {
        ServiceWorld world;
        setServiceFeedback(nullptr);
        auto* toasts = sharedController<ToastService>();
        auto* overlay = sharedController<LoadingOverlay>();
        QSignalSpy shown(toasts, &ToastService::shown);
        overlay->show();
        world.service.enqueue(FakeReply::envelope(500, QStringLiteral("服务繁忙")));
        ApiClient client;
        post(client, QStringLiteral("/userCenter/isLogin"));
        // QSignalSpy::wait counts signals emitted after it starts. That works here because the
        // reply is handled in the event loop and not inside post.
        QVERIFY(shown.wait());
        QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("服务繁忙"));
        // The overlay was shown by hand above, so it can be hidden only if the failed call
        // dismissed it.
        QVERIFY(!overlay->isVisible());
    }

    void tokenIsReadWhenTheRequestLeaves()
    {
        ServiceWorld world;
        // The same client serves both calls and is made before any token exists. A token read once
        // in the constructor would fail the first header check, and one kept from the first call
        // would fail the second.
        ApiClient client;
        auto* session = sharedController<UserSessionController>();
        session->saveToken(QStringLiteral("first"));
        QVERIFY(settled(post(client, QStringLiteral("/userCenter/isLogin")), world.feedback));
        session->clearToken();
        auto second = post(client, QStringLiteral("/userCenter/isLogin"));
        QVERIFY(waitUntil([&] { return second->replies == 1; }));
        QCOMPARE(world.service.requests().at(0).header("Authorization"), QByteArray("first"));
        QCOMPARE(world.service.requests().at(1).header("Authorization"), QByteArray());
    }
};

// Gives the tests a QCoreApplication, enough for the event loop that networking and timers need,
// without a display. The moc file is included below because the Q_OBJECT class lives in this
// source file.
QTEST_GUILESS_MAIN(ClientTest)
#include "client_test.moc"
