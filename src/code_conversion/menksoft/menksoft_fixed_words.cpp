#include "code_conversion/menksoft/menksoft_fixed_words.h"

#include "code_conversion/shared/fixed_words.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace quilvane {

namespace {

struct ReverseTable {
    // Keyed by the Menksoft codes; views into the shared tables, which live for the program.
    std::unordered_map<std::u16string_view, std::u16string_view> unicodeOf;
    std::size_t longestKey = 0;
};

const ReverseTable &reverseTable()
{
    static const ReverseTable table = [] {
        ReverseTable result;
        for (const auto &words : {syllableWords(), suffixWords(), doubledVowelWords()}) {
            for (const FixedWord &word : words) {
                // emplace keeps the first entry, so an earlier table wins.
                result.unicodeOf.emplace(word.menksoft, word.unicode);
                result.longestKey = std::max(result.longestKey, word.menksoft.size());
            }
        }
        return result;
    }();
    return table;
}

} // namespace

std::optional<std::u16string_view> checkFixedSequenceMenkToUni(std::u16string_view word)
{
    const ReverseTable &table = reverseTable();
    if (word.empty() || word.size() > table.longestKey)
        return std::nullopt;
    const auto found = table.unicodeOf.find(word);
    if (found == table.unicodeOf.end())
        return std::nullopt;
    return found->second;
}

} // namespace quilvane
