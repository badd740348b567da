#include "vertical_text/editing/caret_blink.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace quilvane {
namespace {

// Shown for a whole interval after start, hidden for the next; a restart shows the caret for a
// whole interval again; stopped, it is hidden and runs no timer.
TEST(CaretBlinkTest, ShowsThenHidesEachIntervalAndStopsEntirely)
{
    CaretBlink blink(200);
    QSignalSpy changes(&blink, &CaretBlink::opacityChanged);
    EXPECT_FALSE(blink.isTimerActive());
    EXPECT_EQ(blink.opacity(), 0.0);

    blink.start();
    EXPECT_TRUE(blink.isWanted());
    EXPECT_TRUE(blink.isTimerActive());
    EXPECT_EQ(blink.opacity(), 1.0);
    QTest::qWait(120);
    blink.start(); // a keystroke: shown for a whole interval from here
    QTest::qWait(120);
    EXPECT_EQ(blink.opacity(), 1.0) << "240 ms after the start, 120 after the restart";
    QTest::qWait(140);
    EXPECT_EQ(blink.opacity(), 0.0);
    QTest::qWait(200);
    EXPECT_EQ(blink.opacity(), 1.0);

    blink.stop();
    EXPECT_FALSE(blink.isWanted());
    EXPECT_FALSE(blink.isTimerActive());
    EXPECT_EQ(blink.opacity(), 0.0);
    const qsizetype seen = changes.size();
    QTest::qWait(250);
    EXPECT_EQ(changes.size(), seen) << "a stopped blink changes nothing";
}

// Animated, the opacity follows the one-second key-frame cycle and starts it over.
TEST(CaretBlinkTest, AnAnimatedBlinkRepeatsTheKeyFrameCycle)
{
    CaretBlink blink(500, true);
    QList<double> seen;
    QObject::connect(&blink, &CaretBlink::opacityChanged,
                     [&](double opacity) { seen.append(opacity); });
    blink.start();
    QTest::qWait(1300);
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.front(), 1.0);
    EXPECT_TRUE(seen.contains(0.0)) << "hidden within the cycle";
    EXPECT_EQ(seen.mid(1).count(1.0), 1) << "shown again once the cycle starts over";
    EXPECT_TRUE(blink.isTimerActive());
}

} // namespace
} // namespace quilvane
