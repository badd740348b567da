/*
 * Exposes an editable vertical text widget to Qt accessibility, covering its value, caret,
 * selection, character geometry and editing. Every query reads through editable() to the widget's
 * state and controller, so this object caches nothing. Every change goes through
 * userUpdateTextEditingValue with a keyboard cause, the same path a typed edit takes. Geometry
 * queries return an empty rectangle or -1 until the render object has constraints, and otherwise
 * call ensureLayout first. A line is a laid-out column: columnAt finds the column holding an
 * offset, and the before and after line queries step one column back or forward from it.
 */
#include "vertical_text/widgets/mongol_editable_text_accessible.h"

#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"

#include <algorithm>

namespace quilvane {

MongolEditableTextAccessible::MongolEditableTextAccessible(MongolEditableTextWidget *widget)
    : QAccessibleWidget(widget, QAccessible::EditableText)
{
}

MongolEditableTextWidget *MongolEditableTextAccessible::editable() const
{
    // The static_cast holds because the constructor only accepts a MongolEditableTextWidget and
    // hands it to the base as the widget.
    return static_cast<MongolEditableTextWidget *>(widget());
}

void *MongolEditableTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text and editable-text interfaces are implemented by this object itself, so the same
    // pointer is returned cast to each one.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MongolEditableTextAccessible::text(QAccessible::Text type) const
{
    // Only the Value text comes from the controller; name, description and the other kinds come
    // from the base.
    if (type == QAccessible::Value)
        return editable()->state().controller().text();
    return QAccessibleWidget::text(type);
}

void MongolEditableTextAccessible::setText(QAccessible::Text type, const QString &text)
{
    // In read-only mode a Value write goes to the base instead of the controller, so the text
    // stays unchanged here.
    if (type != QAccessible::Value || editable()->state().config().readOnly) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    // Setting the text leaves the caret at its end.
    editable()->state().userUpdateTextEditingValue(
        {text, TextSelection::collapsed(int(text.size()))}, SelectionChangedCause::keyboard);
}

QAccessible::State MongolEditableTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    // Both flags come from the same config value, so editable and readOnly are always opposite.
    state.editable = !editable()->state().config().readOnly;
    state.readOnly = editable()->state().config().readOnly;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

void MongolEditableTextAccessible::selection(int selectionIndex, int *startOffset,
                                             int *endOffset) const
{
    const TextSelection selection = editable()->state().controller().selection();
    // Only index 0 exists, and a collapsed caret counts as no selection, so both report 0..0.
    if (selectionIndex != 0 || !selection.isValid() || selection.isCollapsed()) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = selection.start();
    *endOffset = selection.end();
}

int MongolEditableTextAccessible::selectionCount() const
{
    const TextSelection selection = editable()->state().controller().selection();
    // Matches selection(): a bare caret gives a count of 0.
    return selection.isValid() && !selection.isCollapsed() ? 1 : 0;
}

void MongolEditableTextAccessible::addSelection(int startOffset, int endOffset)
{
    // Only one selection can exist, so adding one replaces whatever is selected now.
    setSelection(0, startOffset, endOffset);
}

void MongolEditableTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    const TextSelection selection = editable()->state().controller().selection();
    // The selection collapses at its extent, the caret's end: a selection dragged from 8 back to 3
    // leaves the caret at 3.
    setCursorPosition(selection.isValid() ? selection.extentOffset : 0);
}

// The selection index is ignored. Offsets are clamped to 0..length, so (-2, 99) on a 10-character
// text selects 0..10. Start stays the base, so start after end makes a backward selection with the
// caret at endOffset.
void MongolEditableTextAccessible::setSelection(int, int startOffset, int endOffset)
{
    MongolEditableTextState &state = editable()->state();
    TextEditingValue value = state.controller().value();
    const int length = int(value.text.size());
    value.selection = {std::clamp(startOffset, 0, length), std::clamp(endOffset, 0, length),
                       TextAffinity::downstream};
    state.userUpdateTextEditingValue(value, SelectionChangedCause::keyboard);
}

int MongolEditableTextAccessible::cursorPosition() const
{
    const TextSelection selection = editable()->state().controller().selection();
    // An invalid selection reports the caret at 0.
    return selection.isValid() ? selection.extentOffset : 0;
}

void MongolEditableTextAccessible::setCursorPosition(int position)
{
    setSelection(0, position, position);
}

QString MongolEditableTextAccessible::text(int startOffset, int endOffset) const
{
    const QString &text = editable()->state().controller().text();
    startOffset = std::clamp(startOffset, 0, int(text.size()));
    // End is clamped to at least start, so a reversed range gives an empty string instead of a
    // negative length: text(5, 2) returns "".
    endOffset = std::clamp(endOffset, startOffset, int(text.size()));
    return text.mid(startOffset, endOffset - startOffset);
}

int MongolEditableTextAccessible::characterCount() const
{
    return int(editable()->state().controller().text().size());
}

QRect MongolEditableTextAccessible::characterRect(int offset) const
{
    MongolEditableTextWidget *widget = editable();
    MongolEditableTextState &state = widget->state();
    MongolRenderEditable &render = widget->renderEditable();
    // With no constraints there is no layout to measure.
    if (!render.constraints())
        return {};
    state.ensureLayout();
    // The boxes cover the single character at offset. Where there is no box, as at offset ==
    // length, the caret rectangle stands in.
    const std::vector<QRectF> boxes = render.getBoxesForSelection({offset, offset + 1});
    const QRectF local = boxes.empty() ? render.getLocalRectForCaret({offset}) : boxes.front();
    // Only the top-left corner is mapped to screen coordinates; the size is unchanged by the
    // mapping.
    return QRect(widget->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

int MongolEditableTextAccessible::offsetAtPoint(const QPoint &point) const
{
    MongolEditableTextWidget *widget = editable();
    MongolRenderEditable &render = widget->renderEditable();
    if (!render.constraints())
        return -1;
    const QPointF local = widget->mapFromGlobal(point);
    // A point off the widget, or right of the last column, is on no character.
    if (!widget->rect().contains(local.toPoint()))
        return -1;
    widget->state().ensureLayout();
    const int length = characterCount();
    if (length == 0)
        return -1;
    // The last character's box marks the right edge of the last column.
    const std::vector<QRectF> last = render.getBoxesForSelection({length - 1, length});
    if (!last.empty() && local.x() > last.back().right())
        return -1;
    // getPositionForPoint works in window coordinates, so the widget-local point is shifted by
    // globalOrigin, as the widget's toGlobal does.
    return render.getPositionForPoint(local + render.globalOrigin()).offset;
}

std::pair<int, int> MongolEditableTextAccessible::columnAt(int offset) const
{
    MongolEditableTextWidget *widget = editable();
    MongolRenderEditable &render = widget->renderEditable();
    // The fallback is the empty range at offset, as documented on columnAt.
    if (!render.constraints())
        return {offset, offset};
    widget->state().ensureLayout();
    const TextSelection line = render.getLineAtOffset({offset, TextAffinity::downstream});
    if (!line.isValid())
        return {offset, offset};
    return {line.start(), line.end()};
}

QString MongolEditableTextAccessible::textAtOffset(int offset,
                                                   QAccessible::TextBoundaryType boundaryType,
                                                   int *startOffset, int *endOffset) const
{
    // Only line boundaries need the column layout; character, word and other boundaries use Qt's
    // default implementation over text().
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    const int length = characterCount();
    // The offset is clamped into 0..length before the column is looked up.
    const auto [start, end] = columnAt(std::clamp(offset, 0, length));
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString MongolEditableTextAccessible::textBeforeOffset(int offset,
                                                       QAccessible::TextBoundaryType boundaryType,
                                                       int *startOffset, int *endOffset) const
{
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                          endOffset);
    const int length = characterCount();
    const int start = columnAt(std::clamp(offset, 0, length)).first;
    // A start of 0 means this is the first column. Example with columns 0..5 and 5..9: offset 7
    // gives start 5, so textAtOffset(4) returns 0..5.
    if (start <= 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString MongolEditableTextAccessible::textAfterOffset(int offset,
                                                      QAccessible::TextBoundaryType boundaryType,
                                                      int *startOffset, int *endOffset) const
{
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                         endOffset);
    const int length = characterCount();
    const int end = columnAt(std::clamp(offset, 0, length)).second;
    // An end at length means this is the last column. With columns 0..5 and 5..9, offset 2 gives
    // end 5, so textAtOffset(5) returns 5..9.
    if (end >= length) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

void MongolEditableTextAccessible::scrollToSubstring(int startIndex, int)
{
    // Only the start index is brought into view; endIndex is ignored.
    editable()->state().bringIntoView({startIndex, TextAffinity::downstream});
}

QString MongolEditableTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void MongolEditableTextAccessible::deleteText(int startOffset, int endOffset)
{
    // Delete and insert both go through replaceText, so the read-only check and clamping apply to
    // them too.
    replaceText(startOffset, endOffset, QString());
}

void MongolEditableTextAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void MongolEditableTextAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    MongolEditableTextState &state = editable()->state();
    if (state.config().readOnly)
        return;
    const TextEditingValue value = state.controller().value();
    const int length = int(value.text.size());
    // Taking min and max accepts either order before clamping: replaceText(12, 3, "x") on a
    // 10-character text replaces 3..10.
    const int start = std::clamp(std::min(startOffset, endOffset), 0, length);
    const int end = std::clamp(std::max(startOffset, endOffset), 0, length);
    TextEditingValue edited = replacedValue(value, {start, end}, text);
    // The caret lands after the inserted text; in that example it is 3 + 1 = 4.
    edited.selection = TextSelection::collapsed(start + int(text.size()));
    state.userUpdateTextEditingValue(edited, SelectionChangedCause::keyboard);
}

} // namespace quilvane
