/*
 * Formats a MongolLineMetrics as one readable line naming every field, with each double written by
 * doubleText and hardBreak as true or false.
 */
#include "vertical_text/base/mongol_line_metrics.h"

#include "vertical_text/base/double_text.h"

namespace quilvane {

QString MongolLineMetrics::toString() const
{
    // The first arg call fills %1 to %8 with strings; the second then fills %9, the lowest
    // placeholder left, with the integer line number.
    return QStringLiteral("LineMetrics(hardBreak: %1, ascent: %2, descent: %3, unscaledAscent: %4, "
                          "height: %5, width: %6, top: %7, baseline: %8, lineNumber: %9)")
        .arg(hardBreak ? QStringLiteral("true") : QStringLiteral("false"), doubleText(ascent),
             doubleText(descent), doubleText(unscaledAscent), doubleText(height), doubleText(width),
             doubleText(top), doubleText(baseline))
        .arg(lineNumber);
}

} // namespace quilvane
