#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// Converts a text in standard Unicode Mongolian to Menksoft glyph codes. Total and linear:
// code units that are neither Mongolian nor in the punctuation map, surrogate pairs included,
// are copied unchanged, and the empty text gives the empty text.
std::u16string convertUnicodeToMenksoft(std::u16string_view text);

} // namespace quilvane
