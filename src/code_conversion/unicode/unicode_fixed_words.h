#pragma once

#include "code_conversion/shared/fixed_word_table.h"
#include "code_conversion/shared/mongol_code.h"

#include <optional>
#include <string_view>

namespace quilvane {

// The Menksoft codes of a Unicode word that the fixed-word tables hold (syllables of one
// consonant and one vowel, then suffix words that begin with MVS, then doubled vowels; the first
// hit wins), or nothing when the word is shaped letter by letter. The word must match exactly.
// Inline, as the converter asks it of every word it has not met before and most words are
// turned away by their first unit and length alone.
inline std::optional<std::u16string_view> checkFixedSequenceUniToMenk(std::u16string_view word)
{
    static const FixedWordTable table(FixedWordTable::Key::unicode, Mongol::birga);
    return table.find(word);
}

} // namespace quilvane
