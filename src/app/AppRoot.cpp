#include "app/AppRoot.h"

#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/Platform.h"
#include "frame/ScreenAdapter.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "service/ServiceModule.h"
#include "service/UserSessionController.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ovantu {

void installModules()
{
    installServiceModule();
    // Registering the session controller loads and deciphers the stored login.
    setSessionTokenSource([] { return sharedController<UserSessionController>()->token(); });
}

AppRootStart prepareAppRoot()
{
    sharedController<ToastService>();
    const QString token = currentSessionToken();
    sharedController<ThemeController>();
    (void)isDesktop();
    sharedController<ScreenAdapter>();

    AppRootStart start;
    start.initialRoute = initialRouteFor(token);
    start.dark = isDarkThemePreference(readThemePreference());
    sharedController<AppTheme>()->setDark(start.dark);
    return start;
}

void installChineseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // "qt_zh_CN" pulls in the base, declarative and controls catalogues.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        debugLog("Qt's Chinese translations are not installed");
}

} // namespace ovantu
