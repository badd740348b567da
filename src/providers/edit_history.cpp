/*
 * Keeps undo steps as minimal differences: between finds the common prefix and suffix of two
 * texts, and a step holds the range of the newer text and the older text that stood there.
 * Applying a step swaps that range back and returns the inverse step, so undo and redo both move
 * steps between the two stacks through takeStep.
 */
#include "providers/edit_history.h"

#include "vertical_text/base/common_affixes.h"

#include <algorithm>

namespace quilvane {

EditHistory::EditHistory(std::size_t maxUndoSteps) : m_maxUndoSteps(maxUndoSteps) {}

EditHistory::Step EditHistory::between(const QString &before, const QString &after)
{
    const qsizetype prefix = commonPrefixLength(before, after);
    // The suffix is measured after the prefix, so the two never overlap. "abcd" to "abXd": prefix
    // 2, suffix 1 over "cd" and "Xd", giving a step {2, 1, "c"}; "aa" to "aaa" gives {2, 1, ""}.
    const qsizetype suffix =
        commonSuffixLength(QStringView(before).sliced(prefix), QStringView(after).sliced(prefix));
    return {prefix, after.size() - prefix - suffix,
            before.mid(prefix, before.size() - prefix - suffix)};
}

EditHistory::Step EditHistory::apply(const Step &step, QString &text)
{
    // The inverse covers the inserted text's length at the same start and holds what the range
    // held before.
    Step back{step.start, step.text.size(), text.mid(step.start, step.length)};
    text.replace(step.start, step.length, step.text);
    return back;
}

EditHistory::Change EditHistory::record(const QString &before, const QString &after)
{
    m_undo.push_back(between(before, after));
    const Step &step = m_undo.back();
    // Copied before the pop below, which drops this very step when the limit is zero.
    Change change{step.start, step.length, step.text};
    if (m_undo.size() > m_maxUndoSteps)
        m_undo.pop_front();
    // Redo steps describe a text that is no longer current once a new step is recorded.
    m_redo.clear();
    return change;
}

QString EditHistory::undo(const QString &current)
{
    return takeStep(m_undo, m_redo, current);
}

QString EditHistory::redo(const QString &current)
{
    return takeStep(m_redo, m_undo, current);
}

template <typename From, typename To>
QString EditHistory::takeStep(From &from, To &to, const QString &current)
{
    QString text = current;
    if (from.empty())
        return text;
    to.push_back(apply(from.back(), text));
    from.pop_back();
    return text;
}

void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

std::size_t EditHistory::heldBytes() const
{
    std::size_t bytes = 0;
    const auto add = [&bytes](const Step &step) {
        // Counts capacity rather than size, so space reserved but unused is measured too.
        bytes += sizeof(Step) + std::size_t(step.text.capacity()) * sizeof(QChar);
    };
    std::for_each(m_undo.begin(), m_undo.end(), add);
    std::for_each(m_redo.begin(), m_redo.end(), add);
    return bytes;
}

} // namespace quilvane
