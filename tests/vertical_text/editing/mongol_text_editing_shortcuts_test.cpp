/*
 * Checks the Mongolian editing shortcut table. It holds twenty bindings, and every caret movement
 * they map to neither collapses at a reversal nor continues at a wrap. The vertical arrow intents
 * need exactly their modifiers, apart from the keypad flag. Key events on a non-Latin layout map
 * to intents by the physical key.
 */
#include "vertical_text/editing/mongol_text_editing_shortcuts.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace quilvane {
namespace {

TEST(MongolTextEditingShortcutsTest, TwentyBindingsRequireExactlyTheirModifiers)
{
    EXPECT_EQ(MongolTextEditingShortcuts::bindings().size(), 20u);
    for (const KeyBinding &binding : MongolTextEditingShortcuts::bindings()) {
        const CaretMovement *movement = caretMovementOf(binding.intent);
        ASSERT_NE(movement, nullptr);
        EXPECT_FALSE(movement->collapseAtReversal);
        EXPECT_FALSE(movement->continuesAtWrap);
    }
    // Keypad plus Up must resolve the same as the unflagged combination, here to an
    // extend-by-character intent.
    const auto up = MongolTextEditingShortcuts::verticalIntentFor(
        QKeyCombination(Qt::KeypadModifier, Qt::Key_Up));
    ASSERT_TRUE(up) << "the keypad flag is ignored";
    EXPECT_TRUE(std::holds_alternative<MongolExtendSelectionByCharacterIntent>(*up));
    // An extra modifier leaves the combination unmatched, so Ctrl+Alt+Up gives no intent.
    EXPECT_FALSE(MongolTextEditingShortcuts::verticalIntentFor(
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Up)));
    EXPECT_FALSE(MongolTextEditingShortcuts::verticalIntentFor(
        QKeyCombination(Qt::ControlModifier, Qt::Key_Left)))
        << "Ctrl+Left is left to the standard keys";
}

TEST(MongolTextEditingShortcutsTest, CtrlShortcutsOnANonLatinLayoutMatchThePhysicalKey)
{
#ifdef Q_OS_WIN
    // The native scan code differs by platform. The event carries it so that the match can use the
    // physical key rather than the character the layout produced.
    const quint32 scanCodeOfC = 0x2E;
#else
    const quint32 scanCodeOfC = 54;
#endif
    // Ctrl plus the key where a Latin layout has C, typed with a Mongolian layout.
    const QKeyEvent event(QEvent::KeyPress, 0x1834, Qt::ControlModifier, scanCodeOfC, 0, 0,
                          QString::fromUtf8("ᠴ"));
    const auto intent = MongolTextEditingShortcuts::intentFor(event);
    ASSERT_TRUE(intent);
    ASSERT_TRUE(std::holds_alternative<CopySelectionTextIntent>(*intent));
    // Copy is expected to leave the selection as it is.
    EXPECT_FALSE(std::get<CopySelectionTextIntent>(*intent).collapseSelection);

    // An event built without a scan code still maps by its Qt key.
    const QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    const auto deletion = MongolTextEditingShortcuts::intentFor(backspace);
    ASSERT_TRUE(deletion);
    EXPECT_TRUE(std::holds_alternative<DeleteCharacterIntent>(*deletion));
}

} // namespace
} // namespace quilvane
