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

} // namespace quilvane
