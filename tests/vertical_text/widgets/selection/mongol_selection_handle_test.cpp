/*
 * Tests MongolSelectionHandle, a child widget that draws a selection handle at a text end point.
 * The handle fades in and out when shown or hidden, and reports touch drags through its
 * dragStarted, dragUpdated and dragEnded signals. Its handle box is placed from its type and end
 * point, and its widget geometry is a 48 square touch area centred on that box.
 */
#include "vertical_text/widgets/selection/mongol_selection_handle.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace quilvane {
namespace {

TEST(MongolSelectionHandleTest, SitsWithItsAnchorOnTheEndPointAndFades)
{
    QWidget window;
    window.resize(300, 300);
    window.show();
    MongolSelectionHandle end(selection::HandleType::end, 20, &window);
    end.setEndPoint({100, 50});
    // An end handle's 22 square box has its top-left corner on the end point. The 48 square around
    // it starts at 100 + 11 - 24 = 87 and 50 + 11 - 24 = 37.
    EXPECT_EQ(end.handleBox(), QRectF(100, 50, 22, 22));
    EXPECT_EQ(end.geometry(), QRect(87, 37, 48, 48)) << "a 48 square touch area about the box";
    MongolSelectionHandle start(selection::HandleType::start, 20, &window);
    start.setEndPoint({100, 50});
    // A start handle's box ends on the end point instead: 100 - 22 = 78 and 50 - 22 = 28.
    EXPECT_EQ(start.handleBox(), QRectF(78, 28, 22, 22));

    // A new handle starts at opacity 0. The fade is animated, so each change is polled for up to a
    // second.
    EXPECT_EQ(end.opacity(), 0.0);
    end.setShown(true);
    QTRY_COMPARE_WITH_TIMEOUT(end.opacity(), 1.0, 1000);
    end.setShown(false);
    QTRY_COMPARE_WITH_TIMEOUT(end.opacity(), 0.0, 1000);
}

TEST(MongolSelectionHandleTest, OnlyTouchDragsMoveIt)
{
    QWidget window;
    window.resize(300, 300);
    window.show();
    MongolSelectionHandle handle(selection::HandleType::end, 20, &window);
    handle.setEndPoint({100, 50});
    handle.setShown(true);
    QSignalSpy started(&handle, &MongolSelectionHandle::dragStarted);
    QSignalSpy updated(&handle, &MongolSelectionHandle::dragUpdated);
    QSignalSpy ended(&handle, &MongolSelectionHandle::dragEnded);

    QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(24, 24));
    QTest::mouseMove(&handle, QPoint(40, 24));
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(40, 24));
    // Mouse presses, moves and releases are ignored for dragging, and none of the three signals
    // fire.
    EXPECT_EQ(started.count(), 0) << "a mouse does not drag a handle";

    QPointingDevice *touchscreen = QTest::createTouchDevice();
    QTest::touchEvent(&handle, touchscreen).press(0, QPoint(24, 24));
    QTest::touchEvent(&handle, touchscreen).move(0, QPoint(44, 30));
    QTest::touchEvent(&handle, touchscreen).release(0, QPoint(44, 30));
    ASSERT_EQ(started.count(), 1);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    // The touch moved to (44, 30) in the handle's own coordinates. The handle's top-left is (87,
    // 37) in the window, so the update reports (131, 67).
    EXPECT_EQ(updated.first().first().toPointF(), QPointF(87 + 44, 37 + 30))
        << "reported in the window's coordinates";
}

} // namespace
} // namespace quilvane
