/*
 * Tests MongolTextPainter, which holds a span tree with alignment, scale, line limit and ellipsis
 * settings and keeps a laid-out paragraph between calls. layout takes a minimum and a maximum
 * height, geometry queries and paint follow it, and misuse throws StateError with fixed messages.
 * Whether a call built a paragraph is detected through the shared ShapedRunCache's hit and miss
 * counts. This lets tests show which calls reuse the paragraph and which rebuild it. Relayout at a
 * new height and a colour-only change keep it at layout, and the colour change rebuilds once at
 * paint. New text, alignment, scale, maxLines or ellipsis rebuild it at layout.
 */
#include "vertical_text/base/mongol_text_painter.h"

#include "vertical_text/base/paragraph_test_support.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/base/state_error.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <limits>

namespace quilvane {
namespace {

using testing::bundledStyle;
using testing::lengthOf;
using testing::thicknessOf;
using testing::unbounded;

// Two short Mongolian words; with a height that holds one of them they take two columns.
const QString word1 = QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ");
const QString word2 = QString::fromUtf8("ᠪᠢᠴᠢᠭ");

TextSpan span(const QString &text, TextStyle style = bundledStyle())
{
    // Uses the bundled style unless one is given, with no child spans.
    return TextSpan{text, style, {}};
}

// Every paragraph the painter builds asks the shared run cache for each of its runs, so a
// change in the cache's traffic shows that a paragraph was built.
std::size_t paragraphBuildTraffic()
{
    const auto &cache = ShapedRunCache::shared();
    // Both counters are read so that a build raises their sum whether its runs were cached or not.
    return cache->hits() + cache->misses();
}

bool buildsParagraph(const std::function<void()> &action)
{
    const std::size_t before = paragraphBuildTraffic();
    action();
    // A changed sum means at least one run was looked up, so a paragraph was built. An equal sum
    // means none was.
    return paragraphBuildTraffic() != before;
}

void paintOnce(MongolTextPainter &painter)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&image);
    painter.paint(canvas, {0, 0});
}

// Each misuse runs on a fresh painter and must throw StateError with its exact message. A call
// that returns normally is recorded as a failure.
TEST(MongolTextPainterTest, MisuseRaisesStateErrorsWithFixedMessages)
{
    const struct {
        const char *name;
        std::function<void(MongolTextPainter &)> misuse;
        QString message;
    } cases[] = {
        {"layout without text", [](MongolTextPainter &p) { p.layout(); },
         "MongolTextPainter.text must be set to a non-null value before using the "
         "MongolTextPainter."},
        {"paint before layout", [](MongolTextPainter &p) { paintOnce(p); },
         "MongolTextPainter.paint called when text geometry was not yet calculated.\n"
         "Please call layout() before paint() to position the text before painting it."},
        {"query before layout", [](MongolTextPainter &p) { (void)p.width(); },
         "MongolTextPainter.layout() must be called before its text geometry is queried."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MongolTextPainter painter;
        try {
            c.misuse(painter);
            ADD_FAILURE() << "no error";
        } catch (const StateError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // After dispose the painter holds no text again.
    MongolTextPainter painter(span(word1));
    painter.layout();
    // dispose clears the text, so the next layout throws as it would on a painter that never had
    // text.
    painter.dispose();
    EXPECT_EQ(painter.plainText(), "");
    EXPECT_THROW(painter.layout(), StateError);
}

TEST(MongolTextPainterTest, TopAlignedDefaultLayoutIsUnboundedAndSizedByTheText)
{
    // The root span has no text of its own. The plain text is its children's text joined in order.
    MongolTextPainter painter(TextSpan{std::nullopt, bundledStyle(), {span(word1), span(word2)}});
    painter.layout();
    EXPECT_EQ(painter.plainText(), word1 + word2);
    // The default layout has no height limit, so the height is the full text's length in a single
    // column.
    EXPECT_DOUBLE_EQ(painter.height(), painter.maxIntrinsicHeight());
    EXPECT_DOUBLE_EQ(painter.height(), lengthOf(word1 + word2));
    EXPECT_DOUBLE_EQ(painter.width(), thicknessOf(word1));
    EXPECT_EQ(painter.size(), QSizeF(painter.width(), painter.height()));
    EXPECT_GT(painter.computeDistanceToActualBaseline(TextBaseline::alphabetic), 0.0);
    EXPECT_FALSE(painter.didExceedMaxLines());

    // The minimum height wins over a shorter text; the maximum wraps it into two columns.
    painter.layout(500.0, 500.0);
    EXPECT_DOUBLE_EQ(painter.height(), 500.0);
    // A maximum of one word's length wraps into two columns. The minimum intrinsic height is word1
    // with its space, the longer run.
    painter.layout(0.0, lengthOf(word1));
    EXPECT_DOUBLE_EQ(painter.width(), 2 * thicknessOf(word1));
    EXPECT_DOUBLE_EQ(painter.minIntrinsicHeight(), lengthOf(word1));
}

// A 200-unit minimum with an unbounded maximum gives one column. Its boxes, metrics, hit test and
// caret all move by the alignment's share of the leftover room: none for top and justify, half for
// centre, all for bottom.
TEST(MongolTextPainterTest, AlignmentShiftsPaintOffsetIntoGeometry)
{
    const double extent = lengthOf(word2);
    const struct {
        MongolTextAlign align;
        double shift; // of a column of `extent` in a content height of 200
    } cases[] = {
        {MongolTextAlign::top, 0.0},
        {MongolTextAlign::justify, 0.0},
        {MongolTextAlign::center, (200.0 - extent) / 2},
        {MongolTextAlign::bottom, 200.0 - extent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(toString(c.align).toStdString());
        MongolTextPainter painter(span(word2), {.textAlign = c.align});
        // Unbounded: a centred or bottom-aligned text is laid out again at its own extent, so
        // its offset is finite and only the minimum height moves it.
        painter.layout(200.0, unbounded);
        EXPECT_DOUBLE_EQ(painter.height(), 200.0);

        const std::vector<QRectF> boxes = painter.getBoxesForSelection({0, int(word2.size())});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR(boxes[0].top(), c.shift, 1e-9);
        EXPECT_NEAR(boxes[0].height(), extent, 1e-9);

        const std::vector<MongolLineMetrics> metrics = painter.computeLineMetrics();
        ASSERT_EQ(metrics.size(), 1u);
        EXPECT_NEAR(metrics[0].top, c.shift, 1e-9);

        // A point half a unit below the shifted top maps back to offset 0, so hit testing must
        // undo the shift.
        EXPECT_EQ(painter.getPositionForOffset({1.0, c.shift + 0.5}).offset, 0);
        EXPECT_EQ(painter.getOffsetForCaret({0, TextAffinity::downstream}), QPointF(0, c.shift));
    }
}

// The first layout builds a paragraph at 300, and the test then checks which later calls rebuild
// it. Setters given their current values, and a colour-only style change, must not rebuild at
// layout, while each real change must. The cases run in order on one painter, so each starts from
// the state the previous case left.
TEST(MongolTextPainterTest, CachedLayoutIsKeptWhileItFitsAndRebuiltWhenOptionsChange)
{
    const double extent = lengthOf(word1 + word2);
    MongolTextPainter painter(span(word1 + word2));
    EXPECT_TRUE(buildsParagraph([&] { painter.layout(300.0, 300.0); }));

    // A range that still holds the whole column only changes the reported height.
    EXPECT_FALSE(buildsParagraph([&] { painter.layout(400.0, 400.0); }));
    EXPECT_DOUBLE_EQ(painter.height(), 400.0);
    // extent is exactly the single column's length, so the column still fits without a rebuild.
    EXPECT_FALSE(buildsParagraph([&] { painter.layout(0.0, extent); }));
    EXPECT_DOUBLE_EQ(painter.height(), extent);
    // Wrapping reuses the paragraph: breaking lines never builds.
    EXPECT_FALSE(buildsParagraph([&] { painter.layout(0.0, lengthOf(word1)); }));
    EXPECT_DOUBLE_EQ(painter.width(), 2 * thicknessOf(word1));

    const struct {
        const char *name;
        std::function<void()> change;
        bool rebuilds;
    } changes[] = {
        {"same text", [&] { painter.setText(span(word1 + word2)); }, false},
        {"same alignment", [&] { painter.setTextAlign(MongolTextAlign::top); }, false},
        {"same scale", [&] { painter.setTextScaleFactor(1.0); }, false},
        {"same maxLines", [&] { painter.setMaxLines(std::nullopt); }, false},
        {"same ellipsis", [&] { painter.setEllipsis(std::nullopt); }, false},
        {"paint-only text change",
         [&] {
             TextStyle red = bundledStyle();
             red.color = QColor(Qt::red);
             painter.setText(span(word1 + word2, red));
         },
         false},
        {"new text", [&] { painter.setText(span(word2)); }, true},
        {"new alignment", [&] { painter.setTextAlign(MongolTextAlign::center); }, true},
        {"new scale", [&] { painter.setTextScaleFactor(2.0); }, true},
        {"new maxLines", [&] { painter.setMaxLines(1); }, true},
        {"new ellipsis", [&] { painter.setEllipsis(QStringLiteral("…")); }, true},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        // After each change, one layout between 0 and 300 must touch the run cache exactly when
        // the case says it rebuilds.
        EXPECT_EQ(buildsParagraph([&] { painter.layout(0.0, 300.0); }), c.rebuilds);
    }
}

// A colour change keeps layout free of builds, but the next paint builds once to pick up the new
// colour. Later paints build nothing, and the line metrics are unchanged.
TEST(MongolTextPainterTest, PaintOnlyChangeRebuildsAtPaintWithTheSameGeometry)
{
    MongolTextPainter painter(span(word1 + word2));
    painter.layout(0.0, lengthOf(word1));
    EXPECT_FALSE(buildsParagraph([&] { paintOnce(painter); }));

    TextStyle red = bundledStyle();
    red.color = QColor(Qt::red);
    const std::vector<MongolLineMetrics> before = painter.computeLineMetrics();
    painter.setText(span(word1 + word2, red));
    EXPECT_FALSE(buildsParagraph([&] { painter.layout(0.0, lengthOf(word1)); }));
    EXPECT_TRUE(buildsParagraph([&] { paintOnce(painter); }));
    EXPECT_FALSE(buildsParagraph([&] { paintOnce(painter); }));
    EXPECT_EQ(painter.computeLineMetrics(), before);

    // The repainted text is red.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter canvas(&image);
    painter.paint(canvas, {0, 0});
    // end() finishes painting before the pixels are read.
    canvas.end();
    bool sawRed = false;
    for (int y = 0; y < image.height() && !sawRed; ++y)
        for (int x = 0; x < image.width() && !sawRed; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The loose thresholds accept red pixels blended with the white background at glyph
            // edges.
            sawRed = pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
        }
    EXPECT_TRUE(sawRed);
}

// Earlier layouts at other heights must leave nothing behind. Size, metrics, boxes and every caret
// offset must match a painter laid out once at the final height.
TEST(MongolTextPainterTest, WarmLayoutEqualsCold)
{
    const QString text = word1 + word2 + QString::fromUtf8("\n中 ") + word1;
    const double height = lengthOf(word1) + 5.0;
    MongolTextPainter warm(span(text), {.textAlign = MongolTextAlign::center});
    warm.layout(0.0, 1000.0);
    warm.layout(0.0, unbounded);
    warm.layout(0.0, height);
    MongolTextPainter cold(span(text), {.textAlign = MongolTextAlign::center});
    cold.layout(0.0, height);

    EXPECT_EQ(warm.size(), cold.size());
    EXPECT_EQ(warm.computeLineMetrics(), cold.computeLineMetrics());
    EXPECT_EQ(warm.getBoxesForSelection({0, int(text.size())}),
              cold.getBoxesForSelection({0, int(text.size())}));
    for (int offset = 0; offset <= text.size(); ++offset)
        EXPECT_EQ(warm.getOffsetForCaret({offset, TextAffinity::downstream}),
                  cold.getOffsetForCaret({offset, TextAffinity::downstream}))
            << offset;
}

// At the soft wrap between word1's column and word2's, a downstream caret sits at the top of the
// next column and an upstream one at the end of the earlier column. After the trailing line feed
// the caret starts a third, empty column. Offsets before or past the text fall back to the origin.
TEST(MongolTextPainterTest, CaretOffsets)
{
    const QString text = word1 + word2 + "\n";
    const double column = lengthOf(word1);
    const double thickness = thicknessOf(word1);
    MongolTextPainter painter(span(text));
    painter.layout(0.0, column); // word1 | word2 + line feed | empty line
    const int wrap = int(word1.size());
    const int end = int(text.size());
    const struct {
        const char *name;
        TextPosition position;
        QPointF caret;
    } cases[] = {
        {"before the text", {-1, TextAffinity::downstream}, {0, 0}},
        {"start", {0, TextAffinity::downstream}, {0, 0}},
        {"soft wrap, downstream: top of the next column",
         {wrap, TextAffinity::downstream},
         {thickness, 0}},
        {"soft wrap, upstream: end of the earlier column",
         {wrap, TextAffinity::upstream},
         {0, column}},
        {"before the line feed", {end - 1, TextAffinity::downstream}, {thickness, lengthOf(word2)}},
        {"after a trailing line feed: top of the empty column",
         {end, TextAffinity::downstream},
         {2 * thickness, 0}},
        {"past the end", {end + 5, TextAffinity::downstream}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF caret = painter.getOffsetForCaret(c.position);
        EXPECT_NEAR(caret.x(), c.caret.x(), 1e-9);
        EXPECT_NEAR(caret.y(), c.caret.y(), 1e-9);
        // The remembered metrics answer the same question again.
        EXPECT_EQ(painter.getOffsetForCaret(c.position), caret);
    }
}

// Offset 2 lies inside the surrogate pair, so the test uses 3, the first offset after it. Offset 3
// must sit below offset 1 with the same y for either affinity. An upstream caret at the text end
// sits at the painter height.
TEST(MongolTextPainterTest, CaretStepsOverSurrogatePairs)
{
    // U+1F600 is a surrogate pair; the caret after it lands where the next character starts.
    const QString emoji = QString::fromUtf8("😀");
    const QString text = QString::fromUtf8("ᠠ") + emoji + QString::fromUtf8("ᠡ");
    MongolTextPainter painter(span(text));
    painter.layout();
    const double afterEmoji = painter.getOffsetForCaret({3, TextAffinity::downstream}).y();
    EXPECT_GT(afterEmoji, painter.getOffsetForCaret({1, TextAffinity::downstream}).y());
    EXPECT_DOUBLE_EQ(painter.getOffsetForCaret({3, TextAffinity::upstream}).y(), afterEmoji);
    EXPECT_DOUBLE_EQ(painter.getOffsetForCaret({int(text.size()), TextAffinity::upstream}).y(),
                     painter.height());
}

TEST(MongolTextPainterTest, OffsetAfterAndBeforeStepOverSurrogatePairs)
{
    const QString text = QString::fromUtf8("a😀b"); // a, high, low, b
    MongolTextPainter painter(span(text));
    // Stepping crosses a whole surrogate pair, 1 to 3 and back. Nothing comes after the end or
    // before 0, and out-of-range offsets give nothing either way. No layout is run first.
    const struct {
        int offset;
        std::optional<int> after;
        std::optional<int> before;
    } cases[] = {
        {-1, std::nullopt, std::nullopt},
        {0, 1, std::nullopt},
        {1, 3, 0},
        {3, 4, 1},
        {4, std::nullopt, 3}, // the end: nothing after it
        {5, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(painter.getOffsetAfter(c.offset), c.after);
        EXPECT_EQ(painter.getOffsetBefore(c.offset), c.before);
    }
}

// With word1 in its own column, the word boundary stops before word1's space and the space is a
// word alone. The second line runs from after the space to the text end, and a point one unit into
// the second column maps to its first offset.
TEST(MongolTextPainterTest, BoundariesComeFromTheParagraph)
{
    MongolTextPainter painter(span(word1 + word2));
    painter.layout(0.0, lengthOf(word1));
    const int space = int(word1.size()) - 1;
    EXPECT_EQ(painter.getWordBoundary({1, TextAffinity::downstream}), (TextRange{0, space}));
    EXPECT_EQ(painter.getWordBoundary({space, TextAffinity::downstream}),
              (TextRange{space, space + 1}));
    EXPECT_EQ(painter.getLineBoundary({space + 2, TextAffinity::downstream}),
              (TextRange{space + 1, int((word1 + word2).size())}));
    EXPECT_EQ(painter.getPositionForOffset({thicknessOf(word1) + 1.0, 0.5}).offset, space + 1);
}

// With an explicit size of 30, doubling the scale factor roughly doubles the preferred width,
// within two units. With no root style the default size gives a smaller, still positive width.
TEST(MongolTextPainterTest, PreferredLineWidthFollowsTheScaleFactor)
{
    TextStyle explicitSize = bundledStyle(30.0);
    MongolTextPainter painter(span(word1, explicitSize));
    const double single = painter.preferredLineWidth();
    EXPECT_GT(single, 0.0);
    painter.setTextScaleFactor(2.0);
    EXPECT_NEAR(painter.preferredLineWidth(), 2 * single, 2.0);

    // Without a root style the default size applies.
    MongolTextPainter unstyled(TextSpan{word1, std::nullopt, {}});
    EXPECT_GT(unstyled.preferredLineWidth(), 0.0);
    EXPECT_LT(unstyled.preferredLineWidth(), single);
}

// One allowed line at word1's height cuts word2 and sets the flag, leaving one column. Clearing
// maxLines and laying out again drops the flag.
TEST(MongolTextPainterTest, MaxLinesAndEllipsisReachTheParagraph)
{
    MongolTextPainter painter(span(word1 + word2),
                              {.maxLines = 1, .ellipsis = QStringLiteral("…")});
    painter.layout(0.0, lengthOf(word1));
    EXPECT_TRUE(painter.didExceedMaxLines());
    EXPECT_DOUBLE_EQ(painter.width(), thicknessOf(word1));
    painter.setMaxLines(std::nullopt);
    painter.layout(0.0, lengthOf(word1));
    EXPECT_FALSE(painter.didExceedMaxLines());
}

} // namespace
} // namespace quilvane
