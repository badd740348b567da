#pragma once

#include "models/replace_result.h"
#include "models/search_match.h"
#include "models/text_stats.h"

#include <QList>
#include <QString>

namespace quilvane {

// Find, replace and count over a whole text. Stateless; every operation is a single linear
// pass. Offsets are UTF-16 code-unit offsets into the text given, ranges are half-open.
class SearchService {
public:
    // Every occurrence of keyword, overlapping ones included, in text order. Without
    // caseSensitive both sides are compared in full Unicode lower case, and the matches are
    // still given at offsets of the original text, spanning whole original characters.
    static QList<SearchMatch> findAll(const QString &text, const QString &keyword,
                                      bool caseSensitive);

    // Replaces the non-overlapping matches taken from the left (of overlapping ones, the
    // earlier wins) and counts them; text outside those matches is kept as it was.
    static ReplaceResult replaceAll(const QString &text, const QString &keyword,
                                    const QString &replacement, bool caseSensitive);

    // The text with [match.start, match.end) replaced; the text unchanged when the range
    // does not lie within it.
    static QString replaceSingle(const QString &text, const SearchMatch &match,
                                 const QString &replacement);

    static TextStats getTextStats(QStringView text);
    // The stats of a text after one edit, from its stats before: the code units at `start`, which
    // were `removed`, are now [start, start + insertedLength) of `after`. Costs the size of the
    // edit, not of the text.
    static TextStats textStatsAfterEdit(const TextStats &before, QStringView after, qsizetype start,
                                        qsizetype insertedLength, QStringView removed);
};

} // namespace quilvane
