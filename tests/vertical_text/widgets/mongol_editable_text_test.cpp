/*
 * Drives MongolEditableText end to end through EditableFixture: keys, input-method events and
 * focus changes are sent to the real widget. The results are read back from the controller's text
 * and selection, the render object's scroll offset and caret rectangles, and the state's timers
 * and counters. Text runs in vertical columns, so Up and Down move along a column while Left and
 * Right step between columns. Table-driven key tests go through runKeyCases, which builds a fresh
 * field for each case, focuses it, sets the case's value and presses one combination. Standard
 * actions are looked up through the platform's key bindings rather than being hard-coded.
 */
#include "vertical_text/widgets/mongol_editable_text.h"

#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/editable_test_support.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeySequence>
#include <QTest>

namespace quilvane {
namespace {

using testing::EditableFixture;
using testing::lengthOf;

const QString word1 = QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ"); // 6 code units
const QString word2 = QString::fromUtf8("ᠪᠢᠴᠢᠭ");  // 5 code units
const QString twoWords = word1 + " " + word2;      // 12 code units, one column

// Takes the first combination of the platform's first binding for the action, and returns an empty
// QKeyCombination when the platform binds nothing to it.
QKeyCombination standardKey(QKeySequence::StandardKey key)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return bindings.isEmpty() ? QKeyCombination() : bindings.first()[0];
}

void press(EditableFixture &field, QKeyCombination keys)
{
    QTest::keyClick(field.widget.get(), keys.key(), keys.keyboardModifiers());
    EditableFixture::settle();
}

// Failure text giving the text's length and the selection's base and extent, for example "(12,
// 3..7)".
std::string describe(const TextEditingValue &value)
{
    return QStringLiteral("(%1, %2..%3)")
        .arg(value.text.size())
        .arg(value.selection.baseOffset)
        .arg(value.selection.extentOffset)
        .toStdString();
}

struct KeyCase {
    const char *name;
    QString text;
    TextSelection selection;
    QKeyCombination keys;
    QString expectedText;
    TextSelection expected;
};

// The default 240 by 300 size keeps twoWords on a single column, which the Left and Right cases
// rely on.
void runKeyCases(const std::vector<KeyCase> &cases, QSize size = {240, 300})
{
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EditableFixture field(c.text, size);
        field.focus();
        // The value is set after focusing, because focusing places its own caret (at 0 in the
        // typing test), and the key must act on the case's selection.
        field.controller.setValue({c.text, c.selection});
        press(field, c.keys);
        EXPECT_EQ(field.controller.text(), c.expectedText) << describe(field.controller.value());
        // Only offsets are compared; the affinity a key leaves behind is not checked.
        EXPECT_EQ(field.controller.selection().baseOffset, c.expected.baseOffset);
        EXPECT_EQ(field.controller.selection().extentOffset, c.expected.extentOffset);
    }
}

QKeyCombination keys(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeyCombination(modifiers, key);
}

TEST(MongolEditableTextTest, VerticalKeyBindingsMoveAndExtendTheSelection)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const QString t = twoWords;
    const auto at = [](int offset) { return TextSelection::collapsed(offset); };
    // Offsets in t: word1 spans 0..6, the space is at 6, and word2 spans 7..12. Ctrl+Down stops at
    // 6 from 0 and at 12 from the space. Ctrl+Up stops at 7 from 12 and skips the space from 7 to
    // reach 0. Because the whole text is one column, Left and Right reach 0 and 12, and Alt+Up and
    // Alt+Down do the same along the column.
    runKeyCases({
        {"Up at the start stays", t, at(0), keys(none, Qt::Key_Up), t, at(0)},
        {"Up moves back one character", t, at(3), keys(none, Qt::Key_Up), t, at(2)},
        {"Down moves on one character", t, at(3), keys(none, Qt::Key_Down), t, at(4)},
        {"Down at the end stays", t, at(12), keys(none, Qt::Key_Down), t, at(12)},
        {"Up collapses a selection to its start", t, {2, 6}, keys(none, Qt::Key_Up), t, at(2)},
        {"Down collapses a selection to its end", t, {2, 6}, keys(none, Qt::Key_Down), t, at(6)},
        {"Shift+Up moves the extent back", t, {2, 6}, keys(shift, Qt::Key_Up), t, {2, 5}},
        {"Shift+Down extends", t, at(3), keys(shift, Qt::Key_Down), t, {3, 4}},
        {"Left on the first column goes to 0", t, at(3), keys(none, Qt::Key_Left), t, at(0)},
        {"Right on the last column goes to the end", t, at(3), keys(none, Qt::Key_Right), t,
         at(12)},
        {"Shift+Left extends to 0", t, at(3), keys(shift, Qt::Key_Left), t, {3, 0}},
        {"Shift+Right extends to the end", t, at(3), keys(shift, Qt::Key_Right), t, {3, 12}},
        {"Alt+Up: top of the column", t, at(9), keys(alt, Qt::Key_Up), t, at(0)},
        {"Alt+Down: bottom of the column", t, at(3), keys(alt, Qt::Key_Down), t, at(12)},
        {"Shift+Alt+Up extends to the top", t, at(9), keys(shift | alt, Qt::Key_Up), t, {9, 0}},
        {"Shift+Alt+Down extends to the bottom",
         t,
         at(3),
         keys(shift | alt, Qt::Key_Down),
         t,
         {3, 12}},
        {"Alt+Left: start of the text", t, at(5), keys(alt, Qt::Key_Left), t, at(0)},
        {"Alt+Right: end of the text", t, at(5), keys(alt, Qt::Key_Right), t, at(12)},
        {"Shift+Alt+Left extends to the start",
         t,
         at(5),
         keys(shift | alt, Qt::Key_Left),
         t,
         {5, 0}},
        {"Shift+Alt+Right extends to the end",
         t,
         at(5),
         keys(shift | alt, Qt::Key_Right),
         t,
         {5, 12}},
        {"Ctrl+Down: end of the word", t, at(0), keys(ctrl, Qt::Key_Down), t, at(6)},
        {"Ctrl+Down from the space: end of the next word", t, at(6), keys(ctrl, Qt::Key_Down), t,
         at(12)},
        {"Ctrl+Up: start of the word", t, at(12), keys(ctrl, Qt::Key_Up), t, at(7)},
        {"Ctrl+Up skips the space before the caret", t, at(7), keys(ctrl, Qt::Key_Up), t, at(0)},
        {"Ctrl+Shift+Up moves the extent, not the ends",
         t,
         {3, 12},
         keys(ctrl | shift, Qt::Key_Up),
         t,
         {3, 7}},
        {"Ctrl+Shift+Down extends to the word's end",
         t,
         at(0),
         keys(ctrl | shift, Qt::Key_Down),
         t,
         {0, 6}},
        {"Ctrl+Up with a selection moves from its extent",
         t,
         {3, 12},
         keys(ctrl, Qt::Key_Up),
         t,
         at(7)},
    });
}

TEST(MongolEditableTextTest, StandardKeysDeleteCopyCutPasteAndSelectAll)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QString t = twoWords;
    const auto at = [](int offset) { return TextSelection::collapsed(offset); };
    // The letters ᠠ and ᠭ, then U+180B, then ᠠ make four code units. Backspace at 3 and Delete at
    // 1 both remove ᠭ together with the selector after it, leaving two letters and a caret at 1.
    const QString withFvs = QString::fromUtf8("ᠠᠭ") + QChar(0x180B) + QString::fromUtf8("ᠠ");
    // "a", a surrogate pair and "b" make four code units, so Backspace at 3 must remove both
    // halves, leaving "ab" with the caret at 1.
    const QString withEmoji = QStringLiteral("a") + QString::fromUtf8("😀") + QStringLiteral("b");
    // For column deletes, Alt+Delete at 3 keeps t.left(3), while Ctrl+Shift+Backspace at 3 keeps
    // t.mid(3) and moves the caret to 0. Select all on an empty text stays a caret at 0.
    runKeyCases({
        {"Backspace deletes the character before", t, at(12), keys(none, Qt::Key_Backspace),
         t.left(11), at(11)},
        {"Delete deletes the character after", t, at(0), keys(none, Qt::Key_Delete), t.mid(1),
         at(0)},
        {"Backspace removes a letter with its variation selector", withFvs, at(3),
         keys(none, Qt::Key_Backspace), QString::fromUtf8("ᠠᠠ"), at(1)},
        {"Delete removes a letter with its variation selector", withFvs, at(1),
         keys(none, Qt::Key_Delete), QString::fromUtf8("ᠠᠠ"), at(1)},
        {"Backspace removes a whole surrogate pair", withEmoji, at(3),
         keys(none, Qt::Key_Backspace), QStringLiteral("ab"), at(1)},
        {"Backspace deletes the selection",
         t,
         {2, 6},
         keys(none, Qt::Key_Backspace),
         t.left(2) + t.mid(6),
         at(2)},
        {"word backward", t, at(12), standardKey(QKeySequence::DeleteStartOfWord), word1 + " ",
         at(7)},
        {"word backward skips the space", t, at(7), standardKey(QKeySequence::DeleteStartOfWord),
         word2, at(0)},
        {"word forward", t, at(0), standardKey(QKeySequence::DeleteEndOfWord), " " + word2, at(0)},
        {"to the end of the column", t, at(3), keys(Qt::AltModifier, Qt::Key_Delete), t.left(3),
         at(3)},
        {"to the start of the column", t, at(3),
         keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backspace), t.mid(3), at(0)},
        {"select all", t, at(3), standardKey(QKeySequence::SelectAll), t, {0, 12}},
        {"select all of nothing", QString(), at(0), standardKey(QKeySequence::SelectAll), QString(),
         at(0)},
    });
}

TEST(MongolEditableTextTest, DeletingByWordTreatsTheNarrowNoBreakSpaceAsWhitespace)
{
    const QString suffix = QString::fromUtf8("ᠤᠨ");
    // word2 (5) + space + word1 (6) + U+202F + suffix (2) makes 15 code units, so suffixStart is
    // 13 and word2.size() + 1 is 6. From 15, one word delete removes word1, the narrow space and
    // the suffix together; from 13, it skips the narrow space and removes word1 only.
    const QString text = word2 + " " + word1 + QChar(0x202F) + suffix;
    const int suffixStart = int(text.size() - suffix.size());
    const auto at = [](int offset) { return TextSelection::collapsed(offset); };
    const QKeyCombination wordBack = standardKey(QKeySequence::DeleteStartOfWord);
    runKeyCases({
        {"the word goes with its suffix", text, at(int(text.size())), wordBack, word2 + " ",
         at(int(word2.size()) + 1)},
        {"after the narrow space: it is skipped, the word before goes", text, at(suffixStart),
         wordBack, word2 + " " + suffix, at(int(word2.size()) + 1)},
        {"Ctrl+Up after the narrow space skips it too", text, at(suffixStart),
         keys(Qt::ControlModifier, Qt::Key_Up), text, at(int(word2.size()) + 1)},
    });
}

TEST(MongolEditableTextTest, CopyCutAndPasteGoThroughTheClipboard)
{
    EditableFixture field(QStringLiteral("abcdefg"));
    field.focus();
    // Copying {2, 5} puts "cde" on the fixture's clipboard string and leaves the text unchanged.
    field.controller.setValue({"abcdefg", {2, 5}});
    press(field, standardKey(QKeySequence::Copy));
    EXPECT_EQ(field.clipboardText, QStringLiteral("cde"));
    EXPECT_EQ(field.controller.text(), "abcdefg");

    field.clipboardText = QStringLiteral("XY");
    // The selection is still {2, 5}, so "XY" replaces "cde": "ab" + "XY" + "fg", with the caret at
    // 2 + 2 = 4.
    press(field, standardKey(QKeySequence::Paste));
    EXPECT_EQ(field.controller.text(), "abXYfg");
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(4));

    field.controller.setSelection({0, 2});
    press(field, standardKey(QKeySequence::Cut));
    EXPECT_EQ(field.clipboardText, QStringLiteral("ab"));
    EXPECT_EQ(field.controller.text(), "XYfg");
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(0));

    // An empty optional stands for an empty clipboard, and pasting then leaves the text alone.
    field.clipboardText.reset();
    press(field, standardKey(QKeySequence::Paste));
    EXPECT_EQ(field.controller.text(), "XYfg") << "nothing to paste";
}

TEST(MongolEditableTextTest, ReadOnlyFieldsCopyButNeverChange)
{
    EditableFixture field(twoWords, {240, 300},
                          [](MongolEditableText &config) { config.readOnly = true; });
    field.focus();
    field.controller.setValue({twoWords, {0, 6}});
    // Cut, paste, Backspace and a typed letter are all pressed with {0, 6} selected. The text must
    // come through unchanged, and the selection must still cover word1 for the copy that follows.
    for (const QKeyCombination k :
         {standardKey(QKeySequence::Cut), standardKey(QKeySequence::Paste),
          keys(Qt::NoModifier, Qt::Key_Backspace), keys(Qt::NoModifier, Qt::Key_A)})
        press(field, k);
    EXPECT_EQ(field.controller.text(), twoWords);
    press(field, standardKey(QKeySequence::Copy));
    EXPECT_EQ(field.clipboardText, word1);
}

TEST(MongolEditableTextTest, TransposeSwapsTheCharactersAroundTheCaret)
{
    // In "abc", a caret at 3 swaps the last two letters and stays at the end. A caret at 1 swaps a
    // and b and moves past them to 2. At 0, or in a one-letter text, nothing changes. In the last
    // case, ᠭ and its selector move together as one unit past "b".
    const struct {
        QString text;
        int caret;
        QString expected;
        int expectedCaret;
    } cases[] = {
        {"abc", 3, "acb", 3},
        {"abc", 1, "bac", 2},
        {"abc", 0, "abc", 0},
        {"a", 1, "a", 1},
        {QString::fromUtf8("ᠭ") + QChar(0x180B) + "b", 3,
         "b" + QString::fromUtf8("ᠭ") + QChar(0x180B), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EditableFixture field(c.text);
        field.focus();
        field.controller.setValue({c.text, TextSelection::collapsed(c.caret)});
        // The intent is invoked directly on the state rather than through a key.
        field.state().invokeIntent(TransposeCharactersIntent{});
        EXPECT_EQ(field.controller.text(), c.expected);
        EXPECT_EQ(field.controller.selection().baseOffset, c.expectedCaret);
    }
}

TEST(MongolEditableTextTest, TypingInsertsAtTheCaretAndUndoGoesBackByThrottledSteps)
{
    EditableFixture field;
    field.focus();
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(0)) << "focus places a caret";
    QTest::keyClicks(field.widget.get(), "ab");
    // Each timer fire closes one undo step, so "ab" and "cd" become separate steps and one Undo
    // removes only "cd".
    field.fireHistoryTimer();
    QTest::keyClicks(field.widget.get(), "cd");
    field.fireHistoryTimer();
    EXPECT_EQ(field.controller.text(), "abcd");
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(4));

    press(field, standardKey(QKeySequence::Undo));
    EXPECT_EQ(field.controller.text(), "ab");
    field.fireHistoryTimer();
    press(field, standardKey(QKeySequence::Redo));
    EXPECT_EQ(field.controller.text(), "abcd");
    // Return inserts a line break at the caret.
    press(field, keys(Qt::NoModifier, Qt::Key_Return));
    EXPECT_EQ(field.controller.text(), "abcd\n");
}

TEST(MongolEditableTextTest, TheInputMethodComposesCommitsAndReplaces)
{
    EditableFixture field(QStringLiteral("ab"));
    field.focus();
    field.controller.setSelection(TextSelection::collapsed(2));
    const QString letters = QString::fromUtf8("ᠮᠣ");
    field.fireHistoryTimer();

    // A preedit is inserted at the caret and marked as composing: "ab" plus two letters, composing
    // {2, 4}, with the caret at its end.
    QInputMethodEvent preedit(letters, {});
    QApplication::sendEvent(field.widget.get(), &preedit);
    EXPECT_EQ(field.controller.text(), "ab" + letters);
    EXPECT_EQ(field.controller.composing(), (TextRange{2, 4}));
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(4));
    EXPECT_FALSE(field.historyTimer && *field.historyTimer) << "nothing recorded while composing";

    // A longer preedit replaces the composing range instead of adding to it, so the range grows to
    // {2, 5}.
    QInputMethodEvent longer(letters + "x", {});
    QApplication::sendEvent(field.widget.get(), &longer);
    EXPECT_EQ(field.controller.text(), "ab" + letters + "x");
    EXPECT_EQ(field.controller.composing(), (TextRange{2, 5}));

    // Committing replaces the composing "ᠮᠣx" with the two letters and ends the composition.
    QInputMethodEvent commit;
    commit.setCommitString(letters);
    QApplication::sendEvent(field.widget.get(), &commit);
    EXPECT_EQ(field.controller.text(), "ab" + letters);
    EXPECT_EQ(field.controller.composing(), TextRange::empty());
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(4));

    // A commit that replaces the two characters before the caret.
    QInputMethodEvent replace;
    // Start -2 and length 2 are relative to the caret at 4, so offsets 2..4 become "Z": the text
    // is "abZ" with the caret at 3.
    replace.setCommitString(QStringLiteral("Z"), -2, 2);
    QApplication::sendEvent(field.widget.get(), &replace);
    EXPECT_EQ(field.controller.text(), "abZ");
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(3));

    // The queried caret rectangle is the caret's: across the column, at the caret.
    field.state().ensureLayout();
    const QRectF rect = field.widget->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    EXPECT_GT(rect.width(), 0.0);
    EXPECT_GT(rect.height(), 0.0);
    EXPECT_EQ(rect, field.render().getLocalRectForCaret({3}));
    // Cursor and anchor are both 3 because the selection is collapsed.
    EXPECT_EQ(field.widget->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(field.widget->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 3);
    EXPECT_EQ(field.widget->inputMethodQuery(Qt::ImSurroundingText).toString(), "abZ");
    EXPECT_TRUE(field.widget->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST(MongolEditableTextTest, EmptyInputMethodEventsKeepTheSelectionAndCancelAComposition)
{
    EditableFixture field(QStringLiteral("abcd"));
    field.focus();
    field.controller.setSelection({1, 3});
    // An event with no preedit, no commit and no attributes.
    QInputMethodEvent empty;
    QApplication::sendEvent(field.widget.get(), &empty);
    EXPECT_EQ(field.controller.selection(), (TextSelection{1, 3}));

    field.controller.setSelection(TextSelection::collapsed(4));
    QInputMethodEvent preedit(QStringLiteral("xy"), {});
    QApplication::sendEvent(field.widget.get(), &preedit);
    EXPECT_EQ(field.controller.text(), "abcdxy");
    // The same empty event removes the uncommitted "xy", restoring "abcd" with the caret at 4.
    QApplication::sendEvent(field.widget.get(), &empty);
    EXPECT_EQ(field.controller.text(), "abcd") << "an empty preedit cancels the composition";
    EXPECT_EQ(field.controller.composing(), TextRange::empty());
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(4));

    // A Selection attribute with start 0 and length 2 sets the selection to {0, 2} without
    // touching the text.
    QInputMethodEvent select(QString(), {{QInputMethodEvent::Selection, 0, 2, {}}});
    QApplication::sendEvent(field.widget.get(), &select);
    EXPECT_EQ(field.controller.selection(), (TextSelection{0, 2}));
}

TEST(MongolEditableTextTest, InputMethodValuesEqualToTheCurrentOneChangeNothing)
{
    EditableFixture field(QStringLiteral("abc"));
    field.focus();
    field.controller.setValue({"abc", TextSelection::collapsed(1, TextAffinity::upstream)});
    int changes = 0;
    QObject::connect(&field.controller, &TextEditingController::changed, [&] { ++changes; });
    // The text and offsets are the same, with the default affinity; the controller emits no change
    // and keeps its upstream affinity.
    field.state().updateEditingValue({"abc", TextSelection::collapsed(1)});
    EXPECT_EQ(changes, 0) << "only the affinity differs: the current one is kept";
    EXPECT_EQ(field.controller.selection().affinity, TextAffinity::upstream);
}

TEST(MongolEditableTextTest, AHiddenCaretRunsNoBlinkTimer)
{
    for (const bool readOnly : {false, true}) {
        // Read-only with showCursor left unset, and editable with showCursor false: in both cases
        // the caret is hidden and no blink timer runs after focus.
        SCOPED_TRACE(readOnly ? "read-only" : "caret not shown");
        EditableFixture field(
            QStringLiteral("abc"), {240, 200}, [readOnly](MongolEditableText &config) {
                config.readOnly = readOnly;
                config.showCursor = readOnly ? std::nullopt : std::optional<bool>(false);
            });
        field.focus();
        field.controller.setSelection(TextSelection::collapsed(1));
        EXPECT_FALSE(field.state().isCursorTimerActive());
    }
    EditableFixture field(QStringLiteral("abc"), {240, 200},
                          [](MongolEditableText &config) { config.cursorBlinkIntervalMs = 530; });
    field.focus();
    field.controller.setSelection(TextSelection::collapsed(1));
    EXPECT_TRUE(field.state().isCursorTimerActive());
    // With a 530 ms interval, the caret is still fully shown at 400 ms and has turned off by 650
    // ms; the check depends on wall-clock timing.
    QTest::qWait(400);
    EXPECT_EQ(field.state().cursorOpacity(), 1.0) << "shown for the whole 530 ms";
    QTest::qWait(250);
    EXPECT_EQ(field.state().cursorOpacity(), 0.0);
}

// The caret blinks every 20 ms over a text of many columns, shown and repainted: neither the
// ticks nor the paint events lay the text out again. Unfocused, nothing runs at all.
TEST(MongolEditableTextTest, ABlinkingCaretAndRepaintsLayNothingOut)
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += twoWords + QLatin1Char(' ');
    EditableFixture field(text, {240, 200},
                          [](MongolEditableText &config) { config.cursorBlinkIntervalMs = 20; });
    field.focus();
    field.controller.setSelection(TextSelection::collapsed(3));
    // Background layout is waited out first so that its layout passes are not counted against the
    // blink.
    while (field.state().isBackgroundLayoutActive())
        EditableFixture::settle();
    int repaintRequests = 0;
    QObject::connect(&field.state(), &MongolEditableTextState::needsPaint,
                     [&] { ++repaintRequests; });

    // layoutsDone is a running count of paragraph layouts; comparing it before and after shows
    // that neither the repaints nor the blink ticks triggered one.
    const long before = MongolParagraph::layoutsDone();
    for (int i = 0; i < 5; ++i) {
        field.widget->repaint();
        QTest::qWait(30);
    }
    // Five rounds of 30 ms at a 20 ms interval leave room for several ticks, and at least four
    // needsPaint signals must arrive.
    EXPECT_GE(repaintRequests, 4) << "the caret blinked";
    EXPECT_EQ(MongolParagraph::layoutsDone(), before);

    // Clearing focus stops the timer, so no repaint request arrives during the next 100 ms and no
    // layout runs.
    field.widget->clearFocus();
    EditableFixture::settle();
    repaintRequests = 0;
    QTest::qWait(100);
    EXPECT_FALSE(field.state().isCursorTimerActive());
    EXPECT_EQ(repaintRequests, 0);
    EXPECT_EQ(MongolParagraph::layoutsDone(), before);
}

TEST(MongolEditableTextTest, TypingKeepsTheCaretVisibleAndFocusLossHidesIt)
{
    EditableFixture field;
    field.focus();
    // Typing makes the caret fully opaque and keeps both the timer and the render object's
    // showCursor on; losing focus turns all three off.
    QTest::keyClicks(field.widget.get(), "a");
    EXPECT_EQ(field.state().cursorOpacity(), 1.0);
    EXPECT_TRUE(field.state().isCursorTimerActive());
    EXPECT_TRUE(field.render().showCursor());

    field.widget->clearFocus();
    EXPECT_EQ(field.state().cursorOpacity(), 0.0);
    EXPECT_FALSE(field.state().isCursorTimerActive());
    EXPECT_FALSE(field.render().showCursor());
}

TEST(MongolEditableTextTest, CaretRevealKeepsRoomOnTheRight)
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += word1 + "\n";
    const struct {
        double rightPadding;
        double room;
    } cases[] = {
        {20.0, 39.0}, // the overlay's handle needs more than the padding
        {60.0, 60.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rightPadding);
        EditableFixture field(text, {150, 200}, [&c](MongolEditableText &config) {
            config.scrollPadding.setRight(c.rightPadding);
        });
        field.focus();
        field.state().ensureLayout();
        ASSERT_GT(field.render().maxScrollExtent(), 0.0);
        // Each column is word1 plus "\n", 7 code units, so offset 70 is the start of the eleventh
        // column, far enough right to need scrolling in a 150-wide box.
        const int caret = 10 * int(word1.size() + 1);
        // Goes through userUpdateTextEditingValue with a tap cause, the path that creates the
        // selection overlay and reveals the caret.
        field.state().userUpdateTextEditingValue({text, TextSelection::collapsed(caret)},
                                                 SelectionChangedCause::tap);
        ASSERT_TRUE(field.state().selectionOverlay()) << "user changes create an overlay";
        // Waiting twice the reveal duration lets the animated scroll finish before anything is
        // measured.
        QTest::qWait(2 * MongolEditableTextState::caretRevealDurationMs);
        const QRectF rect = field.render().getLocalRectForCaret({caret});
        // The room is the gap between the caret's right edge and the widget's right edge: with 20
        // of padding it is the 39 the handle needs, and with 60 it is the padding itself.
        EXPECT_NEAR(field.widget->width() - rect.right(), c.room, 0.5);
    }
}

TEST(MongolEditableTextTest, PageKeysScrollByTheFieldsWidth)
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += word1 + "\n";
    // Thirty one-word columns in a 100-wide field, so the extent exceeds a page.
    EditableFixture field(text, {100, 200});
    field.focus();
    field.state().ensureLayout();
    const double extent = field.render().maxScrollExtent();
    ASSERT_GT(extent, 150.0);
    field.render().setScrollOffset(0.0);
    press(field, standardKey(QKeySequence::MoveToNextPage));
    // Page down scrolls by exactly the field's width of 100; page up returns to 0, and a further
    // page up cannot go below 0.
    EXPECT_DOUBLE_EQ(field.render().scrollOffset(), 100.0);
    press(field, standardKey(QKeySequence::MoveToPreviousPage));
    EXPECT_DOUBLE_EQ(field.render().scrollOffset(), 0.0);
    press(field, standardKey(QKeySequence::MoveToPreviousPage));
    EXPECT_DOUBLE_EQ(field.render().scrollOffset(), 0.0) << "clamped at the start";
}

TEST(MongolEditableTextTest, RightAndLeftKeepTheHeightAcrossAShorterColumn)
{
    const QString longColumn = word1 + " " + word1 + " " + word1;
    // The columns are longColumn (20 units), word2 (5) and longColumn again, separated by line
    // breaks, 47 code units in all.
    const QString text = longColumn + "\n" + word2 + "\n" + longColumn;
    EditableFixture field(text, {240, 400});
    field.focus();
    // 6 * 2 + 3 = 15, three units into the third word of the first column.
    const int start = int(word1.size()) * 2 + 3; // down the first column
    field.controller.setSelection(TextSelection::collapsed(start));
    press(field, keys(Qt::NoModifier, Qt::Key_Right));
    // Right lands on 20 + 1 + 5 = 26, the end of the short column, because that column has no text
    // at this height.
    EXPECT_EQ(field.controller.selection().baseOffset, longColumn.size() + 1 + word2.size())
        << "the end of the short column";
    press(field, keys(Qt::NoModifier, Qt::Key_Right));
    const int onThird = field.controller.selection().baseOffset;
    // Beyond 27, where the third column starts, so the caret sits deeper than the short column
    // allowed.
    EXPECT_GT(onThird, int(longColumn.size() + word2.size() + 2));
    press(field, keys(Qt::NoModifier, Qt::Key_Left));
    press(field, keys(Qt::NoModifier, Qt::Key_Left));
    // Going back restores 15, because the height from before the short column is kept across the
    // moves.
    EXPECT_EQ(field.controller.selection().baseOffset, start) << "back at the starting height";
    press(field, keys(Qt::NoModifier, Qt::Key_Right));
    press(field, keys(Qt::NoModifier, Qt::Key_Right));
    press(field, keys(Qt::NoModifier, Qt::Key_Right));
    // From 15, Right lands on 26 and then on the third column, and a third Right goes to the
    // text's end, 47.
    EXPECT_EQ(field.controller.selection().baseOffset, text.size()) << "past the last column";
}

TEST(MongolEditableTextTest, ACustomSpanBuilderStylesTheShownText)
{
    // The builder wraps the text in a root span with no text of its own: the first three code
    // units get a yellow background, and the rest have no style of their own.
    EditableFixture field(twoWords, {200, 200}, [](MongolEditableText &config) {
        config.buildTextSpan = [](const TextEditingValue &value, const TextStyle &style, bool) {
            TextStyle highlighted;
            highlighted.backgroundColor = QColor(Qt::yellow);
            TextSpan span{std::nullopt, style, {}};
            span.children.push_back(TextSpan{value.text.left(3), highlighted, {}});
            span.children.push_back(TextSpan{value.text.mid(3), std::nullopt, {}});
            return span;
        };
    });
    ASSERT_EQ(field.render().text().children.size(), 2u);
    EXPECT_EQ(field.render().text().children[0].style->backgroundColor, QColor(Qt::yellow));
    field.focus();
    QTest::keyClicks(field.widget.get(), "x");
    // After typing, the shown plain text follows the new value.
    EXPECT_EQ(field.render().plainText(), twoWords + "x");
}

TEST(MongolEditableTextTest, AltDownAtASoftWrapStaysAtTheBottomOfTheColumn)
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += word1 + " ";
    // The height fits two words with their spaces, plus 10 and the caret margin, so a column holds
    // two words and the 42-unit text wraps softly into several columns.
    const double height =
        lengthOf(word1 + " " + word1 + " ") + 10 + MongolRenderEditable::caretMargin;
    EditableFixture field(text, {240, int(height)});
    field.focus();
    field.state().ensureLayout();
    ASSERT_GE(field.render().computeLineMetrics().size(), 2u);
    field.controller.setSelection(TextSelection::collapsed(1));
    press(field, keys(Qt::AltModifier, Qt::Key_Down));
    const TextSelection end = field.controller.selection();
    // Alt+Down from 1 stops at the soft wrap, 2 * (6 + 1) = 14, with upstream affinity so the
    // caret belongs to the end of the first column rather than the start of the second.
    EXPECT_EQ(end.baseOffset, 2 * int(word1.size() + 1));
    EXPECT_EQ(end.affinity, TextAffinity::upstream);
    EXPECT_LT(field.render().getLocalRectForCaret(end.extent()).left(),
              field.render().preferredLineWidth() / 2)
        << "drawn on the first column";
    press(field, keys(Qt::AltModifier, Qt::Key_Down));
    // A second Alt+Down finds the caret already at the bottom of its column.
    EXPECT_EQ(field.controller.selection(), end) << "already at the column's end";
}

TEST(MongolEditableTextTest, EmptyTextMovesAndDeletesNothing)
{
    EditableFixture field;
    field.focus();
    // On an empty field, every move and delete leaves no text and a caret at 0.
    for (const QKeyCombination k :
         {keys(Qt::NoModifier, Qt::Key_Up), keys(Qt::NoModifier, Qt::Key_Right),
          keys(Qt::AltModifier, Qt::Key_Down), keys(Qt::ControlModifier, Qt::Key_Up),
          keys(Qt::NoModifier, Qt::Key_Backspace), keys(Qt::NoModifier, Qt::Key_Delete),
          keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backspace)})
        press(field, k);
    EXPECT_EQ(field.controller.text(), QString());
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(0));
}

TEST(MongolEditableTextTest, RequestsNoKeyProducesStillAct)
{
    const QString t = twoWords; // word1 (0..6), space, word2 (7..12)
    // Expanding backward from {3, 5} keeps the far end 5 as the base and moves the extent to 0.
    // For word-or-caret backward from {8, 12}, the word start 7 lies past the base 8, so the
    // selection stops at the base and collapses there.
    const struct {
        const char *name;
        TextSelection selection;
        EditingIntent intent;
        TextSelection expected;
    } cases[] = {
        {"expand to the column's end",
         {3, 5},
         MongolExpandSelectionToLineBreakIntent{true},
         {3, 12}},
        {"expand to the column's start keeps the far end",
         {3, 5},
         MongolExpandSelectionToLineBreakIntent{false},
         {5, 0}},
        {"expand a caret to the document's end",
         TextSelection::collapsed(4),
         ExpandSelectionToDocumentBoundaryIntent{true},
         {4, 12}},
        {"word or caret: extends to the word's end",
         TextSelection::collapsed(1),
         MongolExtendSelectionToNextWordBoundaryOrCaretLocationIntent{true},
         {1, 6}},
        {"word or caret: a reversal stops at the base",
         {8, 12},
         MongolExtendSelectionToNextWordBoundaryOrCaretLocationIntent{false},
         TextSelection::collapsed(8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditableFixture field(t, {240, 300});
        field.focus();
        field.controller.setSelection(c.selection);
        // Each intent goes straight to the state and must report true.
        EXPECT_TRUE(field.state().invokeIntent(c.intent));
        EXPECT_EQ(field.controller.selection().baseOffset, c.expected.baseOffset);
        EXPECT_EQ(field.controller.selection().extentOffset, c.expected.extentOffset);
    }
}

TEST(MongolEditableTextTest, AutofocusTakesFocusOnceShown)
{
    EditableFixture field(twoWords, {200, 200},
                          [](MongolEditableText &config) { config.autofocus = true; });
    // Activating the window and waiting 20 ms lets the field take focus on its own, and it then
    // places a caret at the end of the text, 12.
    field.widget->activateWindow();
    QTest::qWait(20);
    EXPECT_TRUE(field.state().hasFocus());
    EXPECT_EQ(field.controller.selection(), TextSelection::collapsed(int(twoWords.size())))
        << "a caret at the end of the text";
}

} // namespace
} // namespace quilvane
