#include "code_conversion/menksoft/menksoft_to_unicode.h"

#include "code_conversion/menksoft/menksoft_fixed_words.h"
#include "code_conversion/shared/fixed_words.h"
#include "code_conversion/shared/letter_notation.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace quilvane {
namespace {

using notation::codesFromHex;
using notation::unicodeFromNames;

std::string traceOf(std::u16string_view text)
{
    std::string trace;
    for (const char16_t c : text) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(c));
        trace += buffer;
    }
    return trace;
}

TEST(MenksoftToUnicodeTest, TextsSplitIntoWordsAtNonMenksoftCodes)
{
    const struct {
        const char *menksoft; // code units of the text, as hexadecimal
        const char *unicode;  // expected result, by letter names
    } cases[] = {
        {"0041 E2B3 E268 0042", "U+0041 NA A U+0042"}, // Latin letters around a word
        {"E2B3 E268 E2F2 E268", "NA A U+0020 MA A"},
        {"E264 E263 E26A", "A MVS A"},
        {"E2CE E26C E2B6 E26A", "QA A NA MVS A"},
        {"E2F2 E289 E2BC E2EC E289 E2F9 E263 E292 E2B5", "MA O ANG GA O LA NNBSP U NA"},
        {"E263", "U+0020"},
        {"E263 0020", "U+0020 U+0020"},
        {"E263 E263 E26A", "U+0020 MVS A"},
        {"E2B3 E268 000A E2B3 E268", "NA A U+000A NA A"},
        {"E2B3 E268 E237", "NA A U+1803"}, // punctuation belongs to the word before it
        {"E000 E233 E350 E7FF", "U+E000 U+E233 U+E350 U+E7FF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menksoft);
        EXPECT_EQ(convertMenksoftToUnicode(codesFromHex(c.menksoft)), unicodeFromNames(c.unicode));
    }
}

// The word space ends a word and is a space; a word after it decodes as after a plain space.
TEST(MenksoftToUnicodeTest, WordSpaceSeparatesWordsLikeASpace)
{
    const struct {
        const char *menksoft;
        const char *unicode;
    } cases[] = {
        {"E262", "U+0020"},
        {"E262 E2B3 E285", "U+0020 NA O F2"},
        {"E2B3 E268 E262 E2B3 E268", "NA A U+0020 NA A"},
        {"E262 E263 E321 E27E E2B5", "U+0020 NNBSP YA I NA"},
        {"E2B3 E262 E262", "NA U+0020 U+0020"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menksoft);
        EXPECT_EQ(convertMenksoftToUnicode(codesFromHex(c.menksoft)), unicodeFromNames(c.unicode));
        const std::u16string withSpaces = [&] {
            std::u16string text = codesFromHex(c.menksoft);
            for (char16_t &unit : text) {
                if (unit == 0xE262)
                    unit = u' ';
            }
            return text;
        }();
        EXPECT_EQ(convertMenksoftToUnicode(withSpaces), unicodeFromNames(c.unicode));
    }
}

TEST(MenksoftToUnicodeTest, CodeUnitsOutsideTheMenksoftCodesPassThrough)
{
    EXPECT_EQ(convertMenksoftToUnicode(u""), u"");

    // Every other code unit of the plane, lone and paired surrogates included, between words.
    std::u16string text;
    std::u16string expected;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xE234 && c <= 0xE34F)
            continue;
        text += static_cast<char16_t>(c);
        expected += static_cast<char16_t>(c);
        if (c % 997 == 0) {
            text += u"\uE2B3\uE268";
            expected += unicodeFromNames("NA A");
        }
    }
    text += u"\U0001F600\U00010000";
    expected += u"\U0001F600\U00010000";
    EXPECT_EQ(convertMenksoftToUnicode(text), expected);
}

TEST(MenksoftToUnicodeTest, EveryMenksoftCodeConvertsAnywhereInAWord)
{
    // No code at any position is dropped, fails or leaves a Menksoft code in the result.
    for (char16_t code = 0xE234; code <= 0xE34F; ++code) {
        EXPECT_NE(convertMenksoftToUnicode(std::u16string{code}), u"") << traceOf({&code, 1});
        for (const std::u16string &text :
             {std::u16string{code}, std::u16string{0xE2B1, code}, std::u16string{code, 0xE2B5},
              std::u16string{0xE2B1, code, 0xE2B5}, std::u16string{0xE263, code}}) {
            const std::u16string result = convertMenksoftToUnicode(text);
            SCOPED_TRACE(traceOf(text) + "-> " + traceOf(result));
            for (const char16_t c : result)
                EXPECT_FALSE(c >= 0xE000 && c <= 0xF8FF);
        }
    }
}

// Real running text: every word comes back letter for letter, NNBSP before a suffix and MVS before
// a separated final vowel included. Only the MVS before a final N, which separates no vowel, comes
// back as NNBSP: one code stands for both.
TEST(MenksoftToUnicodeTest, RealTextSurvivesARoundTrip)
{
    const std::u16string text =
        u"ᠬᠦᠮᠦᠨ ᠪᠦᠷ ᠲᠥᠷᠥᠵᠦ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ ᠡᠷᠬᠡ ᠴᠢᠯᠥᠭᠡ\u202Fᠲᠡᠢ᠂ ᠠᠳᠠᠯᠢᠬᠠᠨ ᠨᠡᠷ\u180Eᠡ ᠲᠥᠷᠥ\u202Fᠲᠡᠢ᠂ "
        u"ᠢᠵᠢᠯ ᠡᠷᠬᠡ\u202Fᠲᠡᠢ ᠪᠠᠢᠠᠭ᠃ ᠣᠶᠤᠨ ᠤᠬᠠᠭᠠᠨ᠂ ᠨᠠᠨᠳᠢᠨ ᠴᠢᠨᠠᠷ ᠵᠠᠶᠠᠭᠠᠰᠠᠨ ᠬᠦᠮᠦᠨ ᠬᠡᠭᠴᠢ "
        u"ᠥᠭᠡᠷ\u180Eᠡ ᠬᠣᠭᠣᠷᠣᠨᠳᠣ\u180Eᠨ ᠠᠬᠠᠨ ᠳᠡᠭᠦᠦ\u202Fᠢᠨ ᠦᠵᠢᠯ ᠰᠠᠨᠠᠭᠠ\u202Fᠥᠠᠷ ᠬᠠᠷᠢᠴᠠᠬᠥ "
        u"ᠤᠴᠢᠷ\u202Fᠲᠠᠢ᠃\n";
    std::u16string expected = text;
    expected.replace(expected.find(u"\u180Eᠨ"), 1, u"\u202F");

    const std::u16string menksoft = convertUnicodeToMenksoft(text);
    EXPECT_EQ(convertMenksoftToUnicode(menksoft), expected);
    EXPECT_EQ(convertUnicodeToMenksoft(convertMenksoftToUnicode(menksoft)), menksoft);
}

TEST(MenksoftToUnicodeTest, FixedWordsConvertBothWays)
{
    for (const auto &table : {syllableWords(), suffixWords(), doubledVowelWords()}) {
        for (const FixedWord &word : table) {
            SCOPED_TRACE(traceOf(word.menksoft));
            EXPECT_EQ(checkFixedSequenceMenkToUni(word.menksoft), word.unicode);
            // The separator of a suffix comes back as NNBSP, of a separated final vowel as MVS.
            std::u16string unicode(word.unicode);
            if (unicode.size() > 2
                || (unicode.size() == 2 && unicode[1] != u'\u1820' && unicode[1] != u'\u1821'))
                std::replace(unicode.begin(), unicode.begin() + 1, u'\u180E', u'\u202F');
            EXPECT_EQ(convertMenksoftToUnicode(word.menksoft), unicode);
            EXPECT_EQ(convertUnicodeToMenksoft(unicode), word.menksoft);
        }
    }
    EXPECT_EQ(checkFixedSequenceMenkToUni(codesFromHex("E2B3 E268 E268")), std::nullopt);
    EXPECT_EQ(checkFixedSequenceMenkToUni(u""), std::nullopt);
}

} // namespace
} // namespace quilvane
