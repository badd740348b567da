#pragma once

#include <QtGlobal>

namespace quilvane {

// Counts shown in the status bar, all in UTF-16 code units. Whitespace is exactly space, tab,
// line feed and carriage return; a word is a maximal run of anything else.
struct TextStats {
    qsizetype totalLength = 0;
    qsizetype characterCount = 0; // code units that are not whitespace
    qsizetype wordCount = 0;
    qsizetype lineCount = 1; // 1 plus the number of line feeds

    friend bool operator==(const TextStats &, const TextStats &) = default;
};

} // namespace quilvane
