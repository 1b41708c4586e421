#pragma once

#include "frame/PageState.h"
#include "service/records/ServiceRecords.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ovantu {

class LoginController;
class UserSessionController;

// The state of the account page: the greeting with the masked account name,
// the links to the reset and deletion pages, and the logout.
class AccountPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString greeting READ greeting NOTIFY greetingChanged)
public:
    static constexpr int kSessionClearDelayMs = 300;

    explicit AccountPageState(QObject* parent = nullptr);

    // "您好，" and the masked user name (masking a masked name changes nothing).
    QString greeting() const;

    Q_INVOKABLE void openResetPassword();
    Q_INVOKABLE void openDeleteAccount();
    // 确定 in the logout dialog: the logout runs 0.3 s later.
    Q_INVOKABLE void confirmLogout();
    // Clears the token and the user record and shows the login page as the only
    // page; the remembered e-mail credentials stay.
    Q_INVOKABLE void logout();

signals:
    void greetingChanged();

private:
    UserSessionController* m_session;
};

// The state of the account-deletion page: the typed confirmation (at most 16
// characters) and the deletion call. The deletion is sent only for exactly
// "确认注销".
class DeleteAccountPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
public:
    static constexpr int kConfirmationMaxLength = 16;

    explicit DeleteAccountPageState(QObject* parent = nullptr);

    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString& text);

    // 确认注销 on the page, before the dialog opens.
    Q_INVOKABLE void logConfirmTap() const;
    // 确认注销 in the dialog: false (with the toast "输入错误，请检查后重试") for
    // any other text; the dialog stays open either way.
    Q_INVOKABLE bool confirmDeletion();

signals:
    void confirmationChanged();
    // The service deleted the account; the session goes 0.3 s later.
    void deleted();

private:
    void onDeleted(const IntResponse& reply);

    LoginController* m_login;
    UserSessionController* m_session;
    QString m_confirmation;
};

// After a logout or a deletion: clears the session `delayMs` later (on the
// application's loop, so closing the page does not cancel it) and shows the
// login page alone.
void clearSessionAndShowLogin(int delayMs);

} // namespace ovantu
