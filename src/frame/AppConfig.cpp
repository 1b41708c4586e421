#include "frame/AppConfig.h"

#include "base/DebugLog.h"

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace ovantu {
namespace {

QJsonObject readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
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
    delete slot();
    slot() = new AppConfig(load());
}

QString AppConfig::value(const QString& key) const
{
    return m_values.value(key).toString();
}

} // namespace ovantu
