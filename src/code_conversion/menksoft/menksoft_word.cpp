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
#include <initializer_list>
#include <optional>

namespace quilvane {

namespace {

constexpr char16_t space = u' ';

// The few characters one glyph becomes.
class Decoded {
public:
    Decoded() = default;
    Decoded(std::u16string_view text) { append(text); }
    Decoded(std::initializer_list<char16_t> units) { append({units.begin(), units.size()}); }

    void append(std::u16string_view text)
    {
        for (const char16_t c : text)
            m_units[m_size++] = c;
    }
    std::u16string_view text() const { return {m_units.data(), m_size}; }

private:
    std::array<char16_t, 6> m_units{};
    std::size_t m_size = 0;
};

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

// One pass over a word that is in none of the fixed tables.
class WordDecoder {
public:
    WordDecoder(std::u16string_view word, std::u16string &out)
        : m_word(word), m_out(out), m_wordStart(out.size()),
          m_hasMasculineVowel(std::any_of(word.begin(), word.end(), Menksoft::isMasculineVowelGlyph))
    {
    }

    void run()
    {
        char16_t prev = 0;
        for (std::size_t i = 0; i < m_word.size(); ++i) {
            const char16_t glyph = m_word[i];
            const char16_t next = i + 1 < m_word.size() ? m_word[i + 1] : 0;
            const Location location = locationOfGlyph(prev, next);
            Decoded decoded = decode(glyph, location, prev, next);
            std::u16string_view text = decoded.text();
            // After a leading E263 the MVS it becomes already separates the first letter, so
            // the NIRUGU of the word-start shape would only add a stray stem.
            if (i == 1 && m_word[0] == Menksoft::narrowSeparator && Menksoft::isLetterGlyph(glyph)
                && !text.empty() && text.front() == Mongol::nirugu)
                text.remove_prefix(1);
            emit(text);
            // Two words written without a space: the next glyph starts a word of its own.
            if (MenksoftGlyphs::isWordEndGlyph(glyph) && Menksoft::isInitialIsolateGlyph(next)) {
                emit(std::u16string_view(&space, 1));
                prev = 0;
            } else {
                prev = glyph;
            }
        }
    }

private:
    Decoded decode(char16_t glyph, Location location, char16_t prev, char16_t next) const
    {
        if (glyph == space || glyph == Menksoft::wordSpace || glyph == Menksoft::narrowSeparator) {
            const bool separatesSuffix =
                glyph == Menksoft::narrowSeparator && Menksoft::isLetterGlyph(next);
            return {separatesSuffix ? Mongol::mvs : space};
        }
        if (!Menksoft::isCode(glyph))
            return {glyph};
        if (location == Location::medi) {
            if (const auto decoded = decodeMedialInContext(glyph, prev, next))
                return *decoded;
        } else if (location == Location::fina) {
            if (const auto decoded = decodeFinalInContext(glyph))
                return *decoded;
        }
        return MenksoftGlyphs::decoding(glyph, location);
    }

    // The medial glyphs whose letter or FVS depends on the neighbouring glyphs or the word.
    std::optional<Decoded> decodeMedialInContext(char16_t glyph, char16_t prev, char16_t next) const
    {
        using namespace Mongol;
        const bool betweenVowelAndTooth = Menksoft::isVowelGlyph(prev) && isToothGlyph(next);
        switch (glyph) {
        case 0xE27E:
        case 0xE27F: // I
            if (betweenVowelAndTooth)
                return Decoded();
            if (isAGlyph(prev) && isMaGlyph(next))
                return Decoded{i, fvs3};
            return Decoded{i};
        case 0xE321: // YA
            if (betweenVowelAndTooth)
                return Decoded();
            return Decoded{ya, fvs1};
        case 0xE29C:
        case 0xE29D: // OE
            return withFvs1UnlessLongTooth(oe);
        case 0xE2A9:
        case 0xE2AA: // UE
            return withFvs1UnlessLongTooth(ue);
        case 0xE2B7:
        case 0xE2B9:
        case 0xE2BF: // NA
            return Menksoft::isConsonantGlyph(next) ? Decoded{na, fvs1} : Decoded{na};
        case 0xE2B8:
        case 0xE2BA:
        case 0xE2C0: // NA
            return Menksoft::isVowelGlyph(prev) && Menksoft::isVowelGlyph(next)
                       ? Decoded{na, fvs2}
                       : Decoded{na};
        case 0xE314: // DA
            return Menksoft::isVowelGlyph(next) ? Decoded{da, fvs1} : Decoded{da};
        case 0xE310:
        case 0xE313: // DA
            return Menksoft::isConsonantGlyph(next) ? Decoded{da, fvs1} : Decoded{da};
        case 0xE2D8:
        case 0xE2DC: // QA
            return Menksoft::isConsonantGlyph(next) ? Decoded{ga} : Decoded{qa};
        case 0xE2DA:
        case 0xE2DD:
        case 0xE2DF: // QA
            return m_hasMasculineVowel && Menksoft::isConsonantGlyph(next) ? Decoded{ga, fvs2}
                                                                            : Decoded{qa};
        case 0xE2EB:
        case 0xE2ED:
        case 0xE2EF:
        case 0xE2F0: // GA
            if (isNotFeminineOrI(next) && m_hasMasculineVowel
                && (Menksoft::isVowelGlyph(prev) || Menksoft::isVowelGlyph(next)))
                return Decoded{ga, fvs2};
            return Decoded{ga};
        default:
            return std::nullopt;
        }
    }

    // The final glyphs whose FVS depends on the word.
    std::optional<Decoded> decodeFinalInContext(char16_t glyph) const
    {
        using namespace Mongol;
        const bool twoGlyphWord = m_word.size() == 2;
        switch (glyph) {
        case 0xE285:
            return twoGlyphWord ? Decoded{o, fvs2} : Decoded{o};
        case 0xE28D:
            return twoGlyphWord ? Decoded{u, fvs2} : Decoded{u};
        case 0xE296:
            return twoGlyphWord ? Decoded{oe, fvs3} : Decoded{oe};
        case 0xE2A3:
            return twoGlyphWord ? Decoded{ue, fvs3} : Decoded{ue};
        // GA adds no vowel, so the gender of the output with the GA is that of the output so far.
        case 0xE2E7:
            return m_gender == Gender::masculine ? Decoded{ga} : Decoded{ga, fvs1};
        case 0xE2E8:
            return m_gender == Gender::masculine ? Decoded{ga, fvs2} : Decoded{ga};
        default:
            return std::nullopt;
        }
    }

    // An OE or UE with the FVS1 of its short-tooth shape, which the first syllable does not need.
    Decoded withFvs1UnlessLongTooth(char16_t vowel) const
    {
        // Only the first three characters of a word can call for the long tooth.
        const std::size_t index = m_out.size() - m_wordStart;
        bool longTooth = false;
        if (index <= 2) {
            std::u16string produced = m_out.substr(m_wordStart);
            produced += vowel;
            longTooth = Mongol::needsLongToothU(produced, static_cast<std::ptrdiff_t>(index));
        }
        return longTooth ? Decoded{vowel} : Decoded{vowel, Mongol::fvs1};
    }

    // Appends to the output and keeps the gender of its nearest vowel up to date, which is what
    // genderOf of the whole output would find, without scanning it again.
    void emit(std::u16string_view text)
    {
        m_out.append(text);
        for (const char16_t c : text) {
            if (Mongol::isMasculineVowel(c))
                m_gender = Gender::masculine;
            else if (Mongol::isFeminineVowel(c))
                m_gender = Gender::feminine;
        }
    }

    std::u16string_view m_word;
    std::u16string &m_out;
    const std::size_t m_wordStart;
    const bool m_hasMasculineVowel;
    Gender m_gender = Gender::neuter;
};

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
    if (m_inputWord.empty())
        return;
    if (const auto fixed = checkFixedSequenceMenkToUni(m_inputWord)) {
        out.append(*fixed);
        return;
    }
    WordDecoder(m_inputWord, out).run();
}

} // namespace quilvane
