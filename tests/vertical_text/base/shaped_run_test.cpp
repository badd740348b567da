#include "vertical_text/base/shaped_run.h"

#include "ink.h"
#include "paragraph_test_support.h"
#include "shaped_run_compare.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quilvane::testing {
namespace {

class ShapedRunTest : public ::testing::Test {
protected:
    ShapedRunPointer shape(const QString &text, double fontSize = 20.0)
    {
        m_styles.push_back(std::make_unique<ShapingStyle>(
            ShapingStyle{bundledStyle(fontSize).toFont(), 0.0, QString::number(fontSize)}));
        return ShapedRun::make(text, {{int(text.size()), m_styles.back().get()}});
    }

    std::vector<std::unique_ptr<ShapingStyle>> m_styles;
};

TEST_F(ShapedRunTest, OnlyTheRestOfAnOverlongClusterIsLeftUndrawn)
{
    const struct {
        const char *name;
        QString text;
        int undrawn;
    } cases[] = {
        {"a short word", u"ᠮᠣᠩᠭᠣᠯ"_qs, 0},
        {"a long word", QString(5000, QChar(0x1820)), 0},
        {"many short clusters", QString(u"a\u0301\u0301"_qs).repeated(2000), 0},
        {"a cluster of 64 units", u"a"_qs + QString(63, QChar(0x0301)), 0},
        {"a cluster of 65 units", u"a"_qs + QString(64, QChar(0x0301)), 1},
        {"a cluster of 5001 units", u"a"_qs + QString(5000, QChar(0x0301)), 5001 - 64},
        {"a Mongolian letter with 300 marks", u"ᠠ"_qs + QString(300, QChar(0x18A9)), 301 - 64},
        {"two long clusters in a word",
         u"ᠮa"_qs + QString(100, QChar(0x0301)) + u"ᠭb"_qs + QString(100, QChar(0x0301)) + u"ᠯ"_qs,
         2 * (101 - 64)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = shape(c.text);
        EXPECT_EQ(run->undrawnUnits(), c.undrawn);
        EXPECT_EQ(run->text(), c.text);
    }
}

TEST_F(ShapedRunTest, LettersAfterAnOverlongClusterJoinAsBefore)
{
    // The letter after the cluster keeps the form it has after the same letter with few marks.
    const auto glyphsAfter = [this](int marks) {
        const auto run = shape(u"ᠮ"_qs + QString(marks, QChar(0x18A9)) + u"ᠭᠣᠯ"_qs);
        QList<quint32> glyphs;
        for (const QGlyphRun &part : run->glyphRuns())
            glyphs += part.glyphIndexes();
        return glyphs.mid(glyphs.size() - 3);
    };
    EXPECT_EQ(glyphsAfter(500), glyphsAfter(3));
}

TEST_F(ShapedRunTest, APieceWiseShapedRunAnswersAsOneRun)
{
    const QString text = u"ᠮᠣᠩ a"_qs + QString(1000, QChar(0x0301)) + u" ᠭᠣᠯ ᠪᠢᠴᠢᠭ"_qs;
    const auto run = shape(text);
    ASSERT_GT(run->undrawnUnits(), 0);
    const int size = static_cast<int>(text.size());
    EXPECT_TRUE(std::isfinite(run->length()));
    EXPECT_GT(run->length(), shape(u"ᠮᠣᠩ a ᠭᠣᠯ ᠪᠢᠴᠢᠭ"_qs)->length() - 1.0);
    EXPECT_GT(run->thickness(), 0.0);

    // Boxes grow with the range and never leave the run; x maps back to the offsets around it.
    double previous = 0.0;
    for (int end = 1; end <= size; end += 37) {
        const std::vector<QRectF> boxes = run->boxesForRange(0, end);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_GE(boxes[0].right(), previous - 1e-9);
        EXPECT_LE(boxes[0].right(), run->length() + 1e-9);
        previous = boxes[0].right();
    }
    EXPECT_NEAR(run->boxesForRange(0, size)[0].width(), run->length(), 1e-6);
    EXPECT_EQ(run->offsetForX(-5.0), 0);
    EXPECT_EQ(run->offsetForX(run->length() + 5.0), size);
    const double lastWordX = run->boxesForRange(size - 5, size)[0].left();
    EXPECT_EQ(run->offsetForX(lastWordX + 0.1), size - 5);

    // The glyphs lie along the whole run, and all of it is drawn.
    double lastGlyph = 0.0;
    for (const QGlyphRun &glyphs : run->glyphRuns())
        for (const QPointF &position : glyphs.positions())
            lastGlyph = std::max(lastGlyph, position.x());
    EXPECT_GT(lastGlyph, run->length() / 2);
    QImage image = transparentCanvas(int(run->length()) + 10, int(run->thickness()) + 10);
    {
        QPainter painter(&image);
        run->draw(painter, QPointF(0, 0), {PaintPiece{0, size, QColor(Qt::black), {}, false}});
    }
    const QRect ink = inkRect(image);
    EXPECT_LT(ink.left(), 5);
    EXPECT_GT(ink.right(), run->length() - 10);
}

// A run keeps its glyphs and carets instead of its QTextLayout: every answer it gives and every
// pixel it paints must stay those of the layout it was shaped in.
TEST_F(ShapedRunTest, AnswersAndPaintsAsTheLayoutItWasShapedIn)
{
    const QString cases[] = {
        u"ᠮᠣᠩᠭᠣᠯ "_qs,
        u"ᠪᠢᠴᠢᠭ ᠦᠨ ᠂"_qs,
        u"ᠨᠠ᠋ᠮᠠ‍ᠭ᠃ "_qs,
        u"Unicode 中文 ᠠᠪ "_qs,
        u"á̂ ë "_qs,
        u"😀 ᠠ"_qs,
        QString(120, QChar(0x1822)) + u" "_qs, // positions past 16 bits of 1/64 pixel
        QString(300, QChar(0x1820)) + u" "_qs, // long: keeps its layout
        u" "_qs,
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto run = shape(text, 22.0);
        expectAnswersAsLayout(*run, m_styles.back()->font);
    }
}

// A search match that ends inside a joined word: the letters after it keep the text's colour,
// even where the glyph at the boundary belongs to the match's cluster.
TEST_F(ShapedRunTest, ColoursSplitAtTheCaretPositionsNotAtTheGlyphs)
{
    const QString text = u"ᠠᠠᠠ "_qs;
    const auto run = shape(text, 40.0);
    const int width = static_cast<int>(std::ceil(run->length())) + 8;
    const int height = static_cast<int>(std::ceil(run->thickness())) + 8;
    QImage drawn = transparentCanvas(width, height);
    {
        QPainter painter(&drawn);
        run->draw(painter, QPointF(4, 4),
                  {{0, 2, QColor(Qt::white), QColor(0xFFFF9800), false},
                   {2, 2, QColor(Qt::black), std::nullopt, false}});
    }
    const int matchEnd = 4 + static_cast<int>(std::ceil(run->boxesForRange(0, 2).front().right()));
    int darkAfterMatch = 0;
    for (int x = matchEnd + 1; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const QColor c = drawn.pixelColor(x, y);
            darkAfterMatch += c.alpha() > 200 && c.value() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(darkAfterMatch, 20) << "the third letter is drawn in the text's colour";
}

} // namespace
} // namespace quilvane::testing
