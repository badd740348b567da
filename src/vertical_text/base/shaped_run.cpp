#include "vertical_text/base/shaped_run.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace quilvane {

namespace {

// Wide enough for any run; with NoWrap the whole text stays on one line regardless.
constexpr double unboundedLineWidth = 1.0e7;

// Measured with Qt 6.4 on Linux (a QTextLayout with its cache enabled, one line).
constexpr std::size_t layoutBytes = 1024;
constexpr std::size_t bytesPerCodeUnit = 40;

QTextCharFormat paintFormat(const PaintPiece &piece)
{
    QTextCharFormat format;
    format.setForeground(piece.color);
    if (piece.backgroundColor)
        format.setBackground(*piece.backgroundColor);
    if (piece.underline)
        format.setFontUnderline(true);
    return format;
}

// The undrawn rests of the grapheme clusters longer than `maxUnits`: [start, end) ranges, each
// beginning `maxUnits` units into its cluster (never between the halves of a surrogate pair).
// Empty for every run without such a cluster.
std::vector<std::pair<int, int>> overlongClusterRests(const QString &text, int maxUnits)
{
    std::vector<std::pair<int, int>> rests;
    if (text.size() <= maxUnits)
        return rests;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    for (qsizetype boundary = finder.toNextBoundary(); boundary > 0;
         boundary = finder.toNextBoundary()) {
        const int end = static_cast<int>(boundary);
        int cut = start + maxUnits;
        if (cut < end && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
            ++cut;
        if (cut < end)
            rests.emplace_back(cut, end);
        start = end;
    }
    return rests;
}

} // namespace

// A part shaped after the rest of an overlong cluster begins with a zero width joiner (not part
// of the run's text), so that its first letter joins the cluster's letter as it did before.
struct ShapedRun::Segment {
    int start = 0;
    int rest = 0;   // > 0: the undrawn rest of a cluster, this many units, with no layout
    int lead = 0;   // 1 when the layout's text begins with that joiner
    double x = 0.0; // along the run
    QTextLayout layout;

    int end() const
    {
        return start + (rest > 0 ? rest : static_cast<int>(layout.text().size()) - lead);
    }
    double advance() const
    {
        return rest == 0 && layout.lineCount() > 0 ? layout.lineAt(0).horizontalAdvance() : 0.0;
    }
};

ShapedRun::ShapedRun(const QString &text, const std::vector<ShapingPiece> &pieces) : m_text(text)
{
    Q_ASSERT(!pieces.empty());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);

    double naturalAscent = 0.0;
    double naturalDescent = 0.0;
    const auto addRest = [&](int from, int to) {
        auto segment = std::make_unique<Segment>();
        segment->start = from;
        segment->rest = to - from;
        segment->x = m_length;
        m_undrawnUnits += to - from;
        m_segments.push_back(std::move(segment));
    };
    const auto addShaped = [&](int from, int to) {
        auto segment = std::make_unique<Segment>();
        segment->start = from;
        segment->lead = from > 0 ? 1 : 0;
        QTextLayout &layout = segment->layout;
        layout.setText(to - from == text.size()
                           ? text
                           : (segment->lead ? QStringLiteral("\u200D") : QString())
                                 + text.mid(from, to - from));
        // The first piece that reaches into this part gives its font.
        int pieceStart = 0;
        const ShapingPiece *first = &pieces.front();
        for (const ShapingPiece &piece : pieces) {
            if (pieceStart + piece.length > from) {
                first = &piece;
                break;
            }
            pieceStart += piece.length;
        }
        layout.setFont(first->style->font);
        layout.setTextOption(option);
        if (pieces.size() > 1) {
            QList<QTextLayout::FormatRange> formats;
            pieceStart = 0;
            for (const ShapingPiece &piece : pieces) {
                const int pieceFrom = std::max(pieceStart, from);
                const int pieceTo = std::min(pieceStart + piece.length, to);
                if (pieceFrom < pieceTo) {
                    QTextCharFormat format;
                    format.setFont(piece.style->font, QTextCharFormat::FontPropertiesAll);
                    // The joiner takes the format of what follows it.
                    const int lead = formats.isEmpty() ? 0 : segment->lead;
                    formats.append({pieceFrom - from + lead,
                                    pieceTo - pieceFrom + segment->lead - lead, format});
                }
                pieceStart += piece.length;
            }
            layout.setFormats(formats);
        }
        // Without the cache QTextLayout drops its glyphs at endLayout() and every paint shapes
        // again.
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(unboundedLineWidth);
        layout.endLayout();
        if (line.isValid()) {
            naturalAscent = std::max(naturalAscent, line.ascent());
            naturalDescent = std::max(naturalDescent, line.descent());
        }
        segment->x = m_length;
        m_length += segment->advance();
        m_segments.push_back(std::move(segment));
    };
    // Shaped parts and cluster rests in turn; a shaped part follows the last rest unless that
    // ends the run.
    int start = 0;
    const std::vector<std::pair<int, int>> rests = overlongClusterRests(text, maxClusterUnits);
    for (const auto &[restStart, restEnd] : rests) {
        addShaped(start, restStart);
        addRest(restStart, restEnd);
        start = restEnd;
    }
    if (start < text.size() || rests.empty())
        addShaped(start, static_cast<int>(text.size()));

    // Parts with different fonts share one baseline, at the largest ascent.
    for (const auto &segment : m_segments) {
        if (segment->rest == 0 && segment->layout.lineCount() > 0) {
            QTextLine line = segment->layout.lineAt(0);
            line.setPosition(QPointF(0, naturalAscent - line.ascent()));
        }
    }

    const double naturalHeight = naturalAscent + naturalDescent;
    m_unscaledAscent = naturalAscent;

    double lineHeight = 0.0;
    for (const ShapingPiece &piece : pieces)
        lineHeight = std::max(lineHeight, piece.style->lineHeight);
    if (lineHeight > 0.0 && naturalHeight > 0.0) {
        // A set line height scales ascent and descent alike; the glyphs keep their baseline.
        m_ascent = naturalAscent * lineHeight / naturalHeight;
        m_descent = naturalDescent * lineHeight / naturalHeight;
        m_thickness = lineHeight;
        m_glyphShift = m_ascent - naturalAscent;
    } else {
        m_ascent = naturalAscent;
        m_descent = naturalDescent;
        m_thickness = naturalHeight;
    }
}

ShapedRun::~ShapedRun() = default;

std::size_t ShapedRun::memoryBytes() const
{
    return sizeof(ShapedRun) + m_segments.size() * (sizeof(Segment) + layoutBytes)
           + std::size_t(m_text.size() - m_undrawnUnits) * bytesPerCodeUnit
           + std::size_t(m_undrawnUnits) * sizeof(QChar);
}

void ShapedRun::draw(QPainter &painter, QPointF topLeft, const std::vector<PaintPiece> &paint) const
{
    const QPointF origin = topLeft + QPointF(0, m_glyphShift);
    if (paint.size() == 1 && !paint.front().underline) {
        // One colour over the whole run: the pen carries it, no second pass over the glyphs.
        const PaintPiece &piece = paint.front();
        if (piece.backgroundColor)
            painter.fillRect(QRectF(topLeft, QSizeF(m_length, m_thickness)), *piece.backgroundColor);
        painter.setPen(piece.color);
        for (const auto &segment : m_segments) {
            if (segment->rest == 0)
                segment->layout.draw(&painter, origin + QPointF(segment->x, 0));
        }
        return;
    }
    painter.setPen(paint.empty() ? QColor(Qt::black) : paint.front().color);
    for (const auto &segment : m_segments) {
        if (segment->rest > 0)
            continue;
        QList<QTextLayout::FormatRange> selections;
        for (const PaintPiece &piece : paint) {
            const int from = std::max(piece.start, segment->start);
            const int to = std::min(piece.start + piece.length, segment->end());
            if (from < to)
                selections.append({from - segment->start + segment->lead, to - from,
                                   paintFormat(piece)});
        }
        segment->layout.draw(&painter, origin + QPointF(segment->x, 0), selections);
    }
}

QList<QGlyphRun> ShapedRun::glyphRuns() const
{
    if (m_segments.size() == 1)
        return m_segments.front()->layout.glyphRuns();
    QList<QGlyphRun> runs;
    for (const auto &segment : m_segments) {
        for (QGlyphRun glyphs : segment->layout.glyphRuns()) {
            QList<QPointF> positions = glyphs.positions();
            for (QPointF &position : positions)
                position.rx() += segment->x;
            glyphs.setPositions(positions);
            runs.append(glyphs);
        }
    }
    return runs;
}

double ShapedRun::drawnEmBoxCentre() const
{
    if (!m_drawnEmBoxCentre) {
        double ascent = 0.0;
        double descent = 0.0;
        for (const auto &segment : m_segments) {
            for (const QGlyphRun &glyphs : segment->layout.glyphRuns()) {
                const QRawFont font = glyphs.rawFont();
                ascent = std::max(ascent, font.ascent());
                descent = std::max(descent, font.descent());
            }
        }
        if (ascent + descent <= 0.0) {
            ascent = m_ascent;
            descent = m_descent;
        }
        // The glyphs' baseline lies at m_ascent below the top edge (see draw()).
        m_drawnEmBoxCentre = m_ascent + (descent - ascent) / 2;
    }
    return *m_drawnEmBoxCentre;
}

double ShapedRun::centralBaseline() const
{
    if (!m_centralBaseline) {
        const QFont font = m_segments.front()->layout.font();
        const QFontMetricsF metrics(font);
        const double extent = metrics.ascent() + metrics.descent();
        const double em = font.pixelSize() > 0 ? font.pixelSize() : metrics.height();
        // The glyphs' baseline lies at m_ascent below the top edge (see draw()).
        m_centralBaseline = extent > 0.0
                                ? m_ascent - em * (metrics.ascent() - metrics.descent()) / (2 * extent)
                                : m_thickness / 2;
    }
    return *m_centralBaseline;
}

double ShapedRun::lengthWithoutTrailingSpace() const
{
    if (!m_lengthWithoutTrailingSpace) {
        m_lengthWithoutTrailingSpace =
            m_text.endsWith(u' ') ? cursorToX(static_cast<int>(m_text.size()) - 1) : m_length;
    }
    return *m_lengthWithoutTrailingSpace;
}

const ShapedRun::Segment &ShapedRun::segmentAt(int offset) const
{
    // The last segment that starts at or before the offset; the end of the text is in the last.
    const auto after = std::upper_bound(
        m_segments.begin(), m_segments.end(), offset,
        [](int value, const std::unique_ptr<Segment> &segment) { return value < segment->start; });
    return after == m_segments.begin() ? *m_segments.front() : **std::prev(after);
}

double ShapedRun::cursorToX(int offset) const
{
    const Segment &segment = segmentAt(offset);
    if (segment.rest > 0 || segment.layout.lineCount() == 0)
        return segment.x;
    return segment.x + segment.layout.lineAt(0).cursorToX(offset - segment.start + segment.lead);
}

std::vector<QRectF> ShapedRun::boxesForRange(int start, int end) const
{
    const int size = static_cast<int>(m_text.size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    if (start >= end || m_segments.front()->layout.lineCount() == 0)
        return {};
    const double x1 = cursorToX(start);
    const double x2 = cursorToX(end);
    return {QRectF(std::min(x1, x2), 0.0, std::abs(x2 - x1), m_thickness)};
}

int ShapedRun::offsetForX(double x) const
{
    // The segment that spans x; before the first or past the last, the nearest one.
    const auto after = std::upper_bound(
        m_segments.begin(), m_segments.end(), x,
        [](double value, const std::unique_ptr<Segment> &segment) { return value < segment->x; });
    const Segment &segment = after == m_segments.begin() ? *m_segments.front() : **std::prev(after);
    if (segment.rest > 0)
        return segment.end(); // only the run's end lies at or past a final rest
    if (segment.layout.lineCount() == 0)
        return segment.start;
    const int cursor =
        segment.layout.lineAt(0).xToCursor(x - segment.x, QTextLine::CursorBetweenCharacters);
    return segment.start + std::max(0, cursor - segment.lead);
}

} // namespace quilvane
