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

// A word missed once at a place another word holds leaves that word there; missed a second time
// in a row, it takes the place.
TEST(KnownWordsTest, AWordTakesAHeldPlaceOnlyWhenMissedTwiceInARow)
{
    using Known = KnownWords<15, 15>;
    std::thread thread([] {
        const std::u16string held = u"\u1828\u1820\u1836\u1820\u1828";
        const std::u16string result = u"\uE2B1\uE26C\uE320\uE26C\uE2B5";
        Known::Place *const place = Known::placeOf(held);
        ASSERT_NE(place, nullptr);
        place->keep(held, result.data(), result.data() + result.size());
        ASSERT_TRUE(place->holds(held));

        // Another word at the same place: words of letters in a fixed sequence until one lands.
        Random random(11);
        std::u16string other;
        do {
            other.clear();
            for (int n = 0; n < 6; ++n)
                other += random.between(0x1820, 0x1842);
        } while (Known::placeOf(other) != place || other == held);
        const std::u16string otherResult = u"\uE2B1";
        place->keep(other, otherResult.data(), otherResult.data() + otherResult.size());
        EXPECT_TRUE(place->holds(held));
        EXPECT_FALSE(place->holds(other));
        place->keep(other, otherResult.data(), otherResult.data() + otherResult.size());
        EXPECT_TRUE(place->holds(other));
        std::u16string written(Known::resultRoom, u'\0');
        written.resize(
            static_cast<std::size_t>(place->writeResult(written.data()) - written.data()));
        EXPECT_TRUE(written == otherResult);
    });
    thread.join();
}

} // namespace
} // namespace quilvane
