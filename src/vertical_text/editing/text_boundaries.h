#pragma once

#include "vertical_text/base/text_range.h"
#include "vertical_text/editing/text_editing_value.h"
#include "vertical_text/editing/text_layout_metrics.h"

#include <QString>

#include <memory>

namespace quilvane {

// A way of cutting an editing value into pieces (characters, words, columns...). For a position
// it answers the leading position (at or before it) and the trailing one (at or after it).
// Built on one value and the layout that shows it; stale as soon as either changes.
class TextBoundary {
public:
    virtual ~TextBoundary() = default;
    virtual const TextEditingValue &value() const = 0;
    virtual TextPosition leading(TextPosition position) = 0;
    virtual TextPosition trailing(TextPosition position) = 0;
    TextRange range(TextPosition position)
    {
        return {leading(position).offset, trailing(position).offset};
    }
};

using TextBoundaryPtr = std::shared_ptr<TextBoundary>;

// Whitespace as the editing boundaries and word moves see it: U+0009..U+000D, U+001C..U+0020,
// U+00A0, U+1680, U+2000..U+200A, U+202F (before Mongolian suffixes), U+205F and U+3000.
bool isEditingWhitespace(char16_t unit);

// The user-perceived character (extended grapheme cluster) that covers `offset` up to
// min(offset + 1, length): (length, length) at the end. Looks only at the text near the offset,
// so it costs the same in a long text.
TextRange graphemeClusterAt(const QString &text, int offset);

// User-perceived characters.
TextBoundaryPtr makeCharacterBoundary(const TextEditingValue &value);
// Runs of whitespace code units.
TextBoundaryPtr makeWhitespaceBoundary(const TextEditingValue &value);
// Words as the layout finds them.
TextBoundaryPtr makeWordBoundary(TextLayoutMetrics &layout, const TextEditingValue &value);
// Visual lines (columns) of the laid-out text.
TextBoundaryPtr makeLineBreakBoundary(TextLayoutMetrics &layout, const TextEditingValue &value);
// The start and end of the text.
TextBoundaryPtr makeDocumentBoundary(const TextEditingValue &value);
// The outer boundary applied to the inner boundary's answer.
TextBoundaryPtr makeExpandedBoundary(TextBoundaryPtr inner, TextBoundaryPtr outer);
// Leading positions from one boundary, trailing positions from another.
TextBoundaryPtr makeMixedBoundary(TextBoundaryPtr leading, TextBoundaryPtr trailing);
// Backwards, asks the inner boundary one code unit before the position, so a backward step
// looks at the character before the caret.
TextBoundaryPtr makeCollapsedSelectionBoundary(TextBoundaryPtr inner, bool forward);

} // namespace quilvane
