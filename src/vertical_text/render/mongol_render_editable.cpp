/*
 * Implements the render object for an editable vertical text field. It wraps a MongolTextPainter,
 * keeps the selection, scroll offset and cursor styling, and answers geometry queries after laying
 * the text out against the stored constraints. Text layout is cached by the constraints' maximum
 * height, and each real relayout bumps m_layoutGeneration, which HorizontalCaretMovementRun checks
 * to notice that its column metrics are stale. Setters compare against the current value, then
 * call the markNeedsLayout, markNeedsPaint or markCaretNeedsPaint hooks. Painting layers search
 * highlights and the selection behind the text and the caret in front. Any query that needs
 * constraints throws before the first layout().
 */
#include "vertical_text/render/mongol_render_editable.h"

#include "vertical_text/base/state_error.h"
#include "vertical_text/render/painter_text_change.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quilvane {

namespace {

// Message of the StateError that requireConstraints throws when layout() has not yet been called.
const QString noConstraintsMessage =
    QStringLiteral("A RenderObject does not have any constraints before it has been laid out.");

bool isHardLineBreak(char16_t unit)
{
    // LF, VT, FF, NEL, LS and PS; their count estimates how many columns the text needs when the
    // height is unbounded.
    return unit == 0x0A || unit == 0x0B || unit == 0x0C || unit == 0x85 || unit == 0x2028
           || unit == 0x2029;
}

// The nearest integer, halves away from zero.
double roundHalfAwayFromZero(double value)
{
    // std::round already rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::round(value);
}

} // namespace

// The caret: a bar across the column at the selection's extent, painted in front of the text.
class MongolRenderEditable::CaretPainter final : public MongolRenderEditablePainter {
public:
    // Mirrors the editable's show-cursor flag, which setShowCursor toggles.
    bool shouldPaint = true;
    // Without a colour no caret is drawn.
    std::optional<QColor> caretColor;
    std::optional<double> cursorRadius;
    // Only compared in shouldRepaint; the offset itself is applied by getLocalRectForCaret from
    // the editable's own copy.
    QPointF cursorOffset;

    void paint(QPainter &painter, QSizeF, MongolRenderEditable &editable) override
    {
        const TextSelection &selection = editable.selection();
        // Only a valid, collapsed selection shows a caret; a ranged selection shows the highlight
        // instead.
        if (!selection.isValid() || !selection.isCollapsed() || !caretColor || !shouldPaint)
            return;
        // The rect already includes the paint offset and the cursor offset, and is snapped to
        // device pixels.
        const QRectF caret = editable.getLocalRectForCaret(selection.extent());
        if (cursorRadius && *cursorRadius > 0.0) {
            QPainterPath path;
            path.addRoundedRect(caret, *cursorRadius, *cursorRadius);
            painter.fillPath(path, *caretColor);
        } else {
            painter.fillRect(caret, *caretColor);
        }
    }

    bool shouldRepaint(const MongolRenderEditablePainter *previous) const override
    {
        // The same painter object is never treated as changed, even after its fields were updated
        // in place.
        if (previous == this)
            return false;
        // A painter of another kind, or none, always repaints.
        const auto *old = dynamic_cast<const CaretPainter *>(previous);
        if (!old)
            return true;
        return !(old->shouldPaint == shouldPaint && old->caretColor == caretColor
                 && old->cursorRadius == cursorRadius && old->cursorOffset == cursorOffset);
    }
};

// The selection highlight: the boxes of the selected range, painted behind the text.
class MongolRenderEditable::TextHighlightPainter final : public MongolRenderEditablePainter {
public:
    std::optional<QColor> highlightColor;
    std::optional<TextRange> highlightedRange;

    void paint(QPainter &painter, QSizeF, MongolRenderEditable &editable) override
    {
        // Nothing is drawn for a missing, invalid or collapsed range, or when there is no colour.
        if (!highlightedRange || !highlightColor || highlightedRange->isCollapsed()
            || !highlightedRange->isValid())
            return;
        // The painter's boxes are in text coordinates; the paint offset shifts them by the scroll
        // position.
        const QPointF offset = editable.paintOffset();
        const std::vector<QRectF> boxes =
            editable.m_textPainter.getBoxesForSelection(*highlightedRange);
        for (const QRectF &box : boxes)
            painter.fillRect(box.translated(offset), *highlightColor);
    }

    bool shouldRepaint(const MongolRenderEditablePainter *previous) const override
    {
        if (previous == this)
            return false;
        const auto *old = dynamic_cast<const TextHighlightPainter *>(previous);
        if (!old)
            return true;
        return !(old->highlightColor == highlightColor
                 && old->highlightedRange == highlightedRange);
    }
};

// The run starts with a window of column metrics around the caret and the layout generation at the
// time it was made.
HorizontalCaretMovementRun::HorizontalCaretMovementRun(MongolRenderEditable &editable,
                                                       std::vector<MongolLineMetrics> lineMetrics,
                                                       int layoutGeneration, int currentLine,
                                                       QPointF currentPoint, TextPosition position)
    : m_editable(editable), m_lineMetrics(std::move(lineMetrics)),
      m_layoutGeneration(layoutGeneration), m_currentLine(currentLine),
      m_currentPoint(currentPoint), m_currentPosition(position)
{
}

// Once the editable has laid out again the run stays invalid, because m_valid is cleared and never
// set back.
bool HorizontalCaretMovementRun::isValid() const
{
    if (!m_valid)
        return false;
    if (m_editable.layoutGeneration() != m_layoutGeneration)
        m_valid = false;
    return m_valid;
}

void HorizontalCaretMovementRun::moveToLine(int line)
{
    // Positions are cached per column, so moving back and forth returns to exactly the same
    // positions.
    auto cached = m_positionCache.find(line);
    if (cached == m_positionCache.end()) {
        // The window may start past column 0, so the index is relative: with a window from column
        // 40, column 42 is entry 2. The y is kept, so the caret stays at the same height along the
        // column.
        const QPointF point(m_lineMetrics[line - m_lineMetrics.front().lineNumber].baseline,
                            m_currentPoint.y());
        const TextPosition position = m_editable.textPainter().getPositionForOffset(point);
        cached = m_positionCache.emplace(line, std::make_pair(point, position)).first;
    }
    m_currentLine = line;
    m_currentPoint = cached->second.first;
    m_currentPosition = cached->second.second;
}

// Widens the window of column metrics until it holds `line`; false when `line` is negative or no
// such column exists.
bool HorizontalCaretMovementRun::reach(int line)
{
    // A text may have millions of columns: only those within a few widths of the box are asked
    // for, a box's width further each time.
    double step = std::max(m_editable.size().width(), 1.0);
    while (line >= 0 && !m_lineMetrics.empty()) {
        const MongolLineMetrics &first = m_lineMetrics.front();
        const MongolLineMetrics &last = m_lineMetrics.back();
        if (line >= first.lineNumber && line <= last.lineNumber)
            return true;
        std::vector<MongolLineMetrics> wider;
        if (line < first.lineNumber) {
            // Extends to the left from the first column's left side (baseline less descent and
            // ascent), keeping the right end at the last baseline.
            wider = m_editable.textPainter().computeLineMetricsBetween(
                first.baseline - first.descent - first.ascent - step, last.baseline);
        } else {
            // The columns after these may not have been laid out yet.
            wider = m_editable.textPainter().computeLineMetricsBetween(
                first.baseline, last.baseline + last.ascent + step);
        }
        // The window grew only if the new metrics reach a column number beyond either end.
        const bool grew = !wider.empty()
                          && (wider.front().lineNumber < first.lineNumber
                              || wider.back().lineNumber > last.lineNumber);
        // A rightward search stops at the first pass that finds nothing new; a leftward one keeps
        // doubling until the step passes 1e12.
        if (!grew && (line > last.lineNumber || step > 1e12))
            return false; // no column after the last, or none further left
        // Replacing the window shifts indexes, but moveToLine indexes by line number and the cache
        // is keyed by line number, so both stay right.
        m_lineMetrics = std::move(wider);
        step *= 2;
    }
    return false;
}

bool HorizontalCaretMovementRun::moveNext()
{
    // The line number moves only when the column was reached, so a failed move leaves the run
    // where it was.
    if (!reach(m_currentLine + 1))
        return false;
    moveToLine(m_currentLine + 1);
    return true;
}

bool HorizontalCaretMovementRun::movePrevious()
{
    if (!reach(m_currentLine - 1))
        return false;
    moveToLine(m_currentLine - 1);
    return true;
}

namespace {

// Editable text always lays out top-aligned, without a line limit or an ellipsis.
MongolParagraphOptions editableOptions(double textScaleFactor)
{
    // Every other option keeps its default value.
    MongolParagraphOptions options;
    options.textScaleFactor = textScaleFactor;
    return options;
}

} // namespace

MongolRenderEditable::MongolRenderEditable(const TextSpan &text, TextSelection selection,
                                           double textScaleFactor)
    : m_textPainter(text, editableOptions(textScaleFactor)), m_selection(selection),
      m_caretPainter(std::make_unique<CaretPainter>()),
      m_highlightPainter(std::make_unique<TextHighlightPainter>())
{
    // The highlight follows the selection from the start, just as setSelection keeps it in step
    // later.
    m_highlightPainter->highlightedRange = selection.range();
}

MongolRenderEditable::~MongolRenderEditable() = default;

void MongolRenderEditable::markNeedsLayout()
{
    // The flag is set before the hook runs, so the hook already sees the object as needing layout.
    m_needsLayout = true;
    if (m_onNeedsLayout)
        m_onNeedsLayout();
}

void MongolRenderEditable::markNeedsPaint(QRectF dirty)
{
    if (m_onNeedsPaint)
        m_onNeedsPaint(dirty);
}

// Requests a repaint of just the caret when that is possible, so a blink does not repaint the
// whole box.
void MongolRenderEditable::markCaretNeedsPaint()
{
    if (!m_onNeedsPaint)
        return;
    // Before layout, or when no caret is shown, the request is made with an empty rectangle
    // instead of the caret's.
    if (!m_constraints || !m_selection.isValid() || !m_selection.isCollapsed()) {
        m_onNeedsPaint({});
        return;
    }
    // Only the caret's own pixels change; the text under it is painted again from the
    // shaped runs, without laying anything out.
    m_onNeedsPaint(getLocalRectForCaret(m_selection.extent()).adjusted(-1.0, -1.0, 1.0, 1.0));
}

void MongolRenderEditable::markNeedsTextLayout()
{
    // Forgetting the cached height makes the next layoutText relay out even at the same maximum
    // height.
    m_laidOutMaxHeight.reset();
    markNeedsLayout();
}

void MongolRenderEditable::setText(const TextSpan &text, std::optional<TextChange> edit)
{
    // changePainterText applies the new span and reports how far the change reaches.
    switch (changePainterText(m_textPainter, text, edit)) {
    case RenderComparison::identical:
    case RenderComparison::metadata:
        return;
    case RenderComparison::paint:
        // The painter rebuilds its paragraph in the layout step, not while painting.
        markNeedsLayout();
        markNeedsPaint();
        return;
    case RenderComparison::layout:
        // Line breaks may have changed, so the cached count is dropped along with the layout.
        m_hardLineBreakCount.reset();
        markNeedsTextLayout();
        return;
    }
}

void MongolRenderEditable::setSelection(const TextSelection &selection)
{
    // An equal selection causes no repaint.
    if (m_selection == selection)
        return;
    m_selection = selection;
    // The highlight always covers the new selection's range, collapsed or not.
    m_highlightPainter->highlightedRange = selection.range();
    markNeedsPaint();
}

void MongolRenderEditable::setScrollOffset(double pixels)
{
    if (m_scrollOffset == pixels)
        return;
    m_scrollOffset = pixels;
    markNeedsPaint();
}

void MongolRenderEditable::setShowCursor(bool show)
{
    if (m_showCursor == show)
        return;
    m_showCursor = show;
    // Only the caret changes, so only its area is asked to repaint.
    m_caretPainter->shouldPaint = show;
    markCaretNeedsPaint();
}

void MongolRenderEditable::setHasFocus(bool hasFocus)
{
    // Stored only: neither relayout nor repaint is requested.
    m_hasFocus = hasFocus;
}

void MongolRenderEditable::setReadOnly(bool readOnly)
{
    // Stored only: neither relayout nor repaint is requested.
    m_readOnly = readOnly;
}

void MongolRenderEditable::setSelectionEnabled(bool enabled)
{
    if (m_selectionEnabled == enabled)
        return;
    m_selectionEnabled = enabled;
    // A change forces a full text relayout.
    markNeedsTextLayout();
}

void MongolRenderEditable::setCursorColor(std::optional<QColor> color)
{
    // Colours are compared by their RGBA value, so two colours that give the same RGBA count as
    // equal.
    const auto argb = [](const std::optional<QColor> &c) {
        return c ? std::optional<QRgb>(c->rgba()) : std::nullopt;
    };
    if (argb(m_cursorColor) == argb(color))
        return;
    m_cursorColor = color;
    m_caretPainter->caretColor = color;
    markCaretNeedsPaint();
}

void MongolRenderEditable::setCursorRadius(std::optional<double> radius)
{
    if (m_cursorRadius == radius)
        return;
    m_cursorRadius = radius;
    m_caretPainter->cursorRadius = radius;
    markCaretNeedsPaint();
}

void MongolRenderEditable::setCursorOffset(QPointF offset)
{
    if (m_cursorOffset == offset)
        return;
    // The old caret area is asked to repaint before the offset moves, and the new one after, so
    // the caret disappears from its old place.
    markCaretNeedsPaint();
    m_cursorOffset = offset;
    m_caretPainter->cursorOffset = offset;
    markCaretNeedsPaint();
}

void MongolRenderEditable::setSelectionColor(std::optional<QColor> color)
{
    if (m_selectionColor == color)
        return;
    m_selectionColor = color;
    m_highlightPainter->highlightColor = color;
    markNeedsPaint();
}

void MongolRenderEditable::setTextScaleFactor(double factor)
{
    // Setting the same factor again does not relayout.
    if (m_textPainter.textScaleFactor() == factor)
        return;
    m_textPainter.setTextScaleFactor(factor);
    markNeedsTextLayout();
}

void MongolRenderEditable::setDevicePixelRatio(double ratio)
{
    // The ratio is used for pixel snapping; any change forces a full text relayout.
    if (m_devicePixelRatio == ratio)
        return;
    m_devicePixelRatio = ratio;
    markNeedsTextLayout();
}

const BoxConstraints &MongolRenderEditable::requireConstraints() const
{
    // Every query that calls layoutTextWithConstraints relies on this and throws before the first
    // layout().
    if (!m_constraints)
        throw StateError(noConstraintsMessage);
    return *m_constraints;
}

void MongolRenderEditable::layoutText(double maxHeight)
{
    // The painter is always laid out to the full height (forceLine), so the minimum of the
    // range does not change the layout; the maximum alone identifies it.
    if (m_laidOutMaxHeight == maxHeight)
        return;
    // The painter gets the height less caretMargin, never below 0, as both its minimum and
    // maximum.
    const double available = std::max(0.0, maxHeight - caretMargin);
    m_textPainter.layout(available, available);
    m_laidOutMaxHeight = maxHeight;
    // Bumped only on a real relayout, so caret movement runs made earlier become invalid.
    ++m_layoutGeneration;
}

void MongolRenderEditable::layoutTextWithConstraints()
{
    layoutText(requireConstraints().maxHeight);
}

int MongolRenderEditable::hardLineBreakCount()
{
    // Counted once and kept until setText reports a layout change.
    if (!m_hardLineBreakCount) {
        int count = 0;
        for (const QChar unit : plainText())
            count += isHardLineBreak(unit.unicode()) ? 1 : 0;
        m_hardLineBreakCount = count;
    }
    return *m_hardLineBreakCount;
}

double MongolRenderEditable::preferredLineWidth()
{
    return m_textPainter.preferredLineWidth();
}

double MongolRenderEditable::preferredWidth(double height)
{
    // An empty text is one column wide.
    if (plainText().isEmpty())
        return preferredLineWidth();
    // At a finite height the width comes from a real layout, which also replaces the cached layout
    // height.
    if (std::isfinite(height)) {
        layoutText(height);
        return m_textPainter.width();
    }
    // Unbounded height: one column per hard break plus one, so three line feeds with 24-pixel
    // columns give 96.
    return preferredLineWidth() * (hardLineBreakCount() + 1);
}

QSizeF MongolRenderEditable::computeDryLayout(const BoxConstraints &constraints)
{
    // The height is always the maximum height, clamped by the constraints; only the width depends
    // on the text.
    const double width = preferredWidth(constraints.maxHeight);
    return constraints.constrain({width, constraints.maxHeight});
}

void MongolRenderEditable::layout(const BoxConstraints &constraints)
{
    // Stored first, so that the queries below, and any later ones, find constraints.
    m_constraints = constraints;
    m_needsLayout = false;
    layoutText(constraints.maxHeight);
    const double lineWidth = preferredLineWidth();
    // A caret shape inset 2 pixels on each side of a column: with 24-pixel columns it spans x
    // 2..22.
    m_caretPrototype = QRectF(QPointF(2.0, 0.0), QPointF(lineWidth - 2.0, cursorHeight));
    m_size = computeDryLayout(constraints);
    // The columns on show are laid out before the scroll position is kept within them.
    m_textPainter.layOutThroughX(m_scrollOffset + m_size.width());
    // Example: with text 2000 wide and a box 300 wide, the offset is kept within 0..1700.
    m_scrollOffset = std::clamp(m_scrollOffset, 0.0, maxScrollExtent());
    // Gives the painter its chance to rebuild what a paint-only change left stale, before
    // painting.
    m_textPainter.rebuildForPaintIfNeeded();
}

double MongolRenderEditable::maxScrollExtent() const
{
    if (!m_textPainter.hasLayout())
        return 0.0;
    // With no layout there is nothing to scroll; a text narrower than the box gives 0.
    return std::max(0.0, m_textPainter.width() - m_size.width());
}

void MongolRenderEditable::layOutForScrollOffset(double offset)
{
    // Lays out columns through the right edge of the box at that offset.
    m_textPainter.layOutThroughX(offset + m_size.width());
}

bool MongolRenderEditable::continueLayout(std::chrono::steady_clock::time_point deadline)
{
    // Hands the incremental layout to the painter until the deadline and returns the painter's
    // answer.
    return m_textPainter.continueLayout(deadline);
}

double MongolRenderEditable::computeMinIntrinsicWidth(double height)
{
    // The minimum and the maximum intrinsic width are the same preferred width.
    return preferredWidth(height);
}

double MongolRenderEditable::computeMaxIntrinsicWidth(double height)
{
    return preferredWidth(height);
}

double MongolRenderEditable::computeMinIntrinsicHeight(double)
{
    // An unbounded layout replaces the cached height, so the next constrained query lays out
    // again.
    layoutText(std::numeric_limits<double>::infinity());
    return m_textPainter.minIntrinsicHeight();
}

double MongolRenderEditable::computeMaxIntrinsicHeight(double)
{
    layoutText(std::numeric_limits<double>::infinity());
    // Room for the caret is added below the text.
    return m_textPainter.maxIntrinsicHeight() + cursorHeight;
}

double MongolRenderEditable::computeDistanceToActualBaseline(TextBaseline baseline)
{
    layoutTextWithConstraints();
    return m_textPainter.computeDistanceToActualBaseline(baseline);
}

QRectF MongolRenderEditable::snapToPhysicalPixel(QRectF rect) const
{
    // Snapping is done in global coordinates so that the rect lands on device pixels wherever the
    // box sits.
    const QPointF global = m_globalOrigin + rect.topLeft();
    const double ratio = m_devicePixelRatio;
    const auto shift = [ratio](double coordinate) {
        if (!std::isfinite(coordinate) || !(ratio > 0.0))
            return 0.0;
        // Example: ratio 2 and global x 10.3 give 20.6, which rounds to 21, so x becomes 10.5 and
        // the shift is +0.2.
        return roundHalfAwayFromZero(coordinate * ratio) / ratio - coordinate;
    };
    return rect.translated(shift(global.x()), shift(global.y()));
}

QRectF MongolRenderEditable::getLocalRectForCaret(TextPosition position)
{
    layoutTextWithConstraints();
    const QPointF caretOffset = m_textPainter.getOffsetForCaret(position);
    // The caret rect is one column wide and cursorHeight tall.
    const QRectF caret(0.0, 0.0, preferredLineWidth(), cursorHeight);
    // Adds the caret's place in the text, the scroll position and the extra cursor offset.
    return snapToPhysicalPixel(caret.translated(caretOffset + paintOffset() + m_cursorOffset));
}

std::vector<TextSelectionPoint>
MongolRenderEditable::getEndpointsForSelection(const TextSelection &selection)
{
    layoutTextWithConstraints();
    const QPointF offset = paintOffset();
    std::vector<QRectF> boxes;
    // A collapsed selection has no boxes, so it always takes the single-endpoint branch below.
    if (!selection.isCollapsed())
        boxes = m_textPainter.getBoxesForSelection(selection.range());
    // With no boxes (a caret, or a range with no boxes) there is one endpoint: the caret shifted
    // by a column's width.
    if (boxes.empty()) {
        const QPointF caret = m_textPainter.getOffsetForCaret(selection.extent());
        return {{QPointF(preferredLineWidth(), 0.0) + caret + offset, true}};
    }
    // Two endpoints: the top-left of the first box and the bottom-right of the last.
    return {{boxes.front().topLeft() + offset, true}, {boxes.back().bottomRight() + offset, true}};
}

std::vector<QRectF> MongolRenderEditable::getBoxesForSelection(const TextSelection &selection)
{
    layoutTextWithConstraints();
    std::vector<QRectF> boxes = m_textPainter.getBoxesForSelection(selection.range());
    for (QRectF &box : boxes)
        box.translate(paintOffset());
    return boxes;
}

std::optional<QRectF> MongolRenderEditable::getRectForComposingRange(TextRange range)
{
    if (!range.isValid() || range.isCollapsed())
        return std::nullopt;
    layoutTextWithConstraints();
    // The range may run backwards, so it is put in order first.
    const std::vector<QRectF> boxes = m_textPainter.getBoxesForSelection(
        {std::min(range.start, range.end), std::max(range.start, range.end)});
    if (boxes.empty())
        return std::nullopt;
    // One rectangle covering every box of the range, in box coordinates.
    QRectF united = boxes.front();
    for (const QRectF &box : boxes)
        united = united.united(box);
    return united.translated(paintOffset());
}

TextPosition MongolRenderEditable::getPositionForPoint(QPointF globalPoint)
{
    layoutTextWithConstraints();
    // From global coordinates into the box's, then into the text's by removing the paint offset.
    const QPointF local = globalPoint - m_globalOrigin;
    return m_textPainter.getPositionForOffset(local - paintOffset());
}

TextRange MongolRenderEditable::getWordBoundary(TextPosition position)
{
    layoutTextWithConstraints();
    return m_textPainter.getWordBoundary(position);
}

TextSelection MongolRenderEditable::getLineAtOffset(TextPosition position)
{
    layoutTextWithConstraints();
    TextRange line = m_textPainter.getLineBoundary(position);
    // An upstream position at a soft wrap is the end of the earlier column, where its caret is
    // drawn.
    if (position.affinity == TextAffinity::upstream && line.isValid()
        && position.offset == line.start && position.offset > 0) {
        const TextRange earlier = m_textPainter.getLineBoundary({position.offset - 1});
        if (earlier.isValid() && earlier.end == position.offset)
            line = earlier;
    }
    if (!line.isValid()) {
        // No column holds the position (past the end): it is a line of its own.
        const int offset = std::clamp(position.offset, 0, int(plainText().size()));
        return TextSelection::collapsed(offset);
    }
    // A line is always returned with downstream affinity.
    return {line.start, line.end, TextAffinity::downstream};
}

std::vector<MongolLineMetrics> MongolRenderEditable::computeLineMetrics()
{
    layoutTextWithConstraints();
    return m_textPainter.computeLineMetrics();
}

std::unique_ptr<CaretMovementRun>
MongolRenderEditable::startHorizontalCaretMovement(TextPosition position)
{
    layoutTextWithConstraints();
    const QPointF caret = m_textPainter.getOffsetForCaret(position);
    // The columns within a box's width of the caret; the run asks for more when it gets there.
    const double reach = std::max(m_size.width(), 1.0);
    // Only the columns within a box's width on either side of the caret are measured.
    std::vector<MongolLineMetrics> lines =
        m_textPainter.computeLineMetricsBetween(caret.x() - reach, caret.x() + reach);
    int lineNumber = -1;
    QPointF point;
    for (const MongolLineMetrics &line : lines) {
        // The current column is taken to be the first one whose baseline lies to the right of the
        // caret's x, with a point on that baseline at the caret's y.
        if (line.baseline > caret.x()) {
            lineNumber = line.lineNumber;
            point = QPointF(line.baseline, caret.y());
            break;
        }
    }
    // With no such column the last in the window, or column 0 when it is empty, is used, with x at
    // its right side (baseline plus ascent).
    if (lineNumber < 0) {
        lineNumber = lines.empty() ? 0 : lines.back().lineNumber;
        const double x = lines.empty() ? 0.0 : lines.back().baseline + lines.back().ascent;
        point = QPointF(x, caret.y());
    }
    // The run keeps the generation of this layout, so any relayout later makes it invalid.
    return std::make_unique<HorizontalCaretMovementRun>(*this, std::move(lines), m_layoutGeneration,
                                                        lineNumber, point, position);
}

void MongolRenderEditable::handleTapDown(QPointF globalPosition)
{
    // Only remembered here; nothing is selected.
    m_lastTapDownPosition = globalPosition;
}

void MongolRenderEditable::handleSecondaryTapDown(QPointF globalPosition)
{
    m_lastTapDownPosition = globalPosition;
    // A secondary tap also counts as the latest tap.
    m_lastSecondaryTapDownPosition = globalPosition;
}

TextSelection MongolRenderEditable::selectionBetween(QPointF from, std::optional<QPointF> to)
{
    layoutTextWithConstraints();
    const TextPosition fromPosition = getPositionForPoint(from);
    const TextPosition toPosition = to ? getPositionForPoint(*to) : fromPosition;
    // The base comes from `from` and the extent from `to`, so a drag backwards gives a backward
    // selection with the affinity of its start.
    return {fromPosition.offset, toPosition.offset, fromPosition.affinity};
}

// An upstream position belongs to the text before it: at the end of a column it is the column's
// last word (with the space that ends the column, the word before that space). Past the end of
// the text there is no word: the caret stays at the end.
TextSelection MongolRenderEditable::wordAtOffset(TextPosition position)
{
    const QString text = plainText();
    const int length = int(text.size());
    if (position.affinity == TextAffinity::upstream && position.offset > 0
        && position.offset < length) {
        TextRange word = m_textPainter.getWordBoundary({position.offset - 1});
        const bool isSpace =
            word.start < word.end
            && QStringView(text).sliced(word.start, word.end - word.start).trimmed().isEmpty();
        // Example: in "ab cd", upstream offset 3 first finds the space 2..3, then steps back to
        // "ab" at 0..2.
        if (isSpace && word.start > 0)
            word = m_textPainter.getWordBoundary({word.start - 1});
        return {word.start, word.end, TextAffinity::downstream};
    }
    // At or past the end of the text there is no word: an upstream caret is put at the end.
    if (position.offset >= length)
        return TextSelection::collapsed(length, TextAffinity::upstream);
    const TextRange word = m_textPainter.getWordBoundary(position);
    return {word.start, word.end, TextAffinity::downstream};
}

TextSelection MongolRenderEditable::wordsBetween(QPointF from, std::optional<QPointF> to)
{
    layoutTextWithConstraints();
    const TextPosition fromPosition = getPositionForPoint(from);
    const TextSelection fromWord = wordAtOffset(fromPosition);
    const TextPosition toPosition = to ? getPositionForPoint(*to) : fromPosition;
    // When both points give the same position, the word found for the start is reused.
    const TextSelection toWord = toPosition == fromPosition ? fromWord : wordAtOffset(toPosition);
    // Forwards, the selection runs from the first word's start to the second word's end.
    if (fromWord.start() < toWord.end())
        return {fromWord.baseOffset, toWord.extentOffset, fromWord.affinity};
    // Backwards, it runs from the end of the first word to the start of the second: words 10..14
    // and 2..5 give base 14 and extent 2.
    return {fromWord.extentOffset, toWord.baseOffset, fromWord.affinity};
}

void MongolRenderEditable::updateSelectionVisibility(QPointF effectiveOffset)
{
    if (!m_selection.isValid())
        return;
    // The box grown by half a pixel, so a caret exactly on an edge, at 0 or at the width, counts
    // as visible.
    const QRectF visible = QRectF(QPointF(0.0, 0.0), m_size).adjusted(-0.5, -0.5, 0.5, 0.5);
    const QPointF start =
        m_textPainter.getOffsetForCaret({m_selection.start(), m_selection.affinity})
        + effectiveOffset;
    const QPointF end = m_textPainter.getOffsetForCaret({m_selection.end(), m_selection.affinity})
                        + effectiveOffset;
    const bool startVisible = visible.contains(start);
    const bool endVisible = visible.contains(end);
    // The callback runs only when either end's visibility actually changes.
    if (startVisible == m_selectionStartInViewport && endVisible == m_selectionEndInViewport)
        return;
    m_selectionStartInViewport = startVisible;
    m_selectionEndInViewport = endVisible;
    if (m_onSelectionVisibilityChanged)
        m_onSelectionVisibilityChanged();
}

std::optional<QRectF> MongolRenderEditable::paintedCaretRect()
{
    // The same conditions the caret painter checks, plus constraints, since getLocalRectForCaret
    // would throw without them.
    if (!m_constraints || !m_selection.isValid() || !m_selection.isCollapsed() || !m_cursorColor
        || !m_showCursor)
        return std::nullopt;
    return getLocalRectForCaret(m_selection.extent());
}

void MongolRenderEditable::setHighlights(std::vector<TextHighlight> highlights)
{
    // An equal list causes no repaint.
    if (highlights == m_highlights)
        return;
    m_highlights = std::move(highlights);
    markNeedsPaint();
}

// Only the highlights within the text of the visible columns are measured and painted, so many
// thousands of matches cost what the few on screen cost.
void MongolRenderEditable::paintHighlights(QPainter &painter)
{
    if (m_highlights.empty() || !m_constraints)
        return;
    const QPointF offset = paintOffset();
    // Text offsets at the box's top-left and bottom-right corners bound the text of the visible
    // columns.
    const int first = m_textPainter.getPositionForOffset(QPointF(0.0, 0.0) - offset).offset;
    const int last =
        m_textPainter.getPositionForOffset(QPointF(m_size.width(), m_size.height()) - offset)
            .offset;
    // Finds the first highlight that ends at or after `first`; this needs the highlights ordered
    // so that their ends do not decrease.
    auto it =
        std::lower_bound(m_highlights.begin(), m_highlights.end(), first,
                         [](const TextHighlight &h, int start) { return h.range.end < start; });
    // One fill per colour: the raster engine hands every tall fill to its thread pool, which
    // costs more than the fill itself when each match is filled on its own.
    std::vector<std::pair<QColor, QPainterPath>> fills;
    // Stops at the first highlight that starts after the last visible offset.
    for (; it != m_highlights.end() && it->range.start <= last; ++it) {
        if (!it->range.isValid() || it->range.isCollapsed())
            continue;
        // A linear search by colour; there is one path per distinct colour.
        auto fill = std::find_if(fills.begin(), fills.end(),
                                 [&](const auto &f) { return f.first == it->color; });
        if (fill == fills.end()) {
            fill = fills.insert(fills.end(), {it->color, QPainterPath()});
            fill->second.setFillRule(Qt::WindingFill); // overlapping boxes are filled once
        }
        for (const QRectF &box : m_textPainter.getBoxesForSelection(it->range))
            fill->second.addRect(box.translated(offset));
    }
    // One fillPath per colour, in the order the colours were first met.
    for (const auto &[color, path] : fills)
        painter.fillPath(path, color);
}

void MongolRenderEditable::paintContents(QPainter &painter, QPointF offset)
{
    // The text is painted at the box offset plus the scroll offset; the other layers translate by
    // the box offset and add the paint offset themselves.
    const QPointF effective = offset + paintOffset();
    // Checked in box coordinates, so only the paint offset is added.
    updateSelectionVisibility(paintOffset());
    painter.save();
    painter.translate(offset);
    // Search highlights first, then the selection above them, both behind the text.
    paintHighlights(painter);
    m_highlightPainter->paint(painter, m_size, *this);
    painter.restore();
    m_textPainter.paint(painter, effective);
    painter.save();
    painter.translate(offset);
    // The caret is painted last, in front of the text.
    m_caretPainter->paint(painter, m_size, *this);
    painter.restore();
}

void MongolRenderEditable::paint(QPainter &painter, QPointF offset)
{
    // Lays out first, so painting always sees the layout for the current constraints.
    layoutTextWithConstraints();
    // A clip is set only when the content overflows the box.
    if (!hasVisualOverflow()) {
        paintContents(painter, offset);
        return;
    }
    painter.save();
    painter.setClipRect(QRectF(offset, m_size), Qt::IntersectClip);
    paintContents(painter, offset);
    painter.restore();
}

} // namespace quilvane
