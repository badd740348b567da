#pragma once

#include "vertical_text/editing/edit.h"
#include "vertical_text/editing/text_editing_value.h"

#include <QObject>

namespace quilvane {

// Holds the editing value shared by the fields that show and edit one text, and emits changed()
// once for every change of it (text, selection or composing range). A change of the text is
// announced first by edited() with its range, so listeners apply it instead of comparing texts.
// Setting an equal value emits nothing. Values are clamped to their text, so a listener never
// sees a selection beyond the end.
class TextEditingController : public QObject {
    Q_OBJECT

public:
    explicit TextEditingController(const QString &text = {}, QObject *parent = nullptr);

    const TextEditingValue &value() const { return m_value; }
    const QString &text() const { return m_value.text; }
    const TextSelection &selection() const { return m_value.selection; }
    const TextRange &composing() const { return m_value.composing; }

    // A new value; when its text differs, the edit is found by comparing the two texts (the
    // fallback for a caller that does not know the range it changed).
    void setValue(const TextEditingValue &value, EditKind kind = EditKind::other);
    // Applies `edit` to the text, with its selection after and `composing`; nothing is compared.
    // An edit reaching beyond the text is clamped to it.
    void applyEdit(Edit edit, TextRange composing = TextRange::empty());
    // Replaces the whole text; the selection becomes invalid (no caret) and nothing is composing.
    void setText(const QString &text);
    // Keeps the text; the composing range is kept when it still fits.
    void setSelection(const TextSelection &selection);
    // Replaces the text with the empty text and an invalid selection.
    void clear();

    // Counts the changes of the text, and the edit of the latest one (valid once the count is
    // above 0): a listener that hears of a change before the edit reaches it (a change another
    // listener made from within edited()) still knows the range.
    int textVersion() const { return m_textVersion; }
    const Edit &lastEdit() const { return m_lastEdit; }

signals:
    // The text changed by `edit`; changed() follows.
    void edited(const quilvane::Edit &edit);
    void changed();
    // What the fields paint behind the text (search matches) changed; the value did not, so
    // nothing is laid out again.
    void highlightsChanged();

protected:
    // For subclasses that hold the ranges the fields paint behind the text.
    void notifyHighlightsChanged() { emit highlightsChanged(); }

private:
    void commit(TextEditingValue value, Edit *edit);
    // Tells listeners of the change just made: edited() for a change of the text, then changed().
    void announce(const Edit *edit);

    TextEditingValue m_value;
    int m_textVersion = 0;
    Edit m_lastEdit;
};

} // namespace quilvane
