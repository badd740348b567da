#include "code_conversion/unicode/unicode_to_menksoft.h"

#include "code_conversion/shared/fixed_words.h"
#include "code_conversion/shared/mongol_code.h"
#include "code_conversion/unicode/mongol_word.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace quilvane {

namespace {

using namespace Mongol;

// The three fixed-word tables in one hash map. They are entered in the order they are
// consulted and an entry never replaces an earlier one, so the first table that holds a word
// gives its codes. Most words are longer than any key that does not begin with MVS, and those
// skip the lookup.
class FixedWordIndex {
public:
    FixedWordIndex()
    {
        for (const auto table : {syllableWords(), suffixWords(), doubledVowelWords()}) {
            for (const FixedWord &word : table) {
                m_words.emplace(word.unicode, word.menksoft);
                auto &longest = word.unicode.starts_with(mvs) ? m_longestSuffix : m_longestOther;
                longest = std::max(longest, word.unicode.size());
            }
        }
    }

    std::optional<std::u16string_view> find(std::u16string_view word) const
    {
        const bool suffix = word.starts_with(mvs);
        if (word.size() > (suffix ? m_longestSuffix : m_longestOther))
            return std::nullopt;
        const auto found = m_words.find(word);
        if (found == m_words.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::unordered_map<std::u16string_view, std::u16string_view> m_words;
    std::size_t m_longestSuffix = 0;
    std::size_t m_longestOther = 0;
};

// Characters outside Mongolian words that have a glyph of their own, sorted by character.
constexpr std::pair<char16_t, char16_t> punctuationMap[] = {
    {0x00B7, 0xE243}, {0x00D7, 0xE25E}, {0x1801, 0xE235}, {0x1802, 0xE236},
    {0x1803, 0xE237}, {0x1804, 0xE238}, {0x1805, 0xE239}, {0x1806, 0xE23A},
    {0x1807, 0xE23B}, {0x1808, 0xE23C}, {0x1809, 0xE23D}, {0x1810, 0xE244},
    {0x1811, 0xE245}, {0x1812, 0xE246}, {0x1813, 0xE247}, {0x1814, 0xE248},
    {0x1815, 0xE249}, {0x1816, 0xE24A}, {0x1817, 0xE24B}, {0x1818, 0xE24C},
    {0x1819, 0xE24D}, {0x203B, 0xE25F}, {0x2048, 0xE24E}, {0x2049, 0xE24F},
    {0x3008, 0xE255}, {0x3009, 0xE256}, {0x300A, 0xE259}, {0x300B, 0xE25A},
    {0xFE10, 0xE25D}, {0xFE13, 0xE238}, {0xFE31, 0xE261}, {0xFE32, 0xE260},
    {0xFE39, 0xE257}, {0xFE3A, 0xE258}, {0xFE43, 0xE25B}, {0xFE44, 0xE25C},
    {0xFF01, 0xE250}, {0xFF08, 0xE253}, {0xFF09, 0xE254}, {0xFF1B, 0xE252},
    {0xFF1F, 0xE251},
};

static_assert(std::ranges::is_sorted(punctuationMap, {}, &std::pair<char16_t, char16_t>::first));

char16_t punctuationCode(char16_t c)
{
    if (c < punctuationMap[0].first)
        return c;
    const auto *found = std::ranges::lower_bound(punctuationMap, c, {},
                                                 &std::pair<char16_t, char16_t>::first);
    return found != std::end(punctuationMap) && found->first == c ? found->second : c;
}

bool isMongolianWordCharacter(char16_t c)
{
    return c == birga || (c >= nirugu && c <= fvs4) || isLetter(c);
}

bool isMongolianSegmentCharacter(char16_t c)
{
    return isMongolianWordCharacter(c) || isTodoSibeManchu(c) || c == nnbsp;
}

void processMongolianWord(std::u16string_view word, std::u16string &out)
{
    if (const auto fixed = checkFixedSequenceUniToMenk(word))
        out += *fixed;
    else
        MongolWord(word).appendMenksoftCode(out);
}

// An MVS followed by a final A or E (the segment's last character, or one followed by another
// MVS) belongs to the word before it.
bool isMvsAeWord(std::u16string_view segment, std::size_t i)
{
    if (i + 1 >= segment.size() || (segment[i + 1] != a && segment[i + 1] != e))
        return false;
    return i + 2 == segment.size() || segment[i + 2] == mvs;
}

// Cuts a segment into words at MVS, so that a suffix becomes a word that begins with MVS, and
// converts each word.
void processMongolianWords(std::u16string_view segment, std::u16string &out)
{
    std::size_t wordStart = 0;
    std::size_t i = 0;
    while (i < segment.size()) {
        if (segment[i] != mvs) {
            ++i;
        } else if (isMvsAeWord(segment, i)) {
            i += 2;
            processMongolianWord(segment.substr(wordStart, i - wordStart), out);
            wordStart = i;
        } else {
            if (i > wordStart)
                processMongolianWord(segment.substr(wordStart, i - wordStart), out);
            wordStart = i;
            ++i;
        }
    }
    if (i > wordStart)
        processMongolianWord(segment.substr(wordStart, i - wordStart), out);
}

// `words` is scratch space, kept between segments to spare allocations.
void processMongolianSegment(std::u16string_view segment, std::u16string &words,
                             std::u16string &out)
{
    bool hasNnbsp = false;
    for (const char16_t c : segment) {
        // Todo, Sibe and Manchu follow other shaping rules than the ones known here.
        if (isTodoSibeManchu(c)) {
            out += segment;
            return;
        }
        hasNnbsp = hasNnbsp || c == nnbsp;
    }
    if (!hasNnbsp) {
        processMongolianWords(segment, out);
        return;
    }
    // A suffix separator is shaped as MVS. (ZWJ is not a segment character: it splits the run
    // and is copied as it is, so it never needs replacing here.)
    words.assign(segment);
    std::ranges::replace(words, nnbsp, mvs);
    processMongolianWords(words, out);
}

} // namespace

std::optional<std::u16string_view> checkFixedSequenceUniToMenk(std::u16string_view word)
{
    static const FixedWordIndex index;
    return index.find(word);
}

std::u16string convertUnicodeToMenksoft(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::u16string words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isMongolianSegmentCharacter(text[i])) {
            out += punctuationCode(text[i]);
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && isMongolianSegmentCharacter(text[i]))
            ++i;
        processMongolianSegment(text.substr(start, i - start), words, out);
    }
    return out;
}

} // namespace quilvane
