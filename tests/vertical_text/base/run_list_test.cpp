/*
 * Tests RunList. A list that takes over a prefix of another can then be shrunk, appended to and
 * changed while the source stays as it was, including when the prefix crosses block boundaries.
 * The list's iterators also work with std::lower_bound, as a vector's do.
 */
#include "vertical_text/base/run_list.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// Run i covers [i, i+1), so each start equals its index, which the checks below rely on.
RunList numbered(int count)
{
    RunList runs;
    for (int i = 0; i < count; ++i) {
        BuiltRun run;
        run.start = i;
        run.end = i + 1;
        runs.push_back(run);
    }
    return runs;
}

std::vector<int> startsOf(const RunList &runs)
{
    std::vector<int> starts;
    for (const BuiltRun &run : runs)
        starts.push_back(run.start);
    return starts;
}

TEST(RunListTest, APrefixTakenOverNeverChangesTheListItCameFrom)
{
    const int blocks = static_cast<int>(RunList::blockSize);
    // Each prefix and shrink size lies near a multiple of blockSize: empty, inside one block, at
    // an edge, or across one.
    const struct {
        int prefix;
        int shrinkTo;
    } cases[] = {
        {0, 0},
        {5, 3},
        {blocks, blocks - 1},
        {blocks + 7, blocks},
        {2 * blocks + 3, blocks + 1},
        {2 * blocks, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "prefix " << c.prefix << ", shrunk to " << c.shrinkTo);
        // The source has three blocks plus five, so it is longer than every prefix.
        const RunList original = numbered(3 * blocks + 5);
        const std::vector<int> before = startsOf(original);
        RunList taken;
        taken.assignPrefix(original, c.prefix);
        EXPECT_EQ(taken.size(), std::size_t(c.prefix));
        taken.shrink(c.shrinkTo);
        // The appended runs get negative starts, so they cannot be mistaken for runs taken over.
        // Each is changed through back() after it is pushed.
        for (int i = 0; i < 40; ++i) {
            BuiltRun run;
            run.start = -1 - i;
            taken.push_back(run);
            taken.back().breakBefore = true; // a change of a run just added
        }
        EXPECT_EQ(startsOf(original), before);
        EXPECT_FALSE(std::any_of(original.begin(), original.end(),
                                 [](const BuiltRun &run) { return run.breakBefore; }));
        ASSERT_EQ(taken.size(), std::size_t(c.shrinkTo + 40));
        for (int i = 0; i < c.shrinkTo; ++i)
            EXPECT_EQ(taken[i].start, i);
        // The first appended run sits right after the kept prefix, at index shrinkTo.
        EXPECT_EQ(taken[c.shrinkTo].start, -1);
    }
}

TEST(RunListTest, SearchesLikeAVector)
{
    const RunList runs = numbered(2500);
    // Finds the first run whose end is at least 1700, which is run 1699.
    const auto found = std::lower_bound(runs.begin(), runs.end(), 1700,
                                        [](const BuiltRun &run, int end) { return run.end < end; });
    EXPECT_EQ(found - runs.begin(), 1699);
    EXPECT_EQ(found->start, 1699);
    EXPECT_EQ(std::prev(runs.end())->start, 2499);
}

} // namespace
} // namespace quilvane
