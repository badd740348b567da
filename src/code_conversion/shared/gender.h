#pragma once

#include <cstddef>
#include <string_view>

namespace quilvane {

// Vowel harmony of a word.
enum class Gender { masculine, feminine, neuter };

// Harmony of the nearest vowel at or before `beforeIndex`, I being skipped; `neuter` when there
// is none. An index past the end starts at the last character; a negative one gives `neuter`.
Gender genderOf(std::u16string_view word, std::ptrdiff_t beforeIndex);

// Harmony of the nearest vowel counted from the word's last character.
Gender genderOf(std::u16string_view word);

// Index of the vowel that decides `genderOf(word, beforeIndex)`, or -1 when there is none.
std::ptrdiff_t harmonyVowelIndex(std::u16string_view word, std::ptrdiff_t beforeIndex);

// The harmony of one character: `neuter` for I, consonants and everything else.
Gender genderOfCharacter(char16_t c);

} // namespace quilvane
