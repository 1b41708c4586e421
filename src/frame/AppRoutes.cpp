/*
 * Maps route paths to the QML files that show them, through one constant table. pageUrl() looks a
 * path up with find() and checks that the page's file is really among the compiled-in resources
 * before naming it. That gives three outcomes: the page itself, a placeholder for a known route
 * whose file is absent, or an empty URL for an unknown path.
 */
#include "frame/AppRoutes.h"

#include <QFile>

#include <array>

namespace ovantu::AppRoutes {
namespace {

// Each page's module owns its file; the path here is the one place to change
// when a page moves.
constexpr std::array<AppRoute, 22> kRoutes{{
    {"/init", "SplashPage", "Ovantu/App/pages/SplashPage.qml"},
    {"/home", "HomePage", "Ovantu/App/pages/HomePage.qml"},
    {"/settings/navigate", "ModuleSettingsPage", "Ovantu/App/pages/ModuleSettingsPage.qml"},
    {"/settings/function", "FunctionSettingsPage", "Ovantu/App/pages/FunctionSettingsPage.qml"},
    {"/settings/meihuacolor", "TrigramColourPage", "Ovantu/App/pages/TrigramColourPage.qml"},
    {"/settings/servicemode", "ServiceModePage", "Ovantu/App/pages/ServiceModePage.qml"},
    {"/webview/webview", "WebViewPage", "Ovantu/App/pages/WebViewPage.qml"},
    {"/liuyao/detail", "LiuYaoChartPage", "Ovantu/LiuYao/LiuYaoChartPage.qml"},
    {"/liuren/detail", "LiuRenChartPage", "Ovantu/LiuRen/LiuRenChartPage.qml"},
    {"/meihua/detail", "MieHuaPage", "Ovantu/MeiHua/Pages/MieHuaPage.qml"},
    {"/explain/explain", "HexagramTextPage", "Ovantu/Hexagram/HexagramTextPage.qml"},
    {"/bazi/detail", "BaZiChartPage", "Ovantu/BaZi/Pages/BaZiChartPage.qml"},
    {"/qimen/detail", "QiMenChartPage", "Ovantu/QiMen/QiMenChartPage.qml"},
    {"/jinkou/detail", "JinKouChartPage", "Ovantu/JinKou/JinKouChartPage.qml"},
    {"/about/about", "AboutPage", "Ovantu/App/pages/AboutPage.qml"},
    {"/account/about", "AccountPage", "Ovantu/Account/AccountPage.qml"},
    {"/login/login", "LoginPage", "Ovantu/Account/LoginPage.qml"},
    {"/resetpwd/resetpwd", "ResetPasswordPage", "Ovantu/Account/ResetPasswordPage.qml"},
    {"/avatar/avatar", "AvatarPage", "Ovantu/Account/AvatarPage.qml"},
    {"/biji_detail/biji_detail", "BijiDetailPage", "Ovantu/Cases/BijiDetailPage.qml"},
    {"/destroy/destroy", "DeleteAccountPage", "Ovantu/Account/DeleteAccountPage.qml"},
    {"/export/export", "CaseExportPage", "Ovantu/Cases/CaseExportPage.qml"},
}};

} // namespace

std::span<const AppRoute> pages()
{
    // The span views static storage, so it stays valid for the life of the program.
    return kRoutes;
}

const AppRoute* find(const QString& path)
{
    // Paths must match exactly, including case: "/home" is found, "/home/" is not. The returned
    // pointer refers into the table, so callers neither own nor free it.
    for (const AppRoute& route : kRoutes) {
        if (path == QLatin1String(route.path))
            return &route;
    }
    return nullptr;
}

QUrl placeholderUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Ovantu/Controls/RoutePlaceholderPage.qml"));
}

QUrl pageUrl(const QString& path)
{
    const AppRoute* route = find(path);
    // An empty URL lets a caller tell an unknown path from a known route that merely lacks its
    // file.
    if (!route)
        return {};
    const QString file = QLatin1String(route->pageFile);
    // QFile addresses resources with ":/" while QUrl needs "qrc:/", hence the two prefixes for one
    // file. For "/home" the check is on ":/qt/qml/Ovantu/App/pages/HomePage.qml" and the result is
    // the same path under "qrc:/".
    if (QFile::exists(QStringLiteral(":/qt/qml/") + file))
        return QUrl(QStringLiteral("qrc:/qt/qml/") + file);
    return placeholderUrl();
}

} // namespace ovantu::AppRoutes
