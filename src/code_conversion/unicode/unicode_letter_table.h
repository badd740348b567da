#pragma once

#include "code_conversion/shared/gender.h"
#include "code_conversion/shared/location.h"
#include "code_conversion/shared/mongol_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The Menksoft glyph each Unicode letter takes, as rules read from a chart: for every letter and
// location, conditions tried in order, the first that holds giving the glyph and the shape at
// its top. Built once, read-only afterwards; UnicodeWord evaluates it.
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

// The rules of one letter in one location, in m_rules; the last one always holds.
struct Cell {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint64_t looksUp = 0; // the Fact::lookedUp facts its rules test
};

struct LetterRow {
    bool known = false;
    Gender harmony = Gender::neuter; // a vowel records its harmony before its glyph is chosen
    // A round top left in `init` or `medi` restacks the MA or LA glyph below (GA).
    bool restacksBelow = false;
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
        return index < m_rows.size() && m_rows[index].known ? &m_rows[index] : nullptr;
    }

    // The class facts of a character standing below or above a letter; 0 for a character no
    // class names (0 itself among them).
    std::uint64_t belowFacts(char16_t c) const { return classFacts(m_below, c); }
    std::uint64_t aboveFacts(char16_t c) const { return classFacts(m_above, c); }

    const Rule *rules() const { return m_rules.data(); }

    bool isFinalGlyphOfNaMaLa(char16_t code) const;
    // The glyph a MA or LA takes below a GA with a round top, or `code` for any other glyph.
    char16_t restacked(char16_t code) const;

    static std::uint64_t fvsFact(char16_t fvs);
    static std::uint64_t shapeFact(Shape shape)
    {
        return Fact::roundBelow << static_cast<int>(shape);
    }

private:
    static constexpr std::size_t rowCount = Mongol::chi - Mongol::birga + 1;

    static std::uint64_t classFacts(const std::array<std::uint64_t, rowCount> &facts, char16_t c)
    {
        const std::size_t index = static_cast<char16_t>(c - Mongol::birga);
        return index < rowCount ? facts[index] : 0;
    }

    std::array<LetterRow, rowCount> m_rows{};
    std::array<std::uint64_t, rowCount> m_below{};
    std::array<std::uint64_t, rowCount> m_above{};
    std::vector<Rule> m_rules;
    std::vector<char16_t> m_finalGlyphsOfNaMaLa;
    std::vector<std::pair<char16_t, char16_t>> m_restacked;
};

const LetterTable &letterTable();

} // namespace quilvane::UnicodeLetters
