/*
 * Converts Qt input-method events and key presses into edits of a TextEditingValue, and builds the
 * window of text the input method is shown. inputMethodEdit edits a copy of only the old text it
 * touches, then trims the result to the smallest edit; it reuses surroundingTextOf so selection
 * attributes are read in the same window the input method received. typedText decides separately
 * whether a key press types.
 */
#include "vertical_text/editing/input_method_edit.h"

#include "vertical_text/base/common_affixes.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

namespace quilvane {

namespace {

TextSelection clampedSelection(TextSelection selection, int length)
{
    // An invalid selection passes through unchanged; each end is clamped alone, so a reversed
    // selection stays reversed.
    if (!selection.isValid())
        return selection;
    selection.baseOffset = std::clamp(selection.baseOffset, 0, length);
    selection.extentOffset = std::clamp(selection.extentOffset, 0, length);
    return selection;
}

bool isComposing(const TextEditingValue &value)
{
    return value.composing.isValid() && !value.composing.isCollapsed();
}

// The edit at `from` that replaces `removed` with `inserted`, with what agrees at their two ends
// trimmed off.
Edit trimmedEdit(int from, QStringView removed, QStringView inserted)
{
    // Example: from 10, removed "abcd", inserted "abXd": prefix 2 leaves "cd" and "Xd", suffix 1
    // gives an edit at 12 removing 1 and inserting "X".
    const qsizetype prefix = commonPrefixLength(removed, inserted);
    removed = removed.sliced(prefix);
    inserted = inserted.sliced(prefix);
    const qsizetype suffix = commonSuffixLength(removed, inserted);
    return {int(from + prefix), int(removed.size() - suffix), inserted.chopped(suffix).toString()};
}

} // namespace

SurroundingText surroundingTextOf(const TextEditingValue &value)
{
    const TextSelection selection = value.selection.isValid()
                                        ? value.selection
                                        : TextSelection::collapsed(int(value.text.size()));
    int cursor = selection.extentOffset;
    int anchor = selection.baseOffset;
    // The preedit is left out; only the reach around the caret is copied, never the whole text.
    int preeditFrom = int(value.text.size());
    int preeditLength = 0;
    if (isComposing(value)) {
        // While composing, caret and anchor sit at the composing start, so the window centres on
        // the preedit.
        preeditFrom = cursor = anchor = value.composing.start;
        preeditLength = value.composing.end - value.composing.start;
    }
    const int length = int(value.text.size()) - preeditLength;
    const int from = std::clamp(std::min(cursor, anchor) - surroundingTextReach, 0, length);
    const int to = std::clamp(std::max(cursor, anchor) + surroundingTextReach, from, length);
    const QStringView text(value.text);
    const int beforePreedit = std::clamp(preeditFrom, from, to);
    QString around;
    around.reserve(to - from);
    // Example: "abcXYdef" composing [3,5): length 6, window [0,6), beforePreedit 3, giving "abc"
    // and then "def" read from index 5.
    around.append(text.sliced(from, beforePreedit - from));
    around.append(text.sliced(beforePreedit + preeditLength, to - beforePreedit));
    return {around, from, cursor - from, anchor - from};
}

std::optional<InputMethodEdit> inputMethodEdit(const TextEditingValue &current,
                                               const QInputMethodEvent &event)
{
    const int length = int(current.text.size());
    TextSelection selection = current.selection.isValid()
                                  ? clampedSelection(current.selection, length)
                                  : TextSelection::collapsed(length);
    const bool composing = isComposing(current);
    const bool inserts = !event.commitString().isEmpty() || !event.preeditString().isEmpty()
                         || event.replacementLength() > 0;
    const bool setsSelection = std::any_of(event.attributes().begin(), event.attributes().end(),
                                           [](const QInputMethodEvent::Attribute &a) {
                                               return a.type == QInputMethodEvent::Selection;
                                           });
    if (!composing && !inserts && !setsSelection)
        return std::nullopt;

    // The range of the old text the event touches: the composing range or the selection, and
    // the replacement it asks for. The edit lies within it, so it is made on a copy of that
    // stretch alone, without copying or comparing the whole text.
    int touchedFrom;
    int touchedTo;
    if (composing) {
        touchedFrom = current.composing.start;
        touchedTo = current.composing.end;
    } else if (!selection.isCollapsed() && inserts) {
        // A selection is replaced only when the event inserts; otherwise the caret is the touched
        // point, so a bare selection or cursor event leaves the text alone.
        touchedFrom = selection.start();
        touchedTo = selection.end();
    } else {
        touchedFrom = touchedTo = selection.extentOffset;
    }
    const int touchedLength = touchedTo - touchedFrom;
    // Offsets below are in the text without the touched range, until the commit is typed.
    const int lengthWithoutTouched = length - touchedLength;
    const auto inOldText = [&](int offset) {
        // Maps an offset in the text without the touched range back to the old text; offsets up to
        // touchedFrom stay put.
        return offset <= touchedFrom ? offset : offset + touchedLength;
    };
    int caret = touchedFrom;
    // replacementStart counts from the caret, so it is added to touchedFrom and clamped into the
    // text without the touched range.
    const int replacementStart =
        std::clamp(caret + event.replacementStart(), 0, lengthWithoutTouched);
    const int replacementLength =
        std::clamp(event.replacementLength(), 0, lengthWithoutTouched - replacementStart);
    // A nonzero start with zero length still counts, since it moves where the commit is inserted.
    const bool replaces = replacementLength > 0 || event.replacementStart() != 0;
    int from = touchedFrom;
    int to = touchedTo;
    // Example: "hello", caret 5, commit "p" replacing 2 from -2: replacementStart 3, from 3, to 5,
    // stretch "lo" becomes empty, the caret drops to 3, "p" goes in and the caret ends at 4,
    // giving "help".
    if (replaces) {
        from = std::min(from, inOldText(replacementStart));
        to = std::max(to, inOldText(replacementStart + replacementLength));
    }
    // The stretch [from, to) of the old text as the event leaves it; offsets from `from` on
    // are the same in it less `from`.
    QString stretch = current.text.mid(from, to - from);
    stretch.remove(touchedFrom - from, touchedLength);
    int insertAt = caret;
    if (replaces) {
        stretch.remove(replacementStart - from, replacementLength);
        insertAt = replacementStart;
        // A caret after the replaced range moves back by its length, but never before its start.
        if (caret > replacementStart)
            caret = std::max(replacementStart, caret - replacementLength);
    }
    const QString &commit = event.commitString();
    stretch.insert(insertAt - from, commit);
    // The caret advances past the commit when it is typed at or before the caret.
    if (insertAt <= caret)
        caret += int(commit.size());

    // Selection attributes count in the text the input method was shown.
    const int surroundingStart = surroundingTextOf(current).start;
    const QString &preedit = event.preeditString();
    int preeditCaret = int(preedit.size());
    std::optional<TextSelection> requestedSelection;
    for (const QInputMethodEvent::Attribute &attribute : event.attributes()) {
        // The last Cursor attribute sets the caret inside the preedit, by default its end;
        // Selection attributes count only when the event leaves no preedit.
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCaret = std::clamp(attribute.start, 0, int(preedit.size()));
        else if (attribute.type == QInputMethodEvent::Selection && preedit.isEmpty())
            requestedSelection =
                TextSelection{surroundingStart + attribute.start,
                              surroundingStart + attribute.start + attribute.length};
    }
    InputMethodEdit result;
    TextSelection after;
    if (!preedit.isEmpty()) {
        // The preedit goes in at the caret after the commit and becomes the new composing range.
        stretch.insert(caret - from, preedit);
        result.composing = {caret, caret + int(preedit.size())};
        after = TextSelection::collapsed(caret + preeditCaret);
    } else {
        const int newLength = length - (to - from) + int(stretch.size());
        after = requestedSelection ? clampedSelection(*requestedSelection, newLength)
                                   : TextSelection::collapsed(caret);
    }
    result.edit = trimmedEdit(from, QStringView(current.text).sliced(from, to - from), stretch);
    result.edit.selectionBefore = current.selection;
    result.edit.selectionAfter = after;
    // Always typing, so successive input-method edits can merge in the undo history.
    result.edit.kind = EditKind::typing;
    return result;
}

std::optional<QString> typedText(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
            return std::nullopt;
        // Return and Enter type a line break whatever event.text() holds, also with Shift or Alt.
        return QStringLiteral("\n");
    }
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.front();
    if (modifiers & Qt::MetaModifier)
        return std::nullopt;
    if (first.category() == QChar::Other_Format)
        return text;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return std::nullopt;
    // A high surrogate is not printable on its own, so a complete surrogate pair is accepted
    // explicitly.
    if (first.isPrint() || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()))
        return text;
    return std::nullopt;
}

} // namespace quilvane
