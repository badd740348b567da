/*
 * Tests MongolTextSelectionControls, which decides which of cut, copy, paste and select-all to
 * offer, builds a vertical toolbar of those buttons beside a selection, and paints teardrop
 * handles. offered() filters the supplied callbacks by facts about the text and selection.
 * buildToolbar() uses those callbacks, the clipboard status and the selection end points to place
 * the toolbar left or right of the selection. When the window is too short, it hides buttons
 * behind a more button. The local helpers turn an operations set into a name string and build a
 * four-button toolbar from a chosen start column.
 */
#include "vertical_text/widgets/selection/mongol_text_selection_controls.h"

#include "vertical_text/widgets/selection/mongol_text_selection_toolbar.h"
#include "vertical_text/widgets/selection/mongol_text_selection_toolbar_button.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QToolButton>
#include <QWidget>

namespace quilvane {
namespace {

// Lists the operations whose callback is set, in fixed order, each followed by a space, so an
// expected offer compares as one string.
std::string offeredNames(const SelectionToolbarOperations &operations)
{
    std::string names;
    if (operations.cut)
        names += "cut ";
    if (operations.copy)
        names += "copy ";
    if (operations.paste)
        names += "paste ";
    if (operations.selectAll)
        names += "selectAll ";
    return names;
}

SelectionToolbarOperations allOperations()
{
    // All four operations as no-op callbacks, so only the facts decide what is offered.
    return {[] {}, [] {}, [] {}, [] {}};
}

// The cases read the facts as text length, selection start, selection end, a read-only flag and an
// optional select-all switch. Cut and copy need a non-empty selection, and only copy survives in a
// read-only field. Paste needs an editable field. Select-all is dropped once the whole text is
// selected, as in an empty field where 0 to 0 covers everything, or when it is switched off.
TEST(MongolTextSelectionControlsTest, OffersWhatTheSelectionAndTheFieldAllow)
{
    const struct {
        const char *name;
        SelectionToolbarFacts facts;
        std::string offered;
    } cases[] = {
        {"a selection in an editable field", {10, 2, 5, false}, "cut copy paste selectAll "},
        {"a caret", {10, 3, 3, false}, "paste selectAll "},
        {"the whole text selected", {10, 0, 10, false}, "cut copy paste "},
        {"a selection in a read-only field", {10, 2, 5, true}, "copy selectAll "},
        {"a caret in a read-only field", {10, 3, 3, true}, "selectAll "},
        {"an empty field", {0, 0, 0, false}, "paste "},
        {"select all switched off", {10, 2, 5, false, false}, "cut copy paste "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offeredNames(MongolTextSelectionControls::offered(c.facts, allOperations())),
                  c.offered);
    }
}

// buildToolbar returns nothing in three cases: while the clipboard status is unknown, when paste
// is the only operation and the clipboard holds no pasteable text, and when no operations are
// given. With pasteable text and paste offered, it builds a one-button toolbar.
TEST(MongolTextSelectionControlsTest, ShowsNoToolbarUntilItKnowsWhetherItCanPaste)
{
    QWidget window;
    window.resize(600, 400);
    const std::vector<QPointF> caret{{100, 50}};
    const SelectionToolbarOperations pasteOnly{{}, {}, [] {}, {}};
    EXPECT_FALSE(MongolTextSelectionControls::buildToolbar(&window, {0, 0, 600, 400}, 20, {80, 50},
                                                           caret, pasteOnly,
                                                           ClipboardStatus::unknown, false));
    EXPECT_FALSE(MongolTextSelectionControls::buildToolbar(&window, {0, 0, 600, 400}, 20, {80, 50},
                                                           caret, pasteOnly,
                                                           ClipboardStatus::notPasteable, false))
        << "paste was the only button and the clipboard holds no text";
    EXPECT_FALSE(MongolTextSelectionControls::buildToolbar(
        &window, {0, 0, 600, 400}, 20, {80, 50}, caret, {}, ClipboardStatus::pasteable, false));
    const auto toolbar =
        MongolTextSelectionControls::buildToolbar(&window, {0, 0, 600, 400}, 20, {80, 50}, caret,
                                                  pasteOnly, ClipboardStatus::pasteable, false);
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->buttons().size(), 1u);
}

// A toolbar with all four buttons for a selection from column x 200 to 260 in a window.
std::unique_ptr<MongolTextSelectionToolbar> fourButtonToolbar(QWidget &window, qreal startX,
                                                              int *operationRuns = nullptr)
{
    SelectionToolbarOperations operations = allOperations();
    if (operationRuns)
        operations.copy = [operationRuns] { ++*operationRuns; };
    // The selection runs from (startX, 20) to (startX + 60, 120). selectionMidpoint turns these
    // points, the line width and the window height into the point the toolbar centres on.
    const std::vector<QPointF> endPoints{{startX, 20}, {startX + 60, 120}};
    const QPointF midpoint = selection::selectionMidpoint(endPoints, 20, 20, window.height());
    return MongolTextSelectionControls::buildToolbar(&window, QRectF(QPointF(0, 0), window.size()),
                                                     20, midpoint, endPoints, operations,
                                                     ClipboardStatus::pasteable, false);
}

// With the selection starting at x 200, the toolbar's right edge lands at 200 - 20 - 8 = 172, one
// line width and an 8 margin left of the start, and its centre sits at half the 400 height.
// Starting at x 30 leaves no room on the left, so the toolbar's left edge goes to 30 + 60 + 20 =
// 110, one line width past the selection's far end.
TEST(MongolTextSelectionControlsTest, TheToolbarStandsLeftOfTheSelectionOrRightWhenNoRoom)
{
    QWidget window;
    window.resize(600, 400);
    int copies = 0;
    auto left = fourButtonToolbar(window, 200, &copies);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->fitsLeft());
    EXPECT_EQ(left->geometry().right() + 1, 200 - 20 - 8) << "right edge at the left anchor";
    EXPECT_EQ(QRectF(left->geometry()).center().y(), 200) << "centred on the editing region";
    ASSERT_EQ(left->buttons().size(), 4u);
    // The outer ends of the column get 14.5 padding and inner sides get 9.5, as buttonPadding
    // gives.
    EXPECT_EQ(left->buttons()[0]->paddingTop(), 14.5);
    EXPECT_EQ(left->buttons()[1]->paddingTop(), 9.5);
    EXPECT_EQ(left->buttons()[3]->paddingBottom(), 14.5);
    EXPECT_TRUE(left->moreButton()->isHidden());
    // Only copy counts, so a count of one shows that the second button runs copy.
    left->buttons()[1]->click();
    EXPECT_EQ(copies, 1);

    auto right = fourButtonToolbar(window, 30);
    ASSERT_TRUE(right);
    EXPECT_FALSE(right->fitsLeft());
    EXPECT_EQ(right->geometry().left(), 30 + 60 + 20);
}

// A 160 high window leaves 144 for the toolbar between the two 8 margins, so the more button shows
// and only one to three buttons fit beside it. Opening the overflow shows exactly the hidden
// buttons while the bottom edge stays put. Widening the room to 400 lets all four fit and hides
// the more button again.
TEST(MongolTextSelectionControlsTest, AShortWindowMovesButtonsBehindTheMoreButton)
{
    QWidget window;
    window.resize(600, 160); // 144 for the toolbar: the more button and one or two buttons
    window.show();           // a hidden window's resizes reach the toolbar only once it is shown
    auto toolbar = fourButtonToolbar(window, 200);
    ASSERT_TRUE(toolbar);
    EXPECT_NE(toolbar->lastFittingChild(), -1);
    EXPECT_FALSE(toolbar->moreButton()->isHidden());
    int shownClosed = 0;
    for (const auto *button : toolbar->buttons())
        shownClosed += button->isHidden() ? 0 : 1;
    EXPECT_GE(shownClosed, 1);
    EXPECT_LT(shownClosed, 4);
    EXPECT_LE(toolbar->geometry().bottom(), 160 - 8);
    EXPECT_GE(toolbar->geometry().top(), 8);
    const int closedBottom = toolbar->geometry().bottom();

    toolbar->moreButton()->click();
    EXPECT_TRUE(toolbar->isOverflowOpen());
    int shownOpen = 0;
    for (const auto *button : toolbar->buttons())
        shownOpen += button->isHidden() ? 0 : 1;
    EXPECT_EQ(shownOpen, 4 - shownClosed) << "open shows the buttons that did not fit";
    EXPECT_EQ(toolbar->geometry().bottom(), closedBottom) << "the bottom edge stays";

    // Tall enough for all four without the more button: no overflow.
    window.resize(600, 400);
    EXPECT_EQ(toolbar->lastFittingChild(), -1);
    EXPECT_TRUE(toolbar->moreButton()->isHidden());
}

TEST(MongolTextSelectionControlsTest, HandlesAreTeardropsPointingAtTheirEndPoint)
{
    // Only alpha is sampled: the image starts transparent, so any painted pixel raises it whatever
    // its colour.
    const auto inkAt = [](const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)); };
    const auto paint = [](selection::HandleType type) {
        // Each handle type is painted into its own 22 square image, the handle size the geometry
        // tests expect.
        QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        MongolTextSelectionControls::paintHandle(painter, type, Qt::blue);
        return image;
    };
    const QImage end = paint(selection::HandleType::end);
    EXPECT_GT(inkAt(end, 1, 1), 200) << "the end handle's tip is its top-left corner";
    EXPECT_EQ(inkAt(end, 20, 20), 0);
    const QImage start = paint(selection::HandleType::start);
    EXPECT_GT(inkAt(start, 20, 20), 200) << "the start handle's tip is its bottom-right corner";
    EXPECT_EQ(inkAt(start, 1, 1), 0);
    const QImage caret = paint(selection::HandleType::collapsed);
    EXPECT_GT(inkAt(caret, 1, 11), 100) << "the caret handle points left, towards the caret";
    EXPECT_EQ(inkAt(caret, 1, 1), 0);
}

} // namespace
} // namespace quilvane
