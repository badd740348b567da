#pragma once

#include "vertical_text/editing/edit.h"
#include "vertical_text/editing/text_editing_value.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace quilvane {

class TextEditingController;

// A one-shot timer behind an interface, so tests fire it by hand instead of waiting.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) = 0;
    virtual bool isActive() const = 0;
    virtual void cancel() = 0;
};

// The QTimer-backed timer used outside tests.
std::unique_ptr<OneShotTimer> makeQtOneShotTimer();

// The undo and redo history of one editable text used on its own (a field inside an editor that
// owns undo has none). It watches the editing controller and records its values, throttled: the
// changes within 500 ms of the first one after a quiet period make one step (the value at the
// end of the window is kept), and nothing is recorded while the input method is composing. A
// step holds only what changed, and the steps hold at most maxHeldBytes. Undo and redo hand a
// stored value back through the restore callback. Replacing the controller clears the history.
class TextEditingHistory {
public:
    using RestoreCallback = std::function<void(const TextEditingValue &)>;
    static constexpr std::chrono::milliseconds throttleDuration{500};
    // A field's history is small; 256 KiB keeps a hundred steps of a few kilobytes each.
    static constexpr std::size_t maxHeldBytes = 256 * 1024;

    TextEditingHistory(TextEditingController *controller, RestoreCallback restore,
                       std::unique_ptr<OneShotTimer> timer = nullptr);
    TextEditingHistory(const TextEditingHistory &) = delete;
    TextEditingHistory &operator=(const TextEditingHistory &) = delete;
    ~TextEditingHistory();

    void setController(TextEditingController *controller);

    void undo();
    void redo();

    // Whether a throttle window is open (a change waits to be recorded).
    bool isRecordingPending() const;
    // Bytes the recorded steps hold, for measuring.
    std::size_t heldBytes() const { return m_stack.heldBytes(); }

private:
    // Editing values in the order they were recorded, with the position of the current one.
    // Only the current value is held whole (sharing the controller's text); every other one is
    // the edit from the value before it.
    class UndoStack {
    public:
        void push(const TextEditingValue &value);
        std::optional<TextEditingValue> undo();
        std::optional<TextEditingValue> redo();
        void clear();
        std::optional<TextEditingValue> currentValue() const;
        std::size_t heldBytes() const;

    private:
        struct Entry {
            Edit fromPrevious; // turns the previous value's text into this one's
            QString removed;   // what fromPrevious took out
            TextSelection selection;
            TextRange composing;
        };
        static std::size_t bytesOf(const Entry &entry);
        void dropOldestBeyondBound();

        std::deque<Entry> m_list;
        int m_index = -1; // -1 while empty
        TextEditingValue m_current;
    };

    void push();
    void throttledPush(const TextEditingValue &value);
    void update(const std::optional<TextEditingValue> &value);
    void watch(TextEditingController *controller);

    QPointer<TextEditingController> m_controller;
    RestoreCallback m_restore;
    std::unique_ptr<OneShotTimer> m_timer;
    std::optional<TextEditingValue> m_pending;
    UndoStack m_stack;
    QMetaObject::Connection m_connection;
};

} // namespace quilvane
