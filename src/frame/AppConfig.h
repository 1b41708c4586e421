#pragma once

#include <QJsonObject>
#include <QString>

namespace ovantu {

// Configuration values (service base URL, application identifier, cipher key,
// web addresses and labels). Layered: the compiled-in defaults
// (config/defaults.json), then "config.json" in the user's configuration
// folder, then environment variables OVANTU_<KEY> with the key in upper snake
// case (apiBaseUrl -> OVANTU_API_BASE_URL). Later layers win.
class AppConfig {
public:
    static const AppConfig& instance();

    // Rebuilds the process-wide instance (tests change the environment first).
    static void reload();

    QString value(const QString& key) const;

    QString apiBaseUrl() const { return value(QStringLiteral("apiBaseUrl")); }
    QString appId() const { return value(QStringLiteral("appId")); }
    QString credentialKey() const { return value(QStringLiteral("credentialKey")); }
    // Where case exports and saved share pictures go: "downloadFolder" when
    // set, else the platform's Downloads folder (empty when it has none).
    QString downloadFolder() const;

    // Environment variable name that overrides `key`.
    static QString environmentName(const QString& key);

private:
    QJsonObject m_values;
    static AppConfig load();
};

} // namespace ovantu
