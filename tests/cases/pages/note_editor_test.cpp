#include "../../service/ServiceTestSupport.h"
#include "Deadline.h"
#include "cases/pages/BijiDetailPageState.h"
#include "frame/FeedbackServices.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"

#include <QSignalSpy>
#include <QTest>

using namespace ovantu;
using namespace ovantu::testing;
using Json = nlohmann::ordered_json;
using ovantu::testsupport::deadline;

namespace {

Json noteJson(std::int64_t caseId, const std::string& title, const std::string& content = "内容")
{
    Json record = CaseRecord::blank(caseId).toJson();
    record["dataType"] = 0;
    record["wenShi"] = title;
    record["duanYu"] = content;
    return record;
}

// The shared list holding notes 1..5 (note 12 in row 3).
void fillList(FakeService& service)
{
    Json list = Json::array({noteJson(1, "a"), noteJson(2, "b"), noteJson(3, "c"), noteJson(12, "旧"), noteJson(5, "e")});
    Json page = Json::object();
    page["pageNo"] = 1;
    page["totalPage"] = 1;
    page["rowCntPerPage"] = 10;
    page["totalRowCount"] = 5;
    page["list"] = list;
    page["order"] = nullptr;
    page["condition"] = nullptr;
    service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), page));
    bool done = false;
    sharedController<BijiController>()->setDataType(0); // as the 笔记 chip sets it
    sharedController<BijiController>()->fetchCaseList(requestbodies::caseListQuery(1, 1, 10, 0, ""), nullptr,
                                                      [&done](const ApiResponse<CasePage>&) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, deadline());
    service.clearRequests();
}

std::vector<std::string> keysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace

class NoteEditorTest : public QObject {
    Q_OBJECT
private slots:
    void storedNoteLoadsAndUpdatesItsRow();
    void newNoteInsertsThenUpdates();
    void emptyFieldsAndLimits();
    void failedLoadKeepsSaveDisabled();
};

void NoteEditorTest::storedNoteLoadsAndUpdatesItsRow()
{
    ServiceWorld world;
    fillList(world.service);
    auto* biji = sharedController<BijiController>();
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), noteJson(12, "旧标题", "旧内容")));

    BijiDetailPageState state;
    state.initState({{QStringLiteral("id"), 12}, {QStringLiteral("index"), 3}});
    QVERIFY(!state.canSave()); // until the load has succeeded
    QTRY_COMPARE_WITH_TIMEOUT(state.title(), QStringLiteral("旧标题"), deadline());
    QCOMPARE(state.content(), QStringLiteral("旧内容"));
    QVERIFY(state.canSave());
    QCOMPARE(world.service.last().json().dump(), std::string(R"({"caseId":12})"));

    state.setTitle(QStringLiteral("新标题"));
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    QSignalSpy saved(&state, &BijiDetailPageState::saved);
    state.saveNote();
    state.saveNote(); // a second press while the first is outstanding sends nothing
    QVERIFY(saved.wait(deadline()));
    QCOMPARE(world.service.requests().size(), 2);
    QCOMPARE(world.service.last().json().dump(), std::string(R"({"caseId":12,"wenShi":"新标题","duanYu":"旧内容"})"));
    QCOMPARE(biji->rows()[3].wenShi, std::string("新标题"));
    QCOMPARE(biji->rows()[3].caseId, 12);
    QCOMPARE(biji->rows()[2].wenShi, std::string("c"));
}

void NoteEditorTest::newNoteInsertsThenUpdates()
{
    ServiceWorld world;
    fillList(world.service);
    auto* biji = sharedController<BijiController>();
    BijiDetailPageState state;
    state.setClockForTesting([] { return qint64(1720454885000); });
    state.initState({});
    QVERIFY(state.canSave());
    state.setTitle(QStringLiteral("标题"));
    state.setContent(QStringLiteral("内容"));

    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("新增成功"), 77));
    QSignalSpy saved(&state, &BijiDetailPageState::saved);
    state.saveNote();
    state.saveNote();
    QVERIFY(saved.wait(deadline()));
    QCOMPARE(world.service.requests().size(), 1);
    const Json insert = world.service.last().json();
    QCOMPARE(keysOf(insert), (std::vector<std::string>{"dataType", "wenShi", "duanYu"}));
    QCOMPARE(insert.dump(), std::string(R"({"dataType":0,"wenShi":"标题","duanYu":"内容"})"));
    QCOMPARE(state.caseId(), 77);
    QCOMPARE(biji->rows().size(), 6u);
    QCOMPARE(biji->totalRowCount(), 6);
    QCOMPARE(biji->rows()[0].caseId, 77);
    QCOMPARE(biji->rows()[0].createdTm, 1720454885000);

    state.setContent(QStringLiteral("改"));
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
    state.saveNote();
    QVERIFY(saved.wait(deadline()));
    QCOMPARE(world.service.last().json().dump(), std::string(R"({"caseId":77,"wenShi":"标题","duanYu":"改"})"));
    QCOMPARE(biji->rows()[0].duanYu, std::string("改"));
    QCOMPARE(biji->rows().size(), 6u);
}

void NoteEditorTest::emptyFieldsAndLimits()
{
    ServiceWorld world;
    BijiDetailPageState state;
    state.initState({});
    QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
    state.setContent(QStringLiteral("内容"));
    state.saveNote();
    state.setTitle(QStringLiteral("  "));
    state.setContent(QString());
    state.saveNote();
    QCOMPARE(toasts.size(), 2);
    QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("标题不能为空"));
    QCOMPARE(toasts.at(1).at(0).toString(), QStringLiteral("内容不能为空")); // blanks count as a title
    // A pause kept on purpose: no request may go out within it.
    QTest::qWait(50);
    QVERIFY(world.service.requests().isEmpty());

    const QString title250(250, QChar(0x4E00));
    state.setTitle(title250);
    state.setTitle(title250 + QStringLiteral("字"));
    QCOMPARE(state.title(), title250);
    const QString content510(510, QLatin1Char('x'));
    state.setContent(content510);
    QCOMPARE(state.content(), content510);
    state.setContent(content510 + QStringLiteral("y"));
    QCOMPARE(state.content(), content510);
}

void NoteEditorTest::failedLoadKeepsSaveDisabled()
{
    ServiceWorld world;
    world.service.enqueue(FakeReply::envelope(500, QStringLiteral("查询失败")));
    BijiDetailPageState state;
    state.initState({{QStringLiteral("id"), 9}});
    QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), deadline());
    QVERIFY(!state.canSave());
    state.saveNote();
    // A pause kept on purpose: no request may go out within it.
    QTest::qWait(50);
    QCOMPARE(world.service.requests().size(), 1); // only the load
    QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("查询失败")});
}

QTEST_GUILESS_MAIN(NoteEditorTest)
#include "note_editor_test.moc"
