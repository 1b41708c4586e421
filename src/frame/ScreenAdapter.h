#pragma once

#include "frame/ControllerRegistry.h"
#include "frame/WindowPlacement.h"

#include <QSizeF>

namespace ovantu {

// Scale factors of the screen adaptation. Layouts are designed for 620 × 375
// units and scaled to the window: a width scales by the width factor, a
// height by the height factor, and text by the smaller of both. In split-
// screen mode (always on) a window shorter than 700 is scaled as if 700 high,
// so a squat window does not shrink the heights to nothing. Where the screen
// cannot hold the main window's designed size (`minimumWindow`, smaller than
// kMainWindowSize: a laptop screen at 150 %), that floor shrinks by the same
// ratio, so the whole design scales down evenly into the smaller window and
// every control stays inside it.
struct ScreenScale {
    double width = 1.0;
    double height = 1.0;
    double text = 1.0;
};

inline constexpr QSizeF kDesignSize{620.0, 375.0};
inline constexpr double kSplitScreenMinHeight = 700.0;

ScreenScale screenScaleFor(const QSizeF& windowSize, const QSizeF& minimumWindow = QSizeF(kMainWindowSize));

// The shared adapter the root page feeds with the window size.
class ScreenAdapter : public SharedController {
    Q_OBJECT
    Q_PROPERTY(QSizeF screenSize READ screenSize WRITE setScreenSize NOTIFY changed)
    Q_PROPERTY(double widthFactor READ widthFactor NOTIFY changed)
    Q_PROPERTY(double heightFactor READ heightFactor NOTIFY changed)
    Q_PROPERTY(double textFactor READ textFactor NOTIFY changed)
    Q_PROPERTY(QSizeF designSize READ designSize CONSTANT)
public:
    QSizeF screenSize() const { return m_size; }
    void setScreenSize(const QSizeF& size);
    double widthFactor() const { return m_scale.width; }
    double heightFactor() const { return m_scale.height; }
    double textFactor() const { return m_scale.text; }
    QSizeF designSize() const { return kDesignSize; }
    // The main window's minimum size as start-up fitted it to the screen.
    QSizeF minimumWindow() const { return m_minimumWindow; }
    void setMinimumWindow(const QSizeF& size);

    // Design units to logical pixels.
    Q_INVOKABLE double w(double units) const { return units * m_scale.width; }
    Q_INVOKABLE double h(double units) const { return units * m_scale.height; }
    Q_INVOKABLE double sp(double units) const { return units * m_scale.text; }

signals:
    void changed();

private:
    QSizeF m_size = kDesignSize;
    QSizeF m_minimumWindow = QSizeF(kMainWindowSize);
    ScreenScale m_scale = screenScaleFor(kDesignSize);
};

} // namespace ovantu
