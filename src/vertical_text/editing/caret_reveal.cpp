/*
 * Computes horizontal scroll offsets from rectangles given in the box's coordinates. Every result
 * is clamped to [0, maxOffset].
 */
#include "vertical_text/editing/caret_reveal.h"

#include <algorithm>

namespace quilvane {

CaretReveal::Target CaretReveal::offsetToReveal(QRectF caret, const Viewport &viewport)
{
    QRectF expanded = caret;
    // A caret narrower than one column is widened around its centre. For example, a caret 2 wide
    // centred at x 100 with lineWidth 20 becomes [90, 110].
    if (expanded.width() < viewport.lineWidth) {
        const QPointF center = caret.center();
        expanded = QRectF(center.x() - viewport.lineWidth / 2.0, caret.top(), viewport.lineWidth,
                          caret.height());
    }
    double additional = 0.0;
    // Example: box width 300 and widened right edge 320 give additional 20. A left edge at -15
    // gives -15.
    if (expanded.width() >= viewport.width)
        additional = viewport.width / 2.0 - expanded.center().x();
    else if (expanded.right() - viewport.width > 0.0)
        additional = expanded.right() - viewport.width;
    else if (expanded.left() < 0.0)
        additional = expanded.left();
    const double target = std::clamp(viewport.offset + additional, 0.0, viewport.maxOffset);
    // The caret is shifted by the change of offset: scrolling 20 further moves it 20 to the left.
    return {target, caret.translated(viewport.offset - target, 0.0)};
}

double CaretReveal::offsetShowing(QRectF rect, double fromOffset, const Viewport &viewport)
{
    double delta = 0.0;
    // A rectangle left of the box, or wider than it, gets its left edge brought to 0.
    if (rect.left() < 0.0 || rect.width() > viewport.width)
        delta = rect.left();
    else if (rect.right() > viewport.width)
        delta = rect.right() - viewport.width;
    return std::clamp(fromOffset + delta, 0.0, viewport.maxOffset);
}

} // namespace quilvane
