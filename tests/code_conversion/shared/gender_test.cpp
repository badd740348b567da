#include "code_conversion/shared/gender.h"

#include "code_conversion/shared/mongol_code.h"

#include <gtest/gtest.h>

#include <string>

namespace quilvane {
namespace {

using namespace Mongol;

TEST(GenderTest, NearestVowelAtOrBeforeTheIndexDecides)
{
    // Two cases share this word. Index 2 is GA, so the search falls back to A and gives masculine;
    // index 3 is E itself, so E decides before A is reached.
    const std::u16string qaAGaE = {qa, a, ga, e};
    const struct {
        const char *name;
        std::u16string word;
        std::ptrdiff_t beforeIndex;
        Gender gender;
    } cases[] = {
        {"masculine vowel before a consonant", qaAGaE, 2, Gender::masculine},
        {"feminine vowel at the index wins over earlier masculine", qaAGaE, 3, Gender::feminine},
        {"I is skipped", {e, na, i, na}, 3, Gender::feminine},
        {"consonants and I only", {na, i, ga}, 2, Gender::neuter},
        {"controls are skipped", {o, fvs1, mvs, nirugu}, 3, Gender::masculine},
        {"index past the end starts at the last", {ue, na}, 7, Gender::feminine},
        {"negative index", {a}, -1, Gender::neuter},
        {"empty word", {}, 0, Gender::neuter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(genderOf(c.word, c.beforeIndex), c.gender);
    }
}

// With no index the search starts at the last unit, so E, the vowel nearest the end, outweighs the
// earlier A.
TEST(GenderTest, DefaultsToTheLastIndex)
{
    EXPECT_EQ(genderOf(std::u16string{a, na, e, ga}), Gender::feminine);
    EXPECT_EQ(genderOf(std::u16string{}), Gender::neuter);
}

} // namespace
} // namespace quilvane
