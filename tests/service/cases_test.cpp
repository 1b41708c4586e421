/*
 * Drives the case-list controller against a local fake HTTP service and checks the exact request
 * bodies, the resulting rows, the feedback events and the callbacks. A test builds its
 * ServiceWorld first, prepares stored state and queued replies, and only then asks for the
 * controller, because creating the controller can already send a request. Replies arrive through
 * the event loop, so a test waits for a callback, a request or a toast before it asserts. The
 * controller exposes the list twice, as `rows()` and as `page().list`, and the tests that change
 * rows compare both.
 */
#include "ServiceTestSupport.h"
#include "service/BijiController.h"
#include "service/UserSessionController.h"

#include <QSignalSpy>
#include <QTest>

using namespace ovantu;
using namespace ovantu::testing;
using Json = nlohmann::ordered_json;

namespace {

// Starts from a blank record turned into JSON, so the fields a test does not care about are filled
// in the way the model itself writes them. Only the fields checked later are then overwritten.
Json caseJson(std::int64_t caseId, const std::string& wenShi = "问")
{
    Json record = CaseRecord::blank(caseId).toJson();
    record["dataType"] = 1;
    record["wenShi"] = wenShi;
    // `zhuGua` stands before `time` on purpose: the ordered JSON type keeps that order, and
    // insertUpdateAndFetchById compares the dumped text, which sorted keys would break.
    record["caseInfo"] = Json::parse(R"({"zhuGua":"111000","time":1700000000000})");
    return record;
}

// Builds the `data` part of a list reply. The ids and the total are independent, so a page can
// claim 13 rows in total while carrying two.
Json pageJson(std::int64_t pageNo, std::int64_t totalRowCount, const std::vector<std::int64_t>& ids,
              const Json& order = nullptr)
{
    // An explicit array, so that a page without ids sends `[]`; a default JSON value would stay
    // null when the loop adds nothing.
    Json list = Json::array();
    for (const std::int64_t id : ids)
        list.push_back(caseJson(id));
    Json page = Json::object();
    page["pageNo"] = pageNo;
    // Integer division rounded up for ten rows per page: 13 rows give 22 / 10 = 2 pages, 3 rows
    // give 12 / 10 = 1, and 0 rows give 9 / 10 = 0.
    page["totalPage"] = (totalRowCount + 9) / 10;
    page["rowCntPerPage"] = 10;
    page["totalRowCount"] = totalRowCount;
    page["list"] = list;
    page["order"] = order;
    page["condition"] = nullptr;
    return page;
}

// Reduces records to their ids in list order, so one comparison checks content, order and length
// together.
std::vector<std::int64_t> idsOf(const std::vector<CaseRecord>& records)
{
    std::vector<std::int64_t> ids;
    for (const CaseRecord& record : records)
        ids.push_back(record.caseId);
    return ids;
}

// Marks a selected tab with a trailing `*`, so one comparison covers the names, their order and
// which chip is selected.
QStringList tabNames(const BijiController& biji)
{
    QStringList names;
    for (const CaseTabItem& tab : biji.tabs())
        names.append(tab.showName + (tab.isSelected ? QStringLiteral("*") : QString()));
    return names;
}

// Loads pages through the controller and waits for each reply.
void loadPage(FakeService& service, BijiController& biji, std::int64_t pageNo, const Json& page)
{
    // Queued before the fetch, so that this page is waiting when the request reaches the fake.
    service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), page));
    bool done = false;
    // The arguments are createdTm, page number, page size, dataType and search text. The dataType
    // is fixed at 1, which matches the chip a new controller starts with.
    biji.fetchCaseList(requestbodies::caseListQuery(2, pageNo, 10, 1, ""), nullptr,
                       [&done](const ApiResponse<CasePage>&) { done = true; });
    // The callback writes to the local `done` by reference, so the helper has to stay here until
    // the reply has been handled.
    QVERIFY(waitUntil([&] { return done; }));
}

} // namespace

// Qt Test runs each private slot as a test of its own, except that a slot ending in `_data` fills
// the table for the slot it is named after. Every test creates its own ServiceWorld, which clears
// the controller registry, so no rows or filter settings carry over.
class CasesTest : public QObject {
    Q_OBJECT
private slots:
    // Without a stored token, creating the controller must not send a query. The test also pins
    // the starting filter: first chip, dataType 1 and createdTm 2.
    void startWithoutLoginSendsNothing()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        QTest::qWait(50); // kept on purpose: time for a request that must not be sent to show
        QVERIFY(world.service.requests().isEmpty());
        QVERIFY(biji->rows().empty());
        QCOMPARE(tabNames(*biji), QStringList({"六爻*", "六壬", "奇门", "梅花", "八字", "金口", "笔记"}));
        QCOMPARE(biji->dataType(), 1);
        QCOMPARE(biji->createdTm(), 2);
    }

    void startWhenLoggedInLoadsFirstLiuYaoPage()
    {
        ServiceWorld world;
        // The token has to be saved before the list controller is created, since the controller's
        // start is what triggers the first query.
        sharedController<UserSessionController>()->saveToken(QStringLiteral("tok"));
        // Queued ahead of the controller for the same reason: the request goes out without a
        // further call from the test.
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 2, {1, 2})));
        auto* biji = sharedController<BijiController>();
        QVERIFY(waitUntil([&] { return biji->rows().size() == 2; }));
        QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/getTessorCaseList"));
        // The body is compared as bytes, so key order and the presence of the empty `wenShi` count
        // as well as the values.
        QCOMPARE(world.service.last().body,
                 QByteArray(R"({"createdTm":2,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})"));
    }

    void firstPageReplacesLaterPagesAppend()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        QSignalSpy updated(biji, &SharedController::updated);
        // Page 1 of 13 rows, thus two pages, with an order value that the second page will try to
        // change.
        loadPage(world.service, *biji, 1, pageJson(1, 13, {1, 2}, "createdTm desc"));
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{1, 2}));
        QCOMPARE(idsOf(biji->page().list), (std::vector<std::int64_t>{1, 2}));
        QVERIFY(updated.count() >= 1);

        // The total grows from 13 to 14 between the pages, which shows whose numbers are kept
        // after the merge.
        Json second = pageJson(2, 14, {3});
        second["totalPage"] = 2;
        second["order"] = "ignored";
        loadPage(world.service, *biji, 2, second);
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{1, 2, 3}));
        QCOMPARE(idsOf(biji->page().list), (std::vector<std::int64_t>{1, 2, 3}));
        // After appending, the page number and totals come from the newer reply, while the list is
        // the joined one and the order is still that of page 1.
        QCOMPARE(biji->page().pageNo, 2);
        QCOMPARE(biji->page().totalPage, 2);
        QCOMPARE(biji->page().totalRowCount, 14);
        QCOMPARE(biji->page().order.dump(), std::string("\"createdTm desc\"")); // the held page keeps its order

        // An empty first page must clear the three rows held so far; treating it as nothing to add
        // would leave the old list on screen.
        loadPage(world.service, *biji, 1, pageJson(1, 0, {}));
        QVERIFY(biji->rows().empty());
        QCOMPARE(biji->page().totalRowCount, 0);
        QCOMPARE(biji->rowsVariant().size(), 0);
    }

    // Two queries are sent without waiting in between. They differ in dataType, 1 and then 2, so
    // the recorded requests show which one reached the fake first.
    void replyToOlderQueryIsDropped()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 1, {100})));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 1, {200})));
        int done = 0;
        biji->fetchCaseList(requestbodies::caseListQuery(2, 1, 10, 1, ""), nullptr,
                            [&done](const ApiResponse<CasePage>&) { ++done; });
        biji->fetchCaseList(requestbodies::caseListQuery(2, 1, 10, 2, ""), nullptr,
                            [&done](const ApiResponse<CasePage>&) { ++done; });
        // Both data callbacks are expected to run, including that of the older query; dropping a
        // reply concerns only the held list.
        QVERIFY(waitUntil([&] { return done == 2; }));
        // The fake answers in arrival order: the n-th request got the n-th reply.
        const int latest = world.service.requests().at(0).json()["dataType"] == 2 ? 0 : 1;
        // The second query must win whatever the arrival order. If the request with dataType 2
        // arrived first it received the first reply and the row is 100; otherwise it received the
        // second and the row is 200.
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{latest == 0 ? 100 : 200}));
        QCOMPARE(idsOf(biji->page().list), idsOf(biji->rows()));
    }

    // The end of every query reaches its caller, with or without a page, so a
    // pull indicator never waits for a reply that will not come.
    void everyListQueryReportsItsEnd()
    {
        using End = BijiController::ListEnd;
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        std::vector<End> ends;
        const auto query = [&](std::int64_t dataType) {
            // The third argument, the data callback, is left empty on purpose: the end callback
            // must be reached without it.
            biji->fetchCaseList(requestbodies::caseListQuery(2, 1, 10, dataType, ""), nullptr, {},
                                [&ends](End end) { ends.push_back(end); });
        };
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 1, {1})));
        query(1);
        QVERIFY(waitUntil([&] { return ends.size() == 1; }));
        world.service.enqueue(FakeReply::envelope(500, QStringLiteral("查询失败")));
        query(1);
        QVERIFY(waitUntil([&] { return ends.size() == 2; }));
        // An accepted envelope without a page counts as Failed, not Applied, because there is
        // nothing to show.
        world.service.enqueue(FakeReply::envelope(200)); // no page
        query(1);
        QVERIFY(waitUntil([&] { return ends.size() == 3; }));
        // This fails at the HTTP level, unlike the code 500 above, which travels inside an
        // envelope.
        world.service.enqueue(FakeReply::raw(500, "{}", "application/json"));
        query(1);
        QVERIFY(waitUntil([&] { return ends.size() == 4; }));
        QCOMPARE(ends, (std::vector<End>{End::Applied, End::Failed, End::Failed, End::Failed}));
        // The three failures after the first query must leave its row in place.
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{1}));

        // Two at once: the first one's page comes after the second was sent.
        ends.clear();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 1, {100})));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 1, {200})));
        query(1);
        query(2);
        QVERIFY(waitUntil([&] { return ends.size() == 2; }));
        // Counted rather than compared in order, since either reply may be handled first. Exactly
        // one query is applied and the other is dropped.
        QCOMPARE(std::count(ends.begin(), ends.end(), End::Applied), 1);
        QCOMPARE(std::count(ends.begin(), ends.end(), End::Dropped), 1);
    }

    // Selecting dataType 0 first proves that listing after login goes back to the first chip: the
    // body carries dataType 1, and createdTm 1 instead of the starting 2.
    void listAfterLoginListsTheSelectedChip()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        biji->setDataType(0);
        biji->listAfterLogin();
        // Waiting for the request is enough, as the test looks only at what was sent and not at
        // the answer.
        QVERIFY(world.service.waitForRequests(1));
        QCOMPARE(tabNames(*biji).first(), QStringLiteral("六爻*"));
        QCOMPARE(world.service.last().body,
                 QByteArray(R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})"));
    }

    // A success envelope without data must neither empty the list nor run the data callback.
    void listReplyWithoutDataChangesNothing()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        loadPage(world.service, *biji, 1, pageJson(1, 1, {1}));
        world.service.enqueue(FakeReply::envelope(200));
        bool done = false;
        biji->fetchCaseList(requestbodies::caseListQuery(2, 1, 10, 1, ""), nullptr,
                            [&done](const ApiResponse<CasePage>&) { done = true; });
        // Two requests are expected: the one made by loadPage and the one under test.
        QVERIFY(world.service.waitForRequests(2));
        QTest::qWait(50); // kept on purpose: time for a continuation that must not run to show
        QVERIFY(!done);
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{1}));
    }

    void refusedListReplyChangesNothing()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        loadPage(world.service, *biji, 1, pageJson(1, 1, {1}));
        world.service.enqueue(FakeReply::envelope(500, QStringLiteral("查询失败")));
        biji->loadCases(1);
        // loadCases is called without a callback here, so the toast is the sign that the refusal
        // has been handled. Its text is the message from the reply.
        QVERIFY(waitUntil([&] { return !world.feedback.toasts.isEmpty(); }));
        QCOMPARE(world.feedback.toasts, QStringList({QStringLiteral("查询失败")}));
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{1}));
    }

    // Walks through insert, update and fetch by id in turn, checking each path or body and that
    // the list stays untouched.
    void insertUpdateAndFetchById()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("保存成功"), 321));
        std::optional<IntResponse> inserted;
        // In `caseInfo`, `b` comes before `a` and `y` before `x`, so the body check below fails if
        // the keys are sorted on the way out.
        biji->insertCase(requestbodies::insertCase(1, "问事", "断语", Json::parse(R"({"b":1,"a":{"y":2,"x":1}})")),
                         nullptr, [&](const IntResponse& response) { inserted = response; });
        QVERIFY(waitUntil([&] { return inserted.has_value(); }));
        QCOMPARE(inserted->data, std::optional<std::int64_t>(321));
        QCOMPARE(inserted->msg, std::string("保存成功"));
        QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/insertTessorCase"));
        QCOMPARE(world.service.last().body,
                 QByteArray(R"({"dataType":1,"wenShi":"问事","duanYu":"断语","caseInfo":{"b":1,"a":{"y":2,"x":1}}})"));

        std::optional<IntResponse> note;
        // A missing case info must leave the key out altogether rather than send null. No reply is
        // queued here or for the update; the fake still answers and the callbacks run.
        biji->insertCase(requestbodies::insertCase(0, "标题", "内容", std::nullopt), nullptr,
                         [&](const IntResponse& response) { note = response; });
        QVERIFY(waitUntil([&] { return note.has_value(); }));
        QVERIFY(!world.service.last().json().contains("caseInfo"));

        std::optional<IntResponse> updated;
        biji->updateCase(requestbodies::updateCase(321, "问事2", "断语2"), nullptr,
                         [&](const IntResponse& response) { updated = response; });
        QVERIFY(waitUntil([&] { return updated.has_value(); }));
        QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/updateTessorCase"));
        QCOMPARE(world.service.last().body, QByteArray(R"({"caseId":321,"wenShi":"问事2","duanYu":"断语2"})"));

        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), caseJson(321, "问事2")));
        std::optional<ApiResponse<CaseRecord>> fetched;
        biji->fetchCaseById(requestbodies::caseById(321), nullptr,
                            [&](const ApiResponse<CaseRecord>& response) { fetched = response; });
        QVERIFY(waitUntil([&] { return fetched.has_value(); }));
        QCOMPARE(world.service.last().body, QByteArray(R"({"caseId":321})"));
        QVERIFY(fetched->data.has_value());
        QCOMPARE(fetched->data->wenShi, std::string("问事2"));
        // The nested object has to come back with its keys in the order in which the service sent
        // them.
        QCOMPARE(fetched->data->caseInfo.dump(), std::string(R"({"zhuGua":"111000","time":1700000000000})"));
        QVERIFY(biji->rows().empty()); // none of these touches the list
    }

    void unreadableIntegerReplyEndsTheCall()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        // The data is the string "5", not the number 5. It must not be converted, so the reply is
        // unreadable as an integer and the insert callback stays silent.
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), "5"));
        bool done = false;
        biji->insertCase(requestbodies::insertCase(1, "a", "b", Json::object()), nullptr,
                         [&](const IntResponse&) { done = true; });
        QVERIFY(world.service.waitForRequests(1));
        QTest::qWait(50); // kept on purpose: time for a continuation that must not run to show
        QVERIFY(!done);
    }

    void batchDeleteRemovesRowsOnlyOnSuccess()
    {
        ServiceWorld world;
        // The default safety delay of 6000 ms is longer than the 5000 ms that waitUntil allows, so
        // the last check could not see it fire. It is shortened before the delete call starts it.
        setLoadingSafetyDelay(std::chrono::milliseconds(200));
        auto* biji = sharedController<BijiController>();
        loadPage(world.service, *biji, 1, pageJson(1, 3, {5, 7, 9}));
        // Discards what loading the page recorded, so that the exact event lists below contain
        // only the delete.
        world.feedback.clear();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("删除成功"), 2));
        bool done = false;
        // `done` takes the result itself, so the wait below ends only if the delete reports
        // success.
        biji->deleteCasesBatch({5, 9}, nullptr, [&](bool deleted) { done = deleted; });
        // Nothing leaves the list before the service has answered.
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{5, 7, 9}));
        // The loading event is there before the event loop has run, so it is raised within the
        // call itself.
        QCOMPARE(world.feedback.events, QStringList({QStringLiteral("loading")}));
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/deleteTessorCaseBatch"));
        QCOMPARE(world.service.last().body, QByteArray(R"({"caseIds":[5,9]})"));
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{7}));
        QCOMPARE(idsOf(biji->page().list), (std::vector<std::int64_t>{7}));
        QCOMPARE(world.feedback.events, QStringList({QStringLiteral("loading"), QStringLiteral("dismiss")}));
        // The safety dismissal still fires later.
        QVERIFY(waitUntil([&] { return world.feedback.count(QStringLiteral("dismiss")) == 2; }));
    }

    // The first row is a refusal with code 500 inside an HTTP 200 reply, whose own message is
    // shown. The second is a plain HTTP 500 without a message, for which the client shows its own
    // text.
    void batchDeleteFailureKeepsRows_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused code") << 200 << "删除失败";
        QTest::newRow("http 500") << 500 << "数据异常";
    }
    void batchDeleteFailureKeepsRows()
    {
        QFETCH(int, httpStatus);
        QFETCH(QString, toast);
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        loadPage(world.service, *biji, 1, pageJson(1, 3, {5, 7, 9}));
        world.feedback.clear();
        if (httpStatus == 200)
            world.service.enqueue(FakeReply::envelope(500, QStringLiteral("删除失败")));
        else
            world.service.enqueue(FakeReply::raw(httpStatus, "{}", "application/json"));
        // An optional tells a callback that reported false from one that has not run yet.
        std::optional<bool> deleted;
        biji->deleteCasesBatch({5, 9}, nullptr, [&](bool ok) { deleted = ok; });
        QVERIFY(waitUntil([&] { return deleted.has_value(); }));
        QCOMPARE(*deleted, false);
        // The order matters: loading is dismissed before the toast appears. The safety dismissal
        // is not in the list, because its 6000 ms outlast the wait.
        QCOMPARE(world.feedback.events,
                 QStringList({QStringLiteral("loading"), QStringLiteral("dismiss"), QStringLiteral("toast:") + toast}));
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{5, 7, 9}));
        QCOMPARE(idsOf(biji->page().list), (std::vector<std::int64_t>{5, 7, 9}));
    }

    void resetFilterKeepsChipAndTypeInAgreement()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        biji->setDataType(4);
        // Created after setDataType, so that the single expected signal belongs to resetFilter
        // alone.
        QSignalSpy updated(biji, &SharedController::updated);
        biji->resetFilter();
        QCOMPARE(updated.count(), 1);
        QCOMPARE(tabNames(*biji), QStringList({"六爻*", "六壬", "奇门", "梅花", "八字", "金口", "笔记"}));
        QCOMPARE(biji->dataType(), BijiController::dataTypeOfTab(QStringLiteral("六爻")));
        // Resetting gives createdTm 1, whereas a new controller starts with 2.
        QCOMPARE(biji->createdTm(), 1);
        biji->loadCases(1);
        QVERIFY(world.service.waitForRequests(1));
        QCOMPARE(world.service.last().body,
                 QByteArray(R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})"));
    }

    void setDataTypeIsSent()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        biji->setDataType(6);
        // Page and search text come from the call, dataType from the controller, and createdTm is
        // still the starting 2.
        biji->loadCases(2, QStringLiteral("搜索"));
        QVERIFY(world.service.waitForRequests(1));
        QCOMPARE(world.service.last().body,
                 QByteArray(R"({"createdTm":2,"pageNo":2,"pageSize":10,"dataType":6,"wenShi":"搜索"})"));
    }

    void rowEdits()
    {
        ServiceWorld world;
        auto* biji = sharedController<BijiController>();
        biji->insertCaseAtHead(CaseRecord::blank(11)); // a note: the Liu Yao list stays
        QVERIFY(biji->rows().empty());
        // Once the selected type is 0, the same blank record matches the list and is put in.
        biji->setDataType(0);
        biji->insertCaseAtHead(CaseRecord::blank(11));
        QCOMPARE(idsOf(biji->rows()), (std::vector<std::int64_t>{11}));
        QCOMPARE(idsOf(biji->page().list), (std::vector<std::int64_t>{11}));
        CaseRecord changed = CaseRecord::blank(11);
        changed.wenShi = "新";
        biji->replaceCaseAt(0, changed);
        QCOMPARE(biji->rows().front().wenShi, std::string("新"));
        QCOMPARE(biji->page().list.front().wenShi, std::string("新"));
        // With one row the only valid index is 0. Both the index just past the end and a negative
        // one must throw, not be clamped.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, biji->replaceCaseAt(1, changed));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, biji->replaceCaseAt(-1, changed));
        // One and not two: the insert that was turned away at the start did not count, and neither
        // did replacing the row.
        QCOMPARE(biji->page().totalRowCount, 1); // the inserted row is counted
    }
};

// Supplies a `main` with an event loop but no GUI. The include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CasesTest)
#include "cases_test.moc"
