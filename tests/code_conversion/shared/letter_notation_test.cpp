#include "code_conversion/shared/letter_notation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quilvane {
namespace {

// The conversion tables and the tests below are written in this notation, so a name mapped to
// the wrong character would hide in both.
TEST(LetterNotationTest, NamesMapToTheirCharacters)
{
    EXPECT_EQ(notation::unicodeFromNames("A  EE NA ANG CHI"),
              u"\u1820\u1827\u1828\u1829\u1842");
    EXPECT_EQ(notation::unicodeFromNames("N F1 F2 F3 F4 MVS NNBSP BIRGA U+0020"),
              u"\u180A\u180B\u180C\u180D\u180F\u180E\u202F\u1800 ");
    EXPECT_EQ(notation::codesFromHex("E2B3 e268"), u"\uE2B3\uE268");
    EXPECT_EQ(notation::unicodeFromNames(""), u"");
}

TEST(LetterNotationTest, UnknownTokensAreRefused)
{
    EXPECT_THROW(notation::unicodeFromNames("A NX"), std::invalid_argument);
    EXPECT_THROW(notation::unicodeFromNames("U+12"), std::invalid_argument);
    EXPECT_THROW(notation::codesFromHex("E2B3 E26"), std::invalid_argument);
    EXPECT_THROW(notation::codesFromHex("G000"), std::invalid_argument);
}

} // namespace
} // namespace quilvane
