#include "frame/WindowPlacement.h"

#include <algorithm>

namespace ovantu {

QPoint centredPosition(const QSize& size, const QRect& workArea)
{
    const int x = workArea.x() + std::max(0, (workArea.width() - size.width()) / 2);
    const int y = workArea.y() + std::max(0, (workArea.height() - size.height()) / 2);
    return {x, y};
}

QRect workAreaForPointer(const QList<ScreenArea>& screens, int primary, const QPoint& pointer)
{
    for (const ScreenArea& s : screens) {
        if (s.geometry.contains(pointer))
            return s.workArea;
    }
    if (primary >= 0 && primary < screens.size())
        return screens[primary].workArea;
    return {};
}

} // namespace ovantu
