#pragma once

// Codes of the Menksoft glyph encoding: each code in E234-E34F is one glyph (one presentation
// form of a letter, a punctuation mark or a digit).
namespace quilvane::Menksoft {

constexpr char16_t firstCode = 0xE234;
constexpr char16_t lastPunctuation = 0xE261; // punctuation, BIRGA variants, NIRUGU, digits
constexpr char16_t nirugu = 0xE23E;
constexpr char16_t wordSpace = 0xE262;
constexpr char16_t narrowSeparator = 0xE263; // the glyph of MVS and NNBSP
constexpr char16_t firstLetter = 0xE264;
constexpr char16_t lastVowel = 0xE2B0;
constexpr char16_t firstConsonant = 0xE2B1;
constexpr char16_t lastCode = 0xE34F;

constexpr bool isCode(char16_t c)
{
    return c >= firstCode && c <= lastCode;
}
constexpr bool isPunctuation(char16_t c)
{
    return c >= firstCode && c <= lastPunctuation;
}
constexpr bool isLetterGlyph(char16_t c)
{
    return c >= firstLetter && c <= lastCode;
}
constexpr bool isVowelGlyph(char16_t c)
{
    return c >= firstLetter && c <= lastVowel;
}
constexpr bool isConsonantGlyph(char16_t c)
{
    return c >= firstConsonant && c <= lastCode;
}
// The glyphs of A, O and U.
constexpr bool isMasculineVowelGlyph(char16_t c)
{
    return (c >= 0xE264 && c <= 0xE26F) || (c >= 0xE283 && c <= 0xE292);
}

// Whether a word can begin with this glyph: the isolate and initial glyphs of the letters.
bool isInitialIsolateGlyph(char16_t code);

} // namespace quilvane::Menksoft
