/*
 * Exercises the log-in, registration, reset, log-out and account deletion forms through their page
 * states, with the service's replies scripted. A test queues replies in the order the client will
 * ask for them, fills a state, submits it and waits for a visible result: a toast, a stack change
 * or a stored value. It then compares the recorded requests, the session, the remembered
 * credentials and the navigator's stack. Things that must not happen are given a short fixed pause
 * to show, after the expected result has been seen. The shared controllers carry state between
 * objects, so each test builds its ServiceWorld first.
 */
#include "Deadline.h"
#include "PagesTestSupport.h"
#include "QmlWarnings.h"
#include "service/CredentialCipher.h"
#include "service/LoginController.h"
#include "service/pages/AccountPageStates.h"
#include "service/pages/AccountSupport.h"
#include "service/pages/CodeButtonState.h"
#include "service/pages/LoginPageState.h"
#include "service/pages/ResetPasswordPageState.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace ovantu;
using namespace ovantu::testing;
using Json = nlohmann::ordered_json;
using ovantu::testsupport::deadline;

namespace {

// User 12, against the 7 that logIn() stores: used unchanged in a reset's second log-in, this
// reply stands for somebody else.
Json loginUser()
{
    return Json::parse(R"({"userId":12,"userName":"abcdef@example.com","deptId":0,"deptName":null,
        "nickName":"","roles":[],"avatar":"","token":"T-123","vipType":0,"vipEndTime":0})");
}

// The user of the session logIn() leaves, as a log-in reply gives it.
Json sessionUser()
{
    Json user = loginUser();
    user["userId"] = 7;
    return user;
}

QString stored(const char* key)
{
    // The marker keeps a missing key apart from a stored empty text, a difference the log-in test
    // relies on when it checks the remembered password.
    return PreferenceStore::instance().getString(QString::fromLatin1(key)).value_or(QStringLiteral("<absent>"));
}

// The reset form filled for abcdef@example.com with code 4321.
void fillResetForm(ResetPasswordPageState& state, const QString& password)
{
    state.setEmail(QStringLiteral("abcdef@example.com"));
    state.setCode(QStringLiteral("4321"));
    state.setPassword(password);
}

// Kept on purpose: a short spell for what must not happen (a request sent,
// a page left, a session touched) to show. What must happen is waited for
// before it, by its state.
void spin(int ms = 20)
{
    // qWait() keeps the event loop running, so replies and timers that fall due within the pause
    // are delivered.
    QTest::qWait(ms);
}

} // namespace

// Table tests come in pairs: the _data function lays out the rows, and Qt Test runs the function
// of the same name once per row, here with a new ServiceWorld for each.
class FormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    // Runs before each test function and each data row, so no row depends on the setting an
    // earlier one left behind.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    // --- log-in form -------------------------------------------------------
    void loginChecks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<QString>("toast");
        // The rows follow the order of the checks: address present, address form, password
        // present, password form, tick. Each row passes the checks before its own and may fail
        // later ones too; "all empty" would fail several, yet one toast is expected, so the first
        // failure must end the submission.
        QTest::newRow("all empty") << "" << "" << false << "邮箱不能为空";
        QTest::newRow("bad address") << "someone@" << "" << false << "邮箱格式不正确";
        QTest::newRow("no password") << "a@b.cn" << "" << false << "密码不能为空";
        QTest::newRow("letters only") << "a@b.cn" << "abcdef" << false << "密码格式不正确";
        // abc123 gets past the password check where abcdef does not, so letters alone are not
        // enough. This row fails on the tick alone.
        QTest::newRow("no tick") << "a@b.cn" << "abc123" << false << "请先阅读并同意协议";
    }
    void loginChecks()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, agreed);
        QFETCH(QString, toast);
        ServiceWorld world;
        LoginPageState state;
        state.setLoginEmail(email);
        state.setLoginPassword(password);
        state.setLoginAgreed(agreed);
        state.onLoginEmail();
        QTRY_COMPARE_WITH_TIMEOUT(world.feedback.toasts, QStringList{toast}, deadline());
        spin();
        // The comparison is repeated after the pause because the first one passes as soon as one
        // toast is there; a second toast or a late request would show up here.
        QCOMPARE(world.feedback.toasts, QStringList{toast});
        QVERIFY(world.service.requests().isEmpty());
    }

    void loginRemembersTheAddressOnlyAndGoesHome()
    {
        ServiceWorld world;
        // Must come before the state is built: the form takes the remembered password when it is
        // constructed, as the check below shows.
        sharedController<LoginController>()->rememberMailPassword(QStringLiteral("old123"));
        sharedController<Navigator>()->start(QStringLiteral("/login/login"));
        LoginPageState state;
        QCOMPARE(state.loginPassword(), QStringLiteral("old123"));
        state.setLoginEmail(QStringLiteral("abcdef@example.com"));
        state.setLoginPassword(QStringLiteral("secret9"));
        state.setLoginAgreed(true);
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("登录成功"), loginUser()));
        state.onLoginEmail();
        // Waiting for the second request also makes sure that the first is on record before both
        // are read.
        QVERIFY(world.service.waitForRequests(2)); // the log-in, then the case list
        const RecordedRequest login = world.service.requests().at(0);
        QCOMPARE(login.path, QStringLiteral("/userCenter/emailPwdLogin"));
        // The comparison is on the dumped text, so the order of the keys counts as well as their
        // values.
        QCOMPARE(QString::fromStdString(login.json().dump()),
                 QStringLiteral(R"({"password":"secret9","email":"abcdef@example.com"})"));
        QCOMPARE(world.service.requests().at(1).path, QStringLiteral("/tessorCase/getTessorCaseList"));
        QCOMPARE(QString::fromStdString(world.service.requests().at(1).json().dump()),
                 QStringLiteral(R"({"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""})"));
        QVERIFY(world.feedback.toasts.contains(QStringLiteral("登录成功")));
        QCOMPARE(*decryptCredential(stored(sessionkeys::mailAccount)), QStringLiteral("abcdef@example.com"));
        // The old password is overwritten with an empty text and not removed: a missing key would
        // read as <absent> and fail here.
        QCOMPARE(stored(sessionkeys::mailPassword), QString());
        // 0.5 s later the home shell takes the login page's place.
        QCOMPARE(stackPaths(), QStringList{QStringLiteral("/login/login")});
        // The login page was the only one on the stack, so /home takes its place. With pages
        // beneath it, as in the next test, it is popped instead.
        QVERIFY(waitUntil([] { return stackPaths() == QStringList{QStringLiteral("/home")}; }, 10000));

        // The next visit shows the address and an empty password.
        LoginPageState next;
        QCOMPARE(next.loginEmail(), QStringLiteral("abcdef@example.com"));
        QCOMPARE(next.loginPassword(), QString());
    }

    void loginOverAnotherPageReturnsToIt()
    {
        ServiceWorld world;
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/home"));
        navigator->pushNamed(QStringLiteral("/liuyao/detail"), {{QStringLiteral("id"), 0}});
        QVariant result;
        // The callback receives the value the login page closes with. It holds result by
        // reference, so result has to live until the pop has been seen.
        navigator->pushNamed(QStringLiteral("/login/login"), {}, [&](const QVariant& r) { result = r; });
        LoginPageState state;
        state.setLoginEmail(QStringLiteral("abcdef@example.com"));
        state.setLoginPassword(QStringLiteral("secret9"));
        state.setLoginAgreed(true);
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("登录成功"), loginUser()));
        state.onLoginEmail();
        // Three pages were on the stack; a size of 2 means the login page has gone and the wait
        // may end.
        QVERIFY(waitUntil([] { return stackPaths().size() == 2; }, 10000));
        QCOMPARE(stackPaths(), (QStringList{QStringLiteral("/home"), QStringLiteral("/liuyao/detail")}));
        QCOMPARE(result, QVariant(true));
    }

    void refusedLoginKeepsThePage()
    {
        ServiceWorld world;
        sharedController<Navigator>()->start(QStringLiteral("/login/login"));
        LoginPageState state;
        state.setLoginEmail(QStringLiteral("abcdef@example.com"));
        state.setLoginPassword(QStringLiteral("secret9"));
        state.setLoginAgreed(true);
        world.service.enqueue(FakeReply::envelope(500, QStringLiteral("密码错误")));
        state.onLoginEmail();
        QVERIFY(world.service.waitForRequests(1));
        QVERIFY(waitUntil([&] { return world.feedback.toasts.contains(QStringLiteral("密码错误")); }));
        // Kept on purpose: past the delay after which a log-in goes home, for
        // a page change that must not come to show.
        QTest::qWait(700);
        QCOMPARE(stackPaths(), QStringList{QStringLiteral("/login/login")});
        // The address is remembered after an accepted log-in, so a refusal must leave no key at
        // all. The form keeps its password for another try.
        QVERIFY(!hasStored(sessionkeys::mailAccount));
        QCOMPARE(state.loginPassword(), QStringLiteral("secret9"));
    }

    // --- registration form ----------------------------------------------------
    void registerChecks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("toast");
        // The order here is address, code, password, tick. "bad address" has a usable code and
        // password, so its toast can come from the address alone, while "all empty" shows that the
        // address is checked first.
        QTest::newRow("all empty") << "" << "" << "" << "邮箱不能为空";
        QTest::newRow("bad address") << "a@b" << "12" << "abc123" << "邮箱格式不正确";
        QTest::newRow("no code") << "a@b.cn" << "" << "abc123" << "验证码不能为空";
        QTest::newRow("no password") << "a@b.cn" << "12" << "" << "密码不能为空";
        QTest::newRow("digits only") << "a@b.cn" << "12" << "123456" << "密码格式不正确";
        // The code 12 is let through by the page, so this row gets as far as the tick.
        QTest::newRow("no tick") << "a@b.cn" << "12" << "abc123" << "请先阅读并同意协议";
    }
    void registerChecks()
    {
        QFETCH(QString, email);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, toast);
        ServiceWorld world;
        LoginPageState state;
        state.setMode(LoginPageState::Register);
        state.setRegisterEmail(email);
        state.setRegisterCode(code);
        state.setRegisterPassword(password);
        state.setLoginAgreed(true); // the other form's tick does not count
        state.onRegisterEmail();
        QTRY_COMPARE_WITH_TIMEOUT(world.feedback.toasts, QStringList{toast}, deadline());
        spin();
        QCOMPARE(world.feedback.toasts, QStringList{toast});
        QVERIFY(world.service.requests().isEmpty());
    }

    void registrationRemembersBothAndSwitchesToLogIn()
    {
        ServiceWorld world;
        LoginPageState state;
        state.setMode(LoginPageState::Register);
        state.setRegisterEmail(QStringLiteral("new@example.com"));
        state.setRegisterCode(QStringLiteral("12")); // two digits pass the page's check
        state.setRegisterPassword(QStringLiteral("pass1234"));
        state.setRegisterAgreed(true);
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("注册成功"), loginUser()));
        // Made after the switch to Register, so the one change counted below is the switch back to
        // the log-in form.
        QSignalSpy modeSpy(&state, &LoginPageState::modeChanged);
        state.onRegisterEmail();
        QVERIFY(waitUntil([&] { return state.mode() == LoginPageState::LogIn; }));
        // The body carries the code as typed, both digits and no padding; judging it is left to
        // the service.
        QCOMPARE(QString::fromStdString(world.service.last().json().dump()),
                 QStringLiteral(R"({"flag":1,"password":"pass1234","email":"new@example.com","emailCode":"12"})"));
        QCOMPARE(modeSpy.count(), 1);
        QVERIFY(world.feedback.toasts.contains(QStringLiteral("注册成功")));
        QCOMPARE(state.loginEmail(), QStringLiteral("new@example.com"));
        QCOMPARE(state.loginPassword(), QStringLiteral("pass1234"));
        QCOMPARE(state.loginAgreed(), false); // as the user left it
        QCOMPARE(state.registerAgreed(), true);
        QCOMPARE(*decryptCredential(stored(sessionkeys::mailAccount)), QStringLiteral("new@example.com"));
        // Unlike a log-in, which stores an empty password, registration keeps the new one,
        // encrypted, so that the log-in form can offer it.
        QCOMPARE(*decryptCredential(stored(sessionkeys::mailPassword)), QStringLiteral("pass1234"));
        // Registration does not log in.
        QVERIFY(!sharedController<UserSessionController>()->isLoggedIn());
    }

    void switchingFormsKeepsFieldsAndTicks()
    {
        ServiceWorld world;
        LoginPageState state;
        state.setLoginEmail(QStringLiteral("x@y.cn"));
        state.setLoginAgreed(true);
        state.setMode(LoginPageState::Register);
        state.setRegisterEmail(QStringLiteral("r@y.cn"));
        // Changing the mode must not copy or clear anything by itself: each form has its own
        // address and its own tick, and both are read back after two switches.
        state.setMode(LoginPageState::LogIn);
        QCOMPARE(state.loginEmail(), QStringLiteral("x@y.cn"));
        QCOMPARE(state.registerEmail(), QStringLiteral("r@y.cn"));
        QCOMPARE(state.loginAgreed(), true);
        QCOMPARE(state.registerAgreed(), false);
    }

    void codeFieldKeepsFourDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Filtering comes before cutting: a1b2c3 loses its letters and gives 123, and 12345 is cut
        // to 1234. With the cut first, a1b2c3 would give 12.
        QTest::newRow("pasted letters") << "a1b2c3" << "123";
        QTest::newRow("fifth digit") << "12345" << "1234";
        // The full-width 2 is a digit by Unicode's rules, yet it has to go; a test such as
        // QChar::isDigit() would let it stay.
        QTest::newRow("full-width digit") << "1２3" << "13";
        QTest::newRow("letters only") << "abcd" << "";
    }
    void codeFieldKeepsFourDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ServiceWorld world;
        LoginPageState login;
        login.setRegisterCode(typed);
        QCOMPARE(login.registerCode(), kept);
        ResetPasswordPageState reset;
        reset.setCode(typed);
        QCOMPARE(reset.code(), kept);
        DigitsValidator validator;
        QString input = typed;
        int position = static_cast<int>(input.size());
        // The validator corrects the text in place and accepts the result, even when it is short
        // or empty, so typing is never blocked. The cursor must follow: for a1b2c3 it moves from 6
        // to 3, the end of what was kept.
        QCOMPARE(validator.validate(input, position), QValidator::Acceptable);
        QCOMPARE(input, kept);
        QCOMPARE(position, static_cast<int>(kept.size()));
    }

    void versionFooterStartsUnknown()
    {
        ServiceWorld world;
        LoginPageState state;
        // Checked before the event loop has had a turn, so the version has not been filled in yet.
        QCOMPARE(state.footerText(), QStringLiteral("Ovantu排盘 vUnknown"));
        QVERIFY(waitUntil([&] { return state.versionText() != QStringLiteral("Unknown"); }));
        QCOMPARE(state.footerText(), QStringLiteral("Ovantu排盘 v") + loadAppInfo().version);
    }

    void disclaimerOpensTheSitePage()
    {
        ServiceWorld world;
        QStringList opened;
        // The opener is replaced for the whole process, so no browser starts, and the lambda
        // refers to the local list opened.
        account::setUrlOpenerForTesting([&](const QString& url) {
            opened << url;
            return true;
        });
        LoginPageState state;
        state.openDisclaimer();
        // Put back before the checks: a failing QCOMPARE returns from the function at once and
        // would leave an opener that refers to a destroyed list.
        account::setUrlOpenerForTesting({});
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().endsWith(QStringLiteral("/tessor_disclaimer.html")));
        QVERIFY(!opened.first().contains(QLatin1Char('?')));
    }

    // --- code button ----------------------------------------------------------
    void codeButtonNeedsNoTickAndCountsDown()
    {
        ServiceWorld world;
        LoginPageState state;
        state.setMode(LoginPageState::Register);
        state.setRegisterEmail(QStringLiteral("new@example.com"));
        CodeButtonState button;
        // 60 steps of 5 ms make the whole countdown last about 0.3 s.
        button.setTickIntervalMs(5);
        button.setSender(&state);
        QCOMPARE(button.label(), QStringLiteral("获取验证码"));
        QList<int> counters;
        // Connected before the tap, so the first step, from 60 to 59, is recorded as well.
        connect(&button, &CodeButtonState::counterChanged, &button, [&] { counters << button.counter(); });
        button.tap();
        QVERIFY(world.service.waitForRequests(1));
        const RecordedRequest request = world.service.last();
        QCOMPARE(request.path, QStringLiteral("/userCenter/sendEmailCode"));
        const Json body = request.json();
        // The address goes out twice, plain and encrypted. The comparison works because encrypting
        // the same text gives the same result each time. optType is 1 from the registration form
        // and 3 from the reset form.
        QCOMPARE(QString::fromStdString(body.dump()),
                 QStringLiteral(R"({"email":"new@example.com","emailEn":"%1","optType":1})")
                     .arg(encryptCredential(QStringLiteral("new@example.com"))));
        QVERIFY(waitUntil([&] { return !button.isIdle(); }));
        QCOMPARE(button.counter(), 59);
        QCOMPARE(button.label(), QStringLiteral("倒计时59秒"));
        button.tap(); // during the countdown: nothing
        QVERIFY(waitUntil([&] { return button.isIdle(); }, 10000));
        QList<int> expected;
        // The expected steps are 59 down to 1 and then straight back to 60; 0 is not shown. A
        // second tap that restarted the countdown would add steps and break the comparison.
        for (int n = 59; n >= 1; --n)
            expected << n;
        expected << 60;
        QCOMPARE(counters, expected);
        QCOMPARE(world.service.requests().size(), 1);
        QVERIFY(!button.isCounting());
    }

    void codeButtonStaysIdle_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("serviceCode");
        QTest::addColumn<QString>("toast");
        // A service code of 0 marks the rows in which the page itself refuses the address and
        // nothing may be sent. In the last row the service refuses, and its message becomes the
        // toast.
        QTest::newRow("empty address") << "" << 0 << "邮箱不能为空";
        QTest::newRow("bad address") << "new@" << 0 << "邮箱格式不正确";
        QTest::newRow("refused send") << "new@example.com" << 500 << "发送太频繁";
    }
    void codeButtonStaysIdle()
    {
        QFETCH(QString, email);
        QFETCH(int, serviceCode);
        QFETCH(QString, toast);
        ServiceWorld world;
        ResetPasswordPageState state;
        state.setEmail(email);
        CodeButtonState button;
        button.setTickIntervalMs(5);
        button.setSender(&state);
        if (serviceCode)
            world.service.enqueue(FakeReply::envelope(serviceCode, toast));
        button.tap();
        QVERIFY(waitUntil([&] { return world.feedback.toasts.contains(toast); }));
        QTRY_VERIFY_WITH_TIMEOUT(button.isIdle(), deadline());
        // The countdown begins after an accepted send, so a refusal must leave the full 60 and a
        // button that can be tapped again.
        QCOMPARE(button.counter(), 60);
        QCOMPARE(world.service.requests().size(), serviceCode ? 1 : 0);
        if (serviceCode)
            QCOMPARE(world.service.last().json()["optType"].get<int>(), 3);
    }

    void codeButtonGoneBeforeTheReply()
    {
        ServiceWorld world;
        LoginPageState state;
        state.setRegisterEmail(QStringLiteral("new@example.com"));
        // On the heap so that it can be deleted while its request is under way. The state that
        // sends the request lives on, so the reply still finds a sender but no button.
        auto* button = new CodeButtonState;
        button->setSender(&state);
        button->tap();
        delete button; // the reply must not reach it
        QVERIFY(world.service.waitForRequests(1));
        QTest::qWait(50); // kept on purpose: time for the reply to arrive where no button is
    }

    // --- reset password -------------------------------------------------------
    void resetChecks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("toast");
        // This form has no tick; the order is address, code, password. "bad address" also lacks
        // code and password and still gives a single toast, for the address.
        QTest::newRow("all empty") << "" << "" << "" << "邮箱不能为空";
        QTest::newRow("bad address") << "a.cn" << "" << "" << "邮箱格式不正确";
        QTest::newRow("no code") << "a@b.cn" << "" << "" << "验证码不能为空";
        QTest::newRow("no password") << "a@b.cn" << "1234" << "" << "密码不能为空";
        QTest::newRow("no digit") << "a@b.cn" << "1234" << "abcdefg" << "密码格式不正确";
    }
    void resetChecks()
    {
        QFETCH(QString, email);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, toast);
        ServiceWorld world;
        ResetPasswordPageState state;
        state.setEmail(email);
        state.setCode(code);
        state.setPassword(password);
        state.onSubmit();
        QTRY_COMPARE_WITH_TIMEOUT(world.feedback.toasts, QStringList{toast}, deadline());
        spin();
        QCOMPARE(world.feedback.toasts, QStringList{toast});
        QVERIFY(world.service.requests().isEmpty());
    }

    // A reset while logged in asks the service whether this session still
    // stands; here the reset has ended it (401), so the page logs in again
    // with the new password, keeps that log-in of the session's own user and
    // closes with true.
    void resetRemembersAndClosesWithTrue()
    {
        ServiceWorld world;
        logIn();
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/login/login"));
        QVariant result;
        // result stays invalid until the page closes, so its validity is the signal that the test
        // waits for.
        navigator->pushNamed(QStringLiteral("/resetpwd/resetpwd"), {}, [&](const QVariant& r) { result = r; });
        ResetPasswordPageState state;
        const QString longPassword = QStringLiteral("abcdefghij1234567890"); // 20: the hint's 16 is no limit
        fillResetForm(state, longPassword);
        // The replies are used up in the order of the requests: the reset, the question whether
        // the session stands, the new log-in. Swapping two of them would change the case being
        // tested.
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("操作成功"), 1));
        world.service.enqueue(FakeReply::envelope(401, QStringLiteral("登录已失效，请重新登录")));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("登录成功"), sessionUser()));
        state.onSubmit();
        QVERIFY(waitUntil([&] { return result.isValid(); }));
        QCOMPARE(result, QVariant(true));
        // All three requests are on record by the time the page has closed, so the log-in again is
        // finished before the pages beneath are shown.
        QCOMPARE(world.service.requests().size(), 3);
        QCOMPARE(QString::fromStdString(world.service.requests().at(0).json().dump()),
                 QStringLiteral(R"({"flag":1,"password":"%1","email":"abcdef@example.com","emailCode":"4321"})")
                     .arg(longPassword));
        const RecordedRequest& check = world.service.requests().at(1);
        QCOMPARE(check.path, QStringLiteral("/userCenter/isLogin"));
        // The question has to carry the old token, since it is that session's fate that is being
        // asked about.
        QCOMPARE(check.header("Authorization"), QByteArray("tok-1"));
        QCOMPARE(world.service.last().path, QStringLiteral("/userCenter/emailPwdLogin"));
        QCOMPARE(QString::fromStdString(world.service.last().json().dump()),
                 QString::fromStdString(requestbodies::emailLogin(longPassword.toStdString(), "abcdef@example.com").dump()));
        QVERIFY(world.feedback.toasts.contains(QStringLiteral("操作成功")));
        // The 401 of the question is no logout.
        QVERIFY(!world.feedback.events.contains(QStringLiteral("login")));
        QVERIFY(!world.feedback.toasts.contains(QStringLiteral("登录已失效，请重新登录")));
        QCOMPARE(*decryptCredential(stored(sessionkeys::mailAccount)), QStringLiteral("abcdef@example.com"));
        QCOMPARE(*decryptCredential(stored(sessionkeys::mailPassword)), longPassword);
        auto* session = sharedController<UserSessionController>();
        QCOMPARE(session->token(), QStringLiteral("T-123"));
        QCOMPARE(session->userId(), qint64(7));
        // The name in a log-in reply is masked before the session keeps it, abcdef becoming
        // abc***. logIn() hands its user straight to saveUser(), which is why the next test finds
        // its name unmasked.
        QCOMPARE(QString::fromStdString(session->user().userName), QStringLiteral("abc***@example.com"));
        QCOMPARE(stackPaths(), QStringList{QStringLiteral("/login/login")});
        // The progress indicator must end up closed. lastIndexOf() gives -1 for an event that did
        // not occur, so a missing "dismiss" fails here.
        QVERIFY(world.feedback.events.lastIndexOf(QStringLiteral("dismiss"))
                > world.feedback.events.lastIndexOf(QStringLiteral("loading")));
    }

    // The session still stands after the reset (the address was another
    // account's), or the service could not say: nothing is logged in again;
    // the session, its user and the pages beneath stay exactly as they were.
    void resetLeavesAStandingSession_data()
    {
        QTest::addColumn<int>("answer"); // 0 a failed exchange, else the code of the envelope
        QTest::addColumn<QString>("toast");
        // A 200 confirms the session. The other two rows leave the question open, and an open
        // question must not be treated like the 401 that ends a session: the page closes with true
        // and adds the error toast.
        QTest::newRow("stands") << 200 << "";
        QTest::newRow("no answer") << 0 << "数据异常";
        QTest::newRow("another code") << 500 << "服务暂时不可用，请稍后重试";
    }
    void resetLeavesAStandingSession()
    {
        QFETCH(int, answer);
        QFETCH(QString, toast);
        ServiceWorld world;
        logIn();
        auto* session = sharedController<UserSessionController>();
        // Both spies start after logIn(), so its own changes are not counted.
        QSignalSpy tokenChanges(session, &UserSessionController::tokenChanged);
        QSignalSpy userChanges(session, &UserSessionController::userChanged);
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/home"));
        navigator->pushNamed(QStringLiteral("/account/about"));
        QVariant result;
        navigator->pushNamed(QStringLiteral("/resetpwd/resetpwd"), {}, [&](const QVariant& r) { result = r; });
        ResetPasswordPageState state;
        fillResetForm(state, QStringLiteral("new456"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("操作成功"), 1));
        // A raw 500 has no envelope to read, whereas the enveloped 500 is a readable answer with a
        // code that is neither 200 nor 401. Each takes its own way through the client.
        world.service.enqueue(answer == 0 ? FakeReply::raw(500, "down") : FakeReply::envelope(answer, toast, 1));
        state.onSubmit();
        QVERIFY(waitUntil([&] { return result.isValid(); }));
        QCOMPARE(result, QVariant(true));
        // The page may close before the rest has settled, so this waits for the second request,
        // the toast where one is expected, and the closing of the progress indicator. An empty
        // toast makes its part true at once.
        QVERIFY(waitUntil([&] {
            return world.service.requests().size() == 2 && (toast.isEmpty() || world.feedback.toasts.contains(toast))
                && world.feedback.events.lastIndexOf(QStringLiteral("dismiss"))
                       > world.feedback.events.lastIndexOf(QStringLiteral("loading"));
        }));
        spin(50);
        // A log-in again would be a third request; the pause above gives it time to appear.
        QCOMPARE(world.service.requests().size(), 2);
        QCOMPARE(world.service.last().path, QStringLiteral("/userCenter/isLogin"));
        QCOMPARE(stackPaths(), (QStringList{QStringLiteral("/home"), QStringLiteral("/account/about")}));
        QCOMPARE(session->token(), QStringLiteral("tok-1"));
        QCOMPARE(session->userId(), qint64(7));
        QCOMPARE(QString::fromStdString(session->user().userName), QStringLiteral("someone@example.com"));
        // Counting signals is stricter than comparing values: saving the same token or user again
        // would look equal but could still disturb the pages that listen.
        QCOMPARE(tokenChanges.count(), 0);
        QCOMPARE(userChanges.count(), 0);
        QVERIFY(world.feedback.toasts.contains(QStringLiteral("操作成功")));
        if (!toast.isEmpty())
            QVERIFY(world.feedback.toasts.contains(toast));
        QVERIFY(!world.feedback.events.contains(QStringLiteral("login")));
        QVERIFY(world.feedback.events.lastIndexOf(QStringLiteral("dismiss"))
                > world.feedback.events.lastIndexOf(QStringLiteral("loading")));
        // The typed address and the new password are remembered all the same.
        QCOMPARE(*decryptCredential(stored(sessionkeys::mailAccount)), QStringLiteral("abcdef@example.com"));
        QCOMPARE(*decryptCredential(stored(sessionkeys::mailPassword)), QStringLiteral("new456"));
    }

    void resetLoggedOutSendsNoLogIn()
    {
        ServiceWorld world;
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/login/login"));
        QVariant result;
        navigator->pushNamed(QStringLiteral("/resetpwd/resetpwd"), {}, [&](const QVariant& r) { result = r; });
        ResetPasswordPageState state;
        fillResetForm(state, QStringLiteral("abc123"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("操作成功"), 1));
        state.onSubmit();
        QVERIFY(waitUntil([&] { return result.isValid(); }));
        QCOMPARE(result, QVariant(true));
        spin(50);
        // With no session there is nothing to ask about and nothing to renew, so the reset itself
        // stays the sole request.
        QCOMPARE(world.service.requests().size(), 1);
        QVERIFY(!sharedController<UserSessionController>()->isLoggedIn());
    }

    // The reset ended the session (401) and the log-in again does not give
    // it back: refused, unreadable, or a log-in of another user (who would
    // take over the pages' typed texts and the next 保存). The dead session
    // goes and the login page takes the reset page's place over the pages
    // beneath, after the client's toast where the log-in failed.
    void failedLogInAgainOpensTheLoginPage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<QString>("toast");
        // The rows differ in the third reply. A refusal shows the service's own message; a 200
        // without a user counts as a failed log-in with the client's message; a valid log-in of
        // user 12 is turned down because the session belongs to user 7, with no toast expected.
        QTest::newRow("refused") << 500 << "邮箱或密码错误" << false << "邮箱或密码错误";
        QTest::newRow("no user in the reply") << 200 << "登录成功" << false << "网络异常，请重试";
        QTest::newRow("another user") << 200 << "登录成功" << true << "";
    }
    void failedLogInAgainOpensTheLoginPage()
    {
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(bool, withUser);
        QFETCH(QString, toast);
        ServiceWorld world;
        logIn();
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/home"));
        navigator->pushNamed(QStringLiteral("/account/about"));
        navigator->pushNamed(QStringLiteral("/resetpwd/resetpwd"));
        ResetPasswordPageState state;
        fillResetForm(state, QStringLiteral("abc123"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("操作成功"), 1));
        world.service.enqueue(FakeReply::envelope(401, QStringLiteral("登录已失效，请重新登录")));
        // A null value stands in for the missing user, which makes a reply that is successful by
        // its code but cannot be used as a log-in.
        world.service.enqueue(FakeReply::envelope(code, msg, withUser ? loginUser() : Json()));
        state.onSubmit();
        QVERIFY(waitUntil([&] { return navigator->currentPath() == QStringLiteral("/login/login"); }));
        QCOMPARE(world.service.requests().size(), 3);
        // The login page replaces the reset page alone; /home and /account/about stay beneath, so
        // a later log-in can return to them.
        QCOMPARE(stackPaths(), (QStringList{QStringLiteral("/home"), QStringLiteral("/account/about"),
                                            QStringLiteral("/login/login")}));
        if (!toast.isEmpty())
            QVERIFY(world.feedback.toasts.contains(toast));
        // The reset itself did succeed, but its success toast is held back, because the user now
        // faces a login page.
        QVERIFY(!world.feedback.toasts.contains(QStringLiteral("操作成功")));
        auto* session = sharedController<UserSessionController>();
        QVERIFY(!session->isLoggedIn());
        // An id of 0 is how the session reports that it has no user. Token, user and stored token
        // must go together, or a part of the dead session would survive.
        QCOMPARE(session->userId(), qint64(0));
        QVERIFY(!hasStored(sessionkeys::token));
        QCOMPARE(world.feedback.events.last(), QStringLiteral("dismiss"));
        // The new password is remembered for the login page.
        QCOMPARE(*decryptCredential(stored(sessionkeys::mailPassword)), QStringLiteral("abc123"));
    }

    // --- account page and deletion --------------------------------------------
    void greetingMasksTheName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("greeting");
        // An address keeps its first three characters and gets three stars, so abcdef becomes
        // abc***. Masking it again changes nothing, which matters because a log-in already stores
        // the name masked. A mobile number keeps its first three and last four digits.
        QTest::newRow("address") << "abcdef@example.com" << "您好，abc***@example.com";
        QTest::newRow("already masked") << "abc***@example.com" << "您好，abc***@example.com";
        QTest::newRow("mobile") << "13812345678" << "您好，138****5678";
    }
    void greetingMasksTheName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, greeting);
        ServiceWorld world;
        // The name is stored as given, so the masking seen below is done by the page.
        logIn(QStringLiteral("t"), stored.toStdString());
        AccountPageState state;
        QCOMPARE(state.greeting(), greeting);
    }

    void logoutClearsTheSessionAndKeepsTheCredentials()
    {
        ServiceWorld world;
        logIn();
        auto* login = sharedController<LoginController>();
        login->rememberMailAccount(QStringLiteral("someone@example.com"));
        login->rememberMailPassword(QStringLiteral("pass1234"));
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/home"));
        navigator->pushNamed(QStringLiteral("/account/about"));
        AccountPageState state;
        QElapsedTimer clock;
        clock.start();
        // Returns before anything is cleared: the token is still stored right after the call and
        // goes later, from the event loop.
        state.confirmLogout();
        QVERIFY(hasStored(sessionkeys::token));
        QVERIFY(waitUntil([] { return !hasStored(sessionkeys::token); }, 10000));
        // Not before 0.3 s: the clock is read once the token is seen gone.
        QVERIFY2(clock.elapsed() >= 290, QByteArray::number(clock.elapsed()));
        QVERIFY(!hasStored(sessionkeys::userData));
        QVERIFY(!sharedController<UserSessionController>()->isLoggedIn());
        QVERIFY(hasStored(sessionkeys::mailAccount));
        QVERIFY(hasStored(sessionkeys::mailPassword));
        // Log-out empties the stack, /home included, so there is no way back to a page that
        // belonged to the old session.
        QCOMPARE(stackPaths(), QStringList{QStringLiteral("/login/login")});
    }

    void confirmationMustBeExact_data()
    {
        QTest::addColumn<QString>("typed");
        // The phrase is compared as typed: a trailing blank is not trimmed, and a beginning of it
        // does not count.
        QTest::newRow("trailing blank") << "确认注销 ";
        QTest::newRow("three characters") << "确认注";
        QTest::newRow("empty") << "";
    }
    void confirmationMustBeExact()
    {
        QFETCH(QString, typed);
        ServiceWorld world;
        DeleteAccountPageState state;
        state.setConfirmation(typed);
        QVERIFY(!state.confirmDeletion());
        // Compared without waiting, since the toast is raised within the call that returned false.
        QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("输入错误，请检查后重试")});
        spin();
        QVERIFY(world.service.requests().isEmpty());
        QCOMPARE(state.confirmation(), typed); // kept after a wrong entry
    }

    void confirmationHoldsSixteenCharacters()
    {
        ServiceWorld world;
        DeleteAccountPageState state;
        state.setConfirmation(QStringLiteral("一二三四五六七八九十一二三四五六七八"));
        // 18 characters are entered and the last two are dropped. Each takes one UTF-16 unit, so
        // size() counts characters here.
        QCOMPARE(state.confirmation().size(), 16);
    }

    void deletionClearsTheSessionAfterTheReply_data()
    {
        QTest::addColumn<int>("data");
        QTest::addColumn<bool>("cleared");
        // Both replies have code 200; the number in data decides. 1 means the account is gone, and
        // 0 must leave the session as it was.
        QTest::newRow("deleted") << 1 << true;
        QTest::newRow("nothing deleted") << 0 << false;
    }
    void deletionClearsTheSessionAfterTheReply()
    {
        QFETCH(int, data);
        QFETCH(bool, cleared);
        ServiceWorld world;
        logIn();
        sharedController<LoginController>()->rememberMailAccount(QStringLiteral("someone@example.com"));
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/home"));
        navigator->pushNamed(QStringLiteral("/destroy/destroy"));
        DeleteAccountPageState state;
        QSignalSpy deleted(&state, &DeleteAccountPageState::deleted);
        state.setConfirmation(QStringLiteral("确认注销"));
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("账号已注销"), data));
        // True tells that the phrase was accepted and the request is on its way, not that the
        // account has been deleted.
        QVERIFY(state.confirmDeletion());
        QVERIFY(world.service.waitForRequests(1));
        QCOMPARE(world.service.last().path, QStringLiteral("/userCenter/destroyUser"));
        // The body holds a fixed phrase, two characters longer than what the user types, so the
        // typed text must not be passed on in its place.
        QCOMPARE(QString::fromStdString(world.service.last().json().dump()),
                 QStringLiteral(R"({"emailCode":"确认注销账号"})"));
        // The reply's work done, however long a busy machine takes over it;
        // then, kept on purpose, long enough (past the session's clearing
        // delay) for anything it should not do to show.
        if (cleared)
            QVERIFY(waitUntil([&] {
                // The parts of the clean-up need not finish together, so they are awaited as one
                // condition; checking them one by one could catch the work halfway.
                return deleted.count() == 1 && !hasStored(sessionkeys::token) && !hasStored(sessionkeys::userData) &&
                       world.feedback.toasts.contains(QStringLiteral("注销成功")) &&
                       stackPaths() == QStringList{QStringLiteral("/login/login")};
            }, 10000));
        QTest::qWait(600);
        // Checked again after the pause, so a second deleted signal would be noticed too.
        QCOMPARE(deleted.count(), cleared ? 1 : 0);
        QCOMPARE(world.feedback.toasts.contains(QStringLiteral("注销成功")), cleared);
        QCOMPARE(hasStored(sessionkeys::token), !cleared);
        QCOMPARE(hasStored(sessionkeys::userData), !cleared);
        // The remembered address survives in both rows: deletion clears the session's keys and not
        // the log-in form's.
        QVERIFY(hasStored(sessionkeys::mailAccount));
        QCOMPARE(stackPaths(), cleared ? QStringList{QStringLiteral("/login/login")}
                                       : (QStringList{QStringLiteral("/home"), QStringLiteral("/destroy/destroy")}));
    }
};

// QTEST_MAIN supplies main() with an application object, which the timers and event loops in these
// tests need.
QTEST_MAIN(FormsTest)
#include "forms_test.moc"
