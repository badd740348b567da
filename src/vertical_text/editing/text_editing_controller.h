#pragma once

#include "vertical_text/editing/text_editing_value.h"

#include <QObject>

namespace quilvane {

// Holds the editing value shared by the fields that show and edit one text, and emits changed()
// once for every change of it (text, selection or composing range). Setting an equal value emits
// nothing. Values are clamped to their text, so a listener never sees a selection beyond the end.
class TextEditingController : public QObject {
    Q_OBJECT

public:
    explicit TextEditingController(const QString &text = {}, QObject *parent = nullptr);

    const TextEditingValue &value() const { return m_value; }
    const QString &text() const { return m_value.text; }
    const TextSelection &selection() const { return m_value.selection; }
    const TextRange &composing() const { return m_value.composing; }

    void setValue(const TextEditingValue &value);
    // Replaces the whole text; the selection becomes invalid (no caret) and nothing is composing.
    void setText(const QString &text);
    // Keeps the text; the composing range is kept when it still fits.
    void setSelection(const TextSelection &selection);
    // Replaces the text with the empty text and an invalid selection.
    void clear();

signals:
    void changed();

protected:
    // For subclasses with state of their own that the fields show (e.g. highlights).
    void notifyChanged() { emit changed(); }

private:
    TextEditingValue m_value;
};

} // namespace quilvane
