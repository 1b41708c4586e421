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

#include <utility>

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

void announceDamagedCaseDatabase()
{
    constexpr auto kVariable = "OVANTU_DAMAGED_DATABASE";
    constexpr int kNoticeMs = 8000; // long enough to read a path
    const QString kept = qEnvironmentVariable(kVariable);
    qunsetenv(kVariable);
    if (kept.isEmpty())
        return;
    sharedController<ToastService>()->show(
        QStringLiteral("案例数据库已损坏，原文件已保留为 %1，并已新建数据库").arg(kept), kNoticeMs);
}

namespace {

// Qt's own file dialog for Qt Quick labels its filter row "Filter", a text
// Qt's Chinese catalogues translate only for the widget dialog ("Files of
// type:"); this lends the row that translation.
class QuickDialogTexts : public QTranslator {
public:
    explicit QuickDialogTexts(QString filter, QObject* parent) : QTranslator(parent), m_filter(std::move(filter)) {}
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "FileDialog") == 0 && qstrcmp(source, "Filter") == 0)
            return m_filter;
        return {};
    }
    bool isEmpty() const override { return false; }

private:
    QString m_filter;
};

} // namespace

void installChineseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // "qt_zh_CN" pulls in the base, declarative and controls catalogues.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        debugLog("Qt's Chinese translations are not installed");
        return;
    }
    QCoreApplication::installTranslator(translator);
    const QString filter = QCoreApplication::translate("QFileDialog", "Files of type:");
    if (filter != QLatin1String("Files of type:"))
        QCoreApplication::installTranslator(new QuickDialogTexts(filter, translator));
}

} // namespace ovantu
