#include "frame/ScreenAdapter.h"

#include <algorithm>

namespace ovantu {

ScreenScale screenScaleFor(const QSizeF& windowSize)
{
    if (windowSize.width() <= 0 || windowSize.height() <= 0)
        return {};
    ScreenScale scale;
    scale.width = windowSize.width() / kDesignSize.width();
    scale.height = std::max(windowSize.height(), kSplitScreenMinHeight) / kDesignSize.height();
    scale.text = std::min(scale.width, scale.height);
    return scale;
}

void ScreenAdapter::setScreenSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_scale = screenScaleFor(size);
    emit changed();
}

} // namespace ovantu
