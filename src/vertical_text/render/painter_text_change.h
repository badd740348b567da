#pragma once

#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/text_span.h"

namespace quilvane {

// Hands a render object's painter a new text when it differs in a way that shows, and says how:
// `paint` when only colours or decorations changed, `layout` when glyphs or metrics did, and
// `identical` or `metadata` (the painter keeps its text) otherwise. `edit`: where the plain text
// changed, when the caller knows it.
inline RenderComparison changePainterText(MongolTextPainter &painter, const TextSpan &text,
                                          std::optional<TextChange> edit = std::nullopt)
{
    // A known edit of the text changes glyphs: the whole texts are not compared.
    const bool edited = edit && (edit->removedLength > 0 || edit->insertedLength > 0);
    const RenderComparison change =
        painter.text() && !edited ? painter.text()->compareTo(text) : RenderComparison::layout;
    if (change == RenderComparison::paint || change == RenderComparison::layout)
        painter.setText(text, edit);
    return change;
}

} // namespace quilvane
