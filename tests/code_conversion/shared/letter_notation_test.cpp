#include "code_conversion/shared/letter_notation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quilvane {
namespace {

// The conversion tables and the tests below are written in this notation, so a name mapped to
// the wrong character would hide in both.
TEST(LetterNotationTest, NamesMapToTheirCharacters)
{
    EXPECT_EQ(notation::unicodeFromNames("A  EE NA ANG CHI"), u"\u1820\u1827\u1828\u1829\u1842");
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

// The charts of both converters are read with these; a rule list that does not end in exactly one
// rule without conditions would leave a letter without a glyph.
TEST(LetterNotationTest, RuleListsAreSplitIntoConditionsAndOutcomes)
{
    std::vector<std::pair<std::string, std::string>> rules;
    notation::forEachRule(" F1, not below MVS : E2B4 T;  E2B3 ",
                          [&](std::string_view conditions, std::string_view outcome) {
                              rules.emplace_back(conditions, outcome);
                          });
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"F1, not below MVS", "E2B4 T"}, {"", "E2B3"}};
    EXPECT_EQ(rules, expected);

    std::vector<std::pair<std::string, bool>> conditions;
    notation::forEachCondition(
        "F1, not below MVS,shape S",
        [&](std::string_view name, bool negated) { conditions.emplace_back(name, negated); });
    const std::vector<std::pair<std::string, bool>> expectedConditions = {
        {"F1", false}, {"below MVS", true}, {"shape S", false}};
    EXPECT_EQ(conditions, expectedConditions);

    const auto ignore = [](std::string_view, std::string_view) {};
    EXPECT_THROW(notation::forEachRule("F1: E2B4", ignore), std::logic_error);
    EXPECT_THROW(notation::forEachRule("E2B3; F1: E2B4", ignore), std::logic_error);
    EXPECT_THROW(notation::forEachRule("", ignore), std::logic_error);
}

} // namespace
} // namespace quilvane
