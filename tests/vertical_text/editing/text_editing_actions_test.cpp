/*
 * Tests the pure editing helpers and the action table. Replacing a range shifts the selection and
 * composing range behind it, and selections widen to whole characters. Expanding a selection keeps
 * its base where it can. A table chained to an enclosing one resolves overridable and missing
 * actions outward, and transposing swaps the two characters around the caret.
 */
#include "vertical_text/editing/text_editing_actions.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(TextEditingActionsTest, ReplacingMovesTheOffsetsAfterTheRange)
{
    // In the first case the range 2..5, three units long, becomes two units, so the caret at 5
    // moves back by one to 4. In the clamped case 1..9 is cut to 1..2 of the two-letter text.
    const struct {
        const char *name;
        TextEditingValue value;
        TextRange range;
        QString replacement;
        TextEditingValue expected;
    } cases[] = {
        {"paste over a selection (caret at its end)",
         {"abcdefg", {5, 5}},
         {2, 5},
         "XY",
         {"abXYfg", {4, 4}}},
        {"insert at the caret",
         {"abc", TextSelection::collapsed(1)},
         {1, 1},
         "X",
         {"aXbc", {2, 2}}},
        {"delete before the caret",
         {"abc", TextSelection::collapsed(3)},
         {1, 2},
         "",
         {"ac", {2, 2}}},
        {"composing range moves too",
         {"abcd", TextSelection::collapsed(4), {2, 4}},
         {0, 1},
         "",
         {"bcd", {3, 3}, {1, 3}}},
        {"a range past the end is clamped",
         {"ab", TextSelection::collapsed(2)},
         {1, 9},
         "",
         {"a", {1, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replacedValue(c.value, c.range, c.replacement), c.expected);
    }
}

TEST(TextEditingActionsTest, SelectionsWidenToWholeCharacters)
{
    const QString text = QStringLiteral("a") + QChar(0x182D) + QChar(0x180B) + QStringLiteral("b");
    // The text is a, GA, FVS1, b at offsets 0 to 3. GA and its selector form one character, 1..3,
    // so a range starting on the selector at 2 grows back to 1, and a range ending at 2 grows to
    // 3.
    EXPECT_EQ(widenedToCharacters(text, {2, 3}), (TextRange{1, 3}));
    EXPECT_EQ(widenedToCharacters(text, {0, 2}), (TextRange{0, 3}));
}

TEST(TextEditingActionsTest, ExpandingKeepsTheBaseWhereItCan)
{
    // The base is the first offset. A target inside the selection changes nothing, and a target
    // past the extent moves the extent there. A target beyond the base flips the selection, so
    // 2..4 towards 0 gives 4..0.
    EXPECT_EQ(expandedSelection({2, 4}, {3}, false), (TextSelection{2, 4}));
    EXPECT_EQ(expandedSelection({2, 4}, {6}, false), (TextSelection{2, 6}));
    EXPECT_EQ(expandedSelection({4, 2}, {6}, false), (TextSelection{4, 6}));
    EXPECT_EQ(expandedSelection({2, 4}, {0}, false), (TextSelection{4, 0}));
    // With the last argument true, 4..2 towards 6 keeps the lower offset 2 as the base and takes
    // the target's affinity.
    EXPECT_EQ(expandedSelection({4, 2}, {6, TextAffinity::upstream}, true),
              (TextSelection{2, 6, TextAffinity::upstream}));
}

TEST(TextEditingActionsTest, EnclosingTablesOverrideOverridableActions)
{
    ActionTable outer;
    // The inner table is chained to the outer, which invoke on the inner table consults.
    ActionTable inner(&outer);
    std::vector<std::string> calls;
    // Builds an action that records its name and reports that it handled the intent.
    const auto recorder = [&calls](std::string name, bool overridable) {
        EditingAction action;
        action.overridable = overridable;
        action.invoke = [&calls, name](const EditingIntent &) {
            calls.push_back(name);
            return true;
        };
        return action;
    };
    inner.add<PasteTextIntent>(recorder("inner paste", true));
    inner.add<ReplaceTextIntent>(recorder("inner replace", false));
    inner.add<SelectAllTextIntent>(recorder("inner select all", true));
    outer.add<PasteTextIntent>(recorder("outer paste", false));
    outer.add<ReplaceTextIntent>(recorder("outer replace", false));
    outer.add<UndoTextIntent>(recorder("outer undo", false));

    // Paste is overridable inside, so the outer paste runs. The inner replace is not overridable,
    // so it runs itself. Select all exists only inside and undo only outside, so each runs where
    // it is.
    EXPECT_TRUE(inner.invoke(PasteTextIntent{}));
    EXPECT_TRUE(inner.invoke(ReplaceTextIntent{}));
    EXPECT_TRUE(inner.invoke(SelectAllTextIntent{}));
    EXPECT_TRUE(inner.invoke(UndoTextIntent{}));
    EXPECT_FALSE(inner.invoke(TransposeCharactersIntent{})) << "no action anywhere";
    EXPECT_EQ(calls, (std::vector<std::string>{"outer paste", "inner replace", "inner select all",
                                               "outer undo"}));

    EditingAction disabled = recorder("disabled", false);
    // A registered action that reports itself disabled counts as no action, so invoke returns
    // false.
    disabled.isEnabled = [](const EditingIntent &) { return false; };
    inner.add<TransposeCharactersIntent>(disabled);
    EXPECT_FALSE(inner.invoke(TransposeCharactersIntent{}));
}

TEST(TextEditingActionsTest, TransposingNeedsTwoCharactersAndACaretAfterTheFirst)
{
    // Empty text fails, and so does a selection that is not collapsed.
    EXPECT_FALSE(transposedCharacters({"", TextSelection::collapsed(0)}));
    EXPECT_FALSE(transposedCharacters({"ab", {0, 1}}));
    const QString emoji = QString::fromUtf8("😀");
    // The emoji takes two units, so the caret after it is at 3. The swap moves whole characters
    // rather than units, and the caret stays at 3.
    const auto swapped = transposedCharacters({"a" + emoji, TextSelection::collapsed(3)});
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->text, emoji + "a");
    EXPECT_EQ(swapped->selection, TextSelection::collapsed(3));
}

} // namespace
} // namespace quilvane
