/*
 * Lets one test body run against six page state classes whose property names and calls differ. A
 * test takes an entry from casePageKinds(), builds the page with make, starts it with initPage,
 * then changes it through setTexts, save or the entry's own functions and reads the outcome
 * through record and binding. Charts are compared as JSON, so no test needs the classes' own
 * record types. The page has to be started before its record means anything, and optional
 * functions in an entry have to be tested before they are called.
 */
#pragma once

// The chart pages that save and open cases, driven alike through their
// properties and invokables, for tables over the pages.

#include "bazi/pages/BaZiChartPageState.h"
#include "jinkou/pages/JinKouChartPageState.h"
#include "liuren/pages/LiuRenChartPageState.h"
#include "liuyao/pages/LiuYaoChartPageState.h"
#include "meihua/pages/MieHuaPageState.h"
#include "qimen/pages/QiMenChartPageState.h"
#include "service/CaseBinding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovantu::testing {

using Json = nlohmann::ordered_json;

// Goes through compact JSON text because the two libraries share no type. QJsonObject sorts its
// keys, so the result doesn't keep the order a chart's own toJson() writes; compare such records
// without regard to key order.
inline Json jsonOf(const QVariantMap& map)
{
    return Json::parse(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact).toStdString());
}

struct CasePageKind {
    const char* name;
    int dataType;
    // Must match the page's declared property name exactly. With a wrong name, setProperty would
    // create a dynamic property and property() would read it back, so the helpers would agree with
    // each other while the page saw nothing.
    const char* questionProperty;
    const char* judgementProperty;
    std::function<std::unique_ptr<QObject>()> make;
    std::function<CaseBinding*(QObject*)> binding;
    std::function<Json(QObject*)> record;
    // The page shows no chart.
    std::function<bool(QObject*)> chartEmpty;
    // 重置, where the page has it.
    std::function<void(QObject*)> reset;
    // A record this page's reader refuses for a value out of range.
    std::function<void(Json&)> outOfRange;
    // A key whose absence the reader refuses.
    const char* requiredKey = "time";
    // The page's first cast, where its start casts nothing of its own.
    std::function<void(QObject*)> castFirst = {};
    // A step of two hours (later or back), where the page changes the chart of
    // the case it holds without 重置.
    std::function<void(QObject*, bool later)> step = {};
};

// Calls by name, so the page needs an invokable initState taking a QVariantMap. A failed QVERIFY
// returns from this helper only: the test is marked as failed, but its caller goes on.
inline void initPage(QObject* page, const QVariantMap& arguments)
{
    QVERIFY(QMetaObject::invokeMethod(page, "initState", Q_ARG(QVariantMap, arguments)));
}

inline QString questionOf(const CasePageKind& kind, QObject* page)
{
    return page->property(kind.questionProperty).toString();
}

inline QString judgementOf(const CasePageKind& kind, QObject* page)
{
    return page->property(kind.judgementProperty).toString();
}

inline void setTexts(const CasePageKind& kind, QObject* page, const QString& question, const QString& judgement)
{
    page->setProperty(kind.questionProperty, question);
    page->setProperty(kind.judgementProperty, judgement);
}

// Only starts the save. Callers wait until the binding is no longer saving before they read the
// case id or fetch the stored case.
inline void save(QObject* page)
{
    QVERIFY(QMetaObject::invokeMethod(page, "saveCase"));
}

template <typename T>
T* as(QObject* page)
{
    // The cast is unchecked, so the functions of an entry may only be given a page built by the
    // same entry's make.
    return static_cast<T*>(page);
}

// The order of the entries is part of the contract: tests pick pages by index, 0 for BaZi up to 5
// for MeiHua, so a new page belongs at the end. The names are also looked up as text and must stay
// in step with the QML page table.
inline const std::vector<CasePageKind>& casePageKinds()
{
    using bazi::pages::BaZiChartPageState;
    using jinkoupages::JinKouChartPageState;
    using liurenpages::LiuRenChartPageState;
    using liuyaopages::LiuYaoChartPageState;
    using meihuapages::MieHuaPageState;
    using qimen::pages::QiMenChartPageState;
    // Entries are filled by position, so an empty {} holds the place of a function the page lacks.
    // Leaving one out would shift the later functions into the wrong fields. Calling an empty
    // std::function throws std::bad_function_call.
    static const std::vector<CasePageKind> kinds{
        {"BaZi", 5, "question", "judgement", [] { return std::make_unique<BaZiChartPageState>(); },
         [](QObject* p) { return as<BaZiChartPageState>(p)->caseBinding(); },
         [](QObject* p) { return jsonOf(as<BaZiChartPageState>(p)->chartRecord()); },
         [](QObject* p) { return as<BaZiChartPageState>(p)->daYunList().isEmpty(); }, {},
         [](Json& r) { r["time"] = -3000000000000LL; }, // 1874
         "time", {},
         [](QObject* p, bool later) {
             later ? as<BaZiChartPageState>(p)->castLater() : as<BaZiChartPageState>(p)->castEarlier();
         }},
        {"JinKou", 6, "questionText", "judgementText", [] { return std::make_unique<JinKouChartPageState>(); },
         [](QObject* p) { return as<JinKouChartPageState>(p)->caseBinding(); },
         [](QObject* p) { return jsonOf(as<JinKouChartPageState>(p)->chartRecordMap()); },
         [](QObject* p) { return as<JinKouChartPageState>(p)->baziList().isEmpty(); }, {},
         [](Json& r) { r["df"] = 12; }, "time", {},
         // The menu's re-casts.
         [](QObject* p, bool later) {
             later ? as<JinKouChartPageState>(p)->castLater() : as<JinKouChartPageState>(p)->castEarlier();
         }},
        {"LiuRen", 2, "questionText", "notesText", [] { return std::make_unique<LiuRenChartPageState>(); },
         [](QObject* p) { return as<LiuRenChartPageState>(p)->caseBinding(); },
         [](QObject* p) { return jsonOf(as<LiuRenChartPageState>(p)->chartRecordMap()); },
         [](QObject* p) {
             // Nothing of the present either: no date, month general or lesson link.
             auto* s = as<LiuRenChartPageState>(p);
             // All four must hold, so a page that cleared its plate but kept the date or month
             // general doesn't count as empty.
             return s->tianPan().isEmpty() && s->castDateText().isEmpty() && s->monthWillText().isEmpty()
                 && s->emptyChart();
         },
         [](QObject* p) { as<LiuRenChartPageState>(p)->onReset(); }, [](Json& r) { r["yj"] = 12; }},
        {"LiuYao", 1, "question", "analysis", [] { return std::make_unique<LiuYaoChartPageState>(); },
         [](QObject* p) { return as<LiuYaoChartPageState>(p)->caseBinding(); },
         [](QObject* p) { return jsonOf(as<LiuYaoChartPageState>(p)->chartRecord()); },
         [](QObject* p) { return as<LiuYaoChartPageState>(p)->zhuGuaArrText().isEmpty(); },
         [](QObject* p) { as<LiuYaoChartPageState>(p)->onReset(); }, [](Json& r) { r["timet"] = 3; }},
        {"QiMen", 4, "question", "judgement", [] { return std::make_unique<QiMenChartPageState>(); },
         [](QObject* p) { return as<QiMenChartPageState>(p)->caseBinding(); },
         [](QObject* p) { return jsonOf(as<QiMenChartPageState>(p)->chartRecordMap()); },
         [](QObject* p) {
             auto* s = as<QiMenChartPageState>(p);
             return s->palaces().isEmpty() && s->castDateText().isEmpty();
         },
         [](QObject* p) { as<QiMenChartPageState>(p)->resetParams(); }, [](Json& r) { r["juType"] = 7; }},
        {"MeiHua", 3, "question", "analysis", [] { return std::make_unique<MieHuaPageState>(); },
         [](QObject* p) { return as<MieHuaPageState>(p)->caseBinding(); },
         [](QObject* p) { return jsonOf(as<MieHuaPageState>(p)->chartRecord()); },
         [](QObject* p) { return as<MieHuaPageState>(p)->tiles().isEmpty(); }, {},
         [](Json& r) { r["sg"] = "9"; }, "sg",
         // 报数 with 5 and 8 at 2024-07-09 00:08 China Standard Time.
         [](QObject* p) { as<MieHuaPageState>(p)->castMeihua(3, 1720454880000.0, 5, 8, 1, {}, 5, 8, 0, 0); },
         [](QObject* p, bool later) {
             later ? as<MieHuaPageState>(p)->castLater() : as<MieHuaPageState>(p)->castEarlier();
         }},
    };
    return kinds;
}

// A stored case of `kind` holding `caseInfo`.
inline Json storedCase(std::int64_t caseId, int dataType, const std::string& wenShi, const std::string& duanYu,
                       const Json& caseInfo)
{
    // Starting from a blank record supplies the remaining keys. caseInfo is stored unchecked, so a
    // record altered by outOfRange or lacking its requiredKey can be passed on purpose.
    Json record = CaseRecord::blank(caseId).toJson();
    record["dataType"] = dataType;
    record["wenShi"] = wenShi;
    record["duanYu"] = duanYu;
    record["caseInfo"] = caseInfo;
    return record;
}

// The chart record of a fresh page of `kind` (the present moment's chart).
inline Json freshRecord(const CasePageKind& kind)
{
    auto page = kind.make();
    initPage(page.get(), {});
    // MeiHua is the entry that needs this: starting it casts nothing, so its record would hold no
    // chart. The cast has to come after initPage and before the record is read.
    if (kind.castFirst)
        kind.castFirst(page.get());
    // Returned by value, so it outlives the page destroyed here. Other pages cast at the present
    // moment, so two calls can differ; keep one result when comparing.
    return kind.record(page.get());
}

} // namespace ovantu::testing
