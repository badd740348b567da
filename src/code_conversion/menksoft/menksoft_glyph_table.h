#pragma once

#include "code_conversion/shared/location.h"

#include <string_view>

// What each Menksoft glyph decodes to when no neighbouring glyph changes it.
namespace quilvane::MenksoftGlyphs {

// The Unicode characters of a punctuation code (E234-E261) or of a letter glyph (E264-E34F) at
// `location`; empty for any other code. Punctuation does not depend on the location.
std::u16string_view decoding(char16_t code, Location location);

// Glyphs after which a word ends when the next glyph can begin one.
bool isWordEndGlyph(char16_t code);

} // namespace quilvane::MenksoftGlyphs
