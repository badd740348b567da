/*
 * Turns the tables' short notation into UTF-16 text. Letter names, the other mark names and U+XXXX
 * tokens become single characters, and bare four-digit hex tokens become code units. Both entry
 * points split their input on spaces with forEachToken and throw std::invalid_argument at the
 * first bad token, so nothing partial is returned.
 */
#include "code_conversion/shared/letter_notation.h"

#include "code_conversion/shared/mongol_code.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace quilvane::notation {

namespace {

// In code-point order from U+1820.
constexpr std::array<std::string_view, 35> letterNames = {
    "A",  "E",  "I",  "O",   "U",   "OE",  "UE",  "EE",  "NA",  "ANG", "BA",  "PA",
    "QA", "GA", "MA", "LA",  "SA",  "SHA", "TA",  "DA",  "CHA", "JA",  "YA",  "RA",
    "WA", "FA", "KA", "KHA", "TSA", "ZA",  "HAA", "ZRA", "LHA", "ZHI", "CHI",
};

// Letter names are turned into code points by their position in the array, so it must run exactly
// from A to CHI; adding or dropping a name breaks this assertion.
static_assert(Mongol::a + letterNames.size() - 1 == Mongol::chi);

constexpr std::pair<std::string_view, char16_t> otherNames[] = {
    {"N", Mongol::nirugu}, {"F1", Mongol::fvs1}, {"F2", Mongol::fvs2},     {"F3", Mongol::fvs3},
    {"F4", Mongol::fvs4},  {"MVS", Mongol::mvs}, {"NNBSP", Mongol::nnbsp}, {"BIRGA", Mongol::birga},
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Four hexadecimal digits as one code unit, or -1.
int fourHexDigits(std::string_view digits)
{
    // Only exactly four digits are accepted, so a token like "E2B" or "1E2B3" is refused rather
    // than read as a shorter or longer value.
    if (digits.size() != 4)
        return -1;
    int value = 0;
    for (const char c : digits) {
        const int digit = hexValue(c);
        if (digit < 0)
            return -1;
        // Digits accumulate most significant first: "E2B3" gives 14, 226, 3627, then 58035, which
        // is 0xE2B3.
        value = value * 16 + digit;
    }
    return value;
}

char16_t namedCharacter(std::string_view token)
{
    // The letter names are tried first, then the other names, and only then the U+ form.
    for (std::size_t i = 0; i < letterNames.size(); ++i) {
        if (letterNames[i] == token)
            return static_cast<char16_t>(Mongol::a + i);
    }
    for (const auto &[name, c] : otherNames) {
        if (name == token)
            return c;
    }
    // A U+ token followed by anything but four hex digits falls through to the throw below.
    if (token.substr(0, 2) == "U+") {
        if (const int value = fourHexDigits(token.substr(2)); value >= 0)
            return static_cast<char16_t>(value);
    }
    throw std::invalid_argument("unknown character name: " + std::string(token));
}

} // namespace

std::u16string unicodeFromNames(std::string_view names)
{
    std::u16string result;
    forEachToken(names, [&](std::string_view token) { result += namedCharacter(token); });
    return result;
}

std::u16string codesFromHex(std::string_view codes)
{
    std::u16string result;
    forEachToken(codes, [&](std::string_view token) {
        const int value = fourHexDigits(token);
        if (value < 0)
            throw std::invalid_argument("not a four-digit code: " + std::string(token));
        result += static_cast<char16_t>(value);
    });
    return result;
}

} // namespace quilvane::notation
