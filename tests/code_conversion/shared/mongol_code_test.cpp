/*
 * Checks needsLongToothU. It holds only for OE or UE at the index when nothing stands before it
 * but one consonant, optionally with its FVS. A vowel or a second consonant before it, any other
 * vowel, or an index outside the word gives false.
 */
#include "code_conversion/shared/mongol_code.h"

#include <gtest/gtest.h>

#include <string>

namespace quilvane {
namespace {

using namespace Mongol;

TEST(MongolCodeTest, LongToothUOnlyInTheFirstSyllable)
{
    const struct {
        const char *name;
        std::u16string word;
        std::ptrdiff_t index;
        bool expected;
    } cases[] = {
        {"UE first", {ue, na}, 0, true},
        {"after one consonant", {na, ue}, 1, true},
        {"OE after one consonant", {na, oe}, 1, true},
        {"after a consonant and its FVS", {na, fvs1, ue}, 2, true},
        {"after a vowel", {a, ue}, 1, false},
        {"second syllable", {na, a, ue}, 2, false},
        {"not OE or UE", {na, u}, 1, false},
        {"later index", {na, fvs1, na, ue}, 3, false},
        {"negative index", {ue}, -1, false},
        {"index past the end", {ue}, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(needsLongToothU(c.word, c.index), c.expected);
    }
}

} // namespace
} // namespace quilvane
