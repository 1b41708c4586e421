/*
 * Reports a desktop for every product type but Android and iOS, working it out once at the first
 * call.
 */
#include "frame/Platform.h"

#include <QString>
#include <QSysInfo>

namespace ovantu {

bool isDesktop()
{
    static const bool desktop = [] {
        const QString os = QSysInfo::productType();
        const bool mobile = os == QLatin1String("android") || os == QLatin1String("ios");
        const bool desktopOs = !mobile;
        return !mobile && desktopOs;
    }();
    return desktop;
}

} // namespace ovantu
