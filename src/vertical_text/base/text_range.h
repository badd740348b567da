#pragma once

#include <QString>

namespace quilvane {

// Which side of an offset a position belongs to. At a soft wrap, upstream is the end of the
// earlier column and downstream the start of the next one.
enum class TextAffinity { upstream, downstream };

// A position in a text: a UTF-16 offset and its affinity.
struct TextPosition {
    int offset = 0;
    TextAffinity affinity = TextAffinity::downstream;

    friend bool operator==(const TextPosition &, const TextPosition &) = default;
};

// A range of UTF-16 offsets, end exclusive. (-1, -1) is the empty range ("no range").
struct TextRange {
    int start = -1;
    int end = -1;

    static constexpr TextRange empty() { return {}; }
    static constexpr TextRange collapsed(int offset) { return {offset, offset}; }

    constexpr bool isValid() const { return start >= 0 && end >= 0; }
    constexpr bool isCollapsed() const { return start == end; }
    constexpr bool isNormalized() const { return start <= end; }

    // Pieces of `text` around a valid, normalized range lying within it.
    QString textBefore(const QString &text) const { return text.left(start); }
    QString textAfter(const QString &text) const { return text.mid(end); }
    QString textInside(const QString &text) const { return text.mid(start, end - start); }

    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// Where a text changed: the `removedLength` code units at `start` of the earlier text gave way
// to `insertedLength` code units of the later one.
struct TextChange {
    int start = 0;
    int removedLength = 0;
    int insertedLength = 0;

    friend bool operator==(const TextChange &, const TextChange &) = default;
};

} // namespace quilvane
