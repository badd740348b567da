#include "vertical_text/base/shaped_run.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace quilvane {

namespace {

// Wide enough for any run; with NoWrap the whole text stays on one line regardless.
constexpr double unboundedLineWidth = 1.0e7;

// Measured with Qt 6.4 on Linux (a QTextLayout with its cache enabled, one line).
constexpr std::size_t layoutBytes = 1024;
constexpr std::size_t bytesPerCodeUnit = 40;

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


namespace {

constexpr int maxCompactUnits = 256;

// A value in the 1/64 pixel units Qt lays text out in; nullopt when it is not one.
std::optional<qint32> fixedUnits(double value)
{
    const double units = std::round(value * 64.0);
    if (units / 64.0 != value || std::abs(units) > 2.0e9)
        return std::nullopt;
    return static_cast<qint32>(units);
}

// One QRawFont for each font engine, shared by the runs shaped on this thread: each of
// QTextLayout::glyphRuns() results comes with a font object of its own. Forgotten when many
// sizes have come and gone (runs keep the fonts they hold).
QRawFont sharedRawFont(const QRawFont &font)
{
    constexpr std::size_t maxSharedFonts = 64;
    thread_local std::vector<QRawFont> fonts;
    for (const QRawFont &known : fonts) {
        if (known == font)
            return known;
    }
    if (fonts.size() >= maxSharedFonts)
        fonts.clear();
    fonts.push_back(font);
    return font;
}

// Caret positions as QTextLine gives them, in the 1/64 pixel units it computes them in; empty
// when one of them is not such a value, so that the caller keeps the layout instead.
std::vector<qint32> caretsOf(const QTextLine &line, int size)
{
    std::vector<qint32> carets(std::size_t(size) + 1);
    for (int offset = 0; offset <= size; ++offset) {
        const std::optional<qint32> units = fixedUnits(line.cursorToX(offset));
        if (!units)
            return {};
        carets[std::size_t(offset)] = *units;
    }
    return carets;
}

} // namespace

std::unique_ptr<QTextLayout> ShapedRun::makeLayout(int from, int to, int lead) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    auto layout = std::make_unique<QTextLayout>();
    layout->setText(to - from == m_text.size()
                        ? m_text
                        : (lead ? QStringLiteral("\u200D") : QString())
                              + m_text.mid(from, to - from));
    // The first piece that reaches into this part gives its font.
    int pieceStart = 0;
    const FontPiece *first = &m_fonts.front();
    for (const FontPiece &piece : m_fonts) {
        if (pieceStart + piece.length > from) {
            first = &piece;
            break;
        }
        pieceStart += piece.length;
    }
    layout->setFont(first->font);
    layout->setTextOption(option);
    if (m_fonts.size() > 1) {
        QList<QTextLayout::FormatRange> formats;
        pieceStart = 0;
        for (const FontPiece &piece : m_fonts) {
            const int pieceFrom = std::max(pieceStart, from);
            const int pieceTo = std::min(pieceStart + piece.length, to);
            if (pieceFrom < pieceTo) {
                QTextCharFormat format;
                format.setFont(piece.font, QTextCharFormat::FontPropertiesAll);
                // The joiner takes the format of what follows it.
                const int joiner = formats.isEmpty() ? 0 : lead;
                formats.append({pieceFrom - from + joiner, pieceTo - pieceFrom + lead - joiner,
                                format});
            }
            pieceStart += piece.length;
        }
        layout->setFormats(formats);
    }
    // Without the cache QTextLayout drops its glyphs at endLayout() and every paint shapes again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(unboundedLineWidth);
    layout->endLayout();
    return layout;
}

std::unique_ptr<QTextLayout> ShapedRun::layoutOf(const Segment &segment) const
{
    auto layout = makeLayout(segment.start, segment.end(), segment.lead);
    if (layout->lineCount() > 0)
        layout->lineAt(0).setPosition(QPointF(0, segment.lineY));
    return layout;
}

bool ShapedRun::keepGlyphs(Segment &segment)
{
    const QTextLine line = segment.layout->lineAt(0);
    const std::vector<qint32> carets = caretsOf(line, segment.shapedSize);
    if (carets.empty())
        return false;
    OneOrMore<Segment::GlyphSpan> spans;
    std::vector<qint32> indexes;
    std::vector<qint32> positions;
    for (const QGlyphRun &glyphs : segment.layout->glyphRuns()) {
        const QList<quint32> glyphIndexes = glyphs.glyphIndexes();
        const QList<QPointF> glyphPositions = glyphs.positions();
        if (glyphPositions.size() != glyphIndexes.size())
            return false;
        spans.push_back({sharedRawFont(glyphs.rawFont()), static_cast<int>(indexes.size()),
                         static_cast<int>(glyphIndexes.size()), glyphs.flags()});
        for (const quint32 index : glyphIndexes)
            indexes.push_back(static_cast<qint32>(index));
        for (const QPointF &position : glyphPositions) {
            const std::optional<qint32> x = fixedUnits(position.x());
            const std::optional<qint32> y = fixedUnits(position.y());
            if (!x || !y)
                return false;
            positions.push_back(*x);
            positions.push_back(*y);
        }
    }
    segment.spans = std::move(spans);
    segment.glyphCount = static_cast<int>(indexes.size());
    segment.data = std::make_unique<qint32[]>(indexes.size() + positions.size() + carets.size());
    qint32 *out = std::copy(indexes.begin(), indexes.end(), segment.data.get());
    out = std::copy(positions.begin(), positions.end(), out);
    std::copy(carets.begin(), carets.end(), out);
    segment.layout.reset();
    return true;
}

ShapedRun::ShapedRun(const QString &text, const std::vector<ShapingPiece> &pieces) : m_text(text)
{
    Q_ASSERT(!pieces.empty());
    for (const ShapingPiece &piece : pieces)
        m_fonts.push_back({piece.length, piece.style->font});

    double naturalAscent = 0.0;
    double naturalDescent = 0.0;
    const auto addRest = [&](int from, int to) {
        Segment segment;
        segment.start = from;
        segment.rest = to - from;
        segment.x = m_length;
        m_undrawnUnits += to - from;
        m_segments.push_back(std::move(segment));
    };
    const auto addShaped = [&](int from, int to) {
        Segment segment;
        segment.start = from;
        segment.lead = from > 0 ? 1 : 0;
        segment.layout = makeLayout(from, to, segment.lead);
        segment.shapedSize = static_cast<int>(segment.layout->text().size());
        segment.hasLine = segment.layout->lineCount() > 0;
        if (segment.hasLine) {
            const QTextLine line = segment.layout->lineAt(0);
            naturalAscent = std::max(naturalAscent, line.ascent());
            naturalDescent = std::max(naturalDescent, line.descent());
            segment.advance = line.horizontalAdvance();
        }
        segment.x = m_length;
        m_length += segment.advance;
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

    // Parts with different fonts share one baseline, at the largest ascent. Then each part keeps
    // its glyphs and carets; short ones let their layout go.
    for (auto &segment : m_segments) {
        if (segment.rest > 0 || !segment.hasLine)
            continue;
        QTextLine line = segment.layout->lineAt(0);
        segment.lineY = naturalAscent - line.ascent();
        line.setPosition(QPointF(0, segment.lineY));
        if (segment.shapedSize <= maxCompactUnits)
            keepGlyphs(segment);
    }
    for (auto &segment : m_segments) {
        if (segment.rest == 0 && !segment.hasLine)
            segment.layout.reset();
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
    std::size_t bytes = sizeof(ShapedRun) + std::size_t(m_text.size()) * sizeof(QChar)
                        + m_fonts.size() * sizeof(FontPiece);
    for (const auto &segment : m_segments) {
        bytes += sizeof(Segment) + segment.spans.size() * sizeof(Segment::GlyphSpan);
        if (segment.data)
            bytes += std::size_t(3 * segment.glyphCount + segment.shapedSize + 1) * sizeof(qint32);
        if (segment.layout)
            bytes += layoutBytes + std::size_t(segment.shapedSize) * bytesPerCodeUnit;
    }
    return bytes;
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
            if (segment.rest > 0)
                continue;
            const QPointF position = origin + QPointF(segment.x, 0);
            if (segment.layout) {
                segment.layout->draw(&painter, position);
                continue;
            }
            for (const Segment::GlyphSpan &span : segment.spans)
                painter.drawGlyphRun(position, segment.glyphRun(span, 0.0));
        }
        return;
    }
    // Several colours or an underline, from a layout made again. Each piece draws the whole
    // segment clipped to its own stretch of the run, so a glyph that two pieces share (a joined
    // tail, a ligature) takes each piece's colour on that piece's side; the layout's own
    // selection drawing would give it the colour of the piece that owns its cluster.
    for (const auto &segment : m_segments) {
        if (segment.rest > 0)
            continue;
        std::unique_ptr<QTextLayout> made;
        const QTextLayout &layout = segment.layout ? *segment.layout : *(made = layoutOf(segment));
        drawPiecesClipped(painter, layout, origin + QPointF(segment.x, 0), topLeft.y(),
                          segment.start - segment.lead, paint);
    }
}

void ShapedRun::drawPiecesClipped(QPainter &painter, const QTextLayout &layout, QPointF position,
                                  double top, int textOffset,
                                  const std::vector<PaintPiece> &paint) const
{
    if (layout.lineCount() == 0)
        return;
    const QTextLine line = layout.lineAt(0);
    const int length = static_cast<int>(layout.text().size());
    // Ink may reach past the run's ends and across the column: the outer pieces and the column
    // direction are not clipped.
    constexpr double reach = 1.0e5;
    for (const PaintPiece &piece : paint) {
        const int from = std::clamp(piece.start - textOffset, 0, length);
        const int to = std::clamp(piece.start + piece.length - textOffset, 0, length);
        if (from >= to)
            continue;
        const double x0 = line.cursorToX(from);
        const double x1 = line.cursorToX(to);
        const double left = std::min(x0, x1);
        const double right = std::max(x0, x1);
        if (piece.backgroundColor)
            painter.fillRect(QRectF(position.x() + left, top, right - left, m_thickness),
                             *piece.backgroundColor);
        painter.save();
        painter.setClipRect(QRectF(position.x() + (from == 0 ? -reach : left), top - reach,
                                   (to == length ? reach : right) - (from == 0 ? -reach : left),
                                   2 * reach),
                            Qt::IntersectClip);
        painter.setPen(piece.color);
        if (piece.underline) {
            QTextCharFormat format;
            format.setForeground(piece.color);
            format.setFontUnderline(true);
            layout.draw(&painter, position, {{0, length, format}});
        } else {
            layout.draw(&painter, position);
        }
        painter.restore();
    }
}

QList<QGlyphRun> ShapedRun::glyphRuns() const
{
    QList<QGlyphRun> runs;
    for (const auto &segment : m_segments) {
        if (segment.rest == 0)
            runs += segment.glyphRuns(segment.x);
    }
    return runs;
}

double ShapedRun::drawnEmBoxCentre() const
{
    if (std::isnan(m_drawnEmBoxCentre)) {
        double ascent = 0.0;
        double descent = 0.0;
        for (const auto &segment : m_segments) {
            if (segment.rest > 0)
                continue;
            for (const QGlyphRun &glyphs : segment.glyphRuns(0.0)) {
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
    return m_drawnEmBoxCentre;
}

double ShapedRun::centralBaseline() const
{
    if (std::isnan(m_centralBaseline)) {
        // The font the first part is shaped with: that of the first piece with any text.
        const FontPiece *first = &m_fonts.front();
        for (const FontPiece &piece : m_fonts) {
            if (piece.length > 0) {
                first = &piece;
                break;
            }
        }
        const QFont &font = first->font;
        const QFontMetricsF metrics(font);
        const double extent = metrics.ascent() + metrics.descent();
        const double em = font.pixelSize() > 0 ? font.pixelSize() : metrics.height();
        // The glyphs' baseline lies at m_ascent below the top edge (see draw()).
        m_centralBaseline = extent > 0.0
                                ? m_ascent - em * (metrics.ascent() - metrics.descent()) / (2 * extent)
                                : m_thickness / 2;
    }
    return m_centralBaseline;
}

double ShapedRun::lengthWithoutTrailingSpace() const
{
    if (std::isnan(m_lengthWithoutTrailingSpace)) {
        m_lengthWithoutTrailingSpace =
            m_text.endsWith(u' ') ? cursorToX(static_cast<int>(m_text.size()) - 1) : m_length;
    }
    return m_lengthWithoutTrailingSpace;
}

const ShapedRun::Segment &ShapedRun::segmentAt(int offset) const
{
    // The last segment that starts at or before the offset; the end of the text is in the last.
    const auto after = std::upper_bound(
        m_segments.begin(), m_segments.end(), offset,
        [](int value, const Segment &segment) { return value < segment.start; });
    return after == m_segments.begin() ? m_segments.front() : *std::prev(after);
}

double ShapedRun::cursorToX(int offset) const
{
    const Segment &segment = segmentAt(offset);
    if (segment.rest > 0 || !segment.hasLine)
        return segment.x;
    const int local = offset - segment.start + segment.lead;
    if (segment.layout)
        return segment.x + segment.layout->lineAt(0).cursorToX(local);
    // As QTextLine::cursorToX: offsets past either end go to that end.
    const int clamped = std::clamp(local, 0, segment.shapedSize);
    return segment.x + segment.caret(clamped);
}

std::vector<QRectF> ShapedRun::boxesForRange(int start, int end) const
{
    const int size = static_cast<int>(m_text.size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    if (start >= end || !m_segments.front().hasLine)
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
        [](double value, const Segment &segment) { return value < segment.x; });
    const Segment &segment = after == m_segments.begin() ? m_segments.front() : *std::prev(after);
    if (segment.rest > 0)
        return segment.end(); // only the run's end lies at or past a final rest
    if (!segment.hasLine)
        return segment.start;
    // A hit test is rare enough to shape the part again and ask its layout.
    std::unique_ptr<QTextLayout> made;
    const QTextLayout &layout = segment.layout ? *segment.layout : *(made = layoutOf(segment));
    const int cursor = layout.lineAt(0).xToCursor(x - segment.x, QTextLine::CursorBetweenCharacters);
    return segment.start + std::max(0, cursor - segment.lead);
}

} // namespace quilvane
