/*
 * Checks that SearchMatch behaves as a value: two matches are equal only when both offsets are.
 * Equal matches collapse in both std::unordered_set and QSet, so each hash must agree with ==.
 * Swapped offsets stay distinct, and toString prints both offsets in order.
 */
#include "models/search_match.h"

#include <gtest/gtest.h>

#include <QSet>

#include <unordered_set>

namespace quilvane {
namespace {

TEST(SearchMatchTest, EqualWhenBothOffsetsAreEqual)
{
    EXPECT_EQ((SearchMatch{1, 3}), (SearchMatch{1, 3}));
    EXPECT_NE((SearchMatch{1, 3}), (SearchMatch{1, 4}));
    EXPECT_NE((SearchMatch{1, 3}), (SearchMatch{0, 3}));
}

TEST(SearchMatchTest, EqualMatchesCollapseInHashedSets)
{
    const std::unordered_set<SearchMatch> std{{1, 3}, {1, 3}, {3, 1}};
    const QSet<SearchMatch> qt{{1, 3}, {1, 3}, {3, 1}};
    EXPECT_EQ(std.size(), 2u);
    EXPECT_EQ(qt.size(), 2);
    EXPECT_EQ(hashValue({1, 3}), hashValue({1, 3}));
}

TEST(SearchMatchTest, TextForm)
{
    EXPECT_EQ((SearchMatch{2, 15}).toString(), QStringLiteral("SearchMatch(2, 15)"));
}

} // namespace
} // namespace quilvane
