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

constexpr char16_t space = u' ';

// The letter alone, or followed by a variation selector when `withFvs` holds.
constexpr Decoding letterWithFvsIf(bool withFvs, char16_t letter, char16_t fvs)
{
    return {letter, withFvs ? fvs : char16_t(0)};
}

constexpr bool isAGlyph(char16_t c) { return c >= 0xE264 && c <= 0xE26F; }
constexpr bool isMaGlyph(char16_t c) { return c >= 0xE2F1 && c <= 0xE2F6; }
// Glyphs that continue a run of teeth: the medial I glyphs E27E-E280 and YA's E321.
constexpr bool isToothGlyph(char16_t c) { return (c >= 0xE27E && c <= 0xE280) || c == 0xE321; }

// Outside the glyphs of E, I, OE, UE and EE; 0 and consonant glyphs pass.
constexpr bool isNotFeminineOrI(char16_t c)
{
    return !(c >= 0xE270 && c <= 0xE278) && !(c >= 0xE293 && c <= 0xE2B0)
           && !(c >= 0xE279 && c <= 0xE282);
}

// What the medial rules of WordDecoder ask about a neighbouring glyph: each of isLetterGlyph,
// isVowelGlyph, isConsonantGlyph, isAGlyph, isMaGlyph, isToothGlyph and isNotFeminineOrI holds
// for all glyphs of a class or for none.
enum NeighbourClass : std::uint8_t {
    notLetter,
    aGlyph,
    oOrUGlyph,
    toothIGlyph, // medial I glyphs that continue a run of teeth
    otherVowelGlyph,
    maGlyph,
    yaToothGlyph,
    otherConsonantGlyph,
    neighbourClassCount
};

constexpr NeighbourClass neighbourClassOf(char16_t c)
{
    if (!Menksoft::isLetterGlyph(c))
        return notLetter;
    if (isAGlyph(c))
        return aGlyph;
    if (Menksoft::isMasculineVowelGlyph(c))
        return oOrUGlyph;
    if (isToothGlyph(c))
        return Menksoft::isVowelGlyph(c) ? toothIGlyph : yaToothGlyph;
    if (Menksoft::isVowelGlyph(c))
        return otherVowelGlyph;
    return isMaGlyph(c) ? maGlyph : otherConsonantGlyph;
}

// The medial and final decodings that the neighbouring glyphs and two facts of the word decide
// (whether it holds a glyph of A, O or U, and whether it is two glyphs long), for each pair of
// neighbour classes and each pair of facts, so the decoder looks them up instead of branching
// through the rules. Derived once from WordDecoder::decodeInContext by asking it about one glyph
// of each class; the decodings that depend on the output so far stay with the rules.
class ContextTable {
public:
    ContextTable();

    static NeighbourClass classOf(char16_t c) { return m_classes[c]; }

    // The word facts as an index: 2 for a glyph of A, O or U, plus 1 for a two-glyph word.
    static constexpr std::size_t wordFactsCount = 4;
    static std::size_t wordFacts(bool hasMasculineVowel, bool twoGlyphWord)
    {
        return std::size_t(hasMasculineVowel) * 2 + std::size_t(twoGlyphWord);
    }

    // The decoding of `glyph` at `location` between neighbours of these classes in a word with
    // these facts: from the table where they decide it, else `own` (the glyph's entry for the
    // location).
    const Decoding &decoding(const Decoding &own, char16_t glyph, Location location,
                             NeighbourClass prev, NeighbourClass next, std::size_t facts) const
    {
        const std::uint8_t row =
            m_rows[glyph - Menksoft::firstCode][static_cast<std::size_t>(location)];
        const std::uint8_t cell =
            m_cells[row][(facts * neighbourClassCount + prev) * neighbourClassCount + next];
        // Chosen by index rather than by a branch, which the data would keep mispredicting.
        const Decoding *const choices[] = {&own, &m_decodings[cell]};
        return *choices[cell != 0];
    }

private:
    using Cells =
        std::array<std::uint8_t, wordFactsCount * neighbourClassCount * neighbourClassCount>;

    static const std::array<NeighbourClass, 0x10000> m_classes;
    // Per glyph and location, the index in m_cells; row 0 holds only 0 (the glyph's own entry).
    std::array<std::array<std::uint8_t, 4>, Menksoft::lastCode - Menksoft::firstCode + 1> m_rows{};
    std::vector<Cells> m_cells;
    // Distinct decodings the cells refer to; index 0 is unused.
    std::vector<Decoding> m_decodings;
};

const std::array<NeighbourClass, 0x10000> ContextTable::m_classes = [] {
    std::array<NeighbourClass, 0x10000> classes{};
    for (char16_t c = Menksoft::firstCode; c <= Menksoft::lastCode; ++c)
        classes[c] = neighbourClassOf(c);
    return classes;
}();

// One pass over a word that is in none of the fixed tables, writing its decoding at `out`, which
// has room for the longest possible decoding (MenksoftWord::maxUnitsPerCode per glyph).
class WordDecoder {
public:
    // `hasMasculineVowel`: whether the word holds a glyph of A, O or U. `context` may be null
    // only for a decoder that ContextTable questions.
    WordDecoder(std::u16string_view word, bool hasMasculineVowel, char16_t *out,
                const ContextTable *context)
        : m_table(MenksoftGlyphs::glyphTable()), m_context(context), m_word(word), m_begin(out),
          m_cursor(out), m_hasMasculineVowel(hasMasculineVowel),
          m_wordFacts(ContextTable::wordFacts(hasMasculineVowel, word.size() == 2))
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

    // Whether the decodings returned so far depended on the output so far, not only on the
    // glyph, its neighbours and the word facts.
    bool consultedOutput() const { return m_consultedOutput; }

private:
    friend class ContextTable;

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
        return decodeGlyph<Rules::tablesOnly>(m_word[last], prev, 0, false) ? m_word.size()
                                                                            : last;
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
        const Decoding &decoded =
            m_context->decoding(rules.byLocation[static_cast<std::size_t>(location)], glyph,
                                location, ContextTable::classOf(prev), ContextTable::classOf(next),
                                m_wordFacts);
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

    Decoding decodeInContext(char16_t glyph, Location location, char16_t prev, char16_t next)
    {
        return location == Location::medi ? decodeMedialInContext(glyph, prev, next)
                                          : decodeFinalInContext(glyph);
    }

    // The medial glyphs whose letter or FVS depends on the neighbouring glyphs or the word.
    Decoding decodeMedialInContext(char16_t glyph, char16_t prev, char16_t next)
    {
        using namespace Mongol;
        switch (glyph) {
        case 0xE27E:
        case 0xE27F: // I
            if (Menksoft::isVowelGlyph(prev) && isToothGlyph(next))
                return {};
            return letterWithFvsIf(isAGlyph(prev) && isMaGlyph(next), i, fvs3);
        case 0xE321: // YA
            if (Menksoft::isVowelGlyph(prev) && isToothGlyph(next))
                return {};
            return Decoding(ya, fvs1);
        case 0xE29C:
        case 0xE29D:
            return letterWithFvsIf(!longToothAtOutputEnd(oe), oe, fvs1);
        case 0xE2A9:
        case 0xE2AA:
            return letterWithFvsIf(!longToothAtOutputEnd(ue), ue, fvs1);
        case 0xE2B7:
        case 0xE2B9:
        case 0xE2BF: // NA
            return letterWithFvsIf(Menksoft::isConsonantGlyph(next), na, fvs1);
        case 0xE2B8:
        case 0xE2BA:
        case 0xE2C0: // NA
            return letterWithFvsIf(Menksoft::isVowelGlyph(prev) && Menksoft::isVowelGlyph(next),
                                   na, fvs2);
        case 0xE314: // DA
            return letterWithFvsIf(Menksoft::isVowelGlyph(next), da, fvs1);
        case 0xE310:
        case 0xE313: // DA
            return letterWithFvsIf(Menksoft::isConsonantGlyph(next), da, fvs1);
        case 0xE2D8:
        case 0xE2DC: // QA
            return Decoding(Menksoft::isConsonantGlyph(next) ? ga : qa, 0);
        case 0xE2DA:
        case 0xE2DD:
        case 0xE2DF: // QA
            if (Menksoft::isConsonantGlyph(next) && hasMasculineVowel())
                return Decoding(ga, fvs2);
            return Decoding(qa, 0);
        case 0xE2EB:
        case 0xE2ED:
        case 0xE2EF:
        case 0xE2F0: // GA
            return letterWithFvsIf(isNotFeminineOrI(next)
                                       && (Menksoft::isVowelGlyph(prev)
                                           || Menksoft::isVowelGlyph(next))
                                       && hasMasculineVowel(),
                                   ga, fvs2);
        default:
            return m_table[glyph].byLocation[static_cast<std::size_t>(Location::medi)];
        }
    }

    // The final glyphs whose FVS depends on the word.
    Decoding decodeFinalInContext(char16_t glyph)
    {
        using namespace Mongol;
        const bool twoGlyphWord = m_word.size() == 2;
        switch (glyph) {
        case 0xE285:
            return letterWithFvsIf(twoGlyphWord, o, fvs2);
        case 0xE28D:
            return letterWithFvsIf(twoGlyphWord, u, fvs2);
        case 0xE296:
            return letterWithFvsIf(twoGlyphWord, oe, fvs3);
        case 0xE2A3:
            return letterWithFvsIf(twoGlyphWord, ue, fvs3);
        // GA adds no vowel, so the gender of the output with the GA is that of the output so far.
        case 0xE2E7:
            return letterWithFvsIf(outputGender() != Gender::masculine, ga, fvs1);
        case 0xE2E8:
            return letterWithFvsIf(outputGender() == Gender::masculine, ga, fvs2);
        default:
            return m_table[glyph].byLocation[static_cast<std::size_t>(Location::fina)];
        }
    }

    // Whether an OE or UE appended now would stand in the first syllable of the word's output,
    // where its long-tooth shape is the default.
    bool longToothAtOutputEnd(char16_t vowel)
    {
        m_consultedOutput = true;
        // Only the first three characters of a word can call for the long tooth.
        const std::size_t index = producedSize();
        if (index > 2)
            return false;
        std::u16string produced(m_begin, index);
        produced += vowel;
        return Mongol::needsLongToothU(produced, static_cast<std::ptrdiff_t>(index));
    }

    // Whether the input word holds a glyph of A, O or U.
    bool hasMasculineVowel() const { return m_hasMasculineVowel; }

    std::size_t producedSize() const
    {
        return static_cast<std::size_t>(m_cursor - m_begin);
    }

    // genderOf the word's output so far. Only the part written since the last call is scanned,
    // so a word that asks often stays linear.
    Gender outputGender()
    {
        m_consultedOutput = true;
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
    const ContextTable *m_context;
    std::u16string_view m_word;
    char16_t *const m_begin;
    char16_t *m_cursor;
    const bool m_hasMasculineVowel;
    const std::size_t m_wordFacts;
    // Gender of the output in [m_begin, m_genderScanned).
    Gender m_gender = Gender::neuter;
    const char16_t *m_genderScanned = m_begin;
    bool m_consultedOutput = false;
};

ContextTable::ContextTable() : m_cells(1), m_decodings(1)
{
    const MenksoftGlyphs::GlyphTable &table = MenksoftGlyphs::glyphTable();
    std::array<char16_t, neighbourClassCount> members{}; // one glyph of each class; 0 if none
    for (char16_t c = Menksoft::lastCode; c >= Menksoft::firstCode; --c)
        members[classOf(c)] = c;
    members[notLetter] = 0;
    char16_t out[8];
    const auto indexOf = [this](Decoding decoding) {
        decoding.decidedInContext = false;
        const auto same = [&](const Decoding &known) { return known.text() == decoding.text(); };
        auto found = std::find_if(m_decodings.begin() + 1, m_decodings.end(), same);
        if (found == m_decodings.end()) {
            if (m_decodings.size() > 255)
                throw std::logic_error("too many decodings for the context table");
            found = m_decodings.insert(m_decodings.end(), decoding);
        }
        return static_cast<std::uint8_t>(found - m_decodings.begin());
    };
    // Words of the sizes that give each value of the two-glyph fact; their codes are not read.
    constexpr char16_t probeWord[3] = {};
    for (char16_t glyph = Menksoft::firstLetter; glyph <= Menksoft::lastCode; ++glyph) {
        for (const Location location : {Location::medi, Location::fina}) {
            const auto where = static_cast<std::size_t>(location);
            if (!table[glyph].byLocation[where].decidedInContext)
                continue;
            Cells cells{};
            for (std::size_t facts = 0; facts < wordFactsCount; ++facts) {
                const std::u16string_view word(probeWord, facts % 2 == 1 ? 2 : 3);
                for (std::size_t prev = 0; prev < neighbourClassCount; ++prev) {
                    for (std::size_t next = 0; next < neighbourClassCount; ++next) {
                        WordDecoder probe(word, facts >= 2, out, nullptr);
                        const Decoding decoded =
                            probe.decodeInContext(glyph, location, members[prev], members[next]);
                        if (!probe.consultedOutput())
                            cells[(facts * neighbourClassCount + prev) * neighbourClassCount
                                  + next] = indexOf(decoded);
                    }
                }
            }
            if (m_cells.size() > 255)
                throw std::logic_error("too many glyphs for the context table");
            m_rows[glyph - Menksoft::firstCode][where] = static_cast<std::uint8_t>(m_cells.size());
            m_cells.push_back(cells);
        }
    }
}

const ContextTable &contextTable()
{
    static const ContextTable table;
    return table;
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
    return writeUnicode(
        out, std::ranges::any_of(m_inputWord, Menksoft::isMasculineVowelGlyph));
}

char16_t *MenksoftWord::writeUnicode(char16_t *out, bool hasMasculineVowel) const
{
    if (m_inputWord.empty())
        return out;
    if (const auto fixed = checkFixedSequenceMenkToUni(m_inputWord)) {
        // A few code units: a plain loop is cheaper than a call to memmove.
        for (const char16_t c : *fixed)
            *out++ = c;
        return out;
    }
    WordDecoder decoder(m_inputWord, hasMasculineVowel, out, &contextTable());
    decoder.run();
    return decoder.end();
}

} // namespace quilvane
