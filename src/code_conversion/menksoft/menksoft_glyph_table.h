#pragma once

#include "code_conversion/shared/gender.h"
#include "code_conversion/shared/location.h"
#include "code_conversion/shared/menksoft_code.h"
#include "code_conversion/shared/mongol_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What each Menksoft glyph decodes to when no neighbouring glyph changes it, the rules of the
// glyphs that their neighbours or the word decide, and each glyph's part in splitting words.
// Built once, read-only afterwards.
namespace quilvane::MenksoftGlyphs {

// The few Unicode characters one glyph becomes.
struct Decoding {
    Decoding() = default;
    explicit Decoding(std::u16string_view text); // at most four characters
    // A letter, followed by a variation selector unless `fvs` is 0.
    constexpr Decoding(char16_t letter, char16_t fvs) : units{letter, fvs}, size(fvs == 0 ? 1 : 2)
    {
    }

    std::u16string_view text() const { return {units.data(), size}; }

    std::array<char16_t, 4> units{};
    std::uint8_t size = 0;
    // The neighbouring glyphs or the word decide this glyph here, not the units above.
    bool decidedInContext = false;
};

// What the context rules of a glyph can test, as bits: the classes of the glyphs before (prev)
// and after (next) it, two facts of the word, and two facts of the output so far.
namespace ContextFact {
constexpr int nextShift = 8;                      // prev classes stand in the low byte
constexpr std::uint32_t masculineWord = 1u << 16; // the word holds a glyph of A, O or U
constexpr std::uint32_t twoGlyphs = 1u << 17;     // the word is two glyphs long
constexpr std::uint32_t longTooth = 1u
                                    << 18; // needsLongToothU of the output with the glyph's letter
constexpr std::uint32_t masculineOutput = 1u << 19; // genderOf the output so far
constexpr std::uint32_t fromOutput = longTooth | masculineOutput;
} // namespace ContextFact

struct ContextRule {
    std::uint32_t required = 0;
    std::uint32_t forbidden = 0;
    Decoding result;

    bool holds(std::uint32_t facts) const
    {
        return (facts & required) == required && (facts & forbidden) == 0;
    }
};

// The context rules of one glyph in one location; the last one always holds. Empty for a glyph
// that its own entry decides there.
struct ContextCell {
    std::uint16_t first = 0;
    std::uint16_t count = 0;
    std::uint32_t looksAt = 0; // every fact its rules test
};

struct GlyphRules {
    // The Unicode characters of the glyph in each location (indexed by Location); punctuation
    // gives the same in every location.
    std::array<Decoding, 4> byLocation;
    bool endsWord = false;                // a word ends after it when the next glyph can begin one
    bool startsWord = false;              // Menksoft::isInitialIsolateGlyph
    char16_t letter = 0;                  // the Unicode letter of a letter glyph, 0 for punctuation
    std::array<ContextCell, 4> context{}; // indexed by Location
};

class GlyphTable {
public:
    GlyphTable();

    // `code` must be a Menksoft code (E234-E34F).
    const GlyphRules &operator[](char16_t code) const
    {
        return m_rules[code - Menksoft::firstCode];
    }

    // The classes the context rules name that `code` belongs to, as bits; 0 for 0 and for any
    // code unit that is not a Menksoft code.
    std::uint8_t classesOf(char16_t code) const
    {
        return Menksoft::isCode(code) ? m_classes[code - Menksoft::firstCode] : 0;
    }
    static std::uint32_t neighbourFacts(std::uint8_t prevClasses, std::uint8_t nextClasses)
    {
        return prevClasses | (std::uint32_t(nextClasses) << ContextFact::nextShift);
    }

    // The decoding the context rules of `glyph` at `location` give for `facts`; the glyph must
    // have context rules there (its entry's decidedInContext).
    const Decoding &decodeInContext(char16_t glyph, Location location, std::uint32_t facts) const
    {
        const ContextCell &cell =
            m_rules[glyph - Menksoft::firstCode].context[static_cast<std::size_t>(location)];
        const ContextRule *rule = m_contextRules.data() + cell.first;
        while (!rule->holds(facts))
            ++rule;
        return rule->result;
    }

private:
    void readContextRules();

    std::array<GlyphRules, Menksoft::lastCode - Menksoft::firstCode + 1> m_rules;
    std::array<std::uint8_t, Menksoft::lastCode - Menksoft::firstCode + 1> m_classes{};
    std::vector<ContextRule> m_contextRules;
};

const GlyphTable &glyphTable();

} // namespace quilvane::MenksoftGlyphs
