/*
 * Table-driven tests of SearchService: all matches with their offsets, overlaps included;
 * case-insensitive search where lower-casing changes the length; replacement of leftmost
 * non-overlapping matches; replacement of one range with bounds checks; text statistics; and
 * statistics updated after an edit, checked against a full recount. Offsets count UTF-16 code
 * units of the text as given.
 */
#include "services/search_service.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <algorithm>
#include <random>

namespace quilvane {
namespace {

// Mongolian words used as fixtures: "mongγol" and "bičig".
const QString mongol = QStringLiteral("\u182E\u1823\u1829\u182D\u1823\u182F");
const QString bichig = QStringLiteral("\u182A\u1822\u1834\u1822\u182D");

const QString dottedCapitalI = QStringLiteral("\u0130"); // lower case is i + U+0307: grows by one
const QString grinning = QStringLiteral("\U0001F600");   // outside the basic plane

TEST(SearchServiceTest, FindAllReportsEveryOccurrenceInTextOrder)
{
    // Matches are start and end pairs with the end excluded; a letter outside the basic plane is
    // two code units, so in "a😀b😀" the matches are 1..3 and 4..6.
    const struct {
        const char *name;
        QString text;
        QString keyword;
        bool caseSensitive;
        QList<SearchMatch> matches;
    } cases[] = {
        {"empty keyword", "abc", "", false, {}},
        {"empty text", "", "a", false, {}},
        {"keyword longer than text", "ab", "abc", true, {}},
        {"ignoring case", "xAbx", "ab", false, {{1, 3}}},
        {"exact case", "xAbx", "ab", true, {}},
        {"upper-case keyword ignoring case", "xabx", "AB", false, {{1, 3}}},
        {"overlapping", "aaaa", "aa", true, {{0, 2}, {1, 3}, {2, 4}}},
        {"overlapping with a border", "abababa", "aba", true, {{0, 3}, {2, 5}, {4, 7}}},
        {"restart after a partial match", "aaab", "aab", true, {{1, 4}}},
        {"Mongolian words", mongol + " " + bichig + " " + mongol, mongol, true, {{0, 6}, {13, 19}}},
        {"outside the basic plane",
         "a" + grinning + "b" + grinning,
         grinning,
         false,
         {{1, 3}, {4, 6}}},
        {"Deseret letters ignoring case",
         QStringLiteral("x\U00010400"),
         QStringLiteral("\U00010428"),
         false,
         {{1, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Overlapping matches are all reported: "aaaa" with "aa" starts at 0, 1 and 2.
        EXPECT_EQ(SearchService::findAll(c.text, c.keyword, c.caseSensitive), c.matches);
    }
}

// Lower-casing U+0130 adds a code unit; the matches must still point into the text as given,
// where the panel highlights and replaces them.
TEST(SearchServiceTest, CaseInsensitiveMatchesUseOffsetsOfTheOriginalText)
{
    // In "İxAb" the lower-cased text has "ab" at 3, but the match is given as 2..4 of the original
    // text.
    const struct {
        const char *name;
        QString text;
        QString keyword;
        QList<SearchMatch> matches;
    } cases[] = {
        {"after a growing letter", dottedCapitalI + "xAb", "ab", {{2, 4}}},
        {"after several",
         dottedCapitalI + dottedCapitalI + "ab" + dottedCapitalI + "AB",
         "ab",
         {{2, 4}, {5, 7}}},
        {"the growing letter itself", "a" + dottedCapitalI + "b", dottedCapitalI, {{1, 2}}},
        {"part of its lower case covers the whole letter",
         "a" + dottedCapitalI + "b",
         "i",
         {{1, 2}}},
        {"ligature and sharp s keep their length",
         QStringLiteral("\uFB01\u00DFab"),
         "AB",
         {{2, 4}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SearchMatch> matches = SearchService::findAll(c.text, c.keyword, false);
        EXPECT_EQ(matches, c.matches);
        // Each reported range, lower-cased, must contain the keyword, which shows the offsets
        // point at the right letters.
        for (const SearchMatch &m : matches)
            EXPECT_TRUE(c.text.mid(m.start, m.length()).toLower().contains(c.keyword.toLower()))
                << m.start;
    }
}

TEST(SearchServiceTest, ReplaceAllKeepsEveryCharacterOutsideTheReplacedMatches)
{
    // A result is the new text and the number of replacements.
    const struct {
        const char *name;
        QString text;
        QString keyword;
        QString replacement;
        bool caseSensitive;
        ReplaceResult result;
    } cases[] = {
        {"empty keyword", "abc", "", "x", false, {"abc", 0}},
        {"no match", "abc", "z", "x", false, {"abc", 0}},
        {"separate matches", "a-b-A", "a", "xy", false, {"xy-b-xy", 2}},
        {"exact case", "a-b-A", "a", "x", true, {"x-b-A", 1}},
        {"replacement holds the keyword", "aa", "a", "aa", true, {"aaaa", 2}},
        {"deleting", "a b a", "a", "", true, {" b ", 2}},
        // Overlapping matches: the leftmost wins and the one it overlaps is not counted.
        {"overlap of two", "aaa", "aa", "X", true, {"Xa", 1}},
        {"overlap chain", "aaaa", "aa", "X", true, {"XX", 2}},
        {"overlap at a border", "ababa", "aba", "-", true, {"-ba", 1}},
        {"after a growing letter",
         dottedCapitalI + "Ab" + dottedCapitalI,
         "ab",
         "-",
         false,
         {dottedCapitalI + "-" + dottedCapitalI, 1}},
        {"Mongolian", mongol + " " + bichig, bichig, mongol, true, {mongol + " " + mongol, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchService::replaceAll(c.text, c.keyword, c.replacement, c.caseSensitive),
                  c.result);
    }
}

// On "abcd" with "-": a valid range is replaced, an empty range inserts, and a range past the end,
// with a negative start, or with its end before its start leaves the text unchanged.
TEST(SearchServiceTest, ReplaceSingleReplacesTheRangeOrLeavesTheTextWhenItDoesNotFit)
{
    const struct {
        SearchMatch match;
        QString result;
    } cases[] = {
        {{1, 3}, "a-d"},   {{0, 4}, "-"},    {{2, 2}, "ab-cd"}, // empty range inserts
        {{4, 4}, "abcd-"}, {{3, 5}, "abcd"},                    // stale: past the end
        {{-1, 2}, "abcd"}, {{3, 1}, "abcd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.match.toString().toStdString());
        EXPECT_EQ(SearchService::replaceSingle("abcd", c.match, "-"), c.result);
    }
}

// The four numbers are, in order: code units, code units other than separators, words, and line
// feeds plus one; for "ab cd\nef" that gives 8, 6, 3 and 2.
TEST(SearchServiceTest, TextStatsCountCodeUnitsWordsAndLineFeeds)
{
    const struct {
        const char *name;
        QString text;
        TextStats stats;
    } cases[] = {
        {"empty", "", {0, 0, 0, 1}},
        {"two lines", "ab cd\nef", {8, 6, 3, 2}},
        {"only spaces", "   ", {3, 0, 0, 1}},
        {"tabs separate words", "a\tb", {3, 2, 2, 1}},
        {"carriage return alone is no new line", "a\rb", {3, 2, 2, 1}},
        {"CR LF is one new line", "a\r\nb", {4, 2, 2, 2}},
        {"trailing line feed", "a\n", {2, 1, 1, 2}},
        {"narrow no-break space joins", mongol + QChar(0x202F) + "\u1824", {8, 8, 1, 1}},
        {"no-break space is no separator", "a\u00A0b", {3, 3, 1, 1}},
        {"outside the basic plane counts twice", grinning + " a", {4, 3, 2, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchService::getTextStats(c.text), c.stats);
    }
}

TEST(SearchServiceTest, StatsAfterAnEditEqualThoseOfTheWholeNewText)
{
    // Random replacements in a text of letters, spaces, line feeds and surrogate halves, from a
    // fixed seed: at the ends, across word boundaries, removing or joining words.
    const QString alphabet = u"\u1820\u1821 \n\r\t\u202F"_qs + QChar(0xD83D) + QChar(0xDE00);
    // A fixed seed makes each step the same on every run, so a failure can be repeated.
    std::mt19937 random(20261215);
    // Gives 0 through bound inclusive: pick(3) returns 0, 1, 2 or 3.
    const auto pick = [&](int bound) { return int(random() % unsigned(bound + 1)); };
    const auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet.at(pick(int(alphabet.size()) - 1));
        return text;
    };
    QString text = randomText(12);
    TextStats stats = SearchService::getTextStats(text);
    for (int step = 0; step < 2000; ++step) {
        const qsizetype start = pick(int(text.size()));
        // At most three units are removed, and never past the end of the text.
        const qsizetype removedLength = pick(std::min(3, int(text.size() - start)));
        const QString removed = text.mid(start, removedLength);
        const QString inserted = randomText(pick(3));
        text.replace(start, removedLength, inserted);
        // The stats are updated from the previous stats, the new text, the start, the length
        // inserted and the text removed; they must equal a full recount after each of the 2000
        // steps.
        stats = SearchService::textStatsAfterEdit(stats, text, start, inserted.size(), removed);
        ASSERT_EQ(stats, SearchService::getTextStats(text)) << step << ": " << text.toStdString();
    }
}

} // namespace
} // namespace quilvane
