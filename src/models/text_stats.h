#pragma once

#include <QtGlobal>

#include <ostream>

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

// Used by test failure messages.
inline std::ostream &operator<<(std::ostream &out, const TextStats &stats)
{
    return out << "TextStats(length " << stats.totalLength << ", characters "
               << stats.characterCount << ", words " << stats.wordCount << ", lines "
               << stats.lineCount << ")";
}

} // namespace quilvane
