#pragma once

#include "frame/ControllerRegistry.h"
#include "service/ApiRepository.h"
#include "service/records/ServiceRecords.h"

#include <QString>

#include <functional>

namespace ovantu {

class UserSessionController;

// The shared controller behind the login, register, reset-password,
// account-deletion and avatar pages: the remembered e-mail credentials and
// the account calls. Each call (the avatar update aside) shows the loading
// overlay until its reply is read; the continuation runs only for code 200
// with a readable reply. E-mail addresses, codes and passwords are not logged.
class LoginController : public SharedController {
    Q_OBJECT
    Q_PROPERTY(QString mailAccount READ mailAccount NOTIFY rememberedChanged)
    Q_PROPERTY(QString mailPassword READ mailPassword NOTIFY rememberedChanged)
public:
    using Json = nlohmann::ordered_json;
    using UserDone = std::function<void(const ApiResponse<UserInfo>&)>;
    using IntDone = std::function<void(const IntResponse&)>;
    using BoolDone = std::function<void(bool)>;

    LoginController();
    ~LoginController() override;

    // Loads the remembered address and password.
    void onInit() override;

    QString mailAccount() const { return m_mailAccount; }
    QString mailPassword() const { return m_mailPassword; }
    ApiRepository& repository() { return m_repository; }

    // Store the enciphered text ("" stays "") and keep the plain text.
    Q_INVOKABLE void rememberMailAccount(const QString& account);
    Q_INVOKABLE void rememberMailPassword(const QString& password);

    // Bodies from requestbodies. The 6 s safety dismissal is started by
    // registerByEmail, sendEmailCode, resetPasswordByEmail and destroyAccount.
    void registerByEmail(const Json& body, QObject* context, UserDone done);
    void sendEmailCode(const Json& body, QObject* context, BoolDone done);
    // Stores the session: the enciphered token, and the user with token "" and
    // a masked name; `done` gets that same changed record.
    void loginByEmail(const Json& body, QObject* context, UserDone done);
    void resetPasswordByEmail(const Json& body, QObject* context, IntDone done);
    // Whether the service still honours the session's token
    // ("/userCenter/isLogin"). Ended (code 401) leaves the session as it is:
    // the caller decides what follows. Unknown when no answer came (the
    // client's toast of the transport failure) or another code did (its `msg`
    // as a toast).
    enum class SessionState { Stands, Ended, Unknown };
    void checkSession(QObject* context, std::function<void(SessionState)> done);
    // A fresh log-in for a session the service has just ended (a password
    // reset ends every session of the user), kept only when its user is
    // `userId`, the user of that session: stored then as loginByEmail stores
    // it and `done` gets true. `done` gets false, with nothing stored, for a
    // log-in of another user and when the log-in ended any other way (after
    // the client's toast for a refused code or a transport failure).
    void logInAgain(const QString& email, const QString& password, qint64 userId, QObject* context, BoolDone done);
    void destroyAccount(const Json& body, QObject* context, IntDone done);
    // No overlay. `failed` runs for every failure (transport, refused code,
    // unreadable reply), so the caller never mistakes one for success.
    void updateAvatar(const Json& body, QObject* context, BoolDone done,
                      std::function<void(const QString&)> failed = {});

    // QML conveniences over the calls above; each success emits its signal.
    Q_INVOKABLE void requestLogin(const QString& email, const QString& password);
    Q_INVOKABLE void requestRegister(const QString& email, const QString& password, const QString& emailCode);
    Q_INVOKABLE void requestEmailCode(const QString& email, int optType);
    Q_INVOKABLE void requestPasswordReset(const QString& email, const QString& password, const QString& emailCode);
    Q_INVOKABLE void requestAccountDeletion(const QString& typedConfirmation);

signals:
    void rememberedChanged();
    void loginSucceeded(const QString& msg);
    void registerSucceeded(const QString& msg);
    void emailCodeSent();
    void passwordResetSucceeded(const QString& msg);
    void accountDeletionFinished(qint64 deleted, const QString& msg);

private:
    template <typename T, typename Read, typename Finish>
    void accountCall(const char* operation, void (ApiRepository::*call)(const Json&, QObject*, ApiClient::ReplyHandler,
                                                                        ApiClient::FailureHandler),
                     const Json& body, QObject* context, bool safetyDismissal, Read read, Finish finish);

    // Keeps the session of a code-200 log-in reply (throws for one without data).
    void keepSession(ApiResponse<UserInfo>& response);

    ApiRepository m_repository;
    UserSessionController* m_session = nullptr;
    QString m_mailAccount;
    QString m_mailPassword;
};

} // namespace ovantu
