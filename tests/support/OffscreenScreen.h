#pragma once

// An offscreen platform whose one screen has a given size in device pixels
// (Qt's own offscreen screen is 800 × 600). Call before the application
// object is made; the configuration file lives in `dir`.

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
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

// Runs the Qt Test object `Test` on the screen of the runs at two scales:
// one with room for the designed 1280 × 768 and, under QT_SCALE_FACTOR (the
// run at 150 %), the 1600 × 1000 screen of a laptop at that scale; windows
// have frames.
template <typename Test>
int runOnScaledScreen(int argc, char* argv[])
{
    QTemporaryDir dir;
    const bool scaled = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    if (!dir.isValid() || !useOffscreenScreen(dir, scaled ? QSize(1600, 1000) : QSize(1920, 1080), true))
        return 1;
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace ovantu::testing
