#pragma once

#include <cstddef>

namespace quilvane {

// Position of a letter (or glyph) in its word.
enum class Location { isol, init, medi, fina };

// Location of the character at `index` of a Unicode word whose first and last characters other
// than FVS1-FVS4 stand at `firstIndex` and `lastIndex`. MVS, NIRUGU and BIRGA count as
// characters here.
constexpr Location locationInWord(std::ptrdiff_t index, std::ptrdiff_t firstIndex,
                                  std::ptrdiff_t lastIndex)
{
    if (firstIndex == lastIndex)
        return Location::isol;
    if (index <= firstIndex)
        return Location::init;
    if (index < lastIndex)
        return Location::medi;
    return Location::fina;
}

// Location of a Menksoft glyph from its neighbours in the word (0 where there is none): only
// letter glyphs count as neighbours.
Location locationOfGlyph(char16_t prev, char16_t next);

} // namespace quilvane
