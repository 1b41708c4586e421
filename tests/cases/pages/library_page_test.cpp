// The case library's page state: chips, search, pull-down refresh and pull-up
// paging against the scriptable fake service (the requests as sent), and one
// run against the local service (its SQLite store, its paging, its refusals,
// then stopped).
#include "../../service/ServiceTestSupport.h"
#include "Deadline.h"
#include "cases/pages/BijiDetailPageState.h"
#include "cases/pages/CaseLibraryPageState.h"
#include "frame/Navigator.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"
#include "service/LoginController.h"
#include "service/UserSessionController.h"
#include "service/server/LocalService.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <functional>
#include <memory>

using namespace ovantu;
using namespace ovantu::testing;
using Json = nlohmann::ordered_json;
using State = CaseLibraryPageState;
using ovantu::testsupport::deadline;

namespace {

Json caseJson(std::int64_t caseId, int dataType = 1, const std::string& wenShi = "问")
{
    Json record = CaseRecord::blank(caseId).toJson();
    record["dataType"] = dataType;
    record["wenShi"] = wenShi;
    return record;
}

Json pageJson(std::int64_t pageNo, std::int64_t totalRowCount, std::int64_t firstId, int count, int dataType = 1)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(caseJson(firstId + i, dataType));
    Json page = Json::object();
    page["pageNo"] = pageNo;
    page["totalPage"] = (totalRowCount + 9) / 10;
    page["rowCntPerPage"] = 10;
    page["totalRowCount"] = totalRowCount;
    page["list"] = list;
    page["order"] = nullptr;
    page["condition"] = nullptr;
    return page;
}


std::vector<std::int64_t> listedIds()
{
    std::vector<std::int64_t> ids;
    for (const CaseRecord& record : sharedController<BijiController>()->rows())
        ids.push_back(record.caseId);
    return ids;
}

std::string query(std::int64_t createdTm, std::int64_t pageNo, std::int64_t dataType, const std::string& wenShi)
{
    return requestbodies::caseListQuery(createdTm, pageNo, 10, dataType, wenShi).dump();
}

// Waits for the n-th request and until `handled` tells its reply has been
// handled.
bool settle(FakeService& service, int requests, const std::function<bool()>& handled)
{
    return service.waitForRequests(requests) && waitUntil(handled, 10000);
}

// The first page of `total` Liu Yao cases listed under the first chip.
void listFirstPage(FakeService& service, State& state, int total)
{
    service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, total, 1, std::min(total, 10))));
    const int before = static_cast<int>(service.requests().size());
    state.onTabChanged(0);
    QVERIFY(service.waitForRequests(before + 1));
    QVERIFY(waitUntil([&] { return static_cast<int>(listedIds().size()) == std::min(total, 10); }));
}

bool waitFooter(const State& state, State::PullState target)
{
    return waitUntil([&] { return state.footerState() == target; });
}

bool waitHeader(const State& state, State::PullState target)
{
    return waitUntil([&] { return state.headerState() == target; });
}

} // namespace

class LibraryPageTest : public QObject {
    Q_OBJECT
private slots:
    // The list is told to show a new query's first page from its top once
    // that page is in: after a chip tap, a search and a refresh, not after a
    // further page, and not for a reply a newer query replaced.
    void firstPageShownOnceItCame()
    {
        ServiceWorld world;
        State state;
        QSignalSpy shown(&state, &State::firstPageShown);
        listFirstPage(world.service, state, 25);
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, deadline());

        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(2, 25, 11, 10)));
        state.onLoad();
        QVERIFY(waitUntil([&] { return listedIds().size() == 20; }));
        QVERIFY(waitFooter(state, State::Idle));

        world.service.holdRepliesTo(QStringLiteral("/tessorCase/getTessorCaseList"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 25, 1, 10)));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 3, 40, 3)));
        const auto sent = world.service.requests().size();
        state.onTabChanged(1);
        state.onSearch(QStringLiteral("abc"));
        QVERIFY(world.service.waitForRequests(static_cast<int>(sent) + 2));
        world.service.releaseHeld();
        QVERIFY(waitUntil([&] { return listedIds() == std::vector<std::int64_t>{40, 41, 42}; }));
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 2,
                                  deadline()); // the chip's reply was replaced by the search's

        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 3, 40, 3)));
        state.onRefresh();
        QVERIFY(waitHeader(state, State::Succeeded));
        QCOMPARE(shown.count(), 3);
    }

    void chipsAndTheirQueries()
    {
        ServiceWorld world;
        State state;
        QStringList names;
        for (const QVariant& tab : state.tabs())
            names.append(tab.toMap().value("showName").toString());
        QCOMPARE(names, QStringList({"六爻", "六壬", "奇门", "梅花", "八字", "金口", "笔记"}));
        QCOMPARE(state.currentTab(), 0);
        const QList<QPair<QString, int>> types = {{"六爻", 1}, {"六壬", 2}, {"梅花", 3}, {"奇门", 4},
                                                   {"八字", 5}, {"金口", 6}, {"笔记", 0}, {"其他", 0}};
        for (const auto& [name, type] : types) {
            QCOMPARE(State::caseTabQuery(name).value("dataType").toInt(), type);
            QCOMPARE(State::caseTabQuery(name).value("createdTm").toInt(), name == "笔记" ? 1 : 0);
        }
        // Each chip lists its own type.
        for (int i = 0; i < names.size(); ++i) {
            state.onTabChanged(i);
            QVERIFY(world.service.waitForRequests(i + 1));
            QCOMPARE(world.service.last().json()["dataType"].get<int>(),
                     State::caseTabQuery(names[i]).value("dataType").toInt());
            QCOMPARE(state.currentTab(), i);
        }
    }

    // 15 cases: ten shown; a pull up asks for page 2 and, once it came with
    // every row, shows 没有更多; the next pull up sends nothing.
    void pagingFollowsTheReplies()
    {
        ServiceWorld world;
        State state;
        listFirstPage(world.service, state, 15);
        QCOMPARE(state.pageNo(), 1);

        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(2, 15, 11, 5)));
        state.onLoad();
        QCOMPARE(state.footerState(), int(State::Running));
        QCOMPARE(state.footerText(), QStringLiteral("加载中..."));
        QVERIFY(waitFooter(state, State::NoMore));
        QCOMPARE(world.service.last().json().dump(), query(2, 2, 1, ""));
        QCOMPARE(listedIds().size(), 15u);
        QCOMPARE(state.pageNo(), 2);
        QCOMPARE(state.footerText(), QStringLiteral("没有更多"));

        const auto sent = world.service.requests().size();
        state.onLoad();
        // A pause kept on purpose: no request may go out within it.
        QTest::qWait(200);
        QCOMPARE(world.service.requests().size(), sent);
        QCOMPARE(state.footerState(), int(State::NoMore));

        // A refresh lists page 1 again and resets the footer.
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 15, 1, 10)));
        state.onRefresh();
        QCOMPARE(state.headerText(), QStringLiteral("刷新中..."));
        QVERIFY(waitHeader(state, State::Succeeded));
        QCOMPARE(state.headerText(), QStringLiteral("刷新成功"));
        QCOMPARE(world.service.last().json().dump(), query(2, 1, 1, ""));
        QCOMPARE(state.footerState(), int(State::Idle));
        QCOMPARE(state.pageNo(), 1);
        QCOMPARE(listedIds().size(), 10u);
        QVERIFY(waitHeader(state, State::Idle)); // the end shows for a moment

        // All rows in from the start: 没有更多 at once, nothing sent.
        listFirstPage(world.service, state, 4);
        const auto before = world.service.requests().size();
        state.onLoad();
        QCOMPARE(state.footerState(), int(State::NoMore));
        // A pause kept on purpose: no request may go out within it.
        QTest::qWait(200);
        QCOMPARE(world.service.requests().size(), before);
    }

    void failuresShowAsFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("no answer in time") << 0;
        QTest::newRow("refused code") << 1;
        QTest::newRow("reply without a page") << 2;
    }
    void failuresShowAsFailures()
    {
        QFETCH(int, kind);
        ServiceWorld world;
        // A short wait for an answer that never comes (a second for its
        // first bytes); the other kinds keep the usual time-outs, which a
        // busy machine needs.
        if (kind == 0)
            ApiClient::setDefaultTimeouts(std::chrono::milliseconds(1000), std::chrono::milliseconds(10000));
        State state;
        listFirstPage(world.service, state, 15);
        const auto failure = [kind] {
            return kind == 0   ? FakeReply::silent()
                   : kind == 1 ? FakeReply::envelope(500, QStringLiteral("查询失败"))
                               : FakeReply::envelope(200);
        };
        world.service.enqueue(failure());
        state.onRefresh();
        QVERIFY(waitHeader(state, State::Failed));
        QCOMPARE(state.headerText(), QStringLiteral("刷新失败"));
        QVERIFY(waitHeader(state, State::Idle));

        world.service.enqueue(failure());
        state.onLoad();
        QVERIFY(waitFooter(state, State::Failed));
        QCOMPARE(state.footerText(), QStringLiteral("加载失败"));
        QCOMPARE(state.pageNo(), 1); // the same page is asked again next time
        QCOMPARE(listedIds().size(), 10u);
        QVERIFY(waitFooter(state, State::Idle));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(2, 15, 11, 5)));
        state.onLoad();
        QVERIFY(waitFooter(state, State::NoMore));
        QCOMPARE(world.service.last().json()["pageNo"].get<int>(), 2);
    }

    void searchAndChips()
    {
        ServiceWorld world;
        State state;
        listFirstPage(world.service, state, 12);
        QSignalSpy scrolls(&state, &State::scrollToTopRequested);

        state.setSearchText(QStringLiteral("abc"));
        state.onSearch(QStringLiteral("abc"));
        QVERIFY(world.service.waitForRequests(2));
        QCOMPARE(world.service.last().json().dump(), query(2, 1, 1, "abc"));
        state.onTabChanged(2); // 奇门
        QVERIFY(world.service.waitForRequests(3));
        QCOMPARE(world.service.last().json().dump(), query(2, 1, 4, "abc"));
        QCOMPARE(state.currentTab(), 2);
        QCOMPARE(sharedController<BijiController>()->dataType(), 4);

        // The selected chip again: page 1 again and the list to its top.
        state.setSearchText({});
        listFirstPage(world.service, state, 12);
        state.onTabChanged(0);
        QVERIFY(world.service.waitForRequests(5));
        QCOMPARE(world.service.last().json().dump(), query(2, 1, 1, ""));
        QVERIFY(scrolls.count() >= 1);

        // With no row there is nothing to scroll.
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 0, 1, 0)));
        state.onTabChanged(1);
        QVERIFY(settle(world.service, 6, [&] { return state.isEmpty(); }));
        scrolls.clear();
        state.onTabChanged(1);
        QVERIFY(world.service.waitForRequests(7));
        QCOMPARE(scrolls.count(), 0);
    }

    void quickChipTapsEndOnTheLastChip()
    {
        ServiceWorld world;
        State state;
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 1, 100, 1, 2)));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 1, 200, 1, 4)));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 1, 300, 1, 3)));
        state.onTabChanged(1);
        state.onTabChanged(2);
        state.onTabChanged(3);
        QVERIFY(world.service.waitForRequests(3));
        // The fake answers in arrival order: the list is the reply of the 梅花 query.
        int latest = 0;
        for (int i = 0; i < 3; ++i)
            if (world.service.requests().at(i).json()["dataType"] == 3)
                latest = i;
        const std::vector<std::int64_t> expected{100 + 100 * latest};
        QVERIFY(settle(world.service, 3, [&] { return listedIds() == expected; }));
        // A pause kept on purpose: no earlier chip's answer may replace the list.
        QTest::qWait(100);
        QCOMPARE(state.currentTab(), 3);
        QCOMPARE(sharedController<BijiController>()->dataType(), 3);
        QCOMPARE(listedIds(), expected);
    }

    void afterALoginChipAndListAgree()
    {
        ServiceWorld world;
        State state;
        state.onTabChanged(6); // 笔记
        QVERIFY(world.service.waitForRequests(1));
        QSignalSpy tabs(&state, &State::tabsChanged);
        sharedController<BijiController>()->listAfterLogin();
        QVERIFY(world.service.waitForRequests(2));
        QVERIFY(tabs.count() >= 1);
        QCOMPARE(state.currentTab(), 0);
        QCOMPARE(world.service.last().json()["dataType"].get<int>(),
                 State::caseTabQuery(state.tabs().first().toMap().value("showName").toString()).value("dataType").toInt());
    }

    // A list listed from elsewhere restarts the paging of this page.
    void aForeignFirstPageRestartsThePaging()
    {
        ServiceWorld world;
        State state;
        listFirstPage(world.service, state, 15);
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(2, 15, 11, 5)));
        state.onLoad();
        QVERIFY(waitFooter(state, State::NoMore));
        QCOMPARE(state.pageNo(), 2);

        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 12, 101, 10)));
        sharedController<BijiController>()->listAfterLogin();
        QVERIFY(waitUntil([&] { return listedIds().front() == 101; }));
        QCOMPARE(state.pageNo(), 1);
        QCOMPARE(state.footerState(), int(State::Idle));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(2, 12, 111, 2)));
        state.onLoad();
        QVERIFY(waitFooter(state, State::NoMore));
        QCOMPARE(world.service.last().json()["pageNo"].get<int>(), 2);
        QCOMPARE(listedIds().size(), 12u);
    }

    void tilesOpenTheirPages()
    {
        ServiceWorld world;
        Json list = Json::array();
        for (int type = 0; type <= 7; ++type)
            list.push_back(caseJson(40 + type, type));
        Json page = pageJson(1, 8, 1, 0);
        page["list"] = list;
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), page));
        State state;
        state.onTabChanged(0);
        QVERIFY(settle(world.service, 1, [&] { return state.cases()->rowCount() == 8; }));
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/home"));
        const QStringList routes = {"/biji_detail/biji_detail", "/liuyao/detail", "/liuren/detail", "/meihua/detail",
                                    "/qimen/detail", "/bazi/detail", "/jinkou/detail", "/biji_detail/biji_detail"};
        for (int i = 0; i <= 7; ++i) {
            state.onTapCase(i);
            QCOMPARE(navigator->currentPath(), routes[i]);
            QVariantMap expected;
            if (i >= 1 && i <= 6)
                expected = {{"isNavigated", true}, {"id", 40 + i}, {"index", i}};
            else if (i == 0)
                expected = {{"id", 40}, {"index", 0}};
            const QVariantMap arguments = navigator->currentArguments();
            QCOMPARE(arguments.keys(), expected.keys());
            for (const QString& key : expected.keys())
                QCOMPARE(arguments.value(key).toLongLong(), expected.value(key).toLongLong());
            navigator->pop();
        }
        state.onTapCase(8); // no such row
        QCOMPARE(navigator->depth(), 1);

        state.newNote();
        QCOMPARE(navigator->currentPath(), QStringLiteral("/biji_detail/biji_detail"));
        QVERIFY(navigator->currentArguments().isEmpty());
        navigator->pop();
        state.openExport();
        QCOMPARE(navigator->currentPath(), QStringLiteral("/export/export"));
    }

    // Ticks name cases of the list shown; whatever changes that list, or
    // leaves delete mode, clears them.
    void ticksGoWithTheListTheyNamed()
    {
        ServiceWorld world;
        State state;
        listFirstPage(world.service, state, 10);
        const auto tickTwo = [&] {
            state.enterDeleteMode();
            state.setTicked(1, true);
            state.setTicked(3, true);
            QCOMPARE(state.tickedCount(), 2);
            QVERIFY(state.cases()->data(state.cases()->index(0), CaseListModel::TickedRole).toBool());
        };
        tickTwo();
        state.cancelDelete();
        QVERIFY(!state.deleteMode());
        QCOMPARE(state.tickedCount(), 0);
        QVERIFY(!state.cases()->data(state.cases()->index(0), CaseListModel::TickedRole).toBool());

        tickTwo();
        state.onTabChanged(1);
        QCOMPARE(state.tickedCount(), 0);
        QVERIFY(state.deleteMode());

        tickTwo();
        state.onSearch(QStringLiteral("x"));
        QCOMPARE(state.tickedCount(), 0);

        tickTwo();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 10, 1, 10)));
        state.onRefresh();
        QVERIFY(waitUntil([&] { return state.tickedCount() == 0; }));
        QVERIFY(state.deleteMode()); // a pull down keeps the check boxes
    }

    void deleteWaitsForTheService()
    {
        ServiceWorld world;
        State state;
        listFirstPage(world.service, state, 10);
        state.enterDeleteMode();
        const auto sent = world.service.requests().size();
        state.showDeleteDialog(); // nothing ticked: no dialog, nothing sent
        QVERIFY(!state.deleteDialogOpen());
        state.deleteSelected();
        // A pause kept on purpose: no request may go out within it.
        QTest::qWait(50);
        QCOMPARE(world.service.requests().size(), sent);

        state.setTicked(2, true);
        state.setTicked(5, true);
        state.showDeleteDialog();
        QVERIFY(state.deleteDialogOpen());
        state.closeDeleteDialog(); // 取消
        QVERIFY(!state.deleteDialogOpen());
        QCOMPARE(state.tickedCount(), 2);

        world.service.enqueue(FakeReply::envelope(500, QStringLiteral("删除失败")));
        state.showDeleteDialog();
        state.deleteSelected();
        QVERIFY(!state.deleteDialogOpen());
        QVERIFY(world.service.waitForRequests(static_cast<int>(sent) + 1));
        QVERIFY(waitUntil([&] { return world.feedback.toasts.contains(QStringLiteral("删除失败")); }));
        // A pause kept on purpose: the refused delete leaves the list as it was.
        QTest::qWait(30);
        QCOMPARE(listedIds().size(), 10u);
        QCOMPARE(state.tickedCount(), 2);
        QVERIFY(state.deleteMode());

        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("删除成功"), 2));
        state.deleteSelected();
        QVERIFY(waitUntil([&] { return !state.deleteMode(); }));
        QCOMPARE(world.service.last().json().dump(), std::string(R"({"caseIds":[2,5]})"));
        QCOMPARE(listedIds(), (std::vector<std::int64_t>{1, 3, 4, 6, 7, 8, 9, 10}));
        QCOMPARE(state.tickedCount(), 0);
        QCOMPARE(state.cases()->rowCount(), 8);
    }

    // A delete moves the service's later pages up: the next pull up asks for the
    // page that holds the first row not yet listed and leaves out the rows
    // already held, so no case is skipped or shown twice.
    void pagingAfterADeleteSkipsNothing()
    {
        ServiceWorld world;
        State state;
        listFirstPage(world.service, state, 25);
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(2, 25, 11, 10)));
        state.onLoad();
        QVERIFY(waitFooter(state, State::Idle));
        QCOMPARE(listedIds().size(), 20u);

        state.enterDeleteMode();
        for (const std::int64_t id : {5, 12, 15})
            state.setTicked(id, true);
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("删除成功"), 3));
        state.deleteSelected();
        QVERIFY(waitUntil([&] { return !state.deleteMode(); }));
        QCOMPARE(listedIds().size(), 17u);
        QCOMPARE(sharedController<BijiController>()->totalRowCount(), 22);

        // What the service now holds, 22 cases: pages of 10 over it.
        std::vector<std::int64_t> remaining;
        for (std::int64_t id = 1; id <= 25; ++id)
            if (id != 5 && id != 12 && id != 15)
                remaining.push_back(id);
        const auto servicePage = [&](int pageNo) {
            Json page = pageJson(pageNo, 22, 1, 0);
            for (std::size_t i = std::size_t(pageNo - 1) * 10; i < remaining.size() && i < std::size_t(pageNo) * 10; ++i)
                page["list"].push_back(caseJson(remaining[i]));
            return page;
        };
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), servicePage(2)));
        state.onLoad();
        QVERIFY(waitFooter(state, State::Idle));
        QCOMPARE(world.service.last().json()["pageNo"].get<int>(), 2);
        QCOMPARE(listedIds().size(), 20u);
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), servicePage(3)));
        state.onLoad();
        QVERIFY(waitFooter(state, State::NoMore));
        QCOMPARE(world.service.last().json()["pageNo"].get<int>(), 3);
        QCOMPARE(listedIds(), remaining);
        QCOMPARE(state.cases()->rowCount(), 22);
    }

    // A note stored from the editor joins the 笔记 list at its head and is
    // counted there, so paging lists every note once (the one pushed down to
    // page 2 is not repeated); under another chip the list and its paging stay.
    void aNewNoteJoinsOnlyTheNotesList_data()
    {
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("dataType");
        QTest::newRow("笔记") << 6 << 0;
        QTest::newRow("奇门") << 2 << 4;
    }
    void aNewNoteJoinsOnlyTheNotesList()
    {
        QFETCH(int, chip);
        QFETCH(int, dataType);
        ServiceWorld world;
        State state;
        // What the service holds of the chip's type, newest first.
        std::vector<std::int64_t> stored;
        for (std::int64_t id = 25; id >= 1; --id)
            stored.push_back(id);
        const auto servicePage = [&](int pageNo) {
            Json page = pageJson(pageNo, std::int64_t(stored.size()), 1, 0, dataType);
            for (std::size_t i = std::size_t(pageNo - 1) * 10; i < stored.size() && i < std::size_t(pageNo) * 10; ++i)
                page["list"].push_back(caseJson(stored[i], dataType));
            return page;
        };
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), servicePage(1)));
        state.onTabChanged(chip);
        QVERIFY(waitUntil([&] { return listedIds().size() == 10u; }));

        BijiDetailPageState editor;
        editor.initState({});
        editor.setTitle(QStringLiteral("新笔记"));
        editor.setContent(QStringLiteral("内容"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("新增成功"), 26));
        editor.saveNote();
        QVERIFY(waitUntil([&] { return editor.caseId() == 26 && editor.canSave(); }));
        auto* biji = sharedController<BijiController>();
        if (dataType == 0)
            stored.insert(stored.begin(), 26);
        // The notes list gained the new note at its head; the Qi Men list is as it was.
        const std::vector<std::int64_t> firstPage(stored.begin(), stored.begin() + (dataType == 0 ? 11 : 10));
        QCOMPARE(listedIds(), firstPage);
        QCOMPARE(biji->totalRowCount(), std::int64_t(stored.size()));
        QCOMPARE(state.cases()->rowCount(), int(firstPage.size()));

        for (int pulls = 0; pulls < 5 && state.footerState() != State::NoMore; ++pulls) {
            world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), servicePage(state.pageNo() + 1)));
            state.onLoad();
            QVERIFY(waitUntil([&] { return state.footerState() == State::Idle || state.footerState() == State::NoMore; }));
        }
        QCOMPARE(state.footerState(), int(State::NoMore));
        QCOMPARE(state.pageNo(), 3);
        QCOMPARE(listedIds(), stored);
        QCOMPARE(state.cases()->rowCount(), int(stored.size()));
    }

    // A case inserted from a chart page marks the list stale: 案例 shown from
    // the rail then lists the selected chip's first page again with the search
    // text, as the pull-down does; until then (a page popped back to the
    // library) nothing is sent. A failed listing leaves the list stale.
    void aStaleListIsListedAgainWhenShown()
    {
        ServiceWorld world;
        State state;
        auto* biji = sharedController<BijiController>();
        state.setSearchText(QStringLiteral("abc"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 15, 1, 10, 4)));
        state.onTabChanged(2); // 奇门
        QVERIFY(waitUntil([&] { return listedIds().size() == 10u; }));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(2, 15, 11, 5, 4)));
        state.onLoad();
        QVERIFY(waitFooter(state, State::NoMore));
        QCOMPARE(state.pageNo(), 2);
        QVERIFY(!biji->isListStale());
        biji->libraryShown(); // fresh: nothing to ask
        // A pause kept on purpose: no request may go out within it.
        QTest::qWait(200);
        QCOMPARE(world.service.requests().size(), 2);

        biji->markListStale();
        // A pause kept on purpose: no request may go out within it.
        QTest::qWait(200);
        QCOMPARE(world.service.requests().size(), 2); // popped back to: the list stays
        world.service.enqueue(FakeReply::envelope(500, QStringLiteral("查询失败")));
        biji->libraryShown();
        QVERIFY(waitHeader(state, State::Failed));
        QCOMPARE(world.service.requests().size(), 3);
        QVERIFY(biji->isListStale());
        QCOMPARE(listedIds().size(), 15u);
        QVERIFY(waitHeader(state, State::Idle));

        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 16, 100, 10, 4)));
        biji->libraryShown();
        QVERIFY(waitHeader(state, State::Succeeded));
        QCOMPARE(world.service.requests().size(), 4);
        QCOMPARE(world.service.last().json().dump(), query(2, 1, 4, "abc"));
        QCOMPARE(state.currentTab(), 2);
        QCOMPARE(state.searchText(), QStringLiteral("abc"));
        QCOMPARE(state.pageNo(), 1);
        QCOMPARE(listedIds().front(), 100);
        QCOMPARE(state.footerState(), int(State::Idle)); // 16 stored: page 2 can be asked again
        QVERIFY(!biji->isListStale());

        // A chip's own first page makes the list fresh too.
        biji->markListStale();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 3, 200, 3, 1)));
        state.onTabChanged(0);
        QVERIFY(settle(world.service, 5, [&] { return !biji->isListStale(); }));
        biji->libraryShown();
        // A pause kept on purpose: no request may go out within it.
        QTest::qWait(200);
        QCOMPARE(world.service.requests().size(), 5);

        // The library first built over a stale list lists it at once.
        biji->markListStale();
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 4, 300, 4, 1)));
        State later;
        QVERIFY(world.service.waitForRequests(6));
        QCOMPARE(world.service.last().json()["pageNo"].get<int>(), 1);
        QVERIFY(waitUntil([&] { return listedIds().front() == 300; }));
    }

    void loginStateFollowsTheToken()
    {
        ServiceWorld world;
        State state;
        QVERIFY(!state.isLoggedIn());
        QVERIFY(state.isEmpty());
        QSignalSpy changed(&state, &State::loggedInChanged);
        sharedController<UserSessionController>()->saveToken(QStringLiteral("tok"));
        QVERIFY(state.isLoggedIn());
        QCOMPARE(changed.count(), 1);
        state.openLogin();
        QCOMPARE(sharedController<Navigator>()->currentPath(), QStringLiteral("/login/login"));
    }

    // "最后更新于" carries China time on a machine set to another zone: a
    // refresh at 2024-07-08 16:08 UTC reads 00:08.
    void lastUpdatedIsChinaTime()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "UTC");
        tzset();
        ServiceWorld world;
        State state;
        state.setClockForTesting([] { return qint64(1720454880000); });
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(1, 3, 1, 3)));
        state.onRefresh();
        const bool refreshed = waitHeader(state, State::Succeeded);
        const QString shown = state.lastUpdatedText();
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        QVERIFY(refreshed);
        QCOMPARE(shown, QStringLiteral("最后更新于 00:08"));
    }

    // The overshoot of the list while dragged arms the indicators.
    void pullsArmAndAct()
    {
        ServiceWorld world;
        State state;
        listFirstPage(world.service, state, 15);
        state.onOvershoot(-20);
        QCOMPARE(state.headerText(), QStringLiteral("下拉刷新"));
        state.onOvershoot(-80);
        QCOMPARE(state.headerText(), QStringLiteral("释放开始"));
        state.onOvershoot(-30);
        state.onPullReleased(); // not far enough
        QCOMPARE(state.headerState(), int(State::Idle));
        // A pause kept on purpose: no request may go out within it.
        QTest::qWait(150);
        QCOMPARE(world.service.requests().size(), 1);

        state.onOvershoot(30);
        QCOMPARE(state.footerText(), QStringLiteral("上拉加载"));
        state.onOvershoot(90);
        QCOMPARE(state.footerText(), QStringLiteral("释放开始"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageJson(2, 15, 11, 5)));
        state.onPullReleased();
        QCOMPARE(state.footerState(), int(State::Running));
        QVERIFY(waitFooter(state, State::NoMore));
        QCOMPARE(state.cases()->rowCount(), 15);
    }

    // The list model follows the shared list by the smallest change.
    void modelFollowsTheListByItsChanges()
    {
        ServiceWorld world;
        State state;
        CaseListModel* model = state.cases();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(model, &QAbstractItemModel::rowsRemoved);
        auto* biji = sharedController<BijiController>();
        listFirstPage(world.service, state, 4);
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(inserts.count(), 1);
        biji->insertCaseAtHead(CaseRecord::fromJson(caseJson(9, 1, "新问")));
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(inserts.count(), 2);
        QCOMPARE(model->data(model->index(0), CaseListModel::CaseIdRole).toLongLong(), 9);
        const QVariantList lines = model->data(model->index(0), CaseListModel::LinesRole).toList();
        QCOMPARE(lines.first().toMap().value("text").toString(), QStringLiteral("新问"));
        CaseRecord edited = CaseRecord::fromJson(caseJson(2, 1, "改"));
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
        biji->replaceCaseAt(2, edited);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removes.count(), 0);
    }

    // The same road against the local service: its store, its paging, its
    // search, its refusal of another user's case, then stopped.
    void againstTheLocalService()
    {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        QStringList log;
        auto local = std::make_unique<server::LocalService>([&log](const QString& line) { log.append(line); });
        server::ServiceOptions options;
        options.databasePath = dir.filePath(QStringLiteral("service.sqlite"));
        options.settings.credentialKey = kTestCredentialKey;
        options.settings.passwordIterations = 1000;
        QString error;
        QVERIFY2(local->start(options, &error), qPrintable(error));
        PreferenceStore::instance().resetForTesting();
        QVERIFY(PreferenceStore::instance().init(dir.filePath(QStringLiteral("preferences.ini"))));
        ControllerRegistry::instance().clear();
        RecordingFeedback feedback;
        setServiceFeedback(&feedback);
        ServiceWorld::pointAt(local->baseUrl());
        const auto cleanup = qScopeGuard([] {
            ControllerRegistry::instance().clear();
            setServiceFeedback(nullptr);
            PreferenceStore::instance().resetForTesting();
        });

        const auto account = [&](const std::string& email) {
            auto* login = sharedController<LoginController>();
            std::optional<bool> sent;
            login->sendEmailCode(requestbodies::sendEmailCode(email, 1), nullptr, [&](bool done) { sent = done; });
            QVERIFY(waitUntil([&] { return sent.has_value(); }) && *sent);
            const QRegularExpression pattern(QStringLiteral("e-mail code for %1 \\(.*\\): (\\d{4})$")
                                                 .arg(QRegularExpression::escape(QString::fromStdString(email))));
            QString code;
            for (const QString& line : log)
                if (const auto match = pattern.match(line); match.hasMatch())
                    code = match.captured(1);
            std::optional<int> registered;
            login->registerByEmail(requestbodies::emailRegister("secret1", email, code.toStdString()), nullptr,
                                   [&](const ApiResponse<UserInfo>& reply) { registered = reply.code; });
            QVERIFY(waitUntil([&] { return registered.has_value(); }));
            std::optional<int> loggedIn;
            login->loginByEmail(requestbodies::emailLogin("secret1", email), nullptr,
                                [&](const ApiResponse<UserInfo>& reply) { loggedIn = reply.code; });
            QVERIFY(waitUntil([&] { return loggedIn.has_value(); }));
            QCOMPARE(*loggedIn, 200);
        };
        auto* biji = sharedController<BijiController>();
        const auto insert = [&](int dataType, const std::string& wenShi) -> std::int64_t {
            std::optional<std::int64_t> id;
            biji->insertCase(requestbodies::insertCase(dataType, wenShi, "", Json::object()), nullptr,
                             [&](const IntResponse& reply) { id = reply.data.value_or(-1); });
            (void)waitUntil([&] { return id.has_value(); });
            return id.value_or(-1);
        };

        account("other@example.com");
        const std::int64_t othersCase = insert(4, "别人的");
        account("reader@example.com");
        for (int i = 0; i < 15; ++i)
            insert(1, i % 5 == 0 ? "abc 问 " + std::to_string(i) : "问 " + std::to_string(i));
        insert(4, "奇门一");

        State state;
        state.onTabChanged(0);
        QVERIFY(waitUntil([&] { return state.cases()->rowCount() == 10; }));
        state.onLoad();
        QVERIFY(waitFooter(state, State::NoMore));
        QCOMPARE(state.cases()->rowCount(), 15);
        QCOMPARE(state.pageNo(), 2);

        state.setSearchText(QStringLiteral("abc"));
        state.onSearch(QStringLiteral("abc"));
        QVERIFY(waitUntil([&] { return state.cases()->rowCount() == 3; }));
        state.onTabChanged(2); // 奇门 with abc: none
        QVERIFY(waitUntil([&] { return state.isEmpty(); }));
        state.setSearchText({});
        state.onTabChanged(2);
        QVERIFY(waitUntil([&] { return state.cases()->rowCount() == 1; }));

        // Another user's case cannot be deleted: rows and ticks stay.
        CaseRecord foreign = CaseRecord::blank(othersCase);
        foreign.dataType = 4;
        biji->insertCaseAtHead(foreign);
        state.enterDeleteMode();
        state.setTicked(othersCase, true);
        state.deleteSelected();
        QVERIFY(waitUntil([&] { return feedback.toasts.contains(QStringLiteral("无权删除他人的案例")); }));
        // A pause kept on purpose: the refused delete leaves the list as it was.
        QTest::qWait(30);
        QCOMPARE(state.cases()->rowCount(), 2);
        QCOMPARE(state.tickedCount(), 1);
        QVERIFY(state.deleteMode());
        state.setTicked(othersCase, false);
        state.setTicked(biji->rows().at(1).caseId, true);
        state.deleteSelected();
        QVERIFY(waitUntil([&] { return !state.deleteMode(); }));
        QCOMPARE(state.cases()->rowCount(), 1);
        state.onTabChanged(2);
        QVERIFY(waitUntil([&] { return state.isEmpty(); }));

        // The service stops: both pulls end as failures.
        state.onTabChanged(0);
        QVERIFY(waitUntil([&] { return state.cases()->rowCount() == 10; }));
        local.reset();
        state.onRefresh();
        QVERIFY(waitHeader(state, State::Failed));
        state.onLoad();
        QVERIFY(waitFooter(state, State::Failed));
        QCOMPARE(state.cases()->rowCount(), 10);
        QCOMPARE(state.pageNo(), 1);
    }
};

QTEST_GUILESS_MAIN(LibraryPageTest)
#include "library_page_test.moc"
