// A bare Qt Quick Controls window of the application's size and style, which
// the start-up benchmark (bench/app/startup_bench.py) starts beside the
// application in the same run: what the toolkit itself takes on this machine
// to show a window, so that the application's figures read as ratios to it.
//
// It prints the line of the application's probe, "probe firstFrameNs=<n>
// cpuNs=<n> homeRssKb=<n> visitedRssKb=<n> tabs=0": the first frame swapped,
// the processor time until then, the resident memory 300 ms later (when the
// application's probe reads it of the home shell) and again after as long
// as the application's visits take, with nothing to visit (with --no-visits
// at once, as the application's probe does with that option); then it quits.

#include "ProbeMeasures.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>

#include <cstdio>

namespace {

// The application's window: 1280 x 768 in the Material style, with one label
// so that the toolkit's text drawing is part of the first frame as well.
constexpr char kWindow[] = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 1280
    height: 768
    visible: true
    Label {
        anchors.centerIn: parent
        text: "Qt Quick Controls"
    }
}
)";

// About as long as the application's probe spends visiting its pages.
constexpr int kVisitsMs = 2000;

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    long homeRssKb = -1;
    ovantu::probe::FirstFrame* frame = nullptr;
    ovantu::probe::FirstFrame firstFrame(&app, [&](QQuickWindow* window) {
        QTimer::singleShot(300, window, [&, window] {
            homeRssKb = ovantu::probe::residentKb();
            const bool visits = !QCoreApplication::arguments().contains(QStringLiteral("--no-visits"));
            QTimer::singleShot(visits ? kVisitsMs : 0, window, [&, window] {
                std::printf("probe firstFrameNs=%lld cpuNs=%lld homeRssKb=%ld visitedRssKb=%ld tabs=0\n",
                            static_cast<long long>(frame->swappedNs()), static_cast<long long>(frame->cpuNs()),
                            homeRssKb, ovantu::probe::residentKb());
                std::fflush(stdout);
                window->close();
            });
        });
    });
    frame = &firstFrame;
    QQmlApplicationEngine engine;
    engine.loadData(QByteArray(kWindow));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
