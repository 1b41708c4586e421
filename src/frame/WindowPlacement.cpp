#include "frame/WindowPlacement.h"

#include <algorithm>

namespace ovantu {

QPoint centredPosition(const QSize& size, const QRect& workArea)
{
    const int x = workArea.x() + std::max(0, (workArea.width() - size.width()) / 2);
    const int y = workArea.y() + std::max(0, (workArea.height() - size.height()) / 2);
    return {x, y};
}

QSize fittedWindowSize(const QRect& workArea, const QMargins& frame)
{
    if (!workArea.isValid())
        return kMainWindowSize;
    const QSize room = workArea.size().shrunkBy(frame);
    // Never below a size the pages can be laid out in at all.
    return kMainWindowSize.boundedTo(room).expandedTo(QSize(320, 200));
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
