/*
 * Checks the style values that feed vertical text: merging two TextStyles, classifying a
 * difference between styles or span trees as identical, paint-only or layout-changing, and turning
 * a style into a QFont and a QTextCharFormat. Each test builds its inputs by hand and paints
 * nothing. The case tables run under SCOPED_TRACE so that a failure names its case. A difference
 * counts as paint only when it touches colour, background or underline. Any change to size,
 * weight, family, fallback, line height, text or tree shape counts as layout.
 */
#include "vertical_text/base/text_style.h"

#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/text_span.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(TextStyleTest, MergeTakesEveryFieldTheOtherStyleSets)
{
    TextStyle base;
    base.fontFamily = "OyunHaraTig";
    base.fontSize = 20;
    base.color = QColor(Qt::black);
    base.height = 1.5;

    TextStyle over;
    over.fontSize = 30;
    over.fontWeight = 700;
    over.backgroundColor = QColor(Qt::yellow);

    // Only the fields set on `over` replace those of `base`: family, colour and height come
    // through from base, while size goes from 20 to 30.
    const TextStyle merged = base.merge(over);
    EXPECT_EQ(merged.fontFamily, "OyunHaraTig");
    EXPECT_EQ(merged.fontSize, 30);
    EXPECT_EQ(merged.fontWeight, 700);
    EXPECT_EQ(merged.color, QColor(Qt::black));
    EXPECT_EQ(merged.backgroundColor, QColor(Qt::yellow));
    EXPECT_EQ(merged.height, 1.5);
    // An empty style adds nothing, on either side of the merge.
    EXPECT_EQ(base.merge(TextStyle{}), base);
    EXPECT_EQ(TextStyle{}.merge(base), base);
}

TEST(TextStyleTest, ComparisonSeparatesLayoutFromPaintChanges)
{
    TextStyle base;
    base.fontSize = 20;
    base.color = QColor(Qt::black);
    const auto changed = [&](auto change) {
        TextStyle style = base;
        change(style);
        return style;
    };
    // The last case changes size and colour together (the comma operator runs both assignments)
    // and must report layout, so a layout change outranks a paint change.
    const struct {
        const char *name;
        TextStyle other;
        RenderComparison expected;
    } cases[] = {
        {"same", base, RenderComparison::identical},
        {"colour", changed([](TextStyle &s) { s.color = QColor(Qt::red); }),
         RenderComparison::paint},
        {"background", changed([](TextStyle &s) { s.backgroundColor = QColor(Qt::red); }),
         RenderComparison::paint},
        {"underline", changed([](TextStyle &s) { s.underline = true; }), RenderComparison::paint},
        {"size", changed([](TextStyle &s) { s.fontSize = 21; }), RenderComparison::layout},
        {"weight", changed([](TextStyle &s) { s.fontWeight = 700; }), RenderComparison::layout},
        {"family", changed([](TextStyle &s) { s.fontFamily = "X"; }), RenderComparison::layout},
        {"fallback", changed([](TextStyle &s) { s.fontFamilyFallback = QStringList{"X"}; }),
         RenderComparison::layout},
        {"line height", changed([](TextStyle &s) { s.height = 2; }), RenderComparison::layout},
        {"size and colour",
         changed([](TextStyle &s) { s.fontSize = 9, s.color = QColor(Qt::red); }),
         RenderComparison::layout},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base.compareTo(c.other), c.expected);
    }
}

TEST(TextStyleTest, ConvertsToAFontAndACharacterFormat)
{
    TextStyle style;
    style.fontFamily = "OyunHaraTig";
    style.fontFamilyFallback = QStringList{"PingFang SC", "Extra"};
    style.fontSize = 20;
    style.fontWeight = 700;
    style.color = QColor(Qt::blue);
    style.backgroundColor = QColor(Qt::yellow);
    style.underline = true;

    // The factor scales only the font's pixel size, 20 × 1.5 = 30; toCharFormat below keeps the
    // unscaled 20.
    const QFont font = style.toFont(1.5);
    // The expected list puts "Extra" before "PingFang SC", although the style gives them the other
    // way round, and it names "PingFang SC" only once.
    EXPECT_EQ(font.families(),
              (QStringList{"OyunHaraTig", menksoftDisplayFamily(), "Mongolian Baiti",
                           registerBundledFonts(), "Extra", "PingFang SC", "Microsoft YaHei",
                           "SimSun", "sans-serif"}));
    EXPECT_EQ(font.pixelSize(), 30);
    EXPECT_EQ(font.weight(), QFont::Bold);
    // With no size set and no factor, the font gets 14 pixels.
    EXPECT_EQ(TextStyle{}.toFont().pixelSize(), 14);

    const QTextCharFormat format = style.toCharFormat();
    EXPECT_EQ(format.font().pixelSize(), 20);
    EXPECT_EQ(format.fontFamilies().toStringList().first(), "OyunHaraTig");
    EXPECT_EQ(format.foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(format.background().color(), QColor(Qt::yellow));
    EXPECT_TRUE(format.fontUnderline());
    // An unset colour leaves the format with no foreground property at all, rather than a default
    // brush.
    EXPECT_FALSE(TextStyle{}.toCharFormat().hasProperty(QTextFormat::ForegroundBrush));
}

TEST(TextSpanTest, PlainTextAndComparisonCoverTheWholeTree)
{
    TextStyle red;
    red.color = QColor(Qt::red);
    TextStyle large;
    large.fontSize = 40;
    // Text is gathered depth first: "a", then child "b" and its child "c", then "d", giving
    // "abcd".
    const TextSpan tree{"a", std::nullopt, {TextSpan{"b", red, {TextSpan{"c"}}}, TextSpan{"d"}}};
    EXPECT_EQ(tree.toPlainText(), "abcd");
    EXPECT_EQ(TextSpan{}.toPlainText(), "");

    const auto withChild = [&](TextSpan child) {
        TextSpan copy = tree;
        copy.children[0] = std::move(child);
        return copy;
    };
    // Replacing the red style by an empty TextStyle is a paint change, but removing the style
    // altogether (nullopt) is a layout change.
    const struct {
        const char *name;
        TextSpan other;
        RenderComparison expected;
    } cases[] = {
        {"same", tree, RenderComparison::identical},
        {"child colour", withChild(TextSpan{"b", TextStyle{}, {TextSpan{"c"}}}),
         RenderComparison::paint},
        {"child size", withChild(TextSpan{"b", large, {TextSpan{"c"}}}), RenderComparison::layout},
        {"child text", withChild(TextSpan{"B", red, {TextSpan{"c"}}}), RenderComparison::layout},
        {"style dropped", withChild(TextSpan{"b", std::nullopt, {TextSpan{"c"}}}),
         RenderComparison::layout},
        {"grandchild gone", withChild(TextSpan{"b", red, {}}), RenderComparison::layout},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tree.compareTo(c.other), c.expected);
    }
}

} // namespace
} // namespace quilvane
