/*
 * Maps each vertical alignment to the share of spare column room placed before the text, and to a
 * debug name.
 */
#include "vertical_text/base/mongol_text_align.h"

namespace quilvane {

double alignmentFraction(MongolTextAlign align)
{
    switch (align) {
    case MongolTextAlign::center:
        return 0.5;
    case MongolTextAlign::bottom:
        return 1.0;
    case MongolTextAlign::top:
    case MongolTextAlign::justify:
        break;
    }
    // Reached for top and justify, and for any value outside the four enumerators.
    return 0.0;
}

QString toString(MongolTextAlign align)
{
    switch (align) {
    case MongolTextAlign::top:
        return QStringLiteral("MongolTextAlign.top");
    case MongolTextAlign::bottom:
        return QStringLiteral("MongolTextAlign.bottom");
    case MongolTextAlign::center:
        return QStringLiteral("MongolTextAlign.center");
    case MongolTextAlign::justify:
        return QStringLiteral("MongolTextAlign.justify");
    }
    // An empty string for a value outside the four enumerators.
    return {};
}

} // namespace quilvane
