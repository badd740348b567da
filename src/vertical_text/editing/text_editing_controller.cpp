/*
 * Keeps the controller's value and turns each accepted change into one announcement. setValue and
 * its wrappers clamp the new value and find the edit by comparing texts. applyEdit takes a known
 * edit and clamps it to the text instead. Any change that gets past the equality checks ends in
 * announce, which raises the text version and emits edited() only when the text changed, then
 * always emits changed().
 */
#include "vertical_text/editing/text_editing_controller.h"

#include <algorithm>

namespace quilvane {

TextEditingController::TextEditingController(const QString &text, QObject *parent) : QObject(parent)
{
    m_value.text = text;
}

void TextEditingController::setValue(const TextEditingValue &value, EditKind kind)
{
    // The comparison is made after clamping, so a value that differs only by offsets past the end
    // counts as unchanged.
    TextEditingValue clamped = value.clampedToText();
    if (clamped == m_value)
        return;
    // Only the selection or composing range moved, so changed() is emitted without edited() and
    // the text version stays the same.
    if (clamped.text == m_value.text) {
        commit(std::move(clamped), nullptr);
        return;
    }
    Edit edit = Edit::between(m_value, clamped);
    edit.kind = kind;
    commit(std::move(clamped), &edit);
}

void TextEditingController::applyEdit(Edit edit, TextRange composing)
{
    const int length = int(m_value.text.size());
    // Example: with a text of length 5, start 7 and removedLength 3 become start 5 and
    // removedLength 0, which is an insertion at the end.
    edit.start = std::clamp(edit.start, 0, length);
    edit.removedLength = std::clamp(edit.removedLength, 0, length - edit.start);
    edit.selectionBefore = m_value.selection;
    // The selection and composing range are clamped to the length the text will have after the
    // edit, before the edit is applied.
    const TextEditingValue marks =
        TextEditingValue{{}, edit.selectionAfter, composing}.clampedToLength(
            length - edit.removedLength + edit.insertedLength());
    edit.selectionAfter = marks.selection;
    const QStringView replaced = QStringView(m_value.text).sliced(edit.start, edit.removedLength);
    // An edit that puts back the same characters and leaves both marks in place emits nothing.
    if (replaced == edit.inserted && marks.selection == m_value.selection
        && marks.composing == m_value.composing)
        return;
    // In place: a long text is moved once, not copied and compared.
    edit.removed = replaced.toString();
    m_value.text.replace(edit.start, edit.removedLength, edit.inserted);
    m_value.selection = marks.selection;
    m_value.composing = marks.composing;
    announce(edit.changesText() ? &edit : nullptr);
}

void TextEditingController::commit(TextEditingValue value, Edit *edit)
{
    // The removed text is read before m_value is replaced, while the old text still holds it.
    if (edit)
        edit->removed = m_value.text.mid(edit->start, edit->removedLength);
    m_value = std::move(value);
    announce(edit);
}

void TextEditingController::announce(const Edit *edit)
{
    if (edit) {
        // The version and last edit are stored before edited() is emitted, so a listener can read
        // them even when another listener changed the text first.
        ++m_textVersion;
        m_lastEdit = *edit;
        emit edited(*edit);
    }
    emit changed();
}

void TextEditingController::setText(const QString &text)
{
    setValue({text, TextSelection::invalid(), TextRange::empty()});
}

void TextEditingController::setSelection(const TextSelection &selection)
{
    setValue({m_value.text, selection, m_value.composing});
}

void TextEditingController::clear()
{
    setText(QString());
}

} // namespace quilvane
