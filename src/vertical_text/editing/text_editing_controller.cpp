#include "vertical_text/editing/text_editing_controller.h"

#include <algorithm>

namespace quilvane {

TextEditingController::TextEditingController(const QString &text, QObject *parent) : QObject(parent)
{
    m_value.text = text;
}

void TextEditingController::setValue(const TextEditingValue &value, EditKind kind)
{
    TextEditingValue clamped = value.clampedToText();
    if (clamped == m_value)
        return;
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
    edit.start = std::clamp(edit.start, 0, length);
    edit.removedLength = std::clamp(edit.removedLength, 0, length - edit.start);
    edit.selectionBefore = m_value.selection;
    TextEditingValue value{m_value.text, edit.selectionAfter, composing};
    edit.applyTo(value.text);
    value = value.clampedToText();
    edit.selectionAfter = value.selection;
    if (value == m_value)
        return;
    commit(std::move(value), edit.changesText() ? &edit : nullptr);
}

void TextEditingController::commit(TextEditingValue value, Edit *edit)
{
    if (edit)
        edit->removed = m_value.text.mid(edit->start, edit->removedLength);
    m_value = std::move(value);
    if (edit) {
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
