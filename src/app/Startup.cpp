#include "app/Startup.h"

#include "app/AppRoot.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/ScreenAdapter.h"
#include "frame/WindowPlacement.h"
#include "base/DebugLog.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace ovantu {

namespace {

// The work area of the screen under the pointer (the primary one when no
// screen holds it), in the windows' logical pixels.
QRect pointerWorkArea()
{
    QList<ScreenArea> areas;
    const QList<QScreen*> screens = QGuiApplication::screens();
    int primary = 0;
    for (int i = 0; i < screens.size(); ++i) {
        areas.append({screens[i]->geometry(), screens[i]->availableGeometry()});
        if (screens[i] == QGuiApplication::primaryScreen())
            primary = i;
    }
    return workAreaForPointer(areas, primary, QCursor::pos());
}

// Sizes the window to fit `area` with its frame as known now, and centres
// it there (with its frame, once that is known).
void fitWindow(QWindow& window, const QRect& area)
{
    const QMargins frame = window.frameMargins();
    const QSize size = fittedWindowSize(area, frame, window.screen() ? window.screen()->devicePixelRatio() : 1.0);
    // The pages scale down into a window the screen makes smaller.
    sharedController<ScreenAdapter>()->setMinimumWindow(QSizeF(size));
    window.setMinimumSize(size);
    window.resize(size);
    if (!area.isValid())
        return;
    if (frame.isNull())
        window.setPosition(centredPosition(size, area));
    else
        window.setFramePosition(centredPosition(size.grownBy(frame), area));
}

// Most window systems tell the frame only once the window is shown: at its
// first exposure the window is fitted again with the frame it really has.
class FitOnFirstExposure : public QObject {
public:
    FitOnFirstExposure(QWindow& window, const QRect& area) : QObject(&window), m_window(window), m_area(area)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Expose && m_window.isExposed()) {
            m_window.removeEventFilter(this);
            // Only a window that with its frame would pass the work area moves.
            const QMargins frame = m_window.frameMargins();
            const double ratio = m_window.screen() ? m_window.screen()->devicePixelRatio() : 1.0;
            if (!frame.isNull() && fittedWindowSize(m_area, frame, ratio) != m_window.size())
                fitWindow(m_window, m_area);
            deleteLater();
        }
        return false;
    }

private:
    QWindow& m_window;
    QRect m_area;
};

} // namespace

void prepareSceneGraph()
{
    // Qt sizes the atlas of small pictures to the window (2048 x 1024 here),
    // and a software renderer holds all of it in memory from the first
    // picture on: 8 MB for a logo of 200 x 200.
    for (const char* side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(side))
            qputenv(side, "512");
    }
}

void prepareMainWindow(QWindow& window)
{
    window.setWindowStates(Qt::WindowNoState);
    const QRect area = pointerWorkArea();
    fitWindow(window, area);
    new FitOnFirstExposure(window, area);

    window.show();
    window.requestActivate();
}

int runApplication(QGuiApplication& app)
{
    app.setApplicationName(QStringLiteral("Ovantu"));
    app.setOrganizationName(QStringLiteral("Ovantu"));
    app.setApplicationDisplayName(QStringLiteral("Ovantu排盘"));

    setDebugLog(silentDebugPrint);

    // Every page reads its options from the store, and the first page depends
    // on the stored login: nothing of the application runs without it.
    if (!PreferenceStore::instance().init()) {
        const QString message = QStringLiteral("Ovantu排盘: the preference file cannot be opened: %1\n")
                                    .arg(PreferenceStore::defaultFilePath());
        std::fputs(message.toLocal8Bit().constData(), stderr);
        return 1;
    }

    installModules();
    installChineseLocale();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    prepareSceneGraph();
    const AppRootStart start = prepareAppRoot();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("initialRoute"), start.initialRoute}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Ovantu/App/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    prepareMainWindow(*window);
    announceDamagedCaseDatabase();

    // Smoke runs close the window by themselves after a delay.
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("OVANTU_QUIT_AFTER_MS", &ok);
    if (ok && quitAfter > 0)
        QTimer::singleShot(quitAfter, window, &QWindow::close);
    return app.exec();
}

} // namespace ovantu
