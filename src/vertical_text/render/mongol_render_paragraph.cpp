/*
 * Lays out a vertical text span inside box constraints and paints it, cutting off overflow by
 * clipping or by a fade. layout() stores the constraints, lays the MongolTextPainter out between
 * their minimum and maximum height, clamps the painter's size into m_size, and then uses the
 * overflow mode to decide whether painting clips and whether a gradient shader is built. The
 * property setters pass their values to the painter and tell the owner, through its two callbacks,
 * whether a new layout or only a repaint is needed. Paint and the baseline and geometry queries
 * first lay the painter out again at the stored constraints, because intrinsic queries leave it at
 * other heights. These methods throw StateError until layout() has run once.
 */
#include "vertical_text/render/mongol_render_paragraph.h"

#include "vertical_text/base/state_error.h"
#include "vertical_text/render/painter_text_change.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <limits>

namespace quilvane {

namespace {

const QString ellipsisText = QStringLiteral("\u2026");
const QString noConstraintsMessage =
    QStringLiteral("A RenderObject does not have any constraints before it has been laid out.");

// Only the ellipsis mode gives the painter a string. Clip, fade and visible all pass nullopt, so
// they leave the painter with the same options.
std::optional<QString> ellipsisFor(TextOverflow overflow)
{
    if (overflow == TextOverflow::ellipsis)
        return ellipsisText;
    return std::nullopt;
}

// paintFaded fills with this gradient under DestinationIn, so only the alpha of its two stops
// matters. Text keeps stop 0's alpha at start and stop 1's alpha at end, interpolated in between,
// and the two points decide whether the fade runs down or across.
QLinearGradient fadeGradient(QPointF start, QPointF end)
{
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0.0, QColor::fromRgba(0xFFFFFFFF));
    gradient.setColorAt(1.0, QColor::fromRgba(0x00FFFFFF));
    return gradient;
}

} // namespace

// The painter gets the alignment, the scale, no maxLines and the ellipsis derived from overflow.
// m_overflow is kept here as well, because three of the modes give the painter identical options
// and only layout() can tell them apart.
MongolRenderParagraph::MongolRenderParagraph(const TextSpan &text, TextOverflow overflow,
                                             MongolTextAlign textAlign, double textScaleFactor)
    : m_textPainter(text, {textAlign, textScaleFactor, std::nullopt, ellipsisFor(overflow)}),
      m_overflow(overflow)
{
}

// The flag is set before the callback runs, so an owner that checks needsLayout() from inside the
// callback already sees true.
void MongolRenderParagraph::markNeedsLayout()
{
    m_needsLayout = true;
    if (m_onNeedsLayout)
        m_onNeedsLayout();
}

void MongolRenderParagraph::markNeedsPaint()
{
    if (m_onNeedsPaint)
        m_onNeedsPaint();
}

void MongolRenderParagraph::setText(const TextSpan &text)
{
    // changePainterText hands the painter the new span only for paint- or layout-level
    // differences. Identical and metadata-only spans therefore signal nothing. A layout-level
    // change drops the fade shader, because its extent depends on the old size, so until layout()
    // runs again paint() only clips.
    switch (changePainterText(m_textPainter, text)) {
    case RenderComparison::identical:
    case RenderComparison::metadata:
        return;
    case RenderComparison::paint:
        markNeedsPaint();
        return;
    case RenderComparison::layout:
        m_overflowShader.reset();
        markNeedsLayout();
        return;
    }
}

void MongolRenderParagraph::setTextAlign(MongolTextAlign textAlign)
{
    if (m_textPainter.textAlign() == textAlign)
        return;
    // The painter drops its layout and lays out again when painted; the size stays.
    m_textPainter.setTextAlign(textAlign);
    markNeedsPaint();
}

void MongolRenderParagraph::setOverflow(TextOverflow overflow)
{
    if (m_overflow == overflow)
        return;
    m_overflow = overflow;
    // The painter's ellipsis follows the new mode. The new layout runs the overflow decision in
    // layout() again, and that decision reads m_overflow.
    m_textPainter.setEllipsis(ellipsisFor(overflow));
    markNeedsLayout();
}

void MongolRenderParagraph::setTextScaleFactor(double factor)
{
    // The comparison is exact, so only a bit-identical factor skips the relayout.
    if (m_textPainter.textScaleFactor() == factor)
        return;
    m_textPainter.setTextScaleFactor(factor);
    markNeedsLayout();
}

void MongolRenderParagraph::setMaxLines(std::optional<int> maxLines)
{
    if (m_textPainter.maxLines() == maxLines)
        return;
    m_textPainter.setMaxLines(maxLines);
    // A different line limit can change whether the text overflows, so the old fade is dropped
    // until layout() decides again.
    m_overflowShader.reset();
    markNeedsLayout();
}

// Every method that must lay out at the last constraints passes through here. Before the first
// layout() there are none, and it throws with noConstraintsMessage.
const BoxConstraints &MongolRenderParagraph::requireConstraints() const
{
    if (!m_constraints)
        throw StateError(noConstraintsMessage);
    return *m_constraints;
}

void MongolRenderParagraph::layoutText(double minHeight, double maxHeight)
{
    m_textPainter.layout(minHeight, maxHeight);
}

void MongolRenderParagraph::layoutTextWithConstraints()
{
    const BoxConstraints &constraints = requireConstraints();
    layoutText(constraints.minHeight, constraints.maxHeight);
}

void MongolRenderParagraph::layout(const BoxConstraints &constraints)
{
    // The constraints are stored first, because layoutTextWithConstraints reads them back through
    // requireConstraints.
    m_constraints = constraints;
    m_needsLayout = false;
    layoutTextWithConstraints();

    const QSizeF textSize = m_textPainter.size();
    // The box is the text size clamped into the constraints. For example, text 260 wide under a
    // maximum width of 200 gives a box 200 wide, and acrossLineOverflow below becomes true.
    m_size = constraints.constrain(textSize);
    // Columns sit side by side, so a box narrower than the text, or lines dropped by maxLines, cut
    // the text across its lines.
    const bool acrossLineOverflow =
        m_size.width() < textSize.width() || m_textPainter.didExceedMaxLines();
    // A run longer than the height keeps a column of its own and runs past its end, while the
    // painter's height stays within the maximum: the longest run shows that overflow.
    const bool alongLineOverflow =
        m_size.height() < textSize.height() || m_size.height() < m_textPainter.minIntrinsicHeight();

    // Both are reset on every layout, so a layout that no longer overflows paints unclipped and
    // without a stale fade.
    m_needsClipping = false;
    m_overflowShader.reset();
    if (!acrossLineOverflow && !alongLineOverflow)
        return;
    // Visible lets the text run past the box. Clip and ellipsis only set clipping. Fade goes on to
    // build a shader.
    switch (m_overflow) {
    case TextOverflow::visible:
        return;
    case TextOverflow::clip:
    case TextOverflow::ellipsis:
        m_needsClipping = true;
        return;
    case TextOverflow::fade:
        break;
    }
    m_needsClipping = true;
    // The fade's length comes from ellipsisText laid out in the root style at the same scale
    // factor, so it grows with the font.
    const std::optional<TextStyle> rootStyle = text().style;
    MongolParagraphOptions fadeOptions;
    fadeOptions.textScaleFactor = m_textPainter.textScaleFactor();
    MongolTextPainter fadeSizePainter(TextSpan{ellipsisText, rootStyle, {}}, fadeOptions);
    fadeSizePainter.layout();
    // The fade lies where the text is cut: the bottom of a column that is too long, the right
    // edge of columns that do not all fit.
    if (alongLineOverflow) {
        // For example, a box 300 high and an ellipsis 12 high give a fade from y 288 to y 300.
        // When both overflows happen, this along-line fade is the one used.
        const double fadeEnd = m_size.height();
        const double fadeStart = fadeEnd - fadeSizePainter.height();
        m_overflowShader = fadeGradient({0.0, fadeStart}, {0.0, fadeEnd});
    } else {
        // Across lines only half the measured width is used. A box 200 wide and an ellipsis 20
        // wide fade from x 190 to x 200.
        const double fadeEnd = m_size.width();
        const double fadeStart = fadeEnd - fadeSizePainter.width() / 2.0;
        m_overflowShader = fadeGradient({fadeStart, 0.0}, {fadeEnd, 0.0});
    }
}

double MongolRenderParagraph::computeMinIntrinsicWidth(double height)
{
    // Giving the height as both minimum and maximum wraps the text exactly there. The painter is
    // left at this height, and paint and the queries lay it out again at the constraints.
    layoutText(height, height);
    return m_textPainter.width();
}

double MongolRenderParagraph::computeMaxIntrinsicWidth(double height)
{
    layoutText(height, height);
    return m_textPainter.width();
}

double MongolRenderParagraph::computeMinIntrinsicHeight(double)
{
    // An unbounded maximum lets each run stay in one column, so the painter reports the text's own
    // heights. The width argument is ignored.
    layoutText(0.0, std::numeric_limits<double>::infinity());
    return m_textPainter.minIntrinsicHeight();
}

double MongolRenderParagraph::computeMaxIntrinsicHeight(double)
{
    layoutText(0.0, std::numeric_limits<double>::infinity());
    return m_textPainter.maxIntrinsicHeight();
}

double MongolRenderParagraph::computeDistanceToActualBaseline(TextBaseline baseline)
{
    layoutTextWithConstraints();
    return m_textPainter.computeDistanceToActualBaseline(baseline);
}

void MongolRenderParagraph::paint(QPainter &painter, QPointF offset)
{
    // Intrinsic queries may have laid the text out at another height since.
    layoutTextWithConstraints();
    // Without overflow, or in visible mode, the painter draws straight onto the target.
    if (!m_needsClipping) {
        m_textPainter.paint(painter, offset);
        return;
    }
    // A shader exists only after a layout in fade mode that overflowed.
    if (m_overflowShader) {
        paintFaded(painter, offset);
        return;
    }
    // save and restore keep the clip from staying on the caller's painter. IntersectClip narrows
    // any clip the caller has already set instead of replacing it.
    painter.save();
    painter.setClipRect(QRectF(offset, m_size), Qt::IntersectClip);
    m_textPainter.paint(painter, offset);
    painter.restore();
}

void MongolRenderParagraph::paintFaded(QPainter &painter, QPointF offset)
{
    // QPainter has no layers: the text is painted into an image of the box, faded there by
    // keeping only as much of each pixel as the gradient's alpha, then drawn.
    const QSizeF size = m_size;
    // An empty box has nothing to show, so no image is made and nothing is drawn.
    if (size.isEmpty())
        return;
    // The image is sized in device pixels so the faded text is as sharp as unfaded text. A 200×300
    // box at ratio 2 gives a 400×600 image, and its device pixel ratio lets it be drawn in logical
    // units.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer(std::ceil(size.width() * ratio), std::ceil(size.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    // QImage leaves new pixel data uninitialised, so the layer is cleared before drawing.
    layer.fill(Qt::transparent);
    {
        // The inner scope ends layerPainter before drawImage reads the image.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        m_textPainter.paint(layerPainter, {0.0, 0.0});
        // DestinationIn keeps the text already painted and scales each pixel by the shader's
        // alpha. The area without text stays transparent.
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layerPainter.fillRect(QRectF(QPointF(0.0, 0.0), size), *m_overflowShader);
    }
    painter.drawImage(offset, layer);
}

TextPosition MongolRenderParagraph::getPositionForOffset(QPointF offset)
{
    // Like the other geometry queries below, this one lays out at the stored constraints first, so
    // it answers for the box as painted and not for a height left by an intrinsic query.
    layoutTextWithConstraints();
    return m_textPainter.getPositionForOffset(offset);
}

std::vector<QRectF> MongolRenderParagraph::getBoxesForSelection(TextRange selection)
{
    layoutTextWithConstraints();
    return m_textPainter.getBoxesForSelection(selection);
}

QPointF MongolRenderParagraph::getOffsetForCaret(TextPosition position)
{
    layoutTextWithConstraints();
    return m_textPainter.getOffsetForCaret(position);
}

TextRange MongolRenderParagraph::getWordBoundary(TextPosition position)
{
    layoutTextWithConstraints();
    return m_textPainter.getWordBoundary(position);
}

} // namespace quilvane
