#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace quilvane {

enum class Brightness { light, dark };

// Colours derived from one seed colour, in the roles the screens paint with.
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
};

// One of the application's two themes.
struct ThemeData {
    Brightness brightness = Brightness::light;
    QColor seedColor;
    ColorScheme colorScheme;
    QColor windowBackground;
    QColor barBackground; // menu bar and compact toolbar
    QColor dividerColor;  // menu dividers
    qreal dividerThickness = 0.5;
    QString fontFamily;
};

// The one place where the application's colours are defined: the light and dark themes and
// the colour lookups that decide by the theme's brightness.
class AppTheme {
public:
    static const ThemeData &light();
    static const ThemeData &dark();
    static const ThemeData &forBrightness(Brightness brightness);

    static QColor editorBackground(const ThemeData &theme);
    static QColor editorTextColor(const ThemeData &theme);
    static QColor searchHighlightColor(const ThemeData &theme);
    static QColor currentMatchColor(const ThemeData &theme);
    static QColor statusBarColor(const ThemeData &theme);

    // The widget palette of a theme: window, bars and text in the theme's colours.
    static QPalette palette(const ThemeData &theme);

    // A colour scheme derived from a seed colour: the seed's hue at the tones of each role.
    static ColorScheme schemeFromSeed(const QColor &seed, Brightness brightness);
};

} // namespace quilvane
