/*
 * Turns a window size into width, height and text factors with a stateless function, which the
 * adapter reruns when either of its two stored sizes changes. changed() goes out after the new
 * factors are stored, so listeners read matching values.
 */
#include "frame/ScreenAdapter.h"

#include <algorithm>

namespace ovantu {

ScreenScale screenScaleFor(const QSizeF& windowSize, const QSizeF& minimumWindow)
{
    if (windowSize.width() <= 0 || windowSize.height() <= 0)
        return {};
    // (0, 1]: how far the screen's room falls short of the designed window.
    const double shrink = std::clamp(std::min(minimumWindow.width() / kMainWindowSize.width(),
                                              minimumWindow.height() / kMainWindowSize.height()),
                                     0.1, 1.0);
    ScreenScale scale;
    scale.width = windowSize.width() / kDesignSize.width();
    // 1240 × 600 with shrink 1: height is max(600, 700) / 375 ≈ 1.87 and width 2.0, so text takes
    // 1.87.
    scale.height = std::max(windowSize.height(), kSplitScreenMinHeight * shrink) / kDesignSize.height();
    scale.text = std::min(scale.width, scale.height);
    return scale;
}

void ScreenAdapter::setScreenSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_scale = screenScaleFor(size, m_minimumWindow);
    emit changed();
}

void ScreenAdapter::setMinimumWindow(const QSizeF& size)
{
    if (size == m_minimumWindow || size.isEmpty())
        return;
    m_minimumWindow = size;
    m_scale = screenScaleFor(m_size, m_minimumWindow);
    emit changed();
}

} // namespace ovantu
