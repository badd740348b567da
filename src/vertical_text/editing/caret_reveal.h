#pragma once

#include <QRectF>

namespace quilvane {

// Where the columns of an editable text must scroll to show its caret: plain geometry along the
// horizontal scroll axis, given what the box shows. Used by the editable text state, which
// scrolls (with or without animation); nothing here keeps state.
struct CaretReveal {
    // What the box shows: its width, the scroll offset, the largest offset and the thickness of
    // one column.
    struct Viewport {
        double width = 0.0;
        double offset = 0.0;
        double maxOffset = 0.0;
        double lineWidth = 0.0;
    };
    // The offset to scroll to, and `caret` (seen at the viewport's offset) as it lies there.
    struct Target {
        double offset = 0.0;
        QRectF rect;
    };

    // The offset that shows the caret rectangle, widened to at least one column: moved as
    // little as possible, or centred when it is wider than the box.
    static Target offsetToReveal(QRectF caret, const Viewport &viewport);
    // The offset at which `rect` (seen at `fromOffset`) lies within the box, moving as little
    // as possible; a rectangle wider than the box keeps its left edge in view.
    static double offsetShowing(QRectF rect, double fromOffset, const Viewport &viewport);
};

} // namespace quilvane
