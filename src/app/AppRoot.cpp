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

QString damagedCaseDatabaseNotice(const QString& kept)
{
    const QString head = QStringLiteral("案例数据库已损坏，原文件已保留为 ");
    const QString tail = QStringLiteral("，并已新建数据库");
    if (head.size() + kept.size() + tail.size() <= ToastService::kMaxTextLength)
        return head + kept + tail;
    // The toast would cut the end, the kept file's name: the folder gives way
    // instead, cut in its middle so that both its start and the folder the
    // file lies in stay readable.
    const qsizetype slash = kept.lastIndexOf(QLatin1Char('/'));
    const QString name = kept.mid(slash + 1);
    const QString folder = kept.left(slash + 1);
    const qsizetype room = ToastService::kMaxTextLength - head.size() - tail.size() - name.size() - 1; // 1: "…"
    if (room < 2)
        return head + QChar(0x2026) + name + tail;
    qsizetype front = room / 2;
    qsizetype back = room - front;
    if (folder.at(front - 1).isHighSurrogate())
        --front; // never half of a character outside the basic plane
    if (folder.at(folder.size() - back).isLowSurrogate())
        --back;
    return head + folder.left(front) + QChar(0x2026) + folder.right(back) + name + tail;
}

void announceDamagedCaseDatabase()
{
    constexpr auto kVariable = "OVANTU_DAMAGED_DATABASE";
    constexpr int kNoticeMs = 8000; // long enough to read a path
    const QString kept = qEnvironmentVariable(kVariable);
    qunsetenv(kVariable);
    if (kept.isEmpty())
        return;
    sharedController<ToastService>()->show(damagedCaseDatabaseNotice(kept), kNoticeMs);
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
