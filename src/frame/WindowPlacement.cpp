#include "frame/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace ovantu {

QPoint centredPosition(const QSize& size, const QRect& workArea)
{
    const int x = workArea.x() + std::max(0, (workArea.width() - size.width()) / 2);
    const int y = workArea.y() + std::max(0, (workArea.height() - size.height()) / 2);
    return {x, y};
}

QSize fittedWindowSize(const QRect& workArea, const QMargins& frame, double devicePixelRatio)
{
    if (!workArea.isValid())
        return kMainWindowSize;
    // Whole logical pixels whose device pixels the screen surely holds.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const auto whole = [ratio](int logical) {
        return int(std::floor(std::floor(logical * ratio + 1e-9) / ratio + 1e-9));
    };
    const QSize room = QSize(whole(workArea.width()), whole(workArea.height())).shrunkBy(frame);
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
