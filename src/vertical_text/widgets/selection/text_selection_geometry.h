#pragma once

#include "vertical_text/base/text_range.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// Where selection handles and the selection toolbar go, as plain geometry. The selection overlay
// and the toolbar widgets only read these answers, so the placement rules are tested with
// numbers. Columns run top to bottom and advance left to right; "line width" is a column's
// thickness.
namespace quilvane::selection {

// The handle at the selection's start, at its end, or the single handle under a caret.
enum class HandleType { start, end, collapsed };

constexpr qreal handleExtent = 22;       // a handle is a 22 × 22 box for every line width
constexpr qreal minimumTouchExtent = 48; // a handle's touch area is at least this square

QSizeF handleSize(qreal lineWidth);
// The point of the handle's box that sits on the selection end point.
QPointF handleAnchor(HandleType type, qreal lineWidth);
// The turn of the handle picture about its centre, in radians.
qreal handleRotation(HandleType type);
// The handle's box relative to the end point it marks, and its touch area (the box grown to
// the minimum touch square about its centre).
QRectF handleRect(HandleType type, qreal lineWidth);
QRectF handleTouchArea(HandleType type, qreal lineWidth);
// The teardrop before rotation: the circle inscribed in the box joined with the square from
// the top-left corner to the centre, so its tip is the box's top-left corner.
QPainterPath handleShape(QSizeF size);

// Toolbar constants.
constexpr qreal toolbarClosedWidth = 44;
constexpr qreal toolbarLeftGap = 8;   // left of the start point, less one line width
constexpr qreal toolbarRightGap = 20; // right of the end point
constexpr qreal toolbarScreenMargin = 8;
constexpr qreal buttonOuterPadding = 14.5;
constexpr qreal buttonInnerPadding = 9.5;
constexpr int overflowAnimationMs = 140;
constexpr int fadeMs = 150;

struct ToolbarAnchors {
    QPointF left;  // the toolbar's right edge goes here when it fits on the left
    QPointF right; // otherwise its left edge goes here
};

// The height the toolbar centres on: for a selection (which always spans columns) the middle
// of the editing region, for a caret its end point's height. x is the first point's x less one
// line width at the start.
QPointF selectionMidpoint(const std::vector<QPointF> &endPoints, qreal lineWidthAtStart,
                          qreal lineWidthAtEnd, qreal regionHeight);
// Anchors in window coordinates, from end points in the editing region's coordinates.
ToolbarAnchors toolbarAnchors(const QRectF &editingRegion, const std::vector<QPointF> &endPoints,
                              qreal lineWidth, QPointF midpoint);

// Where the toolbar goes inside a window. The area is the window less `leftPadding` (the
// window's own left inset plus the margin) on the left and the margin on the other sides.
struct ToolbarPlacement {
    bool fitsLeft = true;
    QPointF topLeft; // in window coordinates
};
ToolbarPlacement placeToolbar(QSizeF windowSize, qreal windowLeftInset,
                              const ToolbarAnchors &anchors, QSizeF contentSize);

// Padding above and below the button at `index` of `count`.
struct ButtonPadding {
    qreal top = 0;
    qreal bottom = 0;
};
ButtonPadding buttonPadding(int index, int count);

// The last child that fits, counting the overflow button as child 0 and the buttons after it;
// -1 when nothing overflows. `heights` lists the overflow button first. When only the last
// button would overflow and everything fits without the overflow button, nothing overflows.
int lastFittingChild(const std::vector<qreal> &heights, qreal availableHeight);

// Consecutive clicks as selection gestures see them: 1 for one click, then 2 for an even and
// 3 for an odd count, so further clicks alternate between word and paragraph.
int effectiveClickCount(int clicks);

// The paragraph around `position`: from after the previous line terminator to after the next
// one (CR LF counts as one terminator).
TextRange paragraphAt(const QString &text, int position);
// The selection from the paragraph at `from` to the paragraph at `to`, as (base, extent).
TextRange paragraphsBetween(const QString &text, int from, int to);

// A handle dragged from `position` to `pointerX` moves by whole line widths only.
qreal snapToLineWidths(qreal position, qreal pointerX, qreal lineWidth);

} // namespace quilvane::selection
