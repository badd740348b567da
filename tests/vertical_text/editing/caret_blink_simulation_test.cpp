/*
 * Checks the caret blink key frames over one second: opacity stays 1 up to 0.53, falls by quarters
 * to 0 at 0.7, stays 0 through 0.86, climbs by quarters back to 1 at 1.0, and holds 1 after the
 * cycle.
 */
#include "vertical_text/editing/caret_blink_simulation.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(CaretBlinkSimulationTest, OpacityStepsThroughTheKeyFramesOfOneSecond)
{
    DiscreteKeyFrameSimulation blink = DiscreteKeyFrameSimulation::blinkCursor();
    const struct {
        double time;
        double opacity;
    } cases[] = {
        {0.0, 1.0},  {0.3, 1.0},  {0.53, 1.0}, {0.54, 0.75}, {0.6, 0.5}, {0.64, 0.25}, {0.7, 0.0},
        {0.86, 0.0}, {0.9, 0.25}, {0.95, 0.5}, {0.97, 0.75}, {1.0, 1.0}, {1.5, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_DOUBLE_EQ(blink.x(c.time), c.opacity);
    }
    // An earlier time after a later one searches again from the start.
    EXPECT_DOUBLE_EQ(blink.x(0.66), 0.0);
    EXPECT_DOUBLE_EQ(blink.x(0.1), 1.0);
    EXPECT_FALSE(blink.isDone(0.999));
    // The cycle counts as done exactly at one second.
    EXPECT_TRUE(blink.isDone(1.0));
    EXPECT_DOUBLE_EQ(blink.dx(0.5), 0.0);
}

} // namespace
} // namespace quilvane
