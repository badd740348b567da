#pragma once

#include "vertical_text/editing/edit.h"
#include "vertical_text/editing/text_editing_value.h"

#include <optional>

class QInputMethodEvent;
class QKeyEvent;

namespace quilvane {

// How much text around the caret the input method is given as context.
inline constexpr int surroundingTextReach = 1000;

// The part of the text the input method sees around the caret, without the preedit it is
// composing: the text, where it starts in the editing value, and the caret and anchor in it.
struct SurroundingText {
    QString text;
    int start = 0;
    int cursor = 0;
    int anchor = 0;
};
SurroundingText surroundingTextOf(const TextEditingValue &value);

// What an input-method event does to an editing value: the edit of the text (a typing edit,
// possibly changing nothing) with the selection after it, and the composing range after it.
struct InputMethodEdit {
    Edit edit;
    TextRange composing = TextRange::empty();
};

// The edit `event` makes on `value`: the preedit replaces the composing range (or the selection)
// and becomes the new composing range; the commit string, after the replacement the event asks
// for, is typed at the caret; a selection attribute (counted in the surrounding text) selects.
// None for an event that neither composes, commits nor selects (sent on focus changes and
// resets), which must not disturb a selection.
std::optional<InputMethodEdit> inputMethodEdit(const TextEditingValue &value,
                                               const QInputMethodEvent &event);

// The text a key press types, when Qt's own editors would accept it
// (QInputControl::isAcceptableInput): a format character such as ZWJ whatever the modifiers
// (Ctrl+Shift types it on Windows); nothing with Ctrl or Ctrl+Shift alone, which are shortcuts;
// otherwise printable text, so Ctrl+Alt (how AltGr arrives on Windows) and Alt combinations type.
// Meta combinations are this program's shortcuts too (Cmd on macOS) and never type.
std::optional<QString> typedText(const QKeyEvent &event);

} // namespace quilvane
