#pragma once

#include <cstddef>
#include <string_view>

// Characters of standard Unicode Mongolian that the converters know, and their classes.
// All of them lie in the Basic Multilingual Plane, so a word is handled as UTF-16 code units.
namespace quilvane::Mongol {

constexpr char16_t birga = 0x1800;
constexpr char16_t firstPunctuation = 0x1801; // ellipsis
constexpr char16_t lastPunctuation = 0x1809;  // Manchu full stop
constexpr char16_t nirugu = 0x180A;
constexpr char16_t fvs1 = 0x180B;
constexpr char16_t fvs2 = 0x180C;
constexpr char16_t fvs3 = 0x180D;
constexpr char16_t mvs = 0x180E;
constexpr char16_t fvs4 = 0x180F;
constexpr char16_t firstDigit = 0x1810;
constexpr char16_t lastDigit = 0x1819;

constexpr char16_t a = 0x1820;
constexpr char16_t e = 0x1821;
constexpr char16_t i = 0x1822;
constexpr char16_t o = 0x1823;
constexpr char16_t u = 0x1824;
constexpr char16_t oe = 0x1825;
constexpr char16_t ue = 0x1826;
constexpr char16_t ee = 0x1827;
constexpr char16_t na = 0x1828;
constexpr char16_t ang = 0x1829;
constexpr char16_t ba = 0x182A;
constexpr char16_t pa = 0x182B;
constexpr char16_t qa = 0x182C;
constexpr char16_t ga = 0x182D;
constexpr char16_t ma = 0x182E;
constexpr char16_t la = 0x182F;
constexpr char16_t sa = 0x1830;
constexpr char16_t sha = 0x1831;
constexpr char16_t ta = 0x1832;
constexpr char16_t da = 0x1833;
constexpr char16_t cha = 0x1834;
constexpr char16_t ja = 0x1835;
constexpr char16_t ya = 0x1836;
constexpr char16_t ra = 0x1837;
constexpr char16_t wa = 0x1838;
constexpr char16_t fa = 0x1839;
constexpr char16_t ka = 0x183A;
constexpr char16_t kha = 0x183B;
constexpr char16_t tsa = 0x183C;
constexpr char16_t za = 0x183D;
constexpr char16_t haa = 0x183E;
constexpr char16_t zra = 0x183F;
constexpr char16_t lha = 0x1840;
constexpr char16_t zhi = 0x1841;
constexpr char16_t chi = 0x1842;

// Letters of Todo, Sibe and Manchu; a segment holding one is left as it is.
constexpr char16_t firstTodoSibeManchu = 0x1843;
constexpr char16_t lastTodoSibeManchu = 0x18AA;

constexpr char16_t zwj = 0x200D;
constexpr char16_t nnbsp = 0x202F; // narrow no-break space before a suffix

// FVS1-FVS3 and FVS4, around MVS.
constexpr bool isFvs(char16_t c)
{
    return static_cast<char16_t>(c - fvs1) <= fvs4 - fvs1 && c != mvs;
}
constexpr bool isVowel(char16_t c)
{
    return c >= a && c <= ee;
}
constexpr bool isConsonant(char16_t c)
{
    return c >= na && c <= chi;
}
constexpr bool isLetter(char16_t c)
{
    return c >= a && c <= chi;
}
constexpr bool isMasculineVowel(char16_t c)
{
    return c == a || c == o || c == u;
}
constexpr bool isFeminineVowel(char16_t c)
{
    return c == e || c == oe || c == ue || c == ee;
}
constexpr bool isRoundedVowel(char16_t c)
{
    return c >= o && c <= ue;
}
constexpr bool isTodoSibeManchu(char16_t c)
{
    return c >= firstTodoSibeManchu && c <= lastTodoSibeManchu;
}

// BA, PA, FA, KA, KHA.
constexpr bool isBGroup(char16_t c)
{
    return c == ba || c == pa || c == fa || c == ka || c == kha;
}
// BA, PA, QA, GA, FA, KA, KHA.
constexpr bool isBgGroup(char16_t c)
{
    return isBGroup(c) || c == qa || c == ga;
}

// Whether the OE or UE at `index` stands in the first syllable of `word`, where its long-tooth
// shape is the default. False for an index outside the word.
bool needsLongToothU(std::u16string_view word, std::ptrdiff_t index);

} // namespace quilvane::Mongol
