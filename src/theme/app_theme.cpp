/*
 * Builds the application's light and dark themes from fixed seed, background and divider colours.
 * Each theme's colour roles are derived from its seed by keeping hue and saturation and setting
 * lightness, and palette() turns a theme into a widget palette. Each ThemeData is built once and
 * returned by reference. The colour lookups choose between fixed light and dark values by the
 * brightness of the theme's scheme.
 */
#include "theme/app_theme.h"

#include "models/search_match.h"

#include <cmath>

namespace quilvane {

namespace {

// Reads the scheme's brightness, not ThemeData::brightness; makeTheme sets both to the same value.
bool isDark(const ThemeData &theme)
{
    return theme.colorScheme.brightness == Brightness::dark;
}

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

// The seed's hue and saturation at a lightness between 0 and 100.
QColor tone(const QColor &seed, int lightness, qreal saturationScale = 1.0)
{
    // Qt reports hue -1 for an achromatic colour, so a grey seed gets hue 0. Lightness 40 becomes
    // 0.40, and a saturationScale of 0.08 keeps 8% of the seed's saturation, giving near-grey
    // surfaces.
    const float hue = seed.hslHueF() < 0 ? 0.0f : seed.hslHueF();
    const float saturation = float(qBound(0.0, seed.hslSaturationF() * saturationScale, 1.0));
    return QColor::fromHslF(hue, saturation, float(lightness) / 100.0f);
}

ThemeData makeTheme(Brightness brightness, QRgb seed, QRgb background, QRgb divider)
{
    ThemeData theme;
    theme.brightness = brightness;
    theme.seedColor = argb(seed);
    theme.colorScheme = AppTheme::schemeFromSeed(theme.seedColor, brightness);
    theme.windowBackground = argb(background);
    // The bars share the window's background colour.
    theme.barBackground = argb(background);
    theme.dividerColor = argb(divider);
    theme.dividerThickness = 0.5;
    theme.fontFamily = QStringLiteral("Roboto");
    return theme;
}

} // namespace

ColorScheme AppTheme::schemeFromSeed(const QColor &seed, Brightness brightness)
{
    const bool dark = brightness == Brightness::dark;
    ColorScheme scheme;
    scheme.brightness = brightness;
    // The dark theme uses light tones for the accent and dark ones for text on it, and the light
    // theme the reverse: primary 80 over onPrimary 20 when dark, 40 over 100 when light.
    scheme.primary = tone(seed, dark ? 80 : 40);
    scheme.onPrimary = tone(seed, dark ? 20 : 100);
    scheme.primaryContainer = tone(seed, dark ? 30 : 90);
    scheme.onPrimaryContainer = tone(seed, dark ? 90 : 10);
    // The tertiary roles take the hue a third of the way round from the seed's.
    const QColor tertiarySeed = QColor::fromHslF(
        std::fmod((seed.hslHueF() < 0 ? 0.0f : seed.hslHueF()) + 1.0f / 3.0f, 1.0f),
        seed.hslSaturationF(), seed.lightnessF());
    // Only the tertiary seed's hue and saturation matter, because tone() replaces its lightness.
    // For example, hue 0.9 gives (0.9 + 0.333) mod 1 ≈ 0.233.
    scheme.tertiary = tone(tertiarySeed, dark ? 80 : 40);
    scheme.onTertiary = tone(tertiarySeed, dark ? 20 : 100);
    scheme.tertiaryContainer = tone(tertiarySeed, dark ? 30 : 90);
    scheme.onTertiaryContainer = tone(tertiarySeed, dark ? 90 : 10);
    // The error roles are fixed values that do not depend on the seed.
    scheme.error = argb(dark ? 0xFFFFB4AB : 0xFFBA1A1A);
    scheme.onError = argb(dark ? 0xFF690005 : 0xFFFFFFFF);
    scheme.surface = tone(seed, dark ? 6 : 98, 0.08);
    scheme.onSurface = tone(seed, dark ? 90 : 10, 0.08);
    scheme.onSurfaceVariant = tone(seed, dark ? 80 : 30, 0.16);
    scheme.outline = tone(seed, dark ? 60 : 50, 0.16);
    scheme.outlineVariant = tone(seed, dark ? 30 : 80, 0.16);
    return scheme;
}

const ThemeData &AppTheme::light()
{
    // Built on the first call and kept for the program's lifetime, so the returned reference stays
    // valid. The language makes this first initialisation thread-safe.
    static const ThemeData theme = makeTheme(Brightness::light, 0xFF2E7D8C, 0xFFF8F6F0, 0xFFD0D0D0);
    return theme;
}

const ThemeData &AppTheme::dark()
{
    static const ThemeData theme = makeTheme(Brightness::dark, 0xFF4DB6C4, 0xFF1A1A2E, 0xFF3A3A5C);
    return theme;
}

const ThemeData &AppTheme::forBrightness(Brightness brightness)
{
    // Any value other than dark yields the light theme.
    return brightness == Brightness::dark ? dark() : light();
}

QColor AppTheme::editorBackground(const ThemeData &theme)
{
    return argb(isDark(theme) ? 0xFF0F0F23 : 0xFFFFFDF5);
}

QColor AppTheme::editorTextColor(const ThemeData &theme)
{
    return argb(isDark(theme) ? 0xFFE8E8E8 : 0xFF2E2E2E);
}

QColor AppTheme::searchHighlightColor(const ThemeData &theme)
{
    return argb(isDark(theme) ? searchHighlight::darkMatch : searchHighlight::lightMatch);
}

QColor AppTheme::currentMatchColor(const ThemeData &)
{
    // The same colour in both themes.
    return argb(searchHighlight::currentMatch);
}

QColor AppTheme::statusBarColor(const ThemeData &theme)
{
    return argb(isDark(theme) ? 0xFF16213E : 0xFFEDE8DC);
}

QPalette AppTheme::palette(const ThemeData &theme)
{
    const ColorScheme &scheme = theme.colorScheme;
    QPalette palette;
    // setColor without a group sets every colour group, disabled included.
    palette.setColor(QPalette::Window, theme.windowBackground);
    palette.setColor(QPalette::WindowText, scheme.onSurface);
    palette.setColor(QPalette::Base, editorBackground(theme));
    palette.setColor(QPalette::AlternateBase, theme.barBackground);
    palette.setColor(QPalette::Text, editorTextColor(theme));
    palette.setColor(QPalette::PlaceholderText, scheme.onSurfaceVariant);
    palette.setColor(QPalette::Button, theme.barBackground);
    palette.setColor(QPalette::ButtonText, scheme.onSurface);
    palette.setColor(QPalette::BrightText, scheme.error);
    palette.setColor(QPalette::Highlight, scheme.primary);
    palette.setColor(QPalette::HighlightedText, scheme.onPrimary);
    palette.setColor(QPalette::Link, scheme.primary);
    palette.setColor(QPalette::LinkVisited, scheme.onPrimaryContainer);
    palette.setColor(QPalette::ToolTipBase, scheme.primaryContainer);
    palette.setColor(QPalette::ToolTipText, scheme.onPrimaryContainer);
    // lighter(115) and lighter(105) give window colours 15% and 5% brighter.
    palette.setColor(QPalette::Light, theme.windowBackground.lighter(115));
    palette.setColor(QPalette::Midlight, theme.windowBackground.lighter(105));
    palette.setColor(QPalette::Mid, theme.dividerColor);
    palette.setColor(QPalette::Dark, scheme.outline);
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0, 80));

    // These overrides must follow the all-group calls above, which would otherwise overwrite them.
    // Disabled text is the surface text colour at 38% opacity.
    QColor disabledText = scheme.onSurface;
    disabledText.setAlphaF(0.38f);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace quilvane
