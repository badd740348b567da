/*
 * Tests of MongolRenderParagraph lay out text made of whole words under chosen box constraints,
 * paint it onto transparent canvases and read the size, the clipping, the fade gradient, the
 * intrinsic sizes and the layout and paint callbacks. Sizes are stated as multiples of lengthOf
 * and thicknessOf of a single word, so each expectation follows from how many words fit in a
 * column of a given height. Cases run in loops with SCOPED_TRACE names, and some reuse one
 * paragraph, so a later case starts from what the earlier ones left.
 */
#include "vertical_text/render/mongol_render_paragraph.h"

#include "vertical_text/base/ink.h"
#include "vertical_text/base/paragraph_test_support.h"
#include "vertical_text/base/state_error.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

namespace quilvane {
namespace {

using testing::bundledStyle;
using testing::inkRect;
using testing::lengthOf;
using testing::thicknessOf;
using testing::transparentCanvas;
using testing::unbounded;

// Ends with a space, so words(n) is n whole words and breaks only between them.
const QString word = QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ");

TextSpan span(const QString &text, TextStyle style = bundledStyle())
{
    return TextSpan{text, style, {}};
}

QString words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += word;
    return text;
}

// Paints onto a transparent 400 by 300 canvas by default, so any pixel with alpha is ink from this
// paragraph.
QImage paintAt(MongolRenderParagraph &paragraph, QPointF offset, QSize canvas = {400, 300})
{
    QImage image = transparentCanvas(canvas.width(), canvas.height());
    QPainter painter(&image);
    paragraph.paint(painter, offset);
    return image;
}

TEST(MongolRenderParagraphTest, SizeIsTheTextSizeWithinTheConstraints)
{
    // A column holds two words, so five words wrap into 2 + 2 + 1 = 3 columns.
    const double column = lengthOf(word) * 2;
    const double thickness = thicknessOf(word);
    const struct {
        const char *name;
        QString text;
        BoxConstraints constraints;
        QSizeF size;
    } cases[] = {
        {"one short column", word, {0, 400, 0, column}, {thickness, lengthOf(word)}},
        {"wraps into further columns", words(5), {0, 400, 0, column}, {3 * thickness, column}},
        {"empty text: the smallest size allowed", "", {10, 400, 20, column}, {10, 20}},
        {"minimum height", word, {0, 400, 150, 200}, {thickness, 150}},
        {"clipped width", words(5), {0, thickness, 0, column}, {thickness, column}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MongolRenderParagraph paragraph(span(c.text));
        paragraph.layout(c.constraints);
        EXPECT_NEAR(paragraph.size().width(), c.size.width(), 1e-9);
        EXPECT_NEAR(paragraph.size().height(), c.size.height(), 1e-9);
    }
}

TEST(MongolRenderParagraphTest, OverflowModesClipOrLetTheTextOut)
{
    const double column = lengthOf(word) * 2;
    const double thickness = thicknessOf(word);
    const struct {
        const char *name;
        QString text;
        BoxConstraints constraints;
        // Each beyond area starts 2 pixels past the box's edge, which is at 10 plus the box size
        // because paint starts at (10, 10).
        QRect beyond; // where overflowing ink would land, painted at (10, 10)
    } fixtures[] = {
        {"too many columns",
         words(5),
         {0, thickness, 0, column},
         QRect(int(10 + thickness) + 2, 0, 400, 300)},
        // A word longer than its column is parted; a single upright cluster cannot be.
        {"a cluster longer than its column",
         QString::fromUtf8("中"),
         {0, 400, 0, lengthOf(QString::fromUtf8("中")) / 2},
         QRect(0, int(10 + lengthOf(QString::fromUtf8("中")) / 2) + 2, 400, 300)},
    };
    const struct {
        TextOverflow overflow;
        bool clips;
        bool fades;
    } modes[] = {
        {TextOverflow::clip, true, false},
        {TextOverflow::ellipsis, true, false},
        {TextOverflow::fade, true, true},
        {TextOverflow::visible, false, false},
    };
    for (const auto &f : fixtures) {
        for (const auto &m : modes) {
            SCOPED_TRACE(QString("%1, overflow %2").arg(f.name).arg(int(m.overflow)).toStdString());
            MongolRenderParagraph paragraph(span(f.text), m.overflow);
            paragraph.layout(f.constraints);
            EXPECT_EQ(paragraph.needsClipping(), m.clips);
            EXPECT_EQ(paragraph.overflowShader().has_value(), m.fades);
            const QImage image = paintAt(paragraph, {10, 10});
            EXPECT_FALSE(inkRect(image, QRect(QPoint(10, 10), paragraph.size().toSize())).isNull());
            // Only visible overflow paints outside the box.
            EXPECT_EQ(!inkRect(image, f.beyond).isNull(), !m.clips);

            // Text that fits needs no clipping in any mode.
            paragraph.layout({0, 400, 0, 2 * column});
            EXPECT_FALSE(paragraph.needsClipping());
            EXPECT_FALSE(paragraph.overflowShader());
        }
    }
}

TEST(MongolRenderParagraphTest, FadeLiesAlongTheEdgeWhereTheTextIsCut)
{
    // The ellipsis is measured on its own so the fade's length can be stated from its size.
    MongolTextPainter ellipsis(span(QStringLiteral("\u2026")));
    ellipsis.layout();
    const double thickness = thicknessOf(word);

    // Too many columns: the right edge fades over half an ellipsis thickness.
    MongolRenderParagraph columns(span(words(5)), TextOverflow::fade);
    columns.layout({0, thickness, 0, lengthOf(word) * 2});
    ASSERT_TRUE(columns.overflowShader());
    // Columns overflow on the right, so the gradient runs horizontally over the last half ellipsis
    // width of the box.
    EXPECT_EQ(columns.overflowShader()->start(), QPointF(thickness - ellipsis.width() / 2, 0));
    EXPECT_EQ(columns.overflowShader()->finalStop(), QPointF(thickness, 0));

    // One column too long: its bottom fades over the length of an ellipsis.
    const double height = lengthOf(word) / 2;
    MongolRenderParagraph tooLong(span(word), TextOverflow::fade);
    tooLong.layout({0, 400, 0, height});
    ASSERT_TRUE(tooLong.overflowShader());
    // A column that is too long overflows at the bottom, so the gradient runs vertically over one
    // ellipsis length ending at the box's bottom.
    EXPECT_EQ(tooLong.overflowShader()->start(), QPointF(0, height - ellipsis.height()));
    EXPECT_EQ(tooLong.overflowShader()->finalStop(), QPointF(0, height));
    const QGradientStops stops = tooLong.overflowShader()->stops();
    // The stops go from opaque white to fully transparent white, so the gradient fades only the
    // alpha of the ink.
    EXPECT_EQ(stops.front().second.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(stops.back().second.rgba(), 0x00FFFFFFu);

    // The ink thins out towards the cut: the last rows are fainter than the first.
    const QImage image = paintAt(tooLong, {0, 0});
    auto strongestAlpha = [&](int y) {
        int alpha = 0;
        for (int x = 0; x < image.width(); ++x)
            alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    // The first ten rows should have strong ink (alpha above 200), the last row inside the box
    // less than 40, and two rows below the box none.
    int top = 0;
    for (int y = 0; y < 10; ++y)
        top = std::max(top, strongestAlpha(y));
    EXPECT_GT(top, 200);
    EXPECT_LT(strongestAlpha(int(height) - 1), 40);
    EXPECT_EQ(strongestAlpha(int(height) + 2), 0); // and nothing below the box
}

TEST(MongolRenderParagraphTest, ChangesAskForLayoutOrOnlyForPaint)
{
    MongolRenderParagraph paragraph(span(word));
    paragraph.layout({0, 400, 0, 300});
    int layouts = 0;
    int paints = 0;
    paragraph.setOnNeedsLayout([&] { ++layouts; });
    paragraph.setOnNeedsPaint([&] { ++paints; });
    TextStyle red = bundledStyle();
    red.color = QColor(Qt::red);
    const struct {
        const char *name;
        std::function<void()> change;
        int layouts;
        int paints;
    } cases[] = {
        {"same text", [&] { paragraph.setText(span(word)); }, 0, 0},
        {"colour only", [&] { paragraph.setText(span(word, red)); }, 0, 1},
        {"new text", [&] { paragraph.setText(span(word + word, red)); }, 1, 0},
        {"alignment", [&] { paragraph.setTextAlign(MongolTextAlign::bottom); }, 0, 1},
        {"same alignment", [&] { paragraph.setTextAlign(MongolTextAlign::bottom); }, 0, 0},
        {"overflow", [&] { paragraph.setOverflow(TextOverflow::ellipsis); }, 1, 0},
        {"scale", [&] { paragraph.setTextScaleFactor(1.5); }, 1, 0},
        {"maxLines", [&] { paragraph.setMaxLines(1); }, 1, 0},
        {"same maxLines", [&] { paragraph.setMaxLines(1); }, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        layouts = paints = 0;
        c.change();
        EXPECT_EQ(layouts, c.layouts);
        EXPECT_EQ(paints, c.paints);
    }
    // The ellipsis case sets the painter's ellipsis to U+2026, and layout is still pending because
    // the callbacks only count requests.
    EXPECT_EQ(paragraph.textPainter().ellipsis(), QStringLiteral("\u2026"));
    EXPECT_TRUE(paragraph.needsLayout());
}

TEST(MongolRenderParagraphTest, AlignmentChangeShowsAtTheNextPaint)
{
    MongolRenderParagraph paragraph(span(word));
    // Minimum and maximum height are both 200, so the box is 200 tall and bottom alignment moves
    // the ink down by 200 less the word's length.
    paragraph.layout({0, 400, 200, 200});
    const QRect topInk = inkRect(paintAt(paragraph, {0, 0}));
    paragraph.setTextAlign(MongolTextAlign::bottom);
    const QRect bottomInk = inkRect(paintAt(paragraph, {0, 0}));
    EXPECT_NEAR(bottomInk.top() - topInk.top(), 200 - lengthOf(word), 1.0);
}

TEST(MongolRenderParagraphTest, IntrinsicSizesAndBaseline)
{
    const double thickness = thicknessOf(word);
    MongolRenderParagraph paragraph(span(words(4)));
    // At a height of one word each of the four words needs its own column; at two words high they
    // fill two columns.
    EXPECT_DOUBLE_EQ(paragraph.computeMinIntrinsicWidth(lengthOf(word)), 4 * thickness);
    EXPECT_DOUBLE_EQ(paragraph.computeMaxIntrinsicWidth(2 * lengthOf(word)), 2 * thickness);
    // The smallest height is one word, since words do not break here; the largest puts all four
    // words in one column.
    EXPECT_DOUBLE_EQ(paragraph.computeMinIntrinsicHeight(unbounded), lengthOf(word));
    EXPECT_DOUBLE_EQ(paragraph.computeMaxIntrinsicHeight(unbounded), lengthOf(words(4)));

    try {
        paragraph.computeDistanceToActualBaseline(TextBaseline::alphabetic);
        ADD_FAILURE() << "no error before layout";
    } catch (const StateError &error) {
        EXPECT_EQ(error.message(),
                  "A RenderObject does not have any constraints before it has been laid out.");
    }
    // Painting before layout throws StateError just as the baseline query does.
    EXPECT_THROW(paintAt(paragraph, {0, 0}), StateError);

    // Intrinsic queries do not disturb what the laid-out box shows.
    paragraph.layout({0, 400, 0, 2 * lengthOf(word)});
    paragraph.computeMaxIntrinsicHeight(unbounded);
    EXPECT_GT(paragraph.computeDistanceToActualBaseline(TextBaseline::alphabetic), 0.0);
    MongolRenderParagraph fresh(span(words(4)));
    fresh.layout({0, 400, 0, 2 * lengthOf(word)});
    EXPECT_EQ(paintAt(paragraph, {0, 0}), paintAt(fresh, {0, 0}));
    // A point just past the first column's thickness, near the top, falls at the start of the
    // second column, after two words.
    EXPECT_EQ(paragraph.getPositionForOffset({thickness + 1, 1}).offset, 2 * int(word.size()));
}

} // namespace
} // namespace quilvane
