/*
 * Classifies a Menksoft glyph as isolate, initial, medial or final by whether the codes before and
 * after it are letter glyphs. Punctuation, separators and 0 all count as no neighbour.
 */
#include "code_conversion/shared/location.h"

#include "code_conversion/shared/menksoft_code.h"

namespace quilvane {

Location locationOfGlyph(char16_t prev, char16_t next)
{
    const bool letterAbove = Menksoft::isLetterGlyph(prev);
    const bool letterBelow = Menksoft::isLetterGlyph(next);
    if (!letterAbove)
        return letterBelow ? Location::init : Location::isol;
    return letterBelow ? Location::medi : Location::fina;
}

} // namespace quilvane
