#pragma once

#include "vertical_text/base/one_or_more.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSharedData>
#include <QString>
#include <QStringView>
#include <QTextLayout>

#include <cstddef>
#include <limits>
#include <memory>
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
//
// A grapheme cluster longer than maxClusterUnits code units (a letter with thousands of
// combining marks) is shaped and drawn with its first maxClusterUnits units only: the shaper's
// cost per mark grows with the size of the cluster, and the marks past those would only pile
// up on the same spot. The rest of the cluster stays in the text with no width of its own, and
// the text after it is shaped in a layout of its own that joins on as before.
//
// Runs count their own references (ShapedRunPointer): a paragraph of a large text holds tens of
// thousands of them, and a compact run's glyphs lie in the same allocation as the run.
class ShapedRun;
using ShapedRunPointer = QExplicitlySharedDataPointer<const ShapedRun>;

class ShapedRun : public QSharedData {
public:
    static constexpr int maxClusterUnits = 64;
    // A shaped part longer than this keeps the QTextLayout it was shaped in (see Segment).
    static constexpr int maxCompactUnits = 256;

    // The run shaped from `text` in `pieces`, whose lengths add up to the text's length.
    static ShapedRunPointer make(const QString &text, const std::vector<ShapingPiece> &pieces);

    ~ShapedRun();
    ShapedRun(const ShapedRun &) = delete;
    ShapedRun &operator=(const ShapedRun &) = delete;
    // make() allocates the run and its glyphs in one piece of memory, which this frees.
    static void operator delete(void *run) { ::operator delete(run); }

    QString text() const { return textView().toString(); }
    // The text without a copy, valid while the run lives.
    QStringView textView() const;
    double length() const { return m_length; }             // advance along the column
    double thickness() const { return m_face->thickness; } // line height across the column
    double ascent() const { return m_face->ascent; }
    double descent() const { return m_face->descent; }
    double unscaledAscent() const { return m_face->unscaledAscent; }
    double alphabeticBaseline() const { return ascent(); }
    double ideographicBaseline() const { return ascent() + descent(); }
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
    // Where the caret before `offset` in the run's text stands along the run, as
    // QTextLine::cursorToX answers: offsets past either end go to that end.
    double cursorToX(int offset) const;

    // The glyphs as shaped, for checks of font choice and shaping, positioned along the run.
    QList<QGlyphRun> glyphRuns() const;
    // Code units of overlong clusters past their first maxClusterUnits: kept in the text,
    // neither shaped nor drawn. 0 for every other run.
    int undrawnUnits() const { return m_general ? m_general->undrawnUnits : 0; }

    // The memory the run holds, estimated: the text, the glyphs with their positions, the
    // carets, and for a part kept as a layout the layout (measured with Qt 6.4 on Linux: about
    // 1 KiB per layout and 40 bytes per code unit).
    std::size_t memoryBytes() const;

private:
    // What many runs have in common: the font they are shaped with, the font that draws their
    // glyphs, and their metrics. Runs shaped alike share one.
    struct Face : QSharedData {
        QFont font;         // of the first piece with text
        QRawFont drawnFont; // the font that draws every glyph of a compact run
        QGlyphRun::GlyphRunFlags flags;
        double thickness = 0.0;
        double ascent = 0.0;
        double descent = 0.0;
        double unscaledAscent = 0.0;
        double glyphShift = 0.0; // how far a changed line height moves the glyphs down
        // Found on first use (NaN until then): only upright runs ask for the first, only mixed
        // columns for the second.
        mutable double drawnEmBoxCentre = std::numeric_limits<double>::quiet_NaN();
        mutable double centralBaseline = std::numeric_limits<double>::quiet_NaN();

        bool sameAs(const Face &other) const;
    };
    struct FontPiece {
        int length = 0;
        QFont font;
    };
    // One part of the run, `x` along it: shaped in a layout of its own, or the undrawn rest of
    // an overlong cluster.
    // A part shaped after the rest of an overlong cluster begins with a zero width joiner (not part
    // of the run's text), so that its first letter joins the cluster's letter as it did before.
    //
    // A shaped part keeps only its glyphs (indexes, positions and the fonts that draw them) and the
    // caret position after each code unit. Its QTextLayout is made again on the rare calls that
    // need one (a hit test, painting with several colours or an underline), except for parts longer
    // than maxCompactUnits: finding their carets one by one would take time in the square of their
    // length, so they keep the layout they were shaped in.
    struct Segment {
        int start = 0;
        int rest = 0;       // > 0: the undrawn rest of a cluster, this many units, with no layout
        int lead = 0;       // 1 when the layout's text begins with that joiner
        int shapedSize = 0; // the layout's text, the joiner included
        double x = 0.0;     // along the run
        double advance = 0.0;
        double lineY = 0.0; // where the layout's line lies, so that all parts share one baseline
        bool hasLine = false;
        // The glyphs, relative to the layout's origin: runs of glyphs drawn with one font, and the
        // index and position (x and y, in 1/64 pixel as Qt computes them) of each.
        struct GlyphSpan {
            QRawFont font;
            int first = 0;
            int count = 0;
            QGlyphRun::GlyphRunFlags flags;
        };
        // In one block: the glyph indexes, the glyph positions (x, y), and the caret position
        // (QTextLine::cursorToX) of each layout offset. Null while the segment keeps its layout.
        OneOrMore<GlyphSpan> spans;
        int glyphCount = 0;
        std::unique_ptr<qint32[]> data;

        quint32 glyphIndex(int glyph) const { return static_cast<quint32>(data[glyph]); }
        QPointF glyphPosition(int glyph, double dx) const
        {
            const qint32 *position = data.get() + glyphCount + 2 * glyph;
            return QPointF(position[0] / 64.0 + dx, position[1] / 64.0);
        }
        double caret(int offset) const { return data[3 * glyphCount + offset] / 64.0; }
        std::unique_ptr<QTextLayout> layout; // kept only while shaping and for long parts

        int end() const { return start + (rest > 0 ? rest : shapedSize - lead); }

        QGlyphRun glyphRun(const GlyphSpan &span, double dx) const;
        QList<QGlyphRun> glyphRuns(double dx) const;
    };
    // A run as shaped, in parts; runs that are not compact keep it.
    struct General {
        QString text;
        OneOrMore<FontPiece> fonts;  // the shaping pieces' fonts, to shape a part again
        OneOrMore<Segment> segments; // in text order, at least one
        int undrawnUnits = 0;
        mutable double drawnEmBoxCentre = std::numeric_limits<double>::quiet_NaN();

        const Segment &segmentAt(int offset) const;
    };
    // Most runs (a word in one font, drawn by one font, shaped short) are compact: their text,
    // glyph indexes, glyph x positions and carets lie in one block, in 16 bits each where they fit
    // (positions and carets in 1/64 pixel), and every glyph stands on one baseline.
    struct CompactForm {
        int size = 0; // code units
        int glyphCount = 0;
        qint32 baseline = 0;        // every glyph stands on it, in 1/64 pixel
        bool wideIndexes = false;   // 32-bit glyph indexes
        bool widePositions = false; // 32-bit positions and carets

        // The parts of the block: text, glyph indexes, x positions, carets.
        std::size_t glyphIndexesOffset() const { return std::size_t(size) * sizeof(char16_t); }
        std::size_t positionsOffset() const;
        std::size_t caretsOffset() const;
        std::size_t bytes() const;
    };
    // A run as shaped, before it is kept in its final form.
    struct Shaped;

    ShapedRun(Shaped &&shaped, const std::optional<CompactForm> &compact);
    // The run of `shaped`, compact when it can be, in one allocation with its compact block.
    static ShapedRunPointer allocate(Shaped &&shaped);
    // Shapes `text` in `pieces` into parts.
    static Shaped shapeParts(const QString &text, const std::vector<ShapingPiece> &pieces);
    // Sets the face's fonts from the pieces' fonts and the glyphs' fonts.
    static void setFaceFonts(Shaped &shaped);
    // The compact form `general` has; nullopt when it has none.
    static std::optional<CompactForm> compactFormOf(const General &general);
    // Writes the compact block of `general` after the run.
    void writeCompact(const General &general);
    const std::byte *compactBlock() const { return reinterpret_cast<const std::byte *>(this + 1); }

    // A layout of [from, to) of `text` shaped with `fonts`, with a leading joiner when `lead`.
    static std::unique_ptr<QTextLayout>
    makeLayout(const QString &text, const OneOrMore<FontPiece> &fonts, int from, int to, int lead);
    // The segment's layout made again, its line where the run had it.
    std::unique_ptr<QTextLayout> layoutOf(const Segment &segment) const;
    // The whole text of a compact run in a layout.
    std::unique_ptr<QTextLayout> compactLayout() const;
    // Draws `layout` (a segment's text from `textOffset` on, at `position`) once per piece,
    // clipped to the piece's stretch, over its background from `top` across the run.
    void drawPiecesClipped(QPainter &painter, const QTextLayout &layout, QPointF position,
                           double top, int textOffset, const std::vector<PaintPiece> &paint) const;
    // Takes the glyphs of the segment's layout; false when they cannot be kept exactly.
    static bool keepGlyphs(Segment &segment);
    // The face equal to `face` that runs already share, or a new one.
    static QExplicitlySharedDataPointer<const Face> sharedFace(const Face &face);

    quint32 compactGlyphIndex(int glyph) const;
    qint32 compactPosition(int glyph) const;
    qint32 compactCaret(int offset) const;
    QGlyphRun compactGlyphRun() const;

    CompactForm m_compact; // of a compact run, whose block follows the run in memory
    double m_length = 0.0;
    QExplicitlySharedDataPointer<const Face> m_face;
    std::unique_ptr<General> m_general; // null for a compact run
};

} // namespace quilvane
