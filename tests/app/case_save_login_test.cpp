// 保存 on a chart page while logged out, driven as a user does through the
// real root page: the login-required dialog and no request; 去登录 opens the
// login page, whose log-in returns to the same chart page with the typed
// question still there; the next 保存 inserts the case.

#include "AppFixture.h"
#include "Deadline.h"
#include "FakeService.h"
#include "QmlWarnings.h"
#include "VisualTree.h"

#include "frame/AppConfig.h"
#include "frame/BaseController.h"
#include "frame/SessionSeam.h"
#include "service/UserSessionController.h"

#include <QQuickItem>

#include <nlohmann/json.hpp>

using namespace ovantu;
using ovantu::testing::FakeReply;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using Json = nlohmann::ordered_json;
using ovantu::testsupport::deadline;

namespace {

// The popup whose QML type is `type`, anywhere under the window.
QObject* popupOf(QQuickWindow* window, const char* type)
{
    // QML type names get a generated suffix at run time, so the class name is matched by its
    // start: "LoginRequiredDialog" also finds "LoginRequiredDialog_QMLTYPE_12". The first match
    // wins.
    for (QObject* o : window->findChildren<QObject*>()) {
        if (QString::fromLatin1(o->metaObject()->className()).startsWith(QLatin1String(type)))
            return o;
    }
    return nullptr;
}

// Depth-first search for an exact text. A null item gives false, so a dialog without content fails
// the check instead of crashing. Visibility is tested just on the matching item, because
// isVisible() already takes hidden parents into account.
bool showsText(QQuickItem* item, const QString& text)
{
    if (!item)
        return false;
    if (item->property("text").toString() == text && item->isVisible())
        return true;
    for (QQuickItem* c : item->childItems()) {
        if (showsText(c, text))
            return true;
    }
    return false;
}

Json loginUser()
{
    return Json::parse(R"({"userId":12,"userName":"abcdef@example.com","deptId":0,"deptName":null,
        "nickName":"","roles":[],"avatar":"","token":"T-123","vipType":0,"vipEndTime":0})");
}

} // namespace

// One service runs for the whole class while the app is rebuilt for each data row. The default
// replies therefore carry over between rows, but the recorded requests must be cleared, or the
// exact counts of 0 and 1 below would include an earlier row's traffic.
class CaseSaveLoginTest : public QObject {
    Q_OBJECT

    FakeService service;
    std::unique_ptr<AppFixture> app;

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(service.start());
        // The address is read after the service has started and must be in the environment before
        // the configuration is reloaded.
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
        // Path by path, so the order of the page's other requests does not matter.
        service.setDefaultReply(QStringLiteral("/userCenter/emailPwdLogin"),
                                FakeReply::envelope(200, QStringLiteral("登录成功"), loginUser()));
        // The 77 comes back as the new case's id; the last check of the test waits for it in the
        // page state.
        service.setDefaultReply(QStringLiteral("/tessorCase/insertTessorCase"),
                                FakeReply::envelope(200, QStringLiteral("新增成功"), 77));
    }

    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        app = std::make_unique<AppFixture>();
        service.clearRequests();
    }
    void cleanup()
    {
        app.reset();
        setSessionTokenSource({});
    }

    // The pages name their state object, question property and save button differently, so these
    // are looked up as strings. A wrong state name yields a null object, which the test checks
    // before using it.
    void loginFromSaveReturnsToThePageWithItsText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stateProperty");
        QTest::addColumn<QString>("questionProperty");
        QTest::addColumn<QString>("saveButton");
        QTest::addColumn<int>("dataType");
        QTest::newRow("六爻") << "/liuyao/detail" << "state" << "question" << "saveButton" << 1;
        QTest::newRow("奇门") << "/qimen/detail" << "state" << "question" << "qimenSaveButton" << 4;
        QTest::newRow("六壬") << "/liuren/detail" << "chartState" << "questionText" << "saveButton" << 2;
    }
    void loginFromSaveReturnsToThePageWithItsText()
    {
        QFETCH(QString, path);
        QFETCH(QString, stateProperty);
        QFETCH(QString, questionProperty);
        QFETCH(QString, saveButton);
        QFETCH(int, dataType);
        const QString question = QStringLiteral("问今年财运如何");

        installModules();
        QVERIFY(app->start());
        QVERIFY(!sharedController<UserSessionController>()->isLoggedIn());
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
        // Pushed on top of /home, which is why the way back from the login must leave exactly
        // these two paths.
        QVERIFY(app->navigator()->pushNamed(path, {{"isNavigated", true}, {"id", 0}, {"index", 0}}));
        QVERIFY(app->settle());
        QQuickItem* page = app->topPage();
        QVERIFY(page);
        QObject* state = page->property(stateProperty.toLatin1()).value<QObject*>();
        QVERIFY(state);

        // Typed into the field but read from the state, so the link between them is shown to work
        // before the login page covers this one.
        typeInto(findItemByName(page, QStringLiteral("questionField")), question);
        QCOMPARE(state->property(questionProperty.toLatin1()).toString(), question);

        // Logged out: the dialog, and nothing goes to the service.
        QVERIFY(app->settle());
        // Counted after the page has settled, so requests made while opening it belong to the
        // baseline.
        const int sent = int(service.requests().size());
        click(findItemByName(page, saveButton));
        auto* base = sharedController<BaseController>();
        QVERIFY(base->isLoginDialogOpen());
        QObject* dialog = popupOf(app->window, "LoginRequiredDialog");
        QVERIFY(dialog);
        // A popup reports opened once its enter transition has ended, so this waits before the
        // button inside is clicked.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        // A popup is not itself an item; searches for its text and button have to start at its
        // content item.
        auto* dialogContent = dialog->property("contentItem").value<QQuickItem*>();
        QVERIFY(showsText(dialogContent, QStringLiteral("需要先登录才能操作")));
        // The path's first segment names the picture: "/liuyao/detail" gives
        // "case-save-login-liuyao.png".
        QVERIFY(app->saveScreenshot(QStringLiteral("case-save-login-%1.png").arg(path.section(u'/', 1, 1))));
        // A pause kept on purpose: nothing may go to the service within it.
        QTest::qWait(100);
        QCOMPARE(int(service.requests().size()), sent);
        QCOMPARE(app->navigator()->currentPath(), path);

        // 去登录: the login page over the chart page.
        click(findItemByName(dialogContent, QStringLiteral("loginButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/login/login"),
                                  deadline());
        QVERIFY(app->settle());
        QVERIFY(!base->isLoginDialogOpen());
        QQuickItem* login = app->topPage();
        QCOMPARE(login->objectName(), QStringLiteral("loginPage"));

        typeKeys(findItemByName(login, QStringLiteral("loginEmailField")), QStringLiteral("abcdef@example.com"));
        typeKeys(findItemByName(login, QStringLiteral("loginPasswordField")), QStringLiteral("secret9"));
        click(findItemByName(login, QStringLiteral("agreementBox")));
        click(findItemByName(login, QStringLiteral("loginButton")));
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/emailPwdLogin")), 1,
                                  deadline());
        // The dumped text is compared, so the key order counts too: password before email.
        QCOMPARE(QString::fromStdString(service.lastBodyTo(QStringLiteral("/userCenter/emailPwdLogin")).dump()),
                 QStringLiteral(R"({"password":"secret9","email":"abcdef@example.com"})"));

        // Back on the same page, the typed question still there.
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->paths(), (QStringList{QStringLiteral("/home"), path}),
                                  deadline());
        QVERIFY(app->settle());
        QVERIFY(sharedController<UserSessionController>()->isLoggedIn());
        // The same pointer means the page was kept, not rebuilt, so the state object fetched
        // before the login can still be read.
        QCOMPARE(app->topPage(), page);
        QCOMPARE(state->property(questionProperty.toLatin1()).toString(), question);
        // The field is checked apart from the state, since either could lose the text alone.
        QCOMPARE(textInputIn(findItemByName(page, QStringLiteral("questionField")))->property("text").toString(),
                 question);

        // Now 保存 inserts the case with the typed question.
        QCOMPARE(service.requestsTo(QStringLiteral("/tessorCase/insertTessorCase")), 0);
        // The count was still 0 after the login, so the first click was not replayed; this second
        // click sends the insert.
        click(findItemByName(page, saveButton));
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/tessorCase/insertTessorCase")), 1,
                                  deadline());
        const Json insert = service.lastBodyTo(QStringLiteral("/tessorCase/insertTessorCase"));
        // A missing key reads as 0, which matches none of the rows' types 1, 4 and 2, so the
        // comparison fails without an exception.
        QCOMPARE(insert.value("dataType", 0), dataType);
        QCOMPARE(QString::fromStdString(insert.value("wenShi", std::string())), question);
        // The key is tested first because indexing a const JSON object with a missing key is
        // undefined.
        QVERIFY(insert.contains("caseInfo") && insert["caseInfo"].is_object());
        // The request's arrival does not mean that its reply has been handled, so the id is waited
        // for.
        QTRY_COMPARE_WITH_TIMEOUT(state->property("caseId").toLongLong(), 77LL, deadline());
    }
};

QTEST_MAIN(CaseSaveLoginTest)
#include "case_save_login_test.moc"
