/*
 * Turns each recorded edit into a new undo step or grows the latest open one, and moves steps
 * between the undo and redo stacks, rebuilding each reverse from the current text. record() clears
 * redo, merges or pushes, closes a step at a word end and trims to the limits; undo() and redo()
 * share takeStep() and then seal().
 */
#include "vertical_text/editing/edit_history.h"

#include <algorithm>
#include <numeric>

namespace quilvane {

namespace {

// Typing a space or a line break ends a word, and with it the step.
bool endsWord(const QString &typed)
{
    // Only the last typed character counts, so a multi-character insert ending in whitespace also
    // closes the step; empty text never does.
    return !typed.isEmpty() && (typed.back().isSpace() || typed.back() == QChar(0x202F));
}

} // namespace

EditHistory::EditHistory(std::size_t maxUndoSteps, std::size_t maxBytes, Clock clock)
    : m_maxUndoSteps(maxUndoSteps), m_maxBytes(maxBytes),
      m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now))
{
}

std::size_t EditHistory::bytesOf(const Step &step)
{
    // Capacity rather than size is counted, so storage a string has reserved but not filled counts
    // against the byte limit.
    return sizeof(Step) + std::size_t(step.text.capacity()) * sizeof(QChar);
}

bool EditHistory::mergesWithLatest(const Edit &edit) const
{
    if (m_undo.empty() || edit.kind == EditKind::other)
        return false;
    const Step &latest = m_undo.back();
    if (!latest.open || latest.kind != edit.kind || m_clock() - m_lastEditTime >= mergePause)
        return false;
    // Typing merges only at the end of what the step inserted: after a step at 5 with length 3,
    // typing at 8 merges and typing at 7 does not.
    if (edit.kind == EditKind::typing)
        return edit.removedLength == 0 && edit.start == latest.start + latest.length;
    // Deleting: Backspace removes just before the step, Delete just at it.
    return edit.inserted.isEmpty() && latest.length == 0
           && (edit.start + edit.removedLength == latest.start || edit.start == latest.start);
}

void EditHistory::merge(Step &step, const Edit &edit, const QString &removed)
{
    if (edit.kind == EditKind::typing) {
        step.length += edit.insertedLength();
    } else if (edit.start < step.start) {
        // Backspace case: the removed text lies before what the step saved, e.g. a step at 10 and
        // a removal of [9,10) moves the start to 9.
        step.start = edit.start;
        step.text.prepend(removed);
    } else {
        step.text.append(removed);
    }
}

void EditHistory::record(const Edit &edit, const QString &removed)
{
    m_redo.clear();
    if (mergesWithLatest(edit)) {
        merge(m_undo.back(), edit, removed);
    } else {
        m_undo.push_back(
            {edit.start, edit.insertedLength(), removed, edit.kind, edit.kind != EditKind::other});
    }
    // Applies to a merged step as well as a new one, so the word-ending character still joins the
    // word's step.
    if (edit.kind == EditKind::typing && endsWord(edit.inserted))
        m_undo.back().open = false;
    m_lastEditTime = m_clock();
    dropOldestBeyondLimits();
}

void EditHistory::dropOldestBeyondLimits()
{
    while (m_undo.size() > m_maxUndoSteps)
        m_undo.pop_front();
    if (m_maxBytes == unlimitedBytes)
        return;
    // The latest step stays, however large, so the latest edit can always be undone.
    while (m_undo.size() > 1 && heldBytes() > m_maxBytes)
        m_undo.pop_front();
}

void EditHistory::seal()
{
    if (!m_undo.empty())
        m_undo.back().open = false;
}

// After undo or redo the next edit starts a step of its own.
std::optional<Edit> EditHistory::undo(const QString &current)
{
    std::optional<Edit> edit = takeStep(m_undo, m_redo, current);
    seal();
    return edit;
}

std::optional<Edit> EditHistory::redo(const QString &current)
{
    std::optional<Edit> edit = takeStep(m_redo, m_undo, current);
    seal();
    return edit;
}

template <typename From, typename To>
std::optional<Edit> EditHistory::takeStep(From &from, To &to, const QString &current)
{
    if (from.empty())
        return std::nullopt;
    const Step step = from.back();
    from.pop_back();
    const qsizetype start = std::clamp<qsizetype>(step.start, 0, current.size());
    const qsizetype length = std::clamp<qsizetype>(step.length, 0, current.size() - start);
    // The reverse step covers the text being put back, e.g. step {4, 3, "xy"} on "0123abc789"
    // pushes {4, 2, "abc"} and yields an edit replacing "abc" with "xy", caret at 6.
    to.push_back({start, step.text.size(), current.mid(start, length), step.kind, false});
    const int end = int(start + step.text.size());
    return Edit{
        int(start), int(length), step.text, TextSelection::invalid(), TextSelection::collapsed(end),
        step.kind};
}

void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

std::size_t EditHistory::heldBytes() const
{
    const auto add = [](std::size_t sum, const Step &step) { return sum + bytesOf(step); };
    return std::accumulate(m_redo.begin(), m_redo.end(),
                           std::accumulate(m_undo.begin(), m_undo.end(), std::size_t(0), add), add);
}

} // namespace quilvane
