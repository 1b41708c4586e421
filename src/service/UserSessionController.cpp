#include "service/UserSessionController.h"

#include "frame/PreferenceStore.h"
#include "base/DebugLog.h"
#include "service/CredentialCipher.h"
#include "service/records/AccountRules.h"

namespace ovantu {
namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

UserInfo readStoredUser()
{
    const std::optional<QString> text = PreferenceStore::instance().getString(key(sessionkeys::userData));
    if (!text || text->isEmpty())
        return {};
    try {
        return UserInfo::fromJson(nlohmann::ordered_json::parse(text->toStdString()));
    } catch (const std::exception& error) {
        debugLog(std::string("stored user record ignored: ") + error.what());
        return {};
    }
}

} // namespace

void UserSessionController::onInit()
{
    m_user = readStoredUser();
    m_token = readEncryptedPreference(key(sessionkeys::token));
}

void UserSessionController::saveToken(const QString& token)
{
    m_token = token;
    PreferenceStore::instance().setString(key(sessionkeys::token), encryptCredential(token));
    emit tokenChanged();
    update();
}

void UserSessionController::saveUser(const UserInfo& user)
{
    m_user = user;
    PreferenceStore::instance().setString(key(sessionkeys::userData), QString::fromStdString(user.toJson().dump()));
    emit userChanged();
    update();
}

void UserSessionController::setAvatar(const QString& address)
{
    UserInfo user = m_user;
    user.avatar = address.toStdString();
    saveUser(user);
}

void UserSessionController::clearToken()
{
    m_token.clear();
    PreferenceStore::instance().remove(key(sessionkeys::token));
    emit tokenChanged();
    update();
}

void UserSessionController::clearUser()
{
    m_user = UserInfo{};
    PreferenceStore::instance().remove(key(sessionkeys::userData));
    emit userChanged();
    update();
}

QString readEncryptedPreference(const QString& name)
{
    const std::optional<QString> stored = PreferenceStore::instance().getString(name);
    if (!stored || stored->isEmpty())
        return {};
    return decryptCredential(*stored).value_or(QString());
}

QString readRememberedMailAccount()
{
    const std::optional<QString> stored = PreferenceStore::instance().getString(key(sessionkeys::mailAccount));
    if (stored && isValidEmail(stored->toStdString()))
        return *stored;
    return readEncryptedPreference(key(sessionkeys::mailAccount));
}

} // namespace ovantu
