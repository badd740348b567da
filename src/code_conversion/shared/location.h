#pragma once

#include "code_conversion/shared/menksoft_code.h"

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
    // Counted rather than branched to: init, then medi past the first character, then fina
    // from the last one.
    static_assert(int(Location::medi) == int(Location::init) + 1
                  && int(Location::fina) == int(Location::init) + 2);
    if (firstIndex == lastIndex)
        return Location::isol;
    return static_cast<Location>(int(Location::init) + int(index > firstIndex)
                                 + int(index >= lastIndex));
}

// Location of a Menksoft glyph from its neighbours in the word (0 where there is none): only
// letter glyphs count as neighbours.
constexpr Location locationOfGlyph(char16_t prev, char16_t next)
{
    const bool letterAbove = Menksoft::isLetterGlyph(prev);
    const bool letterBelow = Menksoft::isLetterGlyph(next);
    if (!letterAbove)
        return letterBelow ? Location::init : Location::isol;
    return letterBelow ? Location::medi : Location::fina;
}

} // namespace quilvane
