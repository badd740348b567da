/*
 * Records the controller's values for undo and redo. Each changed() of the watched controller
 * calls push. push skips the empty value and any value with a non-empty composing range, stores
 * the value as pending, and starts the one-shot timer if it is idle; on timeout only the latest
 * pending value reaches UndoStack::push. UndoStack keeps the current value whole and each step as
 * the edit from its predecessor plus the text it removed, so undo rewinds and redo reapplies the
 * text in place. update hands a stored value back through the restore callback only when its text
 * differs from the controller's.
 */
#include "vertical_text/editing/text_editing_history.h"

#include "vertical_text/editing/text_editing_controller.h"

#include <QTimer>

namespace quilvane {

namespace {

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer()
    {
        m_timer.setSingleShot(true);
        // The callback is taken out before it runs, so a start() called from within it installs a
        // new callback that is not cleared afterwards.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_onTimeout)
                std::exchange(m_onTimeout, nullptr)();
        });
    }
    void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
    {
        m_onTimeout = std::move(onTimeout);
        m_timer.start(interval);
    }
    bool isActive() const override { return m_timer.isActive(); }
    void cancel() override
    {
        m_timer.stop();
        // Cleared so that the null check in the timeout lambda skips any later timeout.
        m_onTimeout = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_onTimeout;
};

bool isEmptyValue(const TextEditingValue &value)
{
    // Compared with a default-constructed value, so a value with empty text but a set selection is
    // not empty.
    return value == TextEditingValue{};
}

} // namespace

std::unique_ptr<OneShotTimer> makeQtOneShotTimer()
{
    return std::make_unique<QtOneShotTimer>();
}

std::size_t TextEditingHistory::UndoStack::bytesOf(const Entry &entry)
{
    // Capacity is used rather than size, so reserved storage is counted; the whole current value
    // in m_current is not counted.
    return sizeof(Entry)
           + std::size_t(entry.fromPrevious.inserted.capacity() + entry.removed.capacity())
                 * sizeof(QChar);
}

std::size_t TextEditingHistory::UndoStack::heldBytes() const
{
    std::size_t bytes = 0;
    for (const Entry &entry : m_list)
        bytes += bytesOf(entry);
    return bytes;
}

void TextEditingHistory::UndoStack::push(const TextEditingValue &value)
{
    // The first value is the base: its entry holds an empty edit, and index 0 points to it.
    if (m_list.empty()) {
        m_list.push_back({Edit{}, QString(), value.selection, value.composing});
        m_current = value;
        m_index = 0;
        return;
    }
    if (value == m_current)
        return;
    // A new value after an undo drops every redo step; for example, with 4 entries at index 1,
    // entries 2 and 3 are erased.
    m_list.erase(m_list.begin() + (m_index + 1), m_list.end());
    const Edit edit = Edit::between(m_current, value);
    // The removed text is taken from the old current text, so undo can put it back.
    m_list.push_back({edit, m_current.text.mid(edit.start, edit.removedLength), value.selection,
                      value.composing});
    m_current = value;
    m_index = int(m_list.size()) - 1;
    dropOldestBeyondBound();
}

// The oldest value becomes the first one; the edit that led to it is no longer needed.
void TextEditingHistory::UndoStack::dropOldestBeyondBound()
{
    // At least one entry always stays, even when it alone exceeds the bound; the index moves down
    // with each dropped entry.
    while (m_list.size() > 1 && heldBytes() > maxHeldBytes) {
        m_list.pop_front();
        m_list.front().fromPrevious = Edit{};
        m_list.front().removed.clear();
        --m_index;
    }
}

std::optional<TextEditingValue> TextEditingHistory::UndoStack::undo()
{
    if (m_list.empty())
        return std::nullopt;
    if (m_index > 0) {
        const Entry &entry = m_list[m_index];
        // The span the current step inserted is replaced with what it removed, which rebuilds the
        // previous text; the marks then come from the previous entry.
        m_current.text.replace(entry.fromPrevious.start, entry.fromPrevious.insertedLength(),
                               entry.removed);
        --m_index;
        m_current.selection = m_list[m_index].selection;
        m_current.composing = m_list[m_index].composing;
    }
    return currentValue();
}

std::optional<TextEditingValue> TextEditingHistory::UndoStack::redo()
{
    if (m_list.empty())
        return std::nullopt;
    // At the newest entry, redo changes nothing and returns the current value.
    if (m_index < int(m_list.size()) - 1) {
        ++m_index;
        const Entry &entry = m_list[m_index];
        entry.fromPrevious.applyTo(m_current.text);
        m_current.selection = entry.selection;
        m_current.composing = entry.composing;
    }
    return currentValue();
}

void TextEditingHistory::UndoStack::clear()
{
    m_list.clear();
    m_index = -1;
    m_current = {};
}

std::optional<TextEditingValue> TextEditingHistory::UndoStack::currentValue() const
{
    if (m_list.empty() || m_index < 0)
        return std::nullopt;
    return m_current;
}

TextEditingHistory::TextEditingHistory(TextEditingController *controller, RestoreCallback restore,
                                       std::unique_ptr<OneShotTimer> timer)
    : m_restore(std::move(restore)), m_timer(timer ? std::move(timer) : makeQtOneShotTimer())
{
    // The starting value goes through the throttle too, so the base entry is recorded only when
    // the timer fires.
    watch(controller);
    push();
}

TextEditingHistory::~TextEditingHistory()
{
    QObject::disconnect(m_connection);
    m_timer->cancel();
}

void TextEditingHistory::watch(TextEditingController *controller)
{
    QObject::disconnect(m_connection);
    m_controller = controller;
    if (controller)
        m_connection =
            QObject::connect(controller, &TextEditingController::changed, [this] { push(); });
}

void TextEditingHistory::setController(TextEditingController *controller)
{
    if (controller == m_controller)
        return;
    m_stack.clear();
    // The timer is cancelled and the pending value dropped, so no value of the old controller
    // reaches the cleared stack.
    m_timer->cancel();
    m_pending.reset();
    watch(controller);
}

bool TextEditingHistory::isRecordingPending() const
{
    return m_timer->isActive();
}

void TextEditingHistory::push()
{
    if (!m_controller)
        return;
    const TextEditingValue &value = m_controller->value();
    if (isEmptyValue(value))
        return;
    // The value after composing ends arrives with its own changed() and is recorded then.
    if (!value.composing.isCollapsed() && value.composing.isValid())
        return;
    throttledPush(value);
}

void TextEditingHistory::throttledPush(const TextEditingValue &value)
{
    m_pending = value;
    // While the window is open only m_pending is replaced, so the value at the end of the window
    // is the one recorded.
    if (m_timer->isActive())
        return;
    m_timer->start(throttleDuration, [this] {
        if (m_pending)
            m_stack.push(*std::exchange(m_pending, std::nullopt));
    });
}

void TextEditingHistory::undo()
{
    update(m_stack.undo());
}

void TextEditingHistory::redo()
{
    update(m_stack.redo());
}

void TextEditingHistory::update(const std::optional<TextEditingValue> &value)
{
    // Nothing is restored when there is no stored value, the controller is gone, or the texts are
    // equal, so a change of selection alone is never restored.
    if (!value || !m_controller || value->text == m_controller->text())
        return;
    // The controller's current composing range is passed rather than the stored one.
    if (m_restore)
        m_restore({value->text, value->selection, m_controller->composing()});
}

} // namespace quilvane
