#pragma once

#include "vertical_text/editing/edit.h"
#include "vertical_text/editing/editing_intents.h"
#include "vertical_text/editing/text_clipboard.h"
#include "vertical_text/editing/text_editing_value.h"

#include <QObject>
#include <QPointF>

#include <memory>
#include <optional>

namespace quilvane {

class TextSelectionOverlay;

// Copy, cut, paste and select all of an editable text, and the toolbar that offers them: the
// clipboard's side of the editable text state, kept beside it as Qt keeps the clipboard
// operations of its text control apart from the document. Owned by the state (its host); it
// changes the text only through the host, so the history, the formatters and the caret follow as
// for any user edit, and keeps no state but the clipboard.
class EditableTextClipboard : public QObject {
    Q_OBJECT

public:
    // What the clipboard operations read and change: the editable text state.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const TextEditingValue &textEditingValue() const = 0;
        virtual bool readOnly() const = 0;
        virtual void userUpdateTextEditingValue(const TextEditingValue &value,
                                                SelectionChangedCause cause) = 0;
        // Replaces a range of the text as a user edit of `kind`.
        virtual void replaceRange(const ReplaceTextIntent &intent, EditKind kind) = 0;
        virtual void bringIntoView(TextPosition position) = 0;
        // The selection overlay (handles and toolbar); null while there is none.
        virtual TextSelectionOverlay *selectionOverlay() const = 0;
        virtual TextSelectionOverlay &ensureSelectionOverlay() = 0;
    };

    EditableTextClipboard(Host &host, std::unique_ptr<TextClipboard> clipboard,
                          QObject *parent = nullptr);

    // The selected text onto the clipboard; nothing for a caret.
    void copySelection(SelectionChangedCause cause);
    // The selected text onto the clipboard and out of the text; nothing for a caret or in a
    // read-only text.
    void cutSelection(SelectionChangedCause cause);
    // The clipboard's text in place of the selection, the caret after it; nothing without a
    // selection, without text on the clipboard, or in a read-only text.
    void pasteText(SelectionChangedCause cause);
    void selectAll(SelectionChangedCause cause);

    // Beside the selection, or at `pointer` (the widget's coordinates), as a right click opens
    // it. False when there is no overlay or the toolbar is already shown.
    bool showToolbar(std::optional<QPointF> pointer = std::nullopt);
    void hideToolbar(bool hideHandles = true);
    void toggleToolbar(std::optional<QPointF> pointer = std::nullopt);
    // False when no toolbar was visible.
    bool hideToolbarIfVisible();

private:
    // After a toolbar button changed the text: shows the caret once the change is laid out, and
    // closes the toolbar.
    void finishToolbarEdit();

    Host &m_host;
    std::unique_ptr<TextClipboard> m_clipboard;
};

} // namespace quilvane
