/*
 * Drives logging in and registering by e-mail: each submit checks its fields, then its agreement
 * tick, and sends a request whose reply comes back to a matching handler. A reply with code 200 to
 * a log-in stores the address and leaves the page after a pause. The same reply to a registration
 * stores the address and password, then fills the log-in form and switches to it. Both forms work
 * through the one LoginController, which also supplies the values the log-in fields start with.
 */
#include "service/pages/LoginPageState.h"

#include "frame/AppConfig.h"
#include "frame/AppRoutes.h"
#include "frame/Navigator.h"
#include "base/DebugLog.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"
#include "service/CredentialCipher.h"
#include "service/DeviceInfo.h"
#include "service/LoginController.h"
#include "service/ServiceFeedback.h"
#include "service/pages/AccountSupport.h"

#include <QTimer>

#include <cstdio>

namespace ovantu {

using account::assign;

LoginPageState::LoginPageState(QObject* parent)
    : PageState(parent)
    , m_login(shared<LoginController>())
    , m_cases(shared<BijiController>())
{
    m_loginEmail = m_login->mailAccount();
    m_loginPassword = m_login->mailPassword();
    // The version arrives after the first frame; until then "Unknown".
    QTimer::singleShot(0, this, [this] { assign(this, m_versionText, loadAppInfo().version, &LoginPageState::versionTextChanged); });
}

// Changes the mode alone, so both forms keep their input when the user switches.
void LoginPageState::setMode(Mode mode) { assign(this, m_mode, mode, &LoginPageState::modeChanged); }
void LoginPageState::setShowPassword(bool show) { assign(this, m_showPassword, show, &LoginPageState::showPasswordChanged); }
void LoginPageState::setLoginEmail(const QString& text) { assign(this, m_loginEmail, text, &LoginPageState::loginEmailChanged); }
void LoginPageState::setLoginPassword(const QString& text) { assign(this, m_loginPassword, text, &LoginPageState::loginPasswordChanged); }
void LoginPageState::setLoginAgreed(bool agreed) { assign(this, m_loginAgreed, agreed, &LoginPageState::loginAgreedChanged); }
void LoginPageState::setRegisterEmail(const QString& text) { assign(this, m_registerEmail, text, &LoginPageState::registerEmailChanged); }
void LoginPageState::setRegisterPassword(const QString& text) { assign(this, m_registerPassword, text, &LoginPageState::registerPasswordChanged); }
void LoginPageState::setRegisterAgreed(bool agreed) { assign(this, m_registerAgreed, agreed, &LoginPageState::registerAgreedChanged); }

void LoginPageState::setRegisterCode(const QString& text)
{
    const QString digits = account::digitsOnly(text, kCodeLength);
    // With "12" stored, typing "12a" gives "12" again; the first test still holds, since "12"
    // differs from the typed text, and the signal goes out.
    if (digits != text || digits != m_registerCode) {
        m_registerCode = digits;
        // Also when the stored value stays: the field must drop what it refused.
        emit registerCodeChanged();
    }
}

// Built anew on each read; the property shares versionTextChanged, so the footer follows when the
// version arrives.
QString LoginPageState::footerText() const
{
    return account::footerText(m_versionText);
}

QString LoginPageState::disclaimerUrl()
{
    QString site = AppConfig::instance().value(QStringLiteral("siteUrl"));
    // The path brings its own slash, so a site value ending in "//" loses both and the address has
    // just one there.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/tessor_disclaimer.html");
}

void LoginPageState::onLoginEmail()
{
    // The || stops at the first problem, so a bad address shows one toast and the password is not
    // looked at.
    if (account::toastIfAny(account::emailProblem(m_loginEmail))
        || account::toastIfAny(account::passwordProblem(m_loginPassword)))
        return;
    if (!m_loginAgreed) {
        serviceFeedback().showToast(QStringLiteral("请先阅读并同意协议"));
        return;
    }
    debugLog("Login with e-mail");
    // Captured by value: the handler remembers the address that was sent, even if the field is
    // edited before the reply.
    const QString email = account::emailOf(m_loginEmail);
    m_login->loginByEmail(requestbodies::emailLogin(m_loginPassword.toStdString(), email.toStdString()), this,
                          [this, email](const ApiResponse<UserInfo>& reply) { onEmailLoginDone(reply, email); });
}

void LoginPageState::onEmailLoginDone(const ApiResponse<UserInfo>& reply, const QString& email)
{
    if (reply.code == 200) {
        m_login->rememberMailAccount(email);
        // An e-mail log-in never keeps the password.
        m_login->rememberMailPassword(QString());
        serviceFeedback().showToast(QStringLiteral("登录成功"));
        m_cases->listAfterLogin();
        QTimer* delay = ownTimer(kHomeDelayMs, true);
        // What is typed during the pause is for the home shell.
        connect(delay, &QTimer::timeout, this, [this, change = PendingPageChange::make()]() mutable {
            leaveAfterLogin();
            // Held until leaveAfterLogin() has returned, so it spans both the pause and the
            // navigation.
            change.reset();
        });
        delay->start();
    }
    debugLog(reply.msg);
}

// Picks the way out from the page stack as it stands when the pause ends, not when the reply came.
// Login alone is replaced by home, login with the reset page over it restarts at home, and login
// on top of another page is popped. In any other case, such as login in the middle, the stack
// stays untouched.
void LoginPageState::leaveAfterLogin()
{
    Navigator* navigator = shared<Navigator>();
    const QString login = QLatin1String(AppRoutes::login);
    const QStringList paths = navigator->paths();
    // Tested first because constFirst() below needs a list that is not empty.
    if (paths.size() <= 1) {
        // The login page is the only page: the home shell slides in for it.
        navigator->replace(QLatin1String(AppRoutes::home));
    } else if (paths.constFirst() == login) {
        // The first page, with the reset page over it: home alone.
        navigator->start(QLatin1String(AppRoutes::home));
    } else if (navigator->currentPath() == login) {
        // Opened by 去登录 over a page: back to that page, its input kept.
        navigator->pop(true);
    }
}

void LoginPageState::onRegisterEmail()
{
    if (account::toastIfAny(account::emailProblem(m_registerEmail))
        || account::toastIfAny(account::codeProblem(m_registerCode))
        || account::toastIfAny(account::passwordProblem(m_registerPassword)))
        return;
    if (!m_registerAgreed) {
        serviceFeedback().showToast(QStringLiteral("请先阅读并同意协议"));
        return;
    }
    debugLog("Reg with e-mail and code");
    const QString email = account::emailOf(m_registerEmail);
    // Kept with the address, so the handler stores the pair that was sent rather than later edits.
    const QString password = m_registerPassword;
    m_login->registerByEmail(
        requestbodies::emailRegister(password.toStdString(), email.toStdString(), m_registerCode.toStdString()), this,
        [this, email, password](const ApiResponse<UserInfo>& reply) { onEmailRegisterDone(reply, email, password); });
}

void LoginPageState::onEmailRegisterDone(const ApiResponse<UserInfo>& reply, const QString& email,
                                         const QString& password)
{
    if (reply.code == 200) {
        m_login->rememberMailAccount(email);
        m_login->rememberMailPassword(password);
        serviceFeedback().showToast(QStringLiteral("注册成功"));
        // Registering does not log the user in: the log-in form must still be submitted, and its
        // own agreement tick stays as it was.
        setMode(LogIn);
        // Read back from LoginController, so the two remember calls above must come first.
        setLoginEmail(m_login->mailAccount());
        setLoginPassword(m_login->mailPassword());
    }
    debugLog(reply.msg);
}

// Called from the code button's tap(). A failed address check answers false and the button stays
// idle; after that the request owns the callback, and the countdown starts only if it reports
// true.
void LoginPageState::sendCode(std::function<void(bool sent)> done)
{
    if (account::toastIfAny(account::emailProblem(m_registerEmail))) {
        done(false);
        return;
    }
    // The address and its cipher text stay out of the console and the log.
    std::fputs("--sendEmialCodeData--{\"optType\":1}----\n", stdout);
    // Redirected output is buffered, so without the flush the line could appear late.
    std::fflush(stdout);
    m_login->sendEmailCode(requestbodies::sendEmailCode(account::emailOf(m_registerEmail).toStdString(), 1), this, std::move(done));
}

void LoginPageState::openDisclaimer()
{
    debugLog("《免责声明》");
    account::openExternalUrl(disclaimerUrl());
}

void LoginPageState::openResetPassword()
{
    // Goes on top of this page, which stays beneath; leaveAfterLogin() allows for that stack.
    shared<Navigator>()->pushNamed(QStringLiteral("/resetpwd/resetpwd"));
}

} // namespace ovantu
