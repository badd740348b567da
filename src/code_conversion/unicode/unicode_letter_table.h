#pragma once

#include "code_conversion/shared/gender.h"
#include "code_conversion/shared/location.h"
#include "code_conversion/shared/mongol_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The Menksoft glyph each Unicode letter takes, as rules read from a chart: for every letter and
// location, conditions tried in order, the first that holds giving the glyph and the shape at
// its top. Built once, with what the rules give for every combination of facts worked out then,
// and read-only afterwards; UnicodeWord looks the outcomes up.
namespace quilvane::UnicodeLetters {

// The shape at the top of a chosen glyph, which the letter above has to join.
enum class Shape : std::uint8_t { round, stem, tooth };

// What the rules can test about a letter's place, as bits. The fixed facts come first; every
// class of characters the chart names below or above a letter gets one of the bits after them.
namespace Fact {
constexpr std::uint64_t fvs1 = 1ULL << 0; // the selector after the letter
constexpr std::uint64_t fvs2 = 1ULL << 1;
constexpr std::uint64_t fvs3 = 1ULL << 2;
constexpr std::uint64_t fvs4 = 1ULL << 3;
constexpr std::uint64_t roundBelow = 1ULL << 4; // the shape left by the glyph below
constexpr std::uint64_t stemBelow = 1ULL << 5;
constexpr std::uint64_t toothBelow = 1ULL << 6;
constexpr std::uint64_t atStart = 1ULL << 7; // the letter is the word's first code unit
// Facts that take a look at the word or at the codes chosen so far; found only for the cells
// whose rules test them.
constexpr std::uint64_t longTooth = 1ULL << 8;        // needsLongToothU at the letter
constexpr std::uint64_t longToothAbove = 1ULL << 9;   // needsLongToothU at the index above
constexpr std::uint64_t finalGlyphBelow = 1ULL << 10; // the code below is a final NA, MA or LA
constexpr std::uint64_t masculine = 1ULL << 11;       // the word's harmony where the letter stands
constexpr std::uint64_t feminine = 1ULL << 12;
constexpr std::uint64_t neuter = 1ULL << 13;
constexpr std::uint64_t harmony = masculine | feminine | neuter;
constexpr std::uint64_t lookedUp = longTooth | longToothAbove | finalGlyphBelow | harmony;
constexpr int firstClassBit = 14;
} // namespace Fact

struct Rule {
    std::uint64_t required = 0;
    std::uint64_t forbidden = 0;
    char16_t glyph = 0;     // 0: the letter writes nothing
    bool setsShape = false; // otherwise the shape left below stays for the letter above
    Shape shape = Shape::stem;

    bool holds(std::uint64_t facts) const
    {
        return (facts & required) == required && (facts & forbidden) == 0;
    }
};

// What the first rule that holds gives: the glyph, and the shape it leaves for the letter above.
struct Outcome {
    char16_t glyph = 0;     // 0: the letter writes nothing
    bool setsShape = false; // otherwise the shape left below stays for the letter above
    Shape shape = Shape::stem;
};

// The rules of one letter in one location, in m_rules; the last one always holds.
//
// The outcome of every combination of the facts the rules test is worked out when the table is
// built and stored from `outcomes` on, so that a letter finds its outcome with one lookup instead
// of trying the rules in turn. An outcome's index adds, for each fact the rules test, the fact's
// value times its stride; a stride is 0 for a fact no rule of the cell tests, and the classes of
// neighbours are first narrowed to those the cell tells apart.
struct Cell {
    static constexpr std::size_t maxClasses = 12;

    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint64_t looksUp = 0; // the Fact::lookedUp facts its rules test

    std::uint32_t outcomes = 0;
    std::uint16_t fvsStride = 0;
    std::uint16_t atStartStride = 0;
    std::uint16_t longToothStride = 0;
    std::uint16_t longToothAboveStride = 0;
    std::uint16_t finalGlyphBelowStride = 0;
    std::uint16_t harmonyStride = 0; // by harmonyIndex
    // By class of the character below times 3 plus the shape it left: the two facts that every
    // letter but the last brings, looked up together.
    std::array<std::uint16_t, maxClasses * 3> belowOffset{};
    std::array<std::uint16_t, maxClasses> aboveOffset{}; // by class of the character above

    // Where the outcomes for a letter begin whose neighbours have these classes, the one below
    // having left `shapeBelow`.
    static std::size_t belowKey(std::uint8_t belowClass, Shape shapeBelow)
    {
        return belowClass * std::size_t(3) + static_cast<std::size_t>(shapeBelow);
    }
    std::size_t outcomeIndex(std::size_t belowKey, std::uint8_t aboveClass) const
    {
        return outcomes + belowOffset[belowKey] + aboveOffset[aboveClass];
    }
    // The part of the index that a selector after the letter (1-4 for FVS1-FVS4, 0 for none)
    // and the word's first code unit add.
    std::size_t selectorOffset(std::size_t fvs, bool atStart) const
    {
        return fvs * fvsStride + std::size_t(atStart) * atStartStride;
    }
    // The value of the harmony fact, which harmonyStride counts.
    static std::size_t harmonyIndex(Gender gender)
    {
        // The order of Gender, so that the index is the value and takes no branch.
        static_assert(int(Gender::masculine) == 0 && int(Gender::feminine) == 1
                      && int(Gender::neuter) == 2);
        return static_cast<std::size_t>(gender);
    }
};

// Where a letter stands, as far as the steps of LetterTable::step tell places apart: the last
// character, the first one at the word's start, and the middle, whose first three characters
// may see the long-tooth facts.
enum class StepPlace : std::uint8_t { last, middle, middleNearStart, first };

constexpr Location locationOf(StepPlace place)
{
    return place == StepPlace::last    ? Location::fina
           : place == StepPlace::first ? Location::init
                                       : Location::medi;
}

// One letter's outcome worked out for a place, the harmony so far, the class of the character
// above and the belowKey left by the character below: its glyph and the belowKey it leaves for
// the letter above. A step is `special` where the facts it stands for do not decide the outcome
// (a selector, a fact looked up in the word or in the codes written, a glyph below to restack);
// the walk then takes the letter through its cell.
struct Step {
    char16_t glyph = 0; // 0: the letter writes nothing
    std::uint8_t belowKey = 0;
    bool special = true;

    // All of the step in one number, to tell steps apart.
    std::uint32_t packed() const
    {
        return std::uint32_t(glyph) | std::uint32_t(belowKey) << 16 | std::uint32_t(special) << 24;
    }
};

struct LetterRow {
    bool known = false;
    Gender harmony = Gender::neuter; // a vowel records its harmony before its glyph is chosen
    // A round top left in `init` or `medi` restacks the MA or LA glyph below (GA).
    bool restacksBelow = false;
    // LetterTable::belowClass of the letter, kept here for the letter above it, on the cache
    // line of the fields above.
    std::uint8_t belowClass = 0;
    std::array<Cell, 4> cells{}; // indexed by Location
};

class LetterTable {
public:
    LetterTable();
    LetterTable(const LetterTable &) = delete;
    LetterTable &operator=(const LetterTable &) = delete;

    // The rules of BIRGA, NIRUGU, MVS and the letters; null for any other character.
    const LetterRow *row(char16_t c) const
    {
        const std::size_t index = static_cast<char16_t>(c - Mongol::birga);
        return index < rowCount ? m_knownRows[index] : nullptr;
    }

    // The class facts of a character standing below or above a letter as the index of their
    // distinct combination, for Cell; 0 for a character no class names (0 itself among them).
    std::uint8_t belowClass(char16_t c) const { return classIndex(m_belowClass, c); }
    std::uint8_t aboveClass(char16_t c) const { return classIndex(m_aboveClass, c); }

    // Indexed by Cell::outcomeIndex plus the offsets a cell adds to it.
    const Outcome *outcomes() const { return m_outcomes.data(); }

    // The harmony a character (by stepIndex) records before its glyph is chosen: that of a
    // vowel, neuter for any other character.
    Gender harmonyOf(std::size_t character) const { return m_harmony[character]; }

    // The characters that have a row by their index from BIRGA, and every other one as
    // rowCount: how steps know characters.
    static std::size_t stepIndex(char16_t c)
    {
        return std::min<std::size_t>(static_cast<char16_t>(c - Mongol::birga), rowCount);
    }

    // The step of the character `character` (by stepIndex) at `place`, whose neighbour above is
    // `above` (by stepIndex, that of 0 for none), in a word whose harmony so far is `gender`,
    // above a character that left `belowKey`. Looked up in three loads and no branch: the
    // letters of a word come in no order a processor could foresee.
    const Step &step(StepPlace place, std::size_t character, std::size_t above, Gender gender,
                     std::size_t belowKey) const
    {
        const std::size_t column = stepColumn(place, character, m_aboveStepClass[above], gender);
        return m_steps[m_stepColumns[column] + belowKey];
    }

    // By a bit per code unit rather than a search, so that the walk asks it of every letter
    // without a branch.
    bool isFinalGlyphOfNaMaLa(char16_t code) const
    {
        return (m_finalGlyphsOfNaMaLa[code / 64] >> (code % 64)) & 1;
    }
    // The glyph a MA or LA takes below a GA with a round top, or `code` for any other glyph.
    char16_t restacked(char16_t code) const;

    // The number Cell::selectorOffset takes for the selector `fvs`.
    static std::size_t fvsIndex(char16_t fvs)
    {
        return fvs == Mongol::fvs4 ? 4 : static_cast<std::size_t>(fvs - Mongol::fvs1) + 1;
    }

private:
    static constexpr std::size_t rowCount = Mongol::chi - Mongol::birga + 1;
    static constexpr std::size_t belowKeyCount = Cell::maxClasses * 3;
    // The classes of aboveClass, and one more for a selector above, whose letter is the one
    // before it.
    static constexpr std::size_t stepAboveClasses = Cell::maxClasses + 1;
    static constexpr std::size_t stepPlaceCount = 4;

    static std::size_t stepColumn(StepPlace place, std::size_t letter, std::size_t aboveClass,
                                  Gender gender)
    {
        const std::size_t placeAndGender =
            static_cast<std::size_t>(place) * 3 + static_cast<std::size_t>(gender);
        return (placeAndGender * (rowCount + 1) + letter) * stepAboveClasses + aboveClass;
    }

    static std::uint8_t classIndex(const std::array<std::uint8_t, rowCount> &classes, char16_t c)
    {
        const std::size_t index = static_cast<char16_t>(c - Mongol::birga);
        return index < rowCount ? classes[index] : 0;
    }

    // The distinct values of `facts`, 0 first, and the index of each character's among them.
    static std::vector<std::uint64_t> classesOf(const std::array<std::uint64_t, rowCount> &facts,
                                                std::array<std::uint8_t, rowCount> &classIndexes);
    void workOutOutcomes(Cell &cell, const std::vector<std::uint64_t> &belowClasses,
                         const std::vector<std::uint64_t> &aboveClasses);
    void workOutSteps();
    Step stepOf(StepPlace place, const LetterRow &row, std::size_t aboveClass, Gender gender,
                std::size_t belowKey) const;
    // Whether the glyph below a letter, when the character below it has the class `belowClass`,
    // is never one that a round top above restacks.
    bool isRestackSafeBelow(std::size_t belowClass) const;

    std::array<LetterRow, rowCount> m_rows{};
    // The row of each character that has one, null for the others: one load instead of a test
    // of `known` in a row found by multiplying.
    std::array<const LetterRow *, rowCount> m_knownRows{};
    std::array<std::uint8_t, rowCount> m_belowClass{};
    std::array<std::uint8_t, rowCount> m_aboveClass{};
    std::vector<Rule> m_rules;
    std::vector<Outcome> m_outcomes;
    std::array<std::uint64_t, 0x10000 / 64> m_finalGlyphsOfNaMaLa{};
    std::vector<std::pair<char16_t, char16_t>> m_restacked;

    // The steps of LetterTable::step: a column of belowKeyCount steps for each place, harmony,
    // letter and class above, the same columns kept once. The two arrays by stepIndex.
    std::array<Gender, rowCount + 1> m_harmony{};
    std::array<std::uint8_t, rowCount + 1> m_aboveStepClass{};
    // Where each column begins in m_steps; the first column, all special, serves the characters
    // without a row.
    std::array<std::uint32_t, stepPlaceCount *(rowCount + 1) * stepAboveClasses * 3>
        m_stepColumns{};
    std::vector<Step> m_steps;
};

// Built on first use; inline, as every word that is not known asks for it.
inline const LetterTable &letterTable()
{
    static const LetterTable table;
    return table;
}

} // namespace quilvane::UnicodeLetters
