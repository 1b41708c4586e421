#pragma once
// What the tables of openers (a row pressed once, a row double-clicked)
// share: the case list and the case the fake service answers with, the
// states whose readable values a press must leave as they were, and the
// context the rows are pressed in.

#include "AppFixture.h"
#include "CasePageKinds.h"
#include "FakeService.h"
#include "RowOpening.h"
#include "Settle.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/SettingsController.h"

#include <QList>
#include <QObject>
#include <QQuickWindow>
#include <QString>

#include <nlohmann/json.hpp>

namespace ovantu::testsupport {

inline const QString kCaseList = QStringLiteral("/tessorCase/getTessorCaseList");

// The service's answer to a case list query holding `cases`.
inline ovantu::testing::FakeReply caseListReply(const nlohmann::ordered_json& cases)
{
    auto page = nlohmann::ordered_json::parse(
        R"({"pageNo":1,"totalPage":1,"rowCntPerPage":10,"order":null,"condition":null})");
    page["totalRowCount"] = cases.size();
    page["list"] = cases;
    return ovantu::testing::FakeReply::envelope(200, QStringLiteral("操作成功"), page);
}

// `count` stored cases as the case list shows them, ids from 100, of each
// kind in turn.
inline nlohmann::ordered_json caseRecords(int count)
{
    auto cases = nlohmann::ordered_json::array();
    for (int n = 0; n < count; ++n) {
        auto record = nlohmann::ordered_json::parse(
            R"({"pageNo":1,"pageSize":10,"userId":1,"wenShi":"问事","duanYu":"断语","viewInfo":null,
                "caseInfo":{"time":1700000000000},"createdTm":1700000000000,"updatedTm":1700000000000,"isFlag":1})");
        record["caseId"] = 100 + n;
        record["dataType"] = n % 7;
        cases.push_back(record);
    }
    return cases;
}

// The page and panel states of the window, and the shared ones. A sheet's or
// dialog's own state changes with what it shows, and is not one of them.
inline QList<QObject*> pageStates(QQuickWindow* window)
{
    QObjectList all;
    settledetail::collect(window->contentItem(), all);
    QList<QObject*> states;
    for (QObject* object : all) {
        const QString type = QString::fromLatin1(object->metaObject()->className());
        if (!type.endsWith(QStringLiteral("State")) || type.startsWith(QStringLiteral("QQuick")))
            continue;
        if (type.contains(QStringLiteral("Sheet")) || type.contains(QStringLiteral("Dialog"))
            || type.contains(QStringLiteral("LessonView")))
            continue;
        states.append(object);
    }
    states << sharedController<BaseController>() << sharedController<SettingsController>();
    return states;
}

// The route of the page that opens a stored case, by its data type.
inline const char* const kCaseRoutes[] = {"/biji_detail/biji_detail", "/liuyao/detail", "/liuren/detail",
                                          "/meihua/detail",           "/qimen/detail",  "/bazi/detail",
                                          "/jinkou/detail"};

// The service answers a case page's query with a stored case of `kind`.
inline void answerStoredCase(ovantu::testing::FakeService& service, int kind)
{
    auto stored = ovantu::testing::storedCase(100 + kind, kind, "问事", "断语", nlohmann::ordered_json::object());
    stored.erase("caseInfo");
    for (const auto& page : ovantu::testing::casePageKinds()) {
        if (page.dataType == kind)
            stored["caseInfo"] = ovantu::testing::freshRecord(page);
    }
    service.setDefaultReply(QStringLiteral("/tessorCase/getTessorCaseById"),
                            ovantu::testing::FakeReply::envelope(200, QStringLiteral("操作成功"), stored));
}

// The rows of the running application: its window, its route and stack, and
// its page states.
inline RowContext openerContext(AppFixture& app)
{
    RowContext c;
    c.window = app.window;
    c.route = [&app] { return app.navigator()->currentPath(); };
    c.depth = [&app] { return app.navigator()->depth(); };
    c.watched = [&app] { return pageStates(app.window); };
    return c;
}

} // namespace ovantu::testsupport
