#include "vertical_text/base/large_text_allocation.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quilvane {

void keepLargeTextsInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeTextBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(largeTextBytes));
#endif
}

} // namespace quilvane
