#include "vertical_text/base/shaped_run.h"

#include "vertical_text/base/direct_shaper.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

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

// Whether `font` is the font of empty boxes Qt draws with when no installed font supports a
// character's script (Qt asks for OpenType support of some scripts, Thaana among them, that the
// fonts which have the letters lack). It comes from no font file: it has no size of its own, no
// font tables and no family.
bool isBoxFont(const QRawFont &font)
{
    return font.isValid() && font.pixelSize() <= 0 && font.fontTable("head").isEmpty();
}

// The family of `font`, or an empty string for the box font: QRawFont::familyName() reads past
// the empty list of families that font has.
QString familyOf(const QRawFont &font)
{
    return font.isValid() && !isBoxFont(font) ? font.familyName() : QString();
}

// Draws `glyphs` at `origin`. Qt draws the glyphs of the box font in an unrotated frame, away from
// the column when the painter is rotated, so their boxes are drawn here: an outline of each
// glyph's advance from the baseline to the ascent, in the pen's colour.
void drawGlyphs(QPainter &painter, QPointF origin, const QGlyphRun &glyphs)
{
    const QRawFont font = glyphs.rawFont();
    if (!isBoxFont(font)) {
        painter.drawGlyphRun(origin, glyphs);
        return;
    }
    const QList<QPointF> positions = glyphs.positions();
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs.glyphIndexes());
    const double ascent = font.ascent();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    QPen pen = painter.pen();
    pen.setWidthF(1.0);
    painter.setPen(pen);
    for (qsizetype i = 0; i < positions.size() && i < advances.size(); ++i) {
        const QPointF corner = origin + positions[i] - QPointF(0, ascent);
        painter.drawRect(QRectF(corner, QSizeF(advances[i].x(), ascent)).adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

// `runs` in the order of their first glyphs along the line. QTextLine::glyphRuns() gives them in
// an order that depends on where the font engines lie in memory, which differs from thread to
// thread (and from process to process); runs shaped anywhere must keep and draw their glyphs
// alike.
QList<QGlyphRun> inPositionOrder(QList<QGlyphRun> runs)
{
    if (runs.size() < 2)
        return runs;
    const auto key = [](const QGlyphRun &run) {
        const QList<QPointF> positions = run.positions();
        const QPointF first = positions.isEmpty() ? QPointF() : positions.front();
        const QRawFont font = run.rawFont();
        return std::make_tuple(positions.isEmpty(), first.x(), first.y(), familyOf(font),
                               font.styleName(), font.pixelSize(), run.glyphIndexes().value(0));
    };
    using Key = decltype(key(runs.front()));
    std::vector<std::pair<Key, qsizetype>> keys;
    keys.reserve(std::size_t(runs.size()));
    for (qsizetype i = 0; i < runs.size(); ++i)
        keys.emplace_back(key(runs.at(i)), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QGlyphRun> ordered;
    ordered.reserve(runs.size());
    for (const auto &entry : keys)
        ordered.append(runs.at(entry.second));
    return ordered;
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

// Whether `c` is a control character that Qt shapes with whichever font happens to be loaded:
// fontconfig leaves C0 controls out of every font's character set, so Qt never loads a fallback
// font for them, yet a fallback font already loaded that maps them (Noto Sans Symbols2 draws
// each as its control picture) is used. NUL too: it takes the advance of whatever font shapes
// its neighbours, and which one that is can change with the fonts loaded so far. Tab, line
// feed, form feed and carriage return are spaces or line breaks to Qt, whatever is loaded.
bool isUnsteadyControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 && u != u'\t' && u != u'\n' && u != 0x0C && u != u'\r';
}

// `text` with each such control replaced by a character every font lists truly, keeping its one
// code unit, so that the control looks the same whatever was shaped before: NUL by a zero width
// space (it draws nothing and takes no room), the others by their pictures (U+2401 for U+0001).
QString withControlPictures(QString text)
{
    if (std::none_of(text.cbegin(), text.cend(), isUnsteadyControl))
        return text;
    for (QChar &c : text) {
        if (c.unicode() == 0)
            c = QChar(0x200B);
        else if (isUnsteadyControl(c))
            c = QChar(char16_t(0x2400 + c.unicode()));
    }
    return text;
}

} // namespace

std::unique_ptr<QTextLayout> ShapedRun::makeLayout(const QString &text,
                                                   const OneOrMore<FontPiece> &fonts, int from,
                                                   int to, int lead)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    auto layout = std::make_unique<QTextLayout>();
    layout->setText(withControlPictures(to - from == text.size()
                                            ? text
                                            : (lead ? QStringLiteral("\u200D") : QString())
                                                  + text.mid(from, to - from)));
    // The first piece that reaches into this part gives its font.
    int pieceStart = 0;
    const FontPiece *first = &fonts.front();
    for (const FontPiece &piece : fonts) {
        if (pieceStart + piece.length > from) {
            first = &piece;
            break;
        }
        pieceStart += piece.length;
    }
    layout->setFont(first->font);
    layout->setTextOption(option);
    if (fonts.size() > 1) {
        QList<QTextLayout::FormatRange> formats;
        pieceStart = 0;
        for (const FontPiece &piece : fonts) {
            const int pieceFrom = std::max(pieceStart, from);
            const int pieceTo = std::min(pieceStart + piece.length, to);
            if (pieceFrom < pieceTo) {
                QTextCharFormat format;
                format.setFont(piece.font, QTextCharFormat::FontPropertiesAll);
                // The joiner takes the format of what follows it.
                const int joiner = formats.isEmpty() ? 0 : lead;
                formats.append(
                    {pieceFrom - from + joiner, pieceTo - pieceFrom + lead - joiner, format});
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
    auto layout =
        makeLayout(m_general->text, m_general->fonts, segment.start, segment.end(), segment.lead);
    if (layout->lineCount() > 0)
        layout->lineAt(0).setPosition(QPointF(0, segment.lineY));
    return layout;
}

std::unique_ptr<QTextLayout> ShapedRun::compactLayout() const
{
    OneOrMore<FontPiece> fonts;
    fonts.push_back({m_compact.size, m_face->font});
    return makeLayout(text(), fonts, 0, m_compact.size, 0);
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
    for (const QGlyphRun &glyphs : inPositionOrder(segment.layout->glyphRuns())) {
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

struct ShapedRun::Shaped {
    General general;
    Face face;
    double length = 0.0;
};

ShapedRunPointer ShapedRun::make(const QString &text, const std::vector<ShapingPiece> &pieces)
{
    return allocate(shapeParts(text, pieces));
}

ShapedRunPointer ShapedRun::allocate(Shaped &&shaped)
{
    const std::optional<CompactForm> compact = compactFormOf(shaped.general);
    void *memory = ::operator new(sizeof(ShapedRun) + (compact ? compact->bytes() : 0));
    try {
        return ShapedRunPointer(new (memory) ShapedRun(std::move(shaped), compact));
    } catch (...) {
        ::operator delete(memory);
        throw;
    }
}

ShapedRun::ShapedRun(Shaped &&shaped, const std::optional<CompactForm> &compact)
    : m_length(shaped.length), m_face(sharedFace(shaped.face))
{
    if (compact) {
        m_compact = *compact;
        writeCompact(shaped.general);
    } else {
        m_general = std::make_unique<General>(std::move(shaped.general));
    }
}

ShapedRun::Shaped ShapedRun::shapeParts(const QString &text,
                                        const std::vector<ShapingPiece> &pieces)
{
    Q_ASSERT(!pieces.empty());
    Shaped shaped;
    General &general = shaped.general;
    double &length = shaped.length;
    general.text = text;
    for (const ShapingPiece &piece : pieces)
        general.fonts.push_back({piece.length, piece.style->font});

    double naturalAscent = 0.0;
    double naturalDescent = 0.0;
    const auto addRest = [&](int from, int to) {
        Segment segment;
        segment.start = from;
        segment.rest = to - from;
        segment.x = length;
        general.undrawnUnits += to - from;
        general.segments.push_back(std::move(segment));
    };
    // A whole run in one style, drawn by one font, is shaped by HarfBuzz directly.
    const auto addDirect = [&]() {
        if (pieces.size() != 1 || text.size() > maxCompactUnits)
            return false;
        std::optional<DirectShapedRun> direct = DirectShaper::shape(text, *pieces.front().style);
        if (!direct)
            return false;
        Segment segment;
        segment.shapedSize = static_cast<int>(text.size());
        segment.hasLine = true;
        segment.advance = direct->advance / 64.0;
        segment.spans.push_back(
            {sharedRawFont(direct->font), 0, direct->glyphCount, direct->flags});
        segment.glyphCount = direct->glyphCount;
        segment.data = std::make_unique<qint32[]>(direct->data.size());
        std::copy(direct->data.begin(), direct->data.end(), segment.data.get());
        naturalAscent = direct->ascent / 64.0;
        naturalDescent = direct->descent / 64.0;
        length = segment.advance;
        general.segments.push_back(std::move(segment));
        return true;
    };
    const auto addShaped = [&](int from, int to) {
        Segment segment;
        segment.start = from;
        segment.lead = from > 0 ? 1 : 0;
        segment.layout = makeLayout(general.text, general.fonts, from, to, segment.lead);
        segment.shapedSize = static_cast<int>(segment.layout->text().size());
        segment.hasLine = segment.layout->lineCount() > 0;
        if (segment.hasLine) {
            const QTextLine line = segment.layout->lineAt(0);
            naturalAscent = std::max(naturalAscent, line.ascent());
            naturalDescent = std::max(naturalDescent, line.descent());
            segment.advance = line.horizontalAdvance();
        }
        segment.x = length;
        length += segment.advance;
        general.segments.push_back(std::move(segment));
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
    const bool direct = rests.empty() && addDirect();
    if (!direct && (start < text.size() || rests.empty()))
        addShaped(start, static_cast<int>(text.size()));

    // Parts with different fonts share one baseline, at the largest ascent. Then each part keeps
    // its glyphs and carets; short ones let their layout go.
    for (auto &segment : general.segments) {
        if (segment.rest > 0 || !segment.hasLine || !segment.layout)
            continue;
        QTextLine line = segment.layout->lineAt(0);
        segment.lineY = naturalAscent - line.ascent();
        line.setPosition(QPointF(0, segment.lineY));
        if (segment.shapedSize <= maxCompactUnits)
            keepGlyphs(segment);
    }
    for (auto &segment : general.segments) {
        if (segment.rest == 0 && !segment.hasLine)
            segment.layout.reset();
    }

    setFaceFonts(shaped);
    Face &face = shaped.face;
    const double naturalHeight = naturalAscent + naturalDescent;
    face.unscaledAscent = naturalAscent;
    double lineHeight = 0.0;
    for (const ShapingPiece &piece : pieces)
        lineHeight = std::max(lineHeight, piece.style->lineHeight);
    if (lineHeight > 0.0 && naturalHeight > 0.0) {
        // A set line height scales ascent and descent alike; the glyphs keep their baseline.
        face.ascent = naturalAscent * lineHeight / naturalHeight;
        face.descent = naturalDescent * lineHeight / naturalHeight;
        face.thickness = lineHeight;
        face.glyphShift = face.ascent - naturalAscent;
    } else {
        face.ascent = naturalAscent;
        face.descent = naturalDescent;
        face.thickness = naturalHeight;
    }
    return shaped;
}

void ShapedRun::setFaceFonts(Shaped &shaped)
{
    const General &general = shaped.general;
    Face &face = shaped.face;
    // The font the first part is shaped with: that of the first piece with any text.
    face.font = general.fonts.front().font;
    for (const FontPiece &piece : general.fonts) {
        if (piece.length > 0) {
            face.font = piece.font;
            break;
        }
    }
    const Segment &first = general.segments.front();
    if (general.segments.size() == 1 && first.data && first.spans.size() == 1) {
        face.drawnFont = first.spans.front().font;
        face.flags = first.spans.front().flags;
    }
}

std::optional<ShapedRun::CompactForm> ShapedRun::compactFormOf(const General &general)
{
    if (general.fonts.size() != 1 || general.segments.size() != 1)
        return std::nullopt;
    const Segment &segment = general.segments.front();
    if (segment.rest > 0 || segment.lead != 0 || !segment.hasLine || !segment.data
        || segment.spans.size() != 1 || segment.shapedSize != general.text.size())
        return std::nullopt;
    const int glyphs = segment.glyphCount;
    const int size = segment.shapedSize;
    const qint32 baseline = glyphs > 0 ? segment.data[glyphs + 1] : 0;
    bool wideIndexes = false;
    bool widePositions = false;
    const auto fitsShort = [](qint32 value) {
        return value >= std::numeric_limits<qint16>::min()
               && value <= std::numeric_limits<qint16>::max();
    };
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        const qint32 *position = segment.data.get() + glyphs + 2 * glyph;
        if (position[1] != baseline)
            return std::nullopt; // a glyph raised or lowered on its own
        wideIndexes = wideIndexes || segment.glyphIndex(glyph) > 0xFFFF;
        widePositions = widePositions || !fitsShort(position[0]);
    }
    const qint32 *carets = segment.data.get() + 3 * glyphs;
    for (int offset = 0; offset <= size; ++offset)
        widePositions = widePositions || !fitsShort(carets[offset]);

    return CompactForm{size, glyphs, baseline, wideIndexes, widePositions};
}

void ShapedRun::writeCompact(const General &general)
{
    const Segment &segment = general.segments.front();
    const int glyphs = m_compact.glyphCount;
    const int size = m_compact.size;
    const bool wideIndexes = m_compact.wideIndexes;
    const bool widePositions = m_compact.widePositions;
    const qint32 *carets = segment.data.get() + 3 * glyphs;
    std::byte *block = reinterpret_cast<std::byte *>(this + 1);
    std::memcpy(block, general.text.constData(), std::size_t(size) * sizeof(char16_t));
    const auto write = [](std::byte *at, qint64 value, bool wide) {
        if (wide) {
            const qint32 word = static_cast<qint32>(value);
            std::memcpy(at, &word, sizeof word);
            return at + sizeof word;
        }
        const qint16 half = static_cast<qint16>(value);
        std::memcpy(at, &half, sizeof half);
        return at + sizeof half;
    };
    std::byte *out = block + m_compact.glyphIndexesOffset();
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        const quint32 index = segment.glyphIndex(glyph);
        out = write(out, qint64(index), wideIndexes); // 16 bits keep the index's low half
    }
    for (int glyph = 0; glyph < glyphs; ++glyph)
        out = write(out, segment.data[glyphs + 2 * glyph], widePositions);
    for (int offset = 0; offset <= size; ++offset)
        out = write(out, carets[offset], widePositions);
    Q_ASSERT(out == block + m_compact.bytes());
}

std::size_t ShapedRun::CompactForm::positionsOffset() const
{
    return glyphIndexesOffset()
           + std::size_t(glyphCount) * (wideIndexes ? sizeof(quint32) : sizeof(quint16));
}

std::size_t ShapedRun::CompactForm::caretsOffset() const
{
    return positionsOffset()
           + std::size_t(glyphCount) * (widePositions ? sizeof(qint32) : sizeof(qint16));
}

std::size_t ShapedRun::CompactForm::bytes() const
{
    return caretsOffset()
           + std::size_t(size + 1) * (widePositions ? sizeof(qint32) : sizeof(qint16));
}

namespace {

template <typename T>
T readAt(const std::byte *block, std::size_t offset, int index)
{
    T value;
    std::memcpy(&value, block + offset + std::size_t(index) * sizeof(T), sizeof value);
    return value;
}

} // namespace

quint32 ShapedRun::compactGlyphIndex(int glyph) const
{
    const std::size_t offset = m_compact.glyphIndexesOffset();
    return m_compact.wideIndexes ? readAt<quint32>(compactBlock(), offset, glyph)
                                 : readAt<quint16>(compactBlock(), offset, glyph);
}

qint32 ShapedRun::compactPosition(int glyph) const
{
    const std::size_t offset = m_compact.positionsOffset();
    return m_compact.widePositions ? readAt<qint32>(compactBlock(), offset, glyph)
                                   : readAt<qint16>(compactBlock(), offset, glyph);
}

qint32 ShapedRun::compactCaret(int offset) const
{
    const std::size_t at = m_compact.caretsOffset();
    return m_compact.widePositions ? readAt<qint32>(compactBlock(), at, offset)
                                   : readAt<qint16>(compactBlock(), at, offset);
}

QGlyphRun ShapedRun::compactGlyphRun() const
{
    QList<quint32> indexes(m_compact.glyphCount);
    QList<QPointF> positions(m_compact.glyphCount);
    const double y = m_compact.baseline / 64.0;
    for (int i = 0; i < m_compact.glyphCount; ++i) {
        indexes[i] = compactGlyphIndex(i);
        positions[i] = QPointF(compactPosition(i) / 64.0, y);
    }
    QGlyphRun run;
    run.setRawFont(m_face->drawnFont);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    run.setFlags(m_face->flags);
    return run;
}

QStringView ShapedRun::textView() const
{
    if (m_general)
        return m_general->text;
    return QStringView(reinterpret_cast<const char16_t *>(compactBlock()), m_compact.size);
}

ShapedRun::~ShapedRun() = default;

bool ShapedRun::Face::sameAs(const Face &other) const
{
    return thickness == other.thickness && ascent == other.ascent && descent == other.descent
           && unscaledAscent == other.unscaledAscent && glyphShift == other.glyphShift
           && flags == other.flags && drawnFont == other.drawnFont && font == other.font;
}

QExplicitlySharedDataPointer<const ShapedRun::Face> ShapedRun::sharedFace(const Face &face)
{
    // Few faces are in use at once (one per font, size and line height, mostly); the one found
    // last is asked first, as runs come in text order.
    constexpr std::size_t maxUnusedFaces = 64;
    thread_local std::vector<QExplicitlySharedDataPointer<const Face>> faces;
    thread_local std::size_t lastFound = 0;
    if (lastFound < faces.size() && faces[lastFound]->sameAs(face))
        return faces[lastFound];
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->sameAs(face)) {
            lastFound = i;
            return faces[i];
        }
    }
    if (faces.size() >= maxUnusedFaces) {
        // Only this list holds a face no run uses any more.
        std::erase_if(faces, [](const auto &known) { return known->ref.loadRelaxed() == 1; });
    }
    faces.emplace_back(new Face(face));
    lastFound = faces.size() - 1;
    return faces.back();
}

QGlyphRun ShapedRun::Segment::glyphRun(const GlyphSpan &span, double dx) const
{
    QList<quint32> indexes(span.count);
    QList<QPointF> positions(span.count);
    for (int i = 0; i < span.count; ++i) {
        indexes[i] = glyphIndex(span.first + i);
        positions[i] = glyphPosition(span.first + i, dx);
    }
    QGlyphRun run;
    run.setRawFont(span.font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    run.setFlags(span.flags);
    return run;
}

QList<QGlyphRun> ShapedRun::Segment::glyphRuns(double dx) const
{
    if (layout) {
        QList<QGlyphRun> runs = layout->glyphRuns();
        if (dx != 0.0) {
            for (QGlyphRun &glyphs : runs) {
                QList<QPointF> positions = glyphs.positions();
                for (QPointF &position : positions)
                    position.rx() += dx;
                glyphs.setPositions(positions);
            }
        }
        return runs;
    }
    QList<QGlyphRun> runs;
    for (const GlyphSpan &span : spans)
        runs.append(glyphRun(span, dx));
    return runs;
}

std::size_t ShapedRun::memoryBytes() const
{
    std::size_t bytes = sizeof(ShapedRun);
    if (!m_general)
        return bytes + m_compact.bytes();
    bytes += sizeof(General) + std::size_t(m_general->text.size()) * sizeof(QChar)
             + m_general->fonts.size() * sizeof(FontPiece);
    for (const auto &segment : m_general->segments) {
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
    const QPointF origin = topLeft + QPointF(0, m_face->glyphShift);
    if (paint.size() == 1 && !paint.front().underline) {
        // One colour over the whole run: the pen carries it, no second pass over the glyphs.
        const PaintPiece &piece = paint.front();
        if (piece.backgroundColor)
            painter.fillRect(QRectF(topLeft, QSizeF(m_length, thickness())),
                             *piece.backgroundColor);
        painter.setPen(piece.color);
        if (!m_general) {
            drawGlyphs(painter, origin, compactGlyphRun());
            return;
        }
        for (const auto &segment : m_general->segments) {
            if (segment.rest > 0)
                continue;
            const QPointF position = origin + QPointF(segment.x, 0);
            if (segment.layout) {
                segment.layout->draw(&painter, position);
                continue;
            }
            for (const Segment::GlyphSpan &span : segment.spans)
                drawGlyphs(painter, position, segment.glyphRun(span, 0.0));
        }
        return;
    }
    // Several colours or an underline, from a layout made again. Each piece draws the whole
    // segment clipped to its own stretch of the run, so a glyph that two pieces share (a joined
    // tail, a ligature) takes each piece's colour on that piece's side; the layout's own
    // selection drawing would give it the colour of the piece that owns its cluster.
    if (!m_general) {
        const std::unique_ptr<QTextLayout> layout = compactLayout();
        drawPiecesClipped(painter, *layout, origin, topLeft.y(), 0, paint);
        return;
    }
    for (const auto &segment : m_general->segments) {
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
            painter.fillRect(QRectF(position.x() + left, top, right - left, thickness()),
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
    if (!m_general)
        return {compactGlyphRun()};
    QList<QGlyphRun> runs;
    for (const auto &segment : m_general->segments) {
        if (segment.rest == 0)
            runs += segment.glyphRuns(segment.x);
    }
    return runs;
}

double ShapedRun::drawnEmBoxCentre() const
{
    double &known = m_general ? m_general->drawnEmBoxCentre : m_face->drawnEmBoxCentre;
    if (!std::isnan(known))
        return known;
    double ascent = 0.0;
    double descent = 0.0;
    if (!m_general) {
        ascent = m_face->drawnFont.ascent();
        descent = m_face->drawnFont.descent();
    } else {
        for (const auto &segment : m_general->segments) {
            if (segment.rest > 0)
                continue;
            for (const QGlyphRun &glyphs : segment.glyphRuns(0.0)) {
                const QRawFont font = glyphs.rawFont();
                ascent = std::max(ascent, font.ascent());
                descent = std::max(descent, font.descent());
            }
        }
    }
    if (ascent + descent <= 0.0) {
        ascent = m_face->ascent;
        descent = m_face->descent;
    }
    // The glyphs' baseline lies at the run's ascent below its top edge (see draw()).
    known = m_face->ascent + (descent - ascent) / 2;
    return known;
}

double ShapedRun::centralBaseline() const
{
    if (std::isnan(m_face->centralBaseline)) {
        const QFont &font = m_face->font;
        const QFontMetricsF metrics(font);
        const double extent = metrics.ascent() + metrics.descent();
        const double em = font.pixelSize() > 0 ? font.pixelSize() : metrics.height();
        // The glyphs' baseline lies at the run's ascent below its top edge (see draw()).
        m_face->centralBaseline =
            extent > 0.0
                ? m_face->ascent - em * (metrics.ascent() - metrics.descent()) / (2 * extent)
                : m_face->thickness / 2;
    }
    return m_face->centralBaseline;
}

double ShapedRun::lengthWithoutTrailingSpace() const
{
    const QStringView text = textView();
    return text.endsWith(u' ') ? cursorToX(static_cast<int>(text.size()) - 1) : m_length;
}

const ShapedRun::Segment &ShapedRun::General::segmentAt(int offset) const
{
    // The last segment that starts at or before the offset; the end of the text is in the last.
    const auto after =
        std::upper_bound(segments.begin(), segments.end(), offset,
                         [](int value, const Segment &segment) { return value < segment.start; });
    return after == segments.begin() ? segments.front() : *std::prev(after);
}

double ShapedRun::cursorToX(int offset) const
{
    // As QTextLine::cursorToX: offsets past either end go to that end.
    if (!m_general)
        return compactCaret(std::clamp(offset, 0, m_compact.size)) / 64.0;
    const Segment &segment = m_general->segmentAt(offset);
    if (segment.rest > 0 || !segment.hasLine)
        return segment.x;
    const int local = offset - segment.start + segment.lead;
    if (segment.layout)
        return segment.x + segment.layout->lineAt(0).cursorToX(local);
    const int clamped = std::clamp(local, 0, segment.shapedSize);
    return segment.x + segment.caret(clamped);
}

std::vector<QRectF> ShapedRun::boxesForRange(int start, int end) const
{
    const int size = static_cast<int>(textView().size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    if (start >= end || (m_general && !m_general->segments.front().hasLine))
        return {};
    const double x1 = cursorToX(start);
    const double x2 = cursorToX(end);
    return {QRectF(std::min(x1, x2), 0.0, std::abs(x2 - x1), thickness())};
}

int ShapedRun::offsetForX(double x) const
{
    // A hit test is rare enough to shape the part again and ask its layout.
    if (!m_general) {
        const std::unique_ptr<QTextLayout> layout = compactLayout();
        return std::max(0, layout->lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters));
    }
    // The segment that spans x; before the first or past the last, the nearest one.
    const auto &segments = m_general->segments;
    const auto after =
        std::upper_bound(segments.begin(), segments.end(), x,
                         [](double value, const Segment &segment) { return value < segment.x; });
    const Segment &segment = after == segments.begin() ? segments.front() : *std::prev(after);
    if (segment.rest > 0)
        return segment.end(); // only the run's end lies at or past a final rest
    if (!segment.hasLine)
        return segment.start;
    std::unique_ptr<QTextLayout> made;
    const QTextLayout &layout = segment.layout ? *segment.layout : *(made = layoutOf(segment));
    const int cursor =
        layout.lineAt(0).xToCursor(x - segment.x, QTextLine::CursorBetweenCharacters);
    return segment.start + std::max(0, cursor - segment.lead);
}

} // namespace quilvane
