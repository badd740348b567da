/*
 * Checks the decoration pieces around a vertical input: the sideline border that paints one line
 * down the right edge, the padding the decorator leaves around its child, how focus and hover
 * change the resolved border, and the hint that fades as the field fills. Border tests paint into
 * a small transparent image and read which columns hold ink. Decorator tests show a real
 * MongolInputDecorator and inspect the child's geometry or the hint's opacity.
 */
#include "vertical_text/widgets/mongol_input_decorator.h"

#include "vertical_text/widgets/mongol_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

namespace quilvane {
namespace {

// A decoration with one thing changed from the defaults.
InputDecoration decorationWith(const std::function<void(InputDecoration &)> &change)
{
    InputDecoration decoration;
    change(decoration);
    return decoration;
}

// Columns of the image that hold ink, as (first, last) x; (-1, -1) when none.
std::pair<int, int> inkedColumns(const QImage &image)
{
    // Scans column by column and breaks at the first inked pixel in each. A 1-wide line at x = 39
    // yields (39, 39).
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

QImage paintBorder(const SidelineInputBorder &border)
{
    // A transparent 40 × 30 image, so any nonzero alpha is border ink.
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    border.paint(painter, QRectF(0, 0, 40, 30));
    return image;
}

TEST(SidelineInputBorderTest, DrawsOneLineDownTheRightEdgeInsideTheField)
{
    const QImage plain = paintBorder(SidelineInputBorder());
    EXPECT_EQ(inkedColumns(plain), std::make_pair(39, 39)) << "1 wide, at the right edge";
    EXPECT_EQ(QColor(plain.pixel(39, 15)), QColor(Qt::black));
    EXPECT_EQ(qAlpha(plain.pixel(39, 0)), 255) << "the line runs the full height";
    EXPECT_EQ(qAlpha(plain.pixel(39, 29)), 255);

    const QImage wide = paintBorder(SidelineInputBorder({Qt::red, 2.0}));
    // A width of 2 grows the line inward from the right edge, covering columns 38 and 39.
    EXPECT_EQ(inkedColumns(wide), std::make_pair(38, 39));

    EXPECT_EQ(inkedColumns(paintBorder(SidelineInputBorder(BorderSide::none()))),
              std::make_pair(-1, -1));
    // Only the right margin is taken, and it equals the line's width.
    EXPECT_EQ(SidelineInputBorder().dimensions(), QMarginsF(0, 0, 1, 0));
    EXPECT_EQ(SidelineInputBorder({Qt::black, 1.0}, 9, 9), SidelineInputBorder())
        << "corners are not compared";
    // The colour takes part in equality.
    EXPECT_FALSE(SidelineInputBorder({Qt::red, 1.0}) == SidelineInputBorder());
}

TEST(MongolInputDecoratorTest, PadsTheInputByTheDecoration)
{
    // Normal leaves 12 on the left and right, dense 8, collapsed none, and an explicit
    // contentPadding is used unchanged.
    const struct {
        const char *name;
        InputDecoration decoration;
        QMarginsF padding;
    } cases[] = {
        {"normal", {}, {12, 0, 12, 0}},
        {"dense", decorationWith([](auto &d) { d.isDense = true; }), {8, 0, 8, 0}},
        {"collapsed", decorationWith([](auto &d) { d.isCollapsed = true; }), {0, 0, 0, 0}},
        {"given",
         decorationWith([](auto &d) { d.contentPadding = QMarginsF(8, 12, 8, 12); }),
         {8, 12, 8, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(effectiveContentPadding(c.decoration), c.padding);
        auto *input = new QWidget; // the decorator takes it as its child
        MongolInputDecorator decorator(input, c.decoration);
        decorator.resize(100, 200);
        decorator.show();
        // The child fills the decorator minus the padding: for normal, 100 × 200 less 12 at each
        // side gives x 12, width 76, height 200.
        EXPECT_EQ(input->geometry(),
                  QRectF(0, 0, 100, 200).marginsRemoved(c.padding).toAlignedRect());
    }
}

TEST(MongolInputDecoratorTest, FocusWidensTheBorderInThePrimaryColour)
{
    const DecoratorColors colors;
    // The arguments after the decoration read as focused, then hovered, as the test's names and
    // messages use them.
    const SidelineInputBorder idle = resolvedBorder({}, false, false, colors);
    EXPECT_EQ(idle.side().width, 1.0);
    EXPECT_EQ(idle.side().color.alpha(), 97);
    const SidelineInputBorder focused = resolvedBorder({}, true, false, colors);
    EXPECT_EQ(focused.side().width, 2.0);
    EXPECT_EQ(focused.side().color, colors.primary);
    EXPECT_NE(resolvedBorder({}, false, true, colors).side().color, idle.side().color)
        << "hovering blends the line towards the hover colour";
    const InputDecoration noBorder =
        decorationWith([](auto &d) { d.border = SidelineInputBorder(BorderSide::none()); });
    // A border of none stays undrawn even while focused and hovered.
    EXPECT_FALSE(resolvedBorder(noBorder, true, true, colors).side().drawn);
}

TEST(MongolInputDecoratorTest, TheHintShowsWhileEmptyAndFadesOutQuickly)
{
    MongolInputDecorator decorator(new QWidget, decorationWith([](auto &d) {
                                       d.hintText = u"ᠬᠠᠢᠬᠤ"_qs;
                                       d.isDense = true;
                                   }));
    decorator.resize(60, 200);
    decorator.show();
    EXPECT_TRUE(decorator.hint()->isVisible());
    EXPECT_EQ(decorator.hint()->plainText(), u"ᠬᠠᠢᠬᠤ"_qs);
    EXPECT_EQ(decorator.hintOpacity(), 1.0);
    EXPECT_EQ(decorator.hintFadeDuration(), 20) << "quickly: 20 ms";
    decorator.setEmpty(false);
    // Filling the field starts the fade to 0; QTRY polls for up to 200 ms, well past the 20 ms
    // fade.
    QTRY_COMPARE_WITH_TIMEOUT(decorator.hintOpacity(), 0.0, 200);
    decorator.setEmpty(true);
    QTRY_COMPARE_WITH_TIMEOUT(decorator.hintOpacity(), 1.0, 200);

    MongolInputDecorator withoutHint(new QWidget, {});
    // Without hint text the hint stays hidden.
    EXPECT_FALSE(withoutHint.hint()->isVisibleTo(&withoutHint));
}

} // namespace
} // namespace quilvane
