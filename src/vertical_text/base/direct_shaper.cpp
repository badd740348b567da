#include "vertical_text/base/direct_shaper.h"

#include "vertical_text/base/shaped_run.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

namespace quilvane {

namespace {

// An hb_font_t on the tables of a QRawFont at its size, as Qt makes one for its font engine: the
// advances are the font's own (Qt's hinting and design-metrics choice), everything else comes
// from HarfBuzz's OpenType functions.
class HarfBuzzFont {
public:
    explicit HarfBuzzFont(QRawFont font) : m_raw(std::move(font))
    {
        hb_face_t *face = hb_face_create_for_tables(referenceTable, this, nullptr);
        hb_font_t *parent = hb_font_create(face);
        hb_face_destroy(face);
        hb_ot_font_set_funcs(parent);
        const int scale = static_cast<int>(std::lround(m_raw.pixelSize() * 64.0));
        // y grows downwards, as in Qt.
        hb_font_set_scale(parent, scale, -scale);
        const auto ppem = static_cast<unsigned>(m_raw.pixelSize());
        hb_font_set_ppem(parent, ppem, ppem);
        m_font = hb_font_create_sub_font(parent);
        hb_font_destroy(parent);
        hb_font_set_funcs(m_font, advanceFunctions(), this, nullptr);
    }
    ~HarfBuzzFont() { hb_font_destroy(m_font); }
    HarfBuzzFont(const HarfBuzzFont &) = delete;
    HarfBuzzFont &operator=(const HarfBuzzFont &) = delete;

    const QRawFont &raw() const { return m_raw; }
    hb_font_t *font() const { return m_font; }
    bool hasCharacter(char32_t c) const
    {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(m_font, c, &glyph) && glyph != 0;
    }

private:
    static hb_blob_t *referenceTable(hb_face_t *, hb_tag_t tag, void *data)
    {
        const auto *self = static_cast<const HarfBuzzFont *>(data);
        const char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
        auto *table = new QByteArray(self->m_raw.fontTable(name));
        if (table->isEmpty()) {
            delete table;
            return nullptr;
        }
        return hb_blob_create(table->constData(), static_cast<unsigned>(table->size()),
                              HB_MEMORY_MODE_READONLY, table,
                              [](void *blob) { delete static_cast<QByteArray *>(blob); });
    }

    static void advances(hb_font_t *, void *data, unsigned count, const hb_codepoint_t *glyphs,
                         unsigned glyphStride, hb_position_t *out, unsigned outStride, void *)
    {
        auto *self = static_cast<HarfBuzzFont *>(data);
        const auto *glyphBytes = reinterpret_cast<const char *>(glyphs);
        auto *outBytes = reinterpret_cast<char *>(out);
        for (unsigned i = 0; i < count; ++i) {
            const auto glyph =
                *reinterpret_cast<const hb_codepoint_t *>(glyphBytes + i * glyphStride);
            *reinterpret_cast<hb_position_t *>(outBytes + i * outStride) = self->advance(glyph);
        }
    }

    static hb_font_funcs_t *advanceFunctions()
    {
        static hb_font_funcs_t *const functions = [] {
            hb_font_funcs_t *made = hb_font_funcs_create();
            hb_font_funcs_set_glyph_h_advances_func(made, advances, nullptr, nullptr);
            hb_font_funcs_make_immutable(made);
            return made;
        }();
        return functions;
    }

    // The advance Qt's font engine gives `glyph`, in 1/64 pixel; kept per glyph.
    hb_position_t advance(hb_codepoint_t glyph)
    {
        if (glyph >= m_advances.size())
            m_advances.resize(std::size_t(glyph) + 1, unknownAdvance);
        hb_position_t &known = m_advances[glyph];
        if (known == unknownAdvance) {
            const QList<QPointF> advances =
                m_raw.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::SeparateAdvances);
            known = advances.isEmpty()
                        ? 0
                        : static_cast<hb_position_t>(std::lround(advances.front().x() * 64.0));
        }
        return known;
    }

    static constexpr hb_position_t unknownAdvance = std::numeric_limits<hb_position_t>::min();

    QRawFont m_raw;
    hb_font_t *m_font = nullptr;
    std::vector<hb_position_t> m_advances; // by glyph index
};

// Whether Qt gives `c` a layout or drawing of its own (tab stops, line and paragraph ends,
// hidden soft hyphens, inline objects, control pictures), or shapes it in a fallback font or an
// item of its own whatever the font has (surrogates of emoji and of other planes, emoji
// presentation and keycap marks).
bool isSpecialCharacter(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || c == 0x2028 || c == 0x2029
           || c == 0xFFFC || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFE0E || c == 0xFE0F
           || c == 0x20E3;
}

// Whether `c` would make Qt reorder the text or lay part of it out right to left.
bool isRightToLeftOrEmbedding(QChar c)
{
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// Whether `c` takes the font of the character before it in Qt's fallback (a mark, a joiner, a
// variation selector), so that it cannot begin a run or be looked at alone.
bool followsPreviousFont(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing || category == QChar::Other_Format;
}

// Whether Qt's script itemising lets `c` join the script item it stands in.
bool joinsAnyScript(QChar c)
{
    return c.script() <= QChar::Script_Common;
}

// Qt's layout of `text` in `font` as ShapedRun makes it: one line, no wrapping, left to right.
std::unique_ptr<QTextLayout> referenceLayout(const QString &text, const QFont &font)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(1.0e7);
    layout->endLayout();
    return layout;
}

qint32 toUnits(double value)
{
    return static_cast<qint32>(std::lround(value * 64.0));
}

// The font of the box Qt draws for characters no font has: no size of its own, no tables.
bool isBoxFont(const QRawFont &font)
{
    return !font.isValid() || font.pixelSize() <= 0 || font.fontTable("head").isEmpty();
}

// Line metrics of runs in one style and script drawn by one font.
struct LineOfFont {
    int font = -1;
    qint32 ascent = 0;
    qint32 descent = 0;
    QGlyphRun::GlyphRunFlags flags;
};

// What was found for one style and script: the font that draws each character (-1: a run with
// the character is laid out by QTextLayout), and the line metrics of each such font.
struct StyleScript {
    QString signature;
    QChar::Script script = QChar::Script_Common;
    QChar representative; // a character of the script, before others in probes
    std::unordered_map<char16_t, int> fonts;
    std::vector<LineOfFont> lines;
};

// The HarfBuzz shaping of `text` in `font`, laid out as a QTextLine lays it out.
DirectShapedRun layOut(const QString &text, hb_script_t script, const HarfBuzzFont &font,
                       const LineOfFont &line, hb_buffer_t *buffer)
{
    hb_buffer_clear_contents(buffer);
    const auto size = static_cast<int>(text.size());
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), size, 0, size);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    // Qt shapes in the language of the process's locale.
    hb_buffer_set_language(buffer, hb_language_get_default());
    // Qt asks for kerning explicitly and for nothing else.
    const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), 1, 0, static_cast<unsigned>(-1)};
    hb_shape(font.font(), buffer, &kerning, 1);
    unsigned count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
    const int glyphs = static_cast<int>(count);

    DirectShapedRun run;
    run.font = font.raw();
    run.flags = line.flags;
    run.ascent = line.ascent;
    run.descent = line.descent;
    run.glyphCount = glyphs;
    run.data.resize(std::size_t(3 * glyphs + size + 1));
    qint32 *indexes = run.data.data();
    qint32 *glyphPositions = indexes + glyphs;
    qint32 *carets = glyphPositions + 2 * glyphs;
    // Pen position before each glyph, and the first glyph of each character's cluster (as
    // QTextEngine keeps them: indices never go back).
    std::vector<qint32> penBefore(std::size_t(glyphs) + 1, 0);
    std::vector<int> logClusters(std::size_t(size), 0);
    int nextCharacter = 0;
    int clusterGlyph = 0;
    unsigned lastCluster = ~0u;
    for (int i = 0; i < glyphs; ++i) {
        indexes[i] = static_cast<qint32>(infos[i].codepoint);
        glyphPositions[2 * i] = penBefore[i] + positions[i].x_offset;
        glyphPositions[2 * i + 1] = line.ascent + positions[i].y_offset;
        penBefore[i + 1] = penBefore[i] + positions[i].x_advance;
        const unsigned cluster = infos[i].cluster;
        if (cluster != lastCluster) {
            while (nextCharacter < size && unsigned(nextCharacter) < cluster)
                logClusters[std::size_t(nextCharacter++)] = clusterGlyph;
            clusterGlyph = i;
            lastCluster = cluster;
        }
    }
    while (nextCharacter < size)
        logClusters[std::size_t(nextCharacter++)] = clusterGlyph;
    run.advance = penBefore[std::size_t(glyphs)];

    // QTextLine::cursorToX: an offset inside a grapheme cluster moves to the cluster's end; one
    // inside a glyph cluster of several characters (a ligature) gets its share of the first
    // glyph's advance.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    std::vector<bool> atBoundary(std::size_t(size) + 1, false);
    for (qsizetype at = 0; at >= 0; at = graphemes.toNextBoundary())
        atBoundary[std::size_t(at)] = true;
    for (int offset = 0; offset <= size; ++offset) {
        int at = offset;
        while (at < size && !atBoundary[std::size_t(at)])
            ++at;
        if (at == size) {
            carets[offset] = run.advance;
            continue;
        }
        const int glyph = logClusters[std::size_t(at)];
        qint32 x = penBefore[std::size_t(glyph)];
        int before = 0;
        while (at - before - 1 >= 0 && logClusters[std::size_t(at - before - 1)] == glyph)
            ++before;
        if (before > 0) {
            int length = 0;
            while (at - before + length < size
                   && logClusters[std::size_t(at - before + length)] == glyph)
                ++length;
            x += positions[glyph].x_advance * before / length;
        }
        carets[offset] = x;
    }
    return run;
}

// What one thread knows: fonts, styles and a buffer to shape in.
class ThreadShaping {
public:
    ThreadShaping() : m_buffer(hb_buffer_create()) {}
    ~ThreadShaping() { hb_buffer_destroy(m_buffer); }
    ThreadShaping(const ThreadShaping &) = delete;
    ThreadShaping &operator=(const ThreadShaping &) = delete;

    std::optional<DirectShapedRun> shape(const QString &text, const ShapingStyle &style);

private:
    StyleScript &styleScript(const ShapingStyle &style, QChar::Script script, QChar first);
    int fontOf(StyleScript &known, const ShapingStyle &style, QChar c);
    int probe(StyleScript &known, const ShapingStyle &style, QChar c);
    int fontIndex(const QRawFont &font);
    static hb_script_t harfBuzzScript(QChar::Script script, QChar sample);

    static constexpr std::size_t maxStyles = 64;
    static constexpr std::size_t maxFonts = 64;

    hb_buffer_t *m_buffer;
    std::vector<std::unique_ptr<HarfBuzzFont>> m_fonts;
    std::vector<StyleScript> m_styles;
    std::size_t m_lastStyle = 0;
};

hb_script_t ThreadShaping::harfBuzzScript(QChar::Script script, QChar sample)
{
    if (script <= QChar::Script_Common)
        return HB_SCRIPT_COMMON;
    return hb_unicode_script(hb_unicode_funcs_get_default(), sample.unicode());
}

StyleScript &ThreadShaping::styleScript(const ShapingStyle &style, QChar::Script script,
                                        QChar first)
{
    const auto matches = [&](const StyleScript &known) {
        return known.script == script && known.signature == style.signature;
    };
    if (m_lastStyle < m_styles.size() && matches(m_styles[m_lastStyle]))
        return m_styles[m_lastStyle];
    for (std::size_t i = 0; i < m_styles.size(); ++i) {
        if (matches(m_styles[i])) {
            m_lastStyle = i;
            return m_styles[i];
        }
    }
    if (m_styles.size() >= maxStyles)
        m_styles.clear();
    m_styles.push_back({style.signature, script, first, {}, {}});
    m_lastStyle = m_styles.size() - 1;
    return m_styles.back();
}

int ThreadShaping::fontIndex(const QRawFont &font)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i]->raw() == font)
            return static_cast<int>(i);
    }
    if (m_fonts.size() >= maxFonts) {
        // Indexes into the fonts go with them.
        m_styles.clear();
        m_fonts.clear();
    }
    m_fonts.push_back(std::make_unique<HarfBuzzFont>(font));
    return static_cast<int>(m_fonts.size()) - 1;
}

int ThreadShaping::fontOf(StyleScript &known, const ShapingStyle &style, QChar c)
{
    const auto found = known.fonts.find(c.unicode());
    if (found != known.fonts.end())
        return found->second;
    const int font = probe(known, style, c);
    // A probe may have forgotten every style (too many fonts); `known` is then gone too.
    if (!m_styles.empty())
        known.fonts.emplace(c.unicode(), font);
    return font;
}

int ThreadShaping::probe(StyleScript &known, const ShapingStyle &style, QChar c)
{
    // `c` in a run of the script: after a character of the script when it joins any script or
    // takes the font before it.
    const bool alone = known.script <= QChar::Script_Common
                           ? !followsPreviousFont(c)
                           : c.script() == known.script && !followsPreviousFont(c);
    const QString text = alone ? QString(c) : QString(known.representative) + c;
    const std::unique_ptr<QTextLayout> layout = referenceLayout(text, style.font);
    if (layout->lineCount() != 1)
        return -1;
    const QList<QGlyphRun> runs = layout->glyphRuns();
    if (runs.size() != 1 || isBoxFont(runs.front().rawFont()))
        return -1;
    const QRawFont drawn = runs.front().rawFont();
    const std::size_t styleCount = m_styles.size();
    const int font = fontIndex(drawn);
    if (m_styles.size() != styleCount)
        return -1; // forgotten while adding the font
    const HarfBuzzFont &harfBuzz = *m_fonts[std::size_t(font)];
    for (const QChar each : text) {
        if (!harfBuzz.hasCharacter(each.unicode()))
            return -1;
    }
    // The direct shaping of the probe must be Qt's, glyph by glyph and caret by caret.
    const QTextLine line = layout->lineAt(0);
    const LineOfFont metrics{font, toUnits(line.ascent()), toUnits(line.descent()),
                             runs.front().flags()};
    const DirectShapedRun direct = layOut(text, harfBuzzScript(known.script, known.representative),
                                          harfBuzz, metrics, m_buffer);
    const QList<quint32> indexes = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (direct.glyphCount != indexes.size() || direct.advance != toUnits(line.horizontalAdvance()))
        return -1;
    for (int i = 0; i < direct.glyphCount; ++i) {
        if (direct.data[std::size_t(i)] != qint32(indexes[i])
            || direct.data[std::size_t(direct.glyphCount + 2 * i)] != toUnits(positions[i].x())
            || direct.data[std::size_t(direct.glyphCount + 2 * i + 1)] != toUnits(positions[i].y()))
            return -1;
    }
    for (int offset = 0; offset <= text.size(); ++offset) {
        if (direct.data[std::size_t(3 * direct.glyphCount + offset)]
            != toUnits(line.cursorToX(offset)))
            return -1;
    }
    const bool knownLine = std::any_of(known.lines.begin(), known.lines.end(),
                                       [&](const LineOfFont &each) { return each.font == font; });
    if (!knownLine)
        known.lines.push_back(metrics);
    return font;
}

std::optional<DirectShapedRun> ThreadShaping::shape(const QString &text, const ShapingStyle &style)
{
    if (text.isEmpty() || followsPreviousFont(text.front()))
        return std::nullopt;
    QChar::Script script = QChar::Script_Common;
    QChar sample = text.front();
    for (const QChar c : text) {
        if (isSpecialCharacter(c.unicode()) || isRightToLeftOrEmbedding(c))
            return std::nullopt;
        if (joinsAnyScript(c))
            continue;
        if (script == QChar::Script_Common) {
            script = c.script();
            sample = c;
        } else if (c.script() != script) {
            return std::nullopt; // another script item
        }
    }
    StyleScript &known = styleScript(style, script, sample);
    int font = -1;
    for (const QChar c : text) {
        const int drawing = fontOf(known, style, c);
        if (m_styles.empty())
            return std::nullopt; // forgotten while probing; the next run starts anew
        if (drawing < 0 || (font >= 0 && drawing != font))
            return std::nullopt;
        font = drawing;
    }
    const auto line = std::find_if(known.lines.begin(), known.lines.end(),
                                   [&](const LineOfFont &each) { return each.font == font; });
    if (line == known.lines.end())
        return std::nullopt;
    return layOut(text, harfBuzzScript(script, sample), *m_fonts[std::size_t(font)], *line,
                  m_buffer);
}

} // namespace

std::optional<DirectShapedRun> DirectShaper::shape(const QString &text, const ShapingStyle &style)
{
    thread_local ThreadShaping shaping;
    return shaping.shape(text, style);
}

} // namespace quilvane
