/*
 * Checks how MongolRichText sizes itself: at a given height it asks for the width its columns
 * need, through widthForHeight and its size hint. Inside a resizable horizontal scroll area it
 * takes the viewport's height and grows to the right, and the hints must settle rather than keep
 * resizing. In a row layout its width follows whole columns of a known thickness, and painting
 * must still show columns after scrolling far right.
 */
#include "vertical_text/widgets/mongol_rich_text.h"

#include "vertical_text/base/paragraph_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace quilvane {
namespace {

using testing::bundledStyle;
using testing::lengthOf;
using testing::thicknessOf;

// The trailing space makes words(count) a string of count separate words.
const QString word = QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ");

QString words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += word;
    return text;
}

TextSpan span(const QString &text)
{
    return TextSpan{text, bundledStyle(), {}};
}

// Counts resizes, to show that hints settle instead of resizing the widget without end.
class ResizeCounter : public QObject {
public:
    int resizes = 0;
    // Returns false so every event still reaches the text; it only counts resizes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++resizes;
        return false;
    }
};

void settle()
{
    // Ten rounds let chained layout and resize events finish before anything is measured.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

TEST(MongolRichTextTest, GrowsToTheRightInsideAHorizontalScrollArea)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *text = new MongolRichText(span(words(40)));
    area.setWidget(text);
    area.resize(300, 240);
    area.show();
    settle();

    // Installed only after the first settle: any resize from here on would mean the hints keep
    // feeding back into the size.
    ResizeCounter counter;
    text->installEventFilter(&counter);
    settle();
    EXPECT_EQ(counter.resizes, 0) << "the hints did not settle";

    // The text takes the viewport's height and as much width as its columns need there.
    const int viewportHeight = area.viewport()->height();
    EXPECT_EQ(text->height(), viewportHeight);
    EXPECT_EQ(text->width(), text->widthForHeight(viewportHeight));
    EXPECT_GT(text->width(), area.viewport()->width());
    // The scroll range is exactly the overflow: the text's width less the viewport's.
    EXPECT_EQ(area.horizontalScrollBar()->maximum(), text->width() - area.viewport()->width());

    // Taller means fewer columns: once they fit, the text just fills the viewport.
    area.resize(300, 480);
    settle();
    EXPECT_LT(text->widthForHeight(text->height()), area.viewport()->width());
    // A resizable scroll area never makes the widget narrower than the viewport, so the width
    // clamps to it.
    EXPECT_EQ(text->width(), area.viewport()->width());
    EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
}

TEST(MongolRichTextTest, ScrolledFarRightStillPaintsTheColumnsInView)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    // Two hundred words overflow by more than 1000 pixels, so the three positions checked below
    // differ.
    auto *text = new MongolRichText(span(words(200)));
    area.setWidget(text);
    area.resize(300, 200);
    area.show();
    settle();
    ASSERT_GT(area.horizontalScrollBar()->maximum(), 1000);
    for (int position :
         {0, area.horizontalScrollBar()->maximum() / 2, area.horizontalScrollBar()->maximum()}) {
        SCOPED_TRACE(position);
        area.horizontalScrollBar()->setValue(position);
        settle();
        const QImage view = area.viewport()->grab().toImage();
        // The bottom-right pixel is taken as background; a column counts as inked if any of its
        // pixels differs.
        const QRgb background = view.pixel(view.width() - 1, view.height() - 1);
        int inkColumns = 0;
        for (int x = 0; x < view.width(); ++x) {
            bool ink = false;
            for (int y = 0; y < view.height() && !ink; ++y)
                ink = view.pixel(x, y) != background;
            inkColumns += ink ? 1 : 0;
        }
        EXPECT_GT(inkColumns, view.width() / 3);
    }
}

TEST(MongolRichTextTest, TellsItsLayoutTheWidthForItsHeight)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    auto *text = new MongolRichText(span(words(6)));
    row->addWidget(text);
    row->addStretch();
    // A column exactly two words long, so six words make three columns and ten make five, each one
    // word thick.
    const int column = int(std::ceil(lengthOf(word) * 2));
    // The stretch beside the text keeps it from taking the whole 600 pixels, so its width is its
    // own width for this height.
    window.resize(600, column);
    window.show();
    settle();
    EXPECT_EQ(text->height(), column);
    EXPECT_EQ(text->width(), int(std::ceil(3 * thicknessOf(word))));

    // More text needs more columns at the same height.
    text->setText(span(words(10)));
    settle();
    EXPECT_EQ(text->width(), int(std::ceil(5 * thicknessOf(word))));

    // An empty text asks for no room.
    text->setText(span(""));
    // Checked without settling: the hint changes as soon as the text does.
    EXPECT_EQ(text->sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace quilvane
