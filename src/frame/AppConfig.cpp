/*
 * Builds one set of configuration values from layers and keeps it for the whole process. load()
 * starts from the compiled-in JSON object, writes the user's file over it key by key, then lets
 * environment variables replace keys already present. instance() does this on first use, and
 * value() reads the merged result.
 */
#include "frame/AppConfig.h"

#include "base/DebugLog.h"
#include "base/JsonDepth.h"
#include "frame/FileReading.h"

#include <QJsonDocument>
#include <QStandardPaths>

namespace ovantu {
namespace {

// Far above the dozen addresses and texts a configuration holds.
constexpr qint64 kMaxConfigBytes = 1024 * 1024;

QJsonObject readObject(const QString& path)
{
    const FileBytes file = readFileBytes(path, kMaxConfigBytes);
    if (!file.bytes) {
        if (file.problem != FileBytes::Problem::Missing)
            debugLog(("config file ignored, " + file.error + ": " + path).toStdString());
        return {};
    }
    const QByteArray& bytes = *file.bytes;
    QJsonParseError error{};
    const QJsonDocument doc = isWithinReadDepth(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                                  ? QJsonDocument::fromJson(bytes, &error)
                                  : QJsonDocument();
    // JSON nested too deeply is never parsed: error stays NoError, but the empty document is not
    // an object, so it is rejected here too.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        debugLog(("config file ignored, not a JSON object: " + path).toStdString());
        return {};
    }
    return doc.object();
}

AppConfig*& slot()
{
    static AppConfig* config = nullptr;
    return config;
}

} // namespace

QString AppConfig::environmentName(const QString& key)
{
    QString name = QStringLiteral("OVANTU_");
    // Each capital gets its own underscore, so a key "appID" would become OVANTU_APP_I_D.
    for (const QChar c : key) {
        if (c.isUpper())
            name += QLatin1Char('_');
        name += c.toUpper();
    }
    return name;
}

AppConfig AppConfig::load()
{
    AppConfig config;
    config.m_values = readObject(QStringLiteral(":/ovantu/config/defaults.json"));
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QJsonObject user = readObject(userDir + QStringLiteral("/config.json"));
    for (auto it = user.begin(); it != user.end(); ++it)
        config.m_values.insert(it.key(), it.value());
    // The key list is taken after both files are merged, so a variable for a key in neither has no
    // effect. An empty variable counts as unset.
    const QStringList keys = config.m_values.keys();
    for (const QString& key : keys) {
        const QByteArray env = qgetenv(environmentName(key).toUtf8().constData());
        if (!env.isEmpty())
            config.m_values.insert(key, QString::fromUtf8(env));
    }
    return config;
}

const AppConfig& AppConfig::instance()
{
    if (!slot())
        slot() = new AppConfig(load());
    return *slot();
}

void AppConfig::reload()
{
    // Deletes the object that earlier instance() calls returned, so no reference to it may be kept
    // across a reload.
    delete slot();
    slot() = new AppConfig(load());
}

QString AppConfig::value(const QString& key) const
{
    // Yields an empty string for an unknown key and also for a JSON value that is not a string,
    // such as a bare number.
    return m_values.value(key).toString();
}

QString AppConfig::downloadFolder() const
{
    QString folder = value(QStringLiteral("downloadFolder"));
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder;
}

} // namespace ovantu
