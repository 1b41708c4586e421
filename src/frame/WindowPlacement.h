#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ovantu {

// The main window's designed geometry: the start size is also the minimum
// size, so the window can grow but never shrink below it.
inline constexpr QSize kMainWindowSize{1280, 768};

// The start and minimum size on a screen: kMainWindowSize, or where the
// work area less the window frame is smaller (a laptop screen at 150 %), that
// area, each side on its own, so the whole window with its frame stays on
// the screen. The design scales into the smaller window (ScreenAdapter).
// `devicePixelRatio` is the screen's: at a fractional ratio its logical work
// area is rounded and may be half a device pixel larger than the screen.
QSize fittedWindowSize(const QRect& workArea, const QMargins& frame, double devicePixelRatio = 1.0);

// Top-left position that centres a window of `size` in `workArea`. A window
// larger than the work area is pinned to its top-left corner so the title bar
// stays reachable.
QPoint centredPosition(const QSize& size, const QRect& workArea);

// The work area to centre in: the screen whose geometry holds `pointer`, else
// the primary one (index `primary`). `screens` are full geometries paired with
// their available (work) areas.
struct ScreenArea {
    QRect geometry;
    QRect workArea;
};
QRect workAreaForPointer(const QList<ScreenArea>& screens, int primary, const QPoint& pointer);

} // namespace ovantu
