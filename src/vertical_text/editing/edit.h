#pragma once

#include "vertical_text/editing/text_editing_value.h"

#include <QString>

namespace quilvane {

// What kind of change an edit is, so a history can merge consecutive typing or deleting into one
// step as desktop editors do.
enum class EditKind {
    typing,   // typed characters and input-method commits
    deleting, // Backspace, Delete and the word and line deletions
    other,    // pastes, cuts, replacements, whole new texts
};

// One change of a text: `removedLength` code units at `start` were replaced by `inserted`, with
// the selection before and after. Announced by the controller with every change of the text,
// so listeners apply it instead of comparing whole texts.
struct Edit {
    int start = 0;
    int removedLength = 0;
    QString inserted;
    TextSelection selectionBefore = TextSelection::invalid();
    TextSelection selectionAfter = TextSelection::invalid();
    EditKind kind = EditKind::other;
    // The text that stood in the removed range; the controller fills it in when it announces
    // the edit, so listeners (history, screen readers) need no copy of the old text.
    QString removed = {};

    int insertedLength() const { return int(inserted.size()); }
    // Where the inserted text ends in the new text.
    int insertedEnd() const { return start + insertedLength(); }
    bool changesText() const { return removedLength > 0 || !inserted.isEmpty(); }
    // Applies the edit to `text` (the text it was made on).
    void applyTo(QString &text) const { text.replace(start, removedLength, inserted); }

    // The edit that turns `before` into `after`, found from their common start and end: the
    // fallback for a whole new text whose changed range nobody knows.
    static Edit between(const TextEditingValue &before, const TextEditingValue &after);

    friend bool operator==(const Edit &, const Edit &) = default;
};

} // namespace quilvane
