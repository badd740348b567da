#pragma once

#include <QString>

#include <ostream>

namespace quilvane {

// Outcome of replacing every occurrence of a keyword: the new text and how many
// replacements were made (0 when the text came back unchanged).
struct ReplaceResult {
    QString text;
    qsizetype count = 0;

    friend bool operator==(const ReplaceResult &, const ReplaceResult &) = default;
};

// Used by test failure messages.
inline std::ostream &operator<<(std::ostream &out, const ReplaceResult &result)
{
    return out << "ReplaceResult(\"" << result.text.toStdString() << "\", " << result.count << ")";
}

} // namespace quilvane
