#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <vector>

namespace quilvane {

// The document's undo and redo history. A step holds only the range that changed and the text
// that stood there before, so one typed letter costs a few bytes however long the document
// is, and a whole-text replacement (a conversion) holds the replaced text once. Owned by the
// editor state; it never sees the text except through the calls below, so the caller keeps
// the invariant that `current` is the text the latest step led to.
class EditHistory {
public:
    explicit EditHistory(std::size_t maxUndoSteps);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    // What a step changed: `removed` stood at `start` before, `insertedLength` code units of the
    // newer text stand there now.
    struct Change {
        qsizetype start = 0;
        qsizetype insertedLength = 0;
        QString removed;
    };

    // One step from `before` to `after`; the oldest step goes beyond the limit, and whatever
    // could be redone is dropped. Equal texts still make a step, which undoes to itself.
    // Returns what changed.
    Change record(const QString &before, const QString &after);
    // The text before the latest step; `current` is the text that step led to.
    QString undo(const QString &current);
    // The text after the latest undone step; `current` is the text it was undone to.
    QString redo(const QString &current);
    void clear();

    // Bytes the steps hold, for measuring.
    std::size_t heldBytes() const;

private:
    // Replacing the `length` code units at `start` of the newer text by `text` gives the older.
    struct Step {
        qsizetype start = 0;
        qsizetype length = 0;
        QString text;
    };
    static Step between(const QString &before, const QString &after);
    // Applies `step` to `text` and returns the step that takes it back.
    static Step apply(const Step &step, QString &text);
    // Applies the latest step of `from` to `current` and keeps the step back in `to`.
    template <typename From, typename To>
    static QString takeStep(From &from, To &to, const QString &current);

    std::size_t m_maxUndoSteps;
    std::deque<Step> m_undo;  // oldest first
    std::vector<Step> m_redo; // most recently undone last
};

} // namespace quilvane
