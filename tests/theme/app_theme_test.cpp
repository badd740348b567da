/*
 * Checks the two built-in themes: their fixed brightness, seed and bar colours, and the colour
 * lookups that switch on a theme's brightness. It also checks the QPalette built from a theme, and
 * the colour scheme derived from the seed, which must keep the seed's hue and keep each foreground
 * role far in lightness from its background.
 */
#include "theme/app_theme.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// Compares colours as packed ARGB values, so alpha counts, as in the 0x66 and 0xAA entries, and a
// failure prints one number.
QRgb rgba(const QColor &color)
{
    return color.rgba();
}

TEST(AppThemeTest, ThemesHoldTheirBrightnessSeedAndBarColours)
{
    const struct {
        const char *name;
        const ThemeData &theme;
        Brightness brightness;
        QRgb seed, window, bar, divider;
    } cases[] = {
        {"light", AppTheme::light(), Brightness::light, 0xFF2E7D8C, 0xFFF8F6F0, 0xFFF8F6F0,
         0xFFD0D0D0},
        {"dark", AppTheme::dark(), Brightness::dark, 0xFF4DB6C4, 0xFF1A1A2E, 0xFF1A1A2E,
         0xFF3A3A5C},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.theme.brightness, c.brightness);
        EXPECT_EQ(c.theme.colorScheme.brightness, c.brightness);
        EXPECT_EQ(rgba(c.theme.seedColor), c.seed);
        EXPECT_EQ(rgba(c.theme.windowBackground), c.window);
        EXPECT_EQ(rgba(c.theme.barBackground), c.bar);
        EXPECT_EQ(rgba(c.theme.dividerColor), c.divider);
        EXPECT_DOUBLE_EQ(c.theme.dividerThickness, 0.5);
        EXPECT_EQ(c.theme.fontFamily, QStringLiteral("Roboto"));
        // Compares addresses: forBrightness must hand back the very object that light() or dark()
        // returns, not an equal copy.
        EXPECT_EQ(&AppTheme::forBrightness(c.brightness), &c.theme);
    }
}

TEST(AppThemeTest, LookupsDecideByTheThemesBrightness)
{
    const struct {
        const char *lookup;
        // Each lookup is a plain function of a theme, so one pointer is called with both themes
        // and the two results are checked.
        QColor (*colour)(const ThemeData &);
        QRgb dark, light;
    } cases[] = {
        {"editorBackground", &AppTheme::editorBackground, 0xFF0F0F23, 0xFFFFFDF5},
        {"editorTextColor", &AppTheme::editorTextColor, 0xFFE8E8E8, 0xFF2E2E2E},
        {"searchHighlightColor", &AppTheme::searchHighlightColor, 0x66FFCA28, 0x66FFEB3B},
        {"currentMatchColor", &AppTheme::currentMatchColor, 0xAAFF9800, 0xAAFF9800},
        {"statusBarColor", &AppTheme::statusBarColor, 0xFF16213E, 0xFFEDE8DC},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lookup);
        EXPECT_EQ(rgba(c.colour(AppTheme::dark())), c.dark);
        EXPECT_EQ(rgba(c.colour(AppTheme::light())), c.light);
    }
}

TEST(AppThemeTest, PalettePaintsWindowAndTextInTheThemesColours)
{
    for (const ThemeData *theme : {&AppTheme::light(), &AppTheme::dark()}) {
        SCOPED_TRACE(theme->brightness == Brightness::dark ? "dark" : "light");
        const QPalette palette = AppTheme::palette(*theme);
        EXPECT_EQ(palette.color(QPalette::Window), theme->windowBackground);
        EXPECT_EQ(palette.color(QPalette::Base), AppTheme::editorBackground(*theme));
        EXPECT_EQ(palette.color(QPalette::Text), AppTheme::editorTextColor(*theme));
        EXPECT_EQ(palette.color(QPalette::Highlight), theme->colorScheme.primary);
    }
}

TEST(AppThemeTest, SchemeKeepsTheSeedsHueAndContrastsTextWithItsBackground)
{
    for (const ThemeData *theme : {&AppTheme::light(), &AppTheme::dark()}) {
        const ColorScheme &scheme = theme->colorScheme;
        const bool dark = theme->brightness == Brightness::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        // Both hues may differ from the seed's by at most one degree.
        EXPECT_NEAR(scheme.primary.hslHue(), theme->seedColor.hslHue(), 1);
        EXPECT_NEAR(scheme.primaryContainer.hslHue(), theme->seedColor.hslHue(), 1);
        // Foreground roles sit far from their background on the lightness scale.
        EXPECT_GT(
            std::abs(scheme.primaryContainer.lightness() - scheme.onPrimaryContainer.lightness()),
            120);
        EXPECT_GT(std::abs(scheme.primary.lightness() - scheme.onPrimary.lightness()), 100);
        // Above 128 means light text: light on the dark theme, dark on the light one.
        EXPECT_EQ(scheme.onSurface.lightness() > 128, dark);
    }
}

} // namespace
} // namespace quilvane
