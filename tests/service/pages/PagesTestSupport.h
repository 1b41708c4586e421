#pragma once

#include "ServiceTestSupport.h"
#include "frame/Navigator.h"
#include "frame/PreferenceStore.h"
#include "service/UserSessionController.h"

#include <QStringList>

namespace ovantu::testing {

// The navigator's stack, shown on a mismatch.
inline QStringList stackPaths()
{
    return sharedController<Navigator>()->paths();
}

inline bool hasStored(const char* key)
{
    return PreferenceStore::instance().contains(QString::fromLatin1(key));
}

// A logged-in session as a log-in leaves it.
inline void logIn(const QString& token = QStringLiteral("tok-1"), const std::string& userName = "someone@example.com")
{
    auto* session = sharedController<UserSessionController>();
    session->saveToken(token);
    UserInfo user;
    user.userId = 7;
    user.userName = userName;
    session->saveUser(user);
}

} // namespace ovantu::testing
