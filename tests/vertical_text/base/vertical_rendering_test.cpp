// What a reader sees when vertical text is painted: Mongolian lies on its side and joins,
// ideographs stand upright, and columns follow each other to the right.
#include "vertical_text/base/mongol_text_painter.h"

#include "vertical_text/base/ink.h"
#include "vertical_text/base/paragraph_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QTransform>

#include <vector>

namespace quilvane {
namespace {

using testing::bundledStyle;
using testing::inkRect;
using testing::isInk;
using testing::transparentCanvas;

const QString mongol = QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ");
constexpr double fontSize = 40.0;

QImage paintVertical(const QString &text, double height = 1000.0)
{
    MongolTextPainter painter(TextSpan{text, bundledStyle(fontSize), {}});
    painter.layout(0.0, height);
    QImage image = transparentCanvas(400, 400);
    QPainter canvas(&image);
    painter.paint(canvas, {10, 10});
    return image;
}

QImage paintHorizontal(const QString &text)
{
    QImage image = transparentCanvas(400, 400);
    QPainter canvas(&image);
    canvas.setFont(bundledStyle(fontSize).toFont());
    canvas.setPen(Qt::black);
    canvas.drawText(QPointF(10, 100), text);
    return image;
}

QImage inkOnly(const QImage &image)
{
    return image.copy(inkRect(image));
}

// Mean alpha difference per pixel of two images of the same size; 255 when sizes differ.
double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255.0;
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

// The rows of `area` that hold no ink.
int blankRows(const QImage &image, QRect area)
{
    int blank = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = isInk(image, x, y);
        blank += ink ? 0 : 1;
    }
    return blank;
}

// Ink intervals along x, as [first, last] columns of pixels.
std::vector<std::pair<int, int>> inkColumns(const QImage &image)
{
    std::vector<std::pair<int, int>> intervals;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = isInk(image, x, y);
        if (!ink)
            continue;
        if (!intervals.empty() && intervals.back().second == x - 1)
            intervals.back().second = x;
        else
            intervals.push_back({x, x});
    }
    return intervals;
}

TEST(VerticalRenderingTest, MongolianLiesOnItsSideWithTopsFacingRight)
{
    const QImage vertical = inkOnly(paintVertical(mongol));
    const QImage horizontal = inkOnly(paintHorizontal(mongol));
    ASSERT_FALSE(vertical.isNull());
    EXPECT_GT(vertical.height(), 2 * vertical.width());

    // The column is the horizontal word turned a quarter clockwise, not anticlockwise.
    const QImage clockwise = horizontal.transformed(QTransform().rotate(90));
    const QImage anticlockwise = horizontal.transformed(QTransform().rotate(-90));
    EXPECT_LE(std::abs(vertical.width() - clockwise.width()), 1);
    EXPECT_LE(std::abs(vertical.height() - clockwise.height()), 1);
    const QSize common = vertical.size().boundedTo(clockwise.size());
    const double toClockwise =
        difference(vertical.copy(QRect({}, common)), clockwise.copy(QRect({}, common)));
    const double toAnticlockwise =
        difference(vertical.copy(QRect({}, common)), anticlockwise.copy(QRect({}, common)));
    EXPECT_LT(toClockwise, 25.0);
    EXPECT_GT(toAnticlockwise, 2 * toClockwise);
}

TEST(VerticalRenderingTest, MongolianLettersJoinAlongTheColumn)
{
    const QImage word = paintVertical(mongol);
    EXPECT_EQ(blankRows(word, inkRect(word)), 0);

    // The same letters apart leave gaps, so the check sees a break where there is one.
    QString apart;
    for (QChar letter : mongol)
        apart += QString(letter) + " ";
    const QImage letters = paintVertical(apart.trimmed());
    EXPECT_GT(blankRows(letters, inkRect(letters)), 5);
}

// `middle` painted at (10, 10) between two Mongolian words, with the places of the first word
// and of `middle` in the image.
struct BetweenWords {
    QImage image;
    QRectF word;
    QRectF middle;
};

BetweenWords paintBetweenWords(const QString &middle)
{
    const QString text = mongol + middle + mongol;
    MongolTextPainter painter(TextSpan{text, bundledStyle(fontSize), {}});
    painter.layout();
    const int at = int(mongol.size());
    const std::vector<QRectF> wordBoxes = painter.getBoxesForSelection({0, at});
    const std::vector<QRectF> middleBoxes =
        painter.getBoxesForSelection({at, at + int(middle.size())});
    EXPECT_EQ(middleBoxes.size(), 1u);
    BetweenWords result{transparentCanvas(400, 600), wordBoxes.at(0).translated(10, 10),
                        middleBoxes.empty() ? QRectF() : middleBoxes[0].translated(10, 10)};
    QPainter canvas(&result.image);
    painter.paint(canvas, {10, 10});
    return result;
}

TEST(VerticalRenderingTest, IdeographStandsUprightAmongMongolian)
{
    // U+4E00 is one horizontal stroke: upright it is wide and flat, on its side tall and thin.
    const QString ideograph = QString::fromUtf8("一");
    const QRect alone = inkRect(paintVertical(ideograph));
    ASSERT_FALSE(alone.isNull());
    EXPECT_GT(alone.width(), 3 * alone.height());

    // Between two Mongolian words it stands upright in its own stretch of the column.
    const BetweenWords painted = paintBetweenWords(ideograph);
    const QImage &image = painted.image;
    // Its stroke lies in the middle of that stretch, clear of the words on either side (whose
    // first and last letters may reach a few pixels past their own advance).
    const QRectF place = painted.middle;
    const QRect inner = place.adjusted(0, 4, 0, -4).toAlignedRect();
    const QRect stroke = inkRect(image, inner);
    ASSERT_FALSE(stroke.isNull());
    EXPECT_GT(stroke.width(), 3 * stroke.height());
    EXPECT_NEAR(stroke.width(), alone.width(), 1);
    EXPECT_NEAR(stroke.center().y(), place.center().y(), 0.15 * place.height());
}

// The horizontal middle of the ink inside `area`.
double inkCentreX(const QImage &image, QRect area)
{
    const QRect ink = inkRect(image, area);
    return ink.isNull() ? -1000.0 : (ink.left() + ink.right() + 1) / 2.0;
}

TEST(VerticalRenderingTest, UprightCharactersShareTheCentreLineOfTheTextOnItsSide)
{
    // As in a browser's vertical layout: the ink of an ideograph is centred across the column
    // on the same line as the ink of the Mongolian words around it (about 0.24 em apart once).
    for (const QString &upright :
         {QString::fromUtf8("中"), QString::fromUtf8("國"), QString::fromUtf8("한")}) {
        SCOPED_TRACE(upright.toStdString());
        const BetweenWords painted = paintBetweenWords(upright);
        const double wordCentre =
            inkCentreX(painted.image, painted.word.adjusted(-10, 4, 10, -4).toAlignedRect());
        const double uprightCentre =
            inkCentreX(painted.image, painted.middle.adjusted(-10, 4, 10, -4).toAlignedRect());
        EXPECT_LE(std::abs(uprightCentre - wordCentre), 0.1 * fontSize);
    }
}

TEST(VerticalRenderingTest, ColourEmojiStandUprightEachAsOneUnit)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "the colour-emoji font (fonts-noto-color-emoji) is not installed";
    const QString emoji[] = {QString::fromUtf8("😀"), QString::fromUtf8("👍🏽"),
                             QString::fromUtf8("👨‍👩‍👧"), QString::fromUtf8("🇲🇳"),
                             QString::fromUtf8("❤️")};
    for (const QString &picture : emoji) {
        SCOPED_TRACE(picture.toStdString());
        const BetweenWords painted = paintBetweenWords(picture);
        const QImage &image = painted.image;
        const QRectF place = painted.middle;
        ASSERT_FALSE(place.isNull());
        // One picture of about an em, standing in its own place: not a hand and a separate
        // skin-tone square two columns long.
        const QRect ink = inkRect(image, place.adjusted(-10, 0, 10, 0).toAlignedRect());
        ASSERT_FALSE(ink.isNull());
        EXPECT_LE(ink.height(), place.height() + 1);
        EXPECT_LE(ink.height(), 1.4 * fontSize);
        EXPECT_LE(ink.width(), 1.4 * fontSize);
        EXPECT_GE(ink.top(), place.top() - 1);
        int coloured = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                coloured += pixel.alpha() > 128 && pixel.hsvSaturation() > 80 ? 1 : 0;
            }
        if (picture != QString::fromUtf8("👨‍👩‍👧")) // drawn in greys by this font
            EXPECT_GT(coloured, 100);
    }

    // Digits keep their own font: the colour-emoji font has them too, each an em wide or more.
    MongolTextPainter digits(TextSpan{QStringLiteral("2026"), bundledStyle(fontSize), {}});
    digits.layout();
    EXPECT_LT(digits.maxIntrinsicHeight(), 4 * 0.8 * fontSize);
}

QString udhrArticle1()
{
    QFile file(QStringLiteral(QUILVANE_TEST_DATA_DIR "/udhr_khk_mong_article1.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

TEST(VerticalRenderingTest, SpacesHangSoAColumnHoldsAsManyWordsAsTheirLettersAllow)
{
    const QString text = udhrArticle1();
    ASSERT_FALSE(text.isEmpty());
    // 400 pixels at the usual sizes, and more heights, so that some column ends where a word's
    // letters fit and its space does not.
    std::vector<std::pair<double, double>> cases; // font size, height
    for (const double size : {16.0, 20.0, 22.0, 24.0, 28.0, 32.0})
        cases.emplace_back(size, 400.0);
    for (double height = 150.0; height <= 600.0; height += 13.0)
        cases.emplace_back(24.0, height);
    for (const auto &[size, height] : cases) {
        SCOPED_TRACE(QString("%1 px at %2").arg(size).arg(height).toStdString());
        const TextStyle style = bundledStyle(size);
        // The columns the words need when only their letters count at a column's end.
        const auto lengthOf = [&](const QString &piece) {
            MongolTextPainter measure(TextSpan{piece, style, {}});
            measure.layout();
            return measure.maxIntrinsicHeight();
        };
        const double space = lengthOf(mongol + " ") - lengthOf(mongol);
        int needed = 0;
        double extent = 0.0;
        for (const QString &word : text.split(u' ')) {
            const double length = lengthOf(word);
            if (needed == 0 || (extent > 0.0 && extent + length > height)) {
                ++needed;
                extent = 0.0;
            }
            extent += length + space;
        }

        MongolTextPainter painter(TextSpan{text, style, {}});
        painter.layout(0.0, height);
        QImage image = transparentCanvas(int(painter.width()) + 20, int(height) + 20);
        QPainter canvas(&image);
        painter.paint(canvas, {10, 10});
        canvas.end();
        // Every column holds ink: none is only a space.
        EXPECT_EQ(inkColumns(image).size(), std::size_t(needed));
        EXPECT_EQ(painter.computeLineMetrics().size(), std::size_t(needed));
        // The caret after the space that ends a column stays inside the column.
        for (int offset = 0; offset < text.size(); ++offset) {
            const TextRange line = painter.getLineBoundary({offset, TextAffinity::downstream});
            const QPointF caret = painter.getOffsetForCaret({line.end, TextAffinity::upstream});
            EXPECT_LE(caret.y(), height) << line.end;
        }
    }
}

TEST(VerticalRenderingTest, BoxesAndPositionsLieOnTheInkForEveryAlignment)
{
    // Two columns of different lengths, each aligned on its own.
    const QString first = mongol;
    const QString second = QString::fromUtf8("ᠪᠢᠴᠢᠭ ᠦᠰᠦᠭ");
    const QString text = first + "\n" + second;
    const double height = 300.0;
    const struct {
        MongolTextAlign align;
        double room; // where the columns' text lies, as a share of the room left
    } cases[] = {
        {MongolTextAlign::top, 0.0},
        {MongolTextAlign::center, 0.5},
        {MongolTextAlign::bottom, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(toString(c.align).toStdString());
        MongolTextPainter painter(TextSpan{text, bundledStyle(30), {}}, {c.align});
        // A height range, as a widget gives it: the text is laid out at the maximum.
        painter.layout(0.0, height);
        QImage image = transparentCanvas(300, 340);
        QPainter canvas(&image);
        painter.paint(canvas, {10, 10});
        canvas.end();
        const TextRange ranges[] = {{0, int(first.size())},
                                    {int(first.size()) + 1, int(text.size())}};
        for (const TextRange &range : ranges) {
            const std::vector<QRectF> boxes = painter.getBoxesForSelection(range);
            ASSERT_EQ(boxes.size(), 1u);
            const QRectF box = boxes[0].translated(10, 10);
            const QRect ink = inkRect(image, QRect(int(box.left()), 0, int(box.width()), 340));
            ASSERT_FALSE(ink.isNull());
            // Glyphs may reach a few pixels past their advance.
            EXPECT_NEAR(ink.top(), box.top(), 4.0);
            EXPECT_NEAR(ink.bottom() + 1, box.bottom(), 4.0);
            // Aligned within the painter's height, the extent of the longest column.
            EXPECT_NEAR(box.top() - 10, c.room * (painter.height() - box.height()), 1.0);
            // A click in the middle of the ink lands in the text it shows.
            const TextPosition hit =
                painter.getPositionForOffset(QPointF(ink.center()) - QPointF(10, 10));
            EXPECT_GT(hit.offset, range.start);
            EXPECT_LT(hit.offset, range.end);
            const QPointF caret = painter.getOffsetForCaret({range.start});
            EXPECT_NEAR(caret.y() + 10, box.top(), 1e-6);
        }
    }
}

TEST(VerticalRenderingTest, BoxesAndPositionsFollowJustifiedWords)
{
    // A column of two words spread over 300 pixels, then a last column that is not.
    const QString firstWord = mongol + " ";
    const QString text = firstWord + QString::fromUtf8("ᠪᠢᠴᠢᠭ\nᠦᠰᠦᠭ");
    const TextRange secondWord{int(firstWord.size()), int(text.indexOf(u'\n'))};
    MongolTextPainter painter(TextSpan{text, bundledStyle(30), {}}, {MongolTextAlign::justify});
    painter.layout(300.0, 300.0);
    QImage image = transparentCanvas(300, 340);
    QPainter canvas(&image);
    painter.paint(canvas, {10, 10});
    canvas.end();
    const std::vector<QRectF> boxes = painter.getBoxesForSelection(secondWord);
    ASSERT_EQ(boxes.size(), 1u);
    const QRectF box = boxes[0].translated(10, 10);
    EXPECT_NEAR(box.bottom(), 310.0, 1.0); // spread to the end of the column
    const QRect ink =
        inkRect(image, QRectF(box.left(), box.top() - 3, box.width(), 340).toAlignedRect());
    EXPECT_NEAR(ink.top(), box.top(), 4.0);
    const TextPosition hit = painter.getPositionForOffset(QPointF(ink.center()) - QPointF(10, 10));
    EXPECT_GT(hit.offset, secondWord.start);
    EXPECT_LT(hit.offset, secondWord.end);
}

TEST(VerticalRenderingTest, SecondColumnStartsRightOfTheFirst)
{
    const QImage image = paintVertical(mongol + "\n" + mongol);
    const auto columns = inkColumns(image);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_GT(columns[1].first, columns[0].second);
    // Both columns start at the top and look alike.
    const QRect first =
        inkRect(image, QRect(columns[0].first, 0, columns[0].second - columns[0].first + 1, 400));
    const QRect second =
        inkRect(image, QRect(columns[1].first, 0, columns[1].second - columns[1].first + 1, 400));
    EXPECT_EQ(first.top(), second.top());
    EXPECT_EQ(first.size(), second.size());

    // A soft wrap does the same when the height holds one word.
    const auto measured = testing::buildParagraph({{mongol + " ", bundledStyle(fontSize)}});
    measured->layout({testing::unbounded});
    const double oneWord = measured->maxIntrinsicHeight();
    MongolTextPainter wrapped(TextSpan{mongol + " " + mongol, bundledStyle(fontSize), {}});
    wrapped.layout(0.0, oneWord);
    EXPECT_EQ(wrapped.computeLineMetrics().size(), 2u);
}

} // namespace
} // namespace quilvane
