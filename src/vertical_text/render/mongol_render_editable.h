#pragma once

#include "vertical_text/base/mongol_line_metrics.h"
#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/text_range.h"
#include "vertical_text/base/text_span.h"
#include "vertical_text/editing/text_editing_value.h"
#include "vertical_text/editing/text_layout_metrics.h"
#include "vertical_text/render/box_constraints.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

namespace quilvane {

class MongolRenderEditable;

// One end of a selection as the handles see it.
struct TextSelectionPoint {
    QPointF point;
    bool leftToRight = true;

    friend bool operator==(const TextSelectionPoint &, const TextSelectionPoint &) = default;
};

// Something painted with the editable text, behind it (the selection highlight) or in front of
// it (the caret). Repainting one does not lay out or paint the text again.
// A range painted behind the text like the selection (search matches): a highlight never changes
// the laid-out text, so setting highlights never lays anything out again.
struct TextHighlight {
    TextRange range;
    QColor color;

    friend bool operator==(const TextHighlight &, const TextHighlight &) = default;
};

class MongolRenderEditablePainter {
public:
    virtual ~MongolRenderEditablePainter() = default;
    virtual void paint(QPainter &painter, QSizeF size, MongolRenderEditable &editable) = 0;
    // Whether this painter draws something else than `previous` does.
    virtual bool shouldRepaint(const MongolRenderEditablePainter *previous) const = 0;
};

// Walks from a caret to the positions at the same height on the columns beside it. The
// vertical position stays while moving; the target on each column is its baseline. Positions
// found are cached per column. Invalid once the editable lays its text out again.
class HorizontalCaretMovementRun final : public CaretMovementRun {
public:
    HorizontalCaretMovementRun(MongolRenderEditable &editable,
                               std::vector<MongolLineMetrics> lineMetrics, int layoutGeneration,
                               int currentLine, QPointF currentPoint, TextPosition position);

    bool isValid() const override;
    TextPosition current() const override { return m_currentPosition; }
    bool moveNext() override;
    bool movePrevious() override;
    int currentLine() const { return m_currentLine; }

private:
    void moveToLine(int line);
    // Widens the stretch of columns known around the caret until it holds `line`; false when
    // there is no such column.
    bool reach(int line);

    MongolRenderEditable &m_editable;
    std::vector<MongolLineMetrics> m_lineMetrics; // of a stretch of columns around the caret
    int m_layoutGeneration;
    int m_currentLine;
    QPointF m_currentPoint;
    TextPosition m_currentPosition;
    mutable bool m_valid = true;
    std::unordered_map<int, std::pair<QPointF, TextPosition>> m_positionCache;
};

// The render object of editable vertical text: lays the editing value's text out through a
// MongolTextPainter for the box's height, scrolls the columns horizontally inside the box,
// paints the selection highlight behind the text and the caret in front of it, and answers
// the geometry that editing needs. A plain object owned by the widget that shows it; the
// widget is told through callbacks when to lay out or repaint. The text layout is kept for
// one height and redone when the height, the text or the scale changes.
// Local coordinates: x grows to the right, y downwards; columns advance to the right.
class MongolRenderEditable final : public TextLayoutMetrics {
public:
    static constexpr double cursorHeight = 2.0; // the caret's thickness along the column
    static constexpr double caretGap = 1.0;
    static constexpr double caretMargin = cursorHeight + caretGap;

    explicit MongolRenderEditable(const TextSpan &text,
                                  TextSelection selection = TextSelection::invalid(),
                                  double textScaleFactor = 1.0);
    MongolRenderEditable(const MongolRenderEditable &) = delete;
    MongolRenderEditable &operator=(const MongolRenderEditable &) = delete;
    ~MongolRenderEditable() override;

    // Properties. Each setter does nothing when the value is unchanged.
    const TextSpan &text() const { return *m_textPainter.text(); }
    // `edit`: where the plain text changed against the text set before, when the caller knows
    // it; the paragraph is then rebuilt around it without comparing the texts.
    void setText(const TextSpan &text, std::optional<TextChange> edit = std::nullopt);
    const TextSelection &selection() const { return m_selection; }
    void setSelection(const TextSelection &selection);
    // The horizontal scroll position in pixels; kept within [0, maxScrollExtent()] by layout.
    double scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(double pixels);
    bool showCursor() const { return m_showCursor; }
    // In text order; only those in the visible columns are painted.
    void setHighlights(std::vector<TextHighlight> highlights);
    const std::vector<TextHighlight> &highlights() const { return m_highlights; }
    void setShowCursor(bool show);
    bool hasFocus() const { return m_hasFocus; }
    void setHasFocus(bool hasFocus);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool selectionEnabled() const { return m_selectionEnabled; }
    void setSelectionEnabled(bool enabled);
    const std::optional<QColor> &cursorColor() const { return m_cursorColor; }
    void setCursorColor(std::optional<QColor> color);
    const std::optional<double> &cursorRadius() const { return m_cursorRadius; }
    void setCursorRadius(std::optional<double> radius);
    QPointF cursorOffset() const { return m_cursorOffset; }
    void setCursorOffset(QPointF offset);
    const std::optional<QColor> &selectionColor() const { return m_selectionColor; }
    void setSelectionColor(std::optional<QColor> color);
    double textScaleFactor() const { return m_textPainter.textScaleFactor(); }
    void setTextScaleFactor(double factor);
    double devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(double ratio);
    // Where the box's top-left corner lies in the window (the frame "global" points use, and
    // the one the caret is snapped to physical pixels in).
    QPointF globalOrigin() const { return m_globalOrigin; }
    void setGlobalOrigin(QPointF origin) { m_globalOrigin = origin; }

    // Called when the box needs a new layout, or a repaint of the given local rectangle (an
    // empty rectangle: everything).
    void setOnNeedsLayout(std::function<void()> callback) { m_onNeedsLayout = std::move(callback); }
    void setOnNeedsPaint(std::function<void(QRectF)> callback)
    {
        m_onNeedsPaint = std::move(callback);
    }
    // Called after a paint changed either "selection end in viewport" flag.
    void setOnSelectionVisibilityChanged(std::function<void()> callback)
    {
        m_onSelectionVisibilityChanged = std::move(callback);
    }
    bool selectionStartInViewport() const { return m_selectionStartInViewport; }
    bool selectionEndInViewport() const { return m_selectionEndInViewport; }

    // Layout.
    void layout(const BoxConstraints &constraints);
    bool needsLayout() const { return m_needsLayout; }
    bool hasSize() const { return m_constraints.has_value(); }
    const std::optional<BoxConstraints> &constraints() const { return m_constraints; }
    QSizeF size() const { return m_size; }
    QSizeF computeDryLayout(const BoxConstraints &constraints);
    double computeMinIntrinsicWidth(double height);
    double computeMaxIntrinsicWidth(double height);
    double computeMinIntrinsicHeight(double width);
    double computeMaxIntrinsicHeight(double width);
    double computeDistanceToActualBaseline(TextBaseline baseline);
    // Forgets the laid-out height range, so the next query lays the text out again.
    void markNeedsTextLayout();
    // How far the columns reach past the box; it grows while a long text is laid out.
    double maxScrollExtent() const;
    // (-scroll offset, 0): where the content's origin lies in the box.
    QPointF paintOffset() const { return {-m_scrollOffset, 0.0}; }
    bool hasVisualOverflow() const { return maxScrollExtent() > 0.0 || m_scrollOffset != 0.0; }

    // A long text is laid out a stretch at a time: whether columns remain to lay out, and
    // laying out more of them until `deadline` (true while some remain).
    bool hasPendingLayout() const { return m_textPainter.hasPendingLayout(); }
    bool continueLayout(std::chrono::steady_clock::time_point deadline);
    // Lays out the columns that a scroll to `offset` would show, so that maxScrollExtent()
    // allows it when the text reaches that far.
    void layOutForScrollOffset(double offset);
    // Counts the text layouts done; a movement run made before the current one is stale.
    int layoutGeneration() const { return m_layoutGeneration; }

    // Geometry, in local coordinates. Each lays the text out for the constraints first and
    // throws StateError before the first layout.
    double preferredLineWidth();
    const QString &plainText() const { return m_textPainter.plainText(); }
    QRectF getLocalRectForCaret(TextPosition position);
    std::vector<TextSelectionPoint> getEndpointsForSelection(const TextSelection &selection);
    std::vector<QRectF> getBoxesForSelection(const TextSelection &selection);
    std::optional<QRectF> getRectForComposingRange(TextRange range);
    TextPosition getPositionForPoint(QPointF globalPoint);
    TextRange getWordBoundary(TextPosition position) override;
    TextSelection getLineAtOffset(TextPosition position) override;
    std::unique_ptr<CaretMovementRun> startHorizontalCaretMovement(TextPosition position) override;
    std::vector<MongolLineMetrics> computeLineMetrics();
    std::optional<int> getOffsetAfter(int offset) const
    {
        return m_textPainter.getOffsetAfter(offset);
    }
    std::optional<int> getOffsetBefore(int offset) const
    {
        return m_textPainter.getOffsetBefore(offset);
    }

    // Gesture entry points (points in the global frame).
    void handleTapDown(QPointF globalPosition);
    void handleSecondaryTapDown(QPointF globalPosition);
    std::optional<QPointF> lastTapDownPosition() const { return m_lastTapDownPosition; }
    std::optional<QPointF> lastSecondaryTapDownPosition() const
    {
        return m_lastSecondaryTapDownPosition;
    }
    // The selection a gesture from `from` to `to` (global points; unset: `from` alone) makes,
    // position by position or word by word. The caller applies it: the render object never
    // changes the selection itself.
    TextSelection selectionBetween(QPointF from, std::optional<QPointF> to = std::nullopt);
    TextSelection wordsBetween(QPointF from, std::optional<QPointF> to = std::nullopt);

    // Paints the box with its top-left corner at `offset`: highlight, text, caret; clipped to
    // the box while the content overflows it.
    void paint(QPainter &painter, QPointF offset);
    // The caret's current rectangle when it is painted (collapsed selection, colour set).
    std::optional<QRectF> paintedCaretRect();

    MongolTextPainter &textPainter() { return m_textPainter; }

private:
    const BoxConstraints &requireConstraints() const;
    void layoutText(double maxHeight);
    void layoutTextWithConstraints();
    double preferredWidth(double height);
    int hardLineBreakCount();
    QRectF snapToPhysicalPixel(QRectF rect) const;
    TextSelection wordAtOffset(TextPosition position);
    void markNeedsLayout();
    void markNeedsPaint(QRectF dirty = {});
    void paintHighlights(QPainter &painter);
    void markCaretNeedsPaint();
    void updateSelectionVisibility(QPointF effectiveOffset);
    void paintContents(QPainter &painter, QPointF offset);

    class CaretPainter;
    class TextHighlightPainter;

    MongolTextPainter m_textPainter;
    TextSelection m_selection;
    double m_scrollOffset = 0.0;
    bool m_showCursor = true;
    bool m_hasFocus = false;
    bool m_readOnly = false;
    bool m_selectionEnabled = true;
    std::optional<QColor> m_cursorColor;
    std::optional<double> m_cursorRadius;
    QPointF m_cursorOffset;
    std::optional<QColor> m_selectionColor;
    double m_devicePixelRatio = 1.0;
    QPointF m_globalOrigin;

    std::unique_ptr<CaretPainter> m_caretPainter;
    std::unique_ptr<TextHighlightPainter> m_highlightPainter;
    std::vector<TextHighlight> m_highlights;

    std::optional<BoxConstraints> m_constraints;
    QSizeF m_size;
    bool m_needsLayout = true;
    std::optional<double> m_laidOutMaxHeight; // absent until the first text layout
    QRectF m_caretPrototype;
    int m_layoutGeneration = 0;
    std::optional<int> m_hardLineBreakCount;
    std::optional<QPointF> m_lastTapDownPosition;
    std::optional<QPointF> m_lastSecondaryTapDownPosition;
    bool m_selectionStartInViewport = true;
    bool m_selectionEndInViewport = true;

    std::function<void()> m_onNeedsLayout;
    std::function<void(QRectF)> m_onNeedsPaint;
    std::function<void()> m_onSelectionVisibilityChanged;
};

} // namespace quilvane
