/*
 * Drives the account and account-deletion pages, whose ways out meet in clearSessionAndShowLogin.
 * A logout goes there directly. A deletion first compares the typed text, then sends the request,
 * and gets there from onDeleted only when the reply carries a positive number.
 */
#include "service/pages/AccountPageStates.h"

#include "frame/Navigator.h"
#include "base/DebugLog.h"
#include "service/ApiRepository.h"
#include "service/LoginController.h"
#include "service/ServiceFeedback.h"
#include "service/UserSessionController.h"
#include "service/pages/AccountSupport.h"
#include "service/records/AccountRules.h"

#include <QTimer>

namespace ovantu {

void clearSessionAndShowLogin(int delayMs)
{
    // What is typed during the wait is for the login page. The wait belongs
    // to the session it ends: should that session go first (its window and
    // controllers taken down), the next one is not ended by it.
    auto* session = sharedController<UserSessionController>();
    // Even a delay of 0 runs from the event loop, after the caller has returned. The lambda is
    // mutable so that it can release the pending page change itself, once the login page is up.
    QTimer::singleShot(delayMs, session, [session, change = PendingPageChange::make()]() mutable {
        session->clearToken();
        session->clearUser();
        account::showLoginPageAlone();
        change.reset();
    });
}

AccountPageState::AccountPageState(QObject* parent)
    : PageState(parent)
    , m_session(shared<UserSessionController>())
{
    // saveUser and clearUser both emit userChanged, so the greeting follows a new record as well
    // as a cleared one.
    connect(m_session, &UserSessionController::userChanged, this, &AccountPageState::greetingChanged);
}

QString AccountPageState::greeting() const
{
    return QStringLiteral("您好，") + QString::fromStdString(maskAccount(m_session->user().userName));
}

void AccountPageState::openResetPassword()
{
    shared<Navigator>()->pushNamed(QStringLiteral("/resetpwd/resetpwd"));
}

void AccountPageState::openDeleteAccount()
{
    shared<Navigator>()->pushNamed(QStringLiteral("/destroy/destroy"));
}

void AccountPageState::confirmLogout()
{
    clearSessionAndShowLogin(kSessionClearDelayMs);
}

void AccountPageState::logout()
{
    clearSessionAndShowLogin(0);
}

DeleteAccountPageState::DeleteAccountPageState(QObject* parent)
    : PageState(parent)
    , m_login(shared<LoginController>())
    , m_session(shared<UserSessionController>())
{
}

void DeleteAccountPageState::setConfirmation(const QString& text)
{
    const QString value = account::capped(text, kConfirmationMaxLength);
    // The first test matters when capping cut the text. With 16 characters held and a 17th typed
    // at the end, the capped value equals m_confirmation, and only the signal makes the input
    // field return to the held text.
    if (value != text || value != m_confirmation) {
        m_confirmation = value;
        emit confirmationChanged();
    }
}

void DeleteAccountPageState::logConfirmTap() const
{
    debugLog("----确认注销----");
}

bool DeleteAccountPageState::confirmDeletion()
{
    if (m_confirmation != QStringLiteral("确认注销")) {
        serviceFeedback().showToast(QStringLiteral("输入错误，请检查后重试"));
        return false;
    }
    debugLog("_checkController with: " + m_confirmation.toStdString());
    m_login->destroyAccount(requestbodies::destroyUser(m_confirmation.toStdString()), this,
                            [this](const IntResponse& reply) { onDeleted(reply); });
    return true;
}

void DeleteAccountPageState::onDeleted(const IntResponse& reply)
{
    // A missing, zero or negative number ends the flow without a toast from here, and the session
    // stays.
    if (!reply.data || *reply.data <= 0)
        return;
    serviceFeedback().showToast(QStringLiteral("注销成功"));
    // Emitted before the session is cleared, so a directly connected handler can still read the
    // user.
    emit deleted();
    clearSessionAndShowLogin(AccountPageState::kSessionClearDelayMs);
}

} // namespace ovantu
