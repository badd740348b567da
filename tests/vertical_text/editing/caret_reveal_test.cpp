/*
 * Checks how far the scroll offset moves to bring the caret or a rectangle into view. It moves
 * only by the amount that lies outside the box and is clamped between 0 and the maximum offset.
 * The rectangle's left edge is reported at the new offset.
 */
#include "vertical_text/editing/caret_reveal.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// A box 200 wide showing columns 20 thick, scrolled to 100 of at most 1000.
constexpr CaretReveal::Viewport viewport{200.0, 100.0, 1000.0, 20.0};

TEST(CaretRevealTest, TheOffsetMovesAsLittleAsShowsTheCaretsColumn)
{
    const struct {
        const char *name;
        CaretReveal::Viewport viewport;
        QRectF caret;
        double offset;
        double left; // of the caret at that offset
    } cases[] = {
        {"already shown", viewport, {50, 10, 20, 2}, 100, 50},
        {"past the right edge", viewport, {210, 10, 20, 2}, 130, 180},
        {"before the left edge", viewport, {-40, 10, 20, 2}, 60, 0},
        {"a thin caret shows its whole column", viewport, {195, 10, 2, 2}, 106, 189},
        {"wider than the box: centred", viewport, {0, 10, 300, 2}, 50, 50},
        {"never before the start", {200, 10, 1000, 20}, {-40, 10, 20, 2}, 0, -30},
        {"never past the end", {200, 990, 1000, 20}, {210, 10, 20, 2}, 1000, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For the thin caret at 195, 2 wide, a column 20 thick centred on it spans 186 to 206,
        // which is 6 past the width of 200. The offset goes from 100 to 106 and the left edge from
        // 195 to 189.
        const CaretReveal::Target target = CaretReveal::offsetToReveal(c.caret, c.viewport);
        EXPECT_DOUBLE_EQ(target.offset, c.offset);
        EXPECT_DOUBLE_EQ(target.rect.left(), c.left);
        EXPECT_EQ(target.rect.size(), c.caret.size());
    }
}

// For "past the right edge", 180 to 230 is 30 beyond 200, so the offset becomes 130. For
// "clamped", 100 − 300 stops at 0.
TEST(CaretRevealTest, ARectangleIsShownMovingAsLittleAsPossible)
{
    const struct {
        const char *name;
        QRectF rect;
        double offset;
    } cases[] = {
        {"inside", {20, 0, 50, 10}, 100},
        {"past the right edge", {180, 0, 50, 10}, 130},
        {"before the left edge", {-30, 0, 50, 10}, 70},
        {"wider than the box: its left edge", {40, 0, 300, 10}, 140},
        {"clamped to the start", {-300, 0, 50, 10}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(CaretReveal::offsetShowing(c.rect, 100.0, viewport), c.offset);
    }
}

} // namespace
} // namespace quilvane
