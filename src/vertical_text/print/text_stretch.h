#pragma once

#include <QString>

#include <functional>

namespace quilvane {

// Long texts are laid out and drawn a stretch of whole lines at a time, so memory stays bounded
// and progress can be reported: columns never continue past a line feed, so a stretch lays out
// as the whole text would there.

// A stretch ends at the first line feed at or after this many code units from its start.
constexpr qsizetype textStretchLength = 16 * 1024;

// Where the stretch that starts at `start` ends: just after the first line feed at least
// `length` code units on, or at the text's end. A line feed after a carriage return is not taken:
// the pair is one character that does not end a column.
qsizetype stretchEnd(const QString &text, qsizetype start, qsizetype length = textStretchLength);

// What a long run reports after each stretch: the work done out of the whole. Returning false
// cancels the run.
using PrintProgress = std::function<bool(qsizetype done, qsizetype total)>;

enum class PrintOutcome { done, cancelled, failed };

} // namespace quilvane
