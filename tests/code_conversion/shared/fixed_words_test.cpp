#include "code_conversion/shared/fixed_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quilvane {
namespace {

// Both converters look words up in these tables by exact match, in either direction, so a
// word that appeared twice would make one of its entries unreachable.
TEST(FixedWordsTest, EveryWordIsUniqueInBothDirections)
{
    std::set<std::u16string_view> unicode;
    std::set<std::u16string_view> menksoft;
    std::size_t count = 0;
    for (const auto table : {syllableWords(), suffixWords(), doubledVowelWords()}) {
        for (const FixedWord &word : table) {
            unicode.insert(word.unicode);
            menksoft.insert(word.menksoft);
            ++count;
        }
    }
    EXPECT_EQ(count, 159u + 47u + 3u);
    EXPECT_EQ(unicode.size(), count);
    EXPECT_EQ(menksoft.size(), count);
}

TEST(FixedWordsTest, SuffixesBeginWithTheSeparatorOnBothSides)
{
    for (const FixedWord &word : suffixWords()) {
        EXPECT_EQ(word.unicode.front(), u'\u180E');
        EXPECT_EQ(word.menksoft.front(), u'\uE263');
    }
}

} // namespace
} // namespace quilvane
