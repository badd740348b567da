#pragma once

#include <QString>
#include <QStringList>

namespace quilvane {

// The families tried after the bundled Mongolian family, in this order.
inline const QStringList &fallbackFamilies()
{
    static const QStringList families{"PingFang SC", "Microsoft YaHei", "SimSun", "sans-serif"};
    return families;
}

// The platform's colour-emoji families (Linux, Windows).
inline const QStringList &colourEmojiFamilies()
{
    static const QStringList families{"Noto Color Emoji", "Segoe UI Emoji"};
    return families;
}

// Registers the Mongolian font bundled with the library (once; later calls only answer) and
// returns its family name, or an empty string when it could not be loaded.
QString registerBundledFonts();

// The family list every run is shaped with: `requestedFamily` (when not empty), the bundled
// Mongolian family, the entries of `fallback` that are not in fallbackFamilies(), then
// fallbackFamilies(). Duplicates are dropped. The bundled family comes before the general
// fallbacks so that a Mongolian run whose requested family is missing still shapes as one run
// (a general font would split it at U+202F and give the suffix its initial form).
QStringList fontFamilyList(const QString &requestedFamily, const QStringList &fallback = {});

// `families` with colourEmojiFamilies() put before "sans-serif" (at the end without it), for
// emoji only: a general font that has a few emoji in black and white would otherwise draw them,
// and a skin-tone modifier it lacks would fall apart from its hand. Other text keeps them out, as
// the colour-emoji font also holds digits, "#" and "*" and would draw them one em wide.
QStringList withColourEmoji(QStringList families);

} // namespace quilvane
