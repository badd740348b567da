/*
 * Checks two glyph helpers of the Menksoft code. isInitialIsolateGlyph is tried on codes at the
 * edges of its table and next to them. locationOfGlyph picks a location from the codes on either
 * side of a glyph, and only letter glyphs count as neighbours.
 */
#include "code_conversion/shared/menksoft_code.h"

#include "code_conversion/shared/location.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(MenksoftCodeTest, InitialIsolateGlyphs)
{
    const struct {
        char16_t code;
        bool expected;
    } cases[] = {
        {0xE266, true},                   // initial A
        {0xE264, true},                   // isolate A
        {0xE28B, true},                   // isolate U
        {0xE28C, true},                   // initial U, like every other vowel's initial glyph
        {0xE34B, true},                   // last entry
        {0xE268, false},                  // final A
        {0xE263, false}, {0xE34F, false}, // CHI
        {0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(Menksoft::isInitialIsolateGlyph(c.code), c.expected);
    }
}

TEST(MenksoftCodeTest, GlyphLocationCountsOnlyLetterGlyphsAsNeighbours)
{
    // Any letter glyph serves here; only whether a neighbour is a letter matters.
    constexpr char16_t letter = 0xE2B3;
    // Zero on both sides means no neighbour, so the glyph is isolate; the separator, word space
    // and nirugu act like zero.
    EXPECT_EQ(locationOfGlyph(0, 0), Location::isol);
    EXPECT_EQ(locationOfGlyph(0, letter), Location::init);
    EXPECT_EQ(locationOfGlyph(Menksoft::narrowSeparator, letter), Location::init);
    EXPECT_EQ(locationOfGlyph(letter, Menksoft::wordSpace), Location::fina);
    EXPECT_EQ(locationOfGlyph(letter, Menksoft::nirugu), Location::fina);
    EXPECT_EQ(locationOfGlyph(letter, letter), Location::medi);
}

} // namespace
} // namespace quilvane
