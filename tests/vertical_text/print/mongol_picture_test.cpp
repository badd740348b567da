#include "vertical_text/print/mongol_picture.h"

#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/paragraph_test_support.h"
#include "vertical_text/base/text_span.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace quilvane {
namespace {

constexpr int pictureHeight = 200;
constexpr int margin = MongolPicture::defaultMargin;

TextStyle blackText()
{
    return testing::bundledStyle(24.0);
}

// Lines of varied length over three stretches, ending with and without a line feed.
QString longText(bool endsWithLineFeed)
{
    const QString words[] = {QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"),
                             QStringLiteral("ᠬᠦᠮᠦᠨ ᠪᠦᠷ ᠲᠥᠷᠥᠵᠦ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ"),
                             QStringLiteral("Latin words 中文 ᠡᠷᠬᠡ")};
    QString text;
    for (int line = 0; text.size() < 2 * textStretchLength + 500; ++line)
        text += words[line % 3].repeated(1 + line % 5) + u'\n';
    if (!endsWithLineFeed)
        text.chop(1);
    return text;
}

// The picture as one layout of the whole text draws it.
QImage drawnWhole(const QString &text, const TextStyle &style)
{
    MongolTextPainter painter(TextSpan{text, style, {}});
    painter.layout(0.0, pictureHeight - 2.0 * margin);
    QImage image(int(std::ceil(painter.width())) + 2 * margin, pictureHeight, QImage::Format_RGB32);
    QPainter onImage(&image);
    onImage.fillRect(image.rect(), Qt::white);
    onImage.setRenderHint(QPainter::Antialiasing);
    onImage.setRenderHint(QPainter::TextAntialiasing);
    painter.paint(onImage, QPointF(margin, margin));
    return image;
}

// Laid out a stretch at a time, the picture is the one a single layout of the whole text gives.
TEST(MongolPictureTest, StretchesDrawTheWholeTextsPicture)
{
    const TextStyle style = blackText();
    for (const bool endsWithLineFeed : {false, true}) {
        const QString text = longText(endsWithLineFeed);
        MongolPicture picture(text, style, pictureHeight);
        const QImage image = picture.toImage(Qt::white);
        const QImage expected = drawnWhole(text, style);
        ASSERT_EQ(image.size(), expected.size()) << "ends with a line feed: " << endsWithLineFeed;
        EXPECT_EQ(image, expected) << "ends with a line feed: " << endsWithLineFeed;
    }
}

// Progress goes forward to twice the text's length (measuring, then drawing); cancelling at any
// report stops the run with no picture.
TEST(MongolPictureTest, ReportsProgressAndCancels)
{
    const QString text = longText(false);
    MongolPicture picture(text, blackText(), pictureHeight);
    std::vector<qsizetype> reports;
    ASSERT_FALSE(picture
                     .toImage(Qt::white,
                              [&](qsizetype done, qsizetype total) {
                                  EXPECT_EQ(total, 2 * text.size());
                                  reports.push_back(done);
                                  return true;
                              })
                     .isNull());
    ASSERT_GE(reports.size(), 6u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), 2 * text.size());

    for (const std::size_t stopAt : {std::size_t(0), reports.size() - 1}) {
        std::size_t seen = 0;
        const auto stop = [&](qsizetype, qsizetype) { return seen++ < stopAt; };
        MongolPicture image(text, blackText(), pictureHeight);
        EXPECT_TRUE(image.toImage(Qt::white, stop).isNull()) << stopAt;
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        seen = 0;
        MongolPicture drawing(text, blackText(), pictureHeight);
        EXPECT_EQ(drawing.writeSvg(svg, Qt::white, {}, stop), PrintOutcome::cancelled) << stopAt;
    }
}

} // namespace
} // namespace quilvane
