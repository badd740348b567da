/*
 * Implements the boundary kinds that caret moves and deletions ask for. Leaf boundaries answer
 * either from the text itself (grapheme clusters, whitespace runs, the whole document) or from the
 * layout (words, visual lines). Combinators wrap other boundaries: they chain two of them, take
 * leading and trailing answers from different ones, or shift backward queries one code unit. Each
 * leaf keeps its own copy of the editing value it was built on, while the layout-backed leaves
 * hold only a reference to the layout, which must outlive them.
 */
#include "vertical_text/editing/text_boundaries.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace quilvane {

// Tests a single UTF-16 unit, so only BMP characters can count, and a surrogate unit is never
// whitespace.
bool isEditingWhitespace(char16_t unit)
{
    return (unit >= 0x09 && unit <= 0x0D) || (unit >= 0x1C && unit <= 0x20) || unit == 0xA0
           || unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x202F
           || unit == 0x205F || unit == 0x3000;
}

TextRange graphemeClusterAt(const QString &text, int offset)
{
    const int length = int(text.size());
    // Out-of-range offsets are clamped first: a negative offset reads the first cluster, and an
    // offset past the end gives the collapsed range at the length.
    offset = std::clamp(offset, 0, length);
    if (offset == length)
        return TextRange::collapsed(length);
    // Clusters are short: segment a window around the offset, widened while a cluster touches
    // its edge (a window edge is not a real boundary unless it is the text's own edge).
    for (int reach = 32;; reach *= 4) {
        const int from = std::max(0, offset - reach);
        const int to = std::min(length, offset + reach + 1);
        // The finder sees only the window, so every position below is window-relative until from
        // is added back.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from,
                                   to - from);
        finder.setPosition(offset - from);
        int start = offset - from;
        if (!finder.isAtBoundary())
            start = int(finder.toPreviousBoundary());
        // The end is sought from offset + 1, so the result always covers at least the unit at
        // offset; e.g. in "abc" offset 1 gives [1,2].
        finder.setPosition(offset - from + 1);
        int end = offset - from + 1;
        if (!finder.isAtBoundary())
            end = int(finder.toNextBoundary());
        // toPreviousBoundary and toNextBoundary return -1 when there is no boundary; those cases
        // are treated as the window edges.
        if (start < 0)
            start = 0;
        if (end < 0)
            end = to - from;
        // An answer on a window edge that is not the text's own edge may be a longer cluster cut
        // by the window, so the window is widened and the search repeated.
        const bool touchesStart = start == 0 && from > 0;
        const bool touchesEnd = end == to - from && to < length;
        if (!touchesStart && !touchesEnd)
            return {from + start, from + end};
        // Here from is 0, so window offsets already equal text offsets.
        if (from == 0 && to == length)
            return {start, end};
    }
}

namespace {

// Leading and trailing are the start and end of the cluster covering the position, with its
// affinity kept; at the text end both are the length.
class CharacterBoundary final : public TextBoundary {
public:
    explicit CharacterBoundary(TextEditingValue value) : m_value(std::move(value)) {}
    const TextEditingValue &value() const override { return m_value; }
    TextPosition leading(TextPosition position) override
    {
        return {graphemeClusterAt(m_value.text, position.offset).start, position.affinity};
    }
    TextPosition trailing(TextPosition position) override
    {
        return {graphemeClusterAt(m_value.text, position.offset).end, position.affinity};
    }

private:
    TextEditingValue m_value;
};

// Skips whitespace to reach content. Leading steps back to the nearest non-whitespace unit and
// returns its offset; trailing steps forward and returns one past it. E.g. in "a  b" at position
// 2, leading gives 0 and trailing gives 4.
class WhitespaceBoundary final : public TextBoundary {
public:
    explicit WhitespaceBoundary(TextEditingValue value) : m_value(std::move(value)) {}
    const TextEditingValue &value() const override { return m_value; }
    TextPosition leading(TextPosition position) override
    {
        const QString &text = m_value.text;
        // Past the end there is no code unit to skip.
        if (position.offset >= text.size())
            return {int(text.size()), position.affinity};
        // A negative offset skips the loop, and a prefix made only of whitespace runs it out; both
        // yield 0.
        for (int index = position.offset; index >= 0; --index) {
            if (!isEditingWhitespace(text.at(index).unicode()))
                return {index, position.affinity};
        }
        return {0, position.affinity};
    }
    TextPosition trailing(TextPosition position) override
    {
        const QString &text = m_value.text;
        for (int index = std::max(0, position.offset); index < text.size(); ++index) {
            if (!isEditingWhitespace(text.at(index).unicode()))
                return {index + 1, position.affinity};
        }
        // Only whitespace after the position, so the answer is the text end.
        return {int(text.size()), position.affinity};
    }

private:
    TextEditingValue m_value;
};

// Answers from the layout's word segmentation; only a reference to the layout is stored, so the
// layout must stay alive while this boundary is used.
class WordBoundary final : public TextBoundary {
public:
    WordBoundary(TextLayoutMetrics &layout, TextEditingValue value)
        : m_layout(layout), m_value(std::move(value))
    {
    }
    const TextEditingValue &value() const override { return m_value; }
    TextPosition leading(TextPosition position) override
    {
        return {m_layout.getWordBoundary(position).start, position.affinity};
    }
    TextPosition trailing(TextPosition position) override
    {
        return {m_layout.getWordBoundary(position).end, position.affinity};
    }

private:
    TextLayoutMetrics &m_layout;
    TextEditingValue m_value;
};

// Leading lands downstream on a line start and trailing upstream on a line end. At a soft wrap,
// where one offset is both the end of one column and the start of the next, this keeps the caret
// in the column that was queried.
class LineBreakBoundary final : public TextBoundary {
public:
    LineBreakBoundary(TextLayoutMetrics &layout, TextEditingValue value)
        : m_layout(layout), m_value(std::move(value))
    {
    }
    const TextEditingValue &value() const override { return m_value; }
    TextPosition leading(TextPosition position) override
    {
        return {m_layout.getLineAtOffset(position).start(), TextAffinity::downstream};
    }
    TextPosition trailing(TextPosition position) override
    {
        return {m_layout.getLineAtOffset(position).end(), TextAffinity::upstream};
    }

private:
    TextLayoutMetrics &m_layout;
    TextEditingValue m_value;
};

// Ignores the position: leading is 0 downstream and trailing is the text length upstream.
class DocumentBoundary final : public TextBoundary {
public:
    explicit DocumentBoundary(TextEditingValue value) : m_value(std::move(value)) {}
    const TextEditingValue &value() const override { return m_value; }
    TextPosition leading(TextPosition) override { return {0, TextAffinity::downstream}; }
    TextPosition trailing(TextPosition) override
    {
        return {int(m_value.text.size()), TextAffinity::upstream};
    }

private:
    TextEditingValue m_value;
};

// Chains two boundaries: the outer one answers from the inner one's answer, e.g. whitespace then
// word, so whitespace is stepped over before the word boundary is asked. value() comes from the
// inner boundary only.
class ExpandedBoundary final : public TextBoundary {
public:
    ExpandedBoundary(TextBoundaryPtr inner, TextBoundaryPtr outer)
        : m_inner(std::move(inner)), m_outer(std::move(outer))
    {
    }
    const TextEditingValue &value() const override { return m_inner->value(); }
    TextPosition leading(TextPosition position) override
    {
        return m_outer->leading(m_inner->leading(position));
    }
    TextPosition trailing(TextPosition position) override
    {
        return m_outer->trailing(m_inner->trailing(position));
    }

private:
    TextBoundaryPtr m_inner;
    TextBoundaryPtr m_outer;
};

// value() comes from the leading boundary only.
class MixedBoundary final : public TextBoundary {
public:
    MixedBoundary(TextBoundaryPtr leading, TextBoundaryPtr trailing)
        : m_leading(std::move(leading)), m_trailing(std::move(trailing))
    {
    }
    const TextEditingValue &value() const override { return m_leading->value(); }
    TextPosition leading(TextPosition position) override { return m_leading->leading(position); }
    TextPosition trailing(TextPosition position) override { return m_trailing->trailing(position); }

private:
    TextBoundaryPtr m_leading;
    TextBoundaryPtr m_trailing;
};

class CollapsedSelectionBoundary final : public TextBoundary {
public:
    CollapsedSelectionBoundary(TextBoundaryPtr inner, bool forward)
        : m_inner(std::move(inner)), m_forward(forward)
    {
    }
    const TextEditingValue &value() const override { return m_inner->value(); }
    TextPosition leading(TextPosition position) override
    {
        if (m_forward)
            return m_inner->leading(position);
        // At or before the text start there is nothing before the caret, so both ends stay at 0
        // without asking the inner boundary. E.g. backward at caret 3 in "abc", a character inner
        // boundary is asked at 2 and gives [2,3].
        if (position.offset <= 0)
            return {0, position.affinity};
        return m_inner->leading({position.offset - 1, position.affinity});
    }
    TextPosition trailing(TextPosition position) override
    {
        if (m_forward)
            return m_inner->trailing(position);
        if (position.offset <= 0)
            return {0, position.affinity};
        return m_inner->trailing({position.offset - 1, position.affinity});
    }

private:
    TextBoundaryPtr m_inner;
    bool m_forward;
};

} // namespace

// The constructors take the value by value, so each boundary holds its own copy and later changes
// to the caller's value do not reach it.
TextBoundaryPtr makeCharacterBoundary(const TextEditingValue &value)
{
    return std::make_shared<CharacterBoundary>(value);
}

TextBoundaryPtr makeWhitespaceBoundary(const TextEditingValue &value)
{
    return std::make_shared<WhitespaceBoundary>(value);
}

TextBoundaryPtr makeWordBoundary(TextLayoutMetrics &layout, const TextEditingValue &value)
{
    return std::make_shared<WordBoundary>(layout, value);
}

TextBoundaryPtr makeLineBreakBoundary(TextLayoutMetrics &layout, const TextEditingValue &value)
{
    return std::make_shared<LineBreakBoundary>(layout, value);
}

TextBoundaryPtr makeDocumentBoundary(const TextEditingValue &value)
{
    return std::make_shared<DocumentBoundary>(value);
}

TextBoundaryPtr makeExpandedBoundary(TextBoundaryPtr inner, TextBoundaryPtr outer)
{
    return std::make_shared<ExpandedBoundary>(std::move(inner), std::move(outer));
}

TextBoundaryPtr makeMixedBoundary(TextBoundaryPtr leading, TextBoundaryPtr trailing)
{
    return std::make_shared<MixedBoundary>(std::move(leading), std::move(trailing));
}

TextBoundaryPtr makeCollapsedSelectionBoundary(TextBoundaryPtr inner, bool forward)
{
    return std::make_shared<CollapsedSelectionBoundary>(std::move(inner), forward);
}

} // namespace quilvane
