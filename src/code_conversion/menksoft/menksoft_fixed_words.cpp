#include "code_conversion/menksoft/menksoft_fixed_words.h"

#include "code_conversion/shared/fixed_words.h"
#include "code_conversion/shared/menksoft_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quilvane {

namespace {

// The fixed words keyed by their Menksoft codes: open addressing in a table a few times larger
// than the few hundred words, so a lookup is one short hash and a key comparison or two. Holds
// views into the shared tables, which live for the whole program.
class ReverseTable {
public:
    ReverseTable()
    {
        for (const auto &words : {syllableWords(), suffixWords(), doubledVowelWords()}) {
            for (const FixedWord &word : words)
                insert(word.menksoft, word.unicode);
        }
    }

    std::optional<std::u16string_view> find(std::u16string_view key) const
    {
        if (key.empty() || !Menksoft::isCode(key[0])
            || key.size() > m_longestKeyFrom[key[0] - Menksoft::firstCode])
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
        std::uint64_t hash = key.size();
        for (const char16_t c : key)
            hash = hash * 31 + c;
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - slotBits));
    }

    // An earlier table wins over a later one, so a key already present is kept.
    void insert(std::u16string_view key, std::u16string_view value)
    {
        std::size_t slot = slotOf(key);
        for (; !m_slots[slot].key.empty(); slot = (slot + 1) % slotCount) {
            if (m_slots[slot].key == key)
                return;
        }
        m_slots[slot] = {key, value};
        std::size_t &longest = m_longestKeyFrom[key[0] - Menksoft::firstCode];
        longest = std::max(longest, key.size());
    }

    std::array<Entry, slotCount> m_slots{};
    // Length of the longest key that begins with each Menksoft code, 0 for none; spares the
    // hashing of the many words that cannot be in the tables.
    std::array<std::size_t, Menksoft::lastCode - Menksoft::firstCode + 1> m_longestKeyFrom{};
};

} // namespace

std::optional<std::u16string_view> checkFixedSequenceMenkToUni(std::u16string_view word)
{
    static const ReverseTable table;
    return table.find(word);
}

} // namespace quilvane
