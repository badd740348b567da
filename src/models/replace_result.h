#pragma once

#include <QString>

namespace quilvane {

// Outcome of replacing every occurrence of a keyword: the new text and how many
// replacements were made (0 when the text came back unchanged).
struct ReplaceResult {
    QString text;
    qsizetype count = 0;

    friend bool operator==(const ReplaceResult &, const ReplaceResult &) = default;
};

} // namespace quilvane
