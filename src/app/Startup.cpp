#include "app/Startup.h"

#include "app/AppRoot.h"
#include "frame/PreferenceStore.h"
#include "frame/WindowPlacement.h"
#include "base/DebugLog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace ovantu {

void prepareMainWindow(QWindow& window)
{
    window.setWindowStates(Qt::WindowNoState);
    window.resize(kMainWindowSize);

    QList<ScreenArea> areas;
    const QList<QScreen*> screens = QGuiApplication::screens();
    int primary = 0;
    for (int i = 0; i < screens.size(); ++i) {
        areas.append({screens[i]->geometry(), screens[i]->availableGeometry()});
        if (screens[i] == QGuiApplication::primaryScreen())
            primary = i;
    }
    const QRect area = workAreaForPointer(areas, primary, QCursor::pos());
    if (area.isValid())
        window.setPosition(centredPosition(window.size(), area));
    window.setMinimumSize(kMainWindowSize);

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
