// Differential check of both conversions against digests recorded from an earlier, trusted build
// of the converters: generated inputs from fixed seeds (random Unicode words with suffixes and
// variation selectors, random Menksoft glyph runs, round trips) and the lines of the corpus, one
// hash of all outputs per kind of input. Any change to what the converters write changes a digest.
//
// The suite runs a sample of each kind. Run the full check, millions of cases, with
//   QUILVANE_CONVERSION_DIFF_FULL=1 quilvane_conversion_tests
//   --gtest_filter='ConversionDifferential*'
// (best from a release build). QUILVANE_CONVERSION_DIFF_PRINT=1 prints the digests instead of
// comparing them, for recording new ones after a deliberate change of output.
// The corpus is read from QUILVANE_CORPUS_DIR, or from the folder the build names (tests/corpus);
// the corpus case fails when it is absent.

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/menksoft/menksoft_word.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "code_conversion/unicode/unicode_word.h"
#include "support/conversion_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quilvane {
namespace {

using namespace std::literals;

using conversion_inputs::corpusDir;
using conversion_inputs::Random;
using conversion_inputs::utf16FromUtf8;

// FNV-1a over every output, each led by its length so that outputs cannot run into each other.
class Digest {
public:
    void add(std::u16string_view units)
    {
        mix(units.size());
        for (const char16_t c : units)
            mix(c);
    }
    std::uint64_t value() const { return m_hash; }

private:
    void mix(std::uint64_t value)
    {
        for (int byte = 0; byte < 8; ++byte) {
            m_hash ^= (value >> (byte * 8)) & 0xFF;
            m_hash *= 0x100000001B3ULL;
        }
    }
    std::uint64_t m_hash = 0xCBF29CE484222325ULL;
};

bool fullRun()
{
    const char *full = std::getenv("QUILVANE_CONVERSION_DIFF_FULL");
    return full != nullptr && *full != '\0' && *full != '0';
}

bool printOnly()
{
    const char *print = std::getenv("QUILVANE_CONVERSION_DIFF_PRINT");
    return print != nullptr && *print != '\0' && *print != '0';
}

constexpr std::uint32_t sampleCases = 20'000;
constexpr std::uint32_t fullCases = 2'000'000;

std::uint32_t caseCount()
{
    return fullRun() ? fullCases : sampleCases;
}

// ---- Unicode inputs ----

constexpr char16_t fvs[] = {0x180B, 0x180C, 0x180D, 0x180F};
constexpr std::u16string_view suffixes[] = {
    u"ᠤᠨ"sv,  u"ᠢᠨ"sv,   u"ᠲᠡᠢ"sv, u"ᠲᠠᠢ"sv, u"ᠳᠤ"sv, u"ᠳᠦ"sv, u"ᠶᠢ"sv,    u"ᠢ"sv,
    u"ᠪᠠᠷ"sv, u"ᠢᠶᠠᠷ"sv, u"ᠠ"sv,   u"ᠡ"sv,   u"ᠤ"sv,  u"ᠦ"sv,  u"ᠳᠠᠭᠠᠨ"sv, u"ᠲᠦ"sv,
};

template <typename Sequence>
auto pick(Random &random, const Sequence &items)
{
    return items[random.below(static_cast<std::uint32_t>(std::size(items)))];
}

char16_t randomLetter(Random &random)
{
    // Vowels more often than their share, as in real words.
    return random.chance(40) ? random.between(0x1820, 0x1827) : random.between(0x1820, 0x1842);
}

// A word shaped like real text: letters, sometimes with a variation selector after them, an MVS
// before a final A or E, then perhaps suffixes after NNBSP or MVS.
std::u16string structuredWord(Random &random)
{
    std::u16string word;
    const std::uint32_t letters = 1 + random.below(8);
    for (std::uint32_t n = 0; n < letters; ++n) {
        word += randomLetter(random);
        if (random.chance(12))
            word += pick(random, fvs);
        if (random.chance(2))
            word += u'\u180A';
    }
    if (random.chance(10)) {
        word += u'\u180E';
        word += random.chance(50) ? u'\u1820' : u'\u1821';
    }
    while (random.chance(30)) {
        word += random.chance(80) ? u'\u202F' : u'\u180E';
        word += pick(random, suffixes);
        if (random.chance(10))
            word += pick(random, fvs);
    }
    return word;
}

// Any mix of what can stand in or around a Mongolian word, in any order.
char16_t chaoticUnicodeUnit(Random &random)
{
    const std::uint32_t roll = random.below(1000);
    if (roll < 600)
        return randomLetter(random);
    if (roll < 700)
        return pick(random, fvs);
    if (roll < 750)
        return u'\u180E'; // MVS
    if (roll < 800)
        return u'\u202F'; // NNBSP
    if (roll < 830)
        return u'\u180A'; // NIRUGU
    if (roll < 850)
        return u'\u200D'; // ZWJ
    if (roll < 860)
        return u'\u200C'; // ZWNJ
    if (roll < 875)
        return u'\u1800'; // BIRGA
    if (roll < 905)
        return random.between(0x1801, 0x1819); // punctuation, FVS and digits
    if (roll < 955)
        return u' ';
    if (roll < 965)
        return random.between(0x1843, 0x18AA); // Todo, Sibe, Manchu
    if (roll < 975)
        return pick(random, u"\u00B7\u00D7\u203B\u2048\u3008\u300A\uFE10\uFE13\uFF01\uFF1F"sv);
    if (roll < 985)
        return random.between(0xE234, 0xE34F); // a Menksoft code among the letters
    if (roll < 990)
        return random.chance(50) ? char16_t(0xD83D) : char16_t(0xDE00); // halves of surrogate pairs
    return random.between(0x0001, 0xFFFF);
}

std::u16string chaoticUnicode(Random &random, std::uint32_t maxUnits)
{
    std::u16string text;
    const std::uint32_t units = 1 + random.below(maxUnits);
    for (std::uint32_t n = 0; n < units; ++n)
        text += chaoticUnicodeUnit(random);
    return text;
}

std::u16string structuredText(Random &random)
{
    std::u16string text;
    const std::uint32_t words = 1 + random.below(6);
    for (std::uint32_t n = 0; n < words; ++n) {
        if (n > 0)
            text += random.chance(85) ? u' ' : pick(random, u"\u1802\u1803\n"sv);
        text += structuredWord(random);
    }
    return text;
}

// ---- Menksoft inputs ----

char16_t menksoftUnit(Random &random)
{
    const std::uint32_t roll = random.below(1000);
    if (roll < 820)
        return random.between(0xE264, 0xE34F); // letter glyphs
    if (roll < 880)
        return random.between(0xE234, 0xE261); // punctuation, BIRGA, NIRUGU, digits
    if (roll < 920)
        return u'\uE263';
    if (roll < 950)
        return u'\uE262';
    if (roll < 980)
        return u' ';
    if (roll < 990)
        return random.chance(50) ? u'\uE233' : u'\uE350';
    return random.between(0x0001, 0xFFFF);
}

std::u16string randomMenksoft(Random &random, std::uint32_t maxUnits)
{
    std::u16string text;
    const std::uint32_t units = 1 + random.below(maxUnits);
    for (std::uint32_t n = 0; n < units; ++n)
        text += menksoftUnit(random);
    return text;
}

// Glyph runs as the Unicode converter writes them: a converted word whose glyphs are sometimes
// swapped for a neighbouring code of the same letter range.
std::u16string nearlyConvertedMenksoft(Random &random)
{
    std::u16string codes = convertUnicodeToMenksoft(structuredText(random));
    for (char16_t &c : codes) {
        if (c >= 0xE264 && c <= 0xE34F && random.chance(15))
            c = static_cast<char16_t>(
                std::clamp<int>(c + int(random.below(5)) - 2, 0xE264, 0xE34F));
    }
    return codes;
}

// ---- Corpus ----

// Every line of every text file of the corpus, files in name order.
std::vector<std::u16string> corpusLines()
{
    const std::filesystem::path dir = corpusDir();
    std::error_code error;
    if (dir.empty() || !std::filesystem::is_directory(dir, error))
        return {};
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(dir, error)) {
        const auto extension = entry.path().extension();
        if (extension == ".txt" || extension == ".tsv")
            files.push_back(entry.path());
    }
    std::ranges::sort(files);
    std::vector<std::u16string> lines;
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(utf16FromUtf8(line));
    }
    return lines;
}

// ---- The check ----

struct Expected {
    std::uint64_t sample;
    std::uint64_t full;
};

void checkDigest(const char *kind, const Digest &digest, Expected expected)
{
    const std::uint64_t want = fullRun() ? expected.full : expected.sample;
    if (printOnly()) {
        std::printf("%s %s: 0x%016llXULL\n", kind, fullRun() ? "full" : "sample",
                    static_cast<unsigned long long>(digest.value()));
        return;
    }
    EXPECT_EQ(digest.value(), want) << kind << ": the conversion's output changed";
}

// Digests caseCount() cases, each of which adds its outputs to the digest.
template <typename Case>
void checkGenerated(const char *kind, std::uint64_t seed, Expected expected, Case addCase)
{
    Random random(seed);
    Digest digest;
    for (std::uint32_t n = 0; n < caseCount(); ++n)
        addCase(random, n, digest);
    checkDigest(kind, digest, expected);
}

TEST(ConversionDifferentialTest, StructuredUnicodeText)
{
    checkGenerated("structuredUnicodeText", 1, {0xD4D7BCB79B7E50F0ULL, 0xF79440189988A2AEULL},
                   [](Random &random, std::uint32_t, Digest &digest) {
                       digest.add(convertUnicodeToMenksoft(structuredText(random)));
                   });
}

TEST(ConversionDifferentialTest, ChaoticUnicodeText)
{
    checkGenerated("chaoticUnicodeText", 2, {0x4229EB88F9201478ULL, 0x47F6458E76BA598EULL},
                   [](Random &random, std::uint32_t, Digest &digest) {
                       digest.add(convertUnicodeToMenksoft(chaoticUnicode(random, 24)));
                   });
}

// The code points of `text`, for a failure message.
std::string codePoints(std::u16string_view text)
{
    std::string hex;
    char unit[8];
    for (const char16_t c : text) {
        std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
        hex += unit;
    }
    return hex;
}

// A segment is converted alike wherever it stands: with enough text after it the converter
// takes it sixteen units at a time and looks ahead to the next one, at the end of the text it
// goes unit by unit. Text breaks into segments at spaces, so two texts joined by a space and
// followed by room convert to the two alone, joined and followed alike.
TEST(ConversionDifferentialTest, UnicodeTextConvertsAlikeWithTextAfterIt)
{
    Random random(8);
    const std::u16string room(40, u' ');
    const auto someText = [&random] {
        return random.chance(50) ? structuredText(random) : chaoticUnicode(random, 24);
    };
    for (std::uint32_t n = 0; n < caseCount() / 4; ++n) {
        const std::u16string first = someText();
        const std::u16string second = someText();
        const std::u16string joined = first + u' ' + second + room;
        ASSERT_EQ(convertUnicodeToMenksoft(joined),
                  convertUnicodeToMenksoft(first) + u' ' + convertUnicodeToMenksoft(second) + room)
            << codePoints(joined);
    }
}

// The word converter directly, also on words the text converter would split or leave alone.
TEST(ConversionDifferentialTest, UnicodeWords)
{
    checkGenerated("unicodeWords", 3, {0xDB073DE559CFFDEFULL, 0xA9EED65AD56C3226ULL},
                   [](Random &random, std::uint32_t n, Digest &digest) {
                       const std::u16string word =
                           n % 2 == 0 ? structuredWord(random) : chaoticUnicode(random, 12);
                       digest.add(UnicodeWord(word).convertToMenksoftCode());
                   });
}

TEST(ConversionDifferentialTest, RandomMenksoftText)
{
    checkGenerated("randomMenksoftText", 4, {0xB67C8474F283FE98ULL, 0x2D6419BE6BC7E7E2ULL},
                   [](Random &random, std::uint32_t, Digest &digest) {
                       digest.add(convertMenksoftToUnicode(randomMenksoft(random, 16)));
                   });
}

TEST(ConversionDifferentialTest, MenksoftWords)
{
    checkGenerated("menksoftWords", 5, {0xE11ACAA02D13BD74ULL, 0x525DA9029D289FD9ULL},
                   [](Random &random, std::uint32_t n, Digest &digest) {
                       const std::u16string word = n % 2 == 0 ? randomMenksoft(random, 10)
                                                              : nearlyConvertedMenksoft(random);
                       digest.add(MenksoftWord(word).convertToUnicode());
                   });
}

TEST(ConversionDifferentialTest, RoundTrips)
{
    checkGenerated("roundTrips", 6, {0xD3D321E7FA97E0BEULL, 0x05D47F9AB107E277ULL},
                   [](Random &random, std::uint32_t, Digest &digest) {
                       const std::u16string back = convertMenksoftToUnicode(
                           convertUnicodeToMenksoft(structuredText(random)));
                       digest.add(back);
                       digest.add(convertUnicodeToMenksoft(back));
                       digest.add(convertUnicodeToMenksoft(
                           convertMenksoftToUnicode(nearlyConvertedMenksoft(random))));
                   });
}

// Real text, with each line also converted with variation selectors and separators sprinkled in.
TEST(ConversionDifferentialTest, CorpusLines)
{
    const std::vector<std::u16string> lines = corpusLines();
    ASSERT_FALSE(lines.empty()) << "no corpus at '" << corpusDir().string() << "'";
    Random random(7);
    Digest digest;
    const std::uint32_t rounds = fullRun() ? 200 : 2;
    for (std::uint32_t round = 0; round < rounds; ++round) {
        for (const std::u16string &line : lines) {
            std::u16string input = line;
            if (round > 0) {
                for (std::size_t k = 0; k < input.size(); ++k) {
                    if (input[k] >= 0x1820 && input[k] <= 0x1842 && random.chance(5))
                        input.insert(k + 1, 1, random.chance(70) ? pick(random, fvs) : u'\u180E');
                }
            }
            const std::u16string menksoft = convertUnicodeToMenksoft(input);
            digest.add(menksoft);
            digest.add(convertMenksoftToUnicode(menksoft));
            digest.add(convertMenksoftToUnicode(input));
        }
    }
    checkDigest("corpusLines", digest, {0x4EA148209528087AULL, 0x95D4242925FF2A4FULL});
}

} // namespace
} // namespace quilvane
