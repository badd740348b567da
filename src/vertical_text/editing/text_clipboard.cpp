/*
 * Backs the clipboard interface with the application's clipboard, reading and writing plain text
 * only.
 */
#include "vertical_text/editing/text_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quilvane {

namespace {

class SystemClipboard final : public TextClipboard {
public:
    void setText(const QString &text) override
    {
        // When no clipboard object is available, the text is dropped silently.
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
    std::optional<QString> text() const override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return std::nullopt;
        const QMimeData *data = clipboard->mimeData();
        // Content without a text form reads as none rather than as an empty string.
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }
};

} // namespace

std::unique_ptr<TextClipboard> makeSystemClipboard()
{
    return std::make_unique<SystemClipboard>();
}

} // namespace quilvane
