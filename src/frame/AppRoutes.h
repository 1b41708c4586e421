#pragma once

#include <QString>
#include <QUrl>

#include <span>

namespace ovantu {

// One named route: its path, the page type it builds and the QML file of that
// page. Route paths have two segments, module then page.
struct AppRoute {
    const char* path;
    const char* pageName;
    // QML file of the page, relative to qrc:/qt/qml/. A page whose module has
    // not landed yet (no such resource) shows the route placeholder instead.
    const char* pageFile;
};

namespace AppRoutes {

// The 22 routes of the application, in table order.
std::span<const AppRoute> pages();

// The route of `path`, or nullptr for a path that is no route.
const AppRoute* find(const QString& path);

// The page to build for `path`: its QML file when that resource exists, else
// the placeholder page (which shows the path); empty for an unknown path.
QUrl pageUrl(const QString& path);
QUrl placeholderUrl();

inline constexpr auto home = "/home";
inline constexpr auto login = "/login/login";

} // namespace AppRoutes
} // namespace ovantu
