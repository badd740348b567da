/*
 * Keeps the selection handles and toolbar of one editable vertical text in step with its editing
 * value. update and updateForScroll recompute the handle types, column widths and window-space end
 * points in refreshGeometry, then rebuild pushes them into whichever handles and toolbar exist,
 * and updateVisibility shows each one only while its end of the selection is in the viewport.
 * showHandles and showToolbar create the handles and toolbar on demand, and hide destroys them.
 * Handle drags come back through startDrag, updateDrag and endDrag, which turn the pointer's
 * column into a new selection for the editing state.
 */
#include "vertical_text/widgets/selection/mongol_text_selection_overlay.h"

#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text.h"
#include "vertical_text/widgets/selection/mongol_selection_handle.h"
#include "vertical_text/widgets/selection/mongol_text_selection_controls.h"
#include "vertical_text/widgets/selection/mongol_text_selection_toolbar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBoundaryFinder>
#include <QWidget>

namespace quilvane {

namespace {

// The first and last user-perceived characters of [start, end).
std::pair<int, int> firstCluster(const QString &text, int start, int end)
{
    // Steps one grapheme boundary forward from start. A negative result means there is no further
    // boundary and falls back to end, and the result is clamped to end so the cluster never runs
    // past the range. For "ab" with start 0 and end 2 this gives {0, 1}.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(start);
    const int next = int(finder.toNextBoundary());
    return {start, next < 0 ? end : std::min(next, end)};
}

std::pair<int, int> lastCluster(const QString &text, int start, int end)
{
    // This mirrors firstCluster, stepping one grapheme boundary back from end and clamping the
    // result to start.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(end);
    const int previous = int(finder.toPreviousBoundary());
    return {previous < 0 ? start : std::max(previous, start), end};
}

} // namespace

MongolTextSelectionOverlay::MongolTextSelectionOverlay(MongolEditableTextState &state,
                                                       QWidget *editable, SelectionOverlayLook look)
    : m_state(state), m_editable(editable), m_look(look), m_value(state.textEditingValue())
{
    // The lambda captures this, so the destructor clears the callback before the overlay goes
    // away.
    render().setOnSelectionVisibilityChanged([this] { updateVisibility(); });
}

MongolTextSelectionOverlay::~MongolTextSelectionOverlay()
{
    render().setOnSelectionVisibilityChanged({});
    hide();
}

MongolRenderEditable &MongolTextSelectionOverlay::render() const
{
    return m_state.renderEditable();
}

QWidget *MongolTextSelectionOverlay::window() const
{
    // This is null once the editable widget has been destroyed, and every creation path checks for
    // that.
    return m_editable ? m_editable->window() : nullptr;
}

QPointF MongolTextSelectionOverlay::toWindow(QPointF local) const
{
    if (!m_editable)
        return local;
    // Adds the editable's offset inside its window. With the editable at (10, 40), a local (3, 5)
    // becomes (13, 45). Without the widget, points pass through unchanged.
    return local + QPointF(m_editable->mapTo(m_editable->window(), QPoint(0, 0)));
}

void MongolTextSelectionOverlay::update(const TextEditingValue &value)
{
    // Skips notifications that leave text and selection alone, so the handles and toolbar are not
    // rebuilt for nothing.
    if (value == m_value)
        return;
    m_value = value;
    refreshGeometry();
    rebuild();
}

// Scrolling moves the text under an unchanged value, so this recomputes without the equality check
// that update makes.
void MongolTextSelectionOverlay::updateForScroll()
{
    refreshGeometry();
    rebuild();
}

void MongolTextSelectionOverlay::setHandlesVisible(bool visible)
{
    if (visible == m_handlesVisible)
        return;
    m_handlesVisible = visible;
    updateVisibility();
}

qreal MongolTextSelectionOverlay::glyphWidthAt(int start, int end) const
{
    // An empty range, a missing rect or a zero width all fall back to the preferred line width, so
    // the result is always a usable column width.
    if (start >= end)
        return render().preferredLineWidth();
    const std::optional<QRectF> rect = render().getRectForComposingRange({start, end});
    return rect && rect->width() > 0 ? rect->width() : render().preferredLineWidth();
}

void MongolTextSelectionOverlay::refreshGeometry()
{
    const TextSelection selection = m_value.selection;
    // The handle types follow the editing state's live selection, while the end points below come
    // from the value last passed to update.
    const bool collapsed = m_state.textEditingValue().selection.isCollapsed();
    m_startType = collapsed ? selection::HandleType::collapsed : selection::HandleType::start;
    m_endType = collapsed ? selection::HandleType::collapsed : selection::HandleType::end;
    // Clearing first means an invalid selection or a missing widget leaves an empty list, and
    // rebuild, showToolbar and startDrag treat that as nothing to place.
    m_endPoints.clear();
    if (!selection.isValid() || !m_editable)
        return;
    // Layout must be current before the render object's text and rects are read.
    m_state.ensureLayout();
    const QString &text = render().plainText();
    // Glyph widths are measured only when the laid-out text matches the stored value and something
    // is selected. Otherwise the offsets may not fit the laid-out text, and both ends use the
    // preferred width.
    const bool current = text == m_value.text && !selection.isCollapsed();
    if (current) {
        const auto [fs, fe] = firstCluster(text, selection.start(), selection.end());
        const auto [ls, le] = lastCluster(text, selection.start(), selection.end());
        m_lineWidthAtStart = glyphWidthAt(fs, fe);
        m_lineWidthAtEnd = glyphWidthAt(ls, le);
    } else {
        m_lineWidthAtStart = m_lineWidthAtEnd = render().preferredLineWidth();
    }
    // The render object gives end points in the editable's coordinates; they are stored in the
    // window's, where the handles and toolbar live.
    for (const TextSelectionPoint &point : render().getEndpointsForSelection(selection))
        m_endPoints.push_back(toWindow(point.point));
}

void MongolTextSelectionOverlay::rebuild()
{
    // The front end point anchors the start handle and the back one the end handle. A caret has a
    // single point, so both handles share it.
    if (m_startHandle) {
        m_startHandle->setType(m_startType, m_lineWidthAtStart);
        if (!m_endPoints.empty())
            m_startHandle->setEndPoint(m_endPoints.front());
    }
    if (m_endHandle) {
        m_endHandle->setType(m_endType, m_lineWidthAtEnd);
        if (!m_endPoints.empty())
            m_endHandle->setEndPoint(m_endPoints.back());
    }
    // toolbarPlace reads the editable's size, so the anchors are refreshed only while the widget
    // exists and there are end points.
    if (m_toolbar && m_editable && !m_endPoints.empty())
        m_toolbar->setAnchors(toolbarPlace().anchors);
    updateVisibility();
}

MongolTextSelectionOverlay::ToolbarPlace MongolTextSelectionOverlay::toolbarPlace() const
{
    // The region is the editable's rectangle in window coordinates, and the end points are made
    // relative to it. With the editable at (10, 40), a window end point at (60, 100) becomes (50,
    // 60).
    ToolbarPlace place;
    place.region = QRectF(toWindow({0, 0}), QSizeF(m_editable->size()));
    for (const QPointF &point : m_endPoints)
        place.endPoints.push_back(point - place.region.topLeft());
    place.midpoint = selection::selectionMidpoint(place.endPoints, m_lineWidthAtStart,
                                                  m_lineWidthAtEnd, place.region.height());
    place.anchors = selection::toolbarAnchors(place.region, place.endPoints, m_lineWidthAtStart,
                                              place.midpoint);
    // A right-click position replaces both anchors, so the toolbar opens at the pointer instead of
    // beside the selection.
    if (m_toolbarPointer)
        place.anchors = {toWindow(*m_toolbarPointer), toWindow(*m_toolbarPointer)};
    return place;
}

void MongolTextSelectionOverlay::updateVisibility()
{
    // Each handle also needs m_handlesVisible to show, while the toolbar stays visible as long as
    // either end is in view.
    const bool startIn = render().selectionStartInViewport();
    const bool endIn = render().selectionEndInViewport();
    if (m_startHandle)
        m_startHandle->setShown(m_handlesVisible && startIn);
    // A caret has one handle.
    if (m_endHandle)
        m_endHandle->setShown(m_handlesVisible && endIn
                              && m_startType != selection::HandleType::collapsed);
    if (m_toolbar)
        m_toolbar->setVisible(startIn || endIn);
}

void MongolTextSelectionOverlay::showHandles()
{
    refreshGeometry();
    // The handles are created once, as children of the window; later calls only refresh the
    // geometry and rebuild.
    if (!m_startHandle && window()) {
        m_startHandle = new MongolSelectionHandle(m_startType, m_lineWidthAtStart, window());
        m_endHandle = new MongolSelectionHandle(m_endType, m_lineWidthAtEnd, window());
        // Each connection uses the handle as its context object, so it ends with the handle.
        // isStart is captured by value to tell the two handles apart in the shared callbacks.
        for (MongolSelectionHandle *handle : {m_startHandle.data(), m_endHandle.data()}) {
            const bool isStart = handle == m_startHandle;
            handle->setColor(m_look.handleColor);
            QObject::connect(handle, &MongolSelectionHandle::dragStarted, handle,
                             [this, isStart](QPointF p) { startDrag(isStart, p); });
            QObject::connect(handle, &MongolSelectionHandle::dragUpdated, handle,
                             [this, isStart](QPointF p) { updateDrag(isStart, p); });
            QObject::connect(handle, &MongolSelectionHandle::dragEnded, handle,
                             [this] { endDrag(); });
            QObject::connect(handle, &MongolSelectionHandle::tapped, handle, [this] {
                // A tap is forwarded only when the config supplies a callback.
                if (m_state.config().onSelectionHandleTapped)
                    m_state.config().onSelectionHandleTapped();
            });
        }
    }
    rebuild();
}

void MongolTextSelectionOverlay::showToolbar(std::optional<QPointF> pointer)
{
    refreshGeometry();
    // Nothing happens if a toolbar already exists, so a second call with a different pointer does
    // not move an open toolbar.
    if (m_toolbar || !window() || m_endPoints.empty())
        return;
    m_toolbarPointer = pointer;
    const TextEditingValue &value = m_state.textEditingValue();
    SelectionToolbarFacts facts;
    facts.textLength = int(value.text.size());
    facts.selectionStart = value.selection.start();
    facts.selectionEnd = value.selection.end();
    facts.readOnly = m_state.config().readOnly;
    facts.selectAllEnabled = m_state.config().selectAllEnabled();
    // The operations capture the state rather than the overlay. Cut, copy and paste are offered
    // only when the config enables them, select all always, and offered() then filters them using
    // the facts.
    MongolEditableTextState *state = &m_state;
    SelectionToolbarOperations operations;
    if (m_state.config().cutEnabled())
        operations.cut = [state] { state->cutSelection(SelectionChangedCause::toolbar); };
    if (m_state.config().copyEnabled())
        operations.copy = [state] { state->copySelection(SelectionChangedCause::toolbar); };
    if (m_state.config().pasteEnabled())
        operations.paste = [state] { state->pasteText(SelectionChangedCause::toolbar); };
    operations.selectAll = [state] { state->selectAll(SelectionChangedCause::toolbar); };
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Pasting is marked possible only if the clipboard holds non-empty text at the moment the
    // toolbar opens.
    const ClipboardStatus status = clipboard && !clipboard->text().isEmpty()
                                       ? ClipboardStatus::pasteable
                                       : ClipboardStatus::notPasteable;
    const ToolbarPlace place = toolbarPlace();
    m_toolbar = MongolTextSelectionControls::buildToolbar(
        window(), place.region, m_lineWidthAtStart, place.midpoint, place.endPoints,
        MongolTextSelectionControls::offered(facts, operations), status, m_look.darkTheme);
    // buildToolbar places the toolbar from the selection's geometry; a pointer position then
    // overrides those anchors.
    if (m_toolbar && m_toolbarPointer)
        m_toolbar->setAnchors(place.anchors);
    updateVisibility();
}

void MongolTextSelectionOverlay::hide()
{
    // Deleting through the QPointers nulls them, so a later showHandles builds fresh handles;
    // deleting a null handle does nothing.
    delete m_startHandle.data();
    delete m_endHandle.data();
    hideToolbar();
}

void MongolTextSelectionOverlay::hideToolbar()
{
    m_toolbar.reset();
    m_toolbarPointer.reset();
}

bool MongolTextSelectionOverlay::toolbarIsVisible() const
{
    return m_toolbar != nullptr;
}

void MongolTextSelectionOverlay::startDrag(bool startHandle, QPointF windowPoint)
{
    // The toolbar stays hidden for the whole drag; endDrag brings it back.
    hideToolbar();
    if (m_endPoints.empty())
        return;
    const qreal lineWidth = render().preferredLineWidth();
    const QPointF point = startHandle ? m_endPoints.front() : m_endPoints.back();
    // A caret's point and the end of a selection are right edges of their columns; the start of
    // a selection is the left edge of its first one.
    const bool leftEdge = startHandle && m_startType != selection::HandleType::collapsed;
    // Records the grab's offset from the centre of the handle's column, so later moves aim at a
    // column centre rather than the edge the end point sits on. With width 20, a selection start
    // point at x 100 and a grab at x 107, the centre is 110 and the offset is 3.
    const qreal centre = leftEdge ? point.x() + lineWidth / 2 : point.x() - lineWidth / 2;
    m_dragPosition = windowPoint.x();
    m_dragToCentre = centre - m_dragPosition;
}

void MongolTextSelectionOverlay::updateDrag(bool startHandle, QPointF windowPoint)
{
    const qreal lineWidth = render().preferredLineWidth();
    // The pointer's x advances the hit point only in whole line widths, so it moves one column at
    // a time while y follows the pointer freely. Continuing the example, position 107 and pointer
    // 150 give 147, and the hit x becomes 150.
    m_dragPosition = selection::snapToLineWidths(m_dragPosition, windowPoint.x(), lineWidth);
    m_state.ensureLayout();
    const TextPosition position =
        render().getPositionForPoint({m_dragPosition + m_dragToCentre, windowPoint.y()});
    TextEditingValue value = m_state.textEditingValue();
    const TextSelection current = value.selection;
    // A caret simply moves. A start handle changes only the base and an end handle only the
    // extent, and a move that would reach the other end is dropped.
    if (current.isCollapsed()) {
        value.selection = TextSelection::collapsed(position.offset, position.affinity);
    } else if (startHandle) {
        if (position.offset >= current.extentOffset)
            return; // the handles never cross
        value.selection = {position.offset, current.extentOffset, current.affinity};
    } else {
        if (current.baseOffset >= position.offset)
            return;
        value.selection = {current.baseOffset, position.offset, position.affinity};
    }
    m_state.userUpdateTextEditingValue(value, SelectionChangedCause::drag);
    // Brings the moved end into view, so dragging toward an edge scrolls the text.
    m_state.bringIntoView(startHandle ? TextPosition{value.selection.baseOffset}
                                      : TextPosition{value.selection.extentOffset});
}

void MongolTextSelectionOverlay::endDrag()
{
    // A drag that leaves a caret does not reopen the toolbar.
    if (!m_state.textEditingValue().selection.isCollapsed())
        showToolbar();
}

} // namespace quilvane
