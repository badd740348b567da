#include "vertical_text/editing/input_method_edit.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>

#include <memory>

namespace quilvane {
namespace {

using Attribute = QInputMethodEvent::Attribute;

// What the input method sends (QInputMethodEvent can be neither copied nor moved).
struct ImEvent {
    QString preedit;
    QString commit;
    QList<Attribute> attributes = {};
    int replacementStart = 0;
    int replacementLength = 0;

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
        const std::optional<InputMethodEdit> change = inputMethodEdit(c.value, *c.event.make());
        ASSERT_TRUE(change);
        EXPECT_EQ(applied(c.value, *change), c.after);
        if (c.edit.changesText()) {
            EXPECT_EQ(change->edit.start, c.edit.start);
            EXPECT_EQ(change->edit.removedLength, c.edit.removedLength);
            EXPECT_EQ(change->edit.inserted, c.edit.inserted);
        } else {
            EXPECT_FALSE(change->edit.changesText());
        }
        EXPECT_EQ(change->edit.kind, EditKind::typing);
    }
}

TEST(InputMethodEditTest, AnEventThatNeitherComposesCommitsNorSelectsIsNoEdit)
{
    EXPECT_FALSE(inputMethodEdit({"abcd", {1, 3}}, *event({}, {}).make()));
}

} // namespace
} // namespace quilvane
