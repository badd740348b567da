// Menksoft to Unicode: total on any code units, every unit it does not convert comes out as it
// went in and in order, and each word's decoding fits in the room of maxUnitsPerCode units per
// code that the word decoder is promised.
#include "code_units.h"
#include "fuzz_check.h"

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/menksoft/menksoft_word.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr char16_t wordSpace = 0xE262;
constexpr char16_t narrowSeparator = 0xE263; // starts a suffix word

// The codes a word is made of: every glyph code but the two separators.
bool isWordCode(char16_t c)
{
    return c >= 0xE234 && c <= 0xE34F && c != wordSpace && c != narrowSeparator;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using quilvane::MenksoftWord;
    const std::u16string text = codeUnitsOf(data, size);
    const std::u16string converted = quilvane::convertMenksoftToUnicode(text);
    FUZZ_CHECK(converted.size() <= MenksoftWord::maxUnitsPerCode * text.size());
    FUZZ_CHECK(untouchedUnits(converted) == untouchedUnits(text));

    // Each word as the converter cuts it, decoded into room of exactly maxUnitsPerCode units
    // per code: a write past it is a heap overflow that AddressSanitizer reports.
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isWordCode(text[i]) && text[i] != narrowSeparator) {
            ++i;
            continue;
        }
        const std::size_t start = i++;
        while (i < text.size() && isWordCode(text[i]))
            ++i;
        const std::u16string_view word(text.data() + start, i - start);
        const std::size_t roomSize = MenksoftWord::maxUnitsPerCode * word.size();
        const auto room = std::make_unique<char16_t[]>(roomSize);
        const char16_t *end = MenksoftWord(word).writeUnicode(room.get());
        FUZZ_CHECK(end >= room.get() && end <= room.get() + roomSize);
    }
    return 0;
}
