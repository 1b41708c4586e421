#pragma once

#include "frame/PageState.h"
#include "service/pages/CodeButtonState.h"
#include "service/records/ServiceRecords.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ovantu {

class LoginController;

// The state of the reset-password page: e-mail, code and new password, checked
// in order before the reset is sent; a successful reset remembers the address
// and the new password and closes the page with true. The service ends every
// session of the reset address; a logged-in user asks it whether the own
// session still stands: it does after a reset of another account's address,
// and everything stays as it was. Only a session the reset ended is logged in
// again with the new password, and kept only for its own user; otherwise the
// session ends and the login page takes this page's place.
class ResetPasswordPageState : public PageState, public CodeSender {
    Q_OBJECT
    Q_INTERFACES(ovantu::CodeSender)
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool showPassword READ showPassword WRITE setShowPassword NOTIFY showPasswordChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY versionTextChanged)
public:
    static constexpr int kCodeLength = 4;

    explicit ResetPasswordPageState(QObject* parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString& text);
    QString code() const { return m_code; }
    // Keeps the digits only, at most four.
    void setCode(const QString& text);
    QString password() const { return m_password; }
    void setPassword(const QString& text);
    bool showPassword() const { return m_showPassword; }
    void setShowPassword(bool show);
    QString versionText() const { return m_versionText; }
    QString footerText() const;

    // 提交.
    Q_INVOKABLE void onSubmit();
    void sendCode(std::function<void(bool sent)> done) override;

signals:
    void emailChanged();
    void codeChanged();
    void passwordChanged();
    void showPasswordChanged();
    void versionTextChanged();

private:
    void onResetDone(const IntResponse& reply, const QString& email, const QString& password);
    void closeAfterReset();

    LoginController* m_login;
    QString m_email;
    QString m_code;
    QString m_password;
    bool m_showPassword = false;
    QString m_versionText = QStringLiteral("Unknown");
};

} // namespace ovantu
