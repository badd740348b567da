#pragma once

#include <string>
#include <string_view>

// The short notation in which the conversion tables are written, so that a table reads like the
// chart it comes from. Tokens are separated by spaces.
namespace quilvane::notation {

// Unicode text from names: the letters A, E, I, O, U, OE, UE, EE, NA, ANG, BA, PA, QA, GA, MA,
// LA, SA, SHA, TA, DA, CHA, JA, YA, RA, WA, FA, KA, KHA, TSA, ZA, HAA, ZRA, LHA, ZHI, CHI;
// N (NIRUGU), F1-F4, MVS, NNBSP, BIRGA; and U+XXXX for any other character of the
// Basic Multilingual Plane. Throws std::invalid_argument on an unknown token.
std::u16string unicodeFromNames(std::string_view names);

// Code units from four-digit hexadecimal codes such as "E2B3 E268". Throws
// std::invalid_argument on a token that is not one.
std::u16string codesFromHex(std::string_view codes);

} // namespace quilvane::notation
