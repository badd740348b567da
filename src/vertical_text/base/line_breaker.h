#pragma once

#include <QString>
#include <QTextBoundaryFinder>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>

namespace quilvane {

// One segment of text as the segmenter cuts it: either a stretch that lies on its side in the
// column (ending after a space or line feed, or before an upright character), or a single
// grapheme cluster that stands upright (ideographs, Hangul, emoji). A stretch without a break
// ends after at most LineBreaker::maxSegmentLength code units (at a grapheme boundary), so that
// a word longer than a column can be broken inside and no run grows with the text.
struct RotatableString {
    QString text;
    bool upright = false;
    // The segment ends inside a word only because it reached the length limit.
    bool continuesWord = false;

    friend bool operator==(const RotatableString &, const RotatableString &) = default;
};

// Walks a text by grapheme clusters and hands out its segments one at a time. Runs once.
class LineBreaker {
public:
    // Longer than any word of running text, so that words are shaped whole: Mongolian joins
    // every letter of a word to the next, and a piece shaped alone shows its end letters in the
    // wrong form (transliterated Sanskrit words in Mongolian letters reach 81 code units). Only
    // a text without spaces is cut, into pieces that the layout can still break between columns.
    // A grapheme cluster longer than this (a letter with thousands of marks) is cut too, between
    // code points.
    static constexpr int maxSegmentLength = 256;

    explicit LineBreaker(const QString &text);
    LineBreaker(const LineBreaker &) = delete;
    LineBreaker &operator=(const LineBreaker &) = delete;

    // Advances to the next segment; false when there is none.
    bool moveNext();
    // The segment moveNext() advanced to. Throws StateError before the first moveNext() and
    // after the last segment.
    const RotatableString &current() const;

    // What counts as a break character is decided here and nowhere else.
    // True exactly for a space and a line feed (and a carriage return + line feed cluster).
    static bool isBreakChar(QStringView cluster);
    // The code units of the line break ("\n" or "\r\n") that ends `text`; 0 without one.
    static int lineBreakLength(QStringView text);
    // The code units of the break character (a space or a line break) that ends `text`; 0
    // without one.
    static int trailingBreakLength(QStringView text);
    // Whether `text` starts with a space or a line break.
    static bool startsWithBreak(QStringView text);
    // Whether a cluster starting with code point `c` stands upright in a vertical column.
    static bool isUpright(char32_t c);
    // Whether a grapheme cluster stands upright: when its first code point does (isUpright), and
    // when it is an emoji, so that a keycap, a skin-toned or joined emoji or a symbol asked for
    // in emoji presentation stands as one unit like any other emoji.
    static bool isUprightCluster(QStringView cluster);
    // Whether a grapheme cluster is an emoji (one picture, whatever code points make it up).
    static bool isEmojiCluster(QStringView cluster);

private:
    // Where the grapheme cluster at m_position ends (cut when too long); -1 at the text end.
    qsizetype nextClusterEnd();
    // Whether the grapheme cluster before `at` goes on after it: a character of two code units,
    // or an emoji sequence.
    bool continuesEmojiCluster(qsizetype at) const;

    QString m_text;
    std::optional<QTextBoundaryFinder> m_finder; // made when a cluster needs it
    qsizetype m_position = 0;
    qsizetype m_bufferStart = 0;
    RotatableString m_current;
    std::optional<RotatableString> m_pending;
    bool m_hasCurrent = false;
    bool m_done = false;
};

// The segments of a text as a range: `for (const RotatableString &s : BreakSegments(text))`.
class BreakSegments {
public:
    explicit BreakSegments(const QString &text) : m_text(text) {}

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = RotatableString;
        using difference_type = std::ptrdiff_t;
        using pointer = const RotatableString *;
        using reference = const RotatableString &;

        Iterator() = default;
        explicit Iterator(const QString &text);
        reference operator*() const { return m_breaker->current(); }
        pointer operator->() const { return &m_breaker->current(); }
        Iterator &operator++();
        friend bool operator==(const Iterator &a, const Iterator &b)
        {
            return a.m_breaker == b.m_breaker;
        }

    private:
        std::shared_ptr<LineBreaker> m_breaker; // null at the end
    };

    Iterator begin() const { return Iterator(m_text); }
    Iterator end() const { return Iterator(); }

private:
    QString m_text;
};

} // namespace quilvane
