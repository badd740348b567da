#include "code_conversion/menksoft/menksoft_to_unicode.h"

#include "code_conversion/menksoft/menksoft_word.h"
#include "code_conversion/shared/code_unit_writer.h"
#include "code_conversion/shared/known_words.h"
#include "code_conversion/shared/menksoft_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quilvane {

namespace {

// Menksoft::isPunctuation(c) || Menksoft::isLetterGlyph(c): every code but E262 and E263.
constexpr bool isWordCode(char16_t c)
{
    return Menksoft::isCode(c) && static_cast<char16_t>(c - Menksoft::wordSpace) > 1;
}

// What the word scan needs to know of a code unit, as bits.
namespace CodeRole {
constexpr std::uint8_t wordCode = 1;  // isWordCode
constexpr std::uint8_t masculine = 2; // Menksoft::isMasculineVowelGlyph
} // namespace CodeRole

// Indexed by every code unit, so that the scan, which runs over every unit of the text, takes one
// lookup and no range test; only the few lines of the table that real text touches are loaded.
constexpr auto codeRoles = [] {
    std::array<std::uint8_t, 0x10000> roles{};
    for (char16_t c = Menksoft::firstCode; c <= Menksoft::lastCode; ++c) {
        if (isWordCode(c))
            roles[c] = CodeRole::wordCode;
        if (Menksoft::isMasculineVowelGlyph(c))
            roles[c] |= CodeRole::masculine;
    }
    return roles;
}();

// Words up to 12 codes whose characters are no more than twice as many. (Whether a word holds a
// glyph of A, O or U comes from the word itself.)
using KnownMenksoftWords = KnownWords<12, 24>;

void writeMenksoftWord(CodeUnitWriter &out, std::u16string_view word, bool hasMasculineVowel)
{
    KnownMenksoftWords::Place *const known = KnownMenksoftWords::placeOf(word);
    if (known && known->holds(word)) {
        out.advanceTo(known->writeResult(out.room(KnownMenksoftWords::resultRoom)));
        return;
    }
    char16_t *const room = out.room(MenksoftWord::maxUnitsPerCode * word.size());
    char16_t *const end = MenksoftWord(word).writeUnicode(room, hasMasculineVowel);
    out.advanceTo(end);
    if (known)
        known->keep(word, room, end);
}

} // namespace

std::u16string convertMenksoftToUnicode(std::u16string_view text)
{
    CodeUnitWriter out(text.size() + text.size() / 4);
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (isWordCode(c) || c == Menksoft::narrowSeparator) {
            // A word; one that begins with E263 is a suffix and keeps its separator.
            // The scan also notes whether the word holds a glyph of A, O or U.
            const std::size_t start = i++;
            std::uint8_t roles = codeRoles[c];
            for (; i < text.size(); ++i) {
                const std::uint8_t role = codeRoles[text[i]];
                if (!(role & CodeRole::wordCode))
                    break;
                roles |= role;
            }
            // A view made without the range check of substr.
            writeMenksoftWord(out, {text.data() + start, i - start}, roles & CodeRole::masculine);
        } else if (c == Menksoft::wordSpace) {
            // The word space only ends the word before it. Were it to start the next word, that
            // word would miss the fixed tables and decode differently than after a plain space.
            out.put(u' ');
            ++i;
        } else {
            out.put(c);
            ++i;
        }
    }
    return std::move(out).text();
}

} // namespace quilvane
