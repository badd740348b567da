#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <optional>

namespace quilvane {

// How two styled texts differ, from least to most work for whoever shows them.
enum class RenderComparison { identical, metadata, paint, layout };

// The style of a piece of vertical text. Every field is optional: an unset field takes the
// value of the style it is merged over (see merge). Sizes are in logical pixels.
struct TextStyle {
    std::optional<QString> fontFamily;             // the requested (Mongolian) family
    std::optional<QStringList> fontFamilyFallback; // further families, tried after the bundled one
    std::optional<double> fontSize;
    std::optional<int> fontWeight; // 100..900, 400 normal, 700 bold
    std::optional<QColor> color;
    std::optional<QColor> backgroundColor;
    std::optional<double> height; // line height as a multiple of the font size
    std::optional<bool> underline;

    // This style with every field that `other` sets taken from `other`.
    TextStyle merge(const TextStyle &other) const;

    // The most significant kind of difference from `other`: layout when anything that changes
    // glyphs or metrics differs, paint when only colours or decoration differ.
    RenderComparison compareTo(const TextStyle &other) const;

    // The font for this style with the font size multiplied by `textScaleFactor`. Its family list
    // is the requested family, then the bundled Mongolian family, then the fallbacks (see
    // fontFamilyList). An unset size is 14.
    QFont toFont(double textScaleFactor = 1.0) const;

    // A character format carrying toFont() plus colour, background and underline.
    QTextCharFormat toCharFormat(double textScaleFactor = 1.0) const;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

constexpr double defaultFontSize = 14.0;

} // namespace quilvane
