#include "code_conversion/unicode/unicode_letter_table.h"

#include "code_conversion/shared/letter_notation.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quilvane::UnicodeLetters {

namespace {

// The letter rules, one row per letter with a cell per location (isol, init, medi, fina).
//
// A cell lists rules separated by semicolons, tried from left to right: "conditions: glyph
// shape". The first rule whose conditions all hold gives the glyph; the last rule has no
// conditions and takes what is left, FVS values the cell does not name included. The shape
// (R round, S stem, T tooth) is the one at the top of the glyph, which the letter above joins;
// without one a medial or final glyph leaves the row's shape, and an isolate or initial glyph
// leaves the shape below as it was. "none" writes no glyph; a cell "as isol" has the rules of
// the row's isolate cell.
//
// Conditions, joined by commas, each may be preceded by "not":
//   F1-F4             the variation selector after the letter
//   shape R, S, T     the shape left by the glyph below
//   below X, above X  the character after the letter (skipping selectors) or before it
//                     (skipping one selector) is one of X: letters by name, N, MVS, or the
//                     groups vowel, consonant, rounded (O U OE UE), B (BA PA FA KA KHA) and
//                     BG (B with QA and GA)
//   long tooth        an OE or UE here stands in the first syllable (needsLongToothU)
//   long tooth above  the same for the index just above the letter
//   final glyph below the glyph below is a final NA, MA or LA (finalGlyphsOfNaMaLa)
//   masculine, feminine, neuter
//                     the harmony known so far: that of the nearest vowel below, or, when no
//                     vowel below has decided it, that of the nearest vowel above
//   at start          the letter is the word's first code unit
//
// A row's harmony is recorded by the vowel before its glyph is chosen, so the letters above it
// see it.
struct LetterChart {
    const char *letter;
    const char *harmony; // "masculine", "feminine" or ""
    const char *shape;   // R, S or T, or "" where every medial and final rule names its own
    const char *cells[4];
};

constexpr LetterChart letterCharts[] = {
    // Vowels.
    {"A",
     "masculine",
     "",
     {"F1: E265; F2: E26A; E264", "F1: E267; E266",
      "F1: E26E T; below MVS, above B: E26B T; below MVS: E268 S; above B: E26D T; E26C T",
      "F1: E269 S; above MVS: E26A S; above B: E26B T; E268 S"}},
    {"E",
     "feminine",
     "",
     {"F1: E274; E270", "F1: E272; E271",
      "below MVS, above B: E275 T; below MVS: E273 S; above BG: E277 T; E276 T",
      "F1: E269 S; F2, above BG: E275 T; F2: E273 S; above MVS: E274 S; above BG: E275 T; E273 S"}},
    {"I",
     "",
     "T",
     {"F1: E282; E279", "F1: E280; E27A",
      "F1: E27D; F2: E281; F3: E27E; below MVS: E27B; above BG: E27F; "
      "not below I, above A E O U: E281; not below I, above OE UE, not long tooth above: E281; "
      "E27E",
      "above BG: E27C; E27B"}},
    {"O",
     "masculine",
     "S",
     {"E283", "E284", "F1: E288; below MVS, above B: E287; below MVS: E285; above B: E28A; E289",
      "F1: E286; F2: E285; above B: E287; E285"}},
    {"U",
     "masculine",
     "S",
     {"F1: E28D; E28B", "F1: E292; E28C",
      "F1: E290; below MVS, above B: E28F; below MVS: E28D; above B: E292; E291",
      "F1, above B: E28F; F1: E28E; F2: E28D; above B: E28F; E28D"}},
    {"OE",
     "feminine",
     "S",
     {"F1: E294; E293", "E295",
      "F1, above BG: E29D; F1: E29C; F2: E29B; below MVS, above B: E29A; below MVS: E296; "
      "long tooth, above BG: E29D; long tooth: E29C; above BG: E29F; E29E",
      "F1, above BG: E298; F1: E297; F2, above BG: E29A; F2: E299; above BG: E29A; E296"}},
    {"UE",
     "feminine",
     "S",
     {"F1: E2A1; F2: E2A3; E2A0", "F1: E2AC; E2A2",
      "F1, above BG: E2AA; F1: E2A9; F2: E2A8; below MVS, above B: E2A7; below MVS: E2A3; "
      "long tooth, above BG: E2AA; long tooth: E2A9; above BG: E2AC; E2AB",
      "F1, above BG: E2A5; F1: E2A4; F2, above BG: E2A7; F2: E2A6; above BG: E2A7; E2A3"}},
    {"EE", "feminine", "T", {"E2AD", "E2AE", "E2B0", "E2AF"}},

    // Consonants.
    {"NA",
     "",
     "",
     {"F1: E2B4; E2B3", "F1, shape S: E2B4; F1: E2B2; shape S: E2B3; E2B1",
      "F1, below MVS: E2B6 S; F1, shape S: E2B9 T; F1: E2B7 T; "
      "F2, below MVS: E2B5 S; F2, shape S: E2BA T; F2: E2B8 T; below MVS: E2B6 S; "
      "below vowel, shape S: E2B9 T; below vowel: E2B7 T; shape S: E2BA T; E2B8 T",
      "F1: E2B6 S; E2B5 S"}},
    {"ANG",
     "",
     "T",
     {"E2BC", "shape R: E2BD; shape S: E2BE; E2BC", "shape R: E2BD; shape S: E2BE; E2BC", "E2BB"}},
    {"BA",
     "",
     "S",
     {"E2C1", "below rounded: E2C2; shape S: E2C7; E2C1",
      "below rounded: E2C6; shape S: E2C7; E2C5", "F1: E2C4; E2C3"}},
    {"PA",
     "",
     "S",
     {"E2C8", "below rounded: E2C9; shape S: E2CD; E2C8",
      "below rounded: E2CC; shape S: E2CD; E2CB", "E2CA"}},
    {"QA",
     "",
     "T",
     {"F1: E2D3; F2: E2D0; F4: E2D1; E2D2",
      "F1, shape S: E2D3; F1: E2CF; F2, below rounded: E2D4; F2: E2D0; "
      "F3, shape S: E2D2; F3: E2CE; F4, below rounded: E2D5; F4: E2D1; "
      "below E I EE: E2D0; below OE UE: E2D4; shape S: E2D2; E2CE",
      "F1, below MVS: E2D7; F1: E2D9; F2, below consonant: E2DF; F2, not below rounded: E2DA; "
      "F2: E2DD; F3, shape S: E2DC; F3: E2D8; F4, below consonant: E2E0; "
      "F4, not below rounded: E2DB; F4: E2DE; below MVS: E2D6; "
      "below A O U, shape S: E2DC; below A O U: E2D8; below E I EE: E2DA R; "
      "below OE UE: E2DD R; feminine: E2DF; neuter, above I: E2DF; shape S: E2DC; E2D8",
      "F1: E2D7; E2D6"}},
    // A medial GA takes the round glyph after a consonant, NIRUGU or I of an undecided word, or
    // in a feminine word; its tooth glyph E2EE otherwise.
    {"GA",
     "",
     "",
     {"F1: E2E5; F2: E2E3; F4: E2D1; E2E4",
      "F1, shape S: E2E5; F1: E2E2; F2, not below rounded: E2E3 R; F2: E2E6 R; "
      "F3, shape S: E2E4; F3: E2E1; F4, not below rounded: E2D1 R; F4: E2D5 R; "
      "below E I EE: E2E3 R; below OE UE: E2E6 R; below consonant: E2E3 R; shape S: E2E4; E2E1",
      "F1, below MVS: E2D6 T; F1, shape S: E2EC T; F1: E2EA T; "
      "F2, below A E I EE: E2EB R; F2, below rounded: E2ED R; "
      "F2, below NA MA LA, final glyph below: E2F0 R; F2, below NA MA LA: E2EB R; "
      "F2, shape S: E2F0 R; F2: E2EF R; F3, below MVS: E2E9 T; F3: E2EE T; "
      "F4, below rounded: E2DE R; F4, below consonant: E2E0 R; F4: E2DB R; "
      "below MVS: E2E9 T; below A O U, shape S: E2EC T; below A O U: E2EA T; "
      "below E I EE: E2EB R; below OE UE: E2ED R; above A O U: E2EE T; "
      "masculine, not above consonant, not above N: E2EE T; "
      "neuter, not above I, not above consonant, not above N: E2EE T; "
      "below NA MA LA, final glyph below: E2F0 R; below NA MA LA: E2EB R; shape S: E2F0 R; E2EF R",
      "F1: E2E7 T; F2: E2E8 T; F3: E2E9 T; masculine: E2E7 T; E2E8 T"}},
    {"MA",
     "",
     "",
     {"E2F2", "shape S: E2F2; E2F1",
      "below MVS: E2F3 S; above ANG B: E2F6 T; shape T, not below MA LA LHA: E2F4 T; E2F5 T",
      "E2F3 S"}},
    {"LA",
     "",
     "",
     {"E2F8", "shape S: E2F8; E2F7",
      "below MVS: E2F9 S; above ANG B: E2FC T; shape T, not below MA LA LHA: E2FA T; E2FB T",
      "E2F9 S"}},
    {"SA",
     "",
     "",
     {"E2FE", "shape S: E2FE; E2FD",
      "F1, below MVS: E300 S; below MVS: E2FF T; shape S: E302 T; E301 T", "F1: E300 S; E2FF T"}},
    {"SHA",
     "",
     "T",
     {"F1: E2FE; E304", "F1, shape S: E2FE; F1: E2FD; shape S: E304; E303",
      "F1, shape S: E302; F1: E301; below MVS: E305; shape S: E307; E306", "E305"}},
    {"TA",
     "",
     "",
     {"E309", "shape S: E309; E308", "F1, shape S: E30D S; F1: E30C S; E30B T", "E30A S"}},
    {"DA",
     "",
     "",
     {"F1: E30F; E310", "F1: E310; shape S: E30F; E30E",
      "F1: E313 T; below MVS: E311 S; not below vowel: E314 S; E313 T", "F1: E312 T; E311 S"}},
    {"CHA", "", "S", {"E315", "E315", "E317", "E316"}},
    {"JA", "", "", {"F1: E31C; E318", "E31A", "below MVS: E31C S; E31D S", "F1: E31C T; E31B S"}},
    {"YA",
     "",
     "T",
     {"F1: E321; E31E", "F1: E321; E31E", "F1: E321; F2: E281; F3: E320; below MVS: E31F; E320",
      "E31F"}},
    {"RA",
     "",
     "",
     {"E322", "shape S: E322; E323", "below MVS: E325 T; shape S: E326 T; E327 T", "E325 S"}},
    {"WA", "", "", {"E329", "E329", "F1: E286 S; below MVS: E32B S; E32C T", "F1: E32B S; E32A T"}},
    {"FA",
     "",
     "S",
     {"E32D", "below rounded: E32E; shape S: E332; E32D",
      "below rounded: E331; shape S: E332; E330", "E32F"}},
    {"KA",
     "",
     "S",
     {"E333", "below rounded: E334; E333", "below rounded: E337; shape S: E338; E336", "E335"}},
    {"KHA",
     "",
     "S",
     {"E339", "below rounded: E33A; E339", "below rounded: E33D; shape S: E33E; E33C", "E33B"}},
    {"TSA", "", "S", {"E33F", "E33F", "E341", "E340"}},
    {"ZA", "", "S", {"E342", "E342", "E344", "E343"}},
    {"HAA", "", "T", {"E345", "E345", "E347", "E346"}},
    {"ZRA", "", "S", {"E348", "E348", "E349", "E34A"}},
    {"LHA",
     "",
     "T",
     {"E34B", "E34B", "above ANG B: E34D; above QA GA, feminine: E34D; E34C", "E34C"}},
    {"ZHI", "", "T", {"E34E", "as isol", "as isol", "as isol"}},
    {"CHI", "", "S", {"E34F", "as isol", "as isol", "as isol"}},

    // Marks. BIRGA and MVS leave the shape below as it was; NIRUGU is a stem.
    {"BIRGA",
     "",
     "",
     {"F1: E23F; F2: E240; F3: E241; F4: E242; E234", "as isol", "as isol", "as isol"}},
    {"N", "", "S", {"E23E S", "none S", "E23E", "none"}},
    // MVS has a glyph of its own only where it opens a word (a suffix); inside a word the
    // letters around it take their separated shapes instead.
    {"MVS", "", "", {"at start: E263; none", "as isol", "none", "none"}},
};

// The letter whose round top restacks the MA or LA glyph below it, and how.
constexpr const char *restackingLetter = "GA";
constexpr const char *restackedGlyphs = "E2F4, E2F5: E2F6; E2FA, E2FB: E2FC";

// The final glyphs of NA, MA and LA, which a medial GA above joins with its E2F0.
constexpr const char *finalGlyphsOfNaMaLa = "E2B5 E2B6 E2F3 E2F9";

char16_t oneCharacter(std::string_view name)
{
    const std::u16string text = notation::unicodeFromNames(name);
    if (text.size() != 1)
        throw std::logic_error("letter chart: not one character: " + std::string(name));
    return text[0];
}

char16_t oneCode(std::string_view hex)
{
    const std::u16string codes = notation::codesFromHex(hex);
    if (codes.size() != 1)
        throw std::logic_error("letter chart: not one code: " + std::string(hex));
    return codes[0];
}

Shape shapeNamed(std::string_view name)
{
    constexpr std::string_view names[] = {"R", "S", "T"}; // in the order of Shape
    const auto found = std::ranges::find(names, name);
    if (found == std::end(names))
        throw std::logic_error("letter chart: unknown shape: " + std::string(name));
    return static_cast<Shape>(found - std::begin(names));
}

// Whether `c` belongs to the class named by the tokens of `names`.
bool isInClass(std::string_view names, char16_t c)
{
    bool member = false;
    notation::forEachToken(names, [&](std::string_view name) {
        if (name == "vowel")
            member |= Mongol::isVowel(c);
        else if (name == "consonant")
            member |= Mongol::isConsonant(c);
        else if (name == "rounded")
            member |= Mongol::isRoundedVowel(c);
        else if (name == "B")
            member |= Mongol::isBGroup(c);
        else if (name == "BG")
            member |= Mongol::isBgGroup(c);
        else
            member |= c == oneCharacter(name);
    });
    return member;
}

// Reads the chart into the table's rows, rules and class facts.
class ChartReader {
public:
    ChartReader(std::array<std::uint64_t, Mongol::chi - Mongol::birga + 1> &below,
                std::array<std::uint64_t, Mongol::chi - Mongol::birga + 1> &above)
        : m_below(below), m_above(above)
    {
    }

    // The rules of one cell, appended to `rules`.
    Cell readCell(std::string_view cell, const char *rowShape, bool medialOrFinal,
                  std::vector<Rule> &rules)
    {
        Cell result;
        result.first = static_cast<std::uint32_t>(rules.size());
        notation::forEachRule(cell, [&](std::string_view conditions, std::string_view outcome) {
            Rule rule = readOutcome(outcome, rowShape, medialOrFinal);
            readConditions(conditions, rule);
            result.looksUp |= (rule.required | rule.forbidden) & Fact::lookedUp;
            rules.push_back(rule);
        });
        result.count = static_cast<std::uint32_t>(rules.size()) - result.first;
        return result;
    }

private:
    using ClassFacts = std::array<std::uint64_t, Mongol::chi - Mongol::birga + 1>;

    Rule readOutcome(std::string_view outcome, const char *rowShape, bool medialOrFinal)
    {
        Rule rule;
        const std::size_t space = outcome.find(' ');
        const std::string_view glyph = outcome.substr(0, space);
        if (glyph != "none")
            rule.glyph = oneCode(glyph);
        std::string_view shape = space == std::string_view::npos
                                     ? std::string_view()
                                     : notation::trimmed(outcome.substr(space));
        if (shape.empty() && medialOrFinal)
            shape = rowShape;
        if (!shape.empty()) {
            rule.setsShape = true;
            rule.shape = shapeNamed(shape);
        }
        return rule;
    }

    void readConditions(std::string_view conditions, Rule &rule)
    {
        notation::forEachCondition(conditions, [&](std::string_view name, bool negated) {
            (negated ? rule.forbidden : rule.required) |= factNamed(name);
        });
    }

    std::uint64_t factNamed(std::string_view name)
    {
        static const std::map<std::string_view, std::uint64_t> fixed = {
            {"F1", Fact::fvs1},
            {"F2", Fact::fvs2},
            {"F3", Fact::fvs3},
            {"F4", Fact::fvs4},
            {"shape R", Fact::roundBelow},
            {"shape S", Fact::stemBelow},
            {"shape T", Fact::toothBelow},
            {"at start", Fact::atStart},
            {"long tooth", Fact::longTooth},
            {"long tooth above", Fact::longToothAbove},
            {"final glyph below", Fact::finalGlyphBelow},
            {"masculine", Fact::masculine},
            {"feminine", Fact::feminine},
            {"neuter", Fact::neuter},
        };
        if (const auto found = fixed.find(name); found != fixed.end())
            return found->second;
        if (name.starts_with("below "))
            return classFact(m_belowClasses, m_below, name.substr(6));
        if (name.starts_with("above "))
            return classFact(m_aboveClasses, m_above, name.substr(6));
        throw std::logic_error("letter chart: unknown condition: " + std::string(name));
    }

    // The bit of a class of neighbours, given one the first time the chart names it.
    std::uint64_t classFact(std::map<std::string, std::uint64_t> &classes, ClassFacts &facts,
                            std::string_view names)
    {
        const std::string key(notation::trimmed(names));
        if (const auto found = classes.find(key); found != classes.end())
            return found->second;
        if (m_nextClassBit >= 64)
            throw std::logic_error("letter chart: too many classes of neighbours");
        const std::uint64_t bit = 1ULL << m_nextClassBit++;
        for (std::size_t index = 0; index < facts.size(); ++index) {
            if (isInClass(key, static_cast<char16_t>(Mongol::birga + index)))
                facts[index] |= bit;
        }
        classes.emplace(key, bit);
        return bit;
    }

    ClassFacts &m_below;
    ClassFacts &m_above;
    std::map<std::string, std::uint64_t> m_belowClasses;
    std::map<std::string, std::uint64_t> m_aboveClasses;
    int m_nextClassBit = Fact::firstClassBit;
};

Gender harmonyNamed(std::string_view name)
{
    if (name.empty())
        return Gender::neuter;
    if (name == "masculine")
        return Gender::masculine;
    if (name == "feminine")
        return Gender::feminine;
    throw std::logic_error("letter chart: unknown harmony: " + std::string(name));
}

} // namespace

LetterTable::LetterTable()
{
    // The class facts of each character below and above a letter, while the chart is read.
    std::array<std::uint64_t, rowCount> belowFacts{};
    std::array<std::uint64_t, rowCount> aboveFacts{};
    ChartReader reader(belowFacts, aboveFacts);
    for (const LetterChart &chart : letterCharts) {
        const char16_t letter = oneCharacter(chart.letter);
        LetterRow &row = m_rows[static_cast<std::size_t>(letter - Mongol::birga)];
        row.known = true;
        row.harmony = harmonyNamed(chart.harmony);
        for (int location = 0; location < 4; ++location) {
            const bool medialOrFinal =
                location == int(Location::medi) || location == int(Location::fina);
            const std::string_view cell = chart.cells[location];
            row.cells[static_cast<std::size_t>(location)] = reader.readCell(
                cell == "as isol" ? chart.cells[0] : cell, chart.shape, medialOrFinal, m_rules);
        }
    }
    m_rows[static_cast<std::size_t>(oneCharacter(restackingLetter) - Mongol::birga)].restacksBelow =
        true;
    notation::forEachEntry(restackedGlyphs, [this](std::string_view from, std::string_view to) {
        std::string codes(from);
        std::replace(codes.begin(), codes.end(), ',', ' ');
        for (const char16_t code : notation::codesFromHex(codes))
            m_restacked.emplace_back(code, oneCode(to));
    });
    for (const char16_t code : notation::codesFromHex(finalGlyphsOfNaMaLa))
        m_finalGlyphsOfNaMaLa[code / 64] |= std::uint64_t(1) << (code % 64);

    const std::vector<std::uint64_t> belowClasses = classesOf(belowFacts, m_belowClass);
    const std::vector<std::uint64_t> aboveClasses = classesOf(aboveFacts, m_aboveClass);
    for (std::size_t index = 0; index < rowCount; ++index) {
        LetterRow &row = m_rows[index];
        row.belowClass = m_belowClass[index];
        if (!row.known)
            continue;
        m_knownRows[index] = &row;
        for (Cell &cell : row.cells)
            workOutOutcomes(cell, belowClasses, aboveClasses);
    }
    workOutSteps();
}

void LetterTable::workOutSteps()
{
    for (std::size_t index = 0; index < rowCount; ++index) {
        const bool selector = Mongol::isFvs(static_cast<char16_t>(Mongol::birga + index));
        m_aboveStepClass[index] = selector ? Cell::maxClasses : m_aboveClass[index];
        m_harmony[index] = m_rows[index].harmony;
    }
    m_harmony[rowCount] = Gender::neuter;
    // Only the classes characters have are worked out; the columns of the others, and of a
    // selector above, stay the first one, all special, as do the steps below keys no character
    // leaves.
    const std::size_t aboveClassCount = std::size_t(*std::ranges::max_element(m_aboveClass)) + 1;
    const std::size_t belowKeysUsed =
        (std::size_t(*std::ranges::max_element(m_belowClass)) + 1) * 3;
    m_steps.assign(belowKeyCount, Step{});
    std::map<std::vector<std::uint32_t>, std::uint32_t> columnIds;
    columnIds.emplace(std::vector<std::uint32_t>(belowKeyCount, Step{}.packed()), 0);
    std::vector<Step> column(belowKeyCount);
    std::vector<std::uint32_t> key(belowKeyCount, Step{}.packed());
    for (std::size_t placeIndex = 0; placeIndex < stepPlaceCount; ++placeIndex) {
        const auto place = static_cast<StepPlace>(placeIndex);
        for (std::size_t letter = 0; letter < rowCount; ++letter) {
            const LetterRow &row = m_rows[letter];
            if (!row.known)
                continue;
            // A cell that tests neither the class above nor the harmony has one column for all.
            const Cell &cell = row.cells[static_cast<std::size_t>(locationOf(place))];
            const bool testsAbove = std::ranges::any_of(cell.aboveOffset, [](auto o) { return o; });
            for (std::size_t above = 0; above < aboveClassCount; ++above) {
                for (std::size_t genderIndex = 0; genderIndex < 3; ++genderIndex) {
                    const auto gender = static_cast<Gender>(genderIndex);
                    std::uint32_t &id = m_stepColumns[stepColumn(place, letter, above, gender)];
                    if ((above > 0 && !testsAbove)
                        || (genderIndex > 0 && cell.harmonyStride == 0)) {
                        id = m_stepColumns[stepColumn(place, letter, testsAbove ? above : 0,
                                                      cell.harmonyStride != 0 ? gender
                                                                              : Gender::masculine)];
                        continue;
                    }
                    for (std::size_t below = 0; below < belowKeysUsed; ++below) {
                        column[below] = stepOf(place, row, above, gender, below);
                        key[below] = column[below].packed();
                    }
                    // Looked up before it is added: most columns are there already, and adding
                    // copies the key.
                    auto found = columnIds.find(key);
                    if (found == columnIds.end()) {
                        found = columnIds.emplace(key, static_cast<std::uint32_t>(m_steps.size()))
                                    .first;
                        m_steps.insert(m_steps.end(), column.begin(), column.end());
                    }
                    id = found->second;
                }
            }
        }
    }
}

Step LetterTable::stepOf(StepPlace place, const LetterRow &row, std::size_t aboveClass,
                         Gender gender, std::size_t belowKey) const
{
    if (aboveClass >= Cell::maxClasses)
        return {}; // a selector above: the letter above it is the one the rules see
    const Location location = locationOf(place);
    const Cell &cell = row.cells[static_cast<std::size_t>(location)];
    // Facts looked up in the word or in the codes written so far. The long-tooth facts hold for
    // none of the characters from the fifth on.
    const bool longTooth = (cell.longToothStride | cell.longToothAboveStride) != 0;
    if ((longTooth && place != StepPlace::middle)
        || (cell.harmonyStride != 0 && gender == Gender::neuter))
        return {};
    const std::size_t index = cell.outcomeIndex(belowKey, static_cast<std::uint8_t>(aboveClass))
                              + cell.selectorOffset(0, place == StepPlace::first)
                              + Cell::harmonyIndex(gender) * cell.harmonyStride;
    const Outcome &outcome = m_outcomes[index];
    // The glyph below decides only where the outcomes with and without a final NA, MA or LA
    // glyph below differ.
    if (cell.finalGlyphBelowStride != 0) {
        const Outcome &other = m_outcomes[index + cell.finalGlyphBelowStride];
        if (other.glyph != outcome.glyph || other.setsShape != outcome.setsShape
            || other.shape != outcome.shape)
            return {};
    }
    const Shape shape = outcome.setsShape ? outcome.shape : static_cast<Shape>(belowKey % 3);
    // A round top restacks the glyph below only where that can be a MA or LA glyph.
    if (row.restacksBelow && location != Location::fina && shape == Shape::round
        && !isRestackSafeBelow(belowKey / 3))
        return {};
    return {outcome.glyph, static_cast<std::uint8_t>(Cell::belowKey(row.belowClass, shape)), false};
}

bool LetterTable::isRestackSafeBelow(std::size_t belowClass) const
{
    // Class 0 holds the characters no rule names, some of which write no glyph and leave the
    // one below them as the glyph below. Every letter writes a glyph.
    if (belowClass == 0)
        return false;
    for (std::size_t index = 0; index < rowCount; ++index) {
        const auto c = static_cast<char16_t>(Mongol::birga + index);
        if (m_belowClass[index] == belowClass
            && (!Mongol::isLetter(c) || c == Mongol::ma || c == Mongol::la))
            return false;
    }
    return true;
}

std::vector<std::uint64_t> LetterTable::classesOf(const std::array<std::uint64_t, rowCount> &facts,
                                                  std::array<std::uint8_t, rowCount> &classIndexes)
{
    std::vector<std::uint64_t> classes = {0};
    for (std::size_t index = 0; index < rowCount; ++index) {
        auto found = std::ranges::find(classes, facts[index]);
        if (found == classes.end())
            found = classes.insert(classes.end(), facts[index]);
        classIndexes[index] = static_cast<std::uint8_t>(found - classes.begin());
    }
    if (classes.size() > Cell::maxClasses)
        throw std::logic_error("letter chart: too many classes of neighbours for a cell");
    return classes;
}

namespace {

// One fact of a letter's place as a cell sees it: the facts each of its values stands for, and
// where the cell keeps its stride.
struct Dimension {
    std::vector<std::uint64_t> values;
    std::uint16_t *stride;
};

// The values of a fact the cell's rules test (`tested`), or the one value 0 of one they don't.
std::vector<std::uint64_t> valuesIfTested(std::uint64_t tested,
                                          std::initializer_list<std::uint64_t> values)
{
    std::uint64_t all = 0;
    for (const std::uint64_t value : values)
        all |= value;
    if ((tested & all) == 0)
        return {0};
    return values;
}

// The distinct values of `classes` as the cell sees them (`tested`), and the local index of each
// class among them in `local`.
std::vector<std::uint64_t> narrowedClasses(const std::vector<std::uint64_t> &classes,
                                           std::uint64_t tested,
                                           std::array<std::uint16_t, Cell::maxClasses> &local)
{
    std::vector<std::uint64_t> values;
    for (std::size_t k = 0; k < classes.size(); ++k) {
        const std::uint64_t seen = classes[k] & tested;
        auto found = std::ranges::find(values, seen);
        if (found == values.end())
            found = values.insert(values.end(), seen);
        local[k] = static_cast<std::uint16_t>(found - values.begin());
    }
    return values;
}

} // namespace

void LetterTable::workOutOutcomes(Cell &cell, const std::vector<std::uint64_t> &belowClasses,
                                  const std::vector<std::uint64_t> &aboveClasses)
{
    const Rule *const first = m_rules.data() + cell.first;
    const Rule *const last = first + cell.count;
    std::uint64_t tested = 0;
    for (const Rule *rule = first; rule != last; ++rule)
        tested |= rule->required | rule->forbidden;

    std::uint16_t shapeStride = 0;
    std::uint16_t belowStride = 0;
    std::uint16_t aboveStride = 0;
    std::array<std::uint16_t, Cell::maxClasses> belowLocal{};
    std::array<Dimension, 9> dimensions = {{
        {valuesIfTested(tested, {0, Fact::fvs1, Fact::fvs2, Fact::fvs3, Fact::fvs4}),
         &cell.fvsStride},
        {valuesIfTested(tested, {Fact::roundBelow, Fact::stemBelow, Fact::toothBelow}),
         &shapeStride},
        {valuesIfTested(tested, {0, Fact::atStart}), &cell.atStartStride},
        {narrowedClasses(belowClasses, tested, belowLocal), &belowStride},
        {narrowedClasses(aboveClasses, tested, cell.aboveOffset), &aboveStride},
        {valuesIfTested(tested, {0, Fact::longTooth}), &cell.longToothStride},
        {valuesIfTested(tested, {0, Fact::longToothAbove}), &cell.longToothAboveStride},
        {valuesIfTested(tested, {0, Fact::finalGlyphBelow}), &cell.finalGlyphBelowStride},
        {valuesIfTested(tested, {Fact::masculine, Fact::feminine, Fact::neuter}),
         &cell.harmonyStride},
    }};
    std::size_t count = 1;
    for (auto dimension = dimensions.rbegin(); dimension != dimensions.rend(); ++dimension) {
        *dimension->stride = dimension->values.size() > 1 ? static_cast<std::uint16_t>(count) : 0;
        count *= dimension->values.size();
        if (count > 0x10000)
            throw std::logic_error("letter chart: a cell tests too many facts");
    }
    for (std::size_t below = 0; below < Cell::maxClasses; ++below) {
        for (std::size_t shape = 0; shape < 3; ++shape)
            cell.belowOffset[below * 3 + shape] =
                static_cast<std::uint16_t>(belowLocal[below] * belowStride + shape * shapeStride);
    }
    for (std::uint16_t &offset : cell.aboveOffset)
        offset = static_cast<std::uint16_t>(offset * aboveStride);

    cell.outcomes = static_cast<std::uint32_t>(m_outcomes.size());
    for (std::size_t index = 0; index < count; ++index) {
        // The facts of this index, the last dimension counting fastest.
        std::uint64_t facts = 0;
        std::size_t rest = index;
        for (auto dimension = dimensions.rbegin(); dimension != dimensions.rend(); ++dimension) {
            facts |= dimension->values[rest % dimension->values.size()];
            rest /= dimension->values.size();
        }
        const Rule *rule = std::find_if(first, last, [&](const Rule &r) { return r.holds(facts); });
        if (rule == last)
            throw std::logic_error("letter chart: a cell has no rule for every case");
        m_outcomes.push_back({rule->glyph, rule->setsShape, rule->shape});
    }
}

char16_t LetterTable::restacked(char16_t code) const
{
    const auto found = std::ranges::find(m_restacked, code, &std::pair<char16_t, char16_t>::first);
    return found != m_restacked.end() ? found->second : code;
}

} // namespace quilvane::UnicodeLetters
