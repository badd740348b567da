#include "vertical_text/base/shaped_run.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace quilvane {

namespace {

// Wide enough for any run; with NoWrap the whole text stays on one line regardless.
constexpr double unboundedLineWidth = 1.0e7;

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

} // namespace

ShapedRun::ShapedRun(const QString &text, const std::vector<ShapingPiece> &pieces)
{
    Q_ASSERT(!pieces.empty());
    m_layout.setText(text);
    m_layout.setFont(pieces.front().style->font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    m_layout.setTextOption(option);
    if (pieces.size() > 1) {
        QList<QTextLayout::FormatRange> formats;
        int start = 0;
        for (const ShapingPiece &piece : pieces) {
            QTextCharFormat format;
            format.setFont(piece.style->font, QTextCharFormat::FontPropertiesAll);
            formats.append({start, piece.length, format});
            start += piece.length;
        }
        m_layout.setFormats(formats);
    }
    // Without the cache QTextLayout drops its glyphs at endLayout() and every paint shapes again.
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(unboundedLineWidth);
        line.setPosition(QPointF(0, 0));
    }
    m_layout.endLayout();

    const double naturalAscent = line.isValid() ? line.ascent() : 0.0;
    const double naturalDescent = line.isValid() ? line.descent() : 0.0;
    const double naturalHeight = naturalAscent + naturalDescent;
    m_length = line.isValid() ? line.horizontalAdvance() : 0.0;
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

void ShapedRun::draw(QPainter &painter, QPointF topLeft, const std::vector<PaintPiece> &paint) const
{
    const QPointF origin = topLeft + QPointF(0, m_glyphShift);
    if (paint.size() == 1 && !paint.front().underline) {
        // One colour over the whole run: the pen carries it, no second pass over the glyphs.
        const PaintPiece &piece = paint.front();
        if (piece.backgroundColor)
            painter.fillRect(QRectF(topLeft, QSizeF(m_length, m_thickness)), *piece.backgroundColor);
        painter.setPen(piece.color);
        m_layout.draw(&painter, origin);
        return;
    }
    QList<QTextLayout::FormatRange> selections;
    for (const PaintPiece &piece : paint)
        selections.append({piece.start, piece.length, paintFormat(piece)});
    painter.setPen(paint.empty() ? QColor(Qt::black) : paint.front().color);
    m_layout.draw(&painter, origin, selections);
}

double ShapedRun::drawnEmBoxCentre() const
{
    if (!m_drawnEmBoxCentre) {
        double ascent = 0.0;
        double descent = 0.0;
        for (const QGlyphRun &glyphs : m_layout.glyphRuns()) {
            const QRawFont font = glyphs.rawFont();
            ascent = std::max(ascent, font.ascent());
            descent = std::max(descent, font.descent());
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
        const QFontMetricsF metrics(m_layout.font());
        const double extent = metrics.ascent() + metrics.descent();
        const double em = m_layout.font().pixelSize() > 0 ? m_layout.font().pixelSize()
                                                          : metrics.height();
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
        const QString text = m_layout.text();
        m_lengthWithoutTrailingSpace =
            text.endsWith(u' ') && m_layout.lineCount() > 0
                ? m_layout.lineAt(0).cursorToX(static_cast<int>(text.size()) - 1)
                : m_length;
    }
    return *m_lengthWithoutTrailingSpace;
}

std::vector<QRectF> ShapedRun::boxesForRange(int start, int end) const
{
    const int size = static_cast<int>(m_layout.text().size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    if (start >= end || m_layout.lineCount() == 0)
        return {};
    const QTextLine line = m_layout.lineAt(0);
    const double x1 = line.cursorToX(start);
    const double x2 = line.cursorToX(end);
    return {QRectF(std::min(x1, x2), 0.0, std::abs(x2 - x1), m_thickness)};
}

int ShapedRun::offsetForX(double x) const
{
    if (m_layout.lineCount() == 0)
        return 0;
    return m_layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

} // namespace quilvane
