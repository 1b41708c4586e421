// Saving and opening cases on the chart pages against the fake service: the
// request bodies, the pending and login rules, the loads that fail and the
// write-back into a list that changed meanwhile.

#include "../../service/ServiceTestSupport.h"
#include "CasePageKinds.h"
#include "Deadline.h"
#include "QmlWarnings.h"
#include "base/DebugLog.h"
#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"
#include "service/UserSessionController.h"

#include <QSignalSpy>
#include <QTest>

using namespace ovantu;
using namespace ovantu::testing;
using ovantu::testsupport::deadline;

namespace {

std::vector<std::string> keysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

Json listPage(const Json& rows)
{
    Json page = Json::object();
    page["pageNo"] = 1;
    page["totalPage"] = 1;
    page["rowCntPerPage"] = 10;
    page["totalRowCount"] = static_cast<int>(rows.size());
    page["list"] = rows;
    page["order"] = nullptr;
    page["condition"] = nullptr;
    return page;
}

// The shared list of five cases of `dataType`, caseIds 1, 2, 3, 12, 5 (12 in row 3).
void fillList(FakeService& service, int dataType, const Json& caseInfo)
{
    Json rows = Json::array();
    const std::int64_t ids[] = {1, 2, 3, 12, 5};
    for (std::int64_t id : ids)
        rows.push_back(storedCase(id, dataType, "问" + std::to_string(id), "断", caseInfo));
    service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), listPage(rows)));
    bool done = false;
    sharedController<BijiController>()->fetchCaseList(requestbodies::caseListQuery(2, 1, 10, dataType, ""), nullptr,
                                                      [&done](const ApiResponse<CasePage>&) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, deadline());
    service.clearRequests();
}

std::vector<std::string> listedQuestions()
{
    std::vector<std::string> out;
    for (const CaseRecord& row : sharedController<BijiController>()->rows())
        out.push_back(row.wenShi);
    return out;
}

// Collects the debug lines while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    DebugLogFunction previous;
    LogCapture() : previous(setDebugLog([this](std::string_view text, std::optional<int>) { lines.emplace_back(text); })) {}
    ~LogCapture() { setDebugLog(previous); }
};

// The shared list exists before the login, so its start sends no query that
// would take a reply meant for the page.
void logIn()
{
    sharedController<BijiController>();
    sharedController<UserSessionController>()->saveToken(QStringLiteral("token-1"));
}

// Waits until the page's save has ended.
bool saveEnded(CaseBinding* binding)
{
    return waitUntil([binding] { return !binding->isSaving(); });
}

} // namespace

class CaseBindingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void insertThenUpdate_data();
    void insertThenUpdate();
    void openedFromTheListUpdatesItsRow_data();
    void openedFromTheListUpdatesItsRow();
    void loggedOutOnlyAsksForTheLogin_data();
    void loggedOutOnlyAsksForTheLogin();
    void resetMakesTheNextSaveAnInsert();
    void loadFailures_data();
    void loadFailures();
    void refusedFetchKeepsSaveDisabled_data();
    void refusedFetchKeepsSaveDisabled();
    void writeBackAfterTheListChanged();
    void freshJinKouSavedTwiceLeavesRowZero();
    void closedPageRunsNoContinuation();
    void aChangedChartIsSavedAsANewCase_data();
    void aChangedChartIsSavedAsANewCase();
    void steppedBackIsTheHeldChart();
};

static void kindRows()
{
    QTest::addColumn<int>("kind");
    for (int i = 0; i < int(casePageKinds().size()); ++i)
        QTest::newRow(casePageKinds()[std::size_t(i)].name) << i;
}

void CaseBindingTest::insertThenUpdate_data() { kindRows(); }

// Pushed with id 0: the first 保存 inserts with the page's dataType and chart
// record and keeps the returned id; a second press meanwhile sends nothing;
// the next 保存 updates; the list is not touched; an empty question goes as "".
void CaseBindingTest::insertThenUpdate()
{
    QFETCH(int, kind);
    const CasePageKind& k = casePageKinds()[std::size_t(kind)];
    ServiceWorld world;
    fillList(world.service, k.dataType, freshRecord(k));
    logIn();
    const auto before = listedQuestions();
    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 0}, {"index", 0}});
    CaseBinding* binding = k.binding(page.get());
    QVERIFY(binding->canSave());
    setTexts(k, page.get(), QString(), QStringLiteral("断语"));

    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("新增成功"), 77));
    QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
    save(page.get());
    QVERIFY(!binding->canSave()); // pending
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(world.service.requests().size(), 1);
    const Json insert = world.service.last().json();
    QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/insertTessorCase"));
    QCOMPARE(keysOf(insert), (std::vector<std::string>{"dataType", "wenShi", "duanYu", "caseInfo"}));
    QCOMPARE(insert["dataType"].get<int>(), k.dataType);
    QCOMPARE(insert["wenShi"].dump(), std::string(R"("")"));
    QCOMPARE(insert["duanYu"].dump(), std::string(R"("断语")"));
    QVERIFY(nlohmann::json(insert["caseInfo"]) == nlohmann::json(k.record(page.get())));
    QCOMPARE(page->property("caseId").toInt(), 77);
    QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("新增成功"));

    setTexts(k, page.get(), QStringLiteral("问"), QStringLiteral("断"));
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(world.service.requests().size(), 2);
    QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/updateTessorCase"));
    QCOMPARE(world.service.last().json().dump(), std::string(R"({"caseId":77,"wenShi":"问","duanYu":"断"})"));
    QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("修改成功"));
    QCOMPARE(listedQuestions(), before);
    // The texts stay in their fields.
    QCOMPARE(questionOf(k, page.get()), QStringLiteral("问"));
}

void CaseBindingTest::openedFromTheListUpdatesItsRow_data() { kindRows(); }

// Opened from row 3: the load fills the fields, 保存 updates the case and row 3
// shows the new texts; no other row changes.
void CaseBindingTest::openedFromTheListUpdatesItsRow()
{
    QFETCH(int, kind);
    const CasePageKind& k = casePageKinds()[std::size_t(kind)];
    ServiceWorld world;
    const Json record = freshRecord(k);
    fillList(world.service, k.dataType, record);
    logIn();
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), storedCase(12, k.dataType, "旧问", "旧断", record)));
    LogCapture log;
    auto& lines = log.lines;
    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 12}, {"index", 3}});
    CaseBinding* binding = k.binding(page.get());
    QVERIFY(binding->isLoading());
    QVERIFY(!binding->canSave()); // during the load
    QVERIFY(waitUntil([binding] { return !binding->isLoading(); }));
    QVERIFY(binding->canSave());
    QVERIFY(binding->isLoaded());
    QCOMPARE(world.service.requests().first().json().dump(), std::string(R"({"caseId":12})"));
    // The load's lines: the stored case, then the chart record as read under the system's word.
    const std::string word = QString::fromLatin1(k.name).toLower().toStdString() + "==========";
    const auto fetched = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.starts_with("getKvoCaseById=========={"); });
    QVERIFY(fetched != lines.end());
    QVERIFY(std::find_if(fetched, lines.end(), [&word](const std::string& l) { return l.starts_with(word + "{"); })
            != lines.end());
    QCOMPARE(questionOf(k, page.get()), QStringLiteral("旧问"));
    QCOMPARE(judgementOf(k, page.get()), QStringLiteral("旧断"));
    QVERIFY(!k.chartEmpty(page.get()));

    setTexts(k, page.get(), QStringLiteral("新问"), QStringLiteral("新断"));
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    lines.clear();
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(world.service.last().json().dump(), std::string(R"({"caseId":12,"wenShi":"新问","duanYu":"新断"})"));
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines[0], std::string("----CustomButton----"));
    QCOMPARE(lines[1], std::string(R"(----postData----:{"caseId":12,"wenShi":"新问","duanYu":"新断"})"));
    const auto& rows = sharedController<BijiController>()->rows();
    QCOMPARE(listedQuestions(), (std::vector<std::string>{"问1", "问2", "问3", "新问", "问5"}));
    QCOMPARE(rows[3].duanYu, std::string("新断"));
    QCOMPARE(rows[3].caseId, 12);
    QCOMPARE(sharedController<BijiController>()->page().list[3].wenShi, std::string("新问"));

    // In place (isNavigated false) nothing goes into the list, even for a listed id.
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), storedCase(12, k.dataType, "旧问", "旧断", record)));
    auto inPlace = k.make();
    initPage(inPlace.get(), {{"isNavigated", false}, {"id", 12}, {"index", 3}});
    CaseBinding* inPlaceBinding = k.binding(inPlace.get());
    QVERIFY(waitUntil([inPlaceBinding] { return inPlaceBinding->canSave(); }));
    setTexts(k, inPlace.get(), QStringLiteral("别的"), QString());
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    save(inPlace.get());
    QVERIFY(saveEnded(inPlaceBinding));
    QCOMPARE(world.service.last().json()["wenShi"].dump(), std::string(R"("别的")"));
    QCOMPARE(listedQuestions(), (std::vector<std::string>{"问1", "问2", "问3", "新问", "问5"}));
}

void CaseBindingTest::loggedOutOnlyAsksForTheLogin_data() { kindRows(); }

void CaseBindingTest::loggedOutOnlyAsksForTheLogin()
{
    QFETCH(int, kind);
    const CasePageKind& k = casePageKinds()[std::size_t(kind)];
    ServiceWorld world;
    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 0}, {"index", 0}});
    setTexts(k, page.get(), QStringLiteral("问"), QStringLiteral("断"));
    auto* base = sharedController<BaseController>();
    save(page.get());
    QVERIFY(base->isLoginDialogOpen());
    // A pause kept on purpose: no request may go out within it.
    QTest::qWait(50);
    QVERIFY(world.service.requests().isEmpty());
    QCOMPARE(questionOf(k, page.get()), QStringLiteral("问"));
    QCOMPARE(judgementOf(k, page.get()), QStringLiteral("断"));
    QVERIFY(k.binding(page.get())->canSave());
    base->closeLoginRequiredDialog(false);
}

// After 重置 the page holds no case: the next 保存 inserts.
void CaseBindingTest::resetMakesTheNextSaveAnInsert()
{
    for (const CasePageKind& k : casePageKinds()) {
        if (!k.reset)
            continue;
        ServiceWorld world;
        logIn();
        auto page = k.make();
        initPage(page.get(), {});
        CaseBinding* binding = k.binding(page.get());
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("新增成功"), 30));
        save(page.get());
        QVERIFY(saveEnded(binding));
        QCOMPARE(binding->caseId(), 30);
        k.reset(page.get());
        QCOMPARE(page->property("caseId").toInt(), 0);
        QVERIFY(binding->canSave());
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("新增成功"), 31));
        save(page.get());
        QVERIFY(saveEnded(binding));
        QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/insertTessorCase"));
        QCOMPARE(binding->caseId(), 31);
    }
}

void CaseBindingTest::loadFailures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fault");
    const char* faults[] = {"no data", "caseInfo no map", "key missing", "wrong type", "out of range", "no object"};
    for (int i = 0; i < int(casePageKinds().size()); ++i)
        for (int f = 0; f < 6; ++f)
            QTest::addRow("%s, %s", casePageKinds()[std::size_t(i)].name, faults[f]) << i << f;
    // Qi Men's own: a 卦主 stem out of range, and a chosen ju of 0.
    QTest::addRow("QiMen, guazhu1 [1, 11, 1]") << 4 << 6;
    QTest::addRow("QiMen, chosen ju 0") << 4 << 7;
}

// Each case that cannot be opened: the toast "案例数据无法读取", an empty chart
// (not the chart of now), the fetched texts, 保存 disabled, no crash.
void CaseBindingTest::loadFailures()
{
    QFETCH(int, kind);
    QFETCH(int, fault);
    const CasePageKind& k = casePageKinds()[std::size_t(kind)];
    ServiceWorld world;
    logIn();
    Json record = freshRecord(k);
    Json reply;
    switch (fault) {
    case 0: reply = Json{{"msg", "ok"}, {"code", 200}, {"succeed", true}}; break;
    case 1: record = "not a map"; break;
    case 2: record.erase(k.requiredKey); break;
    case 3: record["time"] = "soon"; break;
    case 4: k.outOfRange(record); break;
    case 5: reply = Json{{"msg", "ok"}, {"code", 200}, {"data", "a text"}}; break;
    case 6: record["guazhu1"] = Json::array({1, 11, 1}); break;
    case 7:
        record["juType"] = 3;
        record["selectJu"] = 0;
        break;
    }
    if (reply.is_null())
        reply = Json{{"msg", "ok"}, {"code", 200}, {"succeed", true}, {"data", storedCase(9, k.dataType, "问", "断", record)}};
    world.service.enqueue(FakeReply::json(reply));
    QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 9}, {"index", 0}});
    CaseBinding* binding = k.binding(page.get());
    QVERIFY(!k.chartEmpty(page.get())); // the first chart (Mei Hua: its initial values) until the reply
    QVERIFY(!binding->canSave());
    QVERIFY(waitUntil([binding] { return !binding->isLoading(); }));
    QVERIFY(!toasts.isEmpty());
    QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("案例数据无法读取"));
    QVERIFY(k.chartEmpty(page.get()));
    QVERIFY(!binding->canSave());
    if (fault != 0 && fault != 5)
        QCOMPARE(questionOf(k, page.get()), QStringLiteral("问"));
    // 保存 does nothing: an update would overwrite the stored texts.
    world.service.clearRequests();
    save(page.get());
    // A pause kept on purpose: no request may go out within it.
    QTest::qWait(50);
    QVERIFY(world.service.requests().isEmpty());
}

void CaseBindingTest::refusedFetchKeepsSaveDisabled_data() { kindRows(); }

void CaseBindingTest::refusedFetchKeepsSaveDisabled()
{
    QFETCH(int, kind);
    const CasePageKind& k = casePageKinds()[std::size_t(kind)];
    ServiceWorld world;
    logIn();
    world.service.enqueue(FakeReply::envelope(500, QStringLiteral("案例不存在")));
    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 9}, {"index", 0}});
    CaseBinding* binding = k.binding(page.get());
    QVERIFY(waitUntil([binding] { return !binding->isLoading(); }));
    QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("案例不存在")});
    QVERIFY(!binding->canSave());
    QVERIFY(k.chartEmpty(page.get()));
}

// The list changed while the page was open: its row deleted, or the rows
// replaced by a later page-1 reply. The update touches no other row.
void CaseBindingTest::writeBackAfterTheListChanged()
{
    const CasePageKind& k = casePageKinds()[4]; // Qi Men
    ServiceWorld world;
    const Json record = freshRecord(k);
    fillList(world.service, k.dataType, record);
    logIn();
    auto* biji = sharedController<BijiController>();
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), storedCase(12, k.dataType, "旧问", "旧断", record)));
    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 12}, {"index", 3}});
    CaseBinding* binding = k.binding(page.get());
    QVERIFY(waitUntil([binding] { return binding->canSave(); }));

    // Row 3 deleted: row 3 now holds case 5.
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), 1));
    bool deleted = false;
    biji->deleteCasesBatch({12}, nullptr, [&deleted](bool) { deleted = true; });
    QTRY_VERIFY_WITH_TIMEOUT(deleted, deadline());
    const auto afterDelete = listedQuestions();
    QCOMPARE(afterDelete, (std::vector<std::string>{"问1", "问2", "问3", "问5"}));
    setTexts(k, page.get(), QStringLiteral("新问"), QString());
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(listedQuestions(), afterDelete);

    // A later page-1 reply with other cases: the case is not listed, nothing changes.
    Json rows = Json::array({storedCase(40, 4, "甲", "", record), storedCase(41, 4, "乙", "", record),
                             storedCase(42, 4, "丙", "", record), storedCase(43, 4, "丁", "", record)});
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), listPage(rows)));
    bool listed = false;
    biji->fetchCaseList(requestbodies::caseListQuery(2, 1, 10, 4, ""), nullptr,
                        [&listed](const ApiResponse<CasePage>&) { listed = true; });
    QTRY_VERIFY_WITH_TIMEOUT(listed, deadline());
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(listedQuestions(), (std::vector<std::string>{"甲", "乙", "丙", "丁"}));
}

// A fresh Jin Kou chart (pushed with id 0) saved twice: the update writes no
// blank record into row 0.
void CaseBindingTest::freshJinKouSavedTwiceLeavesRowZero()
{
    const CasePageKind& k = casePageKinds()[1];
    ServiceWorld world;
    fillList(world.service, k.dataType, freshRecord(k));
    logIn();
    const CaseRecord row0 = sharedController<BijiController>()->rows()[0];
    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 0}, {"index", 0}});
    CaseBinding* binding = k.binding(page.get());
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("新增成功"), 88));
    save(page.get());
    QVERIFY(saveEnded(binding));
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(world.service.requests().size(), 2);
    QVERIFY(sharedController<BijiController>()->rows()[0] == row0);
    QCOMPARE(sharedController<BijiController>()->rows().size(), 5u);
}

// A page closed while its load or its save is pending: the reply runs nothing.
void CaseBindingTest::closedPageRunsNoContinuation()
{
    for (const CasePageKind& k : casePageKinds()) {
        ServiceWorld world;
        logIn();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), storedCase(9, k.dataType, "问", "断", freshRecord(k))));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
        {
            auto page = k.make();
            initPage(page.get(), {{"isNavigated", true}, {"id", 9}, {"index", 0}});
        }
        QVERIFY(world.service.waitForRequests(1));
        // A pause kept on purpose: no toast may follow within it.
        QTest::qWait(100);
        QCOMPARE(world.feedback.toasts.size(), 0);
    }
}

void CaseBindingTest::aChangedChartIsSavedAsANewCase_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opened");
    for (int i = 0; i < int(casePageKinds().size()); ++i) {
        const CasePageKind& k = casePageKinds()[std::size_t(i)];
        if (!k.step)
            continue;
        QTest::addRow("%s, saved here", k.name) << i << false;
        QTest::addRow("%s, opened from row 3", k.name) << i << true;
    }
}

// An update carries only the texts, so a held case whose chart was stepped is
// inserted as a new case with the chart shown: the toast says so, the page
// holds the new case (its next 保存 updates it), the old case and its list
// row stay as they were, and the list is marked stale for the library.
void CaseBindingTest::aChangedChartIsSavedAsANewCase()
{
    QFETCH(int, kind);
    QFETCH(bool, opened);
    const CasePageKind& k = casePageKinds()[std::size_t(kind)];
    ServiceWorld world;
    const Json record = freshRecord(k);
    fillList(world.service, k.dataType, record);
    logIn();
    auto* biji = sharedController<BijiController>();
    const auto listed = listedQuestions();
    auto page = k.make();
    CaseBinding* binding = k.binding(page.get());
    if (opened) {
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), storedCase(12, k.dataType, "旧问", "旧断", record)));
        initPage(page.get(), {{"isNavigated", true}, {"id", 12}, {"index", 3}});
        QVERIFY(waitUntil([binding] { return binding->canSave(); }));
    } else {
        initPage(page.get(), {{"isNavigated", true}, {"id", 0}, {"index", 0}});
        if (k.castFirst)
            k.castFirst(page.get());
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("新增成功"), 12));
        save(page.get());
        QVERIFY(saveEnded(binding));
        QCOMPARE(binding->caseId(), 12);
    }
    QVERIFY(biji->isListStale() != opened); // an insert marks the list stale, an opening does not
    const Json held = k.record(page.get());
    world.service.clearRequests();

    k.step(page.get(), true);
    const Json stepped = k.record(page.get());
    QVERIFY(nlohmann::json(stepped) != nlohmann::json(held));
    setTexts(k, page.get(), QStringLiteral("新问"), QStringLiteral("新断"));
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("新增成功"), 90));
    QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(world.service.requests().size(), 1);
    QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/insertTessorCase"));
    const Json insert = world.service.last().json();
    QCOMPARE(keysOf(insert), (std::vector<std::string>{"dataType", "wenShi", "duanYu", "caseInfo"}));
    QCOMPARE(insert["dataType"].get<int>(), k.dataType);
    QCOMPARE(insert["wenShi"].get<std::string>(), std::string("新问"));
    QVERIFY(nlohmann::json(insert["caseInfo"]) == nlohmann::json(stepped));
    QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("已另存为新案例"));
    QCOMPARE(binding->caseId(), 90);
    QCOMPARE(page->property("caseId").toInt(), 90);
    QVERIFY(binding->canSave());
    QVERIFY(biji->isListStale());
    QCOMPARE(listedQuestions(), listed);

    // Now the texts alone: an update of the new case, and no row changes.
    setTexts(k, page.get(), QStringLiteral("再问"), QString());
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(world.service.requests().size(), 2);
    QCOMPARE(world.service.last().json().dump(), std::string(R"({"caseId":90,"wenShi":"再问","duanYu":""})"));
    QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("修改成功"));
    QCOMPARE(listedQuestions(), listed);
}

// BaZi stepped later and back shows the held case's chart again: 保存 updates it.
void CaseBindingTest::steppedBackIsTheHeldChart()
{
    const CasePageKind& k = casePageKinds()[0];
    ServiceWorld world;
    const Json record = freshRecord(k);
    fillList(world.service, k.dataType, record);
    logIn();
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), storedCase(12, k.dataType, "旧问", "旧断", record)));
    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 12}, {"index", 3}});
    CaseBinding* binding = k.binding(page.get());
    QVERIFY(waitUntil([binding] { return binding->canSave(); }));
    k.step(page.get(), true);
    k.step(page.get(), false);
    QVERIFY(nlohmann::json(k.record(page.get())) == nlohmann::json(record));
    setTexts(k, page.get(), QStringLiteral("新问"), QString());
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/updateTessorCase"));
    QCOMPARE(binding->caseId(), 12);
    QVERIFY(!sharedController<BijiController>()->isListStale());
    QCOMPARE(listedQuestions(), (std::vector<std::string>{"问1", "问2", "问3", "新问", "问5"}));
}

QTEST_MAIN(CaseBindingTest)
#include "case_binding_test.moc"
