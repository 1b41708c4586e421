#pragma once

// An offscreen platform whose one screen has a given size in device pixels
// (Qt's own offscreen screen is 800 × 600). Call before the application
// object is made; the configuration file lives in `dir`.

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace ovantu::testing {

// With `frames` every window has the offscreen platform's window frame.
inline bool useOffscreenScreen(const QTemporaryDir& dir, const QSize& devicePixels, bool frames = false)
{
    const QString path = dir.filePath(QStringLiteral("offscreen-screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral(R"({"windowFrameMargins": %3, "screens": [{"name": "screen0", "x": 0, "y": 0,)"
                              R"( "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(devicePixels.width())
                   .arg(devicePixels.height())
                   .arg(frames ? QStringLiteral("true") : QStringLiteral("false"))
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    return true;
}

} // namespace ovantu::testing
