/*
 * Turns a TextSpan tree into a laid-out vertical paragraph and answers geometry queries about it.
 * setText, the option setters and layout decide whether the paragraph must be rebuilt, laid out
 * again or only resized; markNeedsLayout keeps the old paragraph's build record so the next
 * createParagraph can reuse its shaped runs, together with the single text change known since that
 * build. The LayoutCache holds the paragraph, its content height and its alignment, and the paint
 * offset derived from them shifts each query into painter coordinates. layout must run before
 * paint and the queries, which otherwise throw StateError; dispose drops all state.
 */
#include "vertical_text/base/mongol_text_painter.h"

#include "vertical_text/base/mongol_paragraph_builder.h"
#include "vertical_text/base/state_error.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quilvane {

namespace {

// Slack for the height comparisons in resizeToFit, so rounding in the paragraph's intrinsic height
// does not force a new layout.
constexpr double precisionErrorTolerance = 1e-10;
constexpr char16_t lineFeed = 0x0A;
constexpr char16_t zeroWidthJoiner = 0x200D;

const QString noTextMessage = QStringLiteral(
    "MongolTextPainter.text must be set to a non-null value before using the MongolTextPainter.");
const QString paintBeforeLayoutMessage =
    QStringLiteral("MongolTextPainter.paint called when text geometry was not yet calculated.\n"
                   "Please call layout() before paint() to position the text before painting it.");
const QString queryBeforeLayoutMessage = QStringLiteral(
    "MongolTextPainter.layout() must be called before its text geometry is queried.");

// Covers both halves of a pair, so the caret search below starts wider whenever it lands anywhere
// inside a pair.
bool isUtf16Surrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}
bool isHighSurrogate(char16_t unit)
{
    // The mask keeps the top six bits: 0xD834 & 0xFC00 is 0xD800, the first unit of a pair, while
    // low surrogates give 0xDC00.
    return (unit & 0xFC00) == 0xD800;
}
bool isLowSurrogate(char16_t unit)
{
    return (unit & 0xFC00) == 0xDC00;
}
bool isDirectionalityMark(char16_t unit)
{
    return unit == 0x200E || unit == 0x200F;
}

// Walks the span tree depth first, adding a span's own text before its children's; the style is
// pushed only when the span has one, so each pop matches its own push and the children build on
// the merged style.
void addStyleToText(MongolParagraphBuilder &builder, const TextSpan &span)
{
    if (span.style)
        builder.pushStyle(*span.style);
    if (span.text)
        builder.addText(*span.text);
    for (const TextSpan &child : span.children)
        addStyleToText(builder, child);
    if (span.style)
        builder.pop();
}

} // namespace

double MongolTextPainter::LayoutCache::maxIntrinsicLineExtent() const
{
    // Without a paragraph the extent is unbounded, so contentHeightFor then settles on the maximum
    // height.
    return paragraph ? paragraph->maxIntrinsicHeight() : std::numeric_limits<double>::infinity();
}

double MongolTextPainter::LayoutCache::contentHeightFor(double minHeight, double maxHeight) const
{
    // std::clamp requires min <= max; the minimum wins when the two cross. A fixed height needs
    // no intrinsic height, which would make a lazily shaped paragraph lay out every column.
    if (minHeight >= maxHeight)
        return minHeight;
    // Example: min 50 and max 200 with an intrinsic height of 120 give 120; an intrinsic 300 gives
    // 200; an intrinsic 30 gives 50.
    return std::max(minHeight, std::min(maxIntrinsicLineExtent(), maxHeight));
}

QPointF MongolTextPainter::LayoutCache::paintOffset() const
{
    // Top and justify need no shift, even for a paragraph laid out at infinite height.
    if (paintOffsetAlignment == 0.0)
        return {0.0, 0.0};
    // An infinite height comes from a layout at infinite input height; the infinite offset makes
    // paint and the queries draw and report nothing.
    if (!std::isfinite(paragraph->height()))
        return {0.0, std::numeric_limits<double>::infinity()};
    // Example: centred (0.5), content height 200 and a paragraph 120 high put the text 40 down.
    return {0.0, paintOffsetAlignment * (contentHeight - paragraph->height())};
}

// Tries to meet new height constraints by changing only contentHeight; false means layout must lay
// the paragraph out again.
bool MongolTextPainter::LayoutCache::resizeToFit(double minHeight, double maxHeight)
{
    const double newContentHeight = contentHeightFor(minHeight, maxHeight);
    if (newContentHeight == contentHeight)
        return true;
    // A centred or bottom-aligned paragraph still at infinite height cannot take a finite minimum
    // without a new layout, since its paint offset stays infinite.
    if (!std::isfinite(paintOffset().y()) && !std::isfinite(paragraph->height())
        && std::isfinite(minHeight))
        return false;
    const double maxIntrinsicHeight = paragraph->maxIntrinsicHeight();
    // The columns keep their breaks only if the paragraph was laid out at least as high as its
    // longest column and the new maximum still fits that column. Example: intrinsic 150, laid out
    // at 400, new max 180: only contentHeight changes; a new max of 100 needs a new layout.
    if (paragraph->height() - maxIntrinsicHeight > -precisionErrorTolerance
        && maxHeight - maxIntrinsicHeight > -precisionErrorTolerance) {
        contentHeight = newContentHeight;
        return true;
    }
    return false;
}

MongolTextPainter::MongolTextPainter(std::optional<TextSpan> text, MongolParagraphOptions options)
    : m_text(std::move(text)), m_options(std::move(options))
{
}

MongolTextPainter::~MongolTextPainter() = default;

void MongolTextPainter::setText(std::optional<TextSpan> text, std::optional<TextChange> change)
{
    // A known edit of the text needs a new layout: the whole texts are not compared.
    const bool edited = change && (change->removedLength > 0 || change->insertedLength > 0);
    if (!edited && m_text == text)
        return;
    // Only the first change after a build can go to the builder; two changes in a row are not
    // combined, so the builder is left to compare the texts.
    m_changeSinceBuild = m_textChangedSinceBuild ? std::nullopt : change;
    m_textChangedSinceBuild = true;
    const std::optional<TextStyle> oldRootStyle = m_text ? m_text->style : std::nullopt;
    const std::optional<TextStyle> newRootStyle = text ? text->style : std::nullopt;
    // The layout template is built from the root style alone, so only a change there invalidates
    // it.
    if (oldRootStyle != newRootStyle)
        dropLayoutTemplate();
    // A known edit always leads to a new layout; otherwise compareTo chooses between a new layout,
    // a paint-only rebuild, or nothing more.
    const RenderComparison comparison =
        (m_text && text && !edited) ? m_text->compareTo(*text) : RenderComparison::layout;
    m_text = std::move(text);
    // plainText() rebuilds the string from the new span on its next call.
    m_cachedPlainText.reset();
    if (comparison == RenderComparison::layout)
        markNeedsLayout();
    else if (comparison == RenderComparison::paint)
        m_rebuildParagraphForPaint = true;
}

void MongolTextPainter::setTextAlign(MongolTextAlign textAlign)
{
    if (m_options.textAlign == textAlign)
        return;
    m_options.textAlign = textAlign;
    markNeedsLayout();
}

void MongolTextPainter::setTextScaleFactor(double factor)
{
    if (m_options.textScaleFactor == factor)
        return;
    m_options.textScaleFactor = factor;
    markNeedsLayout();
    // The template's column width depends on the scaled font size.
    dropLayoutTemplate();
}

void MongolTextPainter::setMaxLines(std::optional<int> maxLines)
{
    if (m_options.maxLines == maxLines)
        return;
    m_options.maxLines = maxLines;
    markNeedsLayout();
}

void MongolTextPainter::setEllipsis(std::optional<QString> ellipsis)
{
    if (m_options.ellipsis == ellipsis)
        return;
    m_options.ellipsis = std::move(ellipsis);
    markNeedsLayout();
}

const QString &MongolTextPainter::plainText() const
{
    if (!m_cachedPlainText)
        m_cachedPlainText = m_text ? m_text->toPlainText() : QString();
    return *m_cachedPlainText;
}

TextStyle MongolTextPainter::paragraphStyle() const
{
    // The builder takes the paragraph style's size as already scaled.
    TextStyle style = (m_text && m_text->style) ? *m_text->style : TextStyle{};
    // Example: no root size and a factor of 1.5 give defaultFontSize times 1.5.
    style.fontSize = style.fontSize.value_or(defaultFontSize) * m_options.textScaleFactor;
    return style;
}

double MongolTextPainter::preferredLineWidth()
{
    // Built once: a one-space paragraph in the root style, laid out at unbounded height so it
    // forms a single column whose width is returned. It is kept until the root style or the scale
    // factor changes.
    if (!m_layoutTemplate) {
        MongolParagraphOptions options;
        options.textScaleFactor = m_options.textScaleFactor;
        MongolParagraphBuilder builder(paragraphStyle(), options);
        if (m_text && m_text->style)
            builder.pushStyle(*m_text->style);
        builder.addText(QStringLiteral(" "));
        m_layoutTemplate = builder.build();
        m_layoutTemplate->layout({std::numeric_limits<double>::infinity()});
    }
    return m_layoutTemplate->width();
}

void MongolTextPainter::dropLayoutTemplate()
{
    m_layoutTemplate.reset();
}

void MongolTextPainter::markNeedsLayout()
{
    // Keeps the dropped paragraph's build record, so the next createParagraph can take over its
    // runs although the cache is gone.
    if (m_layoutCache && m_layoutCache->paragraph)
        m_earlierBuild = m_layoutCache->paragraph->buildRecord();
    m_layoutCache.reset();
}

std::unique_ptr<MongolParagraph> MongolTextPainter::createParagraph()
{
    MongolParagraphBuilder builder(paragraphStyle(), m_options);
    addStyleToText(builder, *m_text);
    // Prefers the live paragraph's record, present for a paint-only rebuild, over the one saved by
    // markNeedsLayout. With no text change since the last build a default TextChange is passed
    // rather than none, so the builder does not compare the texts; an unset m_changeSinceBuild
    // makes it compare them.
    builder.setEarlierBuild(m_layoutCache && m_layoutCache->paragraph
                                ? m_layoutCache->paragraph->buildRecord()
                                : m_earlierBuild,
                            m_textChangedSinceBuild ? m_changeSinceBuild : TextChange{});
    // The record and the change are used up by this build; later builds start from the paragraph
    // built here.
    m_earlierBuild.reset();
    m_textChangedSinceBuild = false;
    m_changeSinceBuild.reset();
    m_rebuildParagraphForPaint = false;
    return builder.build();
}

void MongolTextPainter::layout(double minHeight, double maxHeight)
{
    // A cache that can simply be resized keeps its layout, so nothing else is done.
    if (m_layoutCache && m_layoutCache->resizeToFit(minHeight, maxHeight))
        return;
    if (!m_text)
        throw StateError(noTextMessage);

    const double alignment = alignmentFraction(m_options.textAlign);
    // A centred or bottom-aligned paragraph laid out at infinite height would get an infinite
    // paint offset: use the extent of the earlier layout, or lay out twice below.
    const bool adjustMaxHeight = !std::isfinite(maxHeight) && alignment != 0.0;
    std::optional<double> adjustedMaxHeight;
    if (!adjustMaxHeight)
        adjustedMaxHeight = maxHeight;
    else if (m_layoutCache)
        adjustedMaxHeight = m_layoutCache->maxIntrinsicLineExtent();
    // Unset only for a non-top paragraph at infinite maximum with no earlier layout; that
    // paragraph is first laid out at infinite height.
    m_inputHeight = adjustedMaxHeight.value_or(maxHeight);

    auto cache = std::make_unique<LayoutCache>();
    // A cache that failed to resize still holds a paragraph for the same text, since
    // markNeedsLayout removes the cache on any change needing layout; that paragraph is laid out
    // again rather than rebuilt.
    cache->paragraph = m_layoutCache ? std::move(m_layoutCache->paragraph) : createParagraph();
    cache->paragraph->layout({m_inputHeight});
    cache->paintOffsetAlignment = alignment;
    cache->contentHeight = cache->contentHeightFor(minHeight, maxHeight);

    // A second pass lays the paragraph out at its longest column's height, so its height and the
    // paint offset become finite. Example: centred, max infinite, min 100, longest column 300: the
    // content height is max(100, 300) = 300.
    if (!adjustedMaxHeight && std::isfinite(minHeight)) {
        const double newInputHeight = cache->maxIntrinsicLineExtent();
        cache->paragraph->layout({newInputHeight});
        m_inputHeight = newInputHeight;
    }
    m_layoutCache = std::move(cache);
}

const MongolTextPainter::LayoutCache &MongolTextPainter::requireLayout() const
{
    if (!m_layoutCache)
        throw StateError(queryBeforeLayoutMessage);
    return *m_layoutCache;
}

MongolTextPainter::LayoutCache &MongolTextPainter::requireLayout()
{
    if (!m_layoutCache)
        throw StateError(queryBeforeLayoutMessage);
    return *m_layoutCache;
}

double MongolTextPainter::width() const
{
    return requireLayout().paragraph->width();
}

double MongolTextPainter::height() const
{
    return requireLayout().contentHeight;
}

QSizeF MongolTextPainter::size() const
{
    return {width(), height()};
}

double MongolTextPainter::minIntrinsicHeight() const
{
    return requireLayout().paragraph->minIntrinsicHeight();
}

double MongolTextPainter::maxIntrinsicHeight() const
{
    return requireLayout().paragraph->maxIntrinsicHeight();
}

bool MongolTextPainter::didExceedMaxLines() const
{
    return requireLayout().paragraph->didExceedMaxLines();
}

double MongolTextPainter::computeDistanceToActualBaseline(TextBaseline baseline) const
{
    const MongolParagraph &paragraph = *requireLayout().paragraph;
    return baseline == TextBaseline::alphabetic ? paragraph.alphabeticBaseline()
                                                : paragraph.ideographicBaseline();
}

void MongolTextPainter::paint(QPainter &painter, QPointF offset)
{
    if (!m_layoutCache)
        throw StateError(paintBeforeLayoutMessage);
    // An infinite offset means there was no finite layout height, so nothing is drawn.
    const QPointF paintOffset = m_layoutCache->paintOffset();
    if (!std::isfinite(paintOffset.x()) || !std::isfinite(paintOffset.y()))
        return;
    // A pending paint-only change rebuilds the paragraph here, just before drawing.
    rebuildForPaintIfNeeded();
    m_layoutCache->paragraph->draw(painter, offset + paintOffset);
}

void MongolTextPainter::rebuildForPaintIfNeeded()
{
    if (!m_rebuildParagraphForPaint || !m_layoutCache)
        return;
    std::unique_ptr<MongolParagraph> paragraph = createParagraph();
    // Uses the height the last layout used, so the cached content height is kept.
    paragraph->layout({m_inputHeight});
    m_layoutCache->paragraph = std::move(paragraph);
}

std::optional<int> MongolTextPainter::getOffsetAfter(int offset) const
{
    const QString &text = plainText();
    if (offset < 0 || offset >= text.size())
        return std::nullopt;
    // Steps over a whole surrogate pair: at a high surrogate the next boundary is two units on.
    return isHighSurrogate(text.at(offset).unicode()) ? offset + 2 : offset + 1;
}

std::optional<int> MongolTextPainter::getOffsetBefore(int offset) const
{
    const QString &text = plainText();
    if (offset - 1 < 0 || offset - 1 >= text.size())
        return std::nullopt;
    // Example: with a pair at 4 and 5, the offset before 6 is 4.
    return isLowSurrogate(text.at(offset - 1).unicode()) ? offset - 2 : offset - 1;
}

std::optional<MongolTextPainter::CaretMetrics>
MongolTextPainter::metricsFromDownstream(int offset) const
{
    const QString &text = plainText();
    const int length = static_cast<int>(text.size());
    if (length == 0)
        return std::nullopt;
    // Clamped to the last unit, so a caret at the very end still checks a character.
    const char16_t next = text.at(std::min(offset, length - 1)).unicode();
    // Surrogates, joiners and directionality marks may have no box of their own at one unit, so
    // the range starts at two units and doubles.
    const bool needsSearch =
        isUtf16Surrogate(next) || next == zeroWidthJoiner || isDirectionalityMark(next);
    const MongolParagraph &paragraph = *m_layoutCache->paragraph;
    for (int clusterLength = needsSearch ? 2 : 1;; clusterLength *= 2) {
        const std::vector<QRectF> boxes =
            paragraph.getBoxesForRange(offset, offset + clusterLength);
        if (!boxes.empty())
            return LineCaretMetrics{boxes.front().topLeft()};
        // Gives up once the range reaches twice the text length. Example: length 10, offset 3:
        // ranges of 2, 4, 8, 16 and 32 units are tried, and 3 + 32 passes 20.
        if (!needsSearch || offset + clusterLength >= 2 * length)
            return std::nullopt;
    }
}

std::optional<MongolTextPainter::CaretMetrics>
MongolTextPainter::metricsFromUpstream(int offset) const
{
    const QString &text = plainText();
    const int length = static_cast<int>(text.size());
    if (length == 0 || offset > length)
        return std::nullopt;
    // At offset 0 the check reads the first character.
    const char16_t previous = text.at(std::max(0, offset - 1)).unicode();
    const bool zwjAtOffset = offset < length && text.at(offset).unicode() == zeroWidthJoiner;
    const bool needsSearch =
        isUtf16Surrogate(previous) || isDirectionalityMark(previous) || zwjAtOffset;
    const MongolParagraph &paragraph = *m_layoutCache->paragraph;
    for (int clusterLength = needsSearch ? 2 : 1;; clusterLength *= 2) {
        const int start = offset - clusterLength;
        // The range ends at the offset and grows backwards, clipped at 0.
        const std::vector<QRectF> boxes = paragraph.getBoxesForRange(std::max(0, start), offset);
        if (!boxes.empty()) {
            const QRectF &box = boxes.back();
            // After a line feed the caret belongs at the start of the next, empty column, placed
            // by the right edge of the line feed's box.
            if (previous == lineFeed)
                return EmptyLineCaretMetrics{box.right()};
            return LineCaretMetrics{box.bottomLeft()};
        }
        // A single unit before a line feed stops at once; otherwise the range doubles until start
        // falls below minus the length. Example: length 4, offset 2, no boxes: ranges of 1, 2, 4
        // and 8 units are tried, and 2 - 8 = -6 is below -4.
        if ((!needsSearch && previous == lineFeed) || start < -length)
            return std::nullopt;
    }
}

MongolTextPainter::CaretMetrics MongolTextPainter::computeCaretMetrics(TextPosition position)
{
    LayoutCache &cache = requireLayout();
    // The position is stored in the LayoutCache, so a new layout forgets it and recomputes.
    if (cache.previousCaretPosition == position)
        return m_caretMetrics;
    std::optional<CaretMetrics> metrics;
    // A negative offset finds no metrics and ends as an empty line at the start.
    if (position.offset >= 0) {
        if (position.affinity == TextAffinity::downstream) {
            metrics = metricsFromDownstream(position.offset);
            if (!metrics)
                metrics = metricsFromUpstream(position.offset);
        } else {
            metrics = metricsFromUpstream(position.offset);
            if (!metrics)
                metrics = metricsFromDownstream(position.offset);
        }
    }
    cache.previousCaretPosition = position;
    // Without metrics the caret sits as on an empty first column, at horizontal offset 0.
    m_caretMetrics = metrics.value_or(EmptyLineCaretMetrics{0.0});
    return m_caretMetrics;
}

QPointF MongolTextPainter::getOffsetForCaret(TextPosition position)
{
    const CaretMetrics metrics = computeCaretMetrics(position);
    const LayoutCache &cache = *m_layoutCache;
    if (const auto *empty = std::get_if<EmptyLineCaretMetrics>(&metrics)) {
        // An empty column's caret sits where aligned text would start: centred with content height
        // 200, it sits at 100.
        const double dy = cache.paintOffsetAlignment == 0.0
                              ? 0.0
                              : cache.paintOffsetAlignment * cache.contentHeight;
        return {empty->lineHorizontalOffset, dy};
    }
    const QPointF raw = std::get<LineCaretMetrics>(metrics).offset;
    const QPointF paintOffset = cache.paintOffset();
    // The y is clamped into the content height; the max with 0 keeps the clamp's bounds in order.
    return {raw.x() + paintOffset.x(),
            std::clamp(raw.y() + paintOffset.y(), 0.0, std::max(0.0, cache.contentHeight))};
}

std::vector<QRectF> MongolTextPainter::getBoxesForSelection(TextRange selection) const
{
    const LayoutCache &cache = requireLayout();
    const QPointF paintOffset = cache.paintOffset();
    // Without a finite layout height there is nothing to select.
    if (!std::isfinite(paintOffset.y()))
        return {};
    std::vector<QRectF> boxes = cache.paragraph->getBoxesForRange(selection.start, selection.end);
    for (QRectF &box : boxes)
        box.translate(paintOffset);
    return boxes;
}

TextPosition MongolTextPainter::getPositionForOffset(QPointF offset) const
{
    const LayoutCache &cache = requireLayout();
    // Converts painter coordinates into the paragraph's own before hit testing.
    return cache.paragraph->getPositionForOffset(offset - cache.paintOffset());
}

TextRange MongolTextPainter::getWordBoundary(TextPosition position) const
{
    return requireLayout().paragraph->getWordBoundary(position);
}

TextRange MongolTextPainter::getLineBoundary(TextPosition position) const
{
    return requireLayout().paragraph->getLineBoundary(position);
}

namespace {

std::vector<MongolLineMetrics> inPainterCoordinates(std::vector<MongolLineMetrics> metrics,
                                                    QPointF paintOffset)
{
    // Columns run vertically, so a line's top moves with the y offset and its baseline, a
    // horizontal position, with the x offset.
    for (MongolLineMetrics &line : metrics) {
        line.top += paintOffset.y();
        line.baseline += paintOffset.x();
    }
    return metrics;
}

} // namespace

std::vector<MongolLineMetrics> MongolTextPainter::computeLineMetrics(double throughX)
{
    LayoutCache &cache = requireLayout();
    const QPointF paintOffset = cache.paintOffset();
    if (!std::isfinite(paintOffset.y()))
        return {};
    std::vector<MongolLineMetrics> metrics;
    // A lazily shaped paragraph without full cached metrics measures only through throughX, and
    // that partial list is not cached; otherwise the full list is computed once per layout and
    // copied out.
    if (!cache.lineMetrics && std::isfinite(throughX) && !cache.paragraph->isComplete()) {
        metrics = cache.paragraph->computeLineMetrics(throughX - paintOffset.x());
    } else {
        if (!cache.lineMetrics)
            cache.lineMetrics = cache.paragraph->computeLineMetrics();
        metrics = *cache.lineMetrics;
    }
    return inPainterCoordinates(std::move(metrics), paintOffset);
}

std::vector<MongolLineMetrics> MongolTextPainter::computeLineMetricsBetween(double fromX,
                                                                            double throughX)
{
    LayoutCache &cache = requireLayout();
    const QPointF paintOffset = cache.paintOffset();
    if (!std::isfinite(paintOffset.y()))
        return {};
    // Never cached; the range is shifted into paragraph coordinates first.
    std::vector<MongolLineMetrics> metrics = cache.paragraph->computeLineMetricsBetween(
        fromX - paintOffset.x(), throughX - paintOffset.x());
    return inPainterCoordinates(std::move(metrics), paintOffset);
}

bool MongolTextPainter::hasPendingLayout() const
{
    // True while a lazily shaped paragraph still has stretches left to lay out.
    return m_layoutCache && !m_layoutCache->paragraph->isComplete();
}

bool MongolTextPainter::continueLayout(std::chrono::steady_clock::time_point deadline)
{
    // False when nothing is laid out; otherwise returns what the paragraph reports after working
    // up to the deadline.
    return m_layoutCache && m_layoutCache->paragraph->continueLayout(deadline);
}

void MongolTextPainter::layOutThroughX(double x)
{
    if (m_layoutCache)
        m_layoutCache->paragraph->ensureLaidOutThroughX(x - m_layoutCache->paintOffset().x());
}

void MongolTextPainter::dispose()
{
    // Afterwards layout throws until a text is set again, since the text goes along with the
    // cache.
    dropLayoutTemplate();
    m_layoutCache.reset();
    m_earlierBuild.reset();
    m_text.reset();
    m_cachedPlainText.reset();
}

} // namespace quilvane
