/*
 * Tests the undo history that watches a controller. Changes are recorded after a 500 ms throttle,
 * so changes inside that window merge into one step, and nothing is recorded during composition.
 * Undo and redo stop at the ends, a new change drops the redo entries, restored values keep the
 * live composing range, and held bytes stay within a bound. The fixture replaces the timer with
 * one the test fires by hand and captures each value the history asks to restore.
 */
#include "vertical_text/editing/text_editing_history.h"

#include "vertical_text/editing/text_editing_controller.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// A throttle timer the test fires by hand.
class ManualTimer final : public OneShotTimer {
public:
    // Points at the fixture's pending callback, so the timer's state lives in the fixture and
    // pause can fire it.
    explicit ManualTimer(std::function<void()> *pending) : m_pending(pending) {}
    void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
    {
        // Every start is expected to use the 500 ms throttle.
        EXPECT_EQ(interval.count(), 500);
        *m_pending = std::move(onTimeout);
    }
    // The timer is active exactly while a callback is pending.
    bool isActive() const override { return bool(*m_pending); }
    void cancel() override { *m_pending = nullptr; }

private:
    std::function<void()> *m_pending;
};

struct HistoryFixture {
    TextEditingController controller;
    std::function<void()> pending;
    std::vector<TextEditingValue> restored;
    // Declared after the controller and pending, so both exist when the history is built with
    // pointers to them. The restore callback records each value and applies it, because the tests
    // read both.
    TextEditingHistory history{&controller,
                               [this](const TextEditingValue &value) {
                                   restored.push_back(value);
                                   controller.setValue(value);
                               },
                               std::make_unique<ManualTimer>(&pending)};

    void type(const QString &text)
    {
        // Puts the caret at the end of the new text, as typing would.
        controller.setValue({text, TextSelection::collapsed(int(text.size()))});
    }
    // 500 ms pass without a change.
    void pause()
    {
        if (pending)
            std::exchange(pending, nullptr)();
    }
};

TEST(TextEditingHistoryTest, ChangesWithinTheWindowAreOneStepAndAPauseMakesTwo)
{
    HistoryFixture f;
    f.type("a");
    f.pause();
    f.type("ab");
    // The entry for a is recorded. Then ab and abc merge because the timer has not fired between
    // them, so undo goes straight back to a.
    f.type("abc"); // within 500 ms of "ab": one step
    f.pause();
    f.history.undo();
    EXPECT_EQ(f.controller.text(), "a");
    f.history.redo();
    EXPECT_EQ(f.controller.text(), "abc");

    f.type("abcd");
    f.pause();
    f.type("abcde");
    f.pause();
    f.history.undo();
    f.history.undo();
    EXPECT_EQ(f.controller.text(), "abc") << "two pauses, two steps";
}

TEST(TextEditingHistoryTest, NothingIsRecordedWhileComposing)
{
    HistoryFixture f;
    f.type("a");
    f.pause();
    // A non-empty composing range marks a composition under way, and no record is scheduled while
    // it lasts.
    f.controller.setValue({"ab", TextSelection::collapsed(2), TextRange{1, 2}});
    EXPECT_FALSE(f.history.isRecordingPending());
    f.controller.setValue({"abc", TextSelection::collapsed(3), TextRange{1, 3}});
    EXPECT_FALSE(f.history.isRecordingPending());
    f.type("abc"); // the composition ends
    EXPECT_TRUE(f.history.isRecordingPending());
    f.pause();
    f.history.undo();
    EXPECT_EQ(f.controller.text(), "a") << "the composed text is one step";
}

TEST(TextEditingHistoryTest, UndoAtTheFirstEntryAndRedoAtTheLastChangeNothing)
{
    HistoryFixture f;
    f.type("a");
    f.pause();
    f.type("ab");
    f.pause();
    f.history.redo();
    EXPECT_TRUE(f.restored.empty()) << "redo at the last entry, same text";
    // Only the first undo has an earlier entry to go to. The next two find none, so exactly one
    // value is restored.
    f.history.undo();
    f.history.undo();
    f.history.undo();
    EXPECT_EQ(f.restored.size(), 1u);
    EXPECT_EQ(f.controller.text(), "a");
}

TEST(TextEditingHistoryTest, AnEditAfterUndoDropsTheRedoEntries)
{
    HistoryFixture f;
    f.type("a");
    f.pause();
    f.type("ab");
    f.pause();
    f.history.undo();
    // Firing the throttle here records nothing new. The next change, ax, then replaces the redo
    // entry ab.
    f.pause(); // the restored "a" equals the current entry
    f.type("ax");
    f.pause();
    f.history.redo();
    EXPECT_EQ(f.controller.text(), "ax");
    f.history.undo();
    EXPECT_EQ(f.controller.text(), "a");
}

TEST(TextEditingHistoryTest, RestoreKeepsTheComposingRangeTheControllerHas)
{
    HistoryFixture f;
    f.type("ab");
    f.pause();
    f.type("abcd");
    f.pause();
    // The input method composes over the first letter when undo comes.
    f.controller.setValue({"abcd", TextSelection::collapsed(1), TextRange{0, 1}});
    f.history.undo();
    ASSERT_EQ(f.restored.size(), 1u);
    EXPECT_EQ(f.restored.back().text, "ab");
    // The restored value takes its text from the entry and its composing range from the controller
    // at the moment of undo.
    EXPECT_EQ(f.restored.back().composing, (TextRange{0, 1}));
}

TEST(TextEditingHistoryTest, SelectionOnlyEntriesChangeNothing)
{
    HistoryFixture f;
    f.type("abc");
    f.pause();
    // A selection-only change becomes its own entry. Undoing it finds the same text and restores
    // nothing, so the caret stays at 1.
    f.controller.setSelection(TextSelection::collapsed(1));
    f.pause();
    f.history.undo();
    EXPECT_TRUE(f.restored.empty()) << "same text: nothing applied";
    EXPECT_EQ(f.controller.selection(), TextSelection::collapsed(1));
}

TEST(TextEditingHistoryTest, StepsHoldOnlyWhatChangedWithinABoundOfBytes)
{
    HistoryFixture f;
    f.type("a");
    f.pause();
    QString text(1 << 18, QChar(0x1820)); // 512 KiB, twice the bound
    f.type(text);
    f.pause();
    // Each one-letter insert in the middle is its own step. Since steps hold only what changed, a
    // hundred of them fit within the bound.
    for (int i = 0; i < 100; ++i) {
        text.insert(text.size() / 2, QChar(0x1821));
        f.controller.setValue({text, TextSelection::collapsed(int(text.size() / 2))});
        f.pause();
    }
    EXPECT_LE(f.history.heldBytes(), TextEditingHistory::maxHeldBytes);
    for (int i = 0; i < 100; ++i)
        f.history.undo();
    EXPECT_EQ(f.controller.text().size(), qsizetype(1 << 18)) << "every letter undone";
    f.history.undo();
    EXPECT_EQ(f.controller.text().size(), qsizetype(1 << 18))
        << "the step from \"a\" to the long text, beyond the bound, is not kept";
}

TEST(TextEditingHistoryTest, ANewControllerClearsTheHistory)
{
    HistoryFixture f;
    f.type("a");
    f.pause();
    f.type("ab");
    f.pause();
    TextEditingController other(QStringLiteral("xyz"));
    // Switching controllers clears the history, so undo restores nothing and the other text stays.
    f.history.setController(&other);
    f.history.undo();
    EXPECT_TRUE(f.restored.empty());
    EXPECT_EQ(other.text(), "xyz");
    // other is destroyed before the fixture, so the history is pointed back at the fixture's
    // controller first.
    f.history.setController(&f.controller);
}

} // namespace
} // namespace quilvane
