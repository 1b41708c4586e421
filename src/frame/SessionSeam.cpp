/*
 * Keeps two replaceable functions and finds the session token through them. An installed source
 * decides alone, even when it returns an empty text; otherwise the stored token goes through the
 * decipher function.
 */
#include "frame/SessionSeam.h"

#include "frame/AppRoutes.h"
#include "frame/PreferenceStore.h"

namespace ovantu {
namespace {

SessionTokenSource& source()
{
    // Constructed at the first call, whatever the static initialisation order.
    static SessionTokenSource fn;
    return fn;
}

TokenDecipher& decipher()
{
    static TokenDecipher fn;
    return fn;
}

} // namespace

void setSessionTokenSource(SessionTokenSource fn)
{
    source() = std::move(fn);
}

void setTokenDecipher(TokenDecipher fn)
{
    decipher() = std::move(fn);
}

QString currentSessionToken()
{
    if (source())
        return source()();
    const QString stored = PreferenceStore::instance().getString(QStringLiteral("token")).value_or(QString());
    if (stored.isEmpty() || !decipher())
        return {};
    return decipher()(stored).value_or(QString());
}

QString initialRouteFor(const QString& plainToken)
{
    return QString::fromLatin1(plainToken.isEmpty() ? AppRoutes::login : AppRoutes::home);
}

} // namespace ovantu
