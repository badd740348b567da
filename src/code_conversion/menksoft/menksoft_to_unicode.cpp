#include "code_conversion/menksoft/menksoft_to_unicode.h"

#include "code_conversion/menksoft/menksoft_word.h"
#include "code_conversion/shared/code_unit_writer.h"
#include "code_conversion/shared/known_words.h"
#include "code_conversion/shared/menksoft_code.h"

#include <cstddef>
#include <utility>

namespace quilvane {

namespace {

// Menksoft::isPunctuation(c) || Menksoft::isLetterGlyph(c): every code but E262 and E263.
constexpr bool isWordCode(char16_t c)
{
    return Menksoft::isCode(c) && static_cast<char16_t>(c - Menksoft::wordSpace) > 1;
}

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
            bool masculine = Menksoft::isMasculineVowelGlyph(c);
            while (i < text.size() && isWordCode(text[i])) {
                masculine |= Menksoft::isMasculineVowelGlyph(text[i]);
                ++i;
            }
            writeMenksoftWord(out, text.substr(start, i - start), masculine);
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
