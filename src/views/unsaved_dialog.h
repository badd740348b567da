#pragma once

#include <optional>

class QWidget;

namespace quilvane {

class EditorProvider;

// The save / discard / cancel question asked before the document is replaced. Tests answer it
// through a fake.
class UnsavedPrompt {
public:
    virtual ~UnsavedPrompt() = default;

    // True = save, false = discard, none = cancel (or closed without a choice).
    virtual std::optional<bool> show(QWidget *parent) = 0;
};

// The modal prompt "文档未保存" with the actions 取消, 不保存 and 保存, left to right. A click
// outside does not close it.
class UnsavedDialog : public UnsavedPrompt {
public:
    std::optional<bool> show(QWidget *parent) override;

    // True when the caller may go on and replace the document: it is not modified, the user
    // chose to discard the changes, or chose to save and the save succeeded. A cancelled
    // prompt, or a save that failed or was cancelled, gives false.
    static bool checkAndHandle(EditorProvider &editor, UnsavedPrompt &prompt, QWidget *parent);
};

} // namespace quilvane
