#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace quilvane {

// Plain-text clipboard access for the editable text; tests replace it with a fake.
class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    virtual void setText(const QString &text) = 0;
    // None when the clipboard holds no text.
    virtual std::optional<QString> text() const = 0;
};

// The system clipboard (QGuiApplication::clipboard()).
std::unique_ptr<TextClipboard> makeSystemClipboard();

} // namespace quilvane
