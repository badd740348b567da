#pragma once

#include "vertical_text/editing/edit.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace quilvane {

// The undo and redo history of a text, made of the edits it is given. A step holds only the
// range that changed and the text that stood there before, so one typed letter costs a few
// bytes however long the text is. Consecutive typing merges into one step as desktop editors do,
// until a space or line break is typed, the caret moves (seal()), another kind of edit comes, or
// typing pauses for mergePause; consecutive deleting merges the same way. The history never sees
// the text except through the calls below: the caller keeps the invariant that `current` is the
// text the latest step led to. Bounded by a number of steps and by the bytes they hold.
class EditHistory {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds mergePause{1000};
    static constexpr std::size_t unlimitedBytes = std::numeric_limits<std::size_t>::max();

    // `clock` unset: the steady clock.
    explicit EditHistory(std::size_t maxUndoSteps, std::size_t maxBytes = unlimitedBytes,
                         Clock clock = {});

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    // Records `edit`, made on a text where `removed` stood at edit.start; whatever could be
    // redone is dropped, and the oldest steps go beyond the limits.
    void record(const Edit &edit, const QString &removed);
    // The next edit starts a step of its own (the caret moved, a command ran).
    void seal();
    // The edit that takes `current` back to the text before the latest step; its selection
    // after is a caret at the end of the restored text. None when there is nothing to undo.
    std::optional<Edit> undo(const QString &current);
    // The edit that takes `current` to the text after the latest undone step, with the caret at
    // the end of what it puts back.
    std::optional<Edit> redo(const QString &current);
    void clear();

    // Bytes the steps hold, for measuring.
    std::size_t heldBytes() const;

private:
    // Replacing the `length` code units at `start` of the newer text by `text` gives the older.
    struct Step {
        qsizetype start = 0;
        qsizetype length = 0;
        QString text;
        EditKind kind = EditKind::other;
        bool open = false; // later edits of the same kind may still merge into it
    };
    static std::size_t bytesOf(const Step &step);
    bool mergesWithLatest(const Edit &edit) const;
    void merge(Step &step, const Edit &edit, const QString &removed);
    void dropOldestBeyondLimits();
    // Takes the latest step of `from` back on `current` and keeps its reverse in `to`.
    template <typename From, typename To>
    static std::optional<Edit> takeStep(From &from, To &to, const QString &current);

    std::size_t m_maxUndoSteps;
    std::size_t m_maxBytes;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_lastEditTime;
    std::deque<Step> m_undo;  // oldest first
    std::vector<Step> m_redo; // most recently undone last
};

} // namespace quilvane
