#pragma once

#include "code_conversion/shared/gender.h"
#include "code_conversion/shared/location.h"
#include "code_conversion/shared/menksoft_code.h"
#include "code_conversion/shared/mongol_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// What each Menksoft glyph decodes to when no neighbouring glyph changes it, and the glyph's
// part in splitting words. Built once, read-only afterwards.
namespace quilvane::MenksoftGlyphs {

// The few Unicode characters one glyph becomes.
struct Decoding {
    Decoding() = default;
    explicit Decoding(std::u16string_view text); // at most four characters
    // A letter, followed by a variation selector unless `fvs` is 0.
    constexpr Decoding(char16_t letter, char16_t fvs)
        : units{letter, fvs}, size(fvs == 0 ? 1 : 2)
    {
    }

    std::u16string_view text() const { return {units.data(), size}; }

    std::array<char16_t, 4> units{};
    std::uint8_t size = 0;
    // The neighbouring glyphs or the word decide this glyph here, not the units above.
    bool decidedInContext = false;
};

struct GlyphRules {
    // The Unicode characters of the glyph in each location (indexed by Location); punctuation
    // gives the same in every location.
    std::array<Decoding, 4> byLocation;
    bool endsWord = false;   // a word ends after it when the next glyph can begin one
    bool startsWord = false; // Menksoft::isInitialIsolateGlyph
};

class GlyphTable {
public:
    GlyphTable();

    // `code` must be a Menksoft code (E234-E34F).
    const GlyphRules &operator[](char16_t code) const { return m_rules[code - Menksoft::firstCode]; }

private:
    std::array<GlyphRules, Menksoft::lastCode - Menksoft::firstCode + 1> m_rules;
};

const GlyphTable &glyphTable();

} // namespace quilvane::MenksoftGlyphs
