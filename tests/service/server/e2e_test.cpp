/*
 * Drives the client's controllers against a running service, so each check covers the whole path
 * from a controller call through the service and back into controller state. Every test slot
 * builds its own ClientWorld, registers and logs in through it, then acts through the world's
 * helpers or the shared controllers. Outcomes are read from controller rows, from callbacks that
 * set local variables, and from the toasts and login prompts that world.feedback records. Since
 * answers arrive asynchronously, a slot waits for a callback or a toast before it checks anything.
 */
#include "ClientWorld.h"

#include "service/OssUploadController.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace ovantu;
using namespace ovantu::server::testing;
using Json = nlohmann::ordered_json;

namespace {

// ordered_json keeps keys in the order they were written, and these are not alphabetical.
// Comparing dump() texts therefore also fails if the chart comes back with its keys reordered.
const Json kChart = Json::parse(R"({"zhuGuaArr":[1,0,1,1,0,0],"time":1700000000000,"guazhu1":[1,3]})");
// Well-formed JSON, so it parses on the client; what is wrong is dataType, a string where an
// integer is expected.
const QByteArray kMalformedInsert = R"({"dataType":"1","wenShi":"坏","duanYu":""})";

// Reads the rows the controller holds now, without asking the service; call loadList first to see
// the service's view.
std::vector<std::int64_t> listedIds()
{
    std::vector<std::int64_t> ids;
    for (const CaseRecord& record : sharedController<BijiController>()->rows())
        ids.push_back(record.caseId);
    return ids;
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void aUserRegistersSavesAndDeletesACase()
    {
        ClientWorld world;
        QVERIFY(world.registerAccount("reader@example.com", "abc123"));
        QVERIFY(world.logIn("reader@example.com", "abc123"));
        auto* session = sharedController<UserSessionController>();
        // The shown name is masked: "reader" keeps its first three letters, giving "rea***", and
        // the domain stays whole.
        QCOMPARE(session->userName(), QStringLiteral("rea***@example.com"));

        const auto id = world.insert(1, "问财运", kChart);
        QVERIFY(id);
        // A second case, of type 0 and without a chart. It must outlive the deletion of the first
        // one below.
        const auto note = world.insert(0, "笔记", std::nullopt);
        QVERIFY(note);

        QVERIFY(world.loadList(1));
        auto* biji = sharedController<BijiController>();
        QCOMPARE(listedIds(), std::vector<std::int64_t>{*id});
        QCOMPARE(biji->page().totalRowCount, 1);
        QCOMPARE(biji->rows()[0].caseInfo.dump(), kChart.dump());
        QCOMPARE(biji->rows()[0].userId, session->userId());

        std::optional<IntResponse> updated;
        biji->updateCase(requestbodies::updateCase(*id, "改后的问", "断语"), nullptr,
                         [&](const IntResponse& response) { updated = response; });
        QVERIFY(waitUntil([&] { return updated.has_value(); }));
        // Fetched anew, so the check rests on what the service stored and not on the controller's
        // rows. The update names only the two texts, and the chart has to survive it.
        const auto fetched = world.fetch(*id);
        QVERIFY(fetched);
        QCOMPARE(fetched->wenShi, std::string("改后的问"));
        QCOMPARE(fetched->duanYu, std::string("断语"));
        QCOMPARE(fetched->caseInfo.dump(), kChart.dump());
        // Compared as JSON, so the number 1 passes and the string "1" would not.
        QVERIFY(fetched->isFlag == Json(1));

        bool deleted = false;
        biji->deleteCasesBatch({*id}, nullptr, [&](bool ok) { deleted = ok; });
        QVERIFY(waitUntil([&] { return deleted; }));
        // The row must be gone before any reload; the loadList that follows then confirms that the
        // service dropped it too.
        QVERIFY(listedIds().empty());
        QVERIFY(world.loadList(1));
        QVERIFY(listedIds().empty());
        QVERIFY(world.loadList(0));
        QCOMPARE(listedIds(), std::vector<std::int64_t>{*note});
        QVERIFY(world.feedback.toasts.isEmpty());

        // Logging out leaves no session: the next call is refused as logged out.
        session->clearToken();
        session->clearUser();
        // Cleared so that the single login prompt counted below can only come from the refused
        // call.
        world.feedback.clear();
        QVERIFY(!world.loadList(0));
        QCOMPARE(world.feedback.count(QStringLiteral("login")), 1);
    }

    void aSecondUserCannotReadOrDeleteTheFirstUsersCase()
    {
        ClientWorld world;
        QVERIFY(world.registerAccount("first@example.com", "abc123"));
        QVERIFY(world.registerAccount("second@example.com", "xyz789"));
        QVERIFY(world.logIn("first@example.com", "abc123"));
        const auto id = world.insert(2, "我的六壬", kChart);
        QVERIFY(id);

        QVERIFY(world.logIn("second@example.com", "xyz789"));
        const QString secondToken = sharedController<UserSessionController>()->token();
        world.feedback.clear();
        QVERIFY(!world.fetch(*id));
        QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("无权访问该案例")});

        bool deleted = false;
        sharedController<BijiController>()->deleteCasesBatch({*id}, nullptr, [&](bool ok) { deleted = ok; });
        // Waits for the refusal's toast, because success is what sets the flag. The toasts were
        // not cleared after the fetch, so this one is the second.
        QVERIFY(waitUntil([&] { return world.feedback.toasts.size() == 2; }));
        QCOMPARE(world.feedback.toasts.last(), QStringLiteral("无权删除他人的案例"));
        QVERIFY(!deleted);
        QVERIFY(world.loadList(2));
        QVERIFY(listedIds().empty());
        // Refused, not logged out.
        QCOMPARE(world.feedback.count(QStringLiteral("login")), 0);
        QCOMPARE(sharedController<UserSessionController>()->token(), secondToken);

        // Only the owner can show that the refused delete left the case in place.
        QVERIFY(world.logIn("first@example.com", "abc123"));
        const auto kept = world.fetch(*id);
        QVERIFY(kept);
        QCOMPARE(kept->wenShi, std::string("我的六壬"));
    }

    void aRestartKeepsTheSessionAndTheCases()
    {
        ClientWorld world;
        QVERIFY(world.registerAccount("a@example.com", "abc123"));
        QVERIFY(world.logIn("a@example.com", "abc123"));
        const auto id = world.insert(4, "奇门", kChart);
        QVERIFY(id);

        world.restartServer();
        // New controllers read the stored session; the service still knows it.
        QVERIFY(sharedController<UserSessionController>()->isLoggedIn());
        QVERIFY(world.loadList(4));
        QCOMPARE(listedIds(), std::vector<std::int64_t>{*id});
        QCOMPARE(sharedController<BijiController>()->rows()[0].caseInfo.dump(), kChart.dump());
        QVERIFY(world.feedback.toasts.isEmpty());
    }

    void malformedBodiesAreRefusedWithAClearMessage()
    {
        ClientWorld world;
        QVERIFY(world.registerAccount("a@example.com", "abc123"));
        QVERIFY(world.logIn("a@example.com", "abc123"));
        QVERIFY(world.insert(1, "原样", kChart));
        world.feedback.clear();

        // Posts directly, since the world's insert helper is given the type as a number.
        ApiClient client;
        bool reached = false;
        client.postJson(QString::fromLatin1(endpoints::insertCase), Json::parse(kMalformedInsert.toStdString()), nullptr,
                        [&](const ApiReply&) { reached = true; });
        QVERIFY(waitUntil([&] { return !world.feedback.toasts.isEmpty(); }));
        QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("参数dataType必须是整数")});
        QVERIFY(!reached);
        QCOMPARE(world.feedback.count(QStringLiteral("login")), 0);
        QVERIFY(world.loadList(1));
        // Just the valid case from before; the refused body added no row.
        QCOMPARE(sharedController<BijiController>()->rows().size(), 1u);
    }

    void theAvatarIsUploadedToTheServiceAndServedFromIt()
    {
        ClientWorld world;
        QVERIFY(world.registerAccount("a@example.com", "abc123"));
        QVERIFY(world.logIn("a@example.com", "abc123"));
        // The opening bytes of a JPEG, then filler: 516 bytes in all, compared whole after the
        // download.
        const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(512, 'j');
        QString address;
        QString failure;
        sharedController<OssUploadController>()->changeAvatar(
            jpeg, nullptr, [&](const QString& url) { address = url; }, [&](const QString& why) { failure = why; });
        // Either callback ends the wait, so a failed upload is reported with its reason in the
        // next check.
        QVERIFY(waitUntil([&] { return !address.isEmpty() || !failure.isEmpty(); }));
        QCOMPARE(failure, QString());
        QVERIFY(address.startsWith(world.server.baseUrl + QStringLiteral("/oss/user/avatar/")));
        // The address already carries a query, which is why a further parameter can be appended
        // with "&".
        QVERIFY(address.contains(QStringLiteral(".jpg?")));
        QCOMPARE(sharedController<UserSessionController>()->avatar(), address);

        // The avatar page appends "&t=" and a stamp.
        QNetworkAccessManager network;
        // A plain network manager, outside the client's own API layer, fetches the picture by its
        // address alone.
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address + QStringLiteral("&t=1719117172731"))));
        QVERIFY(waitUntil([&] { return reply->isFinished(); }));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->readAll(), jpeg);
        reply->deleteLater();
    }
};

// Runs the slots with an event loop but no GUI. The moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(EndToEndTest)
#include "e2e_test.moc"
