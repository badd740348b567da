/*
 * Builds the map once by inserting each fixed word from the three tables, keyed by the chosen
 * side. Insert probes linearly from the hashed slot and keeps the first entry for a repeated key.
 * It also records, per leading code unit, the longest key length, which find uses to reject words
 * early.
 */
#include "code_conversion/shared/fixed_word_table.h"

#include <algorithm>
#include <stdexcept>

namespace quilvane {

FixedWordTable::FixedWordTable(Key key, char16_t firstKeyUnit) : m_firstKeyUnit(firstKeyUnit)
{
    for (const auto &words : {syllableWords(), suffixWords(), doubledVowelWords()}) {
        for (const FixedWord &word : words) {
            if (key == Key::unicode)
                insert(word.unicode, word.menksoft);
            else
                insert(word.menksoft, word.unicode);
        }
    }
}

void FixedWordTable::insert(std::u16string_view key, std::u16string_view value)
{
    // The char16_t cast wraps a unit below firstKeyUnit to a large index, e.g. 0x17FF - 0x1800
    // gives 0xFFFF, which the range check rejects.
    const std::size_t first = static_cast<char16_t>(key[0] - m_firstKeyUnit);
    // Lengths above 255 would not fit the uint8_t length record.
    if (first >= m_longestKeyFrom.size() || key.size() > 255)
        throw std::logic_error("fixed word outside the range of its table");
    std::size_t slot = slotOf(key);
    for (; !m_slots[slot].key.empty(); slot = (slot + 1) % slotCount) {
        if (m_slots[slot].key == key)
            return;
    }
    m_slots[slot] = {key, value};
    std::uint8_t &longest = m_longestKeyFrom[first];
    longest = std::max(longest, static_cast<std::uint8_t>(key.size()));
}

} // namespace quilvane
