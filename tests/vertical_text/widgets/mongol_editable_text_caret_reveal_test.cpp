// After a caret move the caret's whole column is in view: columns may be cut at the box's edges,
// but never the one the caret is in.
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/editable_test_support.h"

#include <gtest/gtest.h>

#include <QTest>

namespace quilvane {
namespace {

using testing::EditableFixture;

constexpr int boxWidth = 250;

// Left and right edges, in the box, of the column that holds the caret.
std::pair<double, double> caretColumn(EditableFixture &f)
{
    const QRectF caret = f.render().getLocalRectForCaret(f.controller.selection().extent());
    double left = -f.render().scrollOffset();
    for (const MongolLineMetrics &line : f.render().computeLineMetrics()) {
        if (caret.center().x() < left + line.width)
            return {left, left + line.width};
        left += line.width;
    }
    return {left, left};
}

TEST(MongolEditableTextCaretRevealTest, TheCaretsColumnIsWholeAfterEveryMove)
{
    // Columns of two thicknesses: upright ideographs make a column thicker.
    QString text;
    for (int i = 0; i < 30; ++i)
        text +=
            i % 3 == 0 ? QStringLiteral("ᠮᠣᠩᠭᠣᠯ 中文字 ᠪᠢᠴᠢᠭ\n") : QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ\n");
    EditableFixture f(text, {boxWidth, 200});
    f.focus();
    double furthest = 0.0;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
        for (int step = 0; step < 40; ++step) {
            QTest::keyClick(f.widget.get(), key);
            EditableFixture::settle();
            furthest = std::max(furthest, f.render().scrollOffset());
            const auto [left, right] = caretColumn(f);
            EXPECT_GE(left, -0.5) << "key " << key << ", step " << step;
            EXPECT_LE(right, boxWidth + 0.5) << "key " << key << ", step " << step;
        }
    }
    EXPECT_GT(furthest, 2.0 * boxWidth) << "the moves scrolled through the text";
}

} // namespace
} // namespace quilvane
