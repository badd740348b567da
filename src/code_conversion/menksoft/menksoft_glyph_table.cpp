#include "code_conversion/menksoft/menksoft_glyph_table.h"

#include "code_conversion/shared/letter_notation.h"
#include "code_conversion/shared/menksoft_code.h"
#include "code_conversion/shared/mongol_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace quilvane::MenksoftGlyphs {

namespace {

// The glyph codes of each letter, in code order. NA has a second range after ANG's.
struct LetterRange {
    const char *letter;
    char16_t first;
    char16_t last;
};

constexpr LetterRange letterRanges[] = {
    {"A", 0xE264, 0xE26F},   {"E", 0xE270, 0xE278},   {"I", 0xE279, 0xE282},
    {"O", 0xE283, 0xE28A},   {"U", 0xE28B, 0xE292},   {"OE", 0xE293, 0xE29F},
    {"UE", 0xE2A0, 0xE2AC},  {"EE", 0xE2AD, 0xE2B0},  {"NA", 0xE2B1, 0xE2BA},
    {"ANG", 0xE2BB, 0xE2BE}, {"NA", 0xE2BF, 0xE2C0},  {"BA", 0xE2C1, 0xE2C7},
    {"PA", 0xE2C8, 0xE2CD},  {"QA", 0xE2CE, 0xE2E0},  {"GA", 0xE2E1, 0xE2F0},
    {"MA", 0xE2F1, 0xE2F6},  {"LA", 0xE2F7, 0xE2FC},  {"SA", 0xE2FD, 0xE302},
    {"SHA", 0xE303, 0xE307}, {"TA", 0xE308, 0xE30D},  {"DA", 0xE30E, 0xE314},
    {"CHA", 0xE315, 0xE317}, {"JA", 0xE318, 0xE31D},  {"YA", 0xE31E, 0xE321},
    {"RA", 0xE322, 0xE328},  {"WA", 0xE329, 0xE32C},  {"FA", 0xE32D, 0xE332},
    {"KA", 0xE333, 0xE338},  {"KHA", 0xE339, 0xE33E}, {"TSA", 0xE33F, 0xE341},
    {"ZA", 0xE342, 0xE344},  {"HAA", 0xE345, 0xE347}, {"ZRA", 0xE348, 0xE34A},
    {"LHA", 0xE34B, 0xE34D}, {"ZHI", 0xE34E, 0xE34E}, {"CHI", 0xE34F, 0xE34F},
};

// Glyphs that do not decode to their bare letter, per location (isol, init, medi, fina). A cell
// is a list of "codes: result" separated by semicolons. N marks a NIRUGU written on the side
// where the glyph's stem has no neighbour; F1-F4 select a variant shape. Where the neighbours or
// the word decide a glyph, the context rules further down take the place of its cell.
struct LetterCells {
    const char *cells[4];
};

constexpr LetterCells letterCells[] = {
    {{"E265: A F1; E266: A N; E267: A F1 N; E268: N A; E269, E26B: N A F1; E26A: A F2; E26C, E26D, "
      "E26F: N A N; E26E: N A F1 N",
      "E26C, E26D, E26F: N A; E26E: N A F1", "E26E: A F1",
      "E26A: MVS A; E26C, E26D, E26F: A N; E26E: A F1 N"}},
    {{"E271: E N; E272: E F1 N; E273: N E; E274: E F1; E275: N E F1; E276, E277, E278: N E N",
      "E272: E F1; E276, E277, E278: N E", "", "E274: MVS E; E276, E277, E278: E N"}},
    {{"E27A: I N; E27B, E27C: N I; E27D: N I F1 N; E27E, E27F, E280: N I N; E281: N I F2 N; E282: "
      "I F1",
      "E27D: N I F1; E27E, E27F, E280: N I; E281: N YA I", "E27D: I F1",
      "E27D: I F1 N; E27E, E27F, E280: I N; E281: YA I N"}},
    {{"E284: O N; E285: N O; E286, E287: N O F1; E288: N O F1 N; E289, E28A: N O N",
      "E288: N O F1; E289, E28A: N O", "E288: O F1", "E286: O F1; E288: O F1 N; E289, E28A: O N"}},
    {{"E28C: U N; E28D: N U; E28E, E28F: N U F1; E290: N U F1 N; E291, E292: N U N",
      "E290: N U F1; E291, E292: U F1", "E290: U F1", "E28E: U F1; E290: U F1 N; E291, E292: U N"}},
    {{"E294: OE F1; E295: OE N; E296: N OE; E297, E298: N OE F1; E299, E29A: N OE F2; E29B: N OE "
      "F2 N; E29C, E29D: N OE F1 N; E29E, E29F: N OE N",
      "E29B: N OE F2; E29C, E29D: N OE F1; E29E, E29F: N OE", "E29B: OE F2",
      "E297, E298: OE F1; E29B: OE F2 N; E29C, E29D: OE F1 N; E29E, E29F: OE N"}},
    {{"E2A1: UE F1; E2A2: UE N; E2A3: N UE; E2A4, E2A5: N UE F1; E2A6, E2A7: N UE F2; E2A8: N UE "
      "F2 N; E2A9, E2AA: N UE F1 N; E2AB, E2AC: N UE N",
      "E2A8: N UE F2; E2A9, E2AA: N UE F1; E2AB, E2AC: UE F1", "E2A8: UE F2",
      "E2A4, E2A5: UE F1; E2A8: UE F2 N; E2A9, E2AA: UE F1 N; E2AB, E2AC: UE N"}},
    {{"E2AE: EE N; E2AF: N EE; E2B0: N EE N", "E2B0: N EE", "", "E2B0: EE N"}},
    {{"E2B2, E2B4: NA F1 N; E2B5: N NA; E2B6: N NA F1; E2B7, E2B9, E2BF: N NA F1 N; E2B8, E2BA, "
      "E2C0: N NA N",
      "E2B2, E2B4: NA F1", "", "E2B6: NA F1; E2B7, E2B9, E2BF: NA F1 N; E2B8, E2BA, E2C0: NA N"}},
    {{"E2BB: N ANG", "", "", ""}},
    {{"E2C3: N BA; E2C4: N BA F1", "", "", ""}},
    {{"E2CA: N PA", "", "", ""}},
    {{"E2CF, E2D3: GA; E2D0, E2D4, E2DA, E2DD, E2DF: QA F2; E2D1, E2D5, E2DB, E2DE, E2E0: QA F4; "
      "E2D6: N QA; E2D7: N GA F3; E2D8, E2DC: N QA N; E2D9: N GA F1 N",
      "E2CF, E2D3: GA; E2D8, E2DC: N QA", "E2D7, E2D9: GA",
      "E2D7: GA F2 N; E2D8, E2DC: QA N; E2D9: GA N; E2DF: GA F3 N"}},
    {{"E2E2, E2E5: QA; E2E7: N GA F1; E2E8: N GA; E2E9: N GA F3; E2EA, E2EC: N GA F1 N; E2EE: N GA "
      "N; E2EF, E2F0: N GA F2 N",
      "E2E2, E2E5: QA", "", "E2E9: GA F3; E2EA, E2EC: GA F1 N; E2EE: GA N; E2EF, E2F0: GA F2 N"}},
    {{"E2F3: N MA; E2F4, E2F5, E2F6: N MA N", "E2F4, E2F5, E2F6: N MA", "",
      "E2F4, E2F5, E2F6: MA N"}},
    {{"E2F9: N LA; E2FA, E2FB, E2FC: N LA N", "E2FA, E2FB, E2FC: N LA", "",
      "E2FA, E2FB, E2FC: LA N"}},
    {{"E2FF: N SA; E300: N SA F1; E301, E302: N SA N", "E301, E302: N SA", "", "E301, E302: SA N"}},
    {{"E305: N SHA; E306, E307: N SHA N", "E306, E307: N SHA", "", "E306, E307: SHA N"}},
    {{"E30A: N TA; E30B: N TA N; E30C, E30D: N TA F1 N", "E30B: N TA; E30C, E30D: N TA F1",
      "E30C, E30D: TA F1", "E30B: TA N; E30C, E30D: TA F1 N"}},
    {{"E30E, E30F: TA; E311: N DA; E312: N DA F1; E313: N DA F1 N; E314: N DA N",
      "E310, E313: DA F1; E314: N DA", "", "E312: DA F1; E313: DA F1 N; E314: DA N"}},
    {{"E316: N CHA", "", "", "E317: CHA N"}},
    {{"E31B: N JA; E31C: N I; E31D: N JA N", "E31D: N JA", "", "E31C: I; E31D: JA N"}},
    {{"E31F: N YA; E321: YA F1", "E321: YA F1", "", "E320: YA N"}},
    {{"E325: N RA", "", "", "E326, E327: RA N"}},
    {{"E32A: N WA; E32B: N U", "", "", "E32B: WA F1; E32C: WA N"}},
    {{"E32F: N FA", "", "", ""}},
    {{"E335: N KA", "", "", ""}},
    {{"E33B: N KHA", "", "", ""}},
    {{"E340: N TSA", "", "", "E341: TSA N"}},
    {{"E343: N ZA", "", "", "E344: ZA N"}},
    {{"E346: N HAA; E347: N HAA N", "E347: N HAA", "", "E347: HAA N"}},
    {{"E34A: N ZRA", "", "", "E349: ZRA N"}},
    {{"E34C, E34D: N LHA", "E34C, E34D: N LHA", "", ""}},
    // Variants that FVS1 selects at a word's ends: an initial E267 (A), a final E269 (A) and a
    // final E300 (SA). Without the FVS they would come back as the plain initial or final.
    {{"", "E267: A F1", "", "E269: A F1; E300: SA F1"}},
};

// Punctuation, BIRGA variants, NIRUGU and digits; E235-E23D and E244-E24D are filled in order.
constexpr const char *punctuationCells =
    "E234: BIRGA; E23E: N; E23F: BIRGA F1; E240: BIRGA F2; E241: BIRGA F3; E242: BIRGA F4; "
    "E243: U+00B7; E24E: U+2048; E24F: U+2049; E250: U+FF01; E251: U+FF1F; E252: U+FF1B; "
    "E253: U+FF08; E254: U+FF09; E255: U+3008; E256: U+3009; E257: U+FE39; E258: U+FE3A; "
    "E259: U+300A; E25A: U+300B; E25B: U+FE43; E25C: U+FE44; E25D: U+FE10; E25E: U+00D7; "
    "E25F: U+203B; E260: U+FE32; E261: U+FE31";

// Classes of glyphs that the context rules below name, as ranges of codes.
struct GlyphClass {
    const char *name;
    const char *codes;
};

constexpr GlyphClass glyphClasses[] = {
    {"vowel", "E264-E2B0"},
    {"consonant", "E2B1-E34F"},
    {"A", "E264-E26F"},
    {"MA", "E2F1-E2F6"},
    {"tooth", "E27E-E280 E321"}, // glyphs that continue a run of teeth: medial I and YA's E321
    {"feminine or I", "E270-E282 E293-E2B0"}, // E, I, OE, UE, EE
};

static_assert(std::size(glyphClasses) <= 8, "the classes of a neighbour fill one byte of facts");

// Glyphs whose decoding in the middle of a word, or at its end, the neighbouring glyphs or the
// word decide; their rules take the place of the glyph's cell above. A cell lists rules tried from
// left to right, "conditions: result", the last one without conditions. Conditions are joined by
// commas, and each may be preceded by "not":
//   prev X, next X    the glyph before or after is of class X (glyphClasses)
//   masculine word    the word holds a glyph of A, O or U
//   two glyphs        the word is two glyphs long
//   long tooth        the glyph's OE or UE, appended to the output so far, stands in the first
//                     syllable (needsLongToothU)
//   masculine output  the harmony of the output so far (genderOf) is masculine
// "none" decodes to nothing at all.
struct ContextCells {
    const char *glyphs;
    Location location;
    const char *rules;
};

constexpr ContextCells contextCells[] = {
    // After a vowel, an I or YA glyph inside a run of teeth only continues the run.
    {"E27E E27F", Location::medi, "prev vowel, next tooth: none; prev A, next MA: I F3; I"},
    {"E321", Location::medi, "prev vowel, next tooth: none; YA F1"},
    {"E29C E29D", Location::medi, "long tooth: OE; OE F1"},
    {"E2A9 E2AA", Location::medi, "long tooth: UE; UE F1"},
    {"E2B7 E2B9 E2BF", Location::medi, "next consonant: NA F1; NA"},
    {"E2B8 E2BA E2C0", Location::medi, "prev vowel, next vowel: NA F2; NA"},
    {"E314", Location::medi, "next vowel: DA F1; DA"},
    {"E310 E313", Location::medi, "next consonant: DA F1; DA"},
    {"E2D8 E2DC", Location::medi, "next consonant: GA; QA"},
    {"E2DA E2DD E2DF", Location::medi, "next consonant, masculine word: GA F2; QA"},
    {"E2EB E2ED E2EF E2F0", Location::medi,
     "not next feminine or I, prev vowel, masculine word: GA F2; "
     "not next feminine or I, next vowel, masculine word: GA F2; GA"},
    {"E285", Location::fina, "two glyphs: O F2; O"},
    {"E28D", Location::fina, "two glyphs: U F2; U"},
    {"E296", Location::fina, "two glyphs: OE F3; OE"},
    {"E2A3", Location::fina, "two glyphs: UE F3; UE"},
    // GA adds no vowel, so the harmony of the output with the GA is that of the output so far.
    {"E2E7", Location::fina, "masculine output: GA; GA F1"},
    {"E2E8", Location::fina, "masculine output: GA F2; GA"},
};

constexpr std::array<char16_t, 67> wordEndGlyphs =
    {
        0xE264, 0xE265, 0xE268, 0xE269, 0xE26A, 0xE26B, 0xE270, 0xE273, 0xE274, 0xE275, 0xE279,
        0xE27B, 0xE27C, 0xE282, 0xE283, 0xE285, 0xE286, 0xE28B, 0xE28D, 0xE28E, 0xE28F, 0xE293,
        0xE294, 0xE296, 0xE297, 0xE298, 0xE299, 0xE29A, 0xE2A0, 0xE2A1, 0xE2A3, 0xE2A4, 0xE2A5,
        0xE2A6, 0xE2A7, 0xE2AD, 0xE2AF, 0xE2B5, 0xE2BB, 0xE2C3, 0xE2C4, 0xE2CA, 0xE2D6, 0xE2E7,
        0xE2E8, 0xE2E9, // every final of GA ends a word
        0xE2F3, 0xE2F9, 0xE2FF, 0xE300, 0xE305, 0xE30A, 0xE311, 0xE312, 0xE316, 0xE31B, 0xE31F,
        0xE325, 0xE32A, 0xE32B, 0xE32F, 0xE335, 0xE33B, 0xE340, 0xE343, 0xE346, 0xE34A,
};

static_assert(std::is_sorted(wordEndGlyphs.begin(), wordEndGlyphs.end()));

// Calls `assign(code, result)` for every "codes: result" entry of `cells`.
template <typename Assign>
void forEachGlyphEntry(std::string_view cells, Assign assign)
{
    notation::forEachEntry(cells, [&](std::string_view key, std::string_view value) {
        if (key.empty())
            throw std::logic_error("glyph table entry without a colon");
        std::string codes(key);
        std::replace(codes.begin(), codes.end(), ',', ' ');
        const std::u16string result = notation::unicodeFromNames(value);
        for (const char16_t code : notation::codesFromHex(codes))
            assign(code, result);
    });
}

// Calls `visit(code)` for every code of a list such as "E27E-E280 E321".
template <typename Visit>
void forEachCodeOfRanges(std::string_view ranges, Visit visit)
{
    notation::forEachToken(ranges, [&](std::string_view token) {
        const std::size_t dash = token.find('-');
        const std::u16string first = notation::codesFromHex(token.substr(0, dash));
        const std::u16string last =
            dash == std::string_view::npos ? first : notation::codesFromHex(token.substr(dash + 1));
        for (char16_t code = first.at(0); code <= last.at(0); ++code)
            visit(code);
    });
}

std::uint32_t contextFactNamed(std::string_view name)
{
    constexpr std::pair<std::string_view, std::uint32_t> facts[] = {
        {"masculine word", ContextFact::masculineWord},
        {"two glyphs", ContextFact::twoGlyphs},
        {"long tooth", ContextFact::longTooth},
        {"masculine output", ContextFact::masculineOutput},
    };
    for (const auto &[factName, fact] : facts) {
        if (factName == name)
            return fact;
    }
    const bool prev = name.starts_with("prev ");
    if (prev || name.starts_with("next ")) {
        const std::string_view className = name.substr(5);
        for (std::size_t bit = 0; bit < std::size(glyphClasses); ++bit) {
            if (glyphClasses[bit].name == className)
                return (1u << bit) << (prev ? 0 : ContextFact::nextShift);
        }
    }
    throw std::logic_error("context rule with an unknown condition: " + std::string(name));
}

} // namespace

Decoding::Decoding(std::u16string_view text)
{
    if (text.size() > units.size())
        throw std::logic_error("glyph decoding too long");
    std::copy(text.begin(), text.end(), units.begin());
    size = static_cast<std::uint8_t>(text.size());
}

GlyphTable::GlyphTable()
{
    const auto entry = [this](char16_t code, int location) -> Decoding & {
        if (!Menksoft::isCode(code))
            throw std::logic_error("glyph table entry outside the Menksoft codes");
        return m_rules[code - Menksoft::firstCode].byLocation[static_cast<std::size_t>(location)];
    };
    for (const LetterRange &range : letterRanges) {
        const std::u16string letter = notation::unicodeFromNames(range.letter);
        for (char16_t code = range.first; code <= range.last; ++code) {
            m_rules[code - Menksoft::firstCode].letter = letter.at(0);
            for (int location = 0; location < 4; ++location)
                entry(code, location) = Decoding(letter);
        }
    }
    for (const LetterCells &letter : letterCells) {
        for (int location = 0; location < 4; ++location) {
            forEachGlyphEntry(letter.cells[location],
                              [&](char16_t code, std::u16string_view result) {
                                  entry(code, location) = Decoding(result);
                              });
        }
    }
    const auto assignPunctuation = [&](char16_t code, std::u16string_view result) {
        for (int location = 0; location < 4; ++location)
            entry(code, location) = Decoding(result);
    };
    for (char16_t i = 0; i < 9; ++i) // ellipsis to Manchu full stop
        assignPunctuation(static_cast<char16_t>(0xE235 + i),
                          std::u16string(1, static_cast<char16_t>(Mongol::firstPunctuation + i)));
    for (char16_t i = 0; i < 10; ++i) // digits
        assignPunctuation(static_cast<char16_t>(0xE244 + i),
                          std::u16string(1, static_cast<char16_t>(Mongol::firstDigit + i)));
    forEachGlyphEntry(punctuationCells, assignPunctuation);

    readContextRules();

    for (char16_t code = Menksoft::firstCode; code <= Menksoft::lastCode; ++code) {
        GlyphRules &rules = m_rules[code - Menksoft::firstCode];
        rules.endsWord = std::binary_search(wordEndGlyphs.begin(), wordEndGlyphs.end(), code);
        rules.startsWord = Menksoft::isInitialIsolateGlyph(code);
    }
}

void GlyphTable::readContextRules()
{
    for (std::size_t bit = 0; bit < std::size(glyphClasses); ++bit) {
        forEachCodeOfRanges(glyphClasses[bit].codes, [&](char16_t code) {
            m_classes.at(code - Menksoft::firstCode) |= static_cast<std::uint8_t>(1u << bit);
        });
    }
    for (const ContextCells &cells : contextCells) {
        ContextCell cell;
        cell.first = static_cast<std::uint16_t>(m_contextRules.size());
        notation::forEachRule(cells.rules, [&](std::string_view conditions,
                                               std::string_view result) {
            ContextRule rule;
            rule.result =
                Decoding(result == "none" ? std::u16string() : notation::unicodeFromNames(result));
            notation::forEachCondition(conditions, [&](std::string_view name, bool negated) {
                (negated ? rule.forbidden : rule.required) |= contextFactNamed(name);
            });
            cell.looksAt |= rule.required | rule.forbidden;
            m_contextRules.push_back(rule);
        });
        cell.count = static_cast<std::uint16_t>(m_contextRules.size() - cell.first);
        const auto where = static_cast<std::size_t>(cells.location);
        for (const char16_t code : notation::codesFromHex(cells.glyphs)) {
            GlyphRules &rules = m_rules.at(code - Menksoft::firstCode);
            rules.context[where] = cell;
            rules.byLocation[where].decidedInContext = true;
        }
    }
}

const GlyphTable &glyphTable()
{
    static const GlyphTable table;
    return table;
}

} // namespace quilvane::MenksoftGlyphs
