#pragma once

#include <algorithm>
#include <stdexcept>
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

// Calls `visit(token)` for every token of `text`, tokens being separated by spaces.
template <typename Visit>
void forEachToken(std::string_view text, Visit visit)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        visit(text.substr(pos, end - pos));
        pos = end;
    }
}

// The text without the spaces around it.
constexpr std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Calls `visit(key, value)` for every entry of a chart cell: entries are separated by
// semicolons and read "key: value"; an entry without a colon has an empty key. Both are trimmed.
template <typename Visit>
void forEachEntry(std::string_view cell, Visit visit)
{
    while (!trimmed(cell).empty()) {
        const std::size_t end = std::min(cell.find(';'), cell.size());
        const std::string_view entry = cell.substr(0, end);
        cell.remove_prefix(std::min(end + 1, cell.size()));
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos)
            visit(std::string_view(), trimmed(entry));
        else
            visit(trimmed(entry.substr(0, colon)), trimmed(entry.substr(colon + 1)));
    }
}

// Calls `visit(conditions, outcome)` for every rule of a cell of rules, "conditions: outcome"
// separated by semicolons and tried in order. Throws std::logic_error unless exactly the last
// rule has no conditions, so that one rule always holds.
template <typename Visit>
void forEachRule(std::string_view cell, Visit visit)
{
    bool closed = false;
    forEachEntry(cell, [&](std::string_view conditions, std::string_view outcome) {
        if (closed)
            throw std::logic_error("a rule after the closing one: " + std::string(cell));
        visit(conditions, outcome);
        closed = conditions.empty();
    });
    if (!closed)
        throw std::logic_error("rules without a closing one: " + std::string(cell));
}

// Calls `visit(name, negated)` for every condition of a rule: conditions are separated by commas,
// and one that begins with "not " is negated (the name is given without it).
template <typename Visit>
void forEachCondition(std::string_view conditions, Visit visit)
{
    while (!trimmed(conditions).empty()) {
        const std::size_t comma = std::min(conditions.find(','), conditions.size());
        std::string_view condition = trimmed(conditions.substr(0, comma));
        conditions.remove_prefix(std::min(comma + 1, conditions.size()));
        const bool negated = condition.starts_with("not ");
        visit(negated ? trimmed(condition.substr(4)) : condition, negated);
    }
}

} // namespace quilvane::notation
