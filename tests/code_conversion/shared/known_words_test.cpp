#include "code_conversion/shared/known_words.h"

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "support/conversion_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace quilvane {
namespace {

using conversion_inputs::Random;

// Words of 1 to 17 letters (some too long to be kept), many more than the known words have
// places for, each twice, and some with a variation selector or a suffix after NNBSP.
std::u16string manyWords(std::uint32_t seed)
{
    Random random(seed);
    std::u16string text;
    for (int word = 0; word < 12000; ++word) {
        std::u16string letters;
        const std::uint32_t count = 1 + random.below(17);
        for (std::uint32_t n = 0; n < count; ++n) {
            letters += random.between(0x1820, 0x1842);
            if (random.chance(5))
                letters += u'\u180B';
        }
        if (random.chance(20))
            letters += u"\u202F\u1824\u1828";
        text += letters + u' ' + letters + u'\n';
    }
    return text;
}

// Both conversions give the same on a thread that has converted nothing before (no word known),
// again at once (every word that fits known), and after other words have taken the places.
TEST(KnownWordsTest, ConversionsGiveTheSameWhetherWordsAreKnownOrNot)
{
    const std::u16string unicode = manyWords(7);
    const std::u16string others = manyWords(8);
    std::u16string menksoftCold, menksoftWarm, menksoftAfterOthers;
    std::u16string unicodeCold, unicodeWarm, unicodeAfterOthers;
    std::thread thread([&] {
        menksoftCold = convertUnicodeToMenksoft(unicode);
        unicodeCold = convertMenksoftToUnicode(menksoftCold);
        menksoftWarm = convertUnicodeToMenksoft(unicode);
        unicodeWarm = convertMenksoftToUnicode(menksoftCold);
        (void)convertMenksoftToUnicode(convertUnicodeToMenksoft(others));
        menksoftAfterOthers = convertUnicodeToMenksoft(unicode);
        unicodeAfterOthers = convertMenksoftToUnicode(menksoftCold);
    });
    thread.join();
    ASSERT_FALSE(menksoftCold.empty());
    EXPECT_TRUE(menksoftWarm == menksoftCold);
    EXPECT_TRUE(menksoftAfterOthers == menksoftCold);
    EXPECT_TRUE(unicodeWarm == unicodeCold);
    EXPECT_TRUE(unicodeAfterOthers == unicodeCold);
}

} // namespace
} // namespace quilvane
