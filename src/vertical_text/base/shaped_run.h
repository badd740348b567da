#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace quilvane {

// Everything about a style that changes glyphs or metrics, ready for shaping. `signature`
// identifies it in the shaped-run cache; two styles with equal signatures shape alike.
struct ShapingStyle {
    QFont font;
    double lineHeight = 0.0; // target line height in pixels; 0 keeps the font's own
    QString signature;
};

// A piece of a run shaped with one style: `length` code units of the run's text.
struct ShapingPiece {
    int length = 0;
    const ShapingStyle *style = nullptr;
};

// How a piece of a run is painted: colours and decoration, which never change glyphs.
struct PaintPiece {
    int start = 0; // offset within the run's shaped text
    int length = 0;
    QColor color;
    std::optional<QColor> backgroundColor;
    bool underline = false;

    friend bool operator==(const PaintPiece &, const PaintPiece &) = default;
};

// One run of text shaped horizontally as a single line at unbounded width, kept with its
// glyphs so painting never shapes again. Immutable after construction; shared between
// paragraphs through ShapedRunCache.
class ShapedRun {
public:
    ShapedRun(const QString &text, const std::vector<ShapingPiece> &pieces);
    ShapedRun(const ShapedRun &) = delete;
    ShapedRun &operator=(const ShapedRun &) = delete;

    QString text() const { return m_layout.text(); }
    double length() const { return m_length; }       // advance along the column
    double thickness() const { return m_thickness; } // line height across the column
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    double unscaledAscent() const { return m_unscaledAscent; }
    double alphabeticBaseline() const { return m_ascent; }
    double ideographicBaseline() const { return m_ascent + m_descent; }
    // Distance from the run's top edge to the middle of the em box of the fonts that actually
    // draw its glyphs. The line's own ascent and descent come from the requested font even when a
    // fallback (a CJK font for an ideograph) draws every glyph, so they cannot centre an upright
    // character in its place.
    double drawnEmBoxCentre() const;
    // Distance from the run's top edge to its central baseline: the middle of the em box of its
    // first font, the font's ascent and descent scaled to add up to one em (as vertical layout
    // on the web centres text on its side). Upright characters in a column stand on it.
    double centralBaseline() const;
    // The length without a space that ends the run (the whole length without one).
    double lengthWithoutTrailingSpace() const;

    // Draws with the run's top-left corner at `topLeft` in the painter's current frame.
    void draw(QPainter &painter, QPointF topLeft, const std::vector<PaintPiece> &paint) const;
    // Boxes of [start, end) relative to the run's top-left corner; empty when nothing is covered.
    std::vector<QRectF> boxesForRange(int start, int end) const;
    // The offset in the run's text nearest to `x` along the run.
    int offsetForX(double x) const;

    // The glyphs as shaped, for checks of font choice and shaping.
    QList<QGlyphRun> glyphRuns() const { return m_layout.glyphRuns(); }

private:
    QTextLayout m_layout;
    double m_length = 0.0;
    double m_thickness = 0.0;
    double m_ascent = 0.0;
    double m_descent = 0.0;
    double m_unscaledAscent = 0.0;
    double m_glyphShift = 0.0; // how far a changed line height moves the glyphs down
    mutable std::optional<double> m_drawnEmBoxCentre; // found on first use: only upright runs ask
    mutable std::optional<double> m_centralBaseline;  // found on first use: only mixed columns ask
    mutable std::optional<double> m_lengthWithoutTrailingSpace; // found on first use, then shared
};

} // namespace quilvane
