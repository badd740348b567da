/*
 * Checks that MenksoftWord turns one word of Menksoft glyph codes into Unicode letters. Each case
 * gives the codes as hexadecimal text, which codesFromHex turns into code units, and the expected
 * letters by name, which unicodeFromNames spells out. expectDecodes builds a MenksoftWord from the
 * codes, calls convertToUnicode and compares the two. The tables are grouped by what picks the
 * letters: the glyph's place in the word, its neighbours and the vowels of the word, run-on words,
 * the separator E263, and variants that keep their variation selector.
 */
#include "code_conversion/menksoft/menksoft_word.h"

#include "code_conversion/shared/letter_notation.h"

#include <gtest/gtest.h>

#include <string>

namespace quilvane {
namespace {

using notation::codesFromHex;
using notation::unicodeFromNames;

// One table row; why changes no result and only labels a failing row in the trace.
struct Case {
    const char *glyphs;  // the word, as Menksoft codes
    const char *unicode; // the expected result, by letter names
    const char *why;
};

// Taking the array by reference lets N be deduced, so tables of any length pass without a separate
// count.
template <std::size_t N>
void expectDecodes(const Case (&cases)[N])
{
    for (const Case &c : cases) {
        // The trace is attached to every failure inside this iteration, e.g. "E2EB (medial GA
        // glyph alone)", so a failing row can be found among the rest.
        SCOPED_TRACE(std::string(c.glyphs) + " (" + c.why + ")");
        // A new MenksoftWord is built for each row, so no state carries over from one case to the
        // next.
        EXPECT_EQ(MenksoftWord(codesFromHex(c.glyphs)).convertToUnicode(),
                  unicodeFromNames(c.unicode));
    }
}

TEST(MenksoftWordTest, GlyphsDecodeByTheirLocation)
{
    // A glyph whose joining shape has no neighbour on one side gets N on that side, as in "E26E
    // E2B3" giving "N A F1 NA". A code unit no rule knows, such as 0041, is copied, and the glyphs
    // after it are decoded as though they began a new word.
    const Case cases[] = {
        {"E26A", "A F2", "isolated variant A"},
        {"E2CE E26C E2B6 E26A", "QA A NA MVS A", "final E26A is MVS A"},
        {"E2EB", "GA", "medial GA glyph alone"},
        {"E30E", "TA", "isolated E30E is TA"},
        {"E31C", "N I", "isolated E31C"},
        {"E32B", "N U", "isolated E32B"},
        {"E2E2 E268", "QA A", "initial E2E2 is QA"},
        {"E2CF E268", "GA A", "initial E2CF is GA"},
        {"E2BF E268", "NA A", "E2BF is NA"},
        {"E2BF", "N NA F1 N", "isolated E2BF"},
        {"E2F2 E289 E2BC E2EC E289 E2F9", "MA O ANG GA O LA", "plain letters"},
        {"E266 E2B1", "A NA", "initial A and NA"},
        {"E2C1 E26E E2B3", "BA A F1 NA", "medial variant A"},
        {"E26E E2B3", "N A F1 NA", "medial glyph at the start gets N"},
        {"E2B3 E26E", "NA A F1 N", "medial glyph at the end gets N"},
        {"E2B3 E281 E2B5", "NA I NA", "medial double-tooth I"},
        {"E281 E2B5", "N YA I NA", "initial E281"},
        {"E2B3 E281", "NA YA I N", "final E281"},
        {"E23F", "BIRGA F1", "BIRGA variant"},
        {"E244", "U+1810", "digit zero"},
        {"E24D E23D E235", "U+1819 U+1809 U+1801", "ends of the punctuation runs"},
        {"E25E E261", "U+00D7 U+FE31", "punctuation table"},
        {"E2B3 0041 E268", "NA U+0041 N A", "a code unit no rule knows is copied"},
    };
    expectDecodes(cases);
}

TEST(MenksoftWordTest, NeighboursAndWordDecideContextualGlyphs)
{
    // The same glyph can give different letters here: E2D8 gives GA before a consonant and QA
    // before a vowel, and E2DA gives GA F2 in a masculine word but QA in a feminine one.
    const Case cases[] = {
        {"E2C1 E26C E2E8", "BA A GA F2", "final GA in a masculine word"},
        {"E2C1 E277 E2E8", "BA E GA", "final GA in a feminine word"},
        {"E271 E2E7", "E GA F1", "E2E7 after E only"},
        {"E2C1 E26C E2E7", "BA A GA", "E2E7 in a masculine word"},
        {"E2B3 E27B E2E7", "NA I GA F1", "E2E7 in a neuter word"},
        {"E2B3 E285", "NA O F2", "two-glyph word with final O"},
        {"E2B3 E26C E285", "NA A O", "longer word with final O"},
        {"E2B3 E28D", "NA U F2", "two-glyph word with final U"},
        {"E2B3 E296", "NA OE F3", "two-glyph word with final OE"},
        {"E2B3 E2A3", "NA UE F3", "two-glyph word with final UE"},
        {"E2B1 E26C E27F E2F5 E268", "NA A I F3 MA A", "I between A and MA"},
        {"E2B1 E26C E27E E27E E2B5", "NA A I NA", "first tooth of a double tooth is dropped"},
        {"E2B1 E26C E321 E27E E2B5", "NA A I NA", "YA before a tooth after a vowel is dropped"},
        {"E2B1 E2B8 E321 E2B5", "NA NA YA F1 NA", "YA between consonants"},
        {"E2B3 E29C E2B5", "NA OE NA", "OE in the first syllable keeps its long tooth"},
        {"E2B1 E26C E2B7 E29C E2B5", "NA A NA OE F1 NA", "OE after the first syllable"},
        {"E2B1 E2AA E2B5", "NA UE NA", "UE in the first syllable"},
        {"E2B1 E26C E2B7 E2AA E2B5", "NA A NA UE F1 NA", "UE after the first syllable"},
        {"E2B1 E26C E2B7 E2B5", "NA A NA F1 NA", "E2B7 before a consonant"},
        {"E2B1 E26C E2B7 E268", "NA A NA A", "E2B7 before a vowel"},
        {"E2B1 E26C E2B8 E268", "NA A NA F2 A", "E2B8 between vowels"},
        {"E2B1 E2B8 E268", "NA NA A", "E2B8 after a consonant"},
        {"E2B1 E26C E314 E268", "NA A DA F1 A", "E314 before a vowel"},
        {"E2B1 E26C E313 E2B5", "NA A DA F1 NA", "E313 before a consonant"},
        {"E2B1 E26C E313 E268", "NA A DA A", "E313 before a vowel"},
        {"E2B1 E26C E2D8 E2B5", "NA A GA NA", "E2D8 before a consonant"},
        {"E2B1 E26C E2D8 E268", "NA A QA A", "E2D8 before a vowel"},
        {"E2B1 E26C E2DA E2B5", "NA A GA F2 NA", "E2DA before a consonant, masculine"},
        {"E2B1 E276 E2DA E2B5", "NA E QA NA", "E2DA before a consonant, feminine"},
        {"E2B1 E26C E2EB E268", "NA A GA F2 A", "medial GA between vowels, masculine"},
        {"E2B1 E26C E2EB E276 E2B5", "NA A GA E NA", "medial GA before E"},
        {"E2B1 E276 E2EB E276 E2B5", "NA E GA E NA", "medial GA, feminine word"},
        {"E2B1 E2B8 E2EB E2B5 E26C E2B5", "NA NA GA NA A NA", "medial GA between consonants"},
    };
    expectDecodes(cases);
}

TEST(MenksoftWordTest, WordsWrittenWithoutASpaceAreSplit)
{
    // Where a glyph can only end or only begin a word, a U+0020 is put between the two words; the
    // last row shows that a medial glyph after a final A does not cause a split.
    const Case cases[] = {
        {"E2B3 E268 E2F2 E268", "NA A U+0020 MA A", "final A before initial MA"},
        {"E264 E28C", "A U+0020 U N", "initial U starts a word"},
        {"E2C1 E26C E2E7 E2B3 E268", "BA A GA U+0020 NA A", "E2E7 ends a word"},
        {"E2C1 E26C E2E9 E2B3 E268", "BA A GA U+0020 NA A", "E2E9 ends a word"},
        {"E2B3 E268 E26C", "NA A A N", "no split before a medial glyph"},
    };
    expectDecodes(cases);
}

TEST(MenksoftWordTest, SuffixWordsStartWithTheSeparatorAndNoStem)
{
    // These words begin with E263 and have no stem before it; when E263 stands alone or before
    // punctuation it becomes a plain space.
    const Case cases[] = {
        {"E263 E321 E27E E2B5", "NNBSP YA I NA", "suffix from the fixed table"},
        {"E263 E30B E276 E27B", "NNBSP TA E I", "suffix outside the table: no NIRUGU after it"},
        {"E263 E268", "MVS A", "isolated final A after the separator"},
        {"E263 E23E E30B E27B", "U+0020 N N TA I", "separator before punctuation is a space"},
        {"E263", "U+0020", "lone separator"},
        {"E262", "U+0020", "word space"},
    };
    expectDecodes(cases);
}

// E263 is the glyph of both MVS and NNBSP: MVS when the rest of its word is one A or E (with at
// most a variation selector), the separated final vowel; NNBSP before any other suffix.
TEST(MenksoftWordTest, SeparatorIsMvsOnlyBeforeASeparatedFinalVowel)
{
    // E263 E269 still counts as a lone A because a single variation selector may follow it, while
    // E263 E267 E317 E268 begins with A but has more after it, so it gives NNBSP.
    const Case cases[] = {
        {"E263 E26A", "MVS A", "final A, fixed word"},
        {"E263 E274", "MVS E", "final E, fixed word"},
        {"E263 E268", "MVS A", "isolated A by the glyph rules"},
        {"E263 E269", "MVS A F1", "A with a variation selector"},
        {"E263 E26A E2F2 E268", "MVS A U+0020 MA A", "final A, then a word written on"},
        {"E263 E282", "NNBSP I", "one vowel that is not A or E"},
        {"E263 E28D", "NNBSP U", "U"},
        {"E263 E2A3", "NNBSP UE", "UE"},
        {"E263 E292 E2B5", "NNBSP U NA", "fixed word MVS U NA"},
        {"E263 E267 E317 E268", "NNBSP A CHA A", "suffix that begins with A"},
        {"E263 E310 E268", "NNBSP DA A", "suffix that ends with A"},
        {"E263 E2B5", "NNBSP NA", "a lone consonant"},
        {"E263 E30B E276 E27B", "NNBSP TA E I", "word decoded by the glyph rules"},
        {"E263", "U+0020", "lone separator stays a space"},
        {"E263 E23E E30B E27B", "U+0020 N N TA I", "before punctuation it stays a space"},
    };
    expectDecodes(cases);
}

TEST(MenksoftWordTest, FinalVariantsKeepTheirFvs)
{
    // Each row's glyph is a variant whose expected letters carry F1, whether the glyph is initial,
    // final or isolated.
    const Case cases[] = {
        {"E2B3 E269", "NA A F1", "final E269"}, {"E2B3 E26C E300", "NA A SA F1", "final E300"},
        {"E269", "N A F1", "isolated E269"},    {"E267 E2B1", "A F1 NA", "initial E267"},
        {"E267", "A F1 N", "isolated E267"},
    };
    expectDecodes(cases);
}

TEST(MenksoftWordTest, EmptyWordGivesNothing)
{
    // An empty word is a valid input and gives an empty result.
    EXPECT_EQ(MenksoftWord(u"").convertToUnicode(), u"");
}

} // namespace
} // namespace quilvane
