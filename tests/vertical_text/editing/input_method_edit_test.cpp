/*
 * Checks how input-method and key events become edits. Each QInputMethodEvent is built from a
 * preedit, a commit, attributes and a replacement range. It is turned into an edit together with
 * the selection and composing range after it, and applying the result to the value must give the
 * expected text, selection and composing range. Other tests check the surrounding text given back
 * to the input method, which is cut to a reach on each side of the caret and leaves out the
 * preedit. They also check which key presses type text.
 */
#include "vertical_text/editing/input_method_edit.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <memory>

namespace quilvane {
namespace {

using Attribute = QInputMethodEvent::Attribute;

// What the input method sends (QInputMethodEvent can be neither copied nor moved).
struct ImEvent {
    // The preedit is the text being composed and the commit is the text to insert. The replacement
    // range is counted from the caret: start −2 with the caret at 2 replaces from 0.
    QString preedit;
    QString commit;
    QList<Attribute> attributes = {};
    int replacementStart = 0;
    int replacementLength = 0;

    // Builds a fresh event on the heap on each call, because the event itself cannot be held in
    // the case table.
    std::unique_ptr<QInputMethodEvent> make() const
    {
        auto e = std::make_unique<QInputMethodEvent>(preedit, attributes);
        e->setCommitString(commit, replacementStart, replacementLength);
        return e;
    }
};

ImEvent event(const QString &preedit, const QString &commit, QList<Attribute> attributes = {},
              int replacementStart = 0, int replacementLength = 0)
{
    return {preedit, commit, attributes, replacementStart, replacementLength};
}

// Applies the change to a copy of the value. The text takes the edit, while the selection and
// composing range are taken from the change.
TextEditingValue applied(const TextEditingValue &value, const InputMethodEdit &change)
{
    TextEditingValue result{value.text, change.edit.selectionAfter, change.composing};
    change.edit.applyTo(result.text);
    return result;
}

TEST(InputMethodEditTest, TurnsEachEventIntoTheEditOfItsRange)
{
    const TextSelection caret2 = TextSelection::collapsed(2);
    const struct {
        const char *name;
        TextEditingValue value;
        ImEvent event;
        TextEditingValue after;
        Edit edit; // start, removed length, inserted
    } cases[] = {
        {"a commit at the caret",
         {"abcd", caret2},
         event({}, "X"),
         {"abXcd", TextSelection::collapsed(3)},
         {2, 0, "X"}},
        {"a commit replaces the selection",
         {"abcd", {1, 3}},
         event({}, "X"),
         {"aXd", TextSelection::collapsed(2)},
         {1, 2, "X"}},
        {"a preedit becomes the composing range",
         {"abcd", caret2},
         event("xy", {}),
         {"abxycd", TextSelection::collapsed(4), {2, 4}},
         {2, 0, "xy"}},
        {"a longer preedit replaces the one composed",
         {"abxycd", TextSelection::collapsed(4), {2, 4}},
         event("xyz", {}),
         {"abxyzcd", TextSelection::collapsed(5), {2, 5}},
         {4, 0, "z"}},
        {"the cursor attribute places the caret in the preedit",
         {"ab", caret2},
         event("xyz", {}, {{QInputMethodEvent::Cursor, 1, 1, {}}}),
         {"abxyz", TextSelection::collapsed(3), {2, 5}},
         {2, 0, "xyz"}},
        {"committing the preedit as it stands changes no text",
         {"abxycd", TextSelection::collapsed(4), {2, 4}},
         event({}, "xy"),
         {"abxycd", TextSelection::collapsed(4)},
         {4, 0, {}}},
        {"an empty preedit takes the composed text out (Escape)",
         {"abxycd", TextSelection::collapsed(4), {2, 4}},
         event({}, {}),
         {"abcd", caret2},
         {2, 2, {}}},
        {"a replacement before the caret",
         {"abcd", caret2},
         event({}, "Z", {}, -2, 1),
         {"Zbcd", caret2}, // the caret stays after the letter it followed
         {0, 1, "Z"}},
        {"a replacement after the caret reaches over text that stays",
         {"abcdef", TextSelection::collapsed(1)},
         event({}, "Z", {}, 2, 2),
         {"abcZf", TextSelection::collapsed(1)},
         {3, 2, "Z"}},
        {"a replacement beyond the end is clamped",
         {"ab", caret2},
         event({}, "Z", {}, 5, 9),
         {"abZ", TextSelection::collapsed(3)},
         {2, 0, "Z"}},
        {"a selection attribute selects in the surrounding text",
         {"abcd", caret2},
         event({}, {}, {{QInputMethodEvent::Selection, 0, 3, {}}}),
         {"abcd", {0, 3}},
         {0, 0, {}}},
        {"a commit into an empty text without a caret goes to the end",
         {"ab", TextSelection::invalid()},
         event({}, "c"),
         {"abc", TextSelection::collapsed(3)},
         {2, 0, "c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For "a longer preedit", the composed "xy" at 2..4 becomes "xyz". The edit inserts only
        // "z" at 4, the composing range grows to 2..5, and the caret moves to 5.
        const std::optional<InputMethodEdit> change = inputMethodEdit(c.value, *c.event.make());
        ASSERT_TRUE(change);
        // In the clamped case, the replacement at caret 2 + 5 lies beyond the two letters. It
        // becomes an insertion at 2 that removes nothing, and the caret ends at 3.
        EXPECT_EQ(applied(c.value, *change), c.after);
        // Where the expected edit changes no text, its start is not compared. Only the absence of
        // a change is required.
        if (c.edit.changesText()) {
            EXPECT_EQ(change->edit.start, c.edit.start);
            EXPECT_EQ(change->edit.removedLength, c.edit.removedLength);
            EXPECT_EQ(change->edit.inserted, c.edit.inserted);
        } else {
            EXPECT_FALSE(change->edit.changesText());
        }
        // Every edit here is typing, the kind the history merges with typed letters.
        EXPECT_EQ(change->edit.kind, EditKind::typing);
    }
}

TEST(InputMethodEditTest, AnEventThatNeitherComposesCommitsNorSelectsIsNoEdit)
{
    // With the selection 1..3 and no preedit, commit or attribute, there is nothing to apply, so
    // the result is empty.
    EXPECT_FALSE(inputMethodEdit({"abcd", {1, 3}}, *event({}, {}).make()));
}

// The input method sees the text within reach of the caret, without the preedit it composes.
TEST(InputMethodEditTest, SurroundingTextIsTheReachAroundTheCaretWithoutThePreedit)
{
    // Each side is a few letters longer than the reach, 5 before and 7 after, so both are cut to
    // exactly `reach`. The kept text then starts at 5.
    const int reach = surroundingTextReach;
    const QString before(reach + 5, u'a');
    const QString after(reach + 7, u'b');
    const struct {
        const char *name;
        TextEditingValue value;
        SurroundingText expected;
    } cases[] = {
        {"a short text", {"abcd", {1, 3}}, {"abcd", 0, 3, 1}},
        {"a preedit is left out",
         {"abxycd", TextSelection::collapsed(4), {2, 4}},
         {"abcd", 0, 2, 2}},
        {"a long text is cut at the reach",
         {before + after, TextSelection::collapsed(int(before.size()))},
         {QString(reach, u'a') + QString(reach, u'b'), 5, reach, reach}},
        {"the reach is counted without the preedit",
         {before + "xy" + after,
          TextSelection::collapsed(int(before.size()) + 1),
          {int(before.size()), int(before.size()) + 2}},
         {QString(reach, u'a') + QString(reach, u'b'), 5, reach, reach}},
        {"no caret: the end", {"abc", TextSelection::invalid()}, {"abc", 0, 3, 3}},
    };
    // For "a preedit is left out", taking "xy" out of "abxycd" gives "abcd", and the caret at 4
    // maps to 2. In the reach case, the caret inside the preedit maps to where the preedit began.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SurroundingText seen = surroundingTextOf(c.value);
        EXPECT_EQ(seen.text, c.expected.text);
        EXPECT_EQ(seen.start, c.expected.start);
        EXPECT_EQ(seen.cursor, c.expected.cursor);
        EXPECT_EQ(seen.anchor, c.expected.anchor);
    }
}

// Which key presses type text, as Qt's own editors decide: Ctrl+Alt (AltGr on Windows) and Alt
// type what they produce, a format character types with any modifier, Ctrl or Ctrl+Shift alone
// and Meta are shortcuts.
TEST(InputMethodEditTest, KeyPressesTypeTheTextQtsEditorsAccept)
{
    // `typed` is nullopt where the key press types nothing and is left to shortcuts or focus
    // handling.
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::optional<QString> typed;
    } cases[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, "a", "a"},
        {"a Mongolian letter", Qt::Key_unknown, Qt::NoModifier, u"ᠠ"_qs, u"ᠠ"_qs},
        {"Ctrl+Alt+@ (AltGr)", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@", "@"},
        {"Alt+letter", Qt::Key_A, Qt::AltModifier, u"å"_qs, u"å"_qs},
        {"Ctrl+Shift+ZWJ", Qt::Key_unknown, Qt::ControlModifier | Qt::ShiftModifier, u"\u200D"_qs,
         u"\u200D"_qs},
        {"Ctrl+letter is a shortcut", Qt::Key_A, Qt::ControlModifier, "a", std::nullopt},
        {"Ctrl+Shift+letter is a shortcut", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "A",
         std::nullopt},
        {"Meta+letter is a shortcut", Qt::Key_A, Qt::MetaModifier, "a", std::nullopt},
        {"Return types a line feed", Qt::Key_Return, Qt::NoModifier, "\r", "\n"},
        {"Ctrl+Return does not", Qt::Key_Return, Qt::ControlModifier, "\r", std::nullopt},
        {"Tab moves the focus", Qt::Key_Tab, Qt::NoModifier, "\t", std::nullopt},
        {"a control character", Qt::Key_Escape, Qt::NoModifier, "\x1b", std::nullopt},
        {"no text", Qt::Key_Left, Qt::NoModifier, "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        // Return's carriage return comes back as a line feed. Tab, Escape and keys with no text
        // give nothing.
        EXPECT_EQ(typedText(event), c.typed);
    }
}

} // namespace
} // namespace quilvane
