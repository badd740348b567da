#pragma once

#include "code_conversion/shared/gender.h"
#include "code_conversion/shared/location.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilvane {

namespace UnicodeLetters {
struct Cell;
class LetterTable;
} // namespace UnicodeLetters

// One Unicode Mongolian word (letters, BIRGA, NIRUGU, MVS and variation selectors) and the
// state of its conversion to Menksoft glyph codes. The word is walked from its last character to
// its first, so that each letter knows the glyph chosen for the letter below it and the vowel
// harmony met so far; the glyph of each letter comes from the rules of UnicodeLetters. Made for
// one word and converted once; it refers to the caller's word, which must outlive it.
class UnicodeWord {
public:
    explicit UnicodeWord(std::u16string_view word);

    // The glyph codes of the word in text order; empty when the word has no character other
    // than FVS1-FVS4.
    std::u16string convertToMenksoftCode();
    // Appends the same codes to `out`, which keeps what it held before.
    void appendMenksoftCode(std::u16string &out);
    // Writes the same codes at `out`, which has room for as many code units as the word has,
    // and returns the end of what was written.
    char16_t *writeMenksoftCode(char16_t *out);

private:
    // The part of the outcome's index in `cell` that the long-tooth facts add for the letter at
    // `index`, one of the first four characters (needsLongToothU holds for no other).
    std::size_t longToothOffset(const UnicodeLetters::Cell &cell, std::ptrdiff_t index);
    Gender genderAtIndex(std::ptrdiff_t index);

    std::u16string_view m_inputWord;
    std::ptrdiff_t m_length;
    std::ptrdiff_t m_firstIndex = -1; // first character that is not FVS1-FVS4, -1 when none
    std::ptrdiff_t m_lastIndex = -1;  // last such character

    const UnicodeLetters::LetterTable &m_table;
    // The end of the codes collected so far, which the walk writes backwards, in text order.
    char16_t *m_end = nullptr;
    // Last harmony scan: from m_harmonyScanFrom (-1 before the first) it found the vowel at
    // m_harmonyVowel (-1 when none).
    std::ptrdiff_t m_harmonyScanFrom = -1;
    std::ptrdiff_t m_harmonyVowel = -1;
};

} // namespace quilvane
