#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>
#include <ostream>

namespace quilvane {

// One occurrence of the search keyword in the document text: a half-open range of UTF-16
// code-unit offsets [start, end). A plain value; it goes stale when the text is edited.
struct SearchMatch {
    qsizetype start = 0;
    qsizetype end = 0;

    friend bool operator==(const SearchMatch &, const SearchMatch &) = default;

    qsizetype length() const { return end - start; }

    // "SearchMatch(1, 3)"
    QString toString() const { return QStringLiteral("SearchMatch(%1, %2)").arg(start).arg(end); }
};

// Background colours (ARGB) of highlighted matches, defined once for the whole application: the
// theme hands them out by brightness, and the highlighting controller starts with the light ones
// until the editor view sets the theme's.
namespace searchHighlight {
constexpr quint32 lightMatch = 0x66FFEB3B;
constexpr quint32 darkMatch = 0x66FFCA28;
constexpr quint32 currentMatch = 0xAAFF9800; // the same in both themes
} // namespace searchHighlight

// Used by test failure messages.
inline std::ostream &operator<<(std::ostream &out, const SearchMatch &match)
{
    return out << match.toString().toStdString();
}

inline std::size_t hashValue(const SearchMatch &match)
{
    return std::hash<qsizetype>{}(match.start) ^ std::hash<qsizetype>{}(match.end);
}

inline size_t qHash(const SearchMatch &match, size_t seed = 0)
{
    return ::qHash(match.start, seed) ^ ::qHash(match.end, seed);
}

} // namespace quilvane

template <>
struct std::hash<quilvane::SearchMatch> {
    std::size_t operator()(const quilvane::SearchMatch &match) const noexcept
    {
        return quilvane::hashValue(match);
    }
};
