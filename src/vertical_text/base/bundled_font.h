#pragma once

#include <QString>
#include <QStringList>

namespace quilvane {

// The families tried after the bundled Mongolian family, in this order: CJK families, then the
// colour-emoji families (Linux, Windows), then the general one. Emoji come before "sans-serif":
// a general font that has a few emoji in black and white would otherwise draw them, and a skin
// tone modifier it lacks would fall apart from its hand.
inline const QStringList &fallbackFamilies()
{
    static const QStringList families{"PingFang SC",      "Microsoft YaHei", "SimSun",
                                      "Noto Color Emoji", "Segoe UI Emoji",  "sans-serif"};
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

} // namespace quilvane
