#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilvane {

// Converts a text in standard Unicode Mongolian to Menksoft glyph codes. Total and linear:
// code units that are neither Mongolian nor in the punctuation map, surrogate pairs included,
// are copied unchanged, and the empty text gives the empty text.
std::u16string convertUnicodeToMenksoft(std::u16string_view text);

// The Menksoft codes of a word that is converted as a whole (a syllable of one consonant and
// one vowel, a suffix beginning with MVS, or a doubled vowel), or nothing when the word is
// shaped letter by letter.
std::optional<std::u16string_view> checkFixedSequenceUniToMenk(std::u16string_view word);

} // namespace quilvane
