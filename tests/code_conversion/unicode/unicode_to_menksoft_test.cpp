/*
 * Checks the whole-text Unicode to Menksoft conversion. Named cases trace words through the fixed
 * tables, letter-by-letter shaping, suffixes after NNBSP, MVS, ZWJ, digits and surrogates. A sweep
 * over all 65536 code units checks that non-word units pass through unchanged or become a single
 * punctuation glyph. Every fixed-table entry is checked through both the lookup and the full
 * conversion, and a real sentence must give one letter glyph per letter.
 */
#include "code_conversion/unicode/unicode_to_menksoft.h"

#include "code_conversion/shared/fixed_words.h"
#include "code_conversion/shared/mongol_code.h"
#include "code_conversion/unicode/unicode_fixed_words.h"

#include <gtest/gtest.h>

#include <string>

namespace quilvane {
namespace {

using namespace Mongol;

// A braced list alone cannot be the left side of +, so this helper lets cases join letter
// constants with strings and with nnbsp.
std::u16string str(std::initializer_list<char16_t> units)
{
    return std::u16string(units);
}

TEST(UnicodeToMenksoftTest, Texts)
{
    // This word and its codes are used twice, alone and before a suffix, so the suffix case checks
    // only what the suffix adds.
    const std::u16string mongol = {ma, o, ang, ga, o, la};
    const std::u16string mongolCodes = u"\uE2F2\uE289\uE2BC\uE2EC\uE289\uE2F9";
    const struct {
        const char *name;
        std::u16string text;
        std::u16string codes;
    } cases[] = {
        {"empty", u"", u""},
        {"only punctuation changes outside words", u"\u300Aa b\u300B", u"\uE259a b\uE25A"},
        {"both full stops", u"\u1804\uFE13", u"\uE238\uE238"},
        {"syllable from the fixed table", str({na, a}), u"\uE2B3\uE268"},
        {"word shaped letter by letter", mongol, mongolCodes},
        {"suffix after NNBSP from the fixed table", mongol + nnbsp + u + na,
         mongolCodes + u"\uE263\uE292\uE2B5"},
        {"suffix missing from the table is shaped by letters", str({na, a, nnbsp, ta, e, i}),
         u"\uE2B3\uE268\uE263\uE30B\uE276\uE27B"},
        {"final A after MVS stays in its word", str({qa, a, na, mvs, a}),
         u"\uE2CE\uE26C\uE2B6\uE26A"},
        {"final A after NNBSP stays in its word", str({na, nnbsp, a}), u"\uE2B3\uE26A"},
        {"lone MVS A and MVS E", str({mvs, a, mvs, e}), u"\uE263\uE26A\uE263\uE274"},
        {"NNBSP A after punctuation", str({0x1802, nnbsp, a}), u"\uE236\uE263\uE26A"},
        {"doubled vowel from the fixed table", str({u, u}), u"\uE292\uE28D"},
        {"selectors alone give nothing", str({fvs1, fvs2}), u""},
        {"ZWJ splits the run and is kept", str({na, zwj, a}), u"\uE2B3\u200D\uE264"},
        {"digits never belong to words", str({na, a, 0x1811, na, a}),
         u"\uE2B3\uE268\uE245\uE2B3\uE268"},
        {"Todo segment kept whole, its neighbours converted",
         str({na, nnbsp, 0x1844, a, ' ', na, a}),
         str({na, nnbsp, 0x1844, a, ' '}) + u"\uE2B3\uE268"},
        {"surrogate pair kept", u"\U0001F600" + str({na, a}) + u"\U00010000",
         u"\U0001F600\uE2B3\uE268\U00010000"},
        {"lone surrogates kept", str({0xD800, na, a, 0xDC00}),
         str({0xD800, 0xE2B3, 0xE268, 0xDC00})},
    };
    // SCOPED_TRACE names the failing case, since every case runs inside one test.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convertUnicodeToMenksoft(c.text), c.codes);
    }
}

// Checks that each code unit outside Mongolian words either passes through unchanged or becomes a
// punctuation glyph.
TEST(UnicodeToMenksoftTest, CodeUnitsOutsideMongolianWordsAndPunctuationPassThrough)
{
    const auto isWordCharacter = [](char16_t c) {
        return c == birga || (c >= nirugu && c <= fvs4) || isLetter(c) || c == nnbsp;
    };
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        if (isWordCharacter(c))
            continue;
        // The unit is doubled so that a result of length 2 shows each copy maps to exactly one
        // unit, with nothing dropped or merged.
        const std::u16string text = {c, c};
        const std::u16string result = convertUnicodeToMenksoft(text);
        // ASSERT stops at the first unit whose length is wrong, rather than reporting thousands of
        // follow-on failures.
        ASSERT_EQ(result.size(), 2u) << std::hex << unit;
        if (result != text) {
            // One of the punctuation map's characters: it becomes a punctuation glyph.
            EXPECT_GE(result[0], 0xE234) << std::hex << unit;
            EXPECT_LE(result[0], 0xE261) << std::hex << unit;
        }
    }
}

// Checks each fixed-table entry two ways: the direct lookup must give its Menksoft form, and so
// must a whole-text conversion of the word alone.
TEST(UnicodeToMenksoftTest, FixedWordsAreLookedUpInEveryTable)
{
    for (const auto table : {syllableWords(), suffixWords(), doubledVowelWords()}) {
        for (const FixedWord &word : table) {
            EXPECT_EQ(checkFixedSequenceUniToMenk(word.unicode), word.menksoft);
            EXPECT_EQ(convertUnicodeToMenksoft(word.unicode), word.menksoft);
        }
    }
    // A sequence found in no table, and the empty sequence, both give nullopt rather than a
    // result.
    EXPECT_EQ(checkFixedSequenceUniToMenk(str({na, a, na})), std::nullopt);
    EXPECT_EQ(checkFixedSequenceUniToMenk(u""), std::nullopt);
}

// Article 1 of the Universal Declaration of Human Rights, with NNBSP before its suffixes and
// MVS inside two words.
TEST(UnicodeToMenksoftTest, RealTextLeavesNoMongolianLetterBehind)
{
    const std::u16string text =
        u"ᠬᠦᠮᠦᠨ ᠪᠦᠷ ᠲᠥᠷᠥᠵᠦ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ ᠡᠷᠬᠡ ᠴᠢᠯᠥᠭᠡ ᠲᠡᠢ᠂ ᠠᠳᠠᠯᠢᠬᠠᠨ ᠨᠡᠷ᠎ᠡ ᠲᠥᠷᠥ ᠲᠡᠢ᠂ ᠢᠵᠢᠯ ᠡᠷᠬᠡ "
        u"ᠲᠡᠢ ᠪᠠᠢᠠᠭ᠃ ᠣᠶᠤᠨ ᠤᠬᠠᠭᠠᠨ᠂ ᠨᠠᠨᠳᠢᠨ ᠴᠢᠨᠠᠷ ᠵᠠᠶᠠᠭᠠᠰᠠᠨ ᠬᠦᠮᠦᠨ ᠬᠡᠭᠴᠢ ᠥᠭᠡᠷ᠎ᠡ ᠬᠣᠭᠣᠷᠣᠨᠳᠣ᠎ᠨ ᠠᠬᠠᠨ "
        u"ᠳᠡᠭᠦᠦ ᠢᠨ ᠦᠵᠢᠯ ᠰᠠᠨᠠᠭᠠ ᠥᠠᠷ ᠬᠠᠷᠢᠴᠠᠬᠥ ᠤᠴᠢᠷ ᠲᠠᠢ᠃";
    const std::u16string codes = convertUnicodeToMenksoft(text);
    // Each Mongolian letter in the input counts once; MVS and NNBSP are not letters, so they are
    // not counted.
    int letters = 0;
    for (const char16_t c : text)
        letters += isLetter(c) ? 1 : 0;
    int glyphs = 0;
    for (const char16_t c : codes) {
        // Spaces between words pass through unchanged, so they are the only units allowed outside
        // the Menksoft range.
        if (c == u' ')
            continue;
        EXPECT_TRUE(c >= 0xE234 && c <= 0xE34F) << std::hex << int(c);
        // In the ranges of unicode_word_test, letter glyphs begin at 0xE264 with A, so codes below
        // it are punctuation and separators.
        glyphs += c >= 0xE264 ? 1 : 0;
    }
    // One glyph per letter; MVS and NNBSP add only separators.
    EXPECT_EQ(glyphs, letters);
    // The first word has five letters, so its five glyphs and the following space make six units.
    EXPECT_EQ(codes.substr(0, 6), u"\uE2D4\uE2AA\uE2F5\uE2AB\uE2B5 "); // ᠬᠦᠮᠦᠨ
}

} // namespace
} // namespace quilvane
