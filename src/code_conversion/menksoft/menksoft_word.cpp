#include "code_conversion/menksoft/menksoft_word.h"

#include "code_conversion/menksoft/menksoft_fixed_words.h"
#include "code_conversion/menksoft/menksoft_glyph_table.h"
#include "code_conversion/shared/gender.h"
#include "code_conversion/shared/location.h"
#include "code_conversion/shared/menksoft_code.h"
#include "code_conversion/shared/mongol_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quilvane {

namespace {

using MenksoftGlyphs::Decoding;
namespace ContextFact = MenksoftGlyphs::ContextFact;

constexpr char16_t space = u' ';

// The medial and final decodings that the neighbouring glyphs and two facts of the word decide
// (whether it holds a glyph of A, O or U, and whether it is two glyphs long), for each pair of
// neighbour classes and each pair of facts, so the decoder looks them up instead of evaluating
// the context rules. Derived once from the context rules of the glyph table: a neighbour class
// is a set of glyphs that every rule sees alike, and each cell is what the rules give for one
// glyph of each class. The decodings that depend on the output so far stay with the rules.
class ContextTable {
public:
    ContextTable();
    ContextTable(const ContextTable &) = delete;
    ContextTable &operator=(const ContextTable &) = delete;

    std::uint8_t classOf(char16_t c) const { return m_classOf[c]; }

    // The word facts as an index: 2 for a glyph of A, O or U, plus 1 for a two-glyph word.
    static constexpr std::size_t wordFactsCount = 4;
    static std::size_t wordFacts(bool hasMasculineVowel, bool twoGlyphWord)
    {
        return std::size_t(hasMasculineVowel) * 2 + std::size_t(twoGlyphWord);
    }
    // Where the cells of a word with these facts begin in a row, worked out once per word.
    static std::size_t wordFactsOffset(bool hasMasculineVowel, bool twoGlyphWord)
    {
        return wordFacts(hasMasculineVowel, twoGlyphWord) * classSlots * classSlots;
    }

    // The decoding of `glyph` at `location` between neighbours of these classes in a word whose
    // facts give `factsOffset`: from the table where they decide it, else `own` (the glyph's
    // entry for the location).
    const Decoding &decoding(const Decoding &own, char16_t glyph, Location location,
                             std::uint8_t prev, std::uint8_t next, std::size_t factsOffset) const
    {
        const std::uint8_t row =
            m_rows[glyph - Menksoft::firstCode][static_cast<std::size_t>(location)];
        const std::uint8_t cell =
            m_cells[row * cellsPerRow + factsOffset + prev * classSlots + next];
        // Chosen by index rather than by a branch, which the data would keep mispredicting.
        const Decoding *const choices[] = {&own, &m_decodings[cell]};
        return *choices[cell != 0];
    }

private:
    // Index of `decoding` among m_decodings, added when new.
    std::uint8_t indexOf(const Decoding &decoding);

    // Room for this many neighbour classes in each dimension of a row, so that a cell's index is
    // worked out with shifts rather than with multiplications by counts known only at run time.
    static constexpr std::size_t classSlots = 8;
    static constexpr std::size_t cellsPerRow = wordFactsCount * classSlots * classSlots;

    std::array<std::uint8_t, 0x10000> m_classOf{};
    // Per glyph and location, the row in m_cells; row 0 holds only 0 (the glyph's own entry).
    std::array<std::array<std::uint8_t, 4>, Menksoft::lastCode - Menksoft::firstCode + 1> m_rows{};
    std::vector<std::uint8_t> m_cells;
    // Distinct decodings the cells refer to; index 0 is unused.
    std::vector<Decoding> m_decodings;
};

// One pass over a word that is in none of the fixed tables, writing its decoding at `out`, which
// has room for the longest possible decoding (MenksoftWord::maxUnitsPerCode per glyph).
class WordDecoder {
public:
    // `hasMasculineVowel`: whether the word holds a glyph of A, O or U.
    WordDecoder(std::u16string_view word, bool hasMasculineVowel, char16_t *out,
                const ContextTable &context)
        : m_table(MenksoftGlyphs::glyphTable()), m_context(context), m_word(word), m_begin(out),
          m_cursor(out),
          m_wordFactsOffset(context.wordFactsOffset(hasMasculineVowel, word.size() == 2)),
          m_wordFactBits((hasMasculineVowel ? ContextFact::masculineWord : 0)
                         | (word.size() == 2 ? ContextFact::twoGlyphs : 0))
    {
    }
    WordDecoder(const WordDecoder &) = delete;
    WordDecoder &operator=(const WordDecoder &) = delete;

    char16_t *end() const { return m_cursor; }

    void run()
    {
        // After a leading E263 the MVS it becomes already separates the first letter, so the
        // NIRUGU of the word-start shape would only add a stray stem.
        const bool suffix = m_word.size() > 1 && m_word[0] == Menksoft::narrowSeparator
                            && Menksoft::isLetterGlyph(m_word[1]);
        char16_t prev = 0;
        const std::size_t last = m_word.size() - 1;
        std::size_t i = suffix ? 0 : runTables(prev);
        for (; i < last; ++i)
            decodeGlyph<Rules::all>(m_word[i], prev, m_word[i + 1], suffix && i == 1);
        if (i == last)
            decodeGlyph<Rules::all>(m_word[last], prev, 0, suffix && last == 1);
    }

private:
    // Whether decodeGlyph may call on the rules that read the word or the output so far
    // (decodeInContext), or only on the tables.
    enum class Rules { all, tablesOnly };

    // Decodes glyphs from the start of the word for as long as the tables alone decide them, and
    // returns the index of the first glyph that needs the rules (the word's size if none). Most
    // words end here, in a loop that makes no calls.
    std::size_t runTables(char16_t &prev)
    {
        const std::size_t last = m_word.size() - 1;
        for (std::size_t i = 0; i < last; ++i) {
            if (!decodeGlyph<Rules::tablesOnly>(m_word[i], prev, m_word[i + 1], false))
                return i;
        }
        return decodeGlyph<Rules::tablesOnly>(m_word[last], prev, 0, false) ? m_word.size() : last;
    }

    // Decodes one glyph between its neighbours and sets `prev` to what the next glyph sees as
    // prev. With Rules::tablesOnly, returns false, having written nothing, where the glyph
    // needs decodeInContext.
    template <Rules rules_>
    bool decodeGlyph(char16_t glyph, char16_t &prev, char16_t next, bool dropLeadingNirugu)
    {
        if (!Menksoft::isPunctuation(glyph) && !Menksoft::isLetterGlyph(glyph)) {
            emit(separatorOrUnknown(glyph, next));
            prev = glyph;
            return true;
        }
        const MenksoftGlyphs::GlyphRules &rules = m_table[glyph];
        const Location location = locationOfGlyph(prev, next);
        const Decoding &decoded = m_context.decoding(
            rules.byLocation[static_cast<std::size_t>(location)], glyph, location,
            m_context.classOf(prev), m_context.classOf(next), m_wordFactsOffset);
        if constexpr (rules_ == Rules::tablesOnly) {
            if (decoded.decidedInContext)
                return false;
            emit(decoded);
        } else {
            if (decoded.decidedInContext || dropLeadingNirugu)
                emitAdjusted(decoded, glyph, location, prev, next, dropLeadingNirugu);
            else
                emit(decoded);
        }
        // Two words written without a space: the next glyph starts a word of its own.
        if (rules.endsWord && Menksoft::isCode(next) && m_table[next].startsWord) {
            emit(space);
            prev = 0;
        } else {
            prev = glyph;
        }
        return true;
    }

    // The glyph's decoding where its neighbours or the word decide it, or where the word-start
    // NIRUGU is dropped.
    void emitAdjusted(const Decoding &decoded, char16_t glyph, Location location, char16_t prev,
                      char16_t next, bool dropLeadingNirugu)
    {
        Decoding adjusted =
            decoded.decidedInContext ? decodeInContext(glyph, location, prev, next) : decoded;
        if (dropLeadingNirugu && adjusted.size > 0 && adjusted.units[0] == Mongol::nirugu)
            adjusted = Decoding(adjusted.text().substr(1));
        emit(adjusted);
    }

    // A space, E262 or E263 gives a space, except an E263 before a letter glyph, which separates
    // a suffix; any other code unit is copied.
    static char16_t separatorOrUnknown(char16_t c, char16_t next)
    {
        if (c == Menksoft::narrowSeparator)
            return Menksoft::isLetterGlyph(next) ? Mongol::mvs : space;
        if (c == Menksoft::wordSpace)
            return space;
        return c;
    }

    // The glyph's context rules, with the facts of the output so far where they ask for them.
    Decoding decodeInContext(char16_t glyph, Location location, char16_t prev, char16_t next)
    {
        const MenksoftGlyphs::ContextCell &cell =
            m_table[glyph].context[static_cast<std::size_t>(location)];
        std::uint32_t facts = MenksoftGlyphs::GlyphTable::neighbourFacts(m_table.classesOf(prev),
                                                                         m_table.classesOf(next))
                              | m_wordFactBits;
        if ((cell.looksAt & ContextFact::longTooth) && longToothAtOutputEnd(m_table[glyph].letter))
            facts |= ContextFact::longTooth;
        if ((cell.looksAt & ContextFact::masculineOutput) && outputGender() == Gender::masculine)
            facts |= ContextFact::masculineOutput;
        return m_table.decodeInContext(glyph, location, facts);
    }

    // Whether an OE or UE appended now would stand in the first syllable of the word's output,
    // where its long-tooth shape is the default.
    bool longToothAtOutputEnd(char16_t vowel)
    {
        // Only the first three characters of a word can call for the long tooth.
        const std::size_t index = producedSize();
        if (index > 2)
            return false;
        std::u16string produced(m_begin, index);
        produced += vowel;
        return Mongol::needsLongToothU(produced, static_cast<std::ptrdiff_t>(index));
    }

    std::size_t producedSize() const { return static_cast<std::size_t>(m_cursor - m_begin); }

    // genderOf the word's output so far. Only the part written since the last call is scanned,
    // so a word that asks often stays linear.
    Gender outputGender()
    {
        for (; m_genderScanned < m_cursor; ++m_genderScanned) {
            const Gender gender = genderOfCharacter(*m_genderScanned);
            if (gender != Gender::neuter)
                m_gender = gender;
        }
        return m_gender;
    }

    void emit(const Decoding &decoded)
    {
        std::memcpy(m_cursor, decoded.units.data(), sizeof decoded.units); // room for four
        m_cursor += decoded.size;
    }

    void emit(char16_t c) { *m_cursor++ = c; }

    const MenksoftGlyphs::GlyphTable &m_table;
    const ContextTable &m_context;
    std::u16string_view m_word;
    char16_t *const m_begin;
    char16_t *m_cursor;
    const std::size_t m_wordFactsOffset; // ContextTable::wordFactsOffset
    const std::uint32_t m_wordFactBits;  // as the context rules test them
    // Gender of the output in [m_begin, m_genderScanned).
    Gender m_gender = Gender::neuter;
    const char16_t *m_genderScanned = m_begin;
};

ContextTable::ContextTable() : m_decodings(1)
{
    const MenksoftGlyphs::GlyphTable &table = MenksoftGlyphs::glyphTable();
    // The classes: the distinct sets of glyph classes, 0 (no glyph, or no letter) first.
    std::vector<std::uint8_t> classes = {0};
    for (std::size_t c = 0; c < m_classOf.size(); ++c) {
        const std::uint8_t bits = table.classesOf(static_cast<char16_t>(c));
        auto found = std::ranges::find(classes, bits);
        if (found == classes.end())
            found = classes.insert(classes.end(), bits);
        m_classOf[c] = static_cast<std::uint8_t>(found - classes.begin());
    }
    if (classes.size() > classSlots)
        throw std::logic_error("too many neighbour classes for the context table");
    m_cells.assign(cellsPerRow, 0);
    for (char16_t glyph = Menksoft::firstLetter; glyph <= Menksoft::lastCode; ++glyph) {
        for (const Location location : {Location::medi, Location::fina}) {
            const auto where = static_cast<std::size_t>(location);
            if (!table[glyph].byLocation[where].decidedInContext
                || (table[glyph].context[where].looksAt & ContextFact::fromOutput))
                continue;
            const std::size_t row = m_cells.size() / cellsPerRow;
            if (row > 255)
                throw std::logic_error("too many glyphs for the context table");
            m_rows[glyph - Menksoft::firstCode][where] = static_cast<std::uint8_t>(row);
            for (std::size_t facts = 0; facts < wordFactsCount; ++facts) {
                const std::uint32_t wordFactBits = (facts >= 2 ? ContextFact::masculineWord : 0)
                                                   | (facts % 2 == 1 ? ContextFact::twoGlyphs : 0);
                for (std::size_t prev = 0; prev < classSlots; ++prev) {
                    for (std::size_t next = 0; next < classSlots; ++next) {
                        if (prev >= classes.size() || next >= classes.size()) {
                            m_cells.push_back(0); // a slot no class takes
                            continue;
                        }
                        const std::uint32_t bits =
                            MenksoftGlyphs::GlyphTable::neighbourFacts(classes[prev], classes[next])
                            | wordFactBits;
                        m_cells.push_back(indexOf(table.decodeInContext(glyph, location, bits)));
                    }
                }
            }
        }
    }
}

std::uint8_t ContextTable::indexOf(const Decoding &decoding)
{
    const auto same = [&](const Decoding &known) { return known.text() == decoding.text(); };
    auto found = std::find_if(m_decodings.begin() + 1, m_decodings.end(), same);
    if (found == m_decodings.end()) {
        if (m_decodings.size() > 255)
            throw std::logic_error("too many decodings for the context table");
        found = m_decodings.insert(m_decodings.end(), decoding);
        found->decidedInContext = false;
    }
    return static_cast<std::uint8_t>(found - m_decodings.begin());
}

const ContextTable &contextTable()
{
    static const ContextTable table;
    return table;
}

// The letters that stand apart from their word as a separated final vowel after MVS.
constexpr char16_t separatedFinalVowels[] = {Mongol::a, Mongol::e};

// Whether `word`, the decoding of a word that began with E263 up to the end of that word, is
// the separated final vowel: one A or E with at most a variation selector after it.
bool isSeparatedFinalVowel(std::u16string_view word)
{
    if (word.empty()
        || std::ranges::find(separatedFinalVowels, word[0]) == std::end(separatedFinalVowels))
        return false;
    return word.size() == 1 || (word.size() == 2 && Mongol::isFvs(word[1]));
}

// E263 is the glyph of both MVS and NNBSP, and the glyph rules and the fixed words decode it as
// MVS. It is MVS only before the separated final vowel; before a suffix it is the NNBSP that
// keeps the suffix apart from its stem. `begin` to `end` is the decoding of a word that began
// with E263.
void chooseNarrowSeparator(char16_t *begin, char16_t *end)
{
    if (begin == end || *begin != Mongol::mvs)
        return;
    const char16_t *wordEnd = std::find(begin + 1, end, u' ');
    if (!isSeparatedFinalVowel({begin + 1, static_cast<std::size_t>(wordEnd - (begin + 1))}))
        *begin = Mongol::nnbsp;
}

} // namespace

MenksoftWord::MenksoftWord(std::u16string_view inputWord) : m_inputWord(inputWord) {}

std::u16string MenksoftWord::convertToUnicode() const
{
    std::u16string out;
    appendUnicodeTo(out);
    return out;
}

void MenksoftWord::appendUnicodeTo(std::u16string &out) const
{
    const std::size_t start = out.size();
    out.resize(start + maxUnitsPerCode * m_inputWord.size());
    out.resize(static_cast<std::size_t>(writeUnicode(out.data() + start) - out.data()));
}

char16_t *MenksoftWord::writeUnicode(char16_t *out) const
{
    return writeUnicode(out, std::ranges::any_of(m_inputWord, Menksoft::isMasculineVowelGlyph));
}

char16_t *MenksoftWord::writeUnicode(char16_t *out, bool hasMasculineVowel) const
{
    if (m_inputWord.empty())
        return out;
    char16_t *const begin = out;
    if (const auto fixed = checkFixedSequenceMenkToUni(m_inputWord)) {
        // A few code units: a plain loop is cheaper than a call to memmove.
        for (const char16_t c : *fixed)
            *out++ = c;
    } else {
        WordDecoder decoder(m_inputWord, hasMasculineVowel, out, contextTable());
        decoder.run();
        out = decoder.end();
    }
    if (m_inputWord[0] == Menksoft::narrowSeparator)
        chooseNarrowSeparator(begin, out);
    return out;
}

} // namespace quilvane
