#include "vertical_text/widgets/mongol_editable_text_widget.h"

#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/editable_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QPixmap>
#include <QTest>

namespace quilvane {
namespace {

using testing::EditableFixture;

const QString sample = QString::fromUtf8(
    "ᠬᠦᠮᠦᠨ ᠪᠦᠷ ᠲᠥᠷᠥᠵᠦ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ ᠡᠷᠬᠡ ᠴᠢᠯᠥᠭᠡ ᠲᠡᠢ᠂ ᠠᠳᠠᠯᠢᠬᠠᠨ ᠨᠡᠷ᠎ᠡ ᠬᠦᠨᠳᠦ ᠲᠡᠢ᠂ "
    "ᠢᠵᠢᠯ ᠡᠷᠬᠡ ᠲᠡᠢ ᠪᠠᠢᠠᠭ᠃");

int countPixels(const QImage &image, QRect area, const std::function<bool(QColor)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

TEST(MongolEditableTextWidgetTest, PaintsTextSelectionAndCaret)
{
    EditableFixture field(sample, {260, 220});
    field.focus();
    field.controller.setSelection({6, 18});
    EditableFixture::settle();
    const QImage selected = field.widget->grab().toImage();

    field.controller.setSelection(TextSelection::collapsed(30));
    EditableFixture::settle();
    field.state().ensureLayout();
    const QRectF caret = field.render().getLocalRectForCaret({30});
    const QImage withCaret = field.widget->grab().toImage();

    const QString folder = qEnvironmentVariable("QUILVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        selected.save(QDir(folder).filePath("editable_selection.png"));
        withCaret.save(QDir(folder).filePath("editable_caret.png"));
    }

    const auto isInk = [](QColor c) { return c.value() < 100 && c.alpha() > 200; };
    EXPECT_GT(countPixels(withCaret, withCaret.rect(), isInk), 200) << "text is painted";
    const auto isHighlight = [](QColor c) { return c.blue() > 180 && c.red() < 200; };
    EXPECT_GT(countPixels(selected, selected.rect(), isHighlight), 100) << "selection";
    const auto isCaret = [](QColor c) { return c.red() > 200 && c.green() < 80; };
    const QRect caretPixels = caret.toAlignedRect().intersected(withCaret.rect());
    EXPECT_GT(countPixels(withCaret, caretPixels, isCaret), 10) << "caret at its rectangle";
}

} // namespace
} // namespace quilvane
