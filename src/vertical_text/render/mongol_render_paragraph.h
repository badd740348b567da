#pragma once

#include "vertical_text/base/mongol_text_align.h"
#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/text_range.h"
#include "vertical_text/base/text_span.h"
#include "vertical_text/render/box_constraints.h"

#include <QLinearGradient>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace quilvane {

// Sizes, clips and paints read-only vertical text within box constraints; the widget that
// shows it owns it and is told through the two callbacks when to lay out or repaint again.
// Columns always wrap at the maximum height. Layout is stale after a layout-level change of
// text, overflow, scale or maxLines.
class MongolRenderParagraph {
public:
    explicit MongolRenderParagraph(const TextSpan &text, TextOverflow overflow = TextOverflow::clip,
                                   MongolTextAlign textAlign = MongolTextAlign::top,
                                   double textScaleFactor = 1.0);
    MongolRenderParagraph(const MongolRenderParagraph &) = delete;
    MongolRenderParagraph &operator=(const MongolRenderParagraph &) = delete;

    const TextSpan &text() const { return *m_textPainter.text(); }
    void setText(const TextSpan &text);
    MongolTextAlign textAlign() const { return m_textPainter.textAlign(); }
    void setTextAlign(MongolTextAlign textAlign);
    TextOverflow overflow() const { return m_overflow; }
    void setOverflow(TextOverflow overflow);
    double textScaleFactor() const { return m_textPainter.textScaleFactor(); }
    void setTextScaleFactor(double factor);
    std::optional<int> maxLines() const { return m_textPainter.maxLines(); }
    void setMaxLines(std::optional<int> maxLines);

    // Called when a change needs a new layout (and so a repaint), or only a repaint.
    void setOnNeedsLayout(std::function<void()> callback) { m_onNeedsLayout = std::move(callback); }
    void setOnNeedsPaint(std::function<void()> callback) { m_onNeedsPaint = std::move(callback); }
    bool needsLayout() const { return m_needsLayout; }

    void layout(const BoxConstraints &constraints);
    const std::optional<BoxConstraints> &constraints() const { return m_constraints; }
    QSizeF size() const { return m_size; }

    // Intrinsic widths are those of the text wrapped at `height`; intrinsic heights those of the
    // text laid out at unbounded height. They leave the current layout to be restored lazily.
    double computeMinIntrinsicWidth(double height);
    double computeMaxIntrinsicWidth(double height);
    double computeMinIntrinsicHeight(double width);
    double computeMaxIntrinsicHeight(double width);
    // Throws StateError before the first layout.
    double computeDistanceToActualBaseline(TextBaseline baseline);

    // Paints with the box's top-left corner at `offset`. Throws StateError before the first
    // layout.
    void paint(QPainter &painter, QPointF offset);

    bool needsClipping() const { return m_needsClipping; }
    const std::optional<QLinearGradient> &overflowShader() const { return m_overflowShader; }

    // Geometry in the box's frame, for the current layout.
    TextPosition getPositionForOffset(QPointF offset);
    std::vector<QRectF> getBoxesForSelection(TextRange selection);
    QPointF getOffsetForCaret(TextPosition position);
    TextRange getWordBoundary(TextPosition position);

    MongolTextPainter &textPainter() { return m_textPainter; }

private:
    void markNeedsLayout();
    void markNeedsPaint();
    const BoxConstraints &requireConstraints() const;
    void layoutText(double minHeight, double maxHeight);
    void layoutTextWithConstraints();
    void paintFaded(QPainter &painter, QPointF offset);

    MongolTextPainter m_textPainter;
    TextOverflow m_overflow;
    std::optional<BoxConstraints> m_constraints;
    QSizeF m_size;
    bool m_needsLayout = true;
    bool m_needsClipping = false;
    std::optional<QLinearGradient> m_overflowShader;
    std::function<void()> m_onNeedsLayout;
    std::function<void()> m_onNeedsPaint;
};

} // namespace quilvane
