/*
 * Tests MongolText, a widget that lays a string out as a vertical paragraph. The tests check how
 * its alignment and style come from an inherited DefaultTextStyle, from its own setters, or from
 * the widget's font and palette. They also check where the word lands when painted into a tall
 * widget, and how an empty string sizes its render paragraph. Each result is read back through
 * renderParagraph(), effectiveStyle() or a grabbed image of the widget.
 */
#include "vertical_text/widgets/mongol_text.h"

#include "vertical_text/base/paragraph_test_support.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

using testing::bundledStyle;

// Horizontal TextAlign values map onto vertical ones: left and start become top, right and end
// become bottom, and center and justify keep their meaning. No inherited value yields top. A value
// set on the widget itself wins over the inherited one, as the last case shows with end overridden
// by center.
TEST(MongolTextTest, AlignmentComesFromTheInheritedStyleUnlessSet)
{
    const struct {
        std::optional<TextAlign> inherited;
        std::optional<MongolTextAlign> own;
        MongolTextAlign shown;
    } cases[] = {
        {std::nullopt, std::nullopt, MongolTextAlign::top},
        {TextAlign::left, std::nullopt, MongolTextAlign::top},
        {TextAlign::start, std::nullopt, MongolTextAlign::top},
        {TextAlign::right, std::nullopt, MongolTextAlign::bottom},
        {TextAlign::end, std::nullopt, MongolTextAlign::bottom},
        {TextAlign::center, std::nullopt, MongolTextAlign::center},
        {TextAlign::justify, std::nullopt, MongolTextAlign::justify},
        {TextAlign::end, MongolTextAlign::center, MongolTextAlign::center},
    };
    for (const auto &c : cases) {
        // The inherited value is traced as an int, with -1 standing in when none is inherited, so
        // each failing case can be told apart.
        SCOPED_TRACE(int(c.inherited.value_or(TextAlign(-1))));
        MongolText text(QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ"));
        text.setDefaultTextStyle(DefaultTextStyle{bundledStyle(), c.inherited});
        // An empty optional leaves the alignment to the inherited style, as the first seven cases
        // rely on.
        text.setTextAlign(c.own);
        EXPECT_EQ(text.renderParagraph().textAlign(), c.shown);
    }
}

// When the own style inherits, the fields it leaves unset (colour, font family) come from the
// inherited style, and the fields it sets win, so a size of 30 beats the inherited 20.
TEST(MongolTextTest, StyleIsMergedOverTheInheritedOneWhenItInherits)
{
    TextStyle inherited = bundledStyle(20.0);
    inherited.color = QColor(Qt::blue);
    TextStyle own;
    own.fontSize = 30.0;

    MongolText text(QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ"));
    text.setDefaultTextStyle(DefaultTextStyle{inherited, std::nullopt});
    text.setStyle(own);
    EXPECT_EQ(text.effectiveStyle().fontSize, 30.0);
    EXPECT_EQ(text.effectiveStyle().color, QColor(Qt::blue));
    EXPECT_EQ(text.effectiveStyle().fontFamily, inherited.fontFamily);
    // The render paragraph carries the effective style and the widget's text unchanged, and its
    // overflow defaults to clip.
    EXPECT_EQ(text.renderParagraph().text().style, text.effectiveStyle());
    EXPECT_EQ(text.renderParagraph().text().text, QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ"));
    EXPECT_EQ(text.renderParagraph().overflow(), TextOverflow::clip);

    // With inherit false, nothing of the default style is merged in, so the effective style equals
    // the own style exactly.
    text.setStyle(own, /*inherit=*/false);
    EXPECT_EQ(text.effectiveStyle(), own);

    // Without a default text style set, the widget's font size and text colour are inherited.
    MongolText plain(QStringLiteral("abc"));
    // The font and palette are copied, changed and set back, because the getters return values
    // rather than references into the widget.
    QFont font = plain.font();
    font.setPixelSize(27);
    plain.setFont(font);
    QPalette palette = plain.palette();
    palette.setColor(QPalette::WindowText, Qt::darkGreen);
    plain.setPalette(palette);
    EXPECT_EQ(plain.effectiveStyle().fontSize, 27.0);
    EXPECT_EQ(plain.effectiveStyle().color, QColor(Qt::darkGreen));
}

// Expected ink tops are 0 for top, (400 - extent) / 2 for center and 400 - extent for bottom,
// where extent is the word's length along the column as testing::lengthOf measures it. With an
// extent of 100, for example, center starts at 150 and bottom at 300.
TEST(MongolTextTest, CentredAndBottomAlignedTextSitsWhereItsAlignmentSaysInATallWidget)
{
    const QString word = QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ");
    const double extent = testing::lengthOf(word);
    const int height = 400;
    const struct {
        MongolTextAlign align;
        double top; // of the word's place in the widget
    } cases[] = {
        {MongolTextAlign::top, 0.0},
        {MongolTextAlign::center, (height - extent) / 2},
        {MongolTextAlign::bottom, height - extent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(toString(c.align).toStdString());
        MongolText text(word);
        text.setDefaultTextStyle(DefaultTextStyle{bundledStyle(), std::nullopt});
        text.setTextAlign(c.align);
        text.resize(80, height);
        const QImage image = text.grab().toImage();
        // The top-right pixel is taken as the background. Every differing pixel is united into one
        // bounding rectangle of the drawn word.
        const QRgb background = image.pixel(image.width() - 1, 0);
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    ink |= QRect(x, y, 1, 1);
        // An empty rectangle means nothing was drawn and the position checks below would be
        // meaningless, so the case stops here.
        ASSERT_FALSE(ink.isNull());
        // Glyphs may reach a few pixels past their advance.
        EXPECT_NEAR(ink.top(), c.top, 4.0);
        // QRect::bottom() is the last row, so one is added to compare an exclusive end with top
        // plus extent.
        EXPECT_NEAR(ink.bottom() + 1, c.top + extent, 4.0);
    }
}

// An empty paragraph with fade overflow is laid out under the constraints {12, 100, 30, 100}. It
// takes 12 wide and 30 tall, the first and third values, which the test name calls the smallest
// size allowed. The text painter is 0 wide and 30 tall, and nothing spills out, so no clipping is
// needed.
TEST(MongolTextTest, EmptyStringTakesTheSmallestSizeAllowed)
{
    MongolText text;
    text.setOverflow(TextOverflow::fade);
    MongolRenderParagraph &paragraph = text.renderParagraph();
    paragraph.layout({12, 100, 30, 100});
    EXPECT_EQ(paragraph.size(), QSizeF(12, 30));
    EXPECT_EQ(paragraph.textPainter().width(), 0.0);
    EXPECT_EQ(paragraph.textPainter().height(), 30.0);
    EXPECT_FALSE(paragraph.needsClipping());
}

} // namespace
} // namespace quilvane
