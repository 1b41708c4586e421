#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ovantu {

// What the platform tells about the computer.
struct DeviceInfo {
    QString computerName;
    QString productName;
    QString displayVersion;
    QString deviceId;
};

// The four device headers of every service call.
struct DeviceHeaders {
    QString deviceName; // percent-encoded computer name
    QString deviceOs;   // product name, a blank, display version
    QString appOs;      // "windows"
    QString deviceId;   // without "{" and "}"
};

// The application's version text and build-number text, read once per process.
struct AppInfo {
    QString version;
    QString buildNumber;
};

// Percent-encoding of the UTF-8 bytes; A-Z a-z 0-9 - _ . ! ~ * ' ( ) stay.
QString encodeDeviceName(const QString& text);

// Device headers from the current reader; all four "unknown" when it fails.
DeviceHeaders loadDeviceHeaders();

// Replaces the platform reader (tests); an empty function restores it.
// A reader returns nullopt when the information cannot be read.
using DeviceInfoReader = std::function<std::optional<DeviceInfo>()>;
void setDeviceInfoReader(DeviceInfoReader reader);

const AppInfo& loadAppInfo();

} // namespace ovantu
