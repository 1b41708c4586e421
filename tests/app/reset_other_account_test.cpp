// 重置密码 of another account's address while logged in, through the real
// root page against the `ovantu-service` program started here, driven as a
// user does: logged in as A, B's password reset with B's code leaves the
// session A's (the service ended only B's sessions), the account page still
// greets A, and a 保存 on the 六爻 page stores the case under A.

#include "AppFixture.h"
#include "Deadline.h"
#include "QmlWarnings.h"
#include "VisualTree.h"
#include "ServiceProgram.h"

#include "frame/AppConfig.h"
#include "service/ApiRepository.h"
#include "service/UserSessionController.h"
#include "service/records/AccountRules.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

using namespace ovantu;
using ovantu::server::testing::HttpAnswer;
using ovantu::server::testing::openAccount;
using ovantu::server::testing::postOver;
using ovantu::server::testing::ServerProcess;
using ovantu::testing::findItemByName;
using Json = nlohmann::ordered_json;
using ovantu::testsupport::deadline;

namespace {

constexpr auto kA = "first@example.com";
constexpr auto kB = "second@example.com";

QByteArray bodyOf(const Json& json) { return QByteArray::fromStdString(json.dump()); }

// Waits until the loading overlay of a service call has gone, its fade included:
// until then it takes the presses meant for the page.
void waitForNoOverlay(const AppFixture& app)
{
    QObject* overlay = nullptr;
    for (QObject* o : app.window->findChildren<QObject*>()) {
        if (QString::fromLatin1(o->metaObject()->className()).startsWith(QLatin1String("LoadingHost")))
            overlay = o;
    }
    QVERIFY(overlay);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay->property("visible").toBool(), deadline());
}

} // namespace

class ResetOtherAccountTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<ServerProcess> service;
    QNetworkAccessManager network;

    QString url(const char* path) const { return service->baseUrl + QLatin1String(path); }

    // The ids of the Liu Yao cases the service lists for `token`.
    std::vector<std::int64_t> liuYaoCasesOf(const QByteArray& token)
    {
        const HttpAnswer answer = postOver(network, url("/tessorCase/getTessorCaseList"),
                                           bodyOf(requestbodies::caseListQuery(1, 1, 10, 1, "")), token);
        std::vector<std::int64_t> ids;
        const Json json = answer.json();
        if (json.value("code", 0) == 200 && json["data"].contains("list"))
            for (const Json& row : json["data"]["list"])
                ids.push_back(row.value("caseId", std::int64_t(0)));
        return ids;
    }

private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        service = serviceForTheApp(dir);
        QVERIFY(service);
    }

    void resetOfAnotherAddressKeepsTheSession()
    {
        // Two accounts, each with the password abc123.
        QVERIFY(!openAccount(*service, network, QString::fromLatin1(kA)).isEmpty());
        QVERIFY(!openAccount(*service, network, QString::fromLatin1(kB)).isEmpty());

        AppFixture app;
        QVERIFY(app.start());
        app.navigator()->start(QStringLiteral("/login/login"));
        QVERIFY(app.settle());

        // A logs in on the login page.
        QQuickItem* login = app.topPage();
        QCOMPARE(login->objectName(), QStringLiteral("loginPage"));
        typeKeys(findItemByName(login, QStringLiteral("loginEmailField")), QString::fromLatin1(kA));
        typeKeys(findItemByName(login, QStringLiteral("loginPasswordField")), QStringLiteral("abc123"));
        click(findItemByName(login, QStringLiteral("agreementBox")));
        click(findItemByName(login, QStringLiteral("loginButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app.navigator()->paths(), QStringList{QStringLiteral("/home")}, deadline());
        QVERIFY(app.settle());
        waitForNoOverlay(app);
        auto* session = sharedController<UserSessionController>();
        QVERIFY(session->isLoggedIn());
        const qint64 userA = session->userId();
        const QString tokenA = session->token();
        const QString greetingA = QStringLiteral("您好，") + QString::fromStdString(maskAccount(kA));

        // 账号: the greeting of A, then 重置密码.
        QQuickItem* home = app.topPage();
        click(findItemByName(home, QStringLiteral("railEntry0")));
        QVERIFY(app.settle());
        QQuickItem* account = findItemByName(home, QStringLiteral("entryPage0"))->property("item").value<QQuickItem*>();
        QVERIFY(account);
        QQuickItem* greeting = findItemByName(account, QStringLiteral("greeting"));
        QVERIFY(greeting);
        QCOMPARE(greeting->property("text").toString(), greetingA);
        click(findItemByName(account, QStringLiteral("resetRow")));
        QTRY_COMPARE_WITH_TIMEOUT(app.navigator()->currentPath(), QStringLiteral("/resetpwd/resetpwd"),
                                  deadline());
        QVERIFY(app.settle());

        // B's address, B's code and a new password.
        QQuickItem* reset = app.topPage();
        QCOMPARE(reset->objectName(), QStringLiteral("resetPasswordPage"));
        typeKeys(findItemByName(reset, QStringLiteral("emailField")), QString::fromLatin1(kB));
        click(findItemByName(reset, QStringLiteral("codeButton")));
        const QString code = service->codeFor(QString::fromLatin1(kB), QStringLiteral("password reset"));
        QVERIFY(!code.isEmpty());
        waitForNoOverlay(app);
        typeKeys(findItemByName(reset, QStringLiteral("codeField")), code);
        typeKeys(findItemByName(reset, QStringLiteral("passwordField")), QStringLiteral("new456"));
        click(findItemByName(reset, QStringLiteral("submitButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app.navigator()->paths(), QStringList{QStringLiteral("/home")}, deadline());
        QVERIFY(app.settle());
        waitForNoOverlay(app);
        QVERIFY(app.saveScreenshot(QStringLiteral("reset-other-account.png")));

        // B's password changed; A's session, user and greeting as they were.
        QCOMPARE(postOver(network, url("/userCenter/emailPwdLogin"),
                          bodyOf(Json{{"password", "new456"}, {"email", kB}}))
                     .json()
                     .value("code", 0),
                 200);
        QVERIFY(session->isLoggedIn());
        QCOMPARE(session->userId(), userA);
        QCOMPARE(session->token(), tokenA);
        QCOMPARE(greeting->property("text").toString(), greetingA);
        QCOMPARE(postOver(network, url("/userCenter/isLogin"), "{}", tokenA.toUtf8()).json().value("code", 0), 200);

        // 保存 on the 六爻 page stores the typed case under A.
        click(findItemByName(home, QStringLiteral("railEntry1")));
        QVERIFY(app.settle());
        QQuickItem* liuYao = findItemByName(home, QStringLiteral("entryPage1"))->property("item").value<QQuickItem*>();
        QVERIFY(liuYao);
        QObject* state = liuYao->property("state").value<QObject*>();
        QVERIFY(state);
        click(findItemByName(liuYao, QStringLiteral("castButton")));
        QTRY_VERIFY_WITH_TIMEOUT(state->property("hasCast").toBool(), deadline());
        typeInto(findItemByName(liuYao, QStringLiteral("questionField")), QStringLiteral("问A的事"));
        QTRY_VERIFY_WITH_TIMEOUT(state->property("canSave").toBool(), deadline());
        click(findItemByName(liuYao, QStringLiteral("saveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(state->property("caseId").toLongLong() != 0, deadline());
        const std::int64_t saved = state->property("caseId").toLongLong();
        QCOMPARE(liuYaoCasesOf(tokenA.toUtf8()), std::vector<std::int64_t>{saved});
        const QByteArray tokenB = QByteArray::fromStdString(
            postOver(network, url("/userCenter/emailPwdLogin"), bodyOf(Json{{"password", "new456"}, {"email", kB}}))
                .json()["data"]
                .value("token", std::string()));
        QVERIFY(!tokenB.isEmpty());
        QVERIFY(liuYaoCasesOf(tokenB).empty());
    }
};

QTEST_MAIN(ResetOtherAccountTest)
#include "reset_other_account_test.moc"
