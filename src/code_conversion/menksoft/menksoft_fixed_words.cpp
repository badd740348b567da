/*
 * Looks up a whole Menksoft word in a fixed-word table and returns its Unicode word, or nothing.
 */
#include "code_conversion/menksoft/menksoft_fixed_words.h"

#include "code_conversion/shared/fixed_word_table.h"
#include "code_conversion/shared/menksoft_code.h"

namespace quilvane {

std::optional<std::u16string_view> checkFixedSequenceMenkToUni(std::u16string_view word)
{
    // A function-local static, so the table is built once, on the first call, and shared after.
    static const FixedWordTable table(FixedWordTable::Key::menksoft, Menksoft::firstCode);
    return table.find(word);
}

} // namespace quilvane
