#pragma once

#include <span>
#include <string_view>

namespace quilvane {

// One word that both converters translate as a whole instead of letter by letter: its Unicode
// code points and its Menksoft glyph codes.
struct FixedWord {
    std::u16string_view unicode;
    std::u16string_view menksoft;
};

// The fixed-word tables, consulted in this order: syllables of one consonant and one vowel,
// then words that begin with MVS (suffixes), then doubled vowels. No Unicode word and no
// Menksoft word appears twice across the three tables.
std::span<const FixedWord> syllableWords();
std::span<const FixedWord> suffixWords();
std::span<const FixedWord> doubledVowelWords();

} // namespace quilvane
