/*
 * Returns a copy of the value whose selection and composing range fit a text of the given length;
 * the text itself is left as it is.
 */
#include "vertical_text/editing/text_editing_value.h"

#include <algorithm>

namespace quilvane {

TextEditingValue TextEditingValue::clampedToLength(int length) const
{
    TextEditingValue result = *this;
    if (selection.isValid()) {
        // Only the upper bound needs capping, since a valid selection is never negative: for
        // length 5, a selection 3..9 becomes 3..5.
        result.selection.baseOffset = std::min(selection.baseOffset, length);
        result.selection.extentOffset = std::min(selection.extentOffset, length);
    } else {
        result.selection = TextSelection::invalid();
        result.selection.affinity = selection.affinity;
    }
    if (!composing.isValid() || !composing.isNormalized() || composing.end > length)
        result.composing = TextRange::empty();
    return result;
}

} // namespace quilvane
