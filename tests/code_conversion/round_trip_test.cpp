// Round trips of the real vocabulary in tests/code_conversion/data (see SOURCES.md there):
// Unicode -> Menksoft -> Unicode gives back the word, and Menksoft -> Unicode -> Menksoft the
// codes, except for the words listed below, where the Menksoft code cannot tell two spellings
// apart because they share a glyph.

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "support/conversion_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quilvane {
namespace {

using conversion_inputs::utf16FromUtf8;

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string codesOf(std::u16string_view text)
{
    std::string codes;
    for (const char16_t c : text) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%s%04X", codes.empty() ? "" : " ",
                      static_cast<unsigned>(c));
        codes += buffer;
    }
    return codes;
}

// Letters, NIRUGU, FVS, MVS, NNBSP, ZWJ and ZWNJ: what a word of the corpus is made of.
bool isWordCharacter(char16_t c)
{
    return (c >= 0x180A && c <= 0x180F) || (c >= 0x1820 && c <= 0x18AA) || c == 0x202F
           || c == 0x200C || c == 0x200D;
}

// Todo, Sibe, Manchu and Ali Gali letters: the converters leave words with them as they are.
bool isOutsideStandardMongolian(char16_t c)
{
    return c >= 0x1843 && c <= 0x18AA;
}

// The distinct words of the corpus copies, in order, each a run of word characters that holds a
// letter of standard Mongolian and none of another script. Only the input column of the
// shaping tests is read; their other columns name glyphs.
std::vector<std::u16string> vocabulary()
{
    const std::filesystem::path dir = QUILVANE_CONVERSION_DATA_DIR;
    const struct {
        const char *file;
        int column; // -1 for the whole line
    } sources[] = {
        {"udhr_khk_mong_article1.txt", -1},     {"r12a_mongolian_vocabulary.tsv", -1},
        {"r12a_script_notes_examples.tsv", -1}, {"googlefonts_mong_samples.tsv", -1},
        {"noto_core_hud_shaping.tsv", 2},
    };
    std::vector<std::u16string> words;
    std::set<std::u16string> seen;
    for (const auto &source : sources) {
        std::ifstream in(dir / source.file);
        EXPECT_TRUE(in) << source.file;
        std::string line;
        while (std::getline(in, line)) {
            if (line.starts_with('#'))
                continue;
            if (source.column >= 0) {
                std::istringstream fields(line);
                for (int k = 0; k <= source.column; ++k)
                    std::getline(fields, line, '\t');
            }
            const std::u16string text = utf16FromUtf8(line);
            for (auto it = text.begin(); it != text.end();) {
                const auto end = std::find_if_not(it, text.end(), isWordCharacter);
                const std::u16string word(it, end);
                it = std::find_if(end, text.end(), isWordCharacter);
                const bool hasLetter = std::ranges::any_of(
                    word, [](char16_t c) { return c >= 0x1820 && c <= 0x1842; });
                if (hasLetter && std::ranges::none_of(word, isOutsideStandardMongolian)
                    && seen.insert(word).second)
                    words.push_back(word);
            }
        }
    }
    return words;
}

// Why a word cannot come back: the Menksoft code holds one glyph where Unicode has two
// spellings, so one of them comes back as the other.
enum class Why {
    separator,   // E263 is the glyph of both MVS and NNBSP
    fvsShape,    // the variation selector asks for the shape the glyph has without it
    sharedGlyph, // one glyph serves two letters (QA and GA)
    doubleTooth, // YA FVS1 I after a vowel and the double-tooth I share their shape
    nirugu,      // NIRUGU beside a letter shows its joining form, which the glyph already has
};

struct Unreturnable {
    const char16_t *word;
    Why why;
    bool codesReturn; // whether Menksoft -> Unicode -> Menksoft still gives the same codes
};

// Every word of the vocabulary that does not come back, found by running this test.
const Unreturnable unreturnable[] = {
    {u"ᠬᠣᠭᠣᠷᠣᠨᠳᠣ\u180Eᠨ", Why::separator, true}, // MVS before final N: comes back as NNBSP
    {u"ᠭᠠᠵᠠᠷ\u202Fᠠ", Why::separator, true},     // NNBSP before a lone A: comes back as MVS
    {u"ᠣ᠋ᠣ", Why::fvsShape, true},
    {u"ᠪᠠᠭ᠋ᠠᠲᠤᠷ", Why::fvsShape, true},
    {u"ᠲᠥ᠋ᠪᠡᠳ", Why::fvsShape, true},
    {u"ᠪᠢᠳ᠋ᠡ", Why::fvsShape, true},
    {u"ᠰᠥ᠋ᠨ᠋ᠢ", Why::fvsShape, true},
    {u"ᠲᠡᠨ᠋ᠳ᠋ᠡ", Why::fvsShape, true},
    {u"ᠲᠡᠳ᠋ᠡ", Why::fvsShape, true},
    {u"ᠴᠢᠷᠢᠭ᠌", Why::fvsShape, true},
    {u"ᠵᠦ᠋ᠩᠭ᠋ᠠᠷ", Why::fvsShape, true},
    {u"ᠻᠠᠷᠲ᠋", Why::fvsShape, true},
    {u"ᠲᠡᠭᠦᠨ\u202Fᠦ᠍", Why::fvsShape, true},
    {u"ᠱᠣᠱ᠌ᠢᠭ\u180Eᠠ", Why::fvsShape, true},
    {u"ᠭ᠋ᠠᠯ", Why::sharedGlyph, false},
    {u"ᠵᠢᠩᠬ᠋ᠨᠢ", Why::sharedGlyph, false},
    {u"ᠣᠬᠰ", Why::sharedGlyph, false},
    {u"ᠠᠶ᠋ᠢᠮᠠᠭ", Why::doubleTooth, false},
    {u"ᠨᠠᠶ᠋ᠢᠷᠠᠮᠳᠠᠬᠤ", Why::doubleTooth, false},
    {u"ᠰᠠᠶ᠋ᠢᠨ", Why::doubleTooth, false},
    {u"ᠪᠠᠶ᠋ᠢᠨ", Why::doubleTooth, false},
    {u"ᠲ᠋ᠷᠣᠯᠯᠧᠶ᠋ᠢᠪᠦᠰ", Why::doubleTooth, false},
    {u"ᠨ᠊", Why::nirugu, true},
    {u"᠊ᠬᠡ", Why::nirugu, false},
    {u"᠊ᠭᠠ", Why::nirugu, false},
    {u"᠊ᠭᠡ", Why::nirugu, false},
    {u"᠊ᠠᠢ᠊", Why::nirugu, false},
    {u"᠊ᠠᠤ", Why::nirugu, true},
    {u"᠊ᠡᠢ᠊", Why::nirugu, false},
    {u"᠊ᠡᠦ", Why::nirugu, true},
    {u"᠊ᠣᠢ᠊", Why::nirugu, false},
    {u"᠊ᠤᠢ᠊", Why::nirugu, false},
    {u"᠊ᠤᠢ", Why::nirugu, false},
    {u"᠊ᠥᠢ᠊", Why::nirugu, false},
    {u"᠊ᠦᠢ᠊", Why::nirugu, false},
    {u"᠊ᠦᠢ", Why::nirugu, false},
    {u"᠊ᠢᠦ", Why::nirugu, true},
    {u"᠊ᠣᠤ", Why::nirugu, true},
    {u"᠊ᠤᠤ᠊", Why::nirugu, false},
    {u"᠊ᠤᠤ", Why::nirugu, false},
    {u"᠊ᠥᠦ", Why::nirugu, true},
    {u"᠊ᠦᠦ᠊", Why::nirugu, false},
    {u"᠊ᠦᠦ", Why::nirugu, false},
};

const Unreturnable *findUnreturnable(std::u16string_view word)
{
    for (const Unreturnable &entry : unreturnable) {
        if (entry.word == word)
            return &entry;
    }
    return nullptr;
}

// Every word of the vocabulary comes back through Menksoft, and its codes through Unicode, but
// for the listed words, where the code cannot tell two spellings apart.
TEST(RoundTripTest, VocabularyComesBackBothWaysButWhereTheCodeSharesAGlyph)
{
    const std::vector<std::u16string> words = vocabulary();
    ASSERT_GT(words.size(), 700u);
    std::size_t unicodeKept = 0;
    std::size_t codesKept = 0;
    std::set<std::u16string_view> listedSeen;
    for (const std::u16string &word : words) {
        SCOPED_TRACE(utf8(word) + " " + codesOf(word));
        const std::u16string menksoft = convertUnicodeToMenksoft(word);
        const std::u16string unicode = convertMenksoftToUnicode(menksoft);
        const std::u16string menksoftAgain = convertUnicodeToMenksoft(unicode);
        unicodeKept += unicode == word;
        codesKept += menksoftAgain == menksoft;
        const Unreturnable *listed = findUnreturnable(word);
        if (!listed) {
            EXPECT_EQ(codesOf(unicode), codesOf(word));
            EXPECT_EQ(codesOf(menksoftAgain), codesOf(menksoft));
            continue;
        }
        listedSeen.insert(listed->word);
        EXPECT_NE(unicode, word) << "comes back now: take it off the list";
        EXPECT_EQ(menksoftAgain == menksoft, listed->codesReturn);
        if (menksoftAgain == menksoft) // two spellings, one code: the text comes back as the other
            EXPECT_EQ(convertMenksoftToUnicode(convertUnicodeToMenksoft(unicode)), unicode);
    }
    EXPECT_EQ(listedSeen.size(), std::size(unreturnable)) << "a listed word left the vocabulary";
    std::cout << "Unicode -> Menksoft -> Unicode keeps " << unicodeKept << " of " << words.size()
              << " words; Menksoft -> Unicode -> Menksoft keeps " << codesKept << "\n";
}

} // namespace
} // namespace quilvane
