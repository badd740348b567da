#include "code_conversion/unicode/unicode_word.h"

#include "code_conversion/shared/menksoft_code.h"
#include "code_conversion/shared/mongol_code.h"

#include <algorithm>

namespace quilvane {

using namespace Mongol;

namespace {

// ANG and the B-group: the letters after which a medial MA, LA or LHA takes its stacked glyph.
bool isAngOrBGroup(char16_t c)
{
    return c == ang || isBGroup(c);
}

bool isEIOrEe(char16_t c)
{
    return c == e || c == i || c == ee;
}

bool isNaMaOrLa(char16_t c)
{
    return c == na || c == ma || c == la;
}

// The glyphs of a B-group letter. Zero marks a choice the letter does not have.
struct BGroupGlyphs {
    char16_t letter;
    char16_t isol;
    char16_t initBeforeRounded, initOnStem, init;
    char16_t mediBeforeRounded, mediOnStem, medi;
    char16_t finaFvs1, fina;
};

constexpr BGroupGlyphs bGroupGlyphs[] = {
    {ba, 0xE2C1, 0xE2C2, 0xE2C7, 0xE2C1, 0xE2C6, 0xE2C7, 0xE2C5, 0xE2C4, 0xE2C3},
    {pa, 0xE2C8, 0xE2C9, 0xE2CD, 0xE2C8, 0xE2CC, 0xE2CD, 0xE2CB, 0, 0xE2CA},
    {fa, 0xE32D, 0xE32E, 0xE332, 0xE32D, 0xE331, 0xE332, 0xE330, 0, 0xE32F},
    {ka, 0xE333, 0xE334, 0, 0xE333, 0xE337, 0xE338, 0xE336, 0, 0xE335},
    {kha, 0xE339, 0xE33A, 0, 0xE339, 0xE33D, 0xE33E, 0xE33C, 0, 0xE33B},
};

// Consonants with one glyph per location, whatever surrounds them.
struct PlainGlyphs {
    char16_t letter;
    char16_t isol, init, medi, fina;
    bool leavesTooth; // otherwise the glyphs leave a stem
};

constexpr PlainGlyphs plainGlyphs[] = {
    {cha, 0xE315, 0xE315, 0xE317, 0xE316, false},
    {tsa, 0xE33F, 0xE33F, 0xE341, 0xE340, false},
    {za, 0xE342, 0xE342, 0xE344, 0xE343, false},
    {haa, 0xE345, 0xE345, 0xE347, 0xE346, true},
    {zra, 0xE348, 0xE348, 0xE349, 0xE34A, false},
    {zhi, 0xE34E, 0xE34E, 0xE34E, 0xE34E, true},
    {chi, 0xE34F, 0xE34F, 0xE34F, 0xE34F, false},
};

template <typename Glyphs, std::size_t N>
const Glyphs &glyphsOf(const Glyphs (&table)[N], char16_t letter)
{
    return *std::ranges::find(table, letter, &Glyphs::letter);
}

} // namespace

UnicodeWord::UnicodeWord(std::u16string_view word)
    : m_inputWord(word), m_length(static_cast<std::ptrdiff_t>(word.size()))
{
    const auto isLetterPart = [](char16_t c) { return !isFvs(c); };
    const auto first = std::ranges::find_if(m_inputWord, isLetterPart);
    if (first == m_inputWord.end())
        return;
    m_firstIndex = first - m_inputWord.begin();
    m_lastIndex = m_length - 1 - (std::ranges::find_if(m_inputWord.rbegin(), m_inputWord.rend(),
                                                       isLetterPart) -
                                  m_inputWord.rbegin());
}

std::u16string UnicodeWord::convertToMenksoftCode()
{
    std::u16string codes;
    appendMenksoftCode(codes);
    return codes;
}

inline void UnicodeWord::convertCharacter(char16_t c)
{
    switch (c) {
    case a: handleA(); break;
    case e: handleE(); break;
    case i: handleI(); break;
    case o: handleO(); break;
    case u: handleU(); break;
    case oe:
    case ue: handleOeUe(c); break;
    case ee: handleEE(); break;
    case na: handleNA(); break;
    case ang: handleANG(); break;
    case ba:
    case pa:
    case fa:
    case ka:
    case kha: handleBGroup(c); break;
    case qa: handleQA(); break;
    case ga: handleGA(); break;
    case ma:
    case la: handleMaLa(c); break;
    case sa: handleSA(); break;
    case sha: handleSHA(); break;
    case ta: handleTA(); break;
    case da: handleDA(); break;
    case ja: handleJA(); break;
    case ya: handleYA(); break;
    case ra: handleRA(); break;
    case wa: handleWA(); break;
    case lha: handleLHA(); break;
    case cha:
    case tsa:
    case za:
    case haa:
    case zra:
    case zhi:
    case chi: handlePlainConsonant(c); break;
    case birga: handleBirga(); break;
    case mvs: handleMvs(); break;
    case nirugu: handleNirugu(); break;
    case nnbsp: push(Menksoft::narrowSeparator); break;
    case zwj: break;
    default: push(c); break;
    }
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
    m_next = m_end;
    m_glyphShapeBelow = Shape::stem;
    m_gender = Gender::neuter;
    m_fvs = 0;
    m_harmonyScanFrom = -1;
    char16_t below = 0;
    // From the last code unit, so that an FVS after the last letter is seen by that letter.
    for (std::ptrdiff_t a = m_length - 1; a >= 0; --a) {
        const char16_t c = m_inputWord[static_cast<std::size_t>(a)];
        if (isFvs(c)) {
            m_fvs = c;
            continue;
        }
        m_index = a;
        m_location = locationInWord(a, m_firstIndex, m_lastIndex);
        m_above = charAbove();
        m_below = below;
        convertCharacter(c);
        m_fvs = 0;
        below = c;
    }
    // Characters without a code of their own (FVS, a MVS inside the word) leave room before the
    // codes; close it.
    if (m_next == out)
        return m_end;
    return std::copy(m_next, m_end, out);
}

char16_t UnicodeWord::charAbove() const
{
    std::ptrdiff_t above = m_index - 1;
    if (above >= 0 && isFvs(m_inputWord[static_cast<std::size_t>(above)]))
        --above;
    return above >= 0 ? m_inputWord[static_cast<std::size_t>(above)] : char16_t(0);
}

void UnicodeWord::push(char16_t code)
{
    *--m_next = code;
}

void UnicodeWord::push(char16_t code, Shape shape)
{
    *--m_next = code;
    m_glyphShapeBelow = shape;
}

// genderOf(word, m_index). The walk asks at falling indices, so the vowel found last time still
// decides unless the index has moved above it; scanning only the part not yet scanned keeps a
// long word without vowels linear.
Gender UnicodeWord::genderAtIndex()
{
    if (m_harmonyScanFrom < 0 || m_index > m_harmonyScanFrom || m_index < m_harmonyVowel)
        m_harmonyVowel = harmonyVowelIndex(m_inputWord, m_index);
    m_harmonyScanFrom = m_index;
    return m_harmonyVowel < 0
               ? Gender::neuter
               : genderOfCharacter(m_inputWord[static_cast<std::size_t>(m_harmonyVowel)]);
}

char16_t UnicodeWord::lastCollected() const
{
    return m_next < m_end ? *m_next : char16_t(0);
}

// ---- Vowels ----

void UnicodeWord::handleA()
{
    m_gender = Gender::masculine;
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE265 : m_fvs == fvs2 ? 0xE26A : 0xE264);
        break;
    case Location::init:
        push(m_fvs == fvs1 ? 0xE267 : 0xE266);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(0xE26E, Shape::tooth);
        else if (m_below == mvs && isBGroup(m_above))
            push(0xE26B, Shape::tooth);
        else if (m_below == mvs)
            push(0xE268, Shape::stem);
        else if (isBGroup(m_above))
            push(0xE26D, Shape::tooth);
        else
            push(0xE26C, Shape::tooth);
        break;
    case Location::fina:
        if (m_fvs == fvs1)
            push(0xE269, Shape::stem);
        else if (m_above == mvs)
            push(0xE26A, Shape::stem);
        else if (isBGroup(m_above))
            push(0xE26B, Shape::tooth);
        else
            push(0xE268, Shape::stem);
        break;
    }
}

void UnicodeWord::handleE()
{
    m_gender = Gender::feminine;
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE274 : 0xE270);
        break;
    case Location::init:
        push(m_fvs == fvs1 ? 0xE272 : 0xE271);
        break;
    case Location::medi:
        if (m_below == mvs && isBGroup(m_above))
            push(0xE275, Shape::tooth);
        else if (m_below == mvs)
            push(0xE273, Shape::stem);
        else if (isBgGroup(m_above))
            push(0xE277, Shape::tooth);
        else
            push(0xE276, Shape::tooth);
        break;
    case Location::fina:
        if (m_fvs == fvs1)
            push(0xE269, Shape::stem);
        else if (m_fvs == fvs2 && isBgGroup(m_above))
            push(0xE275, Shape::tooth);
        else if (m_fvs == fvs2)
            push(0xE273, Shape::stem);
        else if (m_above == mvs)
            push(0xE274, Shape::stem);
        else if (isBgGroup(m_above))
            push(0xE275, Shape::tooth);
        else
            push(0xE273, Shape::stem);
        break;
    }
}

bool UnicodeWord::contextCallsForDoubleToothI() const
{
    if (m_below == i)
        return false;
    if (m_above == a || m_above == e || m_above == o || m_above == u)
        return true;
    return (m_above == oe || m_above == ue) && !needsLongToothU(m_inputWord, m_index - 1);
}

void UnicodeWord::handleI()
{
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE282 : 0xE279);
        break;
    case Location::init:
        push(m_fvs == fvs1 ? 0xE280 : 0xE27A);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(0xE27D, Shape::tooth);
        else if (m_fvs == fvs2)
            push(0xE281, Shape::tooth);
        else if (m_fvs == fvs3)
            push(0xE27E, Shape::tooth);
        else if (m_below == mvs)
            push(0xE27B, Shape::tooth);
        else if (isBgGroup(m_above))
            push(0xE27F, Shape::tooth);
        else if (contextCallsForDoubleToothI())
            push(0xE281, Shape::tooth);
        else
            push(0xE27E, Shape::tooth);
        break;
    case Location::fina:
        push(isBgGroup(m_above) ? 0xE27C : 0xE27B, Shape::tooth);
        break;
    }
}

void UnicodeWord::handleO()
{
    m_gender = Gender::masculine;
    switch (m_location) {
    case Location::isol:
        push(0xE283);
        break;
    case Location::init:
        push(0xE284);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(0xE288, Shape::stem);
        else if (m_below == mvs && isBGroup(m_above))
            push(0xE287, Shape::stem);
        else if (m_below == mvs)
            push(0xE285, Shape::stem);
        else if (isBGroup(m_above))
            push(0xE28A, Shape::stem);
        else
            push(0xE289, Shape::stem);
        break;
    case Location::fina:
        if (m_fvs == fvs1)
            push(0xE286, Shape::stem);
        else if (m_fvs == fvs2)
            push(0xE285, Shape::stem);
        else if (isBGroup(m_above))
            push(0xE287, Shape::stem);
        else
            push(0xE285, Shape::stem);
        break;
    }
}

void UnicodeWord::handleU()
{
    m_gender = Gender::masculine;
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE28D : 0xE28B);
        break;
    case Location::init:
        push(m_fvs == fvs1 ? 0xE292 : 0xE28C);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(0xE290, Shape::stem);
        else if (m_below == mvs && isBGroup(m_above))
            push(0xE28F, Shape::stem);
        else if (m_below == mvs)
            push(0xE28D, Shape::stem);
        else if (isBGroup(m_above))
            push(0xE292, Shape::stem);
        else
            push(0xE291, Shape::stem);
        break;
    case Location::fina:
        if (m_fvs == fvs1 && isBGroup(m_above))
            push(0xE28F, Shape::stem);
        else if (m_fvs == fvs1)
            push(0xE28E, Shape::stem);
        else if (m_fvs == fvs2)
            push(0xE28D, Shape::stem);
        else if (isBGroup(m_above))
            push(0xE28F, Shape::stem);
        else
            push(0xE28D, Shape::stem);
        break;
    }
}

namespace {

// OE and UE share their rules and differ in their glyphs. Pairs give the glyph after any letter
// and the glyph after a BG-group letter (after a B-group letter before MVS).
struct FrontRoundedGlyphs {
    char16_t isol, isolFvs1, isolFvs2;
    char16_t init, initFvs1;
    char16_t mediLong, mediLongAfterBg; // with FVS1, and in the first syllable
    char16_t mediFvs2;
    char16_t mediBeforeMvs, mediBeforeMvsAfterB;
    char16_t medi, mediAfterBg;
    char16_t finaFvs1, finaFvs1AfterBg;
    char16_t finaFvs2, finaFvs2AfterBg;
    char16_t fina, finaAfterBg;
};

constexpr FrontRoundedGlyphs oeGlyphs = {
    0xE293, 0xE294, 0xE293, 0xE295, 0xE295, 0xE29C, 0xE29D, 0xE29B, 0xE296,
    0xE29A, 0xE29E, 0xE29F, 0xE297, 0xE298, 0xE299, 0xE29A, 0xE296, 0xE29A,
};
constexpr FrontRoundedGlyphs ueGlyphs = {
    0xE2A0, 0xE2A1, 0xE2A3, 0xE2A2, 0xE2AC, 0xE2A9, 0xE2AA, 0xE2A8, 0xE2A3,
    0xE2A7, 0xE2AB, 0xE2AC, 0xE2A4, 0xE2A5, 0xE2A6, 0xE2A7, 0xE2A3, 0xE2A7,
};

} // namespace

void UnicodeWord::handleOeUe(char16_t letter)
{
    const FrontRoundedGlyphs &g = letter == oe ? oeGlyphs : ueGlyphs;
    m_gender = Gender::feminine;
    const bool afterBg = isBgGroup(m_above);
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? g.isolFvs1 : m_fvs == fvs2 ? g.isolFvs2 : g.isol);
        break;
    case Location::init:
        push(m_fvs == fvs1 ? g.initFvs1 : g.init);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(afterBg ? g.mediLongAfterBg : g.mediLong, Shape::stem);
        else if (m_fvs == fvs2)
            push(g.mediFvs2, Shape::stem);
        else if (m_below == mvs)
            push(isBGroup(m_above) ? g.mediBeforeMvsAfterB : g.mediBeforeMvs, Shape::stem);
        else if (needsLongToothU(m_inputWord, m_index))
            push(afterBg ? g.mediLongAfterBg : g.mediLong, Shape::stem);
        else
            push(afterBg ? g.mediAfterBg : g.medi, Shape::stem);
        break;
    case Location::fina:
        if (m_fvs == fvs1)
            push(afterBg ? g.finaFvs1AfterBg : g.finaFvs1, Shape::stem);
        else if (m_fvs == fvs2)
            push(afterBg ? g.finaFvs2AfterBg : g.finaFvs2, Shape::stem);
        else
            push(afterBg ? g.finaAfterBg : g.fina, Shape::stem);
        break;
    }
}

void UnicodeWord::handleEE()
{
    m_gender = Gender::feminine;
    switch (m_location) {
    case Location::isol: push(0xE2AD); break;
    case Location::init: push(0xE2AE); break;
    case Location::medi: push(0xE2B0, Shape::tooth); break;
    case Location::fina: push(0xE2AF, Shape::tooth); break;
    }
}

// ---- Consonants ----

void UnicodeWord::handleNA()
{
    const bool onStem = m_glyphShapeBelow == Shape::stem;
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE2B4 : 0xE2B3);
        break;
    case Location::init:
        if (m_fvs == fvs1)
            push(onStem ? 0xE2B4 : 0xE2B2);
        else
            push(onStem ? 0xE2B3 : 0xE2B1);
        break;
    case Location::medi:
        if (m_fvs == fvs1 && m_below == mvs)
            push(0xE2B6, Shape::stem);
        else if (m_fvs == fvs1)
            push(onStem ? 0xE2B9 : 0xE2B7, Shape::tooth);
        else if (m_fvs == fvs2 && m_below == mvs)
            push(0xE2B5, Shape::stem);
        else if (m_fvs == fvs2)
            push(onStem ? 0xE2BA : 0xE2B8, Shape::tooth);
        else if (m_below == mvs)
            push(0xE2B6, Shape::stem);
        else if (isVowel(m_below))
            push(onStem ? 0xE2B9 : 0xE2B7, Shape::tooth);
        else
            push(onStem ? 0xE2BA : 0xE2B8, Shape::tooth);
        break;
    case Location::fina:
        push(m_fvs == fvs1 ? 0xE2B6 : 0xE2B5, Shape::stem);
        break;
    }
}

void UnicodeWord::handleANG()
{
    switch (m_location) {
    case Location::isol:
        push(0xE2BC);
        break;
    case Location::init:
    case Location::medi:
        if (m_glyphShapeBelow == Shape::round)
            push(0xE2BD, Shape::tooth);
        else if (m_glyphShapeBelow == Shape::stem)
            push(0xE2BE, Shape::tooth);
        else
            push(0xE2BC, Shape::tooth);
        break;
    case Location::fina:
        push(0xE2BB, Shape::tooth);
        break;
    }
}

void UnicodeWord::handleBGroup(char16_t letter)
{
    const BGroupGlyphs &g = glyphsOf(bGroupGlyphs, letter);
    const bool onStem = m_glyphShapeBelow == Shape::stem;
    switch (m_location) {
    case Location::isol:
        push(g.isol);
        break;
    case Location::init:
        if (isRoundedVowel(m_below))
            push(g.initBeforeRounded);
        else if (onStem && g.initOnStem != 0)
            push(g.initOnStem);
        else
            push(g.init);
        break;
    case Location::medi:
        if (isRoundedVowel(m_below))
            push(g.mediBeforeRounded, Shape::stem);
        else if (onStem)
            push(g.mediOnStem, Shape::stem);
        else
            push(g.medi, Shape::stem);
        break;
    case Location::fina:
        push(m_fvs == fvs1 && g.finaFvs1 != 0 ? g.finaFvs1 : g.fina, Shape::stem);
        break;
    }
}

void UnicodeWord::handleQA()
{
    const bool onStem = m_glyphShapeBelow == Shape::stem;
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE2D3 : m_fvs == fvs2 ? 0xE2D0 : m_fvs == fvs4 ? 0xE2D1 : 0xE2D2);
        break;
    case Location::init:
        if (m_fvs == fvs1)
            push(onStem ? 0xE2D3 : 0xE2CF);
        else if (m_fvs == fvs2)
            push(isRoundedVowel(m_below) ? 0xE2D4 : 0xE2D0);
        else if (m_fvs == fvs3)
            push(onStem ? 0xE2D2 : 0xE2CE);
        else if (m_fvs == fvs4)
            push(isRoundedVowel(m_below) ? 0xE2D5 : 0xE2D1);
        else if (isEIOrEe(m_below))
            push(0xE2D0);
        else if (m_below == oe || m_below == ue)
            push(0xE2D4);
        else
            push(onStem ? 0xE2D2 : 0xE2CE);
        break;
    case Location::medi:
        if (m_fvs == fvs1) {
            push(m_below == mvs ? 0xE2D7 : 0xE2D9, Shape::tooth);
        } else if (m_fvs == fvs2) {
            push(isConsonant(m_below)       ? 0xE2DF
                 : !isRoundedVowel(m_below) ? 0xE2DA
                                            : 0xE2DD,
                 Shape::tooth);
        } else if (m_fvs == fvs3) {
            push(onStem ? 0xE2DC : 0xE2D8, Shape::tooth);
        } else if (m_fvs == fvs4) {
            push(isConsonant(m_below)       ? 0xE2E0
                 : !isRoundedVowel(m_below) ? 0xE2DB
                                            : 0xE2DE,
                 Shape::tooth);
        } else if (m_below == mvs) {
            push(0xE2D6, Shape::tooth);
        } else if (isMasculineVowel(m_below)) {
            push(onStem ? 0xE2DC : 0xE2D8, Shape::tooth);
        } else if (isEIOrEe(m_below)) {
            push(0xE2DA, Shape::round);
        } else if (m_below == oe || m_below == ue) {
            push(0xE2DD, Shape::round);
        } else {
            if (m_gender == Gender::neuter)
                m_gender = genderAtIndex();
            if (m_gender == Gender::feminine || (m_gender == Gender::neuter && m_above == i))
                push(0xE2DF, Shape::tooth);
            else
                push(onStem ? 0xE2DC : 0xE2D8, Shape::tooth);
        }
        break;
    case Location::fina:
        push(m_fvs == fvs1 ? 0xE2D7 : 0xE2D6, Shape::tooth);
        break;
    }
}

// Before NA, MA or LA: the glyph that joins the one chosen for that letter.
char16_t UnicodeWord::nmlChoice() const
{
    switch (lastCollected()) {
    case 0xE2B5:
    case 0xE2B6:
    case 0xE2F3:
    case 0xE2F9:
        return 0xE2F0;
    default:
        return 0xE2EB;
    }
}

char16_t UnicodeWord::chooseGaByGender()
{
    if (m_gender == Gender::neuter || isMasculineVowel(m_above))
        m_gender = genderAtIndex();
    if (m_gender == Gender::feminine || (m_gender == Gender::neuter && m_above == i) ||
        isConsonant(m_above) || m_above == nirugu) {
        const char16_t code = isNaMaOrLa(m_below)                  ? nmlChoice()
                              : m_glyphShapeBelow == Shape::stem ? 0xE2F0
                                                                 : 0xE2EF;
        m_glyphShapeBelow = Shape::round;
        return code;
    }
    m_glyphShapeBelow = Shape::tooth;
    return 0xE2EE;
}

void UnicodeWord::handleGA()
{
    const bool onStem = m_glyphShapeBelow == Shape::stem;
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE2E5 : m_fvs == fvs2 ? 0xE2E3 : m_fvs == fvs4 ? 0xE2D1 : 0xE2E4);
        return;
    case Location::init:
        if (m_fvs == fvs1)
            push(onStem ? 0xE2E5 : 0xE2E2);
        else if (m_fvs == fvs2)
            push(!isRoundedVowel(m_below) ? 0xE2E3 : 0xE2E6, Shape::round);
        else if (m_fvs == fvs3)
            push(onStem ? 0xE2E4 : 0xE2E1);
        else if (m_fvs == fvs4)
            push(!isRoundedVowel(m_below) ? 0xE2D1 : 0xE2D5, Shape::round);
        else if (isEIOrEe(m_below))
            push(0xE2E3, Shape::round);
        else if (m_below == oe || m_below == ue)
            push(0xE2E6, Shape::round);
        else if (isConsonant(m_below))
            push(0xE2E3, Shape::round);
        else
            push(onStem ? 0xE2E4 : 0xE2E1);
        break;
    case Location::medi:
        if (m_fvs == fvs1) {
            push(m_below == mvs ? 0xE2D6 : onStem ? 0xE2EC : 0xE2EA, Shape::tooth);
        } else if (m_fvs == fvs2) {
            if (m_below == a || isEIOrEe(m_below))
                push(0xE2EB, Shape::round);
            else if (isRoundedVowel(m_below))
                push(0xE2ED, Shape::round);
            else if (isNaMaOrLa(m_below))
                push(nmlChoice(), Shape::round);
            else
                push(onStem ? 0xE2F0 : 0xE2EF, Shape::round);
        } else if (m_fvs == fvs3) {
            push(m_below == mvs ? 0xE2E9 : 0xE2EE, Shape::tooth);
        } else if (m_fvs == fvs4) {
            push(isRoundedVowel(m_below) ? 0xE2DE : isConsonant(m_below) ? 0xE2E0 : 0xE2DB,
                 Shape::round);
        } else if (m_below == mvs) {
            push(0xE2E9, Shape::tooth);
        } else if (isMasculineVowel(m_below)) {
            push(onStem ? 0xE2EC : 0xE2EA, Shape::tooth);
        } else if (isEIOrEe(m_below)) {
            push(0xE2EB, Shape::round);
        } else if (m_below == oe || m_below == ue) {
            push(0xE2ED, Shape::round);
        } else {
            push(chooseGaByGender());
        }
        break;
    case Location::fina:
        if (m_fvs == fvs1) {
            push(0xE2E7, Shape::tooth);
        } else if (m_fvs == fvs2) {
            push(0xE2E8, Shape::tooth);
        } else if (m_fvs == fvs3) {
            push(0xE2E9, Shape::tooth);
        } else {
            m_gender = genderAtIndex();
            push(m_gender == Gender::masculine ? 0xE2E7 : 0xE2E8, Shape::tooth);
        }
        return;
    }
    adjustMaLaAfterRoundedGa();
}

// A GA that leaves a round top makes the MA or LA below it take the glyph that joins it.
void UnicodeWord::adjustMaLaAfterRoundedGa()
{
    if (m_glyphShapeBelow != Shape::round || m_end - m_next < 2)
        return;
    char16_t &below = m_next[1];
    if (below == 0xE2F4 || below == 0xE2F5)
        below = 0xE2F6;
    else if (below == 0xE2FA || below == 0xE2FB)
        below = 0xE2FC;
}

namespace {

// MA and LA differ only in their glyphs.
struct MaLaGlyphs {
    char16_t isolOrOnStem; // also the initial glyph above a stem
    char16_t init;
    char16_t fina;         // also the medial glyph before MVS
    char16_t mediStacked;  // below ANG or a B-group letter
    char16_t mediOnTooth;
    char16_t medi;
};

constexpr MaLaGlyphs maGlyphs = {0xE2F2, 0xE2F1, 0xE2F3, 0xE2F6, 0xE2F4, 0xE2F5};
constexpr MaLaGlyphs laGlyphs = {0xE2F8, 0xE2F7, 0xE2F9, 0xE2FC, 0xE2FA, 0xE2FB};

} // namespace

void UnicodeWord::handleMaLa(char16_t letter)
{
    const MaLaGlyphs &g = letter == ma ? maGlyphs : laGlyphs;
    switch (m_location) {
    case Location::isol:
        push(g.isolOrOnStem);
        break;
    case Location::init:
        push(m_glyphShapeBelow == Shape::stem ? g.isolOrOnStem : g.init);
        break;
    case Location::medi:
        if (m_below == mvs)
            push(g.fina, Shape::stem);
        else if (isAngOrBGroup(m_above))
            push(g.mediStacked, Shape::tooth);
        else if (m_glyphShapeBelow == Shape::tooth && m_below != ma && m_below != la &&
                 m_below != lha)
            push(g.mediOnTooth, Shape::tooth);
        else
            push(g.medi, Shape::tooth);
        break;
    case Location::fina:
        push(g.fina, Shape::stem);
        break;
    }
}

void UnicodeWord::handleSA()
{
    const bool onStem = m_glyphShapeBelow == Shape::stem;
    switch (m_location) {
    case Location::isol:
        push(0xE2FE);
        break;
    case Location::init:
        push(onStem ? 0xE2FE : 0xE2FD);
        break;
    case Location::medi:
        if (m_fvs == fvs1 && m_below == mvs)
            push(0xE300, Shape::stem);
        else if (m_below == mvs)
            push(0xE2FF, Shape::tooth);
        else
            push(onStem ? 0xE302 : 0xE301, Shape::tooth);
        break;
    case Location::fina:
        if (m_fvs == fvs1)
            push(0xE300, Shape::stem);
        else
            push(0xE2FF, Shape::tooth);
        break;
    }
}

void UnicodeWord::handleSHA()
{
    const bool onStem = m_glyphShapeBelow == Shape::stem;
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE2FE : 0xE304);
        break;
    case Location::init:
        if (m_fvs == fvs1)
            push(onStem ? 0xE2FE : 0xE2FD);
        else
            push(onStem ? 0xE304 : 0xE303);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(onStem ? 0xE302 : 0xE301, Shape::tooth);
        else if (m_below == mvs)
            push(0xE305, Shape::tooth);
        else
            push(onStem ? 0xE307 : 0xE306, Shape::tooth);
        break;
    case Location::fina:
        push(0xE305, Shape::tooth);
        break;
    }
}

void UnicodeWord::handleTA()
{
    const bool onStem = m_glyphShapeBelow == Shape::stem;
    switch (m_location) {
    case Location::isol:
        push(0xE309);
        break;
    case Location::init:
        push(onStem ? 0xE309 : 0xE308);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(onStem ? 0xE30D : 0xE30C, Shape::stem);
        else
            push(0xE30B, Shape::tooth);
        break;
    case Location::fina:
        push(0xE30A, Shape::stem);
        break;
    }
}

void UnicodeWord::handleDA()
{
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE30F : 0xE310);
        break;
    case Location::init:
        if (m_fvs == fvs1)
            push(0xE310);
        else
            push(m_glyphShapeBelow == Shape::stem ? 0xE30F : 0xE30E);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(0xE313, Shape::tooth);
        else if (m_below == mvs)
            push(0xE311, Shape::stem);
        else if (!isVowel(m_below))
            push(0xE314, Shape::stem);
        else
            push(0xE313, Shape::tooth);
        break;
    case Location::fina:
        if (m_fvs == fvs1)
            push(0xE312, Shape::tooth);
        else
            push(0xE311, Shape::stem);
        break;
    }
}

void UnicodeWord::handleJA()
{
    switch (m_location) {
    case Location::isol:
        push(m_fvs == fvs1 ? 0xE31C : 0xE318);
        break;
    case Location::init:
        push(0xE31A);
        break;
    case Location::medi:
        push(m_below == mvs ? 0xE31C : 0xE31D, Shape::stem);
        break;
    case Location::fina:
        if (m_fvs == fvs1)
            push(0xE31C, Shape::tooth);
        else
            push(0xE31B, Shape::stem);
        break;
    }
}

void UnicodeWord::handleYA()
{
    switch (m_location) {
    case Location::isol:
    case Location::init:
        push(m_fvs == fvs1 ? 0xE321 : 0xE31E);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(0xE321, Shape::tooth);
        else if (m_fvs == fvs2)
            push(0xE281, Shape::tooth);
        else if (m_fvs == fvs3)
            push(0xE320, Shape::tooth);
        else if (m_below == mvs)
            push(0xE31F, Shape::tooth);
        else
            push(0xE320, Shape::tooth);
        break;
    case Location::fina:
        push(0xE31F, Shape::tooth);
        break;
    }
}

void UnicodeWord::handleRA()
{
    const bool onStem = m_glyphShapeBelow == Shape::stem;
    switch (m_location) {
    case Location::isol:
        push(0xE322);
        break;
    case Location::init:
        push(onStem ? 0xE322 : 0xE323);
        break;
    case Location::medi:
        if (m_below == mvs)
            push(0xE325, Shape::tooth);
        else
            push(onStem ? 0xE326 : 0xE327, Shape::tooth);
        break;
    case Location::fina:
        push(0xE325, Shape::stem);
        break;
    }
}

void UnicodeWord::handleWA()
{
    switch (m_location) {
    case Location::isol:
    case Location::init:
        push(0xE329);
        break;
    case Location::medi:
        if (m_fvs == fvs1)
            push(0xE286, Shape::stem);
        else if (m_below == mvs)
            push(0xE32B, Shape::stem);
        else
            push(0xE32C, Shape::tooth);
        break;
    case Location::fina:
        if (m_fvs == fvs1)
            push(0xE32B, Shape::stem);
        else
            push(0xE32A, Shape::tooth);
        break;
    }
}

void UnicodeWord::handleLHA()
{
    switch (m_location) {
    case Location::isol:
    case Location::init:
        push(0xE34B);
        break;
    case Location::medi:
        if (isAngOrBGroup(m_above)) {
            push(0xE34D, Shape::tooth);
        } else if (m_above == qa || m_above == ga) {
            if (m_gender == Gender::neuter)
                m_gender = genderAtIndex();
            push(m_gender == Gender::feminine ? 0xE34D : 0xE34C, Shape::tooth);
        } else {
            push(0xE34C, Shape::tooth);
        }
        break;
    case Location::fina:
        push(0xE34C, Shape::tooth);
        break;
    }
}

void UnicodeWord::handlePlainConsonant(char16_t letter)
{
    const PlainGlyphs &g = glyphsOf(plainGlyphs, letter);
    const Shape shape = g.leavesTooth ? Shape::tooth : Shape::stem;
    switch (m_location) {
    case Location::isol: push(g.isol); break;
    case Location::init: push(g.init); break;
    case Location::medi: push(g.medi, shape); break;
    case Location::fina: push(g.fina, shape); break;
    }
}

// ---- Marks ----

void UnicodeWord::handleBirga()
{
    switch (m_fvs) {
    case fvs1: push(0xE23F); break;
    case fvs2: push(0xE240); break;
    case fvs3: push(0xE241); break;
    case fvs4: push(0xE242); break;
    default: push(0xE234); break;
    }
}

// MVS has a glyph of its own only where it opens a word (a suffix); inside a word the letters
// around it take their separated shapes instead.
void UnicodeWord::handleMvs()
{
    if (m_index == 0)
        push(Menksoft::narrowSeparator);
}

void UnicodeWord::handleNirugu()
{
    if (m_location == Location::isol || m_location == Location::medi)
        push(Menksoft::nirugu);
    m_glyphShapeBelow = Shape::stem;
}

} // namespace quilvane
