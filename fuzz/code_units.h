#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The fuzz input as UTF-16 code units, two bytes each, low byte first; an odd last byte is
// dropped. Every code unit can be reached, lone surrogates included.
inline std::u16string codeUnitsOf(const std::uint8_t *data, std::size_t size)
{
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return units;
}

// Code units that neither converter reads as Mongolian, Menksoft or punctuation it maps, nor
// ever writes: blocks that hold no such character are left out whole, so the set stays sound
// however the converters' tables change. Such a unit must come out where it went in.
inline bool isUntouchedUnit(char16_t c)
{
    const auto within = [c](char16_t low, char16_t high) { return c >= low && c <= high; };
    return !(c == u' ' || c == 0x00B7 || c == 0x00D7 || within(0x1800, 0x18AF)
             || within(0x2000, 0x206F) || within(0x3000, 0x303F) || within(0xE000, 0xE7FF)
             || within(0xFE10, 0xFE4F) || within(0xFF00, 0xFFEF));
}

inline std::u16string untouchedUnits(const std::u16string &text)
{
    std::u16string kept;
    for (const char16_t c : text) {
        if (isUntouchedUnit(c))
            kept += c;
    }
    return kept;
}
