#pragma once

#include "vertical_text/editing/text_editing_value.h"
#include "vertical_text/widgets/selection/mongol_selection_handle.h"
#include "vertical_text/widgets/selection/text_selection_geometry.h"
#include "vertical_text/widgets/text_selection_overlay.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quilvane {

class MongolEditableTextState;
class MongolRenderEditable;
class MongolTextSelectionToolbar;

// How the handles and the toolbar look: the handles in the theme's primary colour, the toolbar
// light or dark with the theme.
struct SelectionOverlayLook {
    QColor handleColor = QColor(0xFF6750A4);
    bool darkTheme = false;
};

// The selection handles and the selection toolbar of one editable vertical text, floating over
// its window and pinned to the text as it scrolls. It owns no text state: it asks the render
// object for geometry and hands drags and toolbar presses to the editing state.
class MongolTextSelectionOverlay : public TextSelectionOverlay {
public:
    // `editable` is the widget that paints the state's render object.
    MongolTextSelectionOverlay(MongolEditableTextState &state, QWidget *editable,
                               SelectionOverlayLook look = {});
    ~MongolTextSelectionOverlay() override;

    void update(const TextEditingValue &value) override;
    void updateForScroll() override;
    void setHandlesVisible(bool visible) override;
    void showHandles() override;
    void showToolbar(std::optional<QPointF> pointer = std::nullopt) override;
    void hide() override;
    void hideToolbar() override;
    bool toolbarIsVisible() const override;

    bool handlesVisible() const { return m_handlesVisible; }
    MongolSelectionHandle *startHandle() const { return m_startHandle; }
    MongolSelectionHandle *endHandle() const { return m_endHandle; }
    MongolTextSelectionToolbar *toolbar() const { return m_toolbar.get(); }
    // The end points of the selection in the window's coordinates.
    const std::vector<QPointF> &endPoints() const { return m_endPoints; }

private:
    MongolRenderEditable &render() const;
    QWidget *window() const;
    QPointF toWindow(QPointF local) const;
    // The editing region in the window, the end points and midpoint in the region, and the
    // toolbar's anchors.
    struct ToolbarPlace {
        QRectF region;
        std::vector<QPointF> endPoints;
        QPointF midpoint;
        selection::ToolbarAnchors anchors;
    };
    ToolbarPlace toolbarPlace() const;
    void refreshGeometry();
    void rebuild();
    void updateVisibility();
    qreal glyphWidthAt(int start, int end) const;

    void startDrag(bool startHandle, QPointF windowPoint);
    void updateDrag(bool startHandle, QPointF windowPoint);
    void endDrag();

    MongolEditableTextState &m_state;
    QPointer<QWidget> m_editable;
    SelectionOverlayLook m_look;
    TextEditingValue m_value;
    bool m_handlesVisible = false;
    selection::HandleType m_startType = selection::HandleType::collapsed;
    selection::HandleType m_endType = selection::HandleType::collapsed;
    qreal m_lineWidthAtStart = 0;
    qreal m_lineWidthAtEnd = 0;
    // Where a right click opened the toolbar, in the editable widget's coordinates.
    std::optional<QPointF> m_toolbarPointer;
    std::vector<QPointF> m_endPoints;
    QPointer<MongolSelectionHandle> m_startHandle;
    QPointer<MongolSelectionHandle> m_endHandle;
    std::unique_ptr<MongolTextSelectionToolbar> m_toolbar;
    // While a handle is dragged: its snapped horizontal position and the distance from there to
    // the centre of its column when the drag began.
    qreal m_dragPosition = 0;
    qreal m_dragToCentre = 0;
};

} // namespace quilvane
