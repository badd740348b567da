/*
 * Looks a Unicode word up in a fixed-word table keyed by Unicode, which is built once on the first
 * call. It returns the word's Menksoft codes, or nothing.
 */
#include "code_conversion/unicode/unicode_fixed_words.h"

#include "code_conversion/shared/fixed_word_table.h"
#include "code_conversion/shared/mongol_code.h"

namespace quilvane {

std::optional<std::u16string_view> checkFixedSequenceUniToMenk(std::u16string_view word)
{
    static const FixedWordTable table(FixedWordTable::Key::unicode, Mongol::birga);
    return table.find(word);
}

} // namespace quilvane
