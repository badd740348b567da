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
    constexpr std::size_t noWord = std::u16string_view::npos;
    std::size_t wordStart = noWord; // the current word is text[wordStart, i)
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isWordCode(c)) {
            if (wordStart == noWord)
                wordStart = i;
            continue;
        }
        if (wordStart != noWord) {
            appendMenksoftWord(out, text.substr(wordStart, i - wordStart));
            wordStart = noWord;
        }
        if (c == Menksoft::narrowSeparator) {
            wordStart = i; // a suffix word begins with its separator
        } else if (c == Menksoft::wordSpace) {
            // The word space only ends the word before it. Were it to start the next word, that
            // word would miss the fixed tables and decode differently than after a plain space.
            out += u' ';
        } else {
            out += c;
        }
    }
    if (wordStart != noWord)
        appendMenksoftWord(out, text.substr(wordStart));
    return out;
}

} // namespace quilvane
