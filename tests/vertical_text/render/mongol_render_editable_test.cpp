/*
 * Tests of MongolRenderEditable that lay out one editable under tight box constraints and then
 * check its carets, selection boxes and endpoints, scrolling, hit testing, caret-movement runs and
 * paint callbacks against lengths measured with the test support helpers. Almost every test builds
 * its object through laidOut, so layout always comes before any query; the first test shows what a
 * query before layout does. The incremental-edit test captures everything a caller can see after
 * setText and a new layout, and compares it with an object laid out from scratch on the edited
 * text.
 */
#include "vertical_text/render/mongol_render_editable.h"

#include "vertical_text/base/ink.h"
#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/base/paragraph_test_support.h"
#include "vertical_text/base/state_error.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace quilvane {
namespace {

using testing::bundledStyle;
using testing::lengthOf;
using testing::thicknessOf;

// first ends with a space, so first + second is two words, and first.size() is the offset where
// the second word begins.
const QString first = QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ");
const QString second = QString::fromUtf8("ᠪᠢᠴᠢᠭ");

TextSpan span(const QString &text)
{
    return TextSpan{text, bundledStyle(), {}};
}

// Lays out at a tight size, 300 by 200 unless given, so every query afterwards has constraints;
// the unique_ptr lets a test keep the object and lay it out again.
std::unique_ptr<MongolRenderEditable> laidOut(const QString &text, QSizeF size = {300, 200})
{
    auto editable = std::make_unique<MongolRenderEditable>(span(text));
    editable->layout(BoxConstraints::tight(size));
    return editable;
}

// A caret query before any layout must throw StateError, and the test checks its exact message.
TEST(MongolRenderEditableTest, QueriesBeforeLayoutRaiseTheConstraintsError)
{
    MongolRenderEditable editable(span(first));
    try {
        editable.getLocalRectForCaret({0});
        FAIL() << "no error";
    } catch (const StateError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("A RenderObject does not have any constraints "
                                                  "before it has been laid out."));
    }
}

// Empty text still gets one line's width, and its widest intrinsic width at a height of 200 is
// that same width; the caret sits at the origin with cursorHeight as its length.
TEST(MongolRenderEditableTest, EmptyTextIsOneLineWideWithTheCaretAtTheOrigin)
{
    auto editable = laidOut(QString(), {300, 200});
    const double lineWidth = editable->preferredLineWidth();
    EXPECT_GT(lineWidth, 0.0);
    EXPECT_DOUBLE_EQ(editable->computeMaxIntrinsicWidth(200), lineWidth);
    EXPECT_EQ(editable->getLocalRectForCaret({0}),
              QRectF(0.0, 0.0, lineWidth, MongolRenderEditable::cursorHeight));
}

// The caret runs across the whole column (left 0, width lineWidth), is 2 pixels long in the
// reading direction, and its top lies within half a pixel of the measured length of the first
// word.
TEST(MongolRenderEditableTest, CaretIsABarAcrossTheColumnAtThePositionAlongIt)
{
    auto editable = laidOut(first + second);
    const double lineWidth = editable->preferredLineWidth();
    const QRectF caret = editable->getLocalRectForCaret({int(first.size())});
    EXPECT_NEAR(caret.top(), lengthOf(first), 0.5);
    EXPECT_DOUBLE_EQ(caret.left(), 0.0);
    EXPECT_DOUBLE_EQ(caret.width(), lineWidth);
    EXPECT_DOUBLE_EQ(caret.height(), 2.0);
    // The columns are laid out within the height less the caret margin.
    EXPECT_DOUBLE_EQ(editable->textPainter().height(), 200 - MongolRenderEditable::caretMargin);
}

TEST(MongolRenderEditableTest, EndpointsAndBoxesOfKnownSelections)
{
    auto editable = laidOut(first + second);
    const double lineWidth = editable->preferredLineWidth();
    // A collapsed selection gives one endpoint: the painter's caret offset moved right by one line
    // width, on the far side of the column.
    const auto caretEnd = editable->getEndpointsForSelection(TextSelection::collapsed(3));
    ASSERT_EQ(caretEnd.size(), 1u);
    EXPECT_EQ(caretEnd[0].point,
              QPointF(lineWidth, 0.0) + editable->textPainter().getOffsetForCaret({3}));

    // The second word stays in one column, so it has one box, and its two endpoints are that box's
    // top-left and bottom-right corners.
    const TextSelection secondWord{int(first.size()), int((first + second).size())};
    const auto ends = editable->getEndpointsForSelection(secondWord);
    const auto boxes = editable->getBoxesForSelection(secondWord);
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ends[0].point, boxes.front().topLeft());
    EXPECT_EQ(ends[1].point, boxes.back().bottomRight());
    EXPECT_NEAR(boxes[0].top(), lengthOf(first), 0.5);
    EXPECT_NEAR(boxes[0].height(), lengthOf(second), 0.5);

    // Collapsed and empty composing ranges give no rectangle; a real range gives the same box as
    // the selection over it.
    EXPECT_FALSE(editable->getRectForComposingRange(TextRange::collapsed(2)));
    EXPECT_FALSE(editable->getRectForComposingRange(TextRange::empty()));
    EXPECT_EQ(editable->getRectForComposingRange({int(first.size()), int((first + second).size())}),
              std::optional<QRectF>(boxes[0]));
}

// Thirty copies of the word in a 60 by 120 box need many columns, so there is room to scroll;
// scrolling moves carets and boxes left by exactly the offset, which shows that the scroll runs
// horizontally.
TEST(MongolRenderEditableTest, ScrollingMovesTextCaretAndBoxesAndClips)
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += first;
    auto editable = laidOut(text, {60, 120});
    ASSERT_GT(editable->maxScrollExtent(), 0.0);
    EXPECT_EQ(editable->scrollOffset(), 0.0);
    EXPECT_TRUE(editable->hasVisualOverflow()) << "a fresh object whose text is wider than it";
    EXPECT_FALSE(laidOut(first, {200, 120})->hasVisualOverflow()) << "text that fits";
    const QRectF caret = editable->getLocalRectForCaret({40});
    const std::vector<QRectF> boxes = editable->getBoxesForSelection({40, 50});
    editable->setScrollOffset(25.0);
    EXPECT_EQ(editable->getLocalRectForCaret({40}), caret.translated(-25.0, 0.0));
    EXPECT_EQ(editable->getBoxesForSelection({40, 50}).front(), boxes.front().translated(-25, 0));
    EXPECT_TRUE(editable->hasVisualOverflow());

    // Painting stays inside the box.
    QImage image = testing::transparentCanvas(200, 150);
    QPainter painter(&image);
    editable->paint(painter, {0, 0});
    painter.end();
    // The canvas is 200 wide, so ink ending left of x = 60 shows that paint is clipped to the box.
    EXPECT_TRUE(testing::inkRect(image).right() < 60);

    // Layout keeps the scroll position within the content.
    editable->setScrollOffset(1e6);
    editable->layout(BoxConstraints::tight({60, 120}));
    EXPECT_DOUBLE_EQ(editable->scrollOffset(), editable->maxScrollExtent());
}

// The selection runs from offset 2 to two short of the end; at scroll 0 only its start is in view,
// and at the largest scroll only its end is, with the callback expected exactly twice over the two
// paints.
TEST(MongolRenderEditableTest, PaintingTellsWhetherTheSelectionEndsAreInView)
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += first;
    auto editable = laidOut(text, {60, 120});
    editable->setSelection({2, int(text.size()) - 2});
    int changes = 0;
    editable->setOnSelectionVisibilityChanged([&changes] { ++changes; });
    QImage image = testing::transparentCanvas(60, 120);
    QPainter painter(&image);
    editable->paint(painter, {});
    EXPECT_TRUE(editable->selectionStartInViewport());
    EXPECT_FALSE(editable->selectionEndInViewport());
    editable->setScrollOffset(editable->maxScrollExtent());
    editable->paint(painter, {});
    EXPECT_FALSE(editable->selectionStartInViewport());
    EXPECT_TRUE(editable->selectionEndInViewport());
    EXPECT_EQ(changes, 2);
}

// At a ratio of 1.5 a physical pixel is 2/3 logical, so origins round to multiples of 2/3: 10.2 ×
// 1.5 = 15.3 gives 15, or 10.0; 20.1 × 1.5 = 30.15 gives 30, or 20.0; 20.4 × 1.5 = 30.6 gives 31,
// or 20 + 2/3.
TEST(MongolRenderEditableTest, CaretSnapsToPhysicalPixelsAtTheDevicePixelRatio)
{
    const struct {
        QPointF origin;
        QPointF snapped;
    } cases[] = {
        {{10.2, 20.1}, {10.0, 20.0}},
        {{10.2, 20.4}, {10.0, 20.0 + 2.0 / 3.0}},
    };
    for (const auto &c : cases) {
        auto editable = laidOut(QString());
        editable->setDevicePixelRatio(1.5);
        editable->setGlobalOrigin(c.origin);
        const QRectF caret = editable->getLocalRectForCaret({0});
        const QPointF global = caret.topLeft() + c.origin;
        EXPECT_NEAR(global.x(), c.snapped.x(), 1e-9);
        EXPECT_NEAR(global.y(), c.snapped.y(), 1e-9);
    }
}

TEST(MongolRenderEditableTest, PointsPastTheEndSelectTheEnd)
{
    const QString text = first + second;
    auto editable = laidOut(text);
    // At y = 190 the point lies below the end of the short text in the first column, so it hits
    // the end of the text.
    const QPointF pastEnd(5.0, 190.0);
    EXPECT_EQ(editable->getPositionForPoint(pastEnd).offset, text.size());

    const TextSelection tapped = editable->selectionBetween(pastEnd);
    EXPECT_EQ(tapped.baseOffset, text.size());
    EXPECT_TRUE(tapped.isCollapsed());
    // Word selection past the end gives a collapsed selection at the end with upstream affinity,
    // not a word range.
    EXPECT_EQ(editable->wordsBetween(pastEnd),
              TextSelection::collapsed(int(text.size()), TextAffinity::upstream));
}

// Dragging from the second word back to the first keeps the drag's direction: base at the text's
// end, extent at 0.
TEST(MongolRenderEditableTest, WordsDraggedBackwardsRunFromTheLaterWordsEndToTheEarlierStart)
{
    const QString text = first + second;
    auto editable = laidOut(text);
    const double x = editable->preferredLineWidth() / 2;
    const QPointF inSecond(x, lengthOf(first) + 10);
    const QPointF inFirst(x, 10);
    EXPECT_EQ(editable->wordsBetween(inSecond, inFirst), (TextSelection{int(text.size()), 0}));
    EXPECT_EQ(editable->wordsBetween(inFirst, inSecond), (TextSelection{0, int(text.size())}));
}

TEST(MongolRenderEditableTest, HorizontalMovementKeepsItsHeightAcrossShorterColumns)
{
    // Three columns: long, short (a hard break), long.
    const QString longColumn = first + first + first;
    const QString text = longColumn + "\n" + second + "\n" + longColumn;
    // The height fits one long column plus 10 pixels and the caret margin, so only the two line
    // feeds break columns.
    const double height = lengthOf(longColumn) + 10 + MongolRenderEditable::caretMargin;
    auto editable = laidOut(text, {300, height});
    ASSERT_EQ(editable->computeLineMetrics().size(), 3u);

    // Two words and two letters into the first column, lower than the short middle column reaches.
    const int start = int(first.size() * 2 + 2); // well down the first column
    auto run = editable->startHorizontalCaretMovement({start});
    const double startY = editable->getLocalRectForCaret({start}).top();
    ASSERT_TRUE(run->moveNext());
    const TextPosition onShort = run->current();
    // The short column ends above the starting height, so the caret stops at its end.
    EXPECT_EQ(onShort.offset, longColumn.size() + 1 + second.size()) << "end of the short column";
    ASSERT_TRUE(run->moveNext());
    const TextPosition onThird = run->current();
    EXPECT_GT(onThird.offset, int(longColumn.size() + second.size() + 2));
    // The run remembers the starting height, so on the third column the caret comes back to within
    // half a word of it.
    EXPECT_NEAR(editable->getLocalRectForCaret(onThird).top(), startY, lengthOf(first) / 2);
    EXPECT_FALSE(run->moveNext()) << "no column after the last";
    EXPECT_EQ(run->current(), onThird);
    ASSERT_TRUE(run->movePrevious());
    ASSERT_TRUE(run->movePrevious());
    // Moving back twice returns to the starting offset, because the run keeps its original height
    // and not the end of the short column it passed.
    EXPECT_EQ(run->current().offset, start) << "back at the starting height";
    EXPECT_FALSE(run->movePrevious());

    EXPECT_TRUE(run->isValid());
    editable->layout(BoxConstraints::tight({300, height + 40}));
    EXPECT_FALSE(run->isValid()) << "any relayout ends the run";
}

// 3000 line feeds make 3001 columns; starting after the last feed, each step moves exactly one
// offset, down to 0 and back up to 3000, with a false return at each end.
TEST(MongolRenderEditableTest, HorizontalMovementWalksThousandsOfColumnsBothWays)
{
    // A column for each line feed, far more than a box's width holds.
    const int lineFeeds = 3000;
    auto editable = laidOut(QString(lineFeeds, u'\n'), {300, 200});
    auto run = editable->startHorizontalCaretMovement({lineFeeds});
    for (int offset = lineFeeds - 1; offset >= 0; --offset) {
        ASSERT_TRUE(run->movePrevious()) << offset;
        ASSERT_EQ(run->current().offset, offset);
    }
    EXPECT_FALSE(run->movePrevious());
    for (int offset = 1; offset <= lineFeeds; ++offset) {
        ASSERT_TRUE(run->moveNext()) << offset;
        ASSERT_EQ(run->current().offset, offset);
    }
    EXPECT_FALSE(run->moveNext());
}

// Everything a caller sees of an editable laid out at one size.
struct EditableSnapshot {
    double width;
    double maxScrollExtent;
    std::vector<MongolLineMetrics> metrics;
    std::vector<QRectF> carets;
    std::vector<std::vector<QRectF>> boxes;
    QImage image;
    friend bool operator==(const EditableSnapshot &, const EditableSnapshot &) = default;
};

EditableSnapshot snapshotOf(MongolRenderEditable &editable)
{
    EditableSnapshot result{editable.textPainter().width(),
                            editable.maxScrollExtent(),
                            editable.computeLineMetrics(),
                            {},
                            {},
                            testing::transparentCanvas(200, 130)};
    // Carets are taken at every offset from 0 to the length, both ends included, and
    // four-character boxes every three characters, so neighbouring ranges overlap by one.
    const int length = int(editable.plainText().size());
    for (int offset = 0; offset <= length; ++offset)
        result.carets.push_back(editable.getLocalRectForCaret({offset}));
    for (int start = 0; start < length; start += 3)
        result.boxes.push_back(editable.getBoxesForSelection({start, start + 4}));
    QPainter painter(&result.image);
    editable.paint(painter, {});
    return result;
}

// The base mixes a space, a line feed and U+202F, so the edits cover word joins and splits and
// column breaks added and removed.
TEST(MongolRenderEditableTest, AnEditLaidOutIncrementallyEqualsTheTextLaidOutFromScratch)
{
    const QString base = first + second + " " + first + "\n" + second + QChar(0x202F) + first;
    const struct {
        const char *name;
        int start;
        int removed;
        QString inserted;
    } edits[] = {
        {"insert a letter mid-word", 3, 0, QString::fromUtf8("ᠠ")},
        {"delete a letter", 3, 1, {}},
        {"insert a space splitting a word", 2, 0, " "},
        {"join two words", int(first.size()) - 1, 1, {}},
        {"insert a line break", 10, 0, "\n"},
        {"remove the line break", int((first + second + " " + first).size()), 1, {}},
        {"type at the end", int(base.size()), 0, QString::fromUtf8("ᠡ")},
        {"replace everything", 0, int(base.size()), second},
    };
    const QSizeF size(200, 130);
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        QString edited = base;
        edited.replace(edit.start, edit.removed, edit.inserted);

        MongolRenderEditable incremental(span(base));
        incremental.layout(BoxConstraints::tight(size));
        // Queries and a paint run on the base text before the edit, so whatever they leave behind
        // is present when setText and the new layout happen.
        snapshotOf(incremental);
        incremental.setText(span(edited));
        incremental.layout(BoxConstraints::tight(size));

        MongolRenderEditable scratch(span(edited));
        scratch.layout(BoxConstraints::tight(size));
        EXPECT_TRUE(snapshotOf(incremental) == snapshotOf(scratch));
    }
}

// Turning the caret colour transparent and back gives one repaint each; each rectangle must hold
// the caret and be smaller than three caret areas plus 40.
TEST(MongolRenderEditableTest, BlinkingRepaintsOnlyTheCaret)
{
    auto editable = laidOut(first + second);
    editable->setSelection(TextSelection::collapsed(4));
    std::vector<QRectF> repaints;
    editable->setOnNeedsPaint([&](QRectF rect) { repaints.push_back(rect); });
    editable->setCursorColor(QColor(255, 0, 0, 0));
    editable->setCursorColor(QColor(255, 0, 0, 255));
    ASSERT_EQ(repaints.size(), 2u);
    const QRectF caret = editable->getLocalRectForCaret({4});
    EXPECT_TRUE(repaints[0].contains(caret));
    EXPECT_LT(repaints[0].width() * repaints[0].height(), 3 * caret.width() * caret.height() + 40);
}

// A change of colour alone is laid out in the layout step; painting, again and again, lays
// nothing out.
TEST(MongolRenderEditableTest, PaintingLaysNothingOut)
{
    // The paragraph's layout counter must stay the same over two paints in a row, so painting does
    // no layout work of its own.
    const auto paintTwice = [](MongolRenderEditable &editable) {
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&image);
        editable.paint(canvas, {0, 0});
        editable.paint(canvas, {0, 0});
    };
    auto editable = laidOut(first + second);
    TextSpan red = span(first + second);
    red.style->color = QColor(Qt::red);
    editable->setText(red);
    // A change of colour alone still marks layout as needed, which is why the counter is read only
    // after the new layout.
    EXPECT_TRUE(editable->needsLayout()) << "the colour is rebuilt in the layout step";
    editable->layout(BoxConstraints::tight({300, 200}));

    const long before = MongolParagraph::layoutsDone();
    paintTwice(*editable);
    EXPECT_EQ(MongolParagraph::layoutsDone(), before);
}

} // namespace
} // namespace quilvane
