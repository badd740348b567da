// Typing, clicking and scrolling while a long text is still being laid out in the background do
// what they do once it is laid out.
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/editable_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <chrono>

namespace quilvane {
namespace {

using testing::EditableFixture;

// Some 60 000 code units of words that differ (shaped runs are cached across tests, so repeated
// words would be laid out at once): far more than is laid out at first.
QString longText()
{
    quint32 seed = 2026;
    const auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(bound));
    };
    QString text;
    while (text.size() < 60000) {
        const int letters = 3 + next(8);
        for (int i = 0; i < letters; ++i)
            text += QChar(char16_t(0x1820 + next(0x23)));
        text += next(25) == 0 ? u'\n' : u' ';
        if (next(60) == 0)
            text += QString::fromUtf8("中文 ");
    }
    return text;
}

void finishLayout(EditableFixture &field)
{
    while (
        field.render().continueLayout(std::chrono::steady_clock::now() + std::chrono::hours(1))) {}
}

void wheel(EditableFixture &field, int notches)
{
    QWheelEvent event(QPointF(50, 50), field.widget->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(field.widget.get(), &event);
}

void type(EditableFixture &field, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field.widget.get(), &event);
    EditableFixture::settle();
}

struct Observed {
    QString text;
    TextSelection selection;
    double scrollOffset;
    QRectF caret;
    QImage image;

    friend bool operator==(const Observed &, const Observed &) = default;
};

Observed observe(EditableFixture &field)
{
    field.widget->update();
    EditableFixture::settle();
    const TextSelection selection = field.controller.selection();
    const QRectF caret = field.render().getLocalRectForCaret(selection.extent());
    QImage image = field.widget->grab().toImage();
    // The caret blinks on its own clock in each field.
    QPainter(&image).fillRect(caret.adjusted(-2, -2, 2, 2), Qt::magenta);
    return {field.controller.text(), selection, field.render().scrollOffset(), caret, image};
}

TEST(MongolEditableTextBackgroundLayoutTest, EditingWhileLaidOutInTheBackgroundEqualsAfterwards)
{
    // A document opens with the caret at its start.
    const QString text = longText();
    EditableFixture during({}, {300, 240});
    EditableFixture after({}, {300, 240});
    for (EditableFixture *field : {&during, &after}) {
        field->controller.setValue({text, TextSelection::collapsed(0), TextRange::empty()});
        field->focus();
    }
    ASSERT_TRUE(during.render().hasPendingLayout());
    ASSERT_TRUE(during.state().isBackgroundLayoutActive());
    finishLayout(after);
    ASSERT_FALSE(after.render().hasPendingLayout());
    const double firstWidth = during.render().maxScrollExtent();

    ASSERT_LT(firstWidth + 3000, after.render().maxScrollExtent());

    const struct {
        const char *name;
        std::function<void(EditableFixture &)> act;
    } steps[] = {
        {"scroll past what is laid out",
         [&](EditableFixture &f) { wheel(f, int(firstWidth + 3000) / 60); }},
        {"click a column",
         [](EditableFixture &f) {
             QTest::mouseClick(f.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 60));
             EditableFixture::settle();
         }},
        {"type a letter", [](EditableFixture &f) { type(f, QString::fromUtf8("ᠠ")); }},
        {"move to the next column",
         [](EditableFixture &f) { QTest::keyClick(f.widget.get(), Qt::Key_Right); }},
        {"page forward",
         [](EditableFixture &f) { QTest::keyClick(f.widget.get(), Qt::Key_PageDown); }},
        {"go to the end",
         [](EditableFixture &f) {
             QTest::keyClick(f.widget.get(), Qt::Key_End, Qt::ControlModifier);
         }},
        {"type at the end", [](EditableFixture &f) { type(f, QString::fromUtf8(" ᠡ")); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act(during);
        step.act(after);
        finishLayout(after); // a rebuild after typing leaves columns to lay out again
        const Observed seen = observe(during);
        const Observed expected = observe(after);
        EXPECT_EQ(seen.text, expected.text);
        EXPECT_EQ(seen.selection, expected.selection);
        EXPECT_EQ(seen.scrollOffset, expected.scrollOffset);
        EXPECT_EQ(seen.caret, expected.caret);
        EXPECT_TRUE(seen.image == expected.image);
    }
    // Left alone, the background work finishes and the scroll extent settles.
    for (int i = 0; i < 2000 && during.state().isBackgroundLayoutActive(); ++i)
        QApplication::processEvents();
    EXPECT_FALSE(during.render().hasPendingLayout());
    EXPECT_EQ(during.render().maxScrollExtent(), after.render().maxScrollExtent());
}

} // namespace
} // namespace quilvane
