/*
 * Merges optional style fields, ranks how two styles differ, and turns a style into the Qt font
 * and character format it stands for. merge and compareTo go field by field. toCharFormat builds
 * on toFont and adds the paint fields.
 */
#include "vertical_text/base/text_style.h"

#include "vertical_text/base/bundled_font.h"

#include <algorithm>
#include <cmath>

namespace quilvane {

namespace {

template <typename T>
void take(std::optional<T> &target, const std::optional<T> &source)
{
    // Only a set source overwrites, so a field that `other` leaves unset keeps this style's value
    // instead of being cleared.
    if (source)
        target = source;
}

} // namespace

TextStyle TextStyle::merge(const TextStyle &other) const
{
    TextStyle merged = *this;
    take(merged.fontFamily, other.fontFamily);
    take(merged.fontFamilyFallback, other.fontFamilyFallback);
    take(merged.fontSize, other.fontSize);
    take(merged.fontWeight, other.fontWeight);
    take(merged.color, other.color);
    take(merged.backgroundColor, other.backgroundColor);
    take(merged.height, other.height);
    take(merged.underline, other.underline);
    return merged;
}

RenderComparison TextStyle::compareTo(const TextStyle &other) const
{
    // Layout fields are checked first, so a style that differs in both size and colour reports
    // layout.
    if (fontFamily != other.fontFamily || fontFamilyFallback != other.fontFamilyFallback
        || fontSize != other.fontSize || fontWeight != other.fontWeight || height != other.height)
        return RenderComparison::layout;
    if (color != other.color || backgroundColor != other.backgroundColor
        || underline != other.underline)
        return RenderComparison::paint;
    return RenderComparison::identical;
}

QFont TextStyle::toFont(double textScaleFactor) const
{
    QFont font;
    font.setFamilies(
        fontFamilyList(fontFamily.value_or(QString()), fontFamilyFallback.value_or(QStringList())));
    // QFont takes whole pixel sizes; a fractional size rounds to the nearest pixel.
    const double size = fontSize.value_or(defaultFontSize) * textScaleFactor;
    // Example: size 14 at factor 1.5 gives 21 px. A tiny size such as 0.3 rounds to 0 and is
    // raised to 1, so the pixel size stays positive.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    // An unset weight is 400. Weights outside 1..1000 are clamped, so 1200 becomes 1000.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(fontWeight.value_or(400), 1, 1000)));
    return font;
}

QTextCharFormat TextStyle::toCharFormat(double textScaleFactor) const
{
    QTextCharFormat format;
    // FontPropertiesAll makes the format carry every property of the font, not only the ones the
    // font marks as set.
    format.setFont(toFont(textScaleFactor), QTextCharFormat::FontPropertiesAll);
    // Colours and underline are set only when the style has them, leaving the format's defaults
    // otherwise.
    if (color)
        format.setForeground(*color);
    if (backgroundColor)
        format.setBackground(*backgroundColor);
    if (underline)
        format.setFontUnderline(*underline);
    return format;
}

} // namespace quilvane
