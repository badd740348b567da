#pragma once

#include "code_conversion/shared/fixed_words.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quilvane {

// The three fixed-word tables as one hash map from the words of one side to those of the other:
// open addressing in a table a few times larger than the few hundred words, so a lookup is one
// short hash and a key comparison or two. The tables are entered in the order they are consulted
// and an entry never replaces an earlier one, so the first table that holds a word gives the
// result. Holds views into the tables, which live for the whole program.
class FixedWordTable {
public:
    enum class Key { unicode, menksoft };

    // Keys begin with code units in [firstKeyUnit, firstKeyUnit + 511].
    FixedWordTable(Key key, char16_t firstKeyUnit);

    std::optional<std::u16string_view> find(std::u16string_view key) const
    {
        if (key.empty())
            return std::nullopt;
        const std::size_t first = static_cast<char16_t>(key[0] - m_firstKeyUnit);
        // Most words are longer than any key that begins like them, and skip the hashing.
        if (first >= m_longestKeyFrom.size() || key.size() > m_longestKeyFrom[first])
            return std::nullopt;
        for (std::size_t slot = slotOf(key);; slot = (slot + 1) % slotCount) {
            const Entry &entry = m_slots[slot];
            if (entry.key.empty())
                return std::nullopt;
            if (entry.key == key)
                return entry.value;
        }
    }

private:
    struct Entry {
        std::u16string_view key;
        std::u16string_view value;
    };

    static constexpr std::size_t slotBits = 10;
    static constexpr std::size_t slotCount = std::size_t(1) << slotBits;

    static std::size_t slotOf(std::u16string_view key)
    {
        std::size_t hash = key.size();
        for (const char16_t c : key)
            hash = hash * 31 + c;
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - slotBits));
    }

    void insert(std::u16string_view key, std::u16string_view value);

    char16_t m_firstKeyUnit;
    std::array<Entry, slotCount> m_slots{};
    // Length of the longest key that begins with each code unit, 0 for none.
    std::array<std::uint8_t, 512> m_longestKeyFrom{};
};

} // namespace quilvane
