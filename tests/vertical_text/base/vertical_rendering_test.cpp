// What a reader sees when vertical text is painted: Mongolian lies on its side and joins,
// ideographs stand upright, and columns follow each other to the right.
#include "vertical_text/base/mongol_text_painter.h"

#include "vertical_text/base/paragraph_test_support.h"
#include "vertical_text/base/ink.h"

#include <gtest/gtest.h>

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
    const double toClockwise = difference(vertical.copy(QRect({}, common)),
                                          clockwise.copy(QRect({}, common)));
    const double toAnticlockwise = difference(vertical.copy(QRect({}, common)),
                                              anticlockwise.copy(QRect({}, common)));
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

TEST(VerticalRenderingTest, IdeographStandsUprightAmongMongolian)
{
    // U+4E00 is one horizontal stroke: upright it is wide and flat, on its side tall and thin.
    const QString ideograph = QString::fromUtf8("一");
    const QRect alone = inkRect(paintVertical(ideograph));
    ASSERT_FALSE(alone.isNull());
    EXPECT_GT(alone.width(), 3 * alone.height());

    // Between two Mongolian words it stands upright in its own stretch of the column.
    const QString text = mongol + ideograph + mongol;
    MongolTextPainter painter(TextSpan{text, bundledStyle(fontSize), {}});
    painter.layout();
    const int at = int(mongol.size());
    const std::vector<QRectF> ideographBoxes = painter.getBoxesForSelection({at, at + 1});
    ASSERT_EQ(ideographBoxes.size(), 1u);
    QImage image = transparentCanvas(400, 400);
    QPainter canvas(&image);
    painter.paint(canvas, {10, 10});
    canvas.end();
    // Its stroke lies in the middle of that stretch, clear of the words on either side (whose
    // first and last letters may reach a few pixels past their own advance).
    const QRectF place = ideographBoxes[0].translated(10, 10);
    const QRect inner = place.adjusted(0, 4, 0, -4).toAlignedRect();
    const QRect stroke = inkRect(image, inner);
    ASSERT_FALSE(stroke.isNull());
    EXPECT_GT(stroke.width(), 3 * stroke.height());
    EXPECT_NEAR(stroke.width(), alone.width(), 1);
    EXPECT_NEAR(stroke.center().y(), place.center().y(), 0.15 * place.height());
}

TEST(VerticalRenderingTest, SecondColumnStartsRightOfTheFirst)
{
    const QImage image = paintVertical(mongol + "\n" + mongol);
    const auto columns = inkColumns(image);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_GT(columns[1].first, columns[0].second);
    // Both columns start at the top and look alike.
    const QRect first = inkRect(image, QRect(columns[0].first, 0, columns[0].second - columns[0].first + 1, 400));
    const QRect second = inkRect(image, QRect(columns[1].first, 0, columns[1].second - columns[1].first + 1, 400));
    EXPECT_EQ(first.top(), second.top());
    EXPECT_EQ(first.size(), second.size());

    // A soft wrap does the same when the height holds one word.
    const double oneWord = testing::layoutParagraph(mongol + " ", testing::unbounded)->maxIntrinsicHeight();
    MongolTextPainter wrapped(TextSpan{mongol + " " + mongol, bundledStyle(fontSize), {}});
    wrapped.layout(0.0, oneWord);
    EXPECT_EQ(wrapped.computeLineMetrics().size(), 2u);
}

} // namespace
} // namespace quilvane
