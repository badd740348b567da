#include "vertical_text/base/mongol_paragraph.h"

#include "vertical_text/base/line_breaker.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quilvane {

namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

MongolParagraph::~MongolParagraph() = default;

const std::vector<PaintPiece> &MongolParagraph::paintFor(int runIndex) const
{
    const int style = runIndex < 0 ? m_ellipsisPaint : m_runPaint[runIndex];
    if (style >= 0)
        return m_paintStyles[style];
    return m_mixedPaint.at(runIndex);
}

QStringView MongolParagraph::runText(const TextRun &run) const
{
    return QStringView(m_text).sliced(run.start, run.end - run.start);
}

bool MongolParagraph::runEndsWithNewLine(int runIndex) const
{
    return LineBreaker::lineBreakLength(runText(m_runs[runIndex])) > 0;
}

double MongolParagraph::alphabeticBaseline() const
{
    return m_runs.empty() ? 0.0 : m_runs.front().shaped->alphabeticBaseline();
}

double MongolParagraph::ideographicBaseline() const
{
    return m_runs.empty() ? 0.0 : m_runs.front().shaped->ideographicBaseline();
}

// ---- Layout

void MongolParagraph::layout(const MongolParagraphConstraints &constraints)
{
    if (m_layoutHeight && *m_layoutHeight == constraints.height)
        return;
    calculateLineBreaks(constraints.height);
    m_width = 0.0;
    for (const LineInfo &line : m_lines)
        m_width += line.thickness;
    m_height = constraints.height;
    m_layoutHeight = constraints.height;
    calculateIntrinsicHeight();
}

void MongolParagraph::calculateLineBreaks(double height)
{
    if (m_runs.empty())
        return;
    m_lines.clear();
    m_didExceedMaxLines = false;

    const int count = static_cast<int>(m_runs.size());
    int start = 0;
    double extent = 0.0;
    double thickness = 0.0;
    bool lastEndedWithNewLine = false;
    for (int i = 0; i < count; ++i) {
        const double length = m_runs[i].shaped->length();
        const double runThickness = m_runs[i].shaped->thickness();
        if (extent + length > height && start < i) {
            addLine(start, i, extent, thickness);
            start = i;
            extent = length;
            thickness = runThickness;
        } else {
            extent += length;
            thickness = std::max(thickness, runThickness);
        }
        lastEndedWithNewLine = runEndsWithNewLine(i);
        if (lastEndedWithNewLine) {
            addLine(start, i + 1, extent, thickness);
            start = i + 1;
            extent = 0.0;
            thickness = 0.0;
        }
        if (m_didExceedMaxLines)
            break;
    }
    if (start < count)
        addLine(start, count, extent, thickness);
    if (lastEndedWithNewLine)
        addLine(-1, -1, 0.0, m_lines.empty() ? 0.0 : m_lines.back().thickness);
}

void MongolParagraph::addLine(int start, int end, double height, double thickness)
{
    if (m_options.maxLines && static_cast<int>(m_lines.size()) >= *m_options.maxLines) {
        m_didExceedMaxLines = true;
        return;
    }
    m_didExceedMaxLines = false;
    const double left = m_lines.empty() ? 0.0 : m_lines.back().left + m_lines.back().thickness;
    m_lines.push_back({start, end, height, thickness, left});
}

void MongolParagraph::calculateIntrinsicHeight()
{
    double longestRun = 0.0;
    for (const TextRun &run : m_runs)
        longestRun = std::max(longestRun, run.shaped->length());
    m_minIntrinsicHeight = longestRun;

    double hardMaximum = 0.0;
    std::optional<double> softMinimum;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const LineInfo &line = m_lines[i];
        const bool last = i + 1 == m_lines.size();
        if (last || line.endRun < 0 || runEndsWithNewLine(line.endRun - 1)) {
            hardMaximum = std::max(hardMaximum, line.height);
        } else {
            const LineInfo &next = m_lines[i + 1];
            const double nextRun = next.firstRun >= 0 ? m_runs[next.firstRun].shaped->length() : 0.0;
            const double candidate = line.height + nextRun;
            softMinimum = softMinimum ? std::min(*softMinimum, candidate) : candidate;
        }
    }
    m_maxIntrinsicHeight = std::max(hardMaximum, softMinimum.value_or(0.0));
}

// ---- Painting

double MongolParagraph::alignmentOffset(double lineHeight) const
{
    const double room = m_height - lineHeight;
    if (!std::isfinite(room) || alignmentFraction(m_options.textAlign) == 0.0)
        return 0.0;
    return alignmentFraction(m_options.textAlign) * room;
}

std::pair<int, int> MongolParagraph::visibleLines(const QPainter &painter, QPointF offset) const
{
    const int count = static_cast<int>(m_lines.size());
    QRectF area;
    if (painter.hasClipping()) {
        area = painter.clipBoundingRect();
    } else if (const QPaintDevice *device = painter.device();
               device && device->width() > 0 && device->height() > 0) {
        area = painter.worldTransform().inverted().mapRect(
            QRectF(0, 0, device->width(), device->height()));
    } else {
        return {0, count};
    }
    const double left = area.left() - offset.x();
    const double right = area.right() - offset.x();
    // Columns are sorted by x; glyphs may overhang their column a little, so one column more
    // on either side is drawn.
    const auto first = std::lower_bound(m_lines.begin(), m_lines.end(), left,
                                        [](const LineInfo &line, double x) {
                                            return line.left + line.thickness < x;
                                        });
    const auto last = std::upper_bound(m_lines.begin(), m_lines.end(), right,
                                       [](double x, const LineInfo &line) { return x < line.left; });
    const int begin = std::max(0, static_cast<int>(first - m_lines.begin()) - 1);
    const int end = std::min(count, static_cast<int>(last - m_lines.begin()) + 1);
    return {begin, std::max(begin, end)};
}

void MongolParagraph::draw(QPainter &painter, QPointF offset) const
{
    if (m_lines.empty())
        return;
    const bool shouldDrawEllipsis = m_didExceedMaxLines && m_ellipsis.has_value();
    const auto [begin, end] = visibleLines(painter, offset);
    painter.save();
    painter.translate(offset);
    painter.rotate(90.0);
    for (int i = begin; i < end; ++i) {
        const LineInfo &line = m_lines[i];
        painter.save();
        // In the rotated frame x runs down the column and y leftwards on screen: the line's
        // right edge on screen is at y = -(left + thickness).
        painter.translate(0.0, -(line.left + line.thickness));
        drawLine(painter, i, shouldDrawEllipsis && i + 1 == static_cast<int>(m_lines.size()));
        painter.restore();
    }
    painter.restore();
}

void MongolParagraph::drawLine(QPainter &painter, int lineIndex, bool shouldDrawEllipsis) const
{
    const LineInfo &line = m_lines[lineIndex];
    if (line.firstRun < 0)
        return;
    double position = alignmentOffset(line.height);
    const int runCount = line.endRun - line.firstRun;
    double justifyGap = 0.0;
    if (m_options.textAlign == MongolTextAlign::justify && lineIndex + 1 < static_cast<int>(m_lines.size())
        && runCount > 1)
        justifyGap = finiteOr((m_height - line.height) / (runCount - 1), 0.0);

    for (int i = line.firstRun; i < line.endRun; ++i) {
        const TextRun &run = m_runs[i];
        if (shouldDrawEllipsis && i + 1 == line.endRun) {
            if (m_maxIntrinsicHeight + m_ellipsis->shaped->thickness() < m_height) {
                drawRun(painter, run, paintFor(i), position, line.thickness);
                position += run.shaped->length();
            }
            m_ellipsis->shaped->draw(painter, QPointF(position, 0.0),
                                     paintFor(-1));
            break;
        }
        drawRun(painter, run, paintFor(i), position, line.thickness);
        position += run.shaped->length() + justifyGap;
    }
}

void MongolParagraph::drawRun(QPainter &painter, const TextRun &run,
                              const std::vector<PaintPiece> &paint, double position,
                              double lineThickness) const
{
    const ShapedRun &shaped = *run.shaped;
    if (!run.upright) {
        shaped.draw(painter, QPointF(position, 0.0), paint);
        return;
    }
    // Turned back upright, the run's top-to-bottom extent lies along the column: centre the em box
    // of the font that draws it on the run's place there, and its advance across the column.
    painter.save();
    painter.translate(position + shaped.length() / 2 - shaped.drawnEmBoxCentre(),
                      (lineThickness - shaped.length()) / 2);
    painter.rotate(-90.0);
    painter.translate(-shaped.length(), 0.0);
    shaped.draw(painter, QPointF(0.0, 0.0), paint);
    painter.restore();
}

// ---- Line metrics

std::vector<MongolLineMetrics> MongolParagraph::computeLineMetrics() const
{
    std::vector<MongolLineMetrics> metrics;
    metrics.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const LineInfo &line = m_lines[i];
        MongolLineMetrics current;
        const MongolLineMetrics *previous = metrics.empty() ? nullptr : &metrics.back();
        if (line.firstRun < 0) {
            if (previous) {
                current = *previous;
                current.baseline = previous->baseline + previous->ascent + previous->descent;
            }
            current.hardBreak = true;
        } else {
            for (int r = line.firstRun; r < line.endRun; ++r) {
                const ShapedRun &shaped = *m_runs[r].shaped;
                current.ascent = std::max(current.ascent, shaped.ascent());
                current.descent = std::max(current.descent, shaped.descent());
                current.unscaledAscent = std::max(current.unscaledAscent, shaped.unscaledAscent());
                current.width = std::max(current.width, shaped.thickness());
                current.height += shaped.length();
            }
            current.hardBreak = runEndsWithNewLine(line.endRun - 1);
            current.baseline = previous
                                   ? previous->baseline + previous->ascent + current.descent
                                   : current.descent;
        }
        current.top = alignmentOffset(current.height);
        current.lineNumber = static_cast<int>(i);
        metrics.push_back(current);
    }
    return metrics;
}

// ---- Positions and boxes

TextPosition MongolParagraph::getPositionForOffset(QPointF offset) const
{
    if (m_lines.empty())
        return {0, TextAffinity::downstream};
    const double dx = offset.x();
    const double dy = offset.y();
    auto found = std::lower_bound(m_lines.begin(), m_lines.end(), dx,
                                  [](const LineInfo &line, double x) {
                                      return line.left + line.thickness < x;
                                  });
    if (found == m_lines.end())
        found = std::prev(m_lines.end());
    const LineInfo &line = *found;
    // The empty line after a trailing line feed holds only the end of the text.
    if (line.firstRun < 0)
        return {static_cast<int>(m_text.size()), TextAffinity::downstream};

    int runIndex = line.endRun - 1;
    double position = 0.0;
    double runStart = 0.0;
    bool hit = false;
    for (int i = line.firstRun; i < line.endRun; ++i) {
        const double length = m_runs[i].shaped->length();
        if (position + length >= dy) {
            runIndex = i;
            runStart = position;
            hit = true;
            break;
        }
        position += length;
    }
    if (!hit)
        runStart = position - m_runs[runIndex].shaped->length();
    const TextRun &run = m_runs[runIndex];
    const int result = run.start + run.shaped->offsetForX(dy - runStart);
    return {result, result == run.end ? TextAffinity::upstream : TextAffinity::downstream};
}

std::vector<QRectF> MongolParagraph::getBoxesForRange(int start, int end) const
{
    const int length = static_cast<int>(m_text.size());
    std::vector<QRectF> boxes;
    if (start < 0 || start > length)
        return boxes;
    const int clampedEnd = std::min(end, length);
    for (const LineInfo &line : m_lines) {
        if (line.firstRun < 0) {
            if (end > length)
                boxes.emplace_back(QPointF(line.left, 0.0),
                                   QPointF(line.left + line.thickness, 0.0));
            continue;
        }
        const int lineStart = m_runs[line.firstRun].start;
        const int lastCharacter = m_runs[line.endRun - 1].end - 1;
        if (lastCharacter < start)
            continue;
        if (lineStart < start || lastCharacter >= clampedEnd) {
            const QRectF box = boxFromLine(line, start, clampedEnd, line.left);
            if (!box.isNull())
                boxes.push_back(box);
            if (lastCharacter >= clampedEnd - 1)
                break;
        } else {
            boxes.emplace_back(line.left, 0.0, line.thickness, line.height);
        }
    }
    return boxes;
}

QRectF MongolParagraph::boxFromLine(const LineInfo &line, int start, int end, double x) const
{
    double top = 0.0;
    double covered = 0.0;
    double thickness = 0.0;
    for (int i = line.firstRun; i < line.endRun; ++i) {
        const TextRun &run = m_runs[i];
        const double length = run.shaped->length();
        if (run.start >= end)
            break;
        if (run.end <= start) {
            top += length;
            continue;
        }
        if (run.start >= start && run.end <= end) {
            thickness = std::max(thickness, run.shaped->thickness());
            covered += length;
            if (run.end == end)
                break;
            continue;
        }
        const std::vector<QRectF> boxes =
            run.shaped->boxesForRange(start - run.start, end - run.start);
        if (!boxes.empty()) {
            top += boxes.front().left();
            covered += boxes.front().width();
            thickness = std::max(thickness, boxes.front().bottom());
            if (run.end >= end)
                break;
        } else {
            if (run.end >= end)
                break;
            top += length;
        }
    }
    if (thickness == 0.0 || covered == 0.0)
        return {};
    return QRectF(QPointF(x, top), QPointF(x + thickness, top + covered));
}

// ---- Boundaries

int MongolParagraph::runFromOffset(int offset) const
{
    const auto found = std::upper_bound(m_runs.begin(), m_runs.end(), offset,
                                        [](int value, const TextRun &run) {
                                            return value < run.end;
                                        });
    if (found == m_runs.end() || found->start > offset)
        return -1;
    return static_cast<int>(found - m_runs.begin());
}

TextRange MongolParagraph::getWordBoundary(TextPosition position) const
{
    const int offset = position.offset;
    const int length = static_cast<int>(m_text.size());
    if (offset >= length)
        return {length, offset};
    const int index = runFromOffset(offset);
    if (index < 0)
        return {};
    const TextRun &run = m_runs[index];
    const int breakLength = LineBreaker::trailingBreakLength(runText(run));
    const int breakStart = run.end - breakLength;
    if (breakLength == 0)
        return {run.start, run.end};
    if (offset >= breakStart)
        return {breakStart, run.end};
    return {run.start, breakStart};
}

TextRange MongolParagraph::getLineBoundary(TextPosition position) const
{
    const int offset = position.offset;
    const int length = static_cast<int>(m_text.size());
    if (offset > length || offset < 0)
        return {};
    // Only lines with runs take part; the empty line after a trailing line feed has none.
    int low = 0;
    int high = static_cast<int>(m_lines.size()) - 1;
    if (high >= 0 && m_lines[high].firstRun < 0) {
        if (offset == length)
            return {length, length};
        --high;
    }
    int probed = -1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const LineInfo &line = m_lines[middle];
        probed = middle;
        const int lineStart = m_runs[line.firstRun].start;
        const int lineEnd = m_runs[line.endRun - 1].end;
        if (offset < lineStart) {
            high = middle - 1;
        } else if (offset >= lineEnd) {
            low = middle + 1;
        } else {
            break;
        }
    }
    if (probed < 0)
        return {};
    const LineInfo &line = m_lines[probed];
    const TextRun &last = m_runs[line.endRun - 1];
    return {m_runs[line.firstRun].start, last.end - LineBreaker::lineBreakLength(runText(last))};
}

} // namespace quilvane
