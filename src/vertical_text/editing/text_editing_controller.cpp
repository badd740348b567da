#include "vertical_text/editing/text_editing_controller.h"

namespace quilvane {

TextEditingController::TextEditingController(const QString &text, QObject *parent) : QObject(parent)
{
    m_value.text = text;
}

void TextEditingController::setValue(const TextEditingValue &value)
{
    TextEditingValue clamped = value.clampedToText();
    if (clamped == m_value)
        return;
    m_value = std::move(clamped);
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
