#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilvane {

// Decodes one Menksoft word (a run of glyph codes E234-E34F, possibly led by E262 or E263) into
// Unicode Mongolian: each glyph gives its letter plus the NIRUGU, FVS or MVS that makes a
// Unicode renderer draw the same shape. A leading E263 becomes MVS before a separated final A or
// E, NNBSP before any other suffix. Holds a view of the word; made for one conversion.
class MenksoftWord {
public:
    explicit MenksoftWord(std::u16string_view inputWord);

    std::u16string convertToUnicode() const;

    // Same result as convertToUnicode, appended to `out` (the text converted so far).
    void appendUnicodeTo(std::u16string &out) const;

    // A glyph gives at most four characters, and a space when a word ends after it.
    static constexpr std::size_t maxUnitsPerCode = 5;

    // Writes the same result at `out`, which has room for maxUnitsPerCode units per code of the
    // word, and returns the end of what was written.
    char16_t *writeUnicode(char16_t *out) const;
    // The same, where the caller has found whether the word holds a glyph of A, O or U
    // (Menksoft::isMasculineVowelGlyph).
    char16_t *writeUnicode(char16_t *out, bool hasMasculineVowel) const;

private:
    std::u16string_view m_inputWord;
};

} // namespace quilvane
