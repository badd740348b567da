#pragma once

#include <QStringView>

#include <algorithm>
#include <cstring>

namespace quilvane {

// How many code units two texts share at their start and at their end, compared a block at a
// time: an edit of a long text compares it nearly whole, once per keystroke.

inline constexpr qsizetype comparedBlock = 64; // code units compared at a time

inline qsizetype commonPrefixLength(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    const QChar *x = a.data();
    const QChar *y = b.data();
    qsizetype prefix = 0;
    while (prefix + comparedBlock <= length
           && std::memcmp(x + prefix, y + prefix, comparedBlock * sizeof(QChar)) == 0)
        prefix += comparedBlock;
    while (prefix < length && x[prefix] == y[prefix])
        ++prefix;
    return prefix;
}

inline qsizetype commonSuffixLength(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    const QChar *xEnd = a.data() + a.size();
    const QChar *yEnd = b.data() + b.size();
    qsizetype suffix = 0;
    while (suffix + comparedBlock <= length
           && std::memcmp(xEnd - suffix - comparedBlock, yEnd - suffix - comparedBlock,
                          comparedBlock * sizeof(QChar))
                  == 0)
        suffix += comparedBlock;
    while (suffix < length && xEnd[-1 - suffix] == yEnd[-1 - suffix])
        ++suffix;
    return suffix;
}

} // namespace quilvane
