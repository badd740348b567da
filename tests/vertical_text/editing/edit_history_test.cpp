/*
 * Checks the edit history, which keeps each step as an edit plus the text it removed, against a
 * reference that stores whole texts. Fixed and random sequences of changes, undos and redos must
 * give the same text and the same undo and redo availability after every operation. Other tests
 * bound the steps to 100 and the held bytes. They check, under a hand-moved clock, which typing
 * and deleting merge into one step. They also check where undo and redo leave the caret.
 */
#include "vertical_text/editing/edit_history.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <random>
#include <variant>
#include <vector>

namespace quilvane {
namespace {

// The history as it was first written: every step keeps the whole text before it.
class WholeTextHistory {
public:
    // Saves the whole text before the step and drops the oldest once more than 100 are kept. Any
    // new step clears the redo list.
    void record(const QString &before)
    {
        m_undo.append(before);
        if (m_undo.size() > 100)
            m_undo.removeFirst();
        m_redo.clear();
    }
    // Gives back `current` when nothing can be undone. Otherwise it moves `current` onto the redo
    // list and returns the last saved text.
    QString undo(const QString &current)
    {
        if (m_undo.isEmpty())
            return current;
        m_redo.append(current);
        return m_undo.takeLast();
    }
    // Mirrors undo: the current text goes back onto the undo list.
    QString redo(const QString &current)
    {
        if (m_redo.isEmpty())
            return current;
        m_undo.append(current);
        return m_redo.takeLast();
    }
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }

private:
    QStringList m_undo;
    QStringList m_redo;
};

// One operation of a sequence: replacing the text by the given whole text, an undo, or a redo.
struct Change {
    QString text;
};
struct Undo {};
struct Redo {};
using Operation = std::variant<Change, Undo, Redo>;

// Records the step from `before` to `after` as the edit found by comparing them.
void recordChange(EditHistory &history, const QString &before, const QString &after)
{
    // Edit::between compares the two texts to find the changed range. The removed part is cut from
    // `before` because the history holds it to put back on undo.
    const Edit edit = Edit::between({before, {}, {}}, {after, {}, {}});
    history.record(edit, before.mid(edit.start, edit.removedLength));
}

QString undone(EditHistory &history, QString text)
{
    // No edit means nothing to undo or redo, so the text comes back unchanged.
    if (const std::optional<Edit> edit = history.undo(text))
        edit->applyTo(text);
    return text;
}

QString redone(EditHistory &history, QString text)
{
    if (const std::optional<Edit> edit = history.redo(text))
        edit->applyTo(text);
    return text;
}

// Runs the operations on both histories and checks after each that the texts and what can be
// undone or redone agree.
void expectSameAsWholeTexts(const QString &start, const std::vector<Operation> &operations)
{
    EditHistory history(100);
    WholeTextHistory reference;
    QString text = start;
    QString expected = start;
    int index = 0;
    for (const Operation &operation : operations) {
        SCOPED_TRACE(index++);
        if (const auto *change = std::get_if<Change>(&operation)) {
            // The history gets only the edit from the current text, while the reference saves the
            // whole text before it.
            recordChange(history, text, change->text);
            reference.record(expected);
            // Both sides now hold the new text, so the next operation starts from the same place.
            text = expected = change->text;
        } else if (std::holds_alternative<Undo>(operation)) {
            text = undone(history, text);
            expected = reference.undo(expected);
        } else {
            text = redone(history, text);
            expected = reference.redo(expected);
        }
        // ASSERT stops at the first step that differs, so the traced index names that step.
        ASSERT_EQ(text, expected);
        ASSERT_EQ(history.canUndo(), reference.canUndo());
        ASSERT_EQ(history.canRedo(), reference.canRedo());
    }
}

TEST(EditHistoryTest, GivesTheSameTextsAsAHistoryOfWholeTexts)
{
    const struct {
        const char *name;
        QString start;
        std::vector<Operation> operations;
    } cases[] = {
        {"typing then undoing past the start",
         u"ᠠ"_qs,
         {Change{u"ᠠᠪ"_qs}, Change{u"ᠠᠪᠴ"_qs}, Undo{}, Undo{}, Undo{}, Redo{}, Redo{}, Redo{}}},
        {"a new edit drops the redo steps",
         u"abc"_qs,
         {Change{u"abXc"_qs}, Undo{}, Change{u"aYbc"_qs}, Redo{}, Undo{}, Undo{}}},
        {"an edit that repeats a neighbouring letter",
         u"aaaa"_qs,
         {Change{u"aaaaa"_qs}, Change{u"aaa"_qs}, Undo{}, Undo{}, Redo{}}},
        {"a whole-text replacement",
         u"ᠮᠣᠩᠭᠣᠯ"_qs,
         {Change{u"\uE2F1\uE27E\uE2BB"_qs}, Undo{}, Redo{}, Change{QString()}, Undo{}}},
        {"an edit that changes nothing", u"same"_qs, {Change{u"same"_qs}, Undo{}, Redo{}}},
        {"a surrogate pair replaced half by half",
         u"a\U0001F600b"_qs,
         {Change{u"a\U0001F601b"_qs}, Change{u"ab"_qs}, Undo{}, Undo{}, Redo{}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsWholeTexts(c.start, c.operations);
    }
}

TEST(EditHistoryTest, GivesTheSameTextsAsAHistoryOfWholeTextsForRandomSequences)
{
    // A fixed seed makes the 600 operations the same on every run.
    std::mt19937 random(20261215);
    const QString letters = u"ᠠᠪᠭ\u180B\u202F ab"_qs;
    QString text;
    std::vector<Operation> operations;
    for (int i = 0; i < 600; ++i) {
        // Of ten values, 0 and 1 give an undo, 2 gives a redo, and 3 to 9 give a change.
        const int choice = int(random() % 10);
        if (choice < 2) {
            operations.push_back(Undo{});
        } else if (choice < 3) {
            operations.push_back(Redo{});
        } else {
            // Each edit changes the last edited text, not the text an undo left, so that edits
            // after undos replace larger ranges too.
            QString next = text;
            // The position runs from 0 to the length, and at most 2 letters are removed without
            // passing the end. In a 5-letter text, at = 5 gives removed 0.
            const int at = next.isEmpty() ? 0 : int(random() % (next.size() + 1));
            const int removed = std::min<int>(int(random() % 3), int(next.size()) - at);
            QString inserted;
            // Zero to three letters are inserted. With nothing removed either, the change leaves
            // the text as it was.
            for (int n = int(random() % 4); n > 0; --n)
                inserted += letters.at(int(random() % letters.size()));
            next.replace(at, removed, inserted);
            operations.push_back(Change{next});
            text = next;
        }
    }
    expectSameAsWholeTexts(QString(), operations);
}

TEST(EditHistoryTest, KeepsTheHundredLatestStepsAndHoldsOnlyWhatChanged)
{
    // A text of 1,048,576 letters. Keeping it whole for each step would far exceed the 64 KiB
    // checked below.
    const QString large(1 << 20, QChar(0x1820));
    EditHistory history(100);
    QString text = large;
    // 150 one-letter insertions in the middle, of which only the latest 100 can be undone.
    for (int i = 0; i < 150; ++i) {
        QString next = text;
        next.insert(int(next.size() / 2), QChar(0x1821));
        recordChange(history, text, next);
        text = next;
    }
    EXPECT_LT(history.heldBytes(), std::size_t(64 * 1024))
        << "one-letter steps of a long text hold a few bytes each";
    int steps = 0;
    while (history.canUndo()) {
        text = undone(history, text);
        ++steps;
    }
    // Undoing those 100 takes out 100 of the 150 inserted letters, so the text ends 50 longer than
    // it started.
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(text.size(), large.size() + 50);
}

// A clock the test moves by hand.
struct ManualClock {
    std::chrono::steady_clock::time_point now{};
    // The history reads time through this function, so it sees whatever `now` the test has set.
    // The lambda keeps a pointer to this clock.
    EditHistory::Clock clock()
    {
        return [this] { return now; };
    }
};

// Typing sequences and the undo steps they make. Each action edits `text` as the editor would:
// a letter typed at the caret, Backspace or Delete at the caret, a paste, a caret move, a pause.
TEST(EditHistoryTest, MergesTypingAndDeletingIntoStepsAsDesktopEditorsDo)
{
    // `what` picks the action, `text` is what is typed, committed or pasted, and `to` is where a
    // move puts the caret.
    struct Action {
        enum Type { type, backspace, del, paste, commit, move, pause } what;
        QString text = {};
        int to = 0; // for a move
    };
    using A = Action;
    const struct {
        const char *name;
        std::vector<Action> actions;
        QStringList texts; // the text after each undo, latest first, down to the start
    } cases[] = {
        {"letters of one word are one step",
         {{A::type, "a"}, {A::type, "b"}, {A::type, "c"}},
         {""}},
        {"a space ends the step",
         {{A::type, "a"}, {A::type, "b"}, {A::type, " "}, {A::type, "c"}},
         {"ab ", ""}},
        {"a line break ends the step",
         {{A::type, "a"}, {A::type, "\n"}, {A::type, "b"}},
         {"a\n", ""}},
        {"a caret move ends the step",
         {{A::type, "a"}, {A::type, "b"}, {A::move, {}, 1}, {A::type, "c"}},
         {"ab", ""}},
        {"a pause of a second ends the step",
         {{A::type, "a"}, {A::pause}, {A::type, "b"}},
         {"a", ""}},
        {"a paste is a step of its own",
         {{A::type, "a"}, {A::paste, "xyz"}, {A::type, "b"}},
         {"axyz", "a", ""}},
        {"deleting after typing is a new step, and consecutive deletions merge",
         {{A::type, "a"}, {A::type, "b"}, {A::type, "c"}, {A::backspace}, {A::backspace}},
         {"abc", ""}},
        {"typing after deleting is a new step",
         {{A::type, "a"}, {A::type, "b"}, {A::backspace}, {A::type, "c"}},
         {"a", "ab", ""}},
        {"forward deletions merge",
         {{A::paste, "abcd"}, {A::move, {}, 1}, {A::del}, {A::del}},
         {"abcd", ""}},
        {"input-method commits are typing",
         {{A::commit, u"ᠮᠣᠩ"_qs}, {A::commit, u"ᠭᠣᠯ"_qs}, {A::type, " "}},
         {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        // With no byte bound and a clock only the test moves, the merging rules alone decide where
        // the steps fall.
        EditHistory history(100, EditHistory::unlimitedBytes, clock.clock());
        QString text;
        int caret = 0;
        // Records the edit, applies it, and puts the caret after the inserted text, as the editor
        // would.
        const auto apply = [&](Edit edit, const QString &removed) {
            history.record(edit, removed);
            edit.applyTo(text);
            caret = edit.insertedEnd();
        };
        for (const Action &action : c.actions) {
            // Consecutive actions are 200 ms apart. Only the pause action adds
            // EditHistory::mergePause on top.
            clock.now += std::chrono::milliseconds(200);
            const QString &typed = action.text;
            switch (action.what) {
            case A::type:
            case A::commit:
                // Typed letters and input-method commits are both recorded as typing at the caret
                // that removes nothing.
                apply({caret, 0, typed, {}, {}, EditKind::typing}, {});
                break;
            case A::paste:
                apply({caret, 0, typed, {}, {}, EditKind::other}, {});
                break;
            case A::backspace:
                // Backspace removes the letter before the caret. The letter is passed as the
                // removed text so undo can restore it.
                apply({caret - 1, 1, {}, {}, {}, EditKind::deleting}, text.mid(caret - 1, 1));
                break;
            case A::del:
                // Delete removes the letter after the caret, which stays where it is.
                apply({caret, 1, {}, {}, {}, EditKind::deleting}, text.mid(caret, 1));
                break;
            case A::move:
                // Sealing ends the current step, so the next typing starts a new one even though
                // it comes soon after.
                history.seal();
                caret = action.to;
                break;
            case A::pause:
                clock.now += EditHistory::mergePause;
                break;
            }
        }
        QStringList texts;
        // Undo down to the start, collecting the text after each step, latest first. For "typing
        // after deleting", the texts are "a" (c undone), then "ab" (the Backspace undone), then
        // "".
        while (history.canUndo()) {
            text = undone(history, text);
            texts.append(text);
        }
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(EditHistoryTest, UndoPutsTheCaretAtTheEndOfTheRestoredText)
{
    EditHistory history(100);
    QString text = "hello world";
    // Cutting "world" at 6 leaves "hello ". Undo restores it with the caret at 6 + 5 = 11, and
    // redo cuts it again with the caret at 6.
    const Edit cut{6, 5, {}, {}, {}, EditKind::other};
    history.record(cut, "world");
    cut.applyTo(text);
    const std::optional<Edit> undo = history.undo(text);
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->selectionAfter, TextSelection::collapsed(11));
    undo->applyTo(text);
    const std::optional<Edit> redo = history.redo(text);
    ASSERT_TRUE(redo);
    EXPECT_EQ(redo->selectionAfter, TextSelection::collapsed(6));
}

TEST(EditHistoryTest, AByteBoundDropsTheOldestStepsButKeepsTheLatest)
{
    // The first step holds 4096 removed letters. Adding the second step pushes the total past the
    // 4096-byte bound, so the first is dropped and only the insertion of "a" can be undone.
    EditHistory history(100, 4096);
    const QString big(4096, QChar('x'));
    history.record({0, int(big.size()), {}, {}, {}, EditKind::other}, big); // deleted: held
    history.record({0, 0, "a", {}, {}, EditKind::other}, {});
    EXPECT_LE(history.heldBytes(), std::size_t(4096));
    ASSERT_TRUE(history.undo("a"));
    EXPECT_FALSE(history.canUndo()) << "the deletion of the long text went beyond the bound";
}

} // namespace
} // namespace quilvane
