/*
 * Checks EditHistory against a plain reference history that keeps whole texts. Both run the same
 * sequences of edits, undos and redos, and after each step the test compares the texts and whether
 * undo and redo are possible. Fixed cases cover edge shapes and a seeded random run covers many
 * mixes. A last test checks the hundred-step limit and that one-letter steps of a megabyte-sized
 * text stay small.
 */
#include "providers/edit_history.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <variant>
#include <vector>

namespace quilvane {
namespace {

// The history as it was first written: every step keeps the whole text before it.
class WholeTextHistory {
public:
    // Keeps the text before each edit. Past 100 entries the oldest is dropped, to match the
    // capacity EditHistory is built with below, and every new edit empties redo.
    void record(const QString &before)
    {
        m_undo.append(before);
        if (m_undo.size() > 100)
            m_undo.removeFirst();
        m_redo.clear();
    }
    // With nothing saved, the current text comes back unchanged, so undoing past the start does
    // nothing. Otherwise the current text moves to redo and the last saved text is returned.
    QString undo(const QString &current)
    {
        if (m_undo.isEmpty())
            return current;
        m_redo.append(current);
        return m_undo.takeLast();
    }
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

struct Edit {
    QString text;
};
struct Undo {};
struct Redo {};
using Operation = std::variant<Edit, Undo, Redo>;

// Runs the operations on both histories and checks after each that the texts and what can be
// undone or redone agree.
void expectSameAsWholeTexts(const QString &start, const std::vector<Operation> &operations)
{
    // The capacity 100 must equal the reference's limit, or the two would part once a sequence
    // outgrows the smaller one.
    EditHistory history(100);
    WholeTextHistory reference;
    QString text = start;
    QString expected = start;
    int index = 0;
    for (const Operation &operation : operations) {
        SCOPED_TRACE(index++);
        if (const auto *edit = std::get_if<Edit>(&operation)) {
            // EditHistory is given both texts, but the reference keeps only the one before, since
            // it needs no new text until the next undo.
            history.record(text, edit->text);
            reference.record(expected);
            text = expected = edit->text;
        } else if (std::holds_alternative<Undo>(operation)) {
            text = history.undo(text);
            expected = reference.undo(expected);
        } else {
            text = history.redo(text);
            expected = reference.redo(expected);
        }
        // ASSERT stops at the first mismatch, because every later step would differ too; the
        // SCOPED_TRACE index names that step.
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
         {Edit{u"ᠠᠪ"_qs}, Edit{u"ᠠᠪᠴ"_qs}, Undo{}, Undo{}, Undo{}, Redo{}, Redo{}, Redo{}}},
        {"a new edit drops the redo steps",
         u"abc"_qs,
         {Edit{u"abXc"_qs}, Undo{}, Edit{u"aYbc"_qs}, Redo{}, Undo{}, Undo{}}},
        {"an edit that repeats a neighbouring letter",
         u"aaaa"_qs,
         {Edit{u"aaaaa"_qs}, Edit{u"aaa"_qs}, Undo{}, Undo{}, Redo{}}},
        {"a whole-text replacement",
         u"ᠮᠣᠩᠭᠣᠯ"_qs,
         {Edit{u"\uE2F1\uE27E\uE2BB"_qs}, Undo{}, Redo{}, Edit{QString()}, Undo{}}},
        {"an edit that changes nothing", u"same"_qs, {Edit{u"same"_qs}, Undo{}, Redo{}}},
        {"a surrogate pair replaced half by half",
         u"a\U0001F600b"_qs,
         {Edit{u"a\U0001F601b"_qs}, Edit{u"ab"_qs}, Undo{}, Undo{}, Redo{}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsWholeTexts(c.start, c.operations);
    }
}

TEST(EditHistoryTest, GivesTheSameTextsAsAHistoryOfWholeTextsForRandomSequences)
{
    // A fixed seed gives the same sequence on every run, so a failure can be replayed.
    std::mt19937 random(20261215);
    const QString letters = u"ᠠᠪᠭ\u180B\u202F ab"_qs;
    QString text;
    std::vector<Operation> operations;
    for (int i = 0; i < 600; ++i) {
        // Values 0–1 are undo (20%), 2 is redo (10%) and 3–9 are an edit (70%).
        const int choice = int(random() % 10);
        if (choice < 2) {
            operations.push_back(Undo{});
        } else if (choice < 3) {
            operations.push_back(Redo{});
        } else {
            // Each edit changes the last edited text, not the text an undo left, so that edits
            // after undos replace larger ranges too.
            QString next = text;
            const int at = next.isEmpty() ? 0 : int(random() % (next.size() + 1));
            // Removal is clamped to what lies after the position. For a 5-letter text with at = 4,
            // at most 1 letter is removed.
            const int removed = std::min<int>(int(random() % 3), int(next.size()) - at);
            QString inserted;
            // Zero to three letters are inserted; zero inserted with zero removed makes an edit
            // that changes nothing.
            for (int n = int(random() % 4); n > 0; --n)
                inserted += letters.at(int(random() % letters.size()));
            next.replace(at, removed, inserted);
            operations.push_back(Edit{next});
            text = next;
        }
    }
    expectSameAsWholeTexts(QString(), operations);
}

TEST(EditHistoryTest, KeepsTheHundredLatestStepsAndHoldsOnlyWhatChanged)
{
    // 1 << 20 = 1,048,576 units, about 2 MB in UTF-16. Keeping whole texts would hold about 200 MB
    // across 100 steps, against the 64 KB allowed below.
    const QString large(1 << 20, QChar(0x1820));
    EditHistory history(100);
    QString text = large;
    for (int i = 0; i < 150; ++i) {
        QString next = text;
        // Each letter goes in the middle, so the changed range is far from both ends of the text.
        next.insert(int(next.size() / 2), QChar(0x1821));
        history.record(text, next);
        text = next;
    }
    EXPECT_LT(history.heldBytes(), std::size_t(64 * 1024))
        << "one-letter steps of a long text hold a few bytes each";
    int undone = 0;
    while (history.canUndo()) {
        text = history.undo(text);
        ++undone;
    }
    // There were 150 steps, but only the latest 100 remain, so the text stays 50 letters longer
    // than the start: the letters of the dropped steps.
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(text.size(), large.size() + 50);
}

} // namespace
} // namespace quilvane
