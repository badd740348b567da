/*
 * Decides a word's vowel harmony by walking back from an index to the nearest masculine or
 * feminine vowel. genderOf builds on harmonyVowelIndex, which tests each unit with
 * genderOfCharacter.
 */
#include "code_conversion/shared/gender.h"

#include "code_conversion/shared/mongol_code.h"

namespace quilvane {

Gender genderOfCharacter(char16_t c)
{
    if (Mongol::isMasculineVowel(c))
        return Gender::masculine;
    if (Mongol::isFeminineVowel(c))
        return Gender::feminine;
    return Gender::neuter;
}

std::ptrdiff_t harmonyVowelIndex(std::u16string_view word, std::ptrdiff_t beforeIndex)
{
    const auto size = static_cast<std::ptrdiff_t>(word.size());
    // When beforeIndex is past the end, the walk starts at the last unit: size 3 with index 10
    // starts at 2. An empty word, or a negative index, skips the loop and gives -1.
    for (std::ptrdiff_t n = beforeIndex < size ? beforeIndex : size - 1; n >= 0; --n) {
        if (genderOfCharacter(word[static_cast<std::size_t>(n)]) != Gender::neuter)
            return n;
    }
    return -1;
}

Gender genderOf(std::u16string_view word, std::ptrdiff_t beforeIndex)
{
    const std::ptrdiff_t n = harmonyVowelIndex(word, beforeIndex);
    return n < 0 ? Gender::neuter : genderOfCharacter(word[static_cast<std::size_t>(n)]);
}

Gender genderOf(std::u16string_view word)
{
    return genderOf(word, static_cast<std::ptrdiff_t>(word.size()) - 1);
}

} // namespace quilvane
