// The account forms against the `ovantu-service` program started here:
// Enter held 1.5 s in 密码 with a wrong password or code sends one request,
// so one wrong try is counted and the code or the account stays usable.

#include "AppFixture.h"
#include "Deadline.h"
#include "HeldKey.h"
#include "QmlWarnings.h"
#include "VisualTree.h"
#include "ServiceProgram.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "service/ApiRepository.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

using namespace ovantu;
using ovantu::server::testing::cipherOf;
using ovantu::server::testing::openAccount;
using ovantu::server::testing::postOver;
using ovantu::server::testing::ServerProcess;
using ovantu::testing::findItemByName;
using ovantu::testsupport::deadline;
using ovantu::testsupport::HeldKey;
using Json = nlohmann::ordered_json;

namespace {

QByteArray bodyOf(const Json& json) { return QByteArray::fromStdString(json.dump()); }

} // namespace

// One service process serves the three tests, so its log and accounts carry over from one to the
// next. Each test therefore uses an email of its own, and requests are counted as a difference in
// the log, not as a total.
class HeldFormsServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after `dir`, so it is destroyed first: the service is gone before the directory
    // handed to serviceForTheApp is removed.
    std::unique_ptr<ServerProcess> service;
    QNetworkAccessManager network;

    QString url(const char* path) const { return service->baseUrl + QLatin1String(path); }

    // The requests to `endpoint` the service has logged.
    int logged(const char* endpoint)
    {
        // The closing " ->" ends the path, so an endpoint that is only the beginning of a longer
        // one does not match: "POST /a ->" is not found in "POST /ab -> ...".
        const QString line = QStringLiteral("POST ") + QLatin1String(endpoint) + QStringLiteral(" ->");
        int count = 0;
        for (const QString& l : service->lines())
            count += l.contains(line);
        return count;
    }

    // A code of `purpose` (1 registration, 3 reset) for `email`, and one that
    // is not it.
    std::pair<QString, QString> codeAndWrong(const QString& email, int purpose)
    {
        const auto sent = postOver(network, url(endpoints::sendEmailCode),
                                   bodyOf(Json{{"email", email.toStdString()},
                                               {"emailEn", cipherOf(email).toStdString()},
                                               {"optType", purpose}}));
        // A reply without a "code" reads as 0 and counts as refused. The caller then gets two
        // empty strings, which is why the tests check `code` before using the pair.
        if (sent.json().value("code", 0) != 200)
            return {};
        const QString code = service->codeFor(email);
        // The wrong code is 1111 unless that happens to be the real one: for 4821 it is 1111, for
        // 1111 it is 2222.
        return {code, code == u"1111" ? QStringLiteral("2222") : QStringLiteral("1111")};
    }

    // Enter held in the field `field` of the page of `route` once `fill`
    // has filled it: the requests to `endpoint` the hold sent.
    int holdEnterIn(const QString& route, const std::function<void(AppFixture&, QQuickItem*)>& fill, const char* field,
                    const char* endpoint)
    {
        // Each hold runs in an application of its own, which ends with this function, so the
        // requests a test posts afterwards come from `network` alone. -1 means the form was never
        // ready for the key, which no test takes for a count.
        AppFixture app;
        if (!app.start())
            return -1;
        app.navigator()->start(route);
        if (!app.settle())
            return -1;
        QQuickItem* page = app.topPage();
        fill(app, page);
        QQuickItem* input = textInputIn(findItemByName(page, QString::fromLatin1(field)));
        if (!input)
            return -1;
        click(input);
        // The held key is sent to the window and goes to whatever has the focus, so the press has
        // to wait until the field has it.
        if (!QTest::qWaitFor([&] { return input->hasActiveFocus(); }, deadline()))
            return -1;
        // Taken after `fill` and right before the press, since the log also holds earlier
        // requests: 3 lines before and 4 after give 1.
        const int before = logged(endpoint);
        // Counts how often the loading overlay appears. visibleChanged also fires when it hides,
        // but isVisible() is false then and adds 0, so one show and hide make 1.
        int rises = 0;
        auto* overlay = sharedController<LoadingOverlay>();
        const auto counting = QObject::connect(overlay, &LoadingOverlay::visibleChanged, [&] {
            rises += overlay->isVisible();
        });
        HeldKey enter(app.window, Qt::Key_Return, QStringLiteral("\r"));
        enter.press();
        // The log line alone is not enough: the overlay must be down again too, so that the
        // repeats reach a form that has had its answer and could send once more.
        const bool answered = QTest::qWaitFor([&] { return logged(endpoint) > before && !overlay->isVisible(); },
                                              deadline());
        enter.repeatAndRelease(1500);
        (void)app.settle();
        (void)QTest::qWaitFor([&] { return !overlay->isVisible(); }, deadline());
        // The lambda holds references to locals of this function, so the connection must end
        // before they do.
        QObject::disconnect(counting);
        if (!answered || rises != 1)
            return rises;
        return logged(endpoint) - before;
    }

private slots:
    // Qt Test calls initTestCase once, before the first init, so both have to set this up.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        service = serviceForTheApp(dir);
        // When this fails Qt Test skips the test functions, so they can use `service` without
        // checking it.
        QVERIFY(service);
    }

    // A wrong password held: one wrong try, so four more and the right
    // password still logs in.
    void logIn()
    {
        const QString email = QStringLiteral("held@example.com");
        QVERIFY(!openAccount(*service, network, email).isEmpty());
        const int sent = holdEnterIn(
            QStringLiteral("/login/login"),
            [&](AppFixture&, QQuickItem* page) {
                typeKeys(findItemByName(page, QStringLiteral("loginEmailField")), email);
                typeKeys(findItemByName(page, QStringLiteral("loginPasswordField")), QStringLiteral("wrong1"));
                // The box is looked up inside its own agreement row because the registration form
                // on the same page has an "agreementBox" as well.
                click(findItemByName(findItemByName(page, QStringLiteral("loginAgreement")),
                                     QStringLiteral("agreementBox")));
            },
            "loginPasswordField", endpoints::emailPwdLogin);
        QCOMPARE(sent, 1);
        // Posts straight to the service, past the form, so each call is exactly one try.
        const auto login = [&](const char* password) {
            return postOver(network, url(endpoints::emailPwdLogin),
                            bodyOf(Json{{"password", password}, {"email", email.toStdString()}}))
                .json()
                .value("code", 0);
        };
        // With the held one this makes five wrong tries before the right password; a second
        // request from the hold would have made it six.
        for (int i = 0; i < 4; ++i)
            QVERIFY(login("wrong1") != 200);
        QCOMPARE(login("abc123"), 200);
    }

    // A wrong code held in the registration form: one wrong try, the code
    // still registers.
    void registration()
    {
        // No account is opened for this address, unlike in the other tests: the last request has
        // to be the one that registers it.
        const QString email = QStringLiteral("fresh@example.com");
        const auto [code, wrong] = codeAndWrong(email, 1);
        QVERIFY(!code.isEmpty());
        const int sent = holdEnterIn(
            QStringLiteral("/login/login"),
            [&](AppFixture& app, QQuickItem* page) {
                click(findItemByName(page, QStringLiteral("toRegister")));
                // The column lays the other form out at its next polish.
                QVERIFY(app.settle());
                typeKeys(findItemByName(page, QStringLiteral("registerEmailField")), email);
                typeKeys(findItemByName(page, QStringLiteral("registerCodeField")), wrong);
                typeKeys(findItemByName(page, QStringLiteral("registerPasswordField")), QStringLiteral("abc123"));
                click(findItemByName(findItemByName(page, QStringLiteral("registerAgreement")),
                                     QStringLiteral("agreementBox")));
            },
            "registerPasswordField", endpoints::emailCodePwdReg);
        QCOMPARE(sent, 1);
        // The same email and password as typed in the form, so the code is the only value that
        // differs from the held request.
        const Json registered = postOver(network, url(endpoints::emailCodePwdReg),
                                         bodyOf(requestbodies::emailRegister("abc123", email.toStdString(),
                                                                             code.toStdString())))
                                    .json();
        QCOMPARE(registered.value("code", 0), 200);
    }

    // A wrong code held in the reset form: one wrong try, the code still
    // resets the password.
    void passwordReset()
    {
        const QString email = QStringLiteral("reset@example.com");
        // The account must exist before the code is asked for, as this code resets a password and
        // does not register.
        QVERIFY(!openAccount(*service, network, email).isEmpty());
        const auto [code, wrong] = codeAndWrong(email, 3);
        QVERIFY(!code.isEmpty());
        const int sent = holdEnterIn(
            QStringLiteral("/resetpwd/resetpwd"),
            [&](AppFixture&, QQuickItem* page) {
                typeKeys(findItemByName(page, QStringLiteral("emailField")), email);
                typeKeys(findItemByName(page, QStringLiteral("codeField")), wrong);
                typeKeys(findItemByName(page, QStringLiteral("passwordField")), QStringLiteral("abc456"));
            },
            "passwordField", endpoints::emailCodeResetPwd);
        QCOMPARE(sent, 1);
        // Again only the code differs from what the form sent, so a 200 shows that the held wrong
        // try left the real code valid.
        const Json reset = postOver(network, url(endpoints::emailCodeResetPwd),
                                    bodyOf(requestbodies::emailResetPassword("abc456", email.toStdString(),
                                                                             code.toStdString())))
                               .json();
        QCOMPARE(reset.value("code", 0), 200);
    }
};

QTEST_MAIN(HeldFormsServiceTest)
#include "held_forms_service_test.moc"
