/*
 * Keeps the login session in memory and in the preference store together. onInit restores both
 * parts without emitting a signal. The save and clear methods change the member first, then the
 * store, then emit their signal and call update, so a listener already reads the new value. Token
 * and user are handled separately: ending a session takes both clearToken and clearUser.
 */
#include "service/UserSessionController.h"

#include "frame/PreferenceStore.h"
#include "base/DebugLog.h"
#include "base/JsonDepth.h"
#include "service/CredentialCipher.h"
#include "service/records/AccountRules.h"

namespace ovantu {
namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// The stored user record; nothing when it cannot be read (not JSON, nested
// deeper than any record the app writes, or not a user record).
std::optional<UserInfo> readStoredUser(const QString& text)
{
    const auto json = parseReadableJson<nlohmann::ordered_json>(text.toStdString());
    // Unreadable text arrives here as a discarded value, while readable JSON that is no user
    // record makes fromJson throw, so both paths are needed.
    if (json.is_discarded()) {
        debugLog("stored user record is not readable JSON");
        return std::nullopt;
    }
    try {
        return UserInfo::fromJson(json);
    } catch (const std::exception& error) {
        debugLog(std::string("stored user record ignored: ") + error.what());
        return std::nullopt;
    }
}

} // namespace

void UserSessionController::onInit()
{
    m_user = UserInfo{};
    m_token = readEncryptedPreference(key(sessionkeys::token));
    const std::optional<QString> text = PreferenceStore::instance().getString(key(sessionkeys::userData));
    // With no stored user the token read above stays, and the user keeps its default values.
    if (!text || text->isEmpty())
        return;
    if (const std::optional<UserInfo> user = readStoredUser(*text)) {
        m_user = *user;
        return;
    }
    // A session whose user cannot be read is no session: both are dropped, so
    // the app starts logged out instead of failing on the record every start.
    debugLog("stored user record dropped; starting logged out");
    m_token.clear();
    PreferenceStore::instance().remove(key(sessionkeys::userData));
    PreferenceStore::instance().remove(key(sessionkeys::token));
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
    // The held record is the one passed in, while the store gets what toJson makes of it; the next
    // start reads that stored form.
    PreferenceStore::instance().setString(key(sessionkeys::userData), QString::fromStdString(user.toJson().dump()));
    emit userChanged();
    update();
}

void UserSessionController::setAvatar(const QString& address)
{
    // saveUser takes a whole record, so the change is made on a copy, which then replaces the held
    // one and is stored.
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
    // Text that fails the e-mail check is not returned as it stands: the same key is read again
    // through the deciphering path, which also covers the absent value.
    if (stored && isValidEmail(stored->toStdString()))
        return *stored;
    return readEncryptedPreference(key(sessionkeys::mailAccount));
}

} // namespace ovantu
