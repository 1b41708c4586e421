#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ovantu {

// How the application frame learns the session without linking the service
// module (which builds on this library). The service module installs the
// source once at start-up: it registers UserSessionController and returns its
// plain token. Until one is installed, the frame reads the stored "token"
// itself and deciphers it with the installed decipher function; with none
// installed no token deciphers, which means logged out.
using SessionTokenSource = std::function<QString()>;
using TokenDecipher = std::function<std::optional<QString>(const QString& cipherText)>;

void setSessionTokenSource(SessionTokenSource source);
void setTokenDecipher(TokenDecipher decipher);

// The plain session token: "" when none is stored or it does not decipher.
QString currentSessionToken();

// The first page: "/home" with a session token, else "/login/login".
QString initialRouteFor(const QString& plainToken);

} // namespace ovantu
