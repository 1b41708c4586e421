/*
 * Supplies the device headers and the application's version texts. Device data are read again for
 * each header request, from a replaceable reader function or, while that is empty, from QSysInfo;
 * the version texts are worked out once and kept.
 */
#include "service/DeviceInfo.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace ovantu {
namespace {

std::optional<DeviceInfo> readPlatform()
{
    DeviceInfo info{QSysInfo::machineHostName(), QSysInfo::productType(), QSysInfo::productVersion(),
                    QString::fromLatin1(QSysInfo::machineUniqueId())};
    // Only the name and the id are required; an empty product name or version passes.
    if (info.computerName.isEmpty() || info.deviceId.isEmpty())
        return std::nullopt;
    return info;
}

// Returns a reference to the one stored function, which is how the setter replaces what the loader
// calls.
DeviceInfoReader& reader()
{
    static DeviceInfoReader current;
    return current;
}

} // namespace

QString encodeDeviceName(const QString& text)
{
    static const QByteArray unreserved = "-_.!~*'()";
    QString encoded;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                          || unreserved.contains(byte);
        // In "%%1" the first percent sign stays and "%1" takes two hex digits: a blank becomes
        // "%20", and "ä" (bytes C3 A4) becomes "%C3%A4".
        if (keep)
            encoded += QLatin1Char(byte);
        else
            encoded += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

DeviceHeaders loadDeviceHeaders()
{
    const std::optional<DeviceInfo> info = reader() ? reader()() : readPlatform();
    if (!info) {
        const QString unknown = QStringLiteral("unknown");
        return {unknown, unknown, unknown, unknown};
    }
    QString id = info->deviceId;
    id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return {encodeDeviceName(info->computerName), info->productName + QLatin1Char(' ') + info->displayVersion,
            QStringLiteral("windows"), id};
}

void setDeviceInfoReader(DeviceInfoReader next)
{
    reader() = std::move(next);
}

const AppInfo& loadAppInfo()
{
    // Runs on the first call only, so the application version has to be set before that; a later
    // change is not seen.
    static const AppInfo info = [] {
        QString version = QCoreApplication::applicationVersion();
        if (version.isEmpty())
            version = QStringLiteral(OVANTU_APP_VERSION);
        return AppInfo{version, QStringLiteral(OVANTU_BUILD_NUMBER)};
    }();
    return info;
}

} // namespace ovantu
