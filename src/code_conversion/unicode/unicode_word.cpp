#include "code_conversion/unicode/unicode_word.h"

#include "code_conversion/shared/menksoft_code.h"
#include "code_conversion/shared/mongol_code.h"
#include "code_conversion/unicode/unicode_letter_table.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace quilvane {

using namespace Mongol;
using UnicodeLetters::Shape;

UnicodeWord::UnicodeWord(std::u16string_view word)
    : m_inputWord(word), m_length(static_cast<std::ptrdiff_t>(word.size())),
      m_table(UnicodeLetters::letterTable())
{
    // Plain loops: a selector rarely stands at either end, so each stops at once.
    std::ptrdiff_t first = 0;
    while (first < m_length && isFvs(word[static_cast<std::size_t>(first)]))
        ++first;
    if (first == m_length)
        return;
    std::ptrdiff_t last = m_length - 1;
    while (isFvs(word[static_cast<std::size_t>(last)]))
        --last;
    m_firstIndex = first;
    m_lastIndex = last;
}

std::u16string UnicodeWord::convertToMenksoftCode()
{
    std::u16string codes;
    appendMenksoftCode(codes);
    return codes;
}

void UnicodeWord::appendMenksoftCode(std::u16string &out)
{
    const std::size_t start = out.size();
    out.resize(start + m_inputWord.size());
    out.resize(static_cast<std::size_t>(writeMenksoftCode(out.data() + start) - out.data()));
}

char16_t *UnicodeWord::writeMenksoftCode(char16_t *out)
{
    if (m_firstIndex < 0 || m_lastIndex < 0)
        return out;
    // Each character gives at most one code. The walk runs backwards, so the codes are written
    // backwards from the end of a region as long as the word, and end up in text order.
    m_end = out + m_inputWord.size();
    m_harmonyScanFrom = -1;
    const char16_t *const word = m_inputWord.data();
    const std::ptrdiff_t first = m_firstIndex;
    const std::ptrdiff_t last = m_lastIndex;
    const UnicodeLetters::LetterTable &table = m_table;
    const UnicodeLetters::Outcome *const outcomes = table.outcomes();
    char16_t *next = m_end;
    Gender gender = Gender::neuter;
    // The class of the character below and the shape its glyph left, which the letter joins;
    // the shape is belowKey % 3.
    std::size_t belowKey = UnicodeLetters::Cell::belowKey(0, Shape::stem);
    std::size_t fvs = 0;
    // One character at `a`, which lies at `location` when it is a letter. The location is known
    // where the walk is written, so that the middle of the word, where most letters are, takes
    // no test of the location, of the word's start or of a character above.
    const auto walkCharacter = [&](std::ptrdiff_t a, auto location) {
        constexpr bool middle = location == Location::medi || location == Location::fina;
        const char16_t c = word[a];
        const UnicodeLetters::LetterRow *row = table.row(c);
        Shape shapeBelow = static_cast<Shape>(belowKey % 3);
        if (row == nullptr) {
            if (isFvs(c)) {
                fvs = UnicodeLetters::LetterTable::fvsIndex(c);
                return;
            }
            // A suffix separator is shaped as MVS; ZWJ has no glyph; anything else stays.
            if (c == nnbsp)
                *--next = Menksoft::narrowSeparator;
            else if (c != zwj)
                *--next = c;
            belowKey = UnicodeLetters::Cell::belowKey(table.belowClass(c), shapeBelow);
            fvs = 0;
            return;
        }
        // The character above, skipping one FVS; 0 at the start. In the middle of the word
        // there is a letter above, at the first letter at the latest.
        char16_t above = middle || a > 0 ? word[a - 1] : char16_t(0);
        if (isFvs(above))
            above = middle || a > 1 ? word[a - 2] : char16_t(0);
        if (row->harmony != Gender::neuter)
            gender = row->harmony;
        const UnicodeLetters::Cell &cell = row->cells[static_cast<std::size_t>(location())];
        std::size_t index = cell.outcomeIndex(belowKey, table.aboveClass(above));
        const bool atStart = !middle && a == 0;
        if (fvs != 0 || atStart)
            index += cell.selectorOffset(fvs, atStart);
        if (cell.looksUp != 0) {
            // No vowel below has decided the harmony yet: the nearest vowel above does. Keeping
            // the answer serves the letters above up to that vowel, which would find the same one.
            if (cell.harmonyStride != 0 && gender == Gender::neuter)
                gender = genderAtIndex(a);
            // A stride is not 0 exactly where the cell's rules test the fact.
            index += UnicodeLetters::Cell::harmonyIndex(gender) * cell.harmonyStride;
            if (next < m_end)
                index +=
                    std::size_t(table.isFinalGlyphOfNaMaLa(*next)) * cell.finalGlyphBelowStride;
            // Only the first three characters can need the long tooth.
            if (a <= 3 && (cell.longToothStride | cell.longToothAboveStride) != 0)
                index += longToothOffset(cell, a);
        }
        const UnicodeLetters::Outcome outcome = outcomes[index];
        if (outcome.glyph != 0)
            *--next = outcome.glyph;
        if (outcome.setsShape)
            shapeBelow = outcome.shape;
        if constexpr (location == Location::init || location == Location::medi) {
            if (row->restacksBelow && shapeBelow == Shape::round && m_end - next >= 2)
                next[1] = table.restacked(next[1]);
        }
        belowKey = UnicodeLetters::Cell::belowKey(row->belowClass, shapeBelow);
        fvs = 0;
    };
    // A letter by its step, when the step decides its glyph; false otherwise, for walkCharacter.
    // Most letters are taken here, with no branch on the letter. The character and the one above
    // come by LetterTable::stepIndex.
    const auto takeStep = [&](UnicodeLetters::StepPlace place, std::size_t character,
                              std::size_t above) {
        const Gender harmony = table.harmonyOf(character);
        const Gender stepGender = harmony != Gender::neuter ? harmony : gender;
        const UnicodeLetters::Step &step =
            table.step(place, character, above, stepGender, belowKey);
        if (fvs != 0 || step.special)
            return false;
        gender = stepGender;
        // Written in any case and kept only when there is a glyph: each character before this
        // one leaves room for its own code.
        next[-1] = step.glyph;
        next -= step.glyph != 0;
        belowKey = step.belowKey;
        return true;
    };
    constexpr std::integral_constant<Location, Location::isol> isol;
    constexpr std::integral_constant<Location, Location::init> init;
    constexpr std::integral_constant<Location, Location::medi> medi;
    constexpr std::integral_constant<Location, Location::fina> fina;
    // From the last code unit, so that an FVS after the last letter is seen by that letter. The
    // selectors before the first letter are seen by no letter.
    for (std::ptrdiff_t a = m_length - 1; a > last; --a)
        fvs = UnicodeLetters::LetterTable::fvsIndex(word[a]);
    if (first == last) {
        walkCharacter(first, isol);
    } else {
        using UnicodeLetters::LetterTable;
        using UnicodeLetters::StepPlace;
        // The index of the character above, handed down to the next letter as its own.
        std::size_t above = LetterTable::stepIndex(word[last - 1]);
        if (!takeStep(StepPlace::last, LetterTable::stepIndex(word[last]), above))
            walkCharacter(last, fina);
        // The long-tooth facts hold only at an OE or UE among the first three characters.
        const auto isOeOrUe = [](char16_t c) { return static_cast<char16_t>(c - oe) <= ue - oe; };
        // The word has at least two characters here.
        const bool mayHaveLongTooth =
            isOeOrUe(word[0]) | isOeOrUe(word[1]) | (m_length > 2 && isOeOrUe(word[2]));
        const StepPlace nearStart =
            mayHaveLongTooth ? StepPlace::middleNearStart : StepPlace::middle;
        for (std::ptrdiff_t a = last - 1; a > first; --a) {
            const std::size_t character = above;
            above = LetterTable::stepIndex(word[a - 1]);
            const StepPlace place = a > 3 ? StepPlace::middle : nearStart;
            if (!takeStep(place, character, above))
                walkCharacter(a, medi);
        }
        if (first != 0 || !takeStep(StepPlace::first, above, LetterTable::stepIndex(0)))
            walkCharacter(first, init);
    }
    // Characters without a code of their own (FVS, a MVS inside the word) leave room before the
    // codes; close it.
    if (next == out)
        return m_end;
    return std::copy(next, m_end, out);
}

std::size_t UnicodeWord::longToothOffset(const UnicodeLetters::Cell &cell, std::ptrdiff_t index)
{
    std::size_t offset = 0;
    if (cell.longToothStride != 0 && needsLongToothU(m_inputWord, index))
        offset += cell.longToothStride;
    if (cell.longToothAboveStride != 0 && needsLongToothU(m_inputWord, index - 1))
        offset += cell.longToothAboveStride;
    return offset;
}

// genderOf(word, index). The walk asks at falling indices, so the vowel found last time still
// decides unless the index has moved above it; scanning only the part not yet scanned keeps a
// long word without vowels linear.
Gender UnicodeWord::genderAtIndex(std::ptrdiff_t index)
{
    if (m_harmonyScanFrom < 0 || index > m_harmonyScanFrom || index < m_harmonyVowel)
        m_harmonyVowel = harmonyVowelIndex(m_inputWord, index);
    m_harmonyScanFrom = index;
    return m_harmonyVowel < 0
               ? Gender::neuter
               : genderOfCharacter(m_inputWord[static_cast<std::size_t>(m_harmonyVowel)]);
}

} // namespace quilvane
