#include "vertical_text/editing/input_method_edit.h"

#include "vertical_text/base/common_affixes.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

namespace quilvane {

namespace {

TextSelection clampedSelection(TextSelection selection, int length)
{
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

// The edit that replaces [from, to) of `before` so it reads as `after` does there, knowing the
// two texts agree outside that range; what agrees at its two ends is trimmed off.
Edit editWithin(const QString &before, const QString &after, int from, int to)
{
    const int tail = int(before.size()) - to;
    QStringView removed = QStringView(before).sliced(from, to - from);
    QStringView inserted = QStringView(after).sliced(from, after.size() - from - tail);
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
    QString text = value.text;
    int cursor = selection.extentOffset;
    int anchor = selection.baseOffset;
    if (isComposing(value)) {
        text.remove(value.composing.start, value.composing.end - value.composing.start);
        cursor = anchor = value.composing.start;
    }
    const int from = std::max(0, std::min(cursor, anchor) - surroundingTextReach);
    const int to = std::min(int(text.size()), std::max(cursor, anchor) + surroundingTextReach);
    return {text.mid(from, to - from), from, cursor - from, anchor - from};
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

    // Work on the text, and keep the range of the old text that was touched: the edit lies
    // within it, so it is found without comparing the whole texts.
    QString text = current.text;
    int touchedFrom;
    int touchedTo; // in the old text
    int caret;
    if (composing) {
        touchedFrom = current.composing.start;
        touchedTo = current.composing.end;
    } else if (!selection.isCollapsed() && inserts) {
        touchedFrom = selection.start();
        touchedTo = selection.end();
    } else {
        touchedFrom = touchedTo = selection.extentOffset;
    }
    text.remove(touchedFrom, touchedTo - touchedFrom);
    caret = touchedFrom;
    const auto inOldText = [&](int offset) {
        return offset <= touchedFrom ? offset : offset + (touchedTo - touchedFrom);
    };

    const int replacementStart = std::clamp(caret + event.replacementStart(), 0, int(text.size()));
    const int replacementLength =
        std::clamp(event.replacementLength(), 0, int(text.size()) - replacementStart);
    int insertAt = caret;
    if (replacementLength > 0 || event.replacementStart() != 0) {
        const int oldFrom = inOldText(replacementStart);
        const int oldTo = inOldText(replacementStart + replacementLength);
        text.remove(replacementStart, replacementLength);
        insertAt = replacementStart;
        if (caret > replacementStart)
            caret = std::max(replacementStart, caret - replacementLength);
        touchedFrom = std::min(touchedFrom, oldFrom);
        touchedTo = std::max(touchedTo, oldTo);
    }
    const QString &commit = event.commitString();
    text.insert(insertAt, commit);
    if (insertAt <= caret)
        caret += int(commit.size());

    // Selection attributes count in the text the input method was shown.
    const int surroundingStart = surroundingTextOf(current).start;
    const QString &preedit = event.preeditString();
    int preeditCaret = int(preedit.size());
    std::optional<TextSelection> requestedSelection;
    for (const QInputMethodEvent::Attribute &attribute : event.attributes()) {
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
        text.insert(caret, preedit);
        result.composing = {caret, caret + int(preedit.size())};
        after = TextSelection::collapsed(caret + preeditCaret);
    } else {
        after = requestedSelection ? clampedSelection(*requestedSelection, int(text.size()))
                                   : TextSelection::collapsed(caret);
    }
    result.edit = editWithin(current.text, text, touchedFrom, touchedTo);
    result.edit.selectionBefore = current.selection;
    result.edit.selectionAfter = after;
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
    if (first.isPrint() || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()))
        return text;
    return std::nullopt;
}

} // namespace quilvane
