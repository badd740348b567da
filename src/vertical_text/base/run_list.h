#pragma once

#include "vertical_text/base/block_list.h"
#include "vertical_text/base/shaped_run.h"

namespace quilvane {

// One run of a built paragraph: its text range (a trailing line feed included, though it is not
// shaped), whether it stands upright, and its glyphs.
struct BuiltRun {
    int start = 0;
    int end = 0;
    bool upright = false;
    // A column may start with this run (the line breaking rules of Unicode); never the first.
    bool breakBefore = false;
    // The run before ends inside the same word, cut there only because a run has a length limit.
    // Such runs fill columns like the rest of the word; one that cannot be parted itself
    // (right-to-left letters) starts a column when it does not fit.
    bool insideWord = false;
    // The shaped run's extents, kept here so that breaking runs into columns reads them in order.
    double length = 0.0;
    double visibleLength = 0.0; // without a trailing space, which may hang past a column's end
    double thickness = 0.0;
    ShapedRunPointer shaped;
};

using RunList = BlockList<BuiltRun>;

} // namespace quilvane
