/*
 * Exposes a MongolRichText to assistive tools. It reads the plain text from the widget anew on
 * each text query and asks the render paragraph for character boxes and hit tests; selection,
 * caret and attributes are fixed empty answers.
 */
#include "vertical_text/widgets/mongol_rich_text_accessible.h"

#include "vertical_text/render/mongol_render_paragraph.h"
#include "vertical_text/widgets/mongol_rich_text.h"

#include <algorithm>

namespace quilvane {

MongolRichTextAccessible::MongolRichTextAccessible(MongolRichText *widget)
    : QAccessibleWidget(widget, QAccessible::StaticText)
{
}

MongolRichText *MongolRichTextAccessible::richText() const
{
    return static_cast<MongolRichText *>(widget());
}

QString MongolRichTextAccessible::plainText() const
{
    return richText()->text().toPlainText();
}

void *MongolRichTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Text queries are served by this same object through its second base class.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MongolRichTextAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return plainText();
    return QAccessibleWidget::text(type);
}

QAccessible::State MongolRichTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
}

// Every selection index reports the empty range from 0 to 0.
void MongolRichTextAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString MongolRichTextAccessible::text(int startOffset, int endOffset) const
{
    const QString text = plainText();
    // Offsets are clamped so any request yields a valid slice: with 5 characters, 3 to 10 gives 2
    // characters and 4 to 2 gives none.
    startOffset = std::clamp(startOffset, 0, int(text.size()));
    endOffset = std::clamp(endOffset, startOffset, int(text.size()));
    return text.mid(startOffset, endOffset - startOffset);
}

int MongolRichTextAccessible::characterCount() const
{
    return int(plainText().size());
}

QRect MongolRichTextAccessible::characterRect(int offset) const
{
    MongolRichText *widget = richText();
    const std::vector<QRectF> boxes =
        widget->renderParagraph().getBoxesForSelection({offset, offset + 1});
    if (boxes.empty())
        return {};
    const QRectF &local = boxes.front();
    return QRect(widget->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

int MongolRichTextAccessible::offsetAtPoint(const QPoint &point) const
{
    MongolRichText *widget = richText();
    const QPoint local = widget->mapFromGlobal(point);
    // A point outside the widget, or any point over an empty text, has no character and is
    // reported as -1.
    if (!widget->rect().contains(local) || characterCount() == 0)
        return -1;
    return widget->renderParagraph().getPositionForOffset(local).offset;
}

// No styled runs are reported, so the range collapses to the queried offset.
QString MongolRichTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

} // namespace quilvane
