#include "code_conversion/unicode/unicode_to_menksoft.h"

#include "code_conversion/shared/code_unit_writer.h"
#include "code_conversion/shared/known_words.h"
#include "code_conversion/shared/mongol_code.h"
#include "code_conversion/unicode/unicode_fixed_words.h"
#include "code_conversion/unicode/unicode_word.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quilvane {

namespace {

using namespace Mongol;

// Characters outside Mongolian words that have a glyph of their own, sorted by character.
constexpr std::pair<char16_t, char16_t> punctuationMap[] = {
    {0x00B7, 0xE243}, {0x00D7, 0xE25E}, {0x1801, 0xE235}, {0x1802, 0xE236}, {0x1803, 0xE237},
    {0x1804, 0xE238}, {0x1805, 0xE239}, {0x1806, 0xE23A}, {0x1807, 0xE23B}, {0x1808, 0xE23C},
    {0x1809, 0xE23D}, {0x1810, 0xE244}, {0x1811, 0xE245}, {0x1812, 0xE246}, {0x1813, 0xE247},
    {0x1814, 0xE248}, {0x1815, 0xE249}, {0x1816, 0xE24A}, {0x1817, 0xE24B}, {0x1818, 0xE24C},
    {0x1819, 0xE24D}, {0x203B, 0xE25F}, {0x2048, 0xE24E}, {0x2049, 0xE24F}, {0x3008, 0xE255},
    {0x3009, 0xE256}, {0x300A, 0xE259}, {0x300B, 0xE25A}, {0xFE10, 0xE25D}, {0xFE13, 0xE238},
    {0xFE31, 0xE261}, {0xFE32, 0xE260}, {0xFE39, 0xE257}, {0xFE3A, 0xE258}, {0xFE43, 0xE25B},
    {0xFE44, 0xE25C}, {0xFF01, 0xE250}, {0xFF08, 0xE253}, {0xFF09, 0xE254}, {0xFF1B, 0xE252},
    {0xFF1F, 0xE251},
};

static_assert(std::ranges::is_sorted(punctuationMap, {}, &std::pair<char16_t, char16_t>::first));

// The codes of the characters from BIRGA to before the first letter, where the punctuation of
// Mongolian text lies, for a lookup without a search.
constexpr auto punctuationBeforeLetters = [] {
    std::array<char16_t, a - birga> codes{};
    for (std::size_t n = 0; n < codes.size(); ++n)
        codes[n] = static_cast<char16_t>(birga + n);
    for (const auto &[c, code] : punctuationMap) {
        if (c >= birga && c < a)
            codes[c - birga] = code;
    }
    return codes;
}();

char16_t punctuationCode(char16_t c)
{
    if (c < punctuationMap[0].first)
        return c;
    if (const std::size_t index = static_cast<char16_t>(c - birga);
        index < punctuationBeforeLetters.size())
        return punctuationBeforeLetters[index];
    const auto *found =
        std::ranges::lower_bound(punctuationMap, c, {}, &std::pair<char16_t, char16_t>::first);
    return found != std::end(punctuationMap) && found->first == c ? found->second : c;
}

// What the segment scan needs to know of a character, as bits: whether it belongs to a
// Mongolian segment, and the kinds of character that call for more than converting the segment
// as one word.
namespace SegmentRole {
constexpr std::uint8_t none = 0;
constexpr std::uint8_t mongolian = 1;
constexpr std::uint8_t todoSibeManchu = 2;
constexpr std::uint8_t wordSeparator = 4; // MVS or NNBSP
} // namespace SegmentRole

// Letters, BIRGA, NIRUGU, MVS, FVS1-FVS4, NNBSP and the letters of Todo, Sibe and Manchu are
// segment characters. Indexed by every code unit, so that the scan, which runs over every unit
// of the text, takes one lookup and no range test; only the few lines of the table that real
// text touches are ever loaded.
constexpr auto segmentRoles = [] {
    std::array<std::uint8_t, 0x10000> roles{};
    for (char16_t c = birga; c <= lastTodoSibeManchu; ++c) {
        if (c == birga || (c >= nirugu && c <= fvs4) || isLetter(c))
            roles[c] = SegmentRole::mongolian;
        else if (isTodoSibeManchu(c))
            roles[c] = SegmentRole::mongolian | SegmentRole::todoSibeManchu;
    }
    roles[mvs] |= SegmentRole::wordSeparator;
    roles[nnbsp] = SegmentRole::mongolian | SegmentRole::wordSeparator;
    return roles;
}();

std::uint8_t segmentRole(char16_t c)
{
    return segmentRoles[c];
}

// Words up to 15 code units, each with its codes (no more than its characters).
using KnownUnicodeWords = KnownWords<15, 15>;

// Converts a word. Where the word holds an NNBSP (the one before a suffix, or before a final A or
// E), it is converted as if that were MVS, which is how it is shaped; it is known by the word as
// it stands, so the copy that replaces the NNBSP is made only when the word is not known yet.
// (ZWJ is not a segment character: it splits the run and is copied as it is, so it never needs
// replacing here.) `scratch` is kept between words to spare allocations.
// `known` is the word's place, KnownUnicodeWords::placeOf(word).
void processMongolianWord(std::u16string_view word, KnownUnicodeWords::Place *known, bool hasNnbsp,
                          std::u16string &scratch, CodeUnitWriter &out)
{
    if (known && known->holds(word)) {
        out.advanceTo(known->writeResult(out.room(KnownUnicodeWords::resultRoom)));
        return;
    }
    std::u16string_view shaped = word;
    if (hasNnbsp) {
        scratch.assign(word);
        std::ranges::replace(scratch, nnbsp, mvs);
        shaped = scratch;
    }
    // A fixed word has no more codes than characters, and neither has any other word.
    char16_t *const start = out.room(word.size());
    char16_t *end = start;
    if (const auto fixed = checkFixedSequenceUniToMenk(shaped)) {
        // A few code units: a plain loop is cheaper than a call to memmove.
        for (const char16_t c : *fixed)
            *end++ = c;
    } else {
        end = UnicodeWord(shaped).writeMenksoftCode(start);
    }
    out.advanceTo(end);
    if (known)
        known->keep(word, start, end);
}

void processMongolianWord(std::u16string_view word, bool hasNnbsp, std::u16string &scratch,
                          CodeUnitWriter &out)
{
    processMongolianWord(word, KnownUnicodeWords::placeOf(word), hasNnbsp, scratch, out);
}

// The units of `text` from `first` to `end`, which lie within it: a view made without the range
// check of substr, for every word of the text.
std::u16string_view wordOf(std::u16string_view text, std::size_t first, std::size_t end)
{
    return {text.data() + first, end - first};
}

// MVS, or NNBSP, which before a suffix is shaped as MVS.
bool isWordSeparator(char16_t c)
{
    return c == mvs || c == nnbsp;
}

// An MVS followed by a final A or E (the segment's last character, or one followed by another
// separator) belongs to the word before it.
bool isMvsAeWord(std::u16string_view segment, std::size_t i)
{
    if (i + 1 >= segment.size() || (segment[i + 1] != a && segment[i + 1] != e))
        return false;
    return i + 2 == segment.size() || isWordSeparator(segment[i + 2]);
}

// Cuts a segment into words at MVS and NNBSP, so that a suffix becomes a word that begins with
// MVS, and converts each word.
void processMongolianWords(std::u16string_view segment, std::u16string &scratch,
                           CodeUnitWriter &out)
{
    std::size_t wordStart = 0;
    bool hasNnbsp = false;
    std::size_t i = 0;
    while (i < segment.size()) {
        if (!isWordSeparator(segment[i])) {
            ++i;
        } else if (isMvsAeWord(segment, i)) {
            hasNnbsp |= segment[i] == nnbsp;
            i += 2;
            processMongolianWord(wordOf(segment, wordStart, i), hasNnbsp, scratch, out);
            wordStart = i;
            hasNnbsp = false;
        } else {
            if (i > wordStart)
                processMongolianWord(wordOf(segment, wordStart, i), hasNnbsp, scratch, out);
            wordStart = i;
            hasNnbsp = segment[i] == nnbsp;
            ++i;
        }
    }
    if (i > wordStart)
        processMongolianWord(wordOf(segment, wordStart, i), hasNnbsp, scratch, out);
}

// How many code units the scan for plain segments classifies at once: a plain segment is shorter.
constexpr std::size_t plainScanUnits = 16;

// What the scan for plain segments needs of plainScanUnits code units: a bit for each unit that
// is a letter or an NNBSP, and one for each NNBSP. Found for all of them at once, so that the
// length of a word, which varies from one word to the next, costs no branch the processor could
// mispredict.
struct PlainUnits {
    unsigned plain;
    unsigned nnbsps;
};

PlainUnits plainUnitsOf(const char16_t *at)
{
#if defined(__SSE2__)
    static_assert(plainScanUnits == 16, "two registers of eight units");
    const __m128i firstLetter = _mm_set1_epi16(static_cast<short>(a));
    const __m128i lastOffset = _mm_set1_epi16(static_cast<short>(chi - a));
    const __m128i separator = _mm_set1_epi16(static_cast<short>(nnbsp));
    const auto load = [](const char16_t *units) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
    };
    const auto letters = [&](__m128i units) {
        // Zero exactly where the offset from the first letter, taken as unsigned, is at most
        // that of the last letter.
        const __m128i offset = _mm_sub_epi16(units, firstLetter);
        return _mm_cmpeq_epi16(_mm_subs_epu16(offset, lastOffset), _mm_setzero_si128());
    };
    const __m128i low = load(at);
    const __m128i high = load(at + 8);
    const __m128i lowSeparators = _mm_cmpeq_epi16(low, separator);
    const __m128i highSeparators = _mm_cmpeq_epi16(high, separator);
    const auto bits = [](__m128i lowLanes, __m128i highLanes) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(lowLanes, highLanes)));
    };
    return {bits(_mm_or_si128(letters(low), lowSeparators),
                 _mm_or_si128(letters(high), highSeparators)),
            bits(lowSeparators, highSeparators)};
#else
    PlainUnits units{0, 0};
    for (unsigned n = 0; n < plainScanUnits; ++n) {
        units.plain |= unsigned(isLetter(at[n]) || at[n] == nnbsp) << n;
        units.nnbsps |= unsigned(at[n] == nnbsp) << n;
    }
    return units;
#endif
}

// What is known of the segment from `at` before it is converted: whether it is plain (letters and
// NNBSP alone, shorter than 16 units), how long it is, where its NNBSPs stand and, when it begins
// with a word of letters, that word's place, which the processor has been asked to bring in
// meanwhile. The places are spread over more memory than the fastest cache holds, and the text
// streaming through pushes them out.
struct Lookahead {
    std::size_t at;
    std::size_t plainLength; // 0 for a segment that is not plain
    unsigned nnbsps;
    KnownUnicodeWords::Place *firstWordPlace;
};

// The text after a segment that lookAhead and processPlainSegment read: the segment's units and
// the character after it, then those of the segment after that.
constexpr std::size_t lookAheadUnits = plainScanUnits + 1;
constexpr std::size_t plainSegmentUnits = 2 * lookAheadUnits;

// Asks the processor to bring in what `at` points to.
void prefetch(const void *at)
{
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    static_cast<void>(at);
#endif
}

// Needs lookAheadUnits units of text from `at`.
Lookahead lookAhead(std::u16string_view text, std::size_t at)
{
    const PlainUnits units = plainUnitsOf(text.data() + at);
    const auto length = static_cast<std::size_t>(std::countr_one(units.plain));
    if (length == 0 || length == plainScanUnits
        || segmentRole(text[at + length]) != SegmentRole::none)
        return {at, 0, 0, nullptr};
    const unsigned nnbsps = units.nnbsps & ((1u << length) - 1);
    const auto firstWordLength =
        static_cast<std::size_t>(std::countr_zero(nnbsps | (1u << length)));
    KnownUnicodeWords::Place *place = nullptr;
    if (firstWordLength != 0) {
        place = KnownUnicodeWords::placeOf(wordOf(text, at, at + firstWordLength));
        prefetch(place);
    }
    return {at, length, nnbsps, place};
}

// Converts the segment that `ahead` describes when it is plain, as most segments are, together
// with the character after it, and returns how many units it took; returns 0, having converted
// nothing, for any other segment. Looks ahead to the text after what it took, in `ahead`. Needs
// plainSegmentUnits units of text from `ahead.at`.
std::size_t processPlainSegment(std::u16string_view text, Lookahead &ahead, std::u16string &scratch,
                                CodeUnitWriter &out)
{
    const Lookahead segmentAhead = ahead;
    const std::size_t length = segmentAhead.plainLength;
    if (length == 0)
        return 0;
    const std::size_t start = segmentAhead.at;
    ahead = lookAhead(text, start + length + 1);
    const std::u16string_view segment = wordOf(text, start, start + length);
    const unsigned nnbsps = segmentAhead.nnbsps;
    KnownUnicodeWords::Place *const firstWordPlace = segmentAhead.firstWordPlace;
    if (nnbsps == 0) {
        processMongolianWord(segment, firstWordPlace, false, scratch, out);
    } else if (const auto at = static_cast<std::size_t>(std::countr_zero(nnbsps));
               (nnbsps & (nnbsps - 1)) != 0 || isMvsAeWord(segment, at)) {
        processMongolianWords(segment, scratch, out);
    } else {
        // One NNBSP, before a suffix: the word before it and the suffix with it.
        if (at > 0)
            processMongolianWord(segment.substr(0, at), firstWordPlace, false, scratch, out);
        processMongolianWord(segment.substr(at), true, scratch, out);
    }
    out.put(punctuationCode(text[start + length]));
    return length + 1;
}

} // namespace

std::u16string convertUnicodeToMenksoft(std::u16string_view text)
{
    // A character gives at most one code, and a fixed word no more codes than characters.
    CodeUnitWriter out(text.size());
    std::u16string scratch;
    std::size_t i = 0;
    Lookahead ahead{text.size(), 0, 0, nullptr};
    while (i < text.size()) {
        if (segmentRole(text[i]) == SegmentRole::none) {
            out.put(punctuationCode(text[i]));
            ++i;
            continue;
        }
        if (text.size() - i >= plainSegmentUnits) {
            if (ahead.at != i)
                ahead = lookAhead(text, i);
            if (const std::size_t taken = processPlainSegment(text, ahead, scratch, out)) {
                i += taken;
                continue;
            }
        }
        const std::size_t start = i;
        std::uint8_t roles = SegmentRole::none;
        for (; i < text.size(); ++i) {
            const std::uint8_t role = segmentRole(text[i]);
            if (role == SegmentRole::none)
                break;
            roles |= role;
        }
        const std::u16string_view segment = wordOf(text, start, i);
        if (roles & SegmentRole::todoSibeManchu) {
            // Todo, Sibe and Manchu follow other shaping rules than the ones known here.
            char16_t *at = out.room(segment.size());
            out.advanceTo(std::ranges::copy(segment, at).out);
        } else if (!(roles & SegmentRole::wordSeparator)) {
            processMongolianWord(segment, false, scratch, out);
        } else {
            processMongolianWords(segment, scratch, out);
        }
    }
    return std::move(out).text();
}

} // namespace quilvane
