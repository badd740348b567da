/*
 * Carries out copy, cut, paste and select-all on the host's editing value, and shows or hides the
 * host's selection toolbar. Every read and change of the text goes through the Host interface; the
 * only thing kept here is the TextClipboard. Cut and paste are sent to the host as user edits.
 * When one comes from the toolbar, the toolbar is hidden at once and the caret is brought into
 * view on the next turn of the event loop.
 */
#include "vertical_text/widgets/editable_text_clipboard.h"

#include "vertical_text/editing/text_editing_actions.h"
#include "vertical_text/widgets/text_selection_overlay.h"

#include <QTimer>

namespace quilvane {

namespace {

// Takes end() − start() characters from start(), so the result is the same whichever end of the
// selection is the base.
QString selectedText(const TextEditingValue &value)
{
    const TextSelection &selection = value.selection;
    return value.text.mid(selection.start(), selection.end() - selection.start());
}

// An invalid or collapsed selection has nothing to copy or cut.
bool hasSelectedText(const TextSelection &selection)
{
    return selection.isValid() && !selection.isCollapsed();
}

} // namespace

EditableTextClipboard::EditableTextClipboard(Host &host, std::unique_ptr<TextClipboard> clipboard,
                                             QObject *parent)
    : QObject(parent), m_host(host), m_clipboard(std::move(clipboard))
{
}

void EditableTextClipboard::copySelection(SelectionChangedCause cause)
{
    const TextEditingValue value = m_host.textEditingValue();
    if (!hasSelectedText(value.selection))
        return;
    m_clipboard->setText(selectedText(value));
    // Copy leaves the text alone, so the caret is brought into view at once and only the toolbar
    // closes; the handles stay.
    if (cause == SelectionChangedCause::toolbar) {
        m_host.bringIntoView(value.selection.extent());
        hideToolbar(false);
    }
}

void EditableTextClipboard::cutSelection(SelectionChangedCause cause)
{
    const TextEditingValue value = m_host.textEditingValue();
    if (m_host.readOnly() || !hasSelectedText(value.selection))
        return;
    m_clipboard->setText(selectedText(value));
    // The selection is replaced with an empty string as an edit of kind other, so the host handles
    // it like any other user edit.
    m_host.replaceRange(ReplaceTextIntent{value, QString(), value.selection.range(), cause},
                        EditKind::other);
    if (cause == SelectionChangedCause::toolbar)
        finishToolbarEdit();
}

void EditableTextClipboard::pasteText(SelectionChangedCause cause)
{
    if (m_host.readOnly())
        return;
    // The selection is read up front so that the replaced range is the one that was selected when
    // paste began.
    const TextSelection selection = m_host.textEditingValue().selection;
    if (!selection.isValid())
        return;
    // An empty optional means the clipboard has no text, and nothing changes. An empty string is
    // still pasted, which removes the selection.
    const std::optional<QString> text = m_clipboard->text();
    if (!text)
        return;
    TextEditingValue value = m_host.textEditingValue();
    // The value's selection is collapsed to the old selection's end before replacedValue builds
    // the new value from it.
    value.selection = TextSelection::collapsed(selection.end());
    m_host.userUpdateTextEditingValue(replacedValue(value, selection.range(), *text), cause);
    if (cause == SelectionChangedCause::toolbar)
        finishToolbarEdit();
}

void EditableTextClipboard::selectAll(SelectionChangedCause cause)
{
    TextEditingValue value = m_host.textEditingValue();
    // Selects from 0 to the text length, downstream. If everything is already selected, the host
    // sees an unchanged value.
    value.selection = {0, int(value.text.size()), TextAffinity::downstream};
    m_host.userUpdateTextEditingValue(value, cause);
    if (cause == SelectionChangedCause::toolbar) {
        // Unlike copy, select-all hides the handles along with the toolbar.
        hideToolbar();
        m_host.bringIntoView(m_host.textEditingValue().selection.extent());
    }
}

void EditableTextClipboard::finishToolbarEdit()
{
    // The host owns this object, so the host is there when the timer fires.
    QTimer::singleShot(
        0, this, [this] { m_host.bringIntoView(m_host.textEditingValue().selection.extent()); });
    // Only the scroll waits for the zero-delay timer. The toolbar is hidden now, so it is gone
    // before the edited text is laid out.
    hideToolbar();
}

bool EditableTextClipboard::showToolbar(std::optional<QPointF> pointer)
{
    TextSelectionOverlay *overlay = m_host.selectionOverlay();
    // Without an overlay, or with the toolbar already up, nothing is shown and false is returned.
    if (!overlay || overlay->toolbarIsVisible())
        return false;
    overlay->showToolbar(pointer);
    return true;
}

void EditableTextClipboard::hideToolbar(bool hideHandles)
{
    TextSelectionOverlay *overlay = m_host.selectionOverlay();
    if (!overlay)
        return;
    if (hideHandles)
        overlay->hide();
    else
        overlay->hideToolbar();
}

void EditableTextClipboard::toggleToolbar(std::optional<QPointF> pointer)
{
    // ensureSelectionOverlay creates the overlay when there is none, so toggling works before any
    // selection gesture has made one.
    if (m_host.ensureSelectionOverlay().toolbarIsVisible())
        hideToolbar();
    else
        showToolbar(pointer);
}

bool EditableTextClipboard::hideToolbarIfVisible()
{
    TextSelectionOverlay *overlay = m_host.selectionOverlay();
    if (!overlay || !overlay->toolbarIsVisible())
        return false;
    // Only the toolbar closes here; the handles stay visible.
    hideToolbar(false);
    return true;
}

} // namespace quilvane
