// Saving and opening cases on the chart pages end to end: the application's
// real client and controllers against a running `ovantu-service`.

#include "CasePageKinds.h"
#include "ClientWorld.h"
#include "Deadline.h"
#include "QmlWarnings.h"
#include "cases/pages/CaseLibraryPageState.h"
#include "frame/FeedbackServices.h"

#include <QDateTime>
#include <QTest>

using namespace ovantu;
using namespace ovantu::testing;
using ovantu::server::testing::ClientWorld;
using ovantu::testsupport::deadline;

namespace {

bool sameRecord(const Json& a, const Json& b)
{
    return nlohmann::json(a) == nlohmann::json(b);
}

bool saveEnded(CaseBinding* binding)
{
    return waitUntil([binding] { return !binding->isSaving(); });
}

bool loadEnded(CaseBinding* binding)
{
    return waitUntil([binding] { return !binding->isLoading(); });
}

void signIn(ClientWorld& world)
{
    QVERIFY(world.registerAccount("cases@example.com", "abc123"));
    QVERIFY(world.logIn("cases@example.com", "abc123"));
}

// Opens the stored case `caseId` in a new page of `kind`, as the library does from `row`.
std::unique_ptr<QObject> openCase(const CasePageKind& kind, std::int64_t caseId, int row)
{
    auto page = kind.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", qint64(caseId)}, {"index", row}});
    CaseBinding* binding = kind.binding(page.get());
    if (!loadEnded(binding) || !binding->isLoaded())
        return nullptr;
    return page;
}

} // namespace

// The page's 保存 stored a new case holding `recast` and the question; the
// case it had opened (`oldId`, question "问") is as it was stored.
void expectSavedAsNew(ClientWorld& world, CaseBinding* binding, std::int64_t oldId, const Json& stored,
                      const Json& recast, const std::string& question)
{
    QVERIFY(nlohmann::json(recast) != nlohmann::json(stored));
    QVERIFY(binding->caseId() != 0 && binding->caseId() != oldId);
    const auto old = world.fetch(oldId);
    QVERIFY(old);
    QCOMPARE(old->wenShi, std::string("问"));
    QVERIFY(sameRecord(old->caseInfo, stored));
    const auto added = world.fetch(binding->caseId());
    QVERIFY(added);
    QCOMPARE(added->wenShi, question);
    QVERIFY(sameRecord(added->caseInfo, recast));
}

class CaseBindingE2eTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void saves_data();
    void saves();
    void loadsTakeTheRecordsInputs();
    void changedChartsBecomeNewCases();
    void aStartWithAStoredLoginListsNewestFirst();
};

void CaseBindingE2eTest::saves_data()
{
    QTest::addColumn<int>("kind");
    for (int i = 0; i < int(casePageKinds().size()); ++i)
        QTest::newRow(casePageKinds()[std::size_t(i)].name) << i;
}

// Per page: pushed with id 0, the first 保存 stores a case of the page's type
// with its chart record, the second changes only the texts; opened from row 3
// of the list, 保存 updates that case and row 3 shows the new question.
void CaseBindingE2eTest::saves()
{
    QFETCH(int, kind);
    const CasePageKind& k = casePageKinds()[std::size_t(kind)];
    ClientWorld world;
    signIn(world);

    auto page = k.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 0}, {"index", 0}});
    CaseBinding* binding = k.binding(page.get());
    const Json record = k.record(page.get());
    setTexts(k, page.get(), QStringLiteral("第一问"), QString());
    save(page.get());
    QVERIFY(saveEnded(binding));
    const std::int64_t id = binding->caseId();
    QVERIFY(id != 0);
    auto stored = world.fetch(id);
    QVERIFY(stored);
    QCOMPARE(stored->dataType, k.dataType);
    QCOMPARE(stored->wenShi, std::string("第一问"));
    QCOMPARE(stored->duanYu, std::string());
    QVERIFY(sameRecord(stored->caseInfo, record));

    setTexts(k, page.get(), QStringLiteral("第二问"), QStringLiteral("断语"));
    save(page.get());
    QVERIFY(saveEnded(binding));
    QCOMPARE(binding->caseId(), id);
    stored = world.fetch(id);
    QVERIFY(stored);
    QCOMPARE(stored->wenShi, std::string("第二问"));
    QCOMPARE(stored->duanYu, std::string("断语"));
    QVERIFY(sameRecord(stored->caseInfo, record));

    // Five more cases, listed; the page opened from row 3 updates its case and row.
    for (int i = 0; i < 5; ++i)
        QVERIFY(world.insert(k.dataType, "列" + std::to_string(i), record));
    QVERIFY(world.loadList(k.dataType));
    auto* biji = sharedController<BijiController>();
    QVERIFY(biji->rows().size() >= 6);
    const CaseRecord row3 = biji->rows()[3];
    std::vector<std::string> others;
    for (const CaseRecord& row : biji->rows())
        others.push_back(row.wenShi);
    auto opened = openCase(k, row3.caseId, 3);
    QVERIFY(opened);
    QCOMPARE(questionOf(k, opened.get()), QString::fromStdString(row3.wenShi));
    setTexts(k, opened.get(), QStringLiteral("新的问题"), QStringLiteral("新的断语"));
    save(opened.get());
    QVERIFY(saveEnded(k.binding(opened.get())));
    others[3] = "新的问题";
    std::vector<std::string> now;
    for (const CaseRecord& row : biji->rows())
        now.push_back(row.wenShi);
    QCOMPARE(now, others);
    stored = world.fetch(row3.caseId);
    QVERIFY(stored);
    QCOMPARE(stored->wenShi, std::string("新的问题"));
    QVERIFY(sameRecord(stored->caseInfo, row3.caseInfo));
}

// The loads of the table: each page takes its record's inputs; a loaded case
// cast again and saved is stored as a new case, the old one left as it was.
void CaseBindingE2eTest::loadsTakeTheRecordsInputs()
{
    ClientWorld world;
    signIn(world);
    const auto& kinds = casePageKinds();
    const auto insert = [&world](const CasePageKind& k, const Json& record) {
        const auto id = world.insert(k.dataType, "问", record);
        return id.value_or(0);
    };

    { // Qi Men: 寄宫 1 and 飞盘 with the flag set; re-cast, then saved.
        const CasePageKind& k = kinds[4];
        Json record = freshRecord(k);
        record["attachType"] = 1;
        record["panType"] = 2;
        const auto id = insert(k, record);
        auto page = openCase(k, id, 0);
        QVERIFY(page);
        auto* s = as<qimen::pages::QiMenChartPageState>(page.get());
        QCOMPARE(s->attachType(), 1);
        QCOMPARE(s->panType(), 2);
        QVERIFY(s->isFp());
        QCOMPARE(s->palaces().size(), 9);
        s->setJuType(1);
        s->onCastNow();
        QCOMPARE(s->juType(), 1);
        s->setQuestion(QStringLiteral("再问"));
        const Json recast = k.record(page.get());
        s->saveCase();
        QVERIFY(saveEnded(k.binding(page.get())));
        expectSavedAsNew(world, k.binding(page.get()), id, record, recast, "再问");
    }
    { // BaZi: the gender from xb.
        const CasePageKind& k = kinds[0];
        Json record = freshRecord(k);
        record["xb"] = "2";
        auto page = openCase(k, insert(k, record), 0);
        QVERIFY(page);
        auto* s = as<bazi::pages::BaZiChartPageState>(page.get());
        QCOMPARE(s->gender(), 2);
        QCOMPARE(s->openingGender(), 2);
        QCOMPARE(s->pillarLabel(), QStringLiteral("坤造"));
    }
    { // Da Liu Ren: the noble choice the record holds; without one, 3 and 1.
        const CasePageKind& k = kinds[2];
        Json record = freshRecord(k);
        record["guirenfun"] = 2;
        record["guiren"] = 2;
        auto page = openCase(k, insert(k, record), 0);
        QVERIFY(page);
        auto* s = as<liurenpages::LiuRenChartPageState>(page.get());
        QCOMPARE(s->helpmanMode(), 2);
        QCOMPARE(s->helpmanType(), 2);
        record.erase("guirenfun");
        record.erase("guiren");
        auto older = openCase(k, insert(k, record), 0);
        QVERIFY(older);
        s = as<liurenpages::LiuRenChartPageState>(older.get());
        QCOMPARE(s->helpmanMode(), 3);
        QCOMPARE(s->helpmanType(), 1);
    }
    { // Jin Kou: flag 0 (the 年命 row from the stored list) and the stored type's text.
        const CasePageKind& k = kinds[1];
        Json record = freshRecord(k);
        record["type"] = 3;
        record["sc"] = 5;
        record["guazhu1"] = Json::array({1, 4});
        auto page = openCase(k, insert(k, record), 0);
        QVERIFY(page);
        auto* s = as<jinkoupages::JinKouChartPageState>(page.get());
        QCOMPARE(s->castType(), 3);
        QCOMPARE(s->dataTypeText(), QStringLiteral("报数起课"));
        QCOMPARE(s->sc(), 5);
        QVERIFY(!s->nianMing1().value(0).isEmpty());
    }
    { // Mei Hua: a 报数 case of 5 and 8 shows their casting text; the new record holds 0 for them.
        const CasePageKind& k = kinds[5];
        const Json record = freshRecord(k);
        QCOMPARE(record["n1"].get<int>(), 5);
        QCOMPARE(record["n2"].get<int>(), 8);
        auto page = openCase(k, insert(k, record), 0);
        QVERIFY(page);
        auto* s = as<meihuapages::MieHuaPageState>(page.get());
        QCOMPARE(s->castType(), 3);
        QVERIFY(s->castingText().contains(QLatin1Char('5')));
        QVERIFY(s->castingText().contains(QLatin1Char('8')));
        QCOMPARE(s->chartRecord().value("n1").toInt(), 0);
        QCOMPARE(s->chartRecord().value("n2").toInt(), 0);
        QVERIFY(!s->chart().mainName.empty());
    }
    { // Liu Yao: timet, dry and both 卦主; re-cast, then saved.
        const CasePageKind& k = kinds[3];
        Json record = freshRecord(k);
        record["timet"] = 2;
        record["dry"] = Json::array({0, 2, 0, 0, 6});
        record["guazhu1"] = Json::array({1, 3});
        record["guazhu2"] = Json::array({2, 5});
        const auto id = insert(k, record);
        auto page = openCase(k, id, 0);
        QVERIFY(page);
        auto* s = as<liuyaopages::LiuYaoChartPageState>(page.get());
        QCOMPARE(s->dateMode(), 2);
        QCOMPARE(s->chosenPillars(), (QVariantList{0, 2, 0, 0, 6}));
        QCOMPARE(s->guazhu1Picker(), (QVariantList{1, 3}));
        QCOMPARE(s->guazhu2Picker(), (QVariantList{2, 5}));
        QVERIFY(!s->guazhu1Texts().value(0).isEmpty());
        QVERIFY(s->castLiuYao(2, 1720454885000.0, {1, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 0, 0}));
        s->setAnalysis(QStringLiteral("后记"));
        const Json recast = k.record(page.get());
        s->saveCase();
        QVERIFY(saveEnded(k.binding(page.get())));
        expectSavedAsNew(world, k.binding(page.get()), id, record, recast, "问");
        QCOMPARE(world.fetch(k.binding(page.get())->caseId())->duanYu, std::string("后记"));
    }
}

namespace {

QString lastToast()
{
    return sharedController<ToastService>()->text();
}

// The number of stored cases of a type, as the service counts them.
std::int64_t storedCount(ClientWorld& world, int dataType)
{
    return world.loadList(dataType) ? sharedController<BijiController>()->totalRowCount() : -1;
}

} // namespace

// A held case whose chart changed is stored as a new case that reopens at the
// chart shown; a change of the texts alone updates; the library lists the new
// case when it is next shown from the rail.
void CaseBindingE2eTest::changedChartsBecomeNewCases()
{
    ClientWorld world;
    signIn(world);
    const CasePageKind& bazi = casePageKinds()[0];
    const CasePageKind& jinKou = casePageKinds()[1];

    // BaZi saved, stepped two hours, saved.
    auto page = bazi.make();
    initPage(page.get(), {{"isNavigated", true}, {"id", 0}, {"index", 0}});
    CaseBinding* binding = bazi.binding(page.get());
    const Json first = bazi.record(page.get());
    save(page.get());
    QVERIFY(saveEnded(binding));
    const std::int64_t firstId = binding->caseId();
    QVERIFY(firstId != 0);
    bazi.step(page.get(), true);
    const Json stepped = bazi.record(page.get());
    save(page.get());
    QVERIFY(saveEnded(binding));
    const std::int64_t secondId = binding->caseId();
    QVERIFY(secondId != 0 && secondId != firstId);
    QCOMPARE(lastToast(), QStringLiteral("已另存为新案例"));
    auto stored = world.fetch(firstId);
    QVERIFY(stored && sameRecord(stored->caseInfo, first));
    auto reopened = openCase(bazi, secondId, 0);
    QVERIFY(reopened);
    QVERIFY(sameRecord(bazi.record(reopened.get()), stepped));

    // A BaZi case opened and stepped: a third case at the stepped moment.
    auto opened = openCase(bazi, firstId, 0);
    QVERIFY(opened);
    bazi.step(opened.get(), true);
    save(opened.get());
    CaseBinding* openedBinding = bazi.binding(opened.get());
    QVERIFY(saveEnded(openedBinding));
    const std::int64_t thirdId = openedBinding->caseId();
    QVERIFY(thirdId != 0 && thirdId != firstId && thirdId != secondId);
    QCOMPARE(lastToast(), QStringLiteral("已另存为新案例"));
    reopened = openCase(bazi, thirdId, 0);
    QVERIFY(reopened);
    QVERIFY(sameRecord(bazi.record(reopened.get()), stepped));
    QCOMPARE(storedCount(world, bazi.dataType), 3);

    // The texts alone: one update and no insert.
    setTexts(bazi, opened.get(), QStringLiteral("只改问题"), QString());
    save(opened.get());
    QVERIFY(saveEnded(openedBinding));
    QCOMPARE(openedBinding->caseId(), thirdId);
    QCOMPARE(storedCount(world, bazi.dataType), 3);
    stored = world.fetch(thirdId);
    QVERIFY(stored);
    QCOMPARE(stored->wenShi, std::string("只改问题"));
    QVERIFY(sameRecord(stored->caseInfo, stepped));

    // A Jin Kou case opened and re-cast from its menu: two cases.
    const auto jinKouId = world.insert(jinKou.dataType, "金口问", freshRecord(jinKou));
    QVERIFY(jinKouId);
    auto jinKouPage = openCase(jinKou, *jinKouId, 0);
    QVERIFY(jinKouPage);
    jinKou.step(jinKouPage.get(), true);
    const Json recast = jinKou.record(jinKouPage.get());
    save(jinKouPage.get());
    QVERIFY(saveEnded(jinKou.binding(jinKouPage.get())));
    QCOMPARE(lastToast(), QStringLiteral("已另存为新案例"));
    QCOMPARE(storedCount(world, jinKou.dataType), 2);
    reopened = openCase(jinKou, jinKou.binding(jinKouPage.get())->caseId(), 0);
    QVERIFY(reopened);
    QVERIFY(sameRecord(jinKou.record(reopened.get()), recast));

    // The library under 八字, then one more case saved: shown from the rail, it lists it.
    CaseLibraryPageState library;
    library.onTabChanged(4); // 八字
    QVERIFY(waitUntil([&] { return library.cases()->rowCount() == 3; }));
    bazi.step(opened.get(), true);
    save(opened.get());
    QVERIFY(saveEnded(openedBinding));
    const std::int64_t fourthId = openedBinding->caseId();
    QCOMPARE(library.cases()->rowCount(), 3);
    sharedController<BijiController>()->libraryShown();
    QVERIFY(waitUntil([&] { return library.cases()->rowCount() == 4; }));
    QCOMPARE(sharedController<BijiController>()->rows().front().caseId, fourthId);
    QCOMPARE(library.currentTab(), 4);
}

// A start with a stored login lists its first page with createdTm 2, as
// the client always has: the service lists the newest case first for it too.
void CaseBindingE2eTest::aStartWithAStoredLoginListsNewestFirst()
{
    ClientWorld world;
    signIn(world);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 12; ++i) {
        const auto id = world.insert(1, "问" + std::to_string(i), std::nullopt);
        QVERIFY(id);
        ids.push_back(*id);
        // The next case is made in a later millisecond, so the order by creation time is certain.
        const qint64 madeAt = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() > madeAt, deadline());
    }
    world.connectClient(); // a new start over the stored session
    QVERIFY(sharedController<UserSessionController>()->isLoggedIn());
    auto* biji = sharedController<BijiController>();
    QCOMPARE(biji->createdTm(), 2);
    QVERIFY(waitUntil([biji] { return biji->rows().size() == 10u; }));
    std::vector<std::int64_t> listed;
    for (const CaseRecord& row : biji->rows())
        listed.push_back(row.caseId);
    QCOMPARE(listed, std::vector<std::int64_t>(ids.rbegin(), ids.rbegin() + 10));
}

QTEST_MAIN(CaseBindingE2eTest)
#include "case_binding_e2e_test.moc"
