#include "vertical_text/base/large_text_allocation.h"

#include <gtest/gtest.h>

#include <QString>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quilvane {
namespace {

TEST(LargeTextAllocationTest, ALargeTextComesFromTheHeapNotFreshPagesOfTheSystem)
{
#if defined(__GLIBC__)
    keepLargeTextsInHeap();
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    const QString text(20 << 20, u'\n'); // 40 MiB, beyond the C library's own limit of 32 MiB
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    EXPECT_EQ(text.size(), 20 << 20);
#else
    GTEST_SKIP() << "the C library offers no such setting";
#endif
}

} // namespace
} // namespace quilvane
