#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quilvane {

// Words a converter converted before on this thread, with what they became, for a conversion in
// which a word's result depends on the word alone. Real text repeats its words, so most words are
// found here with one hash and one comparison instead of a walk over their letters. A table of
// 4096 places (about 64 bytes each for Unicode words, 80 for Menksoft words) per thread and
// direction; a new word takes the place of the one there, and words longer than MaxWordUnits are
// converted each time.
template <std::size_t MaxWordUnits, std::size_t MaxResultUnits>
class KnownWords {
public:
    class Place {
    public:
        bool holds(std::u16string_view word) const
        {
            return m_size == word.size() && std::equal(word.begin(), word.end(), m_word.begin());
        }
        // Copies the result to `out` and returns its end.
        char16_t *writeResult(char16_t *out) const
        {
            for (std::size_t i = 0; i < m_resultSize; ++i)
                *out++ = m_result[i];
            return out;
        }
        std::size_t resultSize() const { return m_resultSize; }
        // Keeps `word` with the result [first, last); leaves the place empty for a result longer
        // than MaxResultUnits.
        void keep(std::u16string_view word, const char16_t *first, const char16_t *last)
        {
            if (last - first > static_cast<std::ptrdiff_t>(MaxResultUnits)) {
                m_size = 0;
                return;
            }
            m_size = static_cast<std::uint8_t>(word.size());
            m_resultSize = static_cast<std::uint8_t>(last - first);
            std::copy(word.begin(), word.end(), m_word.begin());
            std::copy(first, last, m_result.begin());
        }

    private:
        std::uint8_t m_size = 0; // 0: unused
        std::uint8_t m_resultSize = 0;
        std::array<char16_t, MaxWordUnits> m_word{};
        std::array<char16_t, MaxResultUnits> m_result{};
    };
    static_assert(MaxWordUnits < 256 && MaxResultUnits < 256);

    // The place of `word`, which holds it when it was converted before and not pushed out; null
    // for a word too long to keep.
    static Place *placeOf(std::u16string_view word)
    {
        thread_local std::array<Place, placeCount> places{};
        if (word.empty() || word.size() > MaxWordUnits)
            return nullptr;
        std::uint64_t hash = word.size();
        for (const char16_t c : word)
            hash = (hash ^ c) * 0x100000001B3ULL;
        return &places[(hash * 0x9E3779B97F4A7C15ULL) >> (64 - placeBits)];
    }

private:
    static constexpr int placeBits = 12;
    static constexpr std::size_t placeCount = std::size_t(1) << placeBits;
};

} // namespace quilvane
