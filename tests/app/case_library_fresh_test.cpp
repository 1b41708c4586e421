// The case library through the real root page against the local service
// (started here on its own SQLite file), driven as a user does: a start with
// a stored login lists the newest cases first; a case opened from page 2 and
// closed leaves the list, its scroll position and its pages as they were; a
// case saved on the Qi Men page is listed as soon as 案例 is shown again.

#include "AppFixture.h"
#include "Deadline.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"
#include "VisualTree.h"

#include "cases/pages/CaseLibraryPageState.h"
#include "frame/AppConfig.h"
#include "frame/AppTheme.h"
#include "qimen/QiMenChartInput.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"
#include "service/LoginController.h"
#include "service/UserSessionController.h"
#include "service/server/LocalService.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <optional>

using namespace ovantu;
using ovantu::testing::findItemByName;
using Json = nlohmann::ordered_json;
using State = CaseLibraryPageState;
using ovantu::testsupport::deadline;

namespace {

constexpr auto kCredentialKey = "2718281828459045";

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = deadline())
{
    return QTest::qWaitFor(condition, timeoutMs);
}

std::vector<std::int64_t> listedIds()
{
    std::vector<std::int64_t> ids;
    for (const CaseRecord& row : sharedController<BijiController>()->rows())
        ids.push_back(row.caseId);
    return ids;
}

// The visible item at or below `item` that shows `text`.
QQuickItem* showing(QQuickItem* item, const QString& text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->property("text").toString() == text)
        return item;
    for (QQuickItem* c : item->childItems())
        if (QQuickItem* found = showing(c, text))
            return found;
    return nullptr;
}

// A drag on the list by `dy` (negative: the finger goes up), in small steps as a hand moves.
void drag(QQuickItem* list, int dy)
{
    QQuickWindow* window = list->window();
    const QPoint start = list->mapToScene(QPointF(list->width() / 2, dy < 0 ? list->height() - 30 : 30)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    const int step = dy < 0 ? -10 : 10;
    for (int moved = step; std::abs(moved) <= std::abs(dy); moved += step)
        QTest::mouseMove(window, start + QPoint(0, moved), 10);
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, dy), 10);
}

} // namespace

class CaseLibraryFreshTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    std::unique_ptr<server::LocalService> local;
    QStringList serviceLog;
    QStringList clientLog;
    std::optional<LogCapture> capture;
    std::vector<std::int64_t> qiMen; // stored Qi Men cases, oldest first
    std::vector<std::int64_t> liuYao;

    int listQueries() const
    {
        return int(clientLog.filter(QStringLiteral("Request URL: /tessorCase/getTessorCaseList")).size());
    }

    // Registers and logs in through the client, stores the cases, then ends
    // that run: the next start finds the login in the preference store.
    void storeAccountAndCases()
    {
        auto* login = sharedController<LoginController>();
        const std::string email = "fresh@example.com";
        std::optional<bool> sent;
        login->sendEmailCode(requestbodies::sendEmailCode(email, 1), nullptr, [&](bool ok) { sent = ok; });
        QVERIFY(waitFor([&] { return sent.has_value(); }) && *sent);
        const QRegularExpression pattern(QStringLiteral("e-mail code for fresh@example.com \\(.*\\): (\\d{4})$"));
        QString code;
        for (const QString& line : serviceLog)
            if (const auto match = pattern.match(line); match.hasMatch())
                code = match.captured(1);
        QVERIFY(!code.isEmpty());
        std::optional<int> registered;
        login->registerByEmail(requestbodies::emailRegister("secret1", email, code.toStdString()), nullptr,
                               [&](const ApiResponse<UserInfo>& reply) { registered = reply.code; });
        QVERIFY(waitFor([&] { return registered.has_value(); }));
        std::optional<int> loggedIn;
        login->loginByEmail(requestbodies::emailLogin("secret1", email), nullptr,
                            [&](const ApiResponse<UserInfo>& reply) { loggedIn = reply.code; });
        QVERIFY(waitFor([&] { return loggedIn.has_value(); }));
        QCOMPARE(*loggedIn, 200);
        auto* biji = sharedController<BijiController>();
        // A Qi Men chart as the page writes it, so the cases open.
        qimen::QiMenChartInput chart;
        chart.time = 1720454880000; // 2024-07-09 00:08 in China Standard Time
        chart.dateStr = "2024-07-09 00:08";
        const auto insert = [biji, chart](int dataType, const std::string& wenShi) -> std::int64_t {
            std::optional<std::int64_t> id;
            biji->insertCase(requestbodies::insertCase(dataType, wenShi, "", dataType == 4 ? chart.toJson() : Json::object()), nullptr,
                             [&](const IntResponse& reply) { id = reply.data.value_or(-1); });
            (void)waitFor([&] { return id.has_value(); });
            // The next case is made in a later millisecond, so the order by creation time is certain.
            const qint64 madeAt = QDateTime::currentMSecsSinceEpoch();
            (void)QTest::qWaitFor([madeAt] { return QDateTime::currentMSecsSinceEpoch() > madeAt; },
                                  deadline());
            return id.value_or(-1);
        };
        for (int i = 0; i < 12; ++i)
            liuYao.push_back(insert(1, "六爻问" + std::to_string(i)));
        for (int i = 0; i < 25; ++i)
            qiMen.push_back(insert(4, "奇门问" + std::to_string(i)));
        ControllerRegistry::instance().clear();
    }

    QQuickItem* home() const { return app->topPage(); }

    QQuickItem* libraryPage() const
    {
        QQuickItem* tab = findItemByName(home(), QStringLiteral("entryPage4"));
        return tab ? tab->property("item").value<QQuickItem*>() : nullptr;
    }

    State* libraryState() const
    {
        QQuickItem* page = libraryPage();
        return page ? qobject_cast<State*>(page->property("pageState").value<QObject*>()) : nullptr;
    }

private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        app = std::make_unique<AppFixture>();
        local = std::make_unique<server::LocalService>([this](const QString& line) { serviceLog.append(line); });
        server::ServiceOptions options;
        options.databasePath = app->store.dir.filePath(QStringLiteral("service.sqlite"));
        options.settings.credentialKey = kCredentialKey;
        options.settings.passwordIterations = 1000;
        QString error;
        QVERIFY2(local->start(options, &error), qPrintable(error));
        qputenv("OVANTU_API_BASE_URL", local->baseUrl().toUtf8());
        qputenv("OVANTU_CREDENTIAL_KEY", kCredentialKey);
        AppConfig::reload();
        storeAccountAndCases();
        capture.emplace(clientLog);
        installModules();
        QVERIFY(app->start());
        QVERIFY(sharedController<UserSessionController>()->isLoggedIn());
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
    }

    void cleanup()
    {
        capture.reset();
        app.reset();
        local.reset();
        serviceLog.clear();
        clientLog.clear();
        qiMen.clear();
        liuYao.clear();
    }

    // 案例 in the home shell by keyboard: from a click on the library's
    // empty app bar, Tab walks on from the click's point (the bar's action),
    // the page's controls (the chips and the list one stop each) and the
    // rail (one stop) with the focus mark, and comes back; Shift+Tab walks
    // back. Light and dark.
    void libraryInTheShellByTab_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void libraryInTheShellByTab()
    {
        QFETCH(bool, dark);
        sharedController<AppTheme>()->setDark(dark);
        click(findItemByName(home(), QStringLiteral("railEntry4")));
        QVERIFY(waitFor([] { return listedIds().size() == 10u; }));
        QVERIFY(app->settle());
        const testsupport::FocusWalkReport walk = testsupport::walkFocus(app->window, QPoint(750, 24));
        QVERIFY2(walk.ok(), qPrintable(walk.describe()));
        QStringList names;
        for (const auto& stop : walk.stops)
            names << (stop ? stop->objectName() : QString());
        // The walk starts after the click's point in the page's bar: at the
        // bar's action to its right.
        QCOMPARE(names.value(0), QStringLiteral("newNoteAction"));
        QVERIFY2(names.contains(QStringLiteral("caseList")) && names.contains(QStringLiteral("searchField")),
                 qPrintable(names.join(QLatin1Char(' '))));
        QVERIFY(app->saveScreenshot(QStringLiteral("library-fresh-walk-%1.png").arg(dark ? "dark" : "light")));
    }

    void libraryStaysFreshAndKeepsItsPlace()
    {
        // The start listed the first Liu Yao page: the newest first.
        click(findItemByName(home(), QStringLiteral("railEntry4")));
        State* state = libraryState();
        QVERIFY(state);
        QVERIFY(waitFor([] { return listedIds().size() == 10u; }));
        QCOMPARE(listedIds(), std::vector<std::int64_t>(liuYao.rbegin(), liuYao.rbegin() + 10));
        QVERIFY(app->saveScreenshot(QStringLiteral("library-fresh-start.png")));

        // 奇门, then page 2 by pulls up on the list.
        click(findItemByName(libraryPage(), QStringLiteral("chip2")));
        QVERIFY(waitFor([] { return listedIds().size() == 10u && listedIds().front() != 0; }));
        QVERIFY(waitFor([this] { return listedIds().front() == qiMen.back(); }));
        QQuickItem* list = findItemByName(libraryPage(), QStringLiteral("caseList"));
        QVERIFY(list);
        for (int pulls = 0; pulls < 8 && state->pageNo() < 2; ++pulls) {
            drag(list, -400);
            QVERIFY(app->settle());
        }
        QVERIFY(waitFor([state] { return state->pageNo() == 2; }));
        QVERIFY(waitFor([] { return listedIds().size() == 20u; }));
        QVERIFY(waitFor([state] { return state->footerState() == State::Idle; }));
        QVERIFY(waitFor([list] { return !list->property("moving").toBool(); }));

        // Scrolled on into page 2's rows.
        drag(list, -200);
        QVERIFY(waitFor([list] { return !list->property("moving").toBool(); }));
        QVERIFY(waitFor([state] { return state->footerState() == State::Idle || state->footerState() == State::NoMore; }));
        QVERIFY(app->settle());

        // A case of page 2 opened and closed: list, place and pages as they were.
        const std::vector<std::int64_t> before = listedIds();
        const int pageNo = state->pageNo();
        // One whole in view: the way back brings a row cut by the list's
        // edge whole into view.
        QQuickItem* tile = nullptr;
        for (int row = 19; row >= 10 && !tile; --row) {
            QQuickItem* candidate = findItemByName(libraryPage(), QStringLiteral("caseTile%1").arg(row));
            QQuickItem* whole = findItemByName(libraryPage(), QStringLiteral("caseRow%1").arg(row));
            if (candidate && whole && candidate->isVisible()) {
                const QRectF r = whole->mapRectToItem(list, QRectF(0, 0, whole->width(), whole->height()));
                if (r.top() >= 0 && r.bottom() <= list->height())
                    tile = candidate;
            }
        }
        QVERIFY(tile);
        const qreal contentY = list->property("contentY").toReal();
        const qreal listHeight = list->height();
        const int queries = listQueries();
        click(tile);
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/qimen/detail"),
                                  deadline());
        QVERIFY(app->settle());
        QQuickItem* chart = app->topPage();
        QVERIFY(waitFor([chart] {
            QObject* s = chart->property("state").value<QObject*>();
            return s && !s->property("caseLoading").toBool() && s->property("canSave").toBool();
        }));
        QVERIFY(app->saveScreenshot(QStringLiteral("library-fresh-opened.png")));
        // Covered, the list keeps its height and so its place: a taller list
        // near its end would be moved back and reach its end on the way back.
        QCOMPARE(list->height(), listHeight);
        QCOMPARE(list->property("contentY").toReal(), contentY);
        click(findItemByName(chart, QStringLiteral("chartBackButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->paths(), QStringList{QStringLiteral("/home")},
                                  deadline());
        QVERIFY(app->settle());
        // A pause kept on purpose: nothing reloads the list within it.
        QTest::qWait(300);
        QCOMPARE(listedIds(), before);
        QCOMPARE(state->pageNo(), pageNo);
        QCOMPARE(state->currentTab(), 2);
        QCOMPARE(list->property("contentY").toReal(), contentY);
        QCOMPARE(listQueries(), queries);

        // A case saved on the Qi Men page: 案例 shown from the rail lists it at once.
        click(findItemByName(home(), QStringLiteral("railEntry3")));
        QVERIFY(app->settle());
        QQuickItem* qiMenTab = findItemByName(home(), QStringLiteral("entryPage3"));
        QVERIFY(qiMenTab);
        QQuickItem* qiMenPage = qiMenTab->property("item").value<QQuickItem*>();
        QVERIFY(qiMenPage);
        QObject* qiMenState = qiMenPage->property("state").value<QObject*>();
        QVERIFY(qiMenState);
        click(showing(qiMenPage, QStringLiteral("立即排盘")));
        QVERIFY(waitFor([qiMenState] { return qiMenState->property("hasCast").toBool(); }));
        QVERIFY(app->settle());
        QQuickItem* saveButton = findItemByName(qiMenPage, QStringLiteral("qimenSaveButton"));
        QVERIFY(saveButton && saveButton->isEnabled() && saveButton->isVisible());
        QVERIFY(app->saveScreenshot(QStringLiteral("library-fresh-qimen.png")));
        click(saveButton);
        QVERIFY(waitFor([qiMenState] { return qiMenState->property("caseId").toLongLong() != 0; }));
        const std::int64_t saved = qiMenState->property("caseId").toLongLong();
        QVERIFY(sharedController<BijiController>()->isListStale());
        click(findItemByName(home(), QStringLiteral("railEntry4")));
        QVERIFY(waitFor([saved] { return !listedIds().empty() && listedIds().front() == saved; }));
        QCOMPARE(state->currentTab(), 2);
        QCOMPARE(state->pageNo(), 1);
        QCOMPARE(sharedController<BijiController>()->totalRowCount(), 26);
        QVERIFY(app->saveScreenshot(QStringLiteral("library-fresh-after-save.png")));
    }
};

QTEST_MAIN(CaseLibraryFreshTest)
#include "case_library_fresh_test.moc"
