#include "services/search_service.h"

#include <QChar>

#include <algorithm>

#include <string>
#include <vector>

namespace quilvane {

namespace {

bool isWhitespace(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

// Code units of the code point at offset i: 2 for a well-formed surrogate pair, else 1.
qsizetype codePointLength(const QString &text, qsizetype i)
{
    return i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()
               ? 2
               : 1;
}

void appendCodePoint(std::u16string &out, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        out.push_back(QChar::highSurrogate(codePoint));
        out.push_back(QChar::lowSurrogate(codePoint));
    } else {
        out.push_back(char16_t(codePoint));
    }
}

// Appends the full lower-case mapping of the code point at text[i, i + length) to out.
void appendLower(std::u16string &out, const QString &text, qsizetype i, qsizetype length)
{
    const char16_t unit = text.at(i).unicode();
    if (unit < 0x80) {
        out.push_back(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
        return;
    }
    const char32_t codePoint =
        length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : char32_t(unit);
    // QChar gives the lower case when it is one code point, and the letter itself when
    // there is none or when it is longer (U+0130 lowers to i and a combining dot above).
    const char32_t simple = QChar::toLower(codePoint);
    if (simple != codePoint) {
        appendCodePoint(out, simple);
        return;
    }
    const auto category = QChar::category(codePoint);
    if (category != QChar::Letter_Uppercase && category != QChar::Letter_Titlecase) {
        out.append(reinterpret_cast<const char16_t *>(text.constData()) + i, std::size_t(length));
        return;
    }
    const QString full = QStringView(text).mid(i, length).toString().toLower();
    out.append(reinterpret_cast<const char16_t *>(full.constData()), std::size_t(full.size()));
}

// A text in lower case, with the way back to offsets of the original: while every code
// point lowers to as many code units as it had, offsets agree and no map is kept.
struct LoweredText {
    std::u16string text;
    bool mapped = false;                  // some code point changed its length
    std::vector<qsizetype> originalStart; // per lowered unit, when mapped

    qsizetype toOriginal(qsizetype offset) const
    {
        return mapped ? originalStart[std::size_t(offset)] : offset;
    }
};

LoweredText lowered(const QString &text)
{
    LoweredText result;
    result.text.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = codePointLength(text, i);
        const auto before = qsizetype(result.text.size());
        appendLower(result.text, text, i, length);
        const qsizetype added = qsizetype(result.text.size()) - before;
        if (added != length && !result.mapped) {
            // First code point whose length changed: offsets so far were equal.
            result.mapped = true;
            result.originalStart.reserve(std::size_t(text.size()) + 16);
            for (qsizetype j = 0; j < before; ++j)
                result.originalStart.push_back(j);
        }
        if (result.mapped) {
            for (qsizetype j = 0; j < added; ++j)
                result.originalStart.push_back(i);
        }
        i += length;
    }
    return result;
}

// Start offsets of every occurrence of pattern in text, overlapping ones included, found in
// one pass (Knuth-Morris-Pratt), so a repetitive keyword cannot make the search quadratic.
std::vector<qsizetype> occurrences(QStringView text, QStringView pattern)
{
    std::vector<qsizetype> starts;
    const qsizetype m = pattern.size();
    if (m == 0 || text.size() < m)
        return starts;
    std::vector<qsizetype> border(std::size_t(m), 0); // longest proper border of pattern[0..i]
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && pattern[i] != pattern[k])
            k = border[std::size_t(k - 1)];
        if (pattern[i] == pattern[k])
            ++k;
        border[std::size_t(i)] = k;
    }
    for (qsizetype i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != pattern[k])
            k = border[std::size_t(k - 1)];
        if (text[i] == pattern[k])
            ++k;
        if (k == m) {
            starts.push_back(i - m + 1);
            k = border[std::size_t(k - 1)];
        }
    }
    return starts;
}

} // namespace

QList<SearchMatch> SearchService::findAll(const QString &text, const QString &keyword,
                                          bool caseSensitive)
{
    QList<SearchMatch> matches;
    if (keyword.isEmpty() || text.isEmpty())
        return matches;

    if (caseSensitive) {
        for (qsizetype start : occurrences(text, keyword))
            matches.append({start, start + keyword.size()});
        return matches;
    }

    const LoweredText lowerText = lowered(text);
    const std::u16string lowerKeyword = lowered(keyword).text;
    for (qsizetype start : occurrences(lowerText.text, lowerKeyword)) {
        // A match that begins or ends inside the expansion of one original character
        // covers that whole character.
        const qsizetype originalStart = lowerText.toOriginal(start);
        const qsizetype lastStart =
            lowerText.toOriginal(start + qsizetype(lowerKeyword.size()) - 1);
        const SearchMatch match{originalStart, lastStart + codePointLength(text, lastStart)};
        if (matches.isEmpty() || !(matches.constLast() == match))
            matches.append(match);
    }
    return matches;
}

ReplaceResult SearchService::replaceAll(const QString &text, const QString &keyword,
                                        const QString &replacement, bool caseSensitive)
{
    const QList<SearchMatch> matches = findAll(text, keyword, caseSensitive);
    if (matches.isEmpty())
        return {text, 0};

    ReplaceResult result;
    qsizetype copiedTo = 0; // end of the last replaced match
    for (const SearchMatch &match : matches) {
        if (match.start < copiedTo)
            continue; // overlaps the match just replaced
        result.text.append(QStringView(text).mid(copiedTo, match.start - copiedTo));
        result.text.append(replacement);
        copiedTo = match.end;
        ++result.count;
    }
    result.text.append(QStringView(text).mid(copiedTo));
    return result;
}

QString SearchService::replaceSingle(const QString &text, const SearchMatch &match,
                                     const QString &replacement)
{
    if (match.start < 0 || match.end < match.start || match.end > text.size())
        return text;
    QString result = text;
    result.replace(match.start, match.end - match.start, replacement);
    return result;
}

namespace {

// Adds (sign 1) or takes away (sign -1) what the code units of `text` count, the unit before
// them being whitespace or not as `afterWordUnit` says. Returns whether the last unit is part of
// a word.
bool countInto(TextStats &stats, QStringView text, bool afterWordUnit, int sign)
{
    bool inWord = afterWordUnit;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (isWhitespace(unit)) {
            inWord = false;
            if (unit == u'\n')
                stats.lineCount += sign;
        } else {
            stats.characterCount += sign;
            if (!inWord)
                stats.wordCount += sign;
            inWord = true;
        }
    }
    return inWord;
}

} // namespace

TextStats SearchService::getTextStats(QStringView text)
{
    TextStats stats;
    stats.totalLength = text.size();
    countInto(stats, text, false, 1);
    return stats;
}

TextStats SearchService::textStatsAfterEdit(const TextStats &before, QStringView after,
                                            qsizetype start, qsizetype insertedLength,
                                            QStringView removed)
{
    // Only the edited units count differently, and the unit after them, which may now start a
    // word or no longer start one.
    const bool afterWordUnit = start > 0 && !isWhitespace(after.at(start - 1).unicode());
    const qsizetype end = start + insertedLength;
    const QStringView following = after.sliced(end, std::min<qsizetype>(1, after.size() - end));
    TextStats stats = before;
    stats.totalLength = after.size();
    countInto(stats, following, countInto(stats, removed, afterWordUnit, -1), -1);
    countInto(stats, following,
              countInto(stats, after.sliced(start, insertedLength), afterWordUnit, 1), 1);
    return stats;
}

} // namespace quilvane
