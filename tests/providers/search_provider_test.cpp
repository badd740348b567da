/*
 * Checks SearchProvider: keyword search, case toggling, stepping with wrap-around, panel
 * visibility, replacing one or all matches, moving matches on an edit, and refresh. The provider
 * keeps no text of its own. Each call that searches or replaces is given the current text, and the
 * replace calls return the new text, or nullopt, for the caller to apply. The fixture's search()
 * runs updateKeyword and then clears the changed spy, so each test counts only the notifications
 * that follow its setup.
 */
#include "providers/search_provider.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quilvane {
namespace {

class SearchProviderTest : public ::testing::Test {
protected:
    // Searches text for keyword and forgets the notifications that took.
    void search(const QString &keyword, const QString &text)
    {
        provider.updateKeyword(keyword, text);
        spy.clear();
    }

    SearchProvider provider;
    // Members are built in declaration order, so provider exists before the spy connects to it.
    QSignalSpy spy{&provider, &SearchProvider::changed};
};

TEST_F(SearchProviderTest, StartsHiddenWithoutKeywordOrMatches)
{
    EXPECT_EQ(provider.keyword(), "");
    EXPECT_EQ(provider.replacement(), "");
    EXPECT_FALSE(provider.hasMatches());
    EXPECT_EQ(provider.currentIndex(), -1);
    EXPECT_FALSE(provider.caseSensitive());
    EXPECT_FALSE(provider.isVisible());
    EXPECT_FALSE(provider.showReplace());
    EXPECT_EQ(provider.matchInfo(), "");
}

TEST_F(SearchProviderTest, UpdateKeywordSearchesTheGivenTextAndNotifiesOnce)
{
    // Matching ignores case by default: "Ab" at 1 and "ab" at 5 both match, and the first becomes
    // current.
    provider.updateKeyword("ab", "xAbx ab");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(provider.matches(), (QList<SearchMatch>{{1, 3}, {5, 7}}));
    EXPECT_EQ(provider.currentIndex(), 0);
    EXPECT_EQ(provider.matchInfo(), "1 / 2");

    provider.updateKeyword("zz", "xAbx ab");
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(provider.hasMatches());
    EXPECT_EQ(provider.currentIndex(), -1);
    // A keyword with no match shows a fixed no-result text, unlike the empty keyword below, which
    // shows nothing.
    EXPECT_EQ(provider.matchInfo(), "无结果");

    provider.updateKeyword("", "xAbx ab");
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(provider.matchInfo(), "");

    provider.updateKeyword("", "xAbx ab"); // nothing changed
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(SearchProviderTest, ToggleCaseSensitiveSearchesAgain)
{
    search("ab", "xAbx ab");
    // The toggle is given the text because it searches again. Case-sensitive, only "ab" at 5
    // remains and becomes current.
    provider.toggleCaseSensitive("xAbx ab");
    EXPECT_TRUE(provider.caseSensitive());
    EXPECT_EQ(provider.matches(), (QList<SearchMatch>{{5, 7}}));
    EXPECT_EQ(provider.currentIndex(), 0);
    EXPECT_EQ(spy.count(), 1);

    provider.toggleCaseSensitive("xAbx ab");
    EXPECT_FALSE(provider.caseSensitive());
    EXPECT_EQ(provider.matches().size(), 2);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(SearchProviderTest, SteppingWrapsAroundBothWays)
{
    search("a", "a a a");
    // From match 0, previousMatch wraps to the last of the three.
    provider.previousMatch();
    EXPECT_EQ(provider.matchInfo(), "3 / 3");
    provider.nextMatch();
    EXPECT_EQ(provider.matchInfo(), "1 / 3");
    provider.nextMatch();
    provider.nextMatch();
    provider.nextMatch();
    EXPECT_EQ(provider.matchInfo(), "1 / 3");
    // Every step notifies, the wrapping ones included: one previous and four next give 5.
    EXPECT_EQ(spy.count(), 5);
}

TEST_F(SearchProviderTest, SteppingWithoutAnotherMatchChangesNothing)
{
    // Without matches, stepping keeps the index at -1.
    provider.nextMatch();
    provider.previousMatch();
    EXPECT_EQ(provider.currentIndex(), -1);

    search("a", "a");
    // With a single match there is nowhere else to step, so the index stays at 0 and nothing is
    // emitted.
    provider.nextMatch();
    EXPECT_EQ(provider.currentIndex(), 0);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SearchProviderTest, PanelStates)
{
    provider.show();
    EXPECT_TRUE(provider.isVisible());
    EXPECT_FALSE(provider.showReplace());
    provider.toggleReplace();
    EXPECT_TRUE(provider.showReplace());
    provider.show(); // back to find only
    EXPECT_FALSE(provider.showReplace());
    provider.showWithReplace();
    EXPECT_TRUE(provider.isVisible());
    EXPECT_TRUE(provider.showReplace());
    // Count: show, toggleReplace, show again (resets replace), showWithReplace. The second
    // showWithReplace changes no state and emits nothing.
    EXPECT_EQ(spy.count(), 4);
    provider.showWithReplace();
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(SearchProviderTest, HideForgetsMatchesButKeepsKeywordReplacementAndOption)
{
    provider.show();
    // Case sensitivity is switched on before the search, so it has to survive hide along with the
    // keyword and replacement.
    provider.toggleCaseSensitive("");
    search("a", "a a");
    provider.updateReplacement("b");
    provider.hide();
    // After search() cleared the spy, hide is the only notification.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(provider.isVisible());
    EXPECT_FALSE(provider.hasMatches());
    EXPECT_EQ(provider.currentIndex(), -1);
    EXPECT_EQ(provider.keyword(), "a");
    EXPECT_EQ(provider.replacement(), "b");
    EXPECT_TRUE(provider.caseSensitive());
}

TEST_F(SearchProviderTest, UpdateReplacementDoesNotNotify)
{
    provider.updateReplacement("x");
    EXPECT_EQ(provider.replacement(), "x");
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SearchProviderTest, ReplaceCurrentKeepsTheIndexOnTheFollowingMatch)
{
    const QString text = "ab ab ab";
    // nextMatch makes the "ab" at 3 current.
    search("ab", text);
    provider.nextMatch();
    provider.updateReplacement("x");
    spy.clear();

    // The result is found again in the new text. Index 1 now points at the match that followed the
    // replaced one, {5,7}.
    const std::optional<QString> replaced = provider.replaceCurrent(text);
    EXPECT_EQ(replaced, "ab x ab");
    EXPECT_EQ(provider.matches(), (QList<SearchMatch>{{0, 2}, {5, 7}}));
    EXPECT_EQ(provider.currentIndex(), 1);
    EXPECT_EQ(provider.matchInfo(), "2 / 2");
    EXPECT_EQ(spy.count(), 1);

    // Replacing the last match wraps to the first; replacing the only one leaves none.
    EXPECT_EQ(provider.replaceCurrent(*replaced), "ab x x");
    EXPECT_EQ(provider.matchInfo(), "1 / 1");
    // On "ab x x" the only match is replaced, leaving none and an index of -1.
    EXPECT_EQ(provider.replaceCurrent("ab x x"), "x x x");
    EXPECT_EQ(provider.currentIndex(), -1);
    EXPECT_EQ(provider.matchInfo(), "无结果");

    spy.clear();
    // With no match left, replaceCurrent returns nullopt and emits nothing.
    EXPECT_EQ(provider.replaceCurrent("x x x"), std::nullopt);
    EXPECT_EQ(spy.count(), 0);
}

// The matches are not refreshed while the user types. A stale current match must not make
// replace overwrite whatever text now lies at its offsets.
TEST_F(SearchProviderTest, ReplaceCurrentAfterTheTextMovedSearchesAgainInsteadOfReplacing)
{
    search("ab", "ab ab");
    provider.nextMatch();
    provider.updateReplacement("x");
    spy.clear();

    // The current match {3,5} no longer holds the keyword in "abab", which is four characters
    // long. Instead of replacing, the provider searches again, resets the current match to the
    // first and notifies once.
    EXPECT_EQ(provider.replaceCurrent("abab"), std::nullopt); // a space was deleted
    EXPECT_EQ(provider.matches(), (QList<SearchMatch>{{0, 2}, {2, 4}}));
    EXPECT_EQ(provider.currentIndex(), 0);
    EXPECT_EQ(spy.count(), 1);

    // The second call finds a valid current match {0,2} and replaces it.
    EXPECT_EQ(provider.replaceCurrent("abab"), "xab");
}

TEST_F(SearchProviderTest, ReplaceAllMatchesReturnsTheCountAndClearsTheMatches)
{
    // Without a keyword nothing is replaced and nothing is emitted.
    EXPECT_EQ(provider.replaceAllMatches("aaa"), std::nullopt); // no keyword
    EXPECT_EQ(spy.count(), 0);

    search("aa", "aaa aa");
    provider.updateReplacement("b");
    // In "aaa aa" the search resumes after each match, so "aaa" yields one match at 0 and the
    // other is at 4. Replacing both gives "ba b" and a count of 2.
    EXPECT_EQ(provider.replaceAllMatches("aaa aa"), (ReplaceResult{"ba b", 2}));
    EXPECT_FALSE(provider.hasMatches());
    EXPECT_EQ(provider.currentIndex(), -1);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SearchProviderTest, AnEditMovesTheMatchesAfterItAndDropsThoseItTouched)
{
    provider.show();
    const QString text = u"ab ab ab ab"_qs; // matches at 0, 3, 6, 9
    // Edit is start, removed length, inserted text, applied to "ab ab ab ab". The deletion {1,6}
    // removes 1..7, touching the matches at 0, 3 and 6. The match at 9 moves back by 6 to {3,5},
    // and as the survivor of current 3 it becomes index 0. A letter at 2 lands at the end of
    // {0,2}, which is kept unshifted. A letter at 4 splits {3,5}, which is dropped rather than
    // searched again.
    const struct {
        const char *name;
        Edit edit;
        int current; // before the edit
        QList<SearchMatch> matches;
        int currentAfter;
    } cases[] = {
        {"a letter typed before all", {0, 0, u"x"_qs}, 1, {{1, 3}, {4, 6}, {7, 9}, {10, 12}}, 1},
        {"a letter typed right after a match",
         {2, 0, u"x"_qs},
         0,
         {{0, 2}, {4, 6}, {7, 9}, {10, 12}},
         0},
        {"a letter typed inside a match", {4, 0, u"x"_qs}, 1, {{0, 2}, {7, 9}, {10, 12}}, 1},
        {"a deletion over two matches", {1, 6, {}}, 3, {{3, 5}}, 0},
        {"the current match deleted: the next is current",
         {3, 3, {}},
         1,
         {{0, 2}, {3, 5}, {6, 8}},
         1},
        {"the last matches deleted: wrap to the first", {5, 6, {}}, 3, {{0, 2}, {3, 5}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh search with match 0 current, then steps forward to the
        // case's current index.
        search(u"ab"_qs, text);
        for (int i = 0; i < c.current; ++i)
            provider.nextMatch();
        provider.applyEdit(c.edit);
        EXPECT_EQ(provider.matches(), c.matches);
        EXPECT_EQ(provider.currentIndex(), c.currentAfter);
    }
}

TEST_F(SearchProviderTest, RefreshSearchesAgainAndKeepsTheCurrentPlace)
{
    provider.show();
    search(u"ab"_qs, u"ab ab ab"_qs);
    provider.nextMatch();
    // The refresh keeps the current place rather than the index alone. The match that was at 3 is
    // now at 4 and is the second of four.
    provider.refresh(u"xab ab ab ab"_qs); // the current match (at 3) moved to 4
    EXPECT_EQ(provider.matches().size(), 4);
    EXPECT_EQ(provider.currentIndex(), 1);
    EXPECT_EQ(provider.matchInfo(), u"2 / 4"_qs);
    spy.clear();
    // The same text gives the same matches and index, so no signal.
    provider.refresh(u"xab ab ab ab"_qs);
    EXPECT_EQ(spy.count(), 0) << "nothing changed";
    provider.hide();
    // After hide, refresh finds nothing, even in text that holds the keyword.
    provider.refresh(u"ab"_qs);
    EXPECT_TRUE(provider.matches().isEmpty()) << "a hidden panel searches nothing";
}

} // namespace
} // namespace quilvane
