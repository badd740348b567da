#pragma once

#include "vertical_text/widgets/selection/text_selection_geometry.h"

#include <QColor>
#include <QPixmap>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QWidget;

namespace quilvane {

class MongolTextSelectionToolbar;

// Whether the clipboard holds text to paste; unknown until it has been asked.
enum class ClipboardStatus { unknown, pasteable, notPasteable };

// What the selection toolbar can act on: the text's length, the selection and whether the
// field may change.
struct SelectionToolbarFacts {
    int textLength = 0;
    int selectionStart = 0;
    int selectionEnd = 0;
    bool readOnly = false;
    bool selectAllEnabled = true;

    bool isCollapsed() const { return selectionStart == selectionEnd; }
};

// The operations of the editing state that the toolbar's buttons run; an empty function is an
// operation the toolbar does not offer.
struct SelectionToolbarOperations {
    std::function<void()> cut;
    std::function<void()> copy;
    std::function<void()> paste;
    std::function<void()> selectAll;
};

// The look of the selection handles and the content of the selection toolbar. Stateless: one
// shared instance serves every field.
class MongolTextSelectionControls {
public:
    static bool canCut(const SelectionToolbarFacts &facts);
    static bool canCopy(const SelectionToolbarFacts &facts);
    static bool canPaste(const SelectionToolbarFacts &facts);
    static bool canSelectAll(const SelectionToolbarFacts &facts);
    // Keeps the operations the facts allow and drops the others.
    static SelectionToolbarOperations offered(const SelectionToolbarFacts &facts,
                                              SelectionToolbarOperations operations);

    // Draws the handle of `type` in its 22 × 22 box at the painter's origin, turned per type.
    static void paintHandle(QPainter &painter, selection::HandleType type, const QColor &colour);
    static QPixmap handlePixmap(selection::HandleType type, const QColor &colour,
                                qreal devicePixelRatio);

    // The toolbar beside the selection, or none when nothing would be shown (no operation, or
    // paste offered while the clipboard's status is still unknown). `endPoints` and `midpoint`
    // are in the editing region's coordinates; the region is in `window`'s.
    static std::unique_ptr<MongolTextSelectionToolbar>
    buildToolbar(QWidget *window, const QRectF &editingRegion, qreal lineWidth, QPointF midpoint,
                 const std::vector<QPointF> &endPoints,
                 const SelectionToolbarOperations &operations, ClipboardStatus clipboard,
                 bool darkTheme);
};

} // namespace quilvane
