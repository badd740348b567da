#pragma once

namespace quilvane {

// Keeps the memory of large texts in the process's heap once it is freed, so that the next copy
// of the text reuses it. A text is copied on every edit (the layout shares the old one), and the
// C library hands blocks above 32 MiB straight back to the system: each keystroke in a 40 MiB
// text then touched 10 000 fresh pages, twenty times the cost of the copy itself. Blocks up to
// `largeTextBytes` stay in the heap, and so much free memory at its top is kept. Call once at
// start, before large allocations; does nothing where the C library offers no such setting.
void keepLargeTextsInHeap();

constexpr long largeTextBytes = 256L << 20;

} // namespace quilvane
