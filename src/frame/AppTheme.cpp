/*
 * Keeps the light and dark colour tables as compile-time constants and switches the theme QML sees
 * by pointing at one or the other. The colour getters read through that one pointer, so a single
 * changed signal is enough to refresh their bindings. Contrast is worked out from luminance, and
 * the adjustment of fixed text colours for dark cards is built on that ratio.
 */
#include "frame/AppTheme.h"

#include "frame/PreferenceStore.h"
#include "base/DebugLog.h"

#include <algorithm>
#include <cmath>

namespace ovantu {
namespace AppThemes {

// The design language's baseline light and dark schemes with the
// application's own primary, container and inverse colours.
const ThemePalette& light()
{
    // The initialisers must follow the field order of ThemePalette. A role left out would still
    // compile and become 0, which is fully transparent black.
    static constexpr ThemePalette palette{
        .dark = false,
        .primary = 0xFF34A471, .onPrimary = 0xFFFFFFFF,
        .primaryContainer = 0xFFFFFFFF, .onPrimaryContainer = 0xFF21005D,
        .secondary = 0xFF625B71, .onSecondary = 0xFFFFFFFF,
        .secondaryContainer = 0xFFDEDFFF, .onSecondaryContainer = 0xFF1D192B,
        .tertiary = 0xFF7D5260, .error = 0xFFB3261E, .onError = 0xFFFFFFFF,
        .surface = 0xFFFFFBFE, .onSurface = 0xFF1C1B1F,
        .surfaceVariant = 0xFFE7E0EC, .onSurfaceVariant = 0xFF49454F,
        .outline = 0xFF79747E, .outlineVariant = 0xFFCAC4D0,
        .inverseSurface = 0xFF313033, .onInverseSurface = 0xFFF1F0F5, .inversePrimary = 0xFFD0BCFF,
        .primaryColour = 0xFF34A471, .pageBackground = 0xFFF5F5F5,
        .appBarBackground = 0xFFFFFFFF, .appBarForeground = 0xFF000000,
        .raisedButton = 0xFFECEDFC, .popupMenu = 0xFFFFFFFF,
        .greyText = 0xFF7B7B7B, .lineGrey = 0xFFE8E8E8, .themeSurface = 0xFFFFFFFF,
        .softSurface = 0xFFFAFAFA, .paleSurface = 0xFFF5F5F5, .contrastText = 0xFF000000,
        .boardLine = 0xFFDCDCDC, .railBackground = 0xFFE5E8ED,
        .railSelected = 0xFF34A471,
    };
    return palette;
}

const ThemePalette& dark()
{
    static constexpr ThemePalette palette{
        .dark = true,
        .primary = 0xFFA0A0FF, .onPrimary = 0xFF381E72,
        .primaryContainer = 0xFF2C2C2C, .onPrimaryContainer = 0xFFEADDFF,
        .secondary = 0xFF929096, .onSecondary = 0xFF332D41,
        .secondaryContainer = 0xFF4A4B61, .onSecondaryContainer = 0xFFE8DEF8,
        .tertiary = 0xFFEFB8C8, .error = 0xFFF2B8B5, .onError = 0xFF601410,
        .surface = 0xFF1C1B1F, .onSurface = 0xFFE6E1E5,
        .surfaceVariant = 0xFF49454F, .onSurfaceVariant = 0xFFCAC4D0,
        .outline = 0xFF938F99, .outlineVariant = 0xFF49454F,
        .inverseSurface = 0xFFE6E1E5, .onInverseSurface = 0xFF313033, .inversePrimary = 0xFFACAFFE,
        .primaryColour = 0xFF34A471, .pageBackground = 0xFF111111,
        .appBarBackground = 0xFF2C2C2C, .appBarForeground = 0xFFFFFFFF,
        .raisedButton = 0xB84A4B61, // 0xFF4A4B61 at 72 % opacity
        .popupMenu = 0xFF1C1B1F,
        .greyText = 0xFF959595, .lineGrey = 0xFF4F4F4F, .themeSurface = 0xFF2C3C2C,
        .softSurface = 0xFF2C2C2C, .paleSurface = 0xFF3C3C3C, .contrastText = 0xFFFFFFFF,
        .boardLine = 0xFF6F6F6F, .railBackground = 0xFFE5E8ED,
        // The rail stays light, so its selected entry keeps the light
        // theme's primary: the dark one's 0xFFA0A0FF is barely told from
        // the light rail (1.9 : 1).
        .railSelected = 0xFF34A471,
    };
    return palette;
}

} // namespace AppThemes

// Choosing the theme already in use emits nothing, so no binding is evaluated again.
void AppTheme::setDark(bool dark)
{
    if (dark == isDark())
        return;
    // Both tables have static storage, so the pointer never dangles and nothing has to be freed.
    m_palette = dark ? &AppThemes::dark() : &AppThemes::light();
    emit changed();
}

namespace {

// Relative luminance: each sRGB channel is made linear, then weighted. The weights add up to 1, so
// black gives 0 and white gives 1. Alpha plays no part.
double luminance(const QColor& colour)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

} // namespace

double AppTheme::contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero and sets the upper end: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppTheme::mark(const QColor& fixed, bool dark) const
{
    if (!dark || !fixed.isValid())
        return fixed;
    // Taken from the dark table and not from m_palette, because the argument decides here,
    // whatever theme is current.
    const QColor card = QColor::fromRgba(AppThemes::dark().paleSurface);
    // A little above 4.5, so that antialiasing keeps the drawn glyphs above it.
    constexpr double wanted = 4.6;
    const QColor hsl = fixed.toHsl();
    const int hue = hsl.hslHue();           // [-1, 359], -1 for greys
    const int saturation = hsl.hslSaturation(); // [0, 255]
    // Climbs from the colour's own lightness, so the first hit is the smallest change and a colour
    // that already stands out keeps its tone. Grey 0xFF7B7B7B starts at 123 and stops at 168
    // (about 4.64 : 1; 167 gives 4.59). Tones darker than the card cannot pass, as even black
    // reaches only about 1.9 : 1.
    for (int lightness = hsl.lightness(); lightness <= 255; ++lightness) {
        const QColor tone = QColor::fromHsl(hue, saturation, lightness, fixed.alpha());
        if (contrast(tone, card) >= wanted)
            return QColor::fromRgba(tone.rgba()); // 8 bits a channel, as QML keeps it
    }
    // White on the present card is about 11 : 1, so the loop finds a tone before it runs out; this
    // result matters only if paleSurface becomes much lighter.
    return QColor(255, 255, 255, fixed.alpha());
}

void ThemeController::onInit()
{
    const std::optional<qint64> theme = PreferenceStore::instance().getInt(QStringLiteral("theme"));
    debugLog("---_+_+_+_+_+_+_+-----" + (theme ? std::to_string(*theme) : std::string("null")));
}

} // namespace ovantu
