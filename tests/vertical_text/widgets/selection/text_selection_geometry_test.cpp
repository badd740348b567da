/*
 * Tests the free functions in the selection namespace. They compute handle size, anchor, rotation,
 * shape and touch area, the midpoint and anchors for the toolbar, its placement inside the window,
 * button padding and overflow, click counts, paragraph ranges, and handle drags snapped to line
 * widths. Each test feeds fixed numbers and compares exact results, so the cases double as worked
 * examples of these functions.
 */
#include "vertical_text/widgets/selection/text_selection_geometry.h"

#include <gtest/gtest.h>

#include <QtMath>

namespace quilvane::selection {
namespace {

// Formats a point as (x, y) for the failure message of the placement check.
std::string describe(QPointF p)
{
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

// Handles are 22 square whatever the line width, shown here for 10 and 40. The anchor is the point
// of the handle that sits on the end point, and the rect's top-left is always the negated anchor.
// End is (0, 0) and unrotated. Start is (22, 22), giving a rect from (-22, -22), and is turned by
// pi. Collapsed is (-4, 11), giving (4, -11), and is turned by -pi/4.
TEST(TextSelectionGeometryTest, HandlesAreAnchoredAndTurnedByType)
{
    const struct {
        HandleType type;
        QPointF anchor;
        qreal rotation;
        QRectF rect;
    } cases[] = {
        {HandleType::start, {22, 22}, M_PI, {-22, -22, 22, 22}},
        {HandleType::end, {0, 0}, 0, {0, 0, 22, 22}},
        {HandleType::collapsed, {-4, 11}, -M_PI / 4, {4, -11, 22, 22}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        for (qreal lineWidth : {10.0, 40.0}) {
            EXPECT_EQ(handleSize(lineWidth), QSizeF(22, 22));
            EXPECT_EQ(handleAnchor(c.type, lineWidth), c.anchor);
            EXPECT_EQ(handleRect(c.type, lineWidth), c.rect);
        }
        EXPECT_DOUBLE_EQ(handleRotation(c.type), c.rotation);
        // The touch area is a 48 square about the handle's centre.
        const QRectF touch = handleTouchArea(c.type, 10);
        EXPECT_EQ(touch.size(), QSizeF(48, 48));
        // For an end handle the rect centre is (11, 11), so its touch square spans (-13, -13) to
        // (35, 35).
        EXPECT_EQ(touch.center(), c.rect.center());
    }
}

TEST(TextSelectionGeometryTest, TheHandleIsATeardropWithItsTipAtTheTopLeft)
{
    // The shape fills its 22 square except the rounded corners, leaving only the top-left tip
    // square.
    const QPainterPath shape = handleShape({22, 22});
    EXPECT_TRUE(shape.contains(QPointF(0.5, 0.5))) << "the tip fills the corner";
    EXPECT_FALSE(shape.contains(QPointF(21.5, 0.5))) << "the other corners are round";
    EXPECT_FALSE(shape.contains(QPointF(21.5, 21.5)));
    EXPECT_FALSE(shape.contains(QPointF(0.5, 21.5)));
    EXPECT_TRUE(shape.contains(QPointF(11, 11)));
}

// In both cases x is the first point's x less 20 (40 gives 20, and 60 gives 40). For a selection,
// y is half the 300 height. For a caret, y is the caret's own y.
TEST(TextSelectionGeometryTest, TheToolbarCentresOnTheRegionForASelectionAndOnTheCaretOtherwise)
{
    // A selection: first box's top-left, last box's bottom-right.
    EXPECT_EQ(selectionMidpoint({{40, 10}, {100, 80}}, 20, 20, 300), QPointF(20, 150));
    // A caret has one point: the toolbar centres on its height.
    EXPECT_EQ(selectionMidpoint({{60, 90}}, 20, 20, 300), QPointF(40, 90));

    const QRectF region(100, 50, 400, 300);
    // The anchors are shifted by the region's top-left (100, 50). The left anchor is 100 + 40 - 20
    // - 8 = 112, and the right is 100 + 100 + 20 = 220. Both sit at y 50 + 150 = 200.
    const ToolbarAnchors anchors = toolbarAnchors(region, {{40, 10}, {100, 80}}, 20, {20, 150});
    EXPECT_EQ(anchors.left, QPointF(100 + 40 - 20 - 8, 200));
    EXPECT_EQ(anchors.right, QPointF(100 + 100 + 20, 200));
}

// The 44 wide toolbar goes left when the left anchor less 44 reaches the 8 margin plus the inset.
// 52 - 44 = 8 fits, 51 - 44 = 7 does not, and with an inset of 10, 60 - 44 = 16 falls short of 18.
// x is then 300 - 44 = 256 on the left, or the right anchor itself. y is the anchor less half the
// 200 height, clamped to [8, 600 - 8 - 200 = 392], so 20 becomes 8 and 590 becomes 392.
TEST(TextSelectionGeometryTest, TheToolbarGoesLeftWhenItFitsAndStaysInsideTheWindow)
{
    const QSizeF window(800, 600);
    const QSizeF toolbar(44, 200);
    const struct {
        const char *name;
        ToolbarAnchors anchors;
        qreal leftInset;
        bool fitsLeft;
        QPointF topLeft;
    } cases[] = {
        {"fits left: right edge on the left anchor", {{300, 300}, {400, 300}}, 0, true, {256, 200}},
        {"exactly 44 beyond the margin fits", {{52, 300}, {400, 300}}, 0, true, {8, 200}},
        {"less than 44 falls right", {{51, 300}, {400, 300}}, 0, false, {400, 200}},
        {"the window's inset counts", {{60, 300}, {400, 300}}, 10, false, {400, 200}},
        {"clamped at the top", {{300, 20}, {400, 20}}, 0, true, {256, 8}},
        {"clamped at the bottom", {{300, 590}, {400, 590}}, 0, true, {256, 392}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolbarPlacement placement = placeToolbar(window, c.leftInset, c.anchors, toolbar);
        EXPECT_EQ(placement.fitsLeft, c.fitsLeft);
        EXPECT_EQ(placement.topLeft, c.topLeft) << describe(placement.topLeft);
    }
}

TEST(TextSelectionGeometryTest, ButtonsArePaddedByTheirPlaceInTheColumn)
{
    // The outer sides of the first and last buttons get 14.5, and the sides between buttons get
    // 9.5. A lone button gets 14.5 on both sides.
    EXPECT_EQ(buttonPadding(0, 1).top, 14.5);
    EXPECT_EQ(buttonPadding(0, 1).bottom, 14.5);
    EXPECT_EQ(buttonPadding(0, 3).top, 14.5);
    EXPECT_EQ(buttonPadding(0, 3).bottom, 9.5);
    EXPECT_EQ(buttonPadding(1, 3).top, 9.5);
    EXPECT_EQ(buttonPadding(1, 3).bottom, 9.5);
    EXPECT_EQ(buttonPadding(2, 3).top, 9.5);
    EXPECT_EQ(buttonPadding(2, 3).bottom, 14.5);
}

TEST(TextSelectionGeometryTest, ButtonsThatDoNotFitMoveBehindTheMoreButton)
{
    // The more button first, then four buttons of 40 each.
    const std::vector<qreal> heights{40, 40, 40, 40, 40};
    // Index 0 is the more button. The result is the index of the last button that still fits after
    // it, or -1 when the four buttons fit alone (4 x 40 = 160). At 130, 40 + 40 + 40 = 120 fits,
    // and a third button would make 160, so the result is 2. At 90 only 80 fits, giving 1.
    const struct {
        const char *name;
        qreal available;
        int lastFitting;
    } cases[] = {
        {"everything fits", 200, -1},
        {"only the last would overflow and fits without the more button", 160, -1},
        {"two overflow", 130, 2},
        {"one button fits beside the more button", 90, 1},
        {"not even the more button fits: it is the first child past the sum", 30, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lastFittingChild(heights, c.available), c.lastFitting);
    }
}

TEST(TextSelectionGeometryTest, ClicksAlternateBetweenWordAndParagraph)
{
    // Counts past three alternate between 2 and 3, so clicks 4, 5 and 6 map to 2, 3 and 2.
    const int expected[] = {0, 1, 2, 3, 2, 3, 2};
    for (int clicks = 0; clicks < 7; ++clicks)
        EXPECT_EQ(effectiveClickCount(clicks), expected[clicks]) << clicks;
}

TEST(TextSelectionGeometryTest, AParagraphRunsToAfterItsLineBreak)
{
    // Ranges are half-open and include their break. "ab\n" is 0 to 3, the CR LF pair stays
    // together in 3 to 7, U+2029 ends 7 to 10, and the final "g" runs 10 to 11 without a break.
    // Positions outside the text clamp to the first or last paragraph, and a position on a start,
    // such as 3, belongs to the following paragraph.
    const QString text = u"ab\ncd\r\nef\u2029g"_qs;
    const struct {
        int position;
        TextRange paragraph;
    } cases[] = {
        {0, {0, 3}},    {2, {0, 3}},    {3, {3, 7}},  {5, {3, 7}},    {7, {7, 10}},
        {10, {10, 11}}, {11, {10, 11}}, {-5, {0, 3}}, {99, {10, 11}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(paragraphAt(text, c.position), c.paragraph);
    }
    // paragraphsBetween joins the paragraphs of both positions in the order given, so a backward
    // drag keeps start after end.
    EXPECT_EQ(paragraphsBetween(text, 1, 4), TextRange({0, 7}));
    EXPECT_EQ(paragraphsBetween(text, 4, 1), TextRange({7, 0})) << "dragged backwards";
    EXPECT_EQ(paragraphAt(QString(), 0), TextRange({0, 0}));
}

TEST(TextSelectionGeometryTest, HandleDragsMoveByWholeLineWidths)
{
    // The handle moves from 100 by whole 20 widths, truncating toward its start. 150 is 2.5
    // widths, giving 140. 81 is -0.95, giving 100. 50 is -2.5, giving 60.
    const struct {
        qreal pointer;
        qreal snapped;
    } cases[] = {{100, 100}, {119, 100}, {120, 120}, {150, 140}, {81, 100}, {50, 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pointer);
        EXPECT_EQ(snapToLineWidths(100, c.pointer, 20), c.snapped);
    }
    EXPECT_EQ(snapToLineWidths(100, 150, 0), 100) << "no line width: the handle stays";
}

} // namespace
} // namespace quilvane::selection
