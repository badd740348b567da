#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// Converts a text in Menksoft glyph codes to standard Unicode Mongolian. Words are runs of the
// codes E234-E261 and E264-E34F; E263 starts a suffix word, E262 is a word space, and every
// other code unit (surrogates included) is copied unchanged. Never fails; linear in the length.
std::u16string convertMenksoftToUnicode(std::u16string_view text);

} // namespace quilvane
