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

// Mongolian families a system may have, tried before the bundled one: "Mongolian Baiti" is on
// every Windows machine.
inline const QStringList &systemMongolianFamilies()
{
    static const QStringList families{"Mongolian Baiti"};
    return families;
}

// Registers the fonts bundled with the library, the Mongolian font and the Menksoft display font
// made from it (once; later calls only answer), and returns the Mongolian font's family name, or
// an empty string when it could not be loaded.
QString registerBundledFonts();

// The family of the bundled Menksoft display font ("Quilvane Menksoft"): the glyphs of the
// bundled Mongolian font under the Menksoft codes U+E234-U+E34F and no other character. Registers
// the bundled fonts like registerBundledFonts(); empty when they could not be loaded.
QString menksoftDisplayFamily();

// The family list every run is shaped with: `requestedFamily` (when not empty), the Menksoft
// display family, systemMongolianFamilies(), the bundled Mongolian family, the entries of
// `fallback` that are not in fallbackFamilies(), then fallbackFamilies(). Duplicates are dropped.
// The display family draws only Menksoft codes, so a Menksoft text whose requested family is
// missing is still legible and a Unicode text never meets it. The bundled family comes before the
// general fallbacks so that a Mongolian run whose requested family is missing still shapes as one
// run (a general font would split it at U+202F and give the suffix its initial form).
QStringList fontFamilyList(const QString &requestedFamily, const QStringList &fallback = {});

// Whether `family` is installed or registered by this program (fontconfig would otherwise answer
// a request for it with another family).
bool isFamilyInstalled(const QString &family);

// The family that draws `sample` in a run that asks for `requestedFamily`: the first family of
// fontFamilyList(requestedFamily) that is installed and has the character; empty if none has.
QString familyDrawing(const QString &requestedFamily, QChar sample);

// `families` with colourEmojiFamilies() put before "sans-serif" (at the end without it), for
// emoji only: a general font that has a few emoji in black and white would otherwise draw them,
// and a skin-tone modifier it lacks would fall apart from its hand. Other text keeps them out, as
// the colour-emoji font also holds digits, "#" and "*" and would draw them one em wide.
QStringList withColourEmoji(QStringList families);

} // namespace quilvane
