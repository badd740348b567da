#pragma once

#include <optional>
#include <string_view>

namespace quilvane {

// The Menksoft codes of a Unicode word that the fixed-word tables hold (syllables of one
// consonant and one vowel, then suffix words that begin with MVS, then doubled vowels; the first
// hit wins), or nothing when the word is shaped letter by letter. The word must match exactly.
std::optional<std::u16string_view> checkFixedSequenceUniToMenk(std::u16string_view word);

} // namespace quilvane
