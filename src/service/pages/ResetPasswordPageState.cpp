#include "service/pages/ResetPasswordPageState.h"

#include "frame/AppRoutes.h"
#include "frame/Navigator.h"
#include "base/DebugLog.h"
#include "service/ApiRepository.h"
#include "service/DeviceInfo.h"
#include "service/LoginController.h"
#include "service/ServiceFeedback.h"
#include "service/UserSessionController.h"
#include "service/pages/AccountSupport.h"

#include <QTimer>

namespace ovantu {

using account::assign;

ResetPasswordPageState::ResetPasswordPageState(QObject* parent)
    : PageState(parent)
    , m_login(shared<LoginController>())
{
    QTimer::singleShot(0, this, [this] {
        assign(this, m_versionText, loadAppInfo().version, &ResetPasswordPageState::versionTextChanged);
    });
}

void ResetPasswordPageState::setEmail(const QString& text) { assign(this, m_email, text, &ResetPasswordPageState::emailChanged); }
void ResetPasswordPageState::setPassword(const QString& text) { assign(this, m_password, text, &ResetPasswordPageState::passwordChanged); }
void ResetPasswordPageState::setShowPassword(bool show) { assign(this, m_showPassword, show, &ResetPasswordPageState::showPasswordChanged); }

void ResetPasswordPageState::setCode(const QString& text)
{
    const QString digits = account::digitsOnly(text, kCodeLength);
    if (digits != text || digits != m_code) {
        m_code = digits;
        emit codeChanged();
    }
}

QString ResetPasswordPageState::footerText() const
{
    return account::footerText(m_versionText);
}

void ResetPasswordPageState::sendCode(std::function<void(bool sent)> done)
{
    if (account::toastIfAny(account::emailProblem(m_email))) {
        done(false);
        return;
    }
    m_login->sendEmailCode(requestbodies::sendEmailCode(account::emailOf(m_email).toStdString(), 3), this, std::move(done));
}

void ResetPasswordPageState::onSubmit()
{
    if (account::toastIfAny(account::emailProblem(m_email)) || account::toastIfAny(account::codeProblem(m_code))
        || account::toastIfAny(account::passwordProblem(m_password)))
        return;
    debugLog("Reset with e-mail and code");
    const QString email = account::emailOf(m_email);
    const QString password = m_password;
    m_login->resetPasswordByEmail(
        requestbodies::emailResetPassword(password.toStdString(), email.toStdString(), m_code.toStdString()), this,
        [this, email, password](const IntResponse& reply) { onResetDone(reply, email, password); });
}

void ResetPasswordPageState::onResetDone(const IntResponse& reply, const QString& email, const QString& password)
{
    debugLog(reply.msg);
    if (reply.code != 200)
        return;
    m_login->rememberMailAccount(email);
    m_login->rememberMailPassword(password);
    auto* session = shared<UserSessionController>();
    if (!session->isLoggedIn()) {
        closeAfterReset();
        return;
    }
    // The service ends every session of the address it reset. Whether that
    // was this session's own address is the service's to say: an address
    // typed here may be another account's, whose reset leaves this session,
    // its user and the pages' typed texts exactly as they are.
    m_login->checkSession(this, [this, email, password, userId = session->userId()](LoginController::SessionState state) {
        if (state != LoginController::SessionState::Ended) {
            // Standing, or not known to be ended: the session stays; a call
            // that finds it ended shows the login page as every call does.
            closeAfterReset();
            return;
        }
        // Ended with the reset: a fresh log-in with the new password keeps
        // the user logged in on the pages beneath, their typed texts with
        // them, provided it is the session's own user.
        m_login->logInAgain(email, password, userId, this, [this](bool loggedIn) {
            if (loggedIn) {
                closeAfterReset();
                return;
            }
            // The client's toast has said why a log-in failed; the dead
            // session goes and the login page takes this page's place
            // (unless the client has already shown it).
            auto* ended = shared<UserSessionController>();
            ended->clearToken();
            ended->clearUser();
            Navigator* navigator = shared<Navigator>();
            if (navigator->currentPath() != QLatin1String(AppRoutes::login))
                navigator->replace(QLatin1String(AppRoutes::login));
        });
    });
}

void ResetPasswordPageState::closeAfterReset()
{
    serviceFeedback().showToast(QStringLiteral("操作成功"));
    shared<Navigator>()->pop(true);
}

} // namespace ovantu
