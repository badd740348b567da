#pragma once

#include "vertical_text/base/mongol_line_metrics.h"
#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/base/mongol_paragraph_options.h"
#include "vertical_text/base/text_range.h"
#include "vertical_text/base/text_span.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPainter;

namespace quilvane {

enum class TextBaseline { alphabetic, ideographic };

// Lays a styled text tree out in vertical columns between a minimum and a maximum height and
// paints it; the object render objects use to show vertical text. Owns the paragraphs it builds.
// The layout cache goes stale when text (at layout level), alignment, scale, maxLines or
// ellipsis change; a text change that only affects colours is absorbed at the next paint.
class MongolTextPainter {
public:
    explicit MongolTextPainter(std::optional<TextSpan> text = std::nullopt,
                               MongolParagraphOptions options = {});
    MongolTextPainter(const MongolTextPainter &) = delete;
    MongolTextPainter &operator=(const MongolTextPainter &) = delete;
    ~MongolTextPainter();

    const std::optional<TextSpan> &text() const { return m_text; }
    // `change`: where the plain text changed against the text set before, when the caller knows
    // it (an edit); the next paragraph then takes over the runs around it without comparing the
    // texts. Unset: the texts are compared.
    void setText(std::optional<TextSpan> text, std::optional<TextChange> change = std::nullopt);

    const MongolParagraphOptions &options() const { return m_options; }

    MongolTextAlign textAlign() const { return m_options.textAlign; }
    void setTextAlign(MongolTextAlign textAlign);

    double textScaleFactor() const { return m_options.textScaleFactor; }
    void setTextScaleFactor(double factor);

    std::optional<int> maxLines() const { return m_options.maxLines; }
    void setMaxLines(std::optional<int> maxLines);

    const std::optional<QString> &ellipsis() const { return m_options.ellipsis; }
    void setEllipsis(std::optional<QString> ellipsis);

    // The text tree flattened to a string; "" without text.
    const QString &plainText() const;

    // The thickness of one column of a single space in the root style at the current scale.
    double preferredLineWidth();

    // Drops the layout; the next layout() builds the paragraph again.
    void markNeedsLayout();

    // Lays the text out so that its columns are at most maxHeight long and the reported height
    // is at least minHeight. Throws StateError without text.
    void layout(double minHeight = 0.0, double maxHeight = std::numeric_limits<double>::infinity());

    // The queries below require a previous layout() and throw StateError otherwise.
    double width() const;
    double height() const; // the content height
    QSizeF size() const;
    double minIntrinsicHeight() const;
    double maxIntrinsicHeight() const;
    bool didExceedMaxLines() const;
    double computeDistanceToActualBaseline(TextBaseline baseline) const;

    // Paints with the painter's top-left corner at `offset`. Throws StateError before layout().
    void paint(QPainter &painter, QPointF offset);

    // The offset after (before) the character at (before) `offset`, stepping over a surrogate
    // pair; none when there is no character there.
    std::optional<int> getOffsetAfter(int offset) const;
    std::optional<int> getOffsetBefore(int offset) const;

    // The caret's top-left point for `position`, in painter coordinates.
    QPointF getOffsetForCaret(TextPosition position);
    std::vector<QRectF> getBoxesForSelection(TextRange selection) const;
    TextPosition getPositionForOffset(QPointF offset) const;
    TextRange getWordBoundary(TextPosition position) const;
    TextRange getLineBoundary(TextPosition position) const;
    // Every column's metrics; with `throughX`, those of the first columns, laid out at least
    // past that x (painter coordinates).
    std::vector<MongolLineMetrics>
    computeLineMetrics(double throughX = std::numeric_limits<double>::infinity());
    // The metrics of the columns that reach into [fromX, throughX] (painter coordinates).
    std::vector<MongolLineMetrics> computeLineMetricsBetween(double fromX, double throughX);

    // A long text is laid out as it is asked about (see MongolParagraph). Whether there is a
    // layout and columns of it remain to lay out; laying out more until `deadline` (true while
    // some remain); laying out at least past `x`.
    bool hasLayout() const { return m_layoutCache != nullptr; }
    // A text change that shows only when painted (a colour) rebuilds the paragraph at the next
    // paint; a caller with a layout step of its own rebuilds it here, so that painting lays
    // nothing out.
    void rebuildForPaintIfNeeded();
    bool hasPendingLayout() const;
    bool continueLayout(std::chrono::steady_clock::time_point deadline);
    void layOutThroughX(double x);

    // Releases every paragraph and drops the text; the painter holds nothing afterwards.
    void dispose();

private:
    struct LineCaretMetrics {
        QPointF offset; // top-left of the caret on its column
    };
    struct EmptyLineCaretMetrics {
        double lineHorizontalOffset = 0.0;
    };
    using CaretMetrics = std::variant<LineCaretMetrics, EmptyLineCaretMetrics>;

    // The laid-out paragraph and what was derived from it. Discarded by markNeedsLayout().
    struct LayoutCache {
        std::unique_ptr<MongolParagraph> paragraph;
        double paintOffsetAlignment = 0.0;
        double contentHeight = 0.0;
        std::optional<std::vector<MongolLineMetrics>> lineMetrics;
        std::optional<TextPosition> previousCaretPosition;

        double maxIntrinsicLineExtent() const;
        double contentHeightFor(double minHeight, double maxHeight) const;
        QPointF paintOffset() const;
        bool resizeToFit(double minHeight, double maxHeight);
    };

    TextStyle paragraphStyle() const;
    std::unique_ptr<MongolParagraph> createParagraph();
    const LayoutCache &requireLayout() const;
    LayoutCache &requireLayout();
    CaretMetrics computeCaretMetrics(TextPosition position);
    std::optional<CaretMetrics> metricsFromUpstream(int offset) const;
    std::optional<CaretMetrics> metricsFromDownstream(int offset) const;
    void dropLayoutTemplate();

    std::optional<TextSpan> m_text;
    MongolParagraphOptions m_options;

    std::unique_ptr<LayoutCache> m_layoutCache;
    // The build of the paragraph laid out before the latest markNeedsLayout(), and how its text
    // changed since: the next paragraph takes runs over from it. A second change before the next
    // build, or one without its range, leaves the change unknown.
    std::shared_ptr<const BuildRecord> m_earlierBuild;
    bool m_textChangedSinceBuild = false;
    std::optional<TextChange> m_changeSinceBuild;
    bool m_rebuildParagraphForPaint = true;
    double m_inputHeight = std::numeric_limits<double>::quiet_NaN();
    mutable std::optional<QString> m_cachedPlainText;
    std::unique_ptr<MongolParagraph> m_layoutTemplate;
    CaretMetrics m_caretMetrics = EmptyLineCaretMetrics{};
};

} // namespace quilvane
