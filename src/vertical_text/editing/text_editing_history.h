#pragma once

#include "vertical_text/editing/text_editing_value.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// The undo and redo history of one editable text. It watches the editing controller and
// records its values, throttled: the changes within 500 ms of the first one after a quiet
// period make one step (the value at the end of the window is kept), and nothing is recorded
// while the input method is composing. Undo and redo hand a stored value back through the
// restore callback. Replacing the controller clears the history.
class TextEditingHistory {
public:
    using RestoreCallback = std::function<void(const TextEditingValue &)>;
    static constexpr std::chrono::milliseconds throttleDuration{500};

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

private:
    // Editing values in the order they were recorded, with the position of the current one.
    class UndoStack {
    public:
        void push(const TextEditingValue &value);
        std::optional<TextEditingValue> undo();
        std::optional<TextEditingValue> redo();
        void clear();
        std::optional<TextEditingValue> currentValue() const;

    private:
        std::vector<TextEditingValue> m_list;
        std::optional<int> m_index; // unset until the first push; -1 after clear()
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
