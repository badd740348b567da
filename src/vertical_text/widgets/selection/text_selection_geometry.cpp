/*
 * Holds the plain geometry and text rules behind the selection interface: handle boxes and touch
 * areas, toolbar anchors and placement, how the toolbar column overflows, click-count alternation,
 * paragraph ranges, and snapping of handle drags to whole columns. Nothing here touches a widget;
 * callers pass in sizes, points and text and use the results.
 */
#include "vertical_text/widgets/selection/text_selection_geometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace quilvane::selection {

// The line width is ignored, so every handle is the same square.
QSizeF handleSize(qreal)
{
    return {handleExtent, handleExtent};
}

QPointF handleAnchor(HandleType type, qreal)
{
    // The anchor is the point of the box that sits on the selection point, and handleRect negates
    // it. A start handle's box therefore lies up and to the left of its point, an end handle's
    // down and to the right, and a caret's is centred vertically and 4 to the right.
    switch (type) {
    case HandleType::start:
        return {handleExtent, handleExtent};
    case HandleType::end:
        return {0, 0};
    case HandleType::collapsed:
        return {-4, handleExtent / 2};
    }
    return {};
}

qreal handleRotation(HandleType type)
{
    switch (type) {
    case HandleType::start:
        return M_PI;
    case HandleType::end:
        return 0;
    case HandleType::collapsed:
        return -M_PI / 4;
    }
    return 0;
}

QRectF handleRect(HandleType type, qreal lineWidth)
{
    const QPointF anchor = handleAnchor(type, lineWidth);
    return {-anchor.x(), -anchor.y(), handleExtent, handleExtent};
}

QRectF handleTouchArea(HandleType type, qreal lineWidth)
{
    const QRectF box = handleRect(type, lineWidth);
    // The box only grows, evenly on both sides, up to minimumTouchExtent. A 22-wide box with a
    // minimum of 48 gains 13 on each side.
    const qreal dx = std::max<qreal>(0, (minimumTouchExtent - box.width()) / 2);
    const qreal dy = std::max<qreal>(0, (minimumTouchExtent - box.height()) / 2);
    return box.adjusted(-dx, -dy, dx, dy);
}

QPainterPath handleShape(QSizeF size)
{
    const qreal radius = size.width() / 2;
    QPainterPath circle;
    circle.addEllipse(QRectF(QPointF(0, 0), size));
    QPainterPath corner;
    corner.addRect(QRectF(0, 0, radius, radius));
    // A circle united with a square over its top-left quarter gives a drop shape with a square
    // corner at the origin; handleRotation turns it for each handle type.
    return circle.united(corner);
}

QPointF selectionMidpoint(const std::vector<QPointF> &endPoints, qreal lineWidthAtStart,
                          qreal lineWidthAtEnd, qreal regionHeight)
{
    if (endPoints.empty())
        return {};
    const QPointF first = endPoints.front();
    const QPointF last = endPoints.back();
    // If the last point lies more than half a column right of the first, the selection spans
    // columns and y is the region's middle. Otherwise y averages the two points, so (100, 30) and
    // (100, 90) give 60. x is one start-column width left of the first point.
    const bool spansLines = last.x() - first.x() > lineWidthAtEnd / 2;
    const qreal y = spansLines ? regionHeight / 2 : (first.y() + last.y()) / 2;
    return {first.x() - lineWidthAtStart, y};
}

ToolbarAnchors toolbarAnchors(const QRectF &editingRegion, const std::vector<QPointF> &endPoints,
                              qreal lineWidth, QPointF midpoint)
{
    if (endPoints.empty())
        return {};
    const QPointF start = endPoints.front();
    // The right anchor uses the second end point when there is one. Both anchors sit at the
    // midpoint's height and are moved back from region coordinates into window coordinates.
    const QPointF end = endPoints.size() > 1 ? endPoints[1] : endPoints.front();
    const qreal y = editingRegion.top() + midpoint.y();
    return {{editingRegion.left() + start.x() - lineWidth - toolbarLeftGap, y},
            {editingRegion.left() + end.x() + toolbarRightGap, y}};
}

ToolbarPlacement placeToolbar(QSizeF windowSize, qreal windowLeftInset,
                              const ToolbarAnchors &anchors, QSizeF contentSize)
{
    // Works in a frame shifted to the inner corner of the margins. The left side is chosen when
    // the left anchor leaves at least a closed toolbar's width. There the toolbar's right edge
    // meets the anchor, but x is never negative.
    const qreal leftPadding = windowLeftInset + toolbarScreenMargin;
    const QSizeF area(windowSize.width() - leftPadding - toolbarScreenMargin,
                      windowSize.height() - 2 * toolbarScreenMargin);
    const QPointF shift(-leftPadding, -toolbarScreenMargin);
    ToolbarPlacement placement;
    placement.fitsLeft = anchors.left.x() - leftPadding >= toolbarClosedWidth;
    const QPointF anchor = (placement.fitsLeft ? anchors.left : anchors.right) + shift;
    const qreal x =
        placement.fitsLeft ? std::max<qreal>(0, anchor.x() - contentSize.width()) : anchor.x();
    // The toolbar is centred on the anchor and pushed back inside the area: an anchor y of 20 with
    // height 100 would give -30, which becomes 0.
    qreal y = anchor.y() - contentSize.height() / 2;
    if (y < 0)
        y = 0;
    else if (anchor.y() + contentSize.height() / 2 > area.height())
        y = area.height() - contentSize.height();
    placement.topLeft = QPointF(x, y) - shift;
    return placement;
}

ButtonPadding buttonPadding(int index, int count)
{
    const bool first = index == 0;
    const bool last = index == count - 1;
    // A single button (count 1) is both first and last, so it gets outer padding on both sides.
    return {first ? buttonOuterPadding : buttonInnerPadding,
            last ? buttonOuterPadding : buttonInnerPadding};
}

int lastFittingChild(const std::vector<qreal> &heights, qreal availableHeight)
{
    int index = -1;
    qreal sum = 0;
    // Returns the child before the first one that pushes the running sum past the available
    // height, or -1 if all fit.
    for (int i = 0; i < int(heights.size()); ++i) {
        sum += heights[std::size_t(i)];
        if (sum > availableHeight) {
            index = i - 1;
            break;
        }
    }
    const int childCount = int(heights.size());
    // If only the last child overflowed and all the buttons fit without the more button, nothing
    // overflows. Heights [48, 40, 40, 40] in 150 overflow at child 3, giving 2, but the buttons
    // alone need 120, so the result is -1.
    if (index == childCount - 2 && childCount > 1) {
        qreal withoutOverflowButton = 0;
        for (int i = 1; i < childCount; ++i)
            withoutOverflowButton += heights[std::size_t(i)];
        if (withoutOverflowButton <= availableHeight)
            index = -1;
    }
    return index;
}

int effectiveClickCount(int clicks)
{
    // Zero and one pass through unchanged. After that, even counts map to 2 and odd counts to 3,
    // so 4 gives 2 and 5 gives 3.
    if (clicks <= 1)
        return clicks;
    return clicks % 2 == 0 ? 2 : 3;
}

namespace {

bool isLineTerminator(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The offset just after the first terminator at or after `from`; the text's length when none.
int trailingBoundary(const QString &text, int from)
{
    // A negative start is clamped to 0. A CR followed by LF counts as one terminator, so the
    // boundary falls after the LF.
    for (int i = std::max(0, from); i < text.size(); ++i) {
        if (!isLineTerminator(text.at(i)))
            continue;
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            return i + 2;
        return i + 1;
    }
    return int(text.size());
}

// The offset just after the last terminator before `to`; 0 when none.
int leadingBoundary(const QString &text, int to)
{
    // Scans backward from just before to.
    for (int i = std::min(to, int(text.size())) - 1; i >= 0; --i) {
        if (isLineTerminator(text.at(i)))
            return i + 1;
    }
    return 0;
}

} // namespace

TextRange paragraphAt(const QString &text, int position)
{
    // For "ab\ncd", position 2 gives {0, 3}, and positions 3 and 4 both give {3, 5}.
    const int clamped = std::clamp(position, 0, int(text.size()));
    // A position right after a terminator starts the next paragraph; the terminator itself
    // belongs to the paragraph it ends.
    return {leadingBoundary(text, clamped), trailingBoundary(text, clamped)};
}

TextRange paragraphsBetween(const QString &text, int from, int to)
{
    const TextRange rf = paragraphAt(text, from);
    const TextRange rt = from == to ? rf : paragraphAt(text, to);
    // When from's paragraph starts before to's ends, the range runs forward over both paragraphs.
    // Otherwise it keeps the backward direction: for "ab\ncd", from 4 and to 1 give {5, 0}.
    if (rf.start < rt.end)
        return {rf.start, rt.end};
    return {rf.end, rt.start};
}

qreal snapToLineWidths(qreal position, qreal pointerX, qreal lineWidth)
{
    // A zero or negative line width leaves the position unchanged.
    if (lineWidth <= 0)
        return position;
    const qreal distance = pointerX - position;
    const qreal sign = distance < 0 ? -1 : (distance > 0 ? 1 : 0);
    // Moves toward the pointer by whole line widths only, never past it: position 100, pointer 85
    // and width 20 give a distance of -15, less than one width, so the position stays 100.
    return position + sign * std::floor(std::abs(distance) / lineWidth) * lineWidth;
}

} // namespace quilvane::selection
