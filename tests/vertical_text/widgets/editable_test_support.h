/*
 * Test doubles and a fixture for editable vertical text in a real widget. FakeClipboard writes to
 * a caller's std::optional, and ManualTimer publishes the address of its pending callback through
 * a slot pointer, which lets the fixture keep the clipboard text and fire the undo throttle by
 * hand. EditableFixture sets the controller's text, builds the configuration and services, shows
 * the widget and processes events before any test step runs.
 */
#pragma once

#include "vertical_text/base/paragraph_test_support.h"
#include "vertical_text/editing/text_clipboard.h"
#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/editing/text_editing_history.h"
#include "vertical_text/widgets/mongol_editable_text.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <optional>

namespace quilvane::testing {

// A clipboard that keeps its text in memory.
class FakeClipboard final : public TextClipboard {
public:
    explicit FakeClipboard(std::optional<QString> *storage) : m_storage(storage) {}
    void setText(const QString &text) override { *m_storage = text; }
    std::optional<QString> text() const override { return *m_storage; }

private:
    // Points at storage the caller owns, which must live as long as the clipboard.
    std::optional<QString> *m_storage;
};

// A timer that fires only when the test says so.
class ManualTimer final : public OneShotTimer {
public:
    explicit ManualTimer(std::function<void()> **slot) : m_slot(slot) {}
    // Clears the slot so the fixture never fires a callback left behind by a destroyed timer.
    ~ManualTimer() override { *m_slot = nullptr; }
    // The duration is ignored; a new start replaces the callback, and the published address stays
    // the same.
    void start(std::chrono::milliseconds, std::function<void()> onTimeout) override
    {
        m_onTimeout = std::move(onTimeout);
        *m_slot = &m_onTimeout;
    }
    bool isActive() const override { return bool(m_onTimeout); }
    void cancel() override { m_onTimeout = nullptr; }

private:
    std::function<void()> m_onTimeout;
    std::function<void()> **m_slot;
};

// An editable vertical text shown in an offscreen window, with a fake clipboard and an undo
// throttle fired by hand.
struct EditableFixture {
    TextEditingController controller;
    std::optional<QString> clipboardText;
    std::function<void()> *historyTimer = nullptr;
    std::unique_ptr<MongolEditableTextWidget> widget;

    // The controller's text is set before the widget exists, and configure runs after the
    // defaults, so it can override any of them.
    explicit EditableFixture(const QString &text = {}, QSize size = {240, 200},
                             std::function<void(MongolEditableText &)> configure = {})
    {
        controller.setText(text);
        MongolEditableText config;
        config.controller = &controller;
        config.style = bundledStyle();
        config.cursorColor = Qt::red;
        config.selectionColor = QColor(0x33, 0x99, 0xFF, 0x80);
        if (configure)
            configure(config);
        MongolEditableTextState::Services services;
        services.clipboard = std::make_unique<FakeClipboard>(&clipboardText);
        services.historyTimer = std::make_unique<ManualTimer>(&historyTimer);
        widget = std::make_unique<MongolEditableTextWidget>(std::move(config), std::move(services));
        widget->resize(size);
        widget->show();
        settle();
    }

    MongolEditableTextState &state() { return widget->state(); }
    MongolRenderEditable &render() { return widget->renderEditable(); }

    void focus()
    {
        widget->activateWindow();
        QApplication::setActiveWindow(widget.get());
        widget->setFocus();
        settle();
    }

    // Ends the undo throttle window, as 500 ms without typing would.
    void fireHistoryTimer()
    {
        // Takes the callback's address out of the slot before calling it, so a second call does
        // nothing until the timer starts again.
        if (historyTimer && *historyTimer) {
            auto fire = std::exchange(*historyTimer, nullptr);
            fire();
        }
    }

    // Processing events five times gives show, resize and focus changes a chance to complete
    // before the test checks anything.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

} // namespace quilvane::testing
