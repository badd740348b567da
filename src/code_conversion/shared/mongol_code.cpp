/*
 * Tells whether an OE or UE sits in a word's first syllable. That holds at index 0, after one
 * leading consonant, or after a consonant and one variation selector; any later index gives false.
 */
#include "code_conversion/shared/mongol_code.h"

namespace quilvane::Mongol {

bool needsLongToothU(std::u16string_view word, std::ptrdiff_t index)
{
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(word.size()))
        return false;
    const char16_t c = word[static_cast<std::size_t>(index)];
    if (c != oe && c != ue)
        return false;
    switch (index) {
    case 0:
        return true;
    case 1:
        return isConsonant(word[0]);
    case 2:
        return isConsonant(word[0]) && isFvs(word[1]);
    default:
        return false;
    }
}

} // namespace quilvane::Mongol
