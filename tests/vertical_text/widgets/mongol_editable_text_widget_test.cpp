/*
 * Checks the vertical editable text widget end to end through an EditableFixture: the painted
 * text, selection highlight and caret, the composing text after scrolling, the accessibility
 * interfaces, wheel scrolling and mouse caret placement. Each test sets state through the
 * controller or sends Qt events, lets events settle, then reads back through the controller, the
 * render object or an image grabbed from the widget. Pixel checks count colours in a region rather
 * than compare whole images. Screenshots are written only when QUILVANE_SCREENSHOT_DIR names a
 * folder.
 */
#include "vertical_text/widgets/mongol_editable_text_widget.h"

#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/editable_test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace quilvane {
namespace {

using testing::EditableFixture;

const QString sample =
    QString::fromUtf8("ᠬᠦᠮᠦᠨ ᠪᠦᠷ ᠲᠥᠷᠥᠵᠦ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ ᠡᠷᠬᠡ ᠴᠢᠯᠥᠭᠡ ᠲᠡᠢ᠂ ᠠᠳᠠᠯᠢᠬᠠᠨ ᠨᠡᠷ᠎ᠡ ᠬᠦᠨᠳᠦ ᠲᠡᠢ᠂ "
                      "ᠢᠵᠢᠯ ᠡᠷᠬᠡ ᠲᠡᠢ ᠪᠠᠢᠠᠭ᠃");

// Counts the pixels of area that pass test. QRect's right and bottom are inclusive, so the loops
// use <=; QRect(0, 0, 3, 2) visits 6 pixels. The area must lie inside the image, which is why
// callers intersect it with the image rect first.
int countPixels(const QImage &image, QRect area, const std::function<bool(QColor)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

TEST(MongolEditableTextWidgetTest, PaintsTextSelectionAndCaret)
{
    EditableFixture field(sample, {260, 220});
    field.focus();
    // Base 6, extent 18: twelve characters are highlighted for the first grab.
    field.controller.setSelection({6, 18});
    EditableFixture::settle();
    const QImage selected = field.widget->grab().toImage();

    // Collapsing the selection removes the highlight, so the second image shows the caret without
    // it.
    field.controller.setSelection(TextSelection::collapsed(30));
    EditableFixture::settle();
    // Lays the text out first so the caret rectangle matches what the next grab paints.
    field.state().ensureLayout();
    const QRectF caret = field.render().getLocalRectForCaret({30});
    const QImage withCaret = field.widget->grab().toImage();

    const QString folder = qEnvironmentVariable("QUILVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        selected.save(QDir(folder).filePath("editable_selection.png"));
        withCaret.save(QDir(folder).filePath("editable_caret.png"));
    }

    // Ink is dark and nearly opaque. The caret test below looks only inside the caret's own
    // rectangle, so it proves the caret is drawn where the render object reports it.
    const auto isInk = [](QColor c) { return c.value() < 100 && c.alpha() > 200; };
    EXPECT_GT(countPixels(withCaret, withCaret.rect(), isInk), 200) << "text is painted";
    const auto isHighlight = [](QColor c) { return c.blue() > 180 && c.red() < 200; };
    EXPECT_GT(countPixels(selected, selected.rect(), isHighlight), 100) << "selection";
    const auto isCaret = [](QColor c) { return c.red() > 200 && c.green() < 80; };
    const QRect caretPixels = caret.toAlignedRect().intersected(withCaret.rect());
    EXPECT_GT(countPixels(withCaret, caretPixels, isCaret), 10) << "caret at its rectangle";
}

TEST(MongolEditableTextWidgetTest, PaintsTheComposingTextUnderlinedAndScrolledColumns)
{
    QString text;
    // Four copies, each ended by a line break, give several paragraphs and more columns than 200
    // pixels hold, so the scroll below has room to move.
    for (int i = 0; i < 4; ++i)
        text += sample + "\n";
    EditableFixture field(text, {200, 220});
    field.focus();
    // Index sample.size() is the first line break, so sample.size() + 1 starts the second copy and
    // + 10 puts the caret 9 characters into it.
    const int caret = int(sample.size()) + 10;
    field.controller.setSelection(TextSelection::collapsed(caret));
    // A preedit string with no attributes becomes the composing range at the caret.
    QInputMethodEvent preedit(QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ"), {});
    QApplication::sendEvent(field.widget.get(), &preedit);
    field.state().scrollBy(60.0);
    EditableFixture::settle();
    const QImage image = field.widget->grab().toImage();
    const QString folder = qEnvironmentVariable("QUILVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath("editable_composing.png"));
    // The composing rectangle must still meet the widget after the 60-pixel scroll, and ink must
    // lie inside it.
    const QRectF composing = *field.render().getRectForComposingRange(field.controller.composing());
    ASSERT_TRUE(QRectF(field.widget->rect()).intersects(composing));
    const auto isInk = [](QColor c) { return c.value() < 100 && c.alpha() > 200; };
    EXPECT_GT(countPixels(image, composing.toAlignedRect().intersected(image.rect()), isInk), 50);
}

TEST(MongolEditableTextWidgetTest, ScreenReadersReadTheValueCaretAndSelectionAndCanEdit)
{
    EditableFixture field(sample);
    field.focus();
    // The cursor position reported to the screen reader is the extent, 8, not the base.
    field.controller.setSelection({3, 8});
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field.widget.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Value), sample);
    EXPECT_TRUE(accessible->state().multiLine);
    QAccessibleTextInterface *text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), sample.size());
    EXPECT_EQ(text->cursorPosition(), 8);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(text->text(0, 5), sample.left(5));
    EXPECT_FALSE(text->characterRect(2).isEmpty());

    // Setting the cursor through the accessible interface collapses the controller's selection
    // there.
    text->setCursorPosition(2);
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(2));
    QAccessibleEditableTextInterface *editing = accessible->editableTextInterface();
    ASSERT_NE(editing, nullptr);
    // The test expects the caret to stay at offset 2 after two characters are inserted before it.
    editing->insertText(0, QStringLiteral("xy"));
    EXPECT_EQ(field.controller.text(), "xy" + sample);
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(2));
}

TEST(MongolEditableTextWidgetTest, TheWheelScrollsTheColumnsSideways)
{
    QString text;
    for (int i = 0; i < 8; ++i)
        text += sample + "\n";
    // Eight paragraphs in a 120-pixel-wide field overflow sideways, so maxScrollExtent is
    // positive.
    EditableFixture field(text, {120, 200});
    field.state().ensureLayout();
    ASSERT_GT(field.render().maxScrollExtent(), 0.0);
    // One notch of an ordinary vertical wheel, with angle delta only, must still move the columns
    // sideways.
    QWheelEvent down(QPointF(50, 50), field.widget->mapToGlobal(QPointF(50, 50)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(field.widget.get(), &down);
    EXPECT_GT(field.render().scrollOffset(), 0.0);
    const double after = field.render().scrollOffset();
    // With a pixel delta present, the offset moves by exactly those pixels: -30 in x adds 30.
    QWheelEvent sideways(QPointF(50, 50), field.widget->mapToGlobal(QPointF(50, 50)),
                         QPoint(-30, 0), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(field.widget.get(), &sideways);
    EXPECT_DOUBLE_EQ(field.render().scrollOffset(), after + 30.0) << "trackpad pixels";
}

TEST(MongolEditableTextWidgetTest, ClickPlacesTheCaretAndDragSelects)
{
    EditableFixture field(sample);
    field.state().ensureLayout();
    const QRectF caret = field.render().getLocalRectForCaret({4});
    QSignalSpy focusRequests(&field.state(), &MongolEditableTextState::focusRequested);
    QTest::mouseClick(field.widget.get(), Qt::LeftButton, Qt::NoModifier,
                      caret.center().toPoint() + QPoint(0, 1));
    EditableFixture::settle();
    // Either real focus or a focusRequested signal passes.
    EXPECT_TRUE(field.widget->hasFocus() || focusRequests.count() > 0) << "asks for focus";
    EXPECT_EQ(field.controller.selection().baseOffset, 4);

    const QPoint from = field.render().getLocalRectForCaret({2}).center().toPoint() + QPoint(0, 1);
    const QPoint to = field.render().getLocalRectForCaret({8}).center().toPoint() + QPoint(0, 1);
    QTest::mousePress(field.widget.get(), Qt::LeftButton, Qt::NoModifier, from);
    // A hand-built move carries LeftButton in its buttons, so the widget sees a drag. The
    // selection's base stays at the press (2) and its extent follows the pointer (8).
    QMouseEvent move(QEvent::MouseMove, QPointF(to), field.widget->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field.widget.get(), &move);
    QTest::mouseRelease(field.widget.get(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(field.controller.selection(), (TextSelection{2, 8}));
}

} // namespace
} // namespace quilvane
