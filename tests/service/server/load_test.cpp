/*
 * Keeps many overlapping calls from one logged-in client open at once and checks that each gets
 * its answer and no row goes missing. Callbacks count the answers and collect the new ids while
 * the test waits. One final list is then compared with those ids.
 */
#include "ClientWorld.h"

#include <QTest>

#include <set>

using namespace ovantu;
using namespace ovantu::server::testing;

namespace {

constexpr int kInserts = 200;

} // namespace

// 200 inserts and 200 list queries from the client, all in flight together
// against one service on loopback: every insert is listed afterwards.
class LoadTest : public QObject {
    Q_OBJECT
private slots:
    void concurrentInsertsAndListsLoseNothing()
    {
        ClientWorld world;
        QVERIFY(world.registerAccount("load@example.com", "abc123"));
        QVERIFY(world.logIn("load@example.com", "abc123"));
        auto* biji = sharedController<BijiController>();

        std::set<std::int64_t> inserted;
        int answeredInserts = 0;
        int answeredLists = 0;
        for (int i = 0; i < kInserts; ++i) {
            const nlohmann::ordered_json chart{{"index", i}};
            // The index makes each wenShi different, so the set of questions further down shrinks
            // if two inserts end up with the same text.
            biji->insertCase(requestbodies::insertCase(1, "并发" + std::to_string(i), "", chart), nullptr,
                             [&](const IntResponse& response) {
                                 ++answeredInserts;
                                 // An answer without an id still counts as answered: the wait can
                                 // end, and the size check then reports the missing id.
                                 if (response.data)
                                     inserted.insert(*response.data);
                             });
            biji->fetchCaseList(requestbodies::caseListQuery(1, 1, 10, 1, ""), nullptr,
                                [&](const ApiResponse<CasePage>&) { ++answeredLists; });
        }
        QVERIFY(waitUntil([&] { return answeredInserts == kInserts && answeredLists == kInserts; }, 60000));
        QCOMPARE(static_cast<int>(inserted.size()), kInserts);
        QVERIFY(world.feedback.toasts.isEmpty());

        // A page of 1000 rows holds all 200, so one fetch is enough for comparing the full sets.
        QVERIFY(world.loadList(1, 1000));
        std::set<std::int64_t> listed;
        std::set<std::string> questions;
        for (const CaseRecord& record : biji->rows()) {
            listed.insert(record.caseId);
            questions.insert(record.wenShi);
        }
        QCOMPARE(listed, inserted);
        QCOMPARE(static_cast<int>(questions.size()), kInserts);
        QCOMPARE(biji->page().totalRowCount, kInserts);
    }
};

QTEST_GUILESS_MAIN(LoadTest)
#include "load_test.moc"
