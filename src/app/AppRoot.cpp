#include "app/AppRoot.h"

#include "app/core/AppTheme.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/FeedbackServices.h"
#include "app/core/Platform.h"
#include "app/core/ScreenAdapter.h"
#include "app/core/SessionSeam.h"
#include "app/core/SettingsController.h"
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
