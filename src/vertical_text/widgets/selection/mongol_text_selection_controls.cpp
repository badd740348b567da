/*
 * Decides which toolbar operations a selection allows, paints the selection handle shape, and
 * builds the selection toolbar. offered runs a caller's operations through the can-rules and
 * clears each function that is not allowed. buildToolbar turns the operations left into
 * icon-and-label items and places the toolbar from the selection end points through the geometry
 * helpers. paintHandle serves both the handle widget and handlePixmap.
 */
#include "vertical_text/widgets/selection/mongol_text_selection_controls.h"

#include "vertical_text/widgets/selection/mongol_text_selection_toolbar.h"
#include "vertical_text/widgets/selection/toolbar_icons.h"

#include <QPainter>
#include <QWidget>

namespace quilvane {

bool MongolTextSelectionControls::canCut(const SelectionToolbarFacts &facts)
{
    // Cutting needs both a writable field and a non-empty selection; copying needs only the
    // selection.
    return !facts.readOnly && !facts.isCollapsed();
}

bool MongolTextSelectionControls::canCopy(const SelectionToolbarFacts &facts)
{
    return !facts.isCollapsed();
}

bool MongolTextSelectionControls::canPaste(const SelectionToolbarFacts &facts)
{
    return !facts.readOnly;
}

bool MongolTextSelectionControls::canSelectAll(const SelectionToolbarFacts &facts)
{
    // Select-all is offered only when it would change something: with text of length 5, the
    // selection 0..5 hides it, while 1..5 or a caret at 2 shows it. Empty text never shows it.
    const bool wholeText = facts.selectionStart == 0 && facts.selectionEnd == facts.textLength;
    return facts.selectAllEnabled && facts.textLength > 0 && !wholeText;
}

SelectionToolbarOperations
MongolTextSelectionControls::offered(const SelectionToolbarFacts &facts,
                                     SelectionToolbarOperations operations)
{
    if (!canCut(facts))
        operations.cut = nullptr;
    if (!canCopy(facts))
        operations.copy = nullptr;
    if (!canPaste(facts))
        operations.paste = nullptr;
    if (!canSelectAll(facts))
        operations.selectAll = nullptr;
    return operations;
}

void MongolTextSelectionControls::paintHandle(QPainter &painter, selection::HandleType type,
                                              const QColor &colour)
{
    const QSizeF size = selection::handleSize(0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The turn is about the box's centre: move to the centre, rotate, move back, so the turned
    // shape stays in the same box.
    painter.translate(size.width() / 2, size.height() / 2);
    painter.rotate(qRadiansToDegrees(selection::handleRotation(type)));
    painter.translate(-size.width() / 2, -size.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(selection::handleShape(size));
    painter.restore();
}

QPixmap MongolTextSelectionControls::handlePixmap(selection::HandleType type, const QColor &colour,
                                                  qreal devicePixelRatio)
{
    const QSizeF size = selection::handleSize(0);
    // The pixmap is in device pixels while the painting stays in logical units; a 22 × 22 box at
    // ratio 2 gives a 44 × 44 pixmap.
    QPixmap pixmap((size * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // Starts transparent, so only the handle shape is opaque.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintHandle(painter, type, colour);
    return pixmap;
}

std::unique_ptr<MongolTextSelectionToolbar> MongolTextSelectionControls::buildToolbar(
    QWidget *window, const QRectF &editingRegion, qreal lineWidth, QPointF midpoint,
    const std::vector<QPointF> &endPoints, const SelectionToolbarOperations &operations,
    ClipboardStatus clipboard, bool darkTheme)
{
    // Nothing is offered, so there is no toolbar.
    if (!operations.cut && !operations.copy && !operations.paste && !operations.selectAll)
        return nullptr;
    // While paste is offered but the clipboard status is still unknown, no toolbar is built at
    // all, rather than one without paste.
    if (operations.paste && clipboard == ClipboardStatus::unknown)
        return nullptr;
    // White on the dark theme's card, black at 87 % on the light one.
    const QColor ink = darkTheme ? QColor(Qt::white) : QColor(0, 0, 0, 222);
    std::vector<MongolTextSelectionToolbar::Item> items;
    if (operations.cut)
        items.push_back(
            {toolbarIcon(ToolbarIcon::cut, ink), QStringLiteral("剪切"), operations.cut});
    if (operations.copy)
        items.push_back(
            {toolbarIcon(ToolbarIcon::copy, ink), QStringLiteral("复制"), operations.copy});
    // A clipboard that is not pasteable drops only the paste button; the other buttons remain.
    if (operations.paste && clipboard == ClipboardStatus::pasteable)
        items.push_back(
            {toolbarIcon(ToolbarIcon::paste, ink), QStringLiteral("粘贴"), operations.paste});
    if (operations.selectAll)
        items.push_back({toolbarIcon(ToolbarIcon::selectAll, ink), QStringLiteral("全选"),
                         operations.selectAll});
    // The items can be empty when paste was the only operation and the clipboard is not pasteable;
    // without end points there is nothing to place the toolbar against.
    if (items.empty() || endPoints.empty())
        return nullptr;
    const selection::ToolbarAnchors anchors =
        selection::toolbarAnchors(editingRegion, endPoints, lineWidth, midpoint);
    return std::make_unique<MongolTextSelectionToolbar>(anchors, std::move(items), darkTheme,
                                                        window);
}

} // namespace quilvane
