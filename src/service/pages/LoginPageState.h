#pragma once

#include "frame/PageState.h"
#include "service/pages/CodeButtonState.h"
#include "service/records/ServiceRecords.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ovantu {

class BijiController;
class LoginController;

// The state of the login page: the e-mail log-in form and the e-mail
// registration form, switched in place; each keeps its fields and its own
// agreement tick across switches. Checks run in a fixed order and the first
// failure shows its toast; nothing is sent then. Addresses, codes and
// passwords are never logged.
class LoginPageState : public PageState, public CodeSender {
    Q_OBJECT
    Q_INTERFACES(ovantu::CodeSender)
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool showPassword READ showPassword WRITE setShowPassword NOTIFY showPasswordChanged)
    Q_PROPERTY(QString loginEmail READ loginEmail WRITE setLoginEmail NOTIFY loginEmailChanged)
    Q_PROPERTY(QString loginPassword READ loginPassword WRITE setLoginPassword NOTIFY loginPasswordChanged)
    Q_PROPERTY(bool loginAgreed READ loginAgreed WRITE setLoginAgreed NOTIFY loginAgreedChanged)
    Q_PROPERTY(QString registerEmail READ registerEmail WRITE setRegisterEmail NOTIFY registerEmailChanged)
    Q_PROPERTY(QString registerCode READ registerCode WRITE setRegisterCode NOTIFY registerCodeChanged)
    Q_PROPERTY(QString registerPassword READ registerPassword WRITE setRegisterPassword NOTIFY registerPasswordChanged)
    Q_PROPERTY(bool registerAgreed READ registerAgreed WRITE setRegisterAgreed NOTIFY registerAgreedChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY versionTextChanged)
public:
    enum Mode { LogIn, Register };
    Q_ENUM(Mode)

    static constexpr int kCodeLength = 4;
    static constexpr int kHomeDelayMs = 500;

    explicit LoginPageState(QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    bool showPassword() const { return m_showPassword; }
    void setShowPassword(bool show);
    QString loginEmail() const { return m_loginEmail; }
    void setLoginEmail(const QString& text);
    QString loginPassword() const { return m_loginPassword; }
    void setLoginPassword(const QString& text);
    bool loginAgreed() const { return m_loginAgreed; }
    void setLoginAgreed(bool agreed);
    QString registerEmail() const { return m_registerEmail; }
    void setRegisterEmail(const QString& text);
    QString registerCode() const { return m_registerCode; }
    // Keeps the digits only, at most four.
    void setRegisterCode(const QString& text);
    QString registerPassword() const { return m_registerPassword; }
    void setRegisterPassword(const QString& text);
    bool registerAgreed() const { return m_registerAgreed; }
    void setRegisterAgreed(bool agreed);
    QString versionText() const { return m_versionText; }
    QString footerText() const;

    // 登录, 注册, 《免责声明》, 忘记密码.
    Q_INVOKABLE void onLoginEmail();
    Q_INVOKABLE void onRegisterEmail();
    Q_INVOKABLE void openDisclaimer();
    Q_INVOKABLE void openResetPassword();

    // The registration form's code button: the agreement tick is not needed.
    void sendCode(std::function<void(bool sent)> done) override;

    // The disclaimer address: the site address with the path
    // "/tessor_disclaimer.html".
    static QString disclaimerUrl();

signals:
    void modeChanged();
    void showPasswordChanged();
    void loginEmailChanged();
    void loginPasswordChanged();
    void loginAgreedChanged();
    void registerEmailChanged();
    void registerCodeChanged();
    void registerPasswordChanged();
    void registerAgreedChanged();
    void versionTextChanged();

private:
    void onEmailLoginDone(const ApiResponse<UserInfo>& reply, const QString& email);
    void onEmailRegisterDone(const ApiResponse<UserInfo>& reply, const QString& email, const QString& password);
    void leaveAfterLogin();

    LoginController* m_login;
    BijiController* m_cases;
    Mode m_mode = LogIn;
    bool m_showPassword = false;
    QString m_loginEmail;
    QString m_loginPassword;
    bool m_loginAgreed = false;
    QString m_registerEmail;
    QString m_registerCode;
    QString m_registerPassword;
    bool m_registerAgreed = false;
    QString m_versionText = QStringLiteral("Unknown");
};

} // namespace ovantu
