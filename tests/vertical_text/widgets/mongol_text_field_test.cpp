/*
 * Checks MongolTextField as a user meets it: mouse clicks that cycle through caret, word and
 * paragraph, drag selection, the right-click toolbar, touch double taps with handles and toolbar,
 * read-only fields and dragging a handle. FieldFixture places a padded field with the bundled font
 * in a window of its own and counts taps through the onTap callback. Each test drives it with
 * QTest mouse or touch events at points found by middleOf, then reads the controller's selection
 * or the selection overlay. Handle and toolbar checks go through the overlay reached from the
 * editable state.
 */
#include "vertical_text/widgets/mongol_text_field.h"

#include "vertical_text/base/paragraph_test_support.h"
#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/selection/mongol_selection_handle.h"
#include "vertical_text/widgets/selection/mongol_text_selection_gesture_detector_builder.h"
#include "vertical_text/widgets/selection/mongol_text_selection_overlay.h"
#include "vertical_text/widgets/selection/mongol_text_selection_toolbar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QTest>

namespace quilvane {
namespace {

// Two paragraphs of two words each.
const QString text = u"ᠬᠦᠮᠦᠨ ᠪᠦᠷ\nᠲᠥᠷᠥᠵᠦ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ"_qs;
// secondWordEnd is also the offset of the line break, so the first paragraph with its break ends
// at 10.
constexpr int secondWordStart = 6;
constexpr int secondWordEnd = 9;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A field in a window of its own, with the bundled font.
struct FieldFixture {
    // Declared before window, so the controller outlives the window and the field it owns, which
    // points back at the controller.
    TextEditingController controller;
    int taps = 0;
    QWidget window;
    MongolTextField *field = nullptr;

    explicit FieldFixture(bool readOnly = false)
    {
        controller.setText(text);
        MongolTextFieldConfig config;
        config.controller = &controller;
        config.style = testing::bundledStyle(24);
        config.readOnly = readOnly;
        config.onTap = [this] { ++taps; };
        config.decoration.contentPadding = QMarginsF(8, 12, 8, 12);
        field = new MongolTextField(std::move(config), &window);
        window.resize(400, 320);
        // The field sits inside a larger window, leaving room around it for the toolbar and
        // handles.
        field->setGeometry(60, 10, 260, 300);
        window.show();
        settle();
    }

    MongolEditableTextWidget &editable() { return field->editable(); }
    MongolRenderEditable &render() { return editable().renderEditable(); }
    TextSelection selection() { return controller.value().selection; }

    // Double-taps the second word with a finger, with text on the clipboard; returns the device.
    QPointingDevice *doubleTapSecondWord()
    {
        // Text on the clipboard gives the toolbar a paste button.
        QApplication::clipboard()->setText(u"ᠠ"_qs);
        const QPoint point = middleOf(secondWordStart + 1, secondWordStart + 2);
        // Returned so later touch events on the handles come from the same device.
        QPointingDevice *touchscreen = QTest::createTouchDevice();
        for (int tap = 0; tap < 2; ++tap) {
            QTest::touchEvent(&editable(), touchscreen).press(0, point);
            QTest::touchEvent(&editable(), touchscreen).release(0, point);
        }
        settle();
        return touchscreen;
    }

    // The middle of the ink box of [start, end), in the editable widget's coordinates.
    QPoint middleOf(int start, int end)
    {
        // Lays out first so the boxes match the current geometry; the boxes of the range are
        // united and their centre taken.
        field->editableState().ensureLayout();
        const std::vector<QRectF> boxes = render().getBoxesForSelection({start, end});
        QRectF all;
        for (const QRectF &box : boxes)
            all = all.united(box);
        return all.center().toPoint();
    }
};

std::string describe(const TextSelection &s)
{
    return std::to_string(s.baseOffset) + ".." + std::to_string(s.extentOffset);
}

TEST(MongolTextFieldTest, ClicksPlaceTheCaretSelectAWordAParagraphAndAlternate)
{
    FieldFixture f;
    const QPoint inSecondWord = f.middleOf(secondWordStart + 1, secondWordStart + 2);

    QTest::mouseClick(&f.editable(), Qt::LeftButton, {}, inSecondWord);
    EXPECT_TRUE(f.selection().isCollapsed()) << describe(f.selection());
    EXPECT_GE(f.selection().baseOffset, secondWordStart);
    EXPECT_LE(f.selection().baseOffset, secondWordEnd);
    EXPECT_EQ(f.taps, 1) << "a single click reaches the field's tap callback";
    EXPECT_TRUE(f.editable().hasFocus());

    // The clicks that follow come within the double-click time.
    QTest::mouseClick(&f.editable(), Qt::LeftButton, {}, inSecondWord);
    // The second click falls within the double-click time and selects the word, 6..9.
    EXPECT_EQ(f.selection().start(), secondWordStart) << describe(f.selection());
    EXPECT_EQ(f.selection().end(), secondWordEnd);
    QTest::mouseClick(&f.editable(), Qt::LeftButton, {}, inSecondWord);
    EXPECT_EQ(f.selection().start(), 0) << "a third click selects the paragraph";
    EXPECT_EQ(f.selection().end(), secondWordEnd + 1) << "with its line break";
    QTest::mouseClick(&f.editable(), Qt::LeftButton, {}, inSecondWord);
    // Clicks go caret, word, paragraph, then back to the word.
    EXPECT_EQ(f.selection().start(), secondWordStart) << "a fourth click: the word again";
    EXPECT_EQ(f.selection().end(), secondWordEnd);
    EXPECT_EQ(f.taps, 1) << "only single clicks count as taps";
    EXPECT_FALSE(f.field->editableState().selectionOverlay()
                 && f.field->editableState().selectionOverlay()->toolbarIsVisible())
        << "a mouse double click shows no toolbar";
}

TEST(MongolTextFieldTest, DraggingExtendsFromWherePressed)
{
    FieldFixture f;
    // The press lands in the first word and the release near the end of the text; base stays near
    // the press and extent follows the release.
    const QPoint from = f.middleOf(1, 2);
    const QPoint to = f.middleOf(int(text.size()) - 2, int(text.size()) - 1);
    QTest::mousePress(&f.editable(), Qt::LeftButton, {}, from);
    QTest::mouseMove(&f.editable(), (from + to) / 2);
    QTest::mouseMove(&f.editable(), to);
    QTest::mouseRelease(&f.editable(), Qt::LeftButton, {}, to);
    EXPECT_LE(f.selection().baseOffset, 2) << describe(f.selection());
    EXPECT_GE(f.selection().extentOffset, int(text.size()) - 2);
    EXPECT_EQ(f.taps, 0) << "a drag is no tap";
}

TEST(MongolTextFieldTest, RightClickPlacesTheCaretAndTogglesTheToolbar)
{
    FieldFixture f;
    QApplication::clipboard()->setText(u"ᠠ"_qs);
    const QPoint point = f.middleOf(secondWordStart + 1, secondWordStart + 2);
    QTest::mouseClick(&f.editable(), Qt::RightButton, {}, point);
    EXPECT_TRUE(f.selection().isCollapsed());
    EXPECT_GE(f.selection().baseOffset, secondWordStart);
    auto *overlay =
        dynamic_cast<MongolTextSelectionOverlay *>(f.field->editableState().selectionOverlay());
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->toolbarIsVisible());
    EXPECT_EQ(overlay->toolbar()->buttons().size(), 2u) << "paste and select all for a caret";
    QTest::mouseClick(&f.editable(), Qt::RightButton, {}, point);
    EXPECT_FALSE(overlay->toolbarIsVisible()) << "a second right click closes it";
}

// A right click opens the toolbar where the pointer is, as a context menu opens, not beside a
// selection elsewhere; it keeps the selection.
TEST(MongolTextFieldTest, RightClickOpensTheToolbarAtThePointer)
{
    FieldFixture f;
    QApplication::clipboard()->setText(u"ᠠ"_qs);
    const QPoint inFirstWord = f.middleOf(1, 2);
    QTest::mouseClick(&f.editable(), Qt::LeftButton, {}, inFirstWord);
    QTest::mouseClick(&f.editable(), Qt::LeftButton, {}, inFirstWord); // a double click
    ASSERT_FALSE(f.selection().isCollapsed());
    const TextSelection selected = f.selection();
    // Near the top right of the field, past the text's columns, far from the selection.
    const QPoint pointer(f.editable().width() - 30, 40);
    // The pointer must be over 60 pixels right of the last character, so the toolbar cannot be
    // sitting next to the text.
    ASSERT_GT(pointer.x() - f.middleOf(int(text.size()) - 1, int(text.size())).x(), 60);
    QTest::mouseClick(&f.editable(), Qt::RightButton, {}, pointer);
    EXPECT_EQ(f.selection(), selected);
    auto *overlay =
        dynamic_cast<MongolTextSelectionOverlay *>(f.field->editableState().selectionOverlay());
    ASSERT_TRUE(overlay && overlay->toolbarIsVisible());
    const QRect toolbar = overlay->toolbar()->geometry();
    const QPoint inWindow = f.editable().mapTo(&f.window, pointer);
    // Beside the pointer: the toolbar keeps its own small gap from its anchor.
    const int gap = std::max({0, toolbar.left() - inWindow.x(), inWindow.x() - toolbar.right()});
    EXPECT_LE(gap, 32) << "toolbar x " << toolbar.left() << ".." << toolbar.right() << ", pointer "
                       << inWindow.x();
    EXPECT_TRUE(toolbar.top() <= inWindow.y() && inWindow.y() <= toolbar.bottom())
        << "toolbar y " << toolbar.top() << ".." << toolbar.bottom() << ", pointer "
        << inWindow.y();
}

TEST(MongolTextFieldTest, ATouchDoubleTapShowsHandlesAndTheToolbarBesideTheSelection)
{
    FieldFixture f;
    f.doubleTapSecondWord();
    EXPECT_EQ(f.selection().start(), secondWordStart);
    EXPECT_EQ(f.selection().end(), secondWordEnd);
    auto *overlay =
        dynamic_cast<MongolTextSelectionOverlay *>(f.field->editableState().selectionOverlay());
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->toolbarIsVisible());
    // The handles fade in; the check waits up to a second for full opacity.
    QTRY_VERIFY_WITH_TIMEOUT(overlay->startHandle() && overlay->startHandle()->opacity() == 1.0,
                             1000);
    QTRY_VERIFY_WITH_TIMEOUT(overlay->endHandle() && overlay->endHandle()->opacity() == 1.0, 1000);

    const QImage shot = f.window.grab().toImage();
    const QString folder = qEnvironmentVariable("QUILVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        shot.save(QDir(folder).filePath("text_field_selection.png"));

    // What a person sees: the highlight behind the selected columns, a handle at each end of
    // the selection, the toolbar beside it inside the window.
    const QPoint offset = f.editable().mapTo(&f.window, QPoint(0, 0));
    const QColor highlight = shot.pixelColor(f.middleOf(secondWordStart, secondWordEnd) + offset);
    EXPECT_GT(highlight.blue(), highlight.green()) << "the primary colour shows behind the word";
    const std::vector<QPointF> &ends = overlay->endPoints();
    ASSERT_EQ(ends.size(), 2u);
    // The start handle hangs up and left of its end point and the end handle down and right of its
    // own.
    EXPECT_EQ(overlay->startHandle()->handleBox().bottomRight(), ends.front());
    EXPECT_EQ(overlay->endHandle()->handleBox().topLeft(), ends.back());
    // Sampled 3 pixels into each handle box from its anchor, where the handle's colour is
    // expected.
    const QColor startInk = shot.pixelColor((ends.front() - QPointF(3, 3)).toPoint());
    const QColor endInk = shot.pixelColor((ends.back() + QPointF(3, 3)).toPoint());
    EXPECT_EQ(startInk.rgb(), QColor(0xFF6750A4).rgb()) << "start handle drawn at its end point";
    EXPECT_EQ(endInk.rgb(), QColor(0xFF6750A4).rgb()) << "end handle drawn at its end point";
    const QRect toolbar = overlay->toolbar()->geometry();
    EXPECT_TRUE(f.window.rect().contains(toolbar));
    // The toolbar lies wholly left of the start point or wholly right of the end point.
    EXPECT_TRUE(toolbar.right() < ends.front().x() || toolbar.left() > ends.back().x())
        << "beside the selection, not over it";
}

TEST(MongolTextFieldTest, AReadOnlyFieldStillSelectsAndTaps)
{
    FieldFixture f(true);
    const QPoint point = f.middleOf(secondWordStart + 1, secondWordStart + 2);
    QTest::mouseClick(&f.editable(), Qt::LeftButton, {}, point);
    EXPECT_EQ(f.taps, 1);
    QTest::mouseDClick(&f.editable(), Qt::LeftButton, {}, point);
    // A read-only field still selects a word on a double click but never changes the text.
    EXPECT_FALSE(f.selection().isCollapsed());
    EXPECT_EQ(f.controller.text(), text);
}

} // namespace
} // namespace quilvane

namespace quilvane {
namespace {

TEST(MongolTextFieldTest, DraggingTheEndHandleMovesItByWholeColumnsAndNeverPastTheStart)
{
    FieldFixture f;
    QPointingDevice *touchscreen = f.doubleTapSecondWord();
    auto *overlay =
        dynamic_cast<MongolTextSelectionOverlay *>(f.field->editableState().selectionOverlay());
    ASSERT_TRUE(overlay && overlay->endHandle());
    MongolSelectionHandle *end = overlay->endHandle();
    // One column's thickness; the moves below are measured in it.
    const double lineWidth = f.render().preferredLineWidth();
    const QPoint grip = end->rect().center();

    // Less than one column sideways keeps the end in its column.
    QTest::touchEvent(end, touchscreen).press(0, grip);
    // Six tenths of a column is not enough to leave the column, so the extent stays within the
    // first paragraph.
    QTest::touchEvent(end, touchscreen).move(0, grip + QPoint(int(lineWidth * 0.6), 0));
    EXPECT_LE(f.selection().extentOffset, secondWordEnd + 1) << describe(f.selection());
    // 1.5 columns to the right moves it exactly one column: into the second paragraph.
    QTest::touchEvent(end, touchscreen).move(0, grip + QPoint(int(lineWidth * 1.5), 0));
    EXPECT_GT(f.selection().extentOffset, secondWordEnd + 1) << describe(f.selection());
    QTest::touchEvent(end, touchscreen).release(0, grip + QPoint(int(lineWidth * 1.5), 0));
    EXPECT_TRUE(overlay->toolbarIsVisible()) << "the toolbar returns when the drag ends";

    // Dragging the end to before the start leaves the selection as it is.
    const TextSelection before = f.selection();
    MongolSelectionHandle *endNow = overlay->endHandle();
    const QPoint gripNow = endNow->rect().center();
    QTest::touchEvent(endNow, touchscreen).press(0, gripNow);
    // Three columns left and 200 pixels up puts the end before the start; the selection must stay
    // exactly as it was.
    QTest::touchEvent(endNow, touchscreen).move(0, gripNow - QPoint(int(lineWidth * 3), 200));
    QTest::touchEvent(endNow, touchscreen).release(0, gripNow - QPoint(int(lineWidth * 3), 200));
    EXPECT_EQ(f.selection(), before) << describe(f.selection());
}

} // namespace
} // namespace quilvane
