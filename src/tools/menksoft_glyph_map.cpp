// quilvane-menksoft-glyph-map: finds, for every Menksoft glyph code, the glyphs a Unicode
// Mongolian font draws for the same letter in the same position, and writes them as a table that
// scripts/menksoft-font/make_font.py turns into a font with the Menksoft codes.
//
// The words of the TEXT files are encoded into Menksoft codes and decoded again by our own rules;
// where the decoding encodes back to the same codes, the n-th letter of the decoded word belongs
// to the n-th letter code. HarfBuzz shapes the decoded word, and the glyphs of each letter (with
// its variation selectors), with their offsets, are its code's glyph in that word; each code gets
// the glyph it has most often. Where the font draws two letters as one ligature, the pair of
// codes gets that ligature, which the font gives as a ligature substitution. A letter code seen
// in no word is decoded in its position between glyphs of LA (the position where the decoding
// encodes back to the same codes, that is, where our rules put the code) and shaped between zero
// width joiners; punctuation is decoded alone. Variation selectors and a leading MVS draw
// nothing of their own, and a code whose letter or sign the font does not have is left out.
//
// Usage: quilvane-menksoft-glyph-map FONT OUT.tsv [TEXT...]
// Exit status: 0 on success, 1 when a file cannot be read or the table written, 2 on wrong usage.

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/shared/location.h"
#include "code_conversion/shared/menksoft_code.h"
#include "code_conversion/shared/mongol_code.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "tools/utf8_text.h"

#include <hb.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quilvane;

constexpr char16_t zwj = 0x200D;

// A glyph of the font placed relative to the start of the code's glyph, in font units.
struct Component {
    unsigned glyph;
    int x;
    int y;
};

struct CodeGlyph {
    std::u16string decoded;
    int advance = 0;
    std::vector<Component> components;
};

// What `code` is decoded to in its position, and the range of that text that is the code's own
// (the rest only sets the joining forms).
struct Placed {
    std::u16string text;
    std::size_t ownStart;
    std::size_t ownEnd;
};

// Glyphs of LA, whose decoding is LA alone wherever it stands, as neighbours that put a code in
// a position without changing it: LA starts few ligatures.
constexpr char16_t initialLa = 0xE2F7;
constexpr char16_t finalLa = 0xE2F9;

// The positions a letter code may have, most telling first: where its decoding alone asks for a
// neighbour with a NIRUGU stem, that position; then medial, initial, final, isolated.
std::vector<Location> candidatePositions(std::u16string_view alone)
{
    const bool stemBefore = alone.size() > 1 && alone.front() == Mongol::nirugu;
    const bool stemAfter = alone.size() > 1 && alone.back() == Mongol::nirugu;
    const Location told = stemBefore ? (stemAfter ? Location::medi : Location::fina)
                                     : (stemAfter ? Location::init : Location::isol);
    std::vector<Location> positions{told};
    for (const Location other : {Location::medi, Location::init, Location::fina, Location::isol})
        if (other != told)
            positions.push_back(other);
    return positions;
}

// `code` between LA glyphs in `position`, decoded; empty unless the decoding keeps each LA as
// it is and encodes back to the same codes, that is, unless our own rules put the code there.
std::optional<Placed> placeBetweenLa(char16_t code, Location position)
{
    const bool before = position == Location::medi || position == Location::fina;
    const bool after = position == Location::medi || position == Location::init;
    std::u16string word;
    if (before)
        word += initialLa;
    word += code;
    if (after)
        word += finalLa;
    const std::u16string text = convertMenksoftToUnicode(word);
    const std::size_t start = before ? 1 : 0;
    const std::size_t end = text.size() - (after ? 1 : 0);
    if (end <= start || (before && text.front() != Mongol::la)
        || (after && text.back() != Mongol::la) || convertUnicodeToMenksoft(text) != word)
        return std::nullopt;
    return Placed{text, start, end};
}

Placed place(char16_t code)
{
    // The separator decodes to a space on its own; between a stem and a suffix it is the NNBSP
    // (or the MVS, drawn alike) it stands for.
    if (code == Menksoft::narrowSeparator) {
        const std::u16string text =
            convertMenksoftToUnicode(u"\uE2B3\uE268\uE263\uE282"); // NA A, the suffix I
        const std::size_t at = text.find(Mongol::nnbsp);
        return {text, at, at + 1};
    }
    const std::u16string alone = convertMenksoftToUnicode(std::u16string(1, code));
    if (Menksoft::isLetterGlyph(code)) {
        for (const Location position : candidatePositions(alone)) {
            if (std::optional<Placed> placed = placeBetweenLa(code, position)) {
                // A separated final vowel keeps its MVS, which gives it its form; E263 draws
                // the gap.
                if (placed->text[placed->ownStart] == Mongol::mvs)
                    ++placed->ownStart;
                // Shaped between joiners rather than the LAs, whose neighbours take forms of
                // their own in the font.
                if (placed->ownStart > 0 && placed->text[placed->ownStart - 1] == Mongol::la)
                    placed->text[placed->ownStart - 1] = zwj;
                if (placed->ownEnd < placed->text.size())
                    placed->text[placed->ownEnd] = zwj;
                return *placed;
            }
        }
    }
    // Punctuation, and a letter code our rules never write between letters: decoded alone, its
    // NIRUGU stems made joiners, which force the same joining forms without drawing a stem.
    std::u16string core = alone;
    const bool joinsBefore = core.size() > 1 && core.front() == Mongol::nirugu;
    const bool joinsAfter = core.size() > 1 && core.back() == Mongol::nirugu;
    if (joinsBefore)
        core.front() = zwj;
    if (joinsAfter)
        core.back() = zwj;
    const bool afterMvs = core.size() > 1 && core.front() == Mongol::mvs;
    const std::size_t start = joinsBefore || afterMvs ? 1 : 0;
    return {core, start, core.size() - (joinsAfter ? 1 : 0)};
}

// A text shaped by HarfBuzz: one cluster per character, so that glyphs can be told apart by the
// characters they come from; default ignorables leave no glyph.
struct ShapedGlyph {
    unsigned glyph;
    unsigned cluster;
    int xAdvance;
    int xOffset;
    int yOffset;
};

std::vector<ShapedGlyph> shapeText(hb_font_t *font, std::u16string_view text)
{
    std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                      &hb_buffer_destroy);
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const std::uint16_t *>(text.data()),
                        static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer.get(), HB_SCRIPT_MONGOLIAN);
    hb_buffer_set_language(buffer.get(), hb_language_from_string("mn", -1));
    hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    hb_buffer_set_flags(buffer.get(), HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    hb_shape(font, buffer.get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    std::vector<ShapedGlyph> glyphs;
    for (unsigned i = 0; i < count; ++i)
        glyphs.push_back({infos[i].codepoint, infos[i].cluster, positions[i].x_advance,
                          positions[i].x_offset, positions[i].y_offset});
    return glyphs;
}

// Appends `glyph` to the code's glyph, after what it holds. A character the font lacks (glyph 0)
// would draw a box; it draws nothing instead.
void append(CodeGlyph &code, const ShapedGlyph &glyph)
{
    if (glyph.glyph == 0)
        return;
    code.components.push_back({glyph.glyph, code.advance + glyph.xOffset, glyph.yOffset});
    code.advance += glyph.xAdvance;
}

CodeGlyph shapeAlone(hb_font_t *font, char16_t code)
{
    const Placed placed = place(code);
    CodeGlyph result{placed.text.substr(placed.ownStart, placed.ownEnd - placed.ownStart), 0, {}};
    for (const ShapedGlyph &glyph : shapeText(font, placed.text)) {
        if (glyph.cluster >= placed.ownStart && glyph.cluster < placed.ownEnd)
            append(result, glyph);
    }
    return result;
}

bool isLetter(char16_t c)
{
    return c >= Mongol::a && c <= Mongol::chi;
}

// The glyphs each letter code takes in real words, counted by kind. A word of `text` is encoded,
// decoded again by our rules, and shaped; where the decoding encodes back to the same codes, its
// n-th letter is the n-th letter code, and that letter's glyphs (with those of its variation
// selectors) are the code's glyph in that word; a ligature of two letters is the glyph of the
// pair of codes.
class RealWordGlyphs {
public:
    void learnFrom(hb_font_t *font, std::u16string_view text)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            if (!isWordCharacter(text[i])) {
                ++i;
                continue;
            }
            const std::size_t start = i;
            while (i < text.size() && isWordCharacter(text[i]))
                ++i;
            learnWord(font, text.substr(start, i - start));
        }
    }

    // The glyph `codes` (one code, or two that a ligature draws together) take most often, if
    // they were seen; among equally frequent glyphs the first in the order of their
    // descriptions, so that the table is the same on every run.
    std::optional<CodeGlyph> mostFrequent(std::u16string_view codes) const
    {
        const auto found = m_seen.find(std::u16string(codes));
        if (found == m_seen.end())
            return std::nullopt;
        const Seen *best = nullptr;
        for (const auto &[key, seen] : found->second) {
            if (!best || seen.count > best->count)
                best = &seen;
        }
        return best->glyph;
    }

    // The pairs of codes seen drawn as one ligature, in code order.
    std::vector<std::u16string> ligatures() const
    {
        std::vector<std::u16string> pairs;
        for (const auto &[codes, seen] : m_seen) {
            if (codes.size() == 2)
                pairs.push_back(codes);
        }
        return pairs;
    }

private:
    struct Seen {
        CodeGlyph glyph;
        int count = 0;
    };

    static bool isWordCharacter(char16_t c)
    {
        return (c >= Mongol::nirugu && c <= Mongol::fvs4) || isLetter(c) || c == Mongol::nnbsp;
    }

    void learnWord(hb_font_t *font, std::u16string_view word)
    {
        const std::u16string codes = convertUnicodeToMenksoft(word);
        const std::u16string text = convertMenksoftToUnicode(codes);
        if (convertUnicodeToMenksoft(text) != codes)
            return;
        std::u16string letterCodes;
        for (const char16_t c : codes) {
            if (Menksoft::isLetterGlyph(c))
                letterCodes += c;
        }
        // The letter each character belongs to: its own, or the one its selector follows.
        std::vector<int> letterOf(text.size(), -1);
        int letters = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (isLetter(text[k]))
                letterOf[k] = letters++;
            else if (Mongol::isFvs(text[k]) && letters > 0)
                letterOf[k] = letters - 1;
        }
        if (static_cast<std::size_t>(letters) != letterCodes.size())
            return;
        std::vector<CodeGlyph> glyphs(letterCodes.size());
        for (const ShapedGlyph &glyph : shapeText(font, text)) {
            const int letter = letterOf[glyph.cluster];
            if (letter >= 0)
                append(glyphs[letter], glyph);
        }
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (letterOf[k] >= 0)
                glyphs[letterOf[k]].decoded += text[k];
        }
        for (std::size_t n = 0; n < glyphs.size(); ++n) {
            if (glyphs[n].components.empty())
                continue; // the second letter of a ligature
            // A ligature draws two letters as one glyph: it is counted for the pair of codes.
            const bool ligature = n + 1 < glyphs.size() && glyphs[n + 1].components.empty();
            if (ligature && n + 2 < glyphs.size() && glyphs[n + 2].components.empty())
                continue; // of three letters, which no pair of codes holds
            std::u16string key(1, letterCodes[n]);
            CodeGlyph glyph = glyphs[n];
            if (ligature) {
                key += letterCodes[n + 1];
                glyph.decoded += glyphs[n + 1].decoded;
            }
            Seen &seen = m_seen[key][describe(glyph)];
            seen.glyph = glyph;
            ++seen.count;
        }
    }

    static std::string describe(const CodeGlyph &glyph)
    {
        std::string key = std::to_string(glyph.advance);
        for (const Component &c : glyph.components)
            key += ' ' + std::to_string(c.glyph) + ':' + std::to_string(c.x) + ':'
                   + std::to_string(c.y);
        return key;
    }

    std::map<std::u16string, std::map<std::string, Seen>> m_seen;
};

std::string hex(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%s%04X", out.empty() ? "" : " ", unsigned(c));
        out += buffer;
    }
    return out;
}

std::optional<std::string> readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in)
        return std::nullopt;
    return bytes.str();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("Usage: quilvane-menksoft-glyph-map FONT OUT.tsv [TEXT...]\n", stderr);
        return 2;
    }
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(argv[1]);
    if (!blob) {
        std::fprintf(stderr, "quilvane-menksoft-glyph-map: cannot read %s\n", argv[1]);
        return 1;
    }
    hb_face_t *face = hb_face_create(blob, 0);
    hb_font_t *font = hb_font_create(face); // scaled in font units
    RealWordGlyphs learned;
    for (int i = 3; i < argc; ++i) {
        const std::optional<std::string> bytes = readFile(argv[i]);
        if (!bytes) {
            std::fprintf(stderr, "quilvane-menksoft-glyph-map: cannot read %s\n", argv[i]);
            return 1;
        }
        learned.learnFrom(font, tools::decodeUtf8(*bytes).text);
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "# codes\tdecoded\tadvance\tglyph:x:y ...   (two codes: a ligature of the two)\n";
    const auto write = [&out](std::u16string_view codes, const CodeGlyph &glyph) {
        out << hex(codes) << '\t' << hex(glyph.decoded) << '\t' << glyph.advance << '\t';
        for (std::size_t i = 0; i < glyph.components.size(); ++i) {
            const Component &c = glyph.components[i];
            out << (i ? " " : "") << c.glyph << ':' << c.x << ':' << c.y;
        }
        out << '\n';
    };
    for (char16_t code = Menksoft::firstCode; code <= Menksoft::lastCode; ++code) {
        const std::u16string_view codes(&code, 1);
        const std::optional<CodeGlyph> seen = learned.mostFrequent(codes);
        const CodeGlyph glyph = seen ? *seen : shapeAlone(font, code);
        if (!glyph.components.empty())
            write(codes, glyph);
    }
    for (const std::u16string &pair : learned.ligatures())
        write(pair, *learned.mostFrequent(pair));
    out.close();
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    if (!out) {
        std::fprintf(stderr, "quilvane-menksoft-glyph-map: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
