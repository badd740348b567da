/*
 * Checks UnicodeWord, which shapes one word into Menksoft glyphs. The named cases trace how the
 * FVS, the location, harmony and the neighbours above and below choose a glyph. Further checks
 * show that an FVS with no matching cell is ignored and that a 200000-letter word without vowels
 * still converts. An exhaustive sweep requires every letter, in every context built from its
 * neighbours, to yield a glyph from that letter's own ranges.
 */
#include "code_conversion/unicode/unicode_word.h"

#include "code_conversion/shared/mongol_code.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quilvane {
namespace {

using namespace Mongol;

// Each call builds a fresh UnicodeWord, so no state carries from one case to the next.
std::u16string convert(const std::u16string &word)
{
    return UnicodeWord(word).convertToMenksoftCode();
}

TEST(UnicodeWordTest, LetterRules)
{
    const struct {
        const char *name;
        std::u16string word;
        std::u16string codes;
    } cases[] = {
        // Worked examples.
        {"one letter takes its isolate glyph", {a}, u"\uE264"},
        {"FVS after the last letter is read", {a, fvs1}, u"\uE265"},
        {"isolate GA FVS4", {ga, fvs4}, u"\uE2D1"},
        {"medial NA before MVS, final A after it",
         {qa, a, na, mvs, a},
         u"\uE2CE\uE26C\uE2B6\uE26A"},
        {"rounded GA makes the MA below stacked", {e, ga, ma, e}, u"\uE271\uE2EB\uE2F6\uE273"},
        {"masculine medial GA above MA", {o, ga, ma}, u"\uE284\uE2EE\uE2F3"},
        {"shapes handed up the word",
         {ma, o, ang, ga, o, la},
         u"\uE2F2\uE289\uE2BC\uE2EC\uE289\uE2F9"},
        {"double-tooth I after A", {sa, a, i, na}, u"\uE2FD\uE26C\uE281\uE2B5"},
        {"medial QA before E", {e, qa, e}, u"\uE271\uE2DA\uE275"},
        {"final E with FVS1 takes the A glyph", {na, e, fvs1}, u"\uE2B3\uE269"},

        // The initial GA leaves a round top, which the medial MA below joins.
        {"initial GA before a consonant", {ga, ma, a}, u"\uE2E3\uE2F6\uE268"},
        // The shape QA leaves is read by ANG: round makes E2BD, tooth E2BC.
        {"medial QA before E leaves a round top", {a, ang, qa, e}, u"\uE266\uE2BD\uE2DA\uE275"},
        {"medial QA FVS2 leaves a tooth", {a, ang, qa, fvs2, e}, u"\uE266\uE2BC\uE2DA\uE275"},
        // The double-tooth test looks at the index right above I, here the FVS.
        {"double tooth I below OE FVS1", {na, oe, fvs1, i, na}, u"\uE2B3\uE29C\uE281\uE2B5"},
        {"long-tooth OE in the first syllable", {na, oe, na}, u"\uE2B3\uE29C\uE2B5"},
        {"OE in a later syllable", {na, e, na, oe, na}, u"\uE2B1\uE276\uE2B9\uE29E\uE2B5"},
        {"LHA after QA in a feminine word", {qa, lha, e}, u"\uE2CE\uE34D\uE273"},
        {"LHA after QA without a vowel below", {qa, lha, na}, u"\uE2CE\uE34C\uE2B5"},
        {"final GA in a masculine word", {a, ga}, u"\uE266\uE2E7"},
        {"final GA in a feminine word", {e, ga}, u"\uE271\uE2E8"},
        {"medial GA after NIRUGU", {nirugu, ga, na}, u"\uE2F0\uE2B5"},
        {"BIRGA with its variants", {birga, fvs2}, u"\uE240"},
        {"NIRUGU alone", {nirugu}, u"\uE23E"},
        {"MVS opening a word", {mvs, u, na}, u"\uE263\uE291\uE2B5"},
        {"only selectors", {fvs1, fvs2}, u""},
        {"empty", {}, u""},
    };
    // SCOPED_TRACE names the failing case, since every case runs inside one test.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.word), c.codes);
    }
}

// Each pair must convert the same, so a selector that no cell of the letter names changes nothing
// rather than falling back to another glyph.
TEST(UnicodeWordTest, FvsThatACellDoesNotNameIsIgnored)
{
    EXPECT_EQ(convert({na, a, na, fvs2}), convert({na, a, na}));
    EXPECT_EQ(convert({o, fvs3, na}), convert({o, na}));
    EXPECT_EQ(convert({ma, fvs4, a, ma}), convert({ma, a, ma}));
}

// Each medial GA asks for the harmony above it; in a word without vowels that question must not
// rescan the whole word every time.
TEST(UnicodeWordTest, LongWordWithoutVowels)
{
    const std::size_t length = 200000;
    // Every unit is GA, so the first, middle and last glyphs test the initial, medial and final
    // rules in turn.
    const std::u16string codes = convert(std::u16string(length, ga));
    ASSERT_EQ(codes.size(), length);
    // This is the same initial GA glyph as in "initial GA before a consonant".
    EXPECT_EQ(codes.front(), u'\uE2E3');
    EXPECT_EQ(codes[length / 2], u'\uE2EF');
    // With no vowel anywhere, the final GA takes the same glyph as after E in "final GA in a
    // feminine word".
    EXPECT_EQ(codes.back(), u'\uE2E8');
}

// Every letter, in every location, after and before every kind of neighbour and with every
// selector, gets one glyph of its own letter, apart from the few shapes that letters share.
TEST(UnicodeWordTest, EveryGlyphBelongsToItsLetter)
{
    // An inclusive range of glyph codes; a letter may own several.
    struct Range {
        char16_t first, last;
    };
    // Maps each letter to the glyph ranges it may produce. The ranges beyond the first are shapes
    // shared with other letters. For example, E also owns 0xE269, the glyph that "final E with
    // FVS1 takes the A glyph" expects.
    const std::map<char16_t, std::vector<Range>> glyphs = {
        {a, {{0xE264, 0xE26F}}},
        {e, {{0xE270, 0xE278}, {0xE269, 0xE269}}},
        {i, {{0xE279, 0xE282}}},
        {o, {{0xE283, 0xE28A}}},
        {u, {{0xE28B, 0xE292}}},
        {oe, {{0xE293, 0xE29F}}},
        {ue, {{0xE2A0, 0xE2AC}}},
        {ee, {{0xE2AD, 0xE2B0}}},
        {na, {{0xE2B1, 0xE2BA}, {0xE2BF, 0xE2C0}}},
        {ang, {{0xE2BB, 0xE2BE}}},
        {ba, {{0xE2C1, 0xE2C7}}},
        {pa, {{0xE2C8, 0xE2CD}}},
        {qa, {{0xE2CE, 0xE2E0}}},
        {ga,
         {{0xE2E1, 0xE2F0},
          {0xE2D1, 0xE2D1},
          {0xE2D5, 0xE2D6},
          {0xE2DB, 0xE2DB},
          {0xE2DE, 0xE2DE},
          {0xE2E0, 0xE2E0}}},
        {ma, {{0xE2F1, 0xE2F6}}},
        {la, {{0xE2F7, 0xE2FC}}},
        {sa, {{0xE2FD, 0xE302}}},
        {sha, {{0xE303, 0xE307}, {0xE2FD, 0xE2FE}, {0xE301, 0xE302}}},
        {ta, {{0xE308, 0xE30D}}},
        {da, {{0xE30E, 0xE314}}},
        {cha, {{0xE315, 0xE317}}},
        {ja, {{0xE318, 0xE31D}}},
        {ya, {{0xE31E, 0xE321}, {0xE281, 0xE281}}},
        {ra, {{0xE322, 0xE328}}},
        {wa, {{0xE329, 0xE32C}, {0xE286, 0xE286}}},
        {fa, {{0xE32D, 0xE332}}},
        {ka, {{0xE333, 0xE338}}},
        {kha, {{0xE339, 0xE33E}}},
        {tsa, {{0xE33F, 0xE341}}},
        {za, {{0xE342, 0xE344}}},
        {haa, {{0xE345, 0xE347}}},
        {zra, {{0xE348, 0xE34A}}},
        {lha, {{0xE34B, 0xE34D}}},
        {zhi, {{0xE34E, 0xE34E}}},
        {chi, {{0xE34F, 0xE34F}}},
    };
    // at() throws for a letter missing from the map, so a gap in the table shows up as an error
    // rather than a silent pass.
    const auto belongs = [&](char16_t letter, char16_t code) {
        for (const Range &r : glyphs.at(letter)) {
            if (code >= r.first && code <= r.last)
                return true;
        }
        return false;
    };
    // Neighbours that steer the rules: vowels of each harmony, rounded ones, the B-group and
    // QA/GA above, consonants that leave each shape below, NA/MA/LA below.
    const std::u16string neighbours = {a, e, i, o, ue, ee, na, ang, ba, qa, ga, ma, la, sa, da, ra};
    // Zero stands for "no selector", so each letter is also tried bare.
    const char16_t selectors[] = {0, fvs1, fvs2, fvs3, fvs4};
    // The loop relies on the letter constants forming one contiguous run from A to CHI.
    for (char16_t letter = a; letter <= chi; ++letter) {
        for (const char16_t fvs : selectors) {
            std::u16string marked(1, letter);
            if (fvs != 0)
                marked += fvs;
            // Each word is paired with the index of the tested letter's glyph. The index is 1 when
            // a neighbour stands above, so each neighbour above must yield exactly one glyph.
            std::vector<std::pair<std::u16string, std::size_t>> words = {{marked, 0}};
            for (const char16_t above : neighbours) {
                words.push_back({above + marked, 1});
                for (const char16_t below : neighbours)
                    words.push_back({above + marked + below, 1});
                // Following the letter with MVS, A and NA tests its form before a separator inside
                // a longer word.
                words.push_back({above + marked + mvs + a + na, 1});
            }
            // With a neighbour only below, the letter starts the word and takes its initial form
            // at index 0.
            for (const char16_t below : neighbours)
                words.push_back({marked + below, 0});
            for (const auto &[word, at] : words) {
                const std::u16string codes = convert(word);
                // ASSERT keeps codes[at] from reading past the result when a word gives too few
                // glyphs.
                ASSERT_GT(codes.size(), at);
                EXPECT_TRUE(belongs(letter, codes[at]))
                    << "letter " << std::hex << int(letter) << " fvs " << int(fvs) << " word of "
                    << std::dec << word.size() << " gives " << std::hex << int(codes[at]);
            }
        }
    }
}

} // namespace
} // namespace quilvane
