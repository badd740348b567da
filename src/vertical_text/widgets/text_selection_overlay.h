#pragma once

#include "vertical_text/editing/text_editing_value.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace quilvane {

class MongolEditableTextState;

// What the editable text state asks of its selection overlay (handles and toolbar). This base
// shows nothing; the overlay with real handles and a toolbar derives from it.
class TextSelectionOverlay {
public:
    // The handle's size and the collapsed handle's anchor, which decide how much room the caret
    // reveal keeps on the right of the caret while an overlay exists.
    static constexpr double handleSize = 22.0;
    static constexpr double collapsedHandleAnchorX = -4.0;
    static constexpr double interactiveHandleWidth = 48.0;

    virtual ~TextSelectionOverlay() = default;
    virtual void update(const TextEditingValue &) {}
    virtual void setHandlesVisible(bool) {}
    virtual void showHandles() {}
    // Beside the selection, or at `pointer` (in the editable widget's coordinates) when given:
    // a toolbar opened with a right click opens where the pointer is, as a context menu does.
    virtual void showToolbar(std::optional<QPointF> /*pointer*/ = std::nullopt) {}
    // Hides the handles and the toolbar.
    virtual void hide() {}
    virtual void hideToolbar() {}
    virtual bool toolbarIsVisible() const { return false; }
    virtual void updateForScroll() {}
};

using TextSelectionOverlayFactory =
    std::function<std::unique_ptr<TextSelectionOverlay>(MongolEditableTextState &)>;

} // namespace quilvane
