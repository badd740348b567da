#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quilvane {

// Words a converter converted before on this thread, with what they became, for a conversion in
// which a word's result depends on the word alone. Real text repeats its words, so most words are
// found here with one hash and one comparison instead of a walk over their letters. A table of
// 4096 places (about 64 bytes each for Unicode words, 80 for Menksoft words) per thread and
// direction; words longer than MaxWordUnits are converted each time. A word takes a place another
// word holds only when it is missed there twice in a row: a text brings many words only once,
// and those would otherwise push out the words it repeats.
template <std::size_t MaxWordUnits, std::size_t MaxResultUnits>
class KnownWords {
public:
    class Place {
    public:
        bool holds(std::u16string_view word) const
        {
            if (m_size != word.size())
                return false;
            bool same = true;
            forEachPiece(word.size(), [&](std::size_t at, auto piece) {
                same &= load(piece, word.data() + at) == load(piece, m_word.data() + at);
            });
            return same;
        }
        // Copies the result to `out`, which has room for MaxResultUnits code units, and returns
        // the end of the result. Copying the whole array spares a loop of unknown length.
        char16_t *writeResult(char16_t *out) const
        {
            std::memcpy(out, m_result.data(), sizeof m_result);
            return out + m_resultSize;
        }
        // Keeps `word`, which the place does not hold, with the result [first, last), if the
        // place is free or the word was the last one missed here; otherwise notes the word as
        // missed. A result longer than MaxResultUnits is not kept.
        void keep(std::u16string_view word, const char16_t *first, const char16_t *last)
        {
            if (last - first > static_cast<std::ptrdiff_t>(MaxResultUnits))
                return;
            if (m_size != 0) {
                const std::uint16_t missed = missTag(word);
                if (missed != m_lastMissed) {
                    m_lastMissed = missed;
                    return;
                }
            }
            m_size = static_cast<std::uint8_t>(word.size());
            m_resultSize = static_cast<std::uint8_t>(last - first);
            std::copy(word.begin(), word.end(), m_word.begin());
            std::copy(first, last, m_result.begin());
        }

    private:
        // What tells the word last missed here from others that land here: its length and its
        // first and last units, far cheaper than the hash and as good for telling a word that
        // misses twice in a row from a stream of different words.
        static std::uint16_t missTag(std::u16string_view word)
        {
            return static_cast<std::uint16_t>(word.size() ^ (word.front() * 31u)
                                              ^ (word.back() * 0x9E37u));
        }

        std::uint8_t m_size = 0; // 0: unused
        std::uint8_t m_resultSize = 0;
        std::uint16_t m_lastMissed = 0; // missTag of the word last missed here
        std::array<char16_t, MaxWordUnits> m_word{};
        std::array<char16_t, MaxResultUnits> m_result{};
    };
    static_assert(MaxWordUnits <= 16 && MaxResultUnits < 256);

    // The place of `word`, which holds it when it was converted before and not pushed out; null
    // for a word too long to keep.
    static Place *placeOf(std::u16string_view word)
    {
        // On a cache line boundary, so that a place of 64 bytes takes one line rather than two.
        alignas(64) thread_local std::array<Place, placeCount> places{};
        if (word.empty() || word.size() > MaxWordUnits)
            return nullptr;
        return &places[hashOf(word) >> (64 - placeBits)];
    }

    // Room a caller gives Place::writeResult.
    static constexpr std::size_t resultRoom = MaxResultUnits;

private:
    struct FourUnits {};
    struct OneUnit {};
    static std::uint64_t load(FourUnits, const char16_t *at)
    {
        std::uint64_t units;
        std::memcpy(&units, at, sizeof units);
        return units;
    }
    static std::uint64_t load(OneUnit, const char16_t *at) { return *at; }

    // A hash of a word of 1 to MaxWordUnits code units; its top bits choose the place.
    static std::uint64_t hashOf(std::u16string_view word)
    {
        std::uint64_t hash = word.size();
        forEachPiece(word.size(), [&](std::size_t at, auto piece) {
            hash = (hash ^ load(piece, word.data() + at)) * 0x9E3779B97F4A7C15ULL;
        });
        return hash;
    }

    // Calls `visit(at, piece)` for pieces of a word of `size` units that together cover it: four
    // runs of four units spread evenly from the first unit to the last, overlapping where the
    // word is shorter than sixteen, or three single units in a word shorter than four. Hashing
    // and comparing four units at a time takes a word in four steps, and always four, so that
    // the length of the word leaves no loop for the processor to mispredict.
    template <typename Visit>
    static void forEachPiece(std::size_t size, Visit visit)
    {
        if (size < 4) {
            visit(0, OneUnit{});
            visit(size / 2, OneUnit{});
            visit(size - 1, OneUnit{});
            return;
        }
        // Each run starts no more than four units after the one before, as the word has at most
        // sixteen: the middle runs start a third and two thirds of the way to the last one.
        visit(0, FourUnits{});
        visit(middleRunStarts[size][0], FourUnits{});
        visit(middleRunStarts[size][1], FourUnits{});
        visit(size - 4, FourUnits{});
    }

    // By the size of a word of four units or more; looked up, as working out the thirds takes
    // more instructions than the rest of a run.
    static constexpr auto middleRunStarts = [] {
        std::array<std::array<std::uint8_t, 2>, MaxWordUnits + 1> starts{};
        for (std::size_t size = 4; size <= MaxWordUnits; ++size) {
            const std::size_t span = size - 4;
            starts[size] = {static_cast<std::uint8_t>(span / 3),
                            static_cast<std::uint8_t>(2 * span / 3)};
        }
        return starts;
    }();

    static constexpr int placeBits = 12;
    static constexpr std::size_t placeCount = std::size_t(1) << placeBits;
};

} // namespace quilvane
