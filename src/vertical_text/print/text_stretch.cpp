/*
 * Finds stretch ends by scanning for line feeds from start + length − 1 onward, skipping any line
 * feed that follows a carriage return.
 */
#include "vertical_text/print/text_stretch.h"

namespace quilvane {

qsizetype stretchEnd(const QString &text, qsizetype start, qsizetype length)
{
    qsizetype from = start + length - 1;
    while (from < text.size()) {
        const qsizetype lineFeed = text.indexOf(u'\n', from);
        if (lineFeed < 0)
            break;
        // Example: with length 4 from 0, a "\r\n" at 3..4 is passed over.
        if (lineFeed == 0 || text[lineFeed - 1] != u'\r')
            return lineFeed + 1;
        from = lineFeed + 1;
    }
    return text.size();
}

} // namespace quilvane
