// Saving and opening cases on the chart pages end to end: the application's
// real client and controllers against a running `ovantu-service`.

#include "CasePageKinds.h"
#include "ClientWorld.h"

#include <QTest>

using namespace ovantu;
using namespace ovantu::testing;
using ovantu::server::testing::ClientWorld;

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

class CaseBindingE2eTest : public QObject {
    Q_OBJECT
private slots:
    void saves_data();
    void saves();
    void loadsTakeTheRecordsInputs();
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

// The loads of the table: each page takes its record's inputs, and a loaded
// case cast again and saved changes only the texts on the service.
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
        s->saveCase();
        QVERIFY(saveEnded(k.binding(page.get())));
        const auto stored = world.fetch(id);
        QVERIFY(stored);
        QCOMPARE(stored->wenShi, std::string("再问"));
        QVERIFY(sameRecord(stored->caseInfo, record));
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
        s->saveCase();
        QVERIFY(saveEnded(k.binding(page.get())));
        const auto stored = world.fetch(id);
        QVERIFY(stored);
        QCOMPARE(stored->duanYu, std::string("后记"));
        QVERIFY(sameRecord(stored->caseInfo, record));
    }
}

QTEST_MAIN(CaseBindingE2eTest)
#include "case_binding_e2e_test.moc"
