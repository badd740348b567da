#pragma once

#include "vertical_text/base/text_range.h"
#include "vertical_text/editing/selection_changed_cause.h"
#include "vertical_text/editing/text_editing_value.h"

#include <memory>

namespace quilvane {

// Walks from a caret position to the positions at the same height on the neighbouring columns.
// It stays valid until the text is laid out again.
class CaretMovementRun {
public:
    virtual ~CaretMovementRun() = default;
    virtual bool isValid() const = 0;
    virtual TextPosition current() const = 0;
    // Go to the next (previous) column; false, and no move, when there is none.
    virtual bool moveNext() = 0;
    virtual bool movePrevious() = 0;
};

// What the editing boundaries and actions ask of the laid-out text: words, visual lines and
// the columns beside a position. The editable render object answers it.
class TextLayoutMetrics {
public:
    virtual ~TextLayoutMetrics() = default;
    virtual TextRange getWordBoundary(TextPosition position) = 0;
    // The visual line (column) holding the position, as a selection from its start to its end.
    virtual TextSelection getLineAtOffset(TextPosition position) = 0;
    virtual std::unique_ptr<CaretMovementRun>
    startHorizontalCaretMovement(TextPosition position) = 0;
};

// The object that owns the editing value a render object shows, and accepts the changes the
// user makes through it (gestures, handles, toolbar, keys).
class TextSelectionDelegate {
public:
    virtual ~TextSelectionDelegate() = default;
    virtual const TextEditingValue &textEditingValue() const = 0;
    virtual void userUpdateTextEditingValue(const TextEditingValue &value,
                                            SelectionChangedCause cause) = 0;
};

} // namespace quilvane
