/*
 * Maps a key press to an editing request by trying fixed tables in order: vertical arrow bindings
 * compared on exact modifiers, then the platform's standard key sequences, then fixed fallback
 * combinations, and, with Ctrl held, a second try of the standard sequences on the physical key.
 * Within each table the first match wins. Each table is built on first use and kept in a
 * function-local static, so every later lookup reuses it.
 */
#include "vertical_text/editing/mongol_text_editing_shortcuts.h"

#include "vertical_text/editing/physical_keys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

namespace quilvane {

namespace {

template <class Intent>
EditingIntent move(bool forward, bool collapse)
{
    // Only direction and collapse are set; collapseAtReversal and continuesAtWrap keep their
    // defaults of false.
    Intent intent;
    intent.forward = forward;
    intent.collapseSelection = collapse;
    // Returned inside the variant, which takes the alternative from Intent's type.
    return intent;
}

std::vector<KeyBinding> makeBindings()
{
    using Char = MongolExtendSelectionByCharacterIntent;
    using Line = MongolExtendSelectionHorizontallyToAdjacentLineIntent;
    using Break = MongolExtendSelectionToLineBreakIntent;
    using Document = MongolExtendSelectionToDocumentBoundaryIntent;
    using Word = MongolExtendSelectionToNextWordBoundaryIntent;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Up is backward and Down forward; plain keys move the caret, Shift keeps the anchor and moves
    // the extent, Alt goes to the line break on Up/Down and the document boundary on Left/Right,
    // Ctrl moves by word. Modifiers must match exactly, so Ctrl+Left or Ctrl+Alt+Up find nothing
    // here.
    return {
        {QKeyCombination(none, Qt::Key_Up), move<Char>(false, true)},
        {QKeyCombination(none, Qt::Key_Down), move<Char>(true, true)},
        {QKeyCombination(none, Qt::Key_Left), move<Line>(false, true)},
        {QKeyCombination(none, Qt::Key_Right), move<Line>(true, true)},
        {QKeyCombination(shift, Qt::Key_Up), move<Char>(false, false)},
        {QKeyCombination(shift, Qt::Key_Down), move<Char>(true, false)},
        {QKeyCombination(shift, Qt::Key_Left), move<Line>(false, false)},
        {QKeyCombination(shift, Qt::Key_Right), move<Line>(true, false)},
        {QKeyCombination(alt, Qt::Key_Up), move<Break>(false, true)},
        {QKeyCombination(alt, Qt::Key_Down), move<Break>(true, true)},
        {QKeyCombination(alt, Qt::Key_Left), move<Document>(false, true)},
        {QKeyCombination(alt, Qt::Key_Right), move<Document>(true, true)},
        {QKeyCombination(shift | alt, Qt::Key_Up), move<Break>(false, false)},
        {QKeyCombination(shift | alt, Qt::Key_Down), move<Break>(true, false)},
        {QKeyCombination(shift | alt, Qt::Key_Left), move<Document>(false, false)},
        {QKeyCombination(shift | alt, Qt::Key_Right), move<Document>(true, false)},
        {QKeyCombination(ctrl, Qt::Key_Up), move<Word>(false, true)},
        {QKeyCombination(ctrl, Qt::Key_Down), move<Word>(true, true)},
        {QKeyCombination(ctrl | shift, Qt::Key_Up), move<Word>(false, false)},
        {QKeyCombination(ctrl | shift, Qt::Key_Down), move<Word>(true, false)},
    };
}

// Matched through QKeyEvent::matches, so which presses fire depends on the platform's key
// bindings.
struct StandardBinding {
    QKeySequence::StandardKey key;
    EditingIntent intent;
};

std::vector<StandardBinding> makeStandardBindings()
{
    // Order matters where one press matches several standard keys: the earlier entry wins.
    return {
        {QKeySequence::Delete, DeleteCharacterIntent{true}},
        {QKeySequence::Backspace, DeleteCharacterIntent{false}},
        {QKeySequence::DeleteStartOfWord, DeleteToNextWordBoundaryIntent{false}},
        {QKeySequence::DeleteEndOfWord, DeleteToNextWordBoundaryIntent{true}},
        {QKeySequence::DeleteEndOfLine, DeleteToLineBreakIntent{true}},
        {QKeySequence::SelectAll, SelectAllTextIntent{}},
        {QKeySequence::Copy, CopySelectionTextIntent{false}},
        {QKeySequence::Cut, CopySelectionTextIntent{true}},
        {QKeySequence::Paste, PasteTextIntent{}},
        {QKeySequence::Undo, UndoTextIntent{}},
        {QKeySequence::Redo, RedoTextIntent{}},
        {QKeySequence::MoveToStartOfLine, move<ExtendSelectionToLineBreakIntent>(false, true)},
        {QKeySequence::MoveToEndOfLine, move<ExtendSelectionToLineBreakIntent>(true, true)},
        {QKeySequence::SelectStartOfLine, move<ExtendSelectionToLineBreakIntent>(false, false)},
        {QKeySequence::SelectEndOfLine, move<ExtendSelectionToLineBreakIntent>(true, false)},
        {QKeySequence::MoveToStartOfDocument,
         move<ExtendSelectionToDocumentBoundaryIntent>(false, true)},
        {QKeySequence::MoveToEndOfDocument,
         move<ExtendSelectionToDocumentBoundaryIntent>(true, true)},
        {QKeySequence::SelectStartOfDocument,
         move<ExtendSelectionToDocumentBoundaryIntent>(false, false)},
        {QKeySequence::SelectEndOfDocument,
         move<ExtendSelectionToDocumentBoundaryIntent>(true, false)},
        {QKeySequence::MoveToPreviousWord,
         move<ExtendSelectionToNextWordBoundaryIntent>(false, true)},
        {QKeySequence::MoveToNextWord, move<ExtendSelectionToNextWordBoundaryIntent>(true, true)},
        {QKeySequence::SelectPreviousWord,
         move<ExtendSelectionToNextWordBoundaryIntent>(false, false)},
        {QKeySequence::SelectNextWord, move<ExtendSelectionToNextWordBoundaryIntent>(true, false)},
        {QKeySequence::MoveToPreviousPage, ScrollIntent{false, ScrollIncrementType::page}},
        {QKeySequence::MoveToNextPage, ScrollIntent{true, ScrollIncrementType::page}},
        {QKeySequence::Cancel, DismissIntent{}},
    };
}

// Editing keys that Qt's standard bindings leave out on Linux and Windows (QLineEdit handles
// them itself): Backspace, and deleting to the end or start of the column.
std::vector<KeyBinding> makeFallbackBindings()
{
    // Compared after significantModifiers(), so Shift+Backspace deletes like Backspace, and
    // Alt+Delete and Ctrl+Shift+Delete both delete forward to the line break.
    return {
        {QKeyCombination(Qt::NoModifier, Qt::Key_Backspace), DeleteCharacterIntent{false}},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace), DeleteCharacterIntent{false}},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Delete), DeleteToLineBreakIntent{true}},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backspace),
         DeleteToLineBreakIntent{false}},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Delete),
         DeleteToLineBreakIntent{true}},
    };
}

std::optional<EditingIntent> lookUp(const std::vector<KeyBinding> &table, QKeyCombination keys)
{
    // Linear scan with exact equality of key and modifiers.
    for (const KeyBinding &binding : table) {
        if (binding.keys == keys)
            return binding.intent;
    }
    return std::nullopt;
}

Qt::KeyboardModifiers significantModifiers(Qt::KeyboardModifiers modifiers)
{
    // Keypad and group-switch flags are dropped, so keypad arrows and presses under a switched
    // layout group match the plain bindings.
    return modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

} // namespace

const std::vector<KeyBinding> &MongolTextEditingShortcuts::bindings()
{
    // Built once on the first call; C++ runs this initialisation only once even across threads.
    static const std::vector<KeyBinding> table = makeBindings();
    return table;
}

std::optional<EditingIntent> MongolTextEditingShortcuts::verticalIntentFor(QKeyCombination keys)
{
    return lookUp(bindings(),
                  QKeyCombination(significantModifiers(keys.keyboardModifiers()), keys.key()));
}

std::optional<EditingIntent> MongolTextEditingShortcuts::standardIntentFor(const QKeyEvent &event)
{
    static const std::vector<StandardBinding> table = makeStandardBindings();
    for (const StandardBinding &binding : table) {
        // Standard sequences are tried before the fallback table, so a platform binding for the
        // same press takes precedence.
        if (event.matches(binding.key))
            return binding.intent;
    }
    static const std::vector<KeyBinding> fallback = makeFallbackBindings();
    // The fallback compares the event's key and reduced modifiers, not its text.
    return lookUp(fallback,
                  QKeyCombination(significantModifiers(event.modifiers()), Qt::Key(event.key())));
}

std::optional<EditingIntent> MongolTextEditingShortcuts::intentFor(const QKeyEvent &event)
{
    // Vertical bindings come first, so any press bound in the vertical table never reaches the
    // standard sequences.
    if (auto intent = verticalIntentFor(event.keyCombination()))
        return intent;
    if (auto intent = standardIntentFor(event))
        return intent;
    // With only a non-Latin layout active, Ctrl+C arrives as Ctrl with a Mongolian key symbol.
    if (event.modifiers() & Qt::ControlModifier) {
        if (const std::optional<QKeyCombination> keys = physicalKeyCombination(event)) {
            // The copy keeps the original modifiers and native codes and only swaps in the key
            // from physicalKeyCombination(); its text is left empty.
            const QKeyEvent latin(event.type(), keys->key(), event.modifiers(),
                                  event.nativeScanCode(), event.nativeVirtualKey(),
                                  event.nativeModifiers());
            // Only the standard and fallback tables are retried; the vertical bindings are not.
            return standardIntentFor(latin);
        }
    }
    return std::nullopt;
}

} // namespace quilvane
