/*
 * Sets both malloc thresholds to largeTextBytes through mallopt, only where malloc.h defines those
 * settings.
 */
#include "vertical_text/base/large_text_allocation.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quilvane {

void keepLargeTextsInHeap()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // The cast keeps the value: 256 MiB fits in an int.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeTextBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(largeTextBytes));
#endif
}

} // namespace quilvane
