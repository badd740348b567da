#include "code_conversion/menksoft/menksoft_to_unicode.h"

#include "code_conversion/menksoft/menksoft_word.h"
#include "code_conversion/shared/menksoft_code.h"

#include <cstddef>

namespace quilvane {

namespace {

constexpr bool isWordCode(char16_t c)
{
    return Menksoft::isPunctuation(c) || Menksoft::isLetterGlyph(c);
}

void appendMenksoftWord(std::u16string &out, std::u16string_view word)
{
    MenksoftWord(word).appendUnicodeTo(out);
}

} // namespace

std::u16string convertMenksoftToUnicode(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (isWordCode(c) || c == Menksoft::narrowSeparator) {
            // A word; one that begins with E263 is a suffix and keeps its separator.
            const std::size_t start = i++;
            while (i < text.size() && isWordCode(text[i]))
                ++i;
            appendMenksoftWord(out, text.substr(start, i - start));
        } else if (c == Menksoft::wordSpace) {
            // The word space only ends the word before it. Were it to start the next word, that
            // word would miss the fixed tables and decode differently than after a plain space.
            out += u' ';
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace quilvane
