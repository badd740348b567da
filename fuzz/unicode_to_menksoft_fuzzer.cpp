// Unicode to Menksoft: total on any code units, every unit it does not convert comes out as it
// went in and in order, the result is never longer than the text (a character gives at most one
// code), and each word's codes fit in the room of one code unit per character that the word
// converter is promised.
#include "code_units.h"
#include "fuzz_check.h"

#include "code_conversion/shared/mongol_code.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "code_conversion/unicode/unicode_word.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

// What the converter hands to the word converter: letters, BIRGA, NIRUGU, MVS and FVS1-FVS4
// (Todo, Sibe and Manchu letters are copied as they are).
bool isWordCharacter(char16_t c)
{
    using namespace quilvane::Mongol;
    return c == birga || (c >= nirugu && c <= fvs4) || (isLetter(c) && !isTodoSibeManchu(c));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string text = codeUnitsOf(data, size);
    const std::u16string converted = quilvane::convertUnicodeToMenksoft(text);
    FUZZ_CHECK(converted.size() <= text.size());
    FUZZ_CHECK(untouchedUnits(converted) == untouchedUnits(text));
    FUZZ_CHECK(quilvane::convertUnicodeToMenksoft(text) == converted); // no hidden state

    // Each run of word characters as one word, written into room of exactly its length:
    // a write past it is a heap overflow that AddressSanitizer reports.
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isWordCharacter(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && isWordCharacter(text[i]))
            ++i;
        const std::u16string_view word(text.data() + start, i - start);
        const auto room = std::make_unique<char16_t[]>(word.size());
        const char16_t *end = quilvane::UnicodeWord(word).writeMenksoftCode(room.get());
        FUZZ_CHECK(end >= room.get() && end <= room.get() + word.size());
        for (const char16_t *code = room.get(); code < end; ++code)
            FUZZ_CHECK(*code >= 0xE234 && *code <= 0xE34F);
    }
    return 0;
}
