#pragma once

#include <optional>
#include <string_view>

namespace quilvane {

// The Unicode word of a Menksoft word that the fixed-word tables hold (syllables, then suffix
// words, then doubled vowels; the first hit wins), or nothing. The word must match exactly.
std::optional<std::u16string_view> checkFixedSequenceMenkToUni(std::u16string_view word);

} // namespace quilvane
