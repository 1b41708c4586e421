#pragma once

#include "frame/ControllerRegistry.h"
#include "service/records/ServiceRecords.h"

#include <QString>

namespace ovantu {

// Preference keys of the session and the remembered e-mail credentials.
namespace sessionkeys {
inline constexpr auto token = "token";
inline constexpr auto userData = "userData";
inline constexpr auto mailAccount = "pwdMailAccount";
inline constexpr auto mailPassword = "pwdMailPassword";
} // namespace sessionkeys

// Who is logged in: the plain session token and the user record, both kept in
// the preference store (the token enciphered, the record with token "" and a
// masked user name). Logged in means the token is not empty. The token is
// never written to any log.
class UserSessionController : public SharedController {
    Q_OBJECT
    Q_PROPERTY(bool loggedIn READ isLoggedIn NOTIFY tokenChanged)
    Q_PROPERTY(qint64 userId READ userId NOTIFY userChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString nickName READ nickName NOTIFY userChanged)
    Q_PROPERTY(QString avatar READ avatar NOTIFY userChanged)
public:
    UserSessionController() = default;

    // Reads "userData" and the enciphered "token" (a damaged token gives "").
    void onInit() override;

    const QString& token() const { return m_token; }
    const UserInfo& user() const { return m_user; }
    bool isLoggedIn() const { return !m_token.isEmpty(); }
    qint64 userId() const { return m_user.userId; }
    QString userName() const { return QString::fromStdString(m_user.userName); }
    QString nickName() const { return QString::fromStdString(m_user.nickName); }
    QString avatar() const { return QString::fromStdString(m_user.avatar); }

    void saveToken(const QString& token);
    void saveUser(const UserInfo& user);
    // Keeps a new avatar address in the held and the stored user record.
    void setAvatar(const QString& address);
    Q_INVOKABLE void clearToken();
    Q_INVOKABLE void clearUser();

signals:
    void tokenChanged();
    void userChanged();

private:
    QString m_token;
    UserInfo m_user;
};

// The deciphered stored text of `key`: "" when absent, empty or damaged.
QString readEncryptedPreference(const QString& key);

// "pwdMailAccount": a stored plain valid address as it is, else deciphered.
QString readRememberedMailAccount();

} // namespace ovantu
