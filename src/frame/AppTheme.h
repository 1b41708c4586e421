#pragma once

#include "frame/ControllerRegistry.h"

#include <QColor>
#include <QString>

namespace ovantu {

// Colour roles of one theme: the design language's baseline scheme with the
// application's adjustments, the page and bar colours, and the extra colours
// pages pick by brightness (ThemeColours). Values are 0xAARRGGBB.
struct ThemePalette {
    bool dark;
    // Colour scheme.
    QRgb primary, onPrimary, primaryContainer, onPrimaryContainer;
    QRgb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QRgb tertiary, error, onError;
    QRgb surface, onSurface, surfaceVariant, onSurfaceVariant;
    QRgb outline, outlineVariant, inverseSurface, onInverseSurface, inversePrimary;
    // Theme.
    QRgb primaryColour, pageBackground, appBarBackground, appBarForeground;
    QRgb raisedButton, popupMenu;
    // ThemeColours.
    QRgb greyText, lineGrey, themeSurface, softSurface, paleSurface, contrastText, boardLine, railBackground, railSelected;
};

namespace AppThemes {
const ThemePalette& light();
const ThemePalette& dark();
inline constexpr auto fontFamily = "微软雅黑";
} // namespace AppThemes

// The current theme for QML: every role of the palette as a colour. The root
// page chooses light or dark once at start (see readThemePreference).
class AppTheme : public SharedController {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY changed)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryColour READ primaryColour NOTIFY changed)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY changed)
    Q_PROPERTY(QColor appBarForeground READ appBarForeground NOTIFY changed)
    Q_PROPERTY(QColor raisedButton READ raisedButton NOTIFY changed)
    Q_PROPERTY(QColor popupMenu READ popupMenu NOTIFY changed)
    Q_PROPERTY(QColor greyText READ greyText NOTIFY changed)
    Q_PROPERTY(QColor lineGrey READ lineGrey NOTIFY changed)
    Q_PROPERTY(QColor themeSurface READ themeSurface NOTIFY changed)
    Q_PROPERTY(QColor softSurface READ softSurface NOTIFY changed)
    Q_PROPERTY(QColor paleSurface READ paleSurface NOTIFY changed)
    Q_PROPERTY(QColor contrastText READ contrastText NOTIFY changed)
    Q_PROPERTY(QColor boardLine READ boardLine NOTIFY changed)
    Q_PROPERTY(QColor railBackground READ railBackground NOTIFY changed)
    Q_PROPERTY(QColor railSelected READ railSelected NOTIFY changed)
public:
    bool isDark() const { return m_palette->dark; }
    void setDark(bool dark);
    QString fontFamily() const { return QString::fromUtf8(AppThemes::fontFamily); }
    const ThemePalette& palette() const { return *m_palette; }

    QColor primary() const { return c(m_palette->primary); }
    QColor onPrimary() const { return c(m_palette->onPrimary); }
    QColor primaryContainer() const { return c(m_palette->primaryContainer); }
    QColor onPrimaryContainer() const { return c(m_palette->onPrimaryContainer); }
    QColor secondary() const { return c(m_palette->secondary); }
    QColor onSecondary() const { return c(m_palette->onSecondary); }
    QColor secondaryContainer() const { return c(m_palette->secondaryContainer); }
    QColor onSecondaryContainer() const { return c(m_palette->onSecondaryContainer); }
    QColor tertiary() const { return c(m_palette->tertiary); }
    QColor error() const { return c(m_palette->error); }
    QColor onError() const { return c(m_palette->onError); }
    QColor surface() const { return c(m_palette->surface); }
    QColor onSurface() const { return c(m_palette->onSurface); }
    QColor surfaceVariant() const { return c(m_palette->surfaceVariant); }
    QColor onSurfaceVariant() const { return c(m_palette->onSurfaceVariant); }
    QColor outline() const { return c(m_palette->outline); }
    QColor outlineVariant() const { return c(m_palette->outlineVariant); }
    QColor inverseSurface() const { return c(m_palette->inverseSurface); }
    QColor onInverseSurface() const { return c(m_palette->onInverseSurface); }
    QColor inversePrimary() const { return c(m_palette->inversePrimary); }
    QColor primaryColour() const { return c(m_palette->primaryColour); }
    QColor pageBackground() const { return c(m_palette->pageBackground); }
    QColor appBarBackground() const { return c(m_palette->appBarBackground); }
    QColor appBarForeground() const { return c(m_palette->appBarForeground); }
    QColor raisedButton() const { return c(m_palette->raisedButton); }
    QColor popupMenu() const { return c(m_palette->popupMenu); }
    QColor greyText() const { return c(m_palette->greyText); }
    QColor lineGrey() const { return c(m_palette->lineGrey); }
    QColor themeSurface() const { return c(m_palette->themeSurface); }
    QColor softSurface() const { return c(m_palette->softSurface); }
    QColor paleSurface() const { return c(m_palette->paleSurface); }
    QColor contrastText() const { return c(m_palette->contrastText); }
    QColor boardLine() const { return c(m_palette->boardLine); }
    QColor railBackground() const { return c(m_palette->railBackground); }
    QColor railSelected() const { return c(m_palette->railSelected); }

    // A text colour the design fixes for its marks (reds, greys), as drawn on
    // a surface that follows the theme: the colour itself in the light theme;
    // in the dark theme the darkest tone of its hue that stands out at least
    // 4.5 : 1 from every dark card (the lightest is paleSurface). `dark` is
    // Theme.dark, passed so that a binding follows the theme.
    Q_INVOKABLE QColor mark(const QColor& fixed, bool dark) const;
    // The contrast ratio of the web content accessibility guidelines, 1 to 21.
    static double contrast(const QColor& a, const QColor& b);

signals:
    void changed();

private:
    static QColor c(QRgb v) { return QColor::fromRgba(v); }
    const ThemePalette* m_palette = &AppThemes::light();
};

// Registered by the root page; its start hook only logs the stored "theme"
// (the root page chooses the theme).
class ThemeController : public SharedController {
    Q_OBJECT
public:
    void onInit() override;
};

} // namespace ovantu
