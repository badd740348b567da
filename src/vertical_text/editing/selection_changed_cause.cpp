/*
 * Gives each selection-change cause a fixed printable name of the form
 * SelectionChangedCause.<enumerator>, for log lines.
 */
#include "vertical_text/editing/selection_changed_cause.h"

namespace quilvane {

// The returned pointers are string literals with static storage; callers keep them freely and
// never free them.
const char *selectionChangedCauseName(SelectionChangedCause cause)
{
    switch (cause) {
    case SelectionChangedCause::tap:
        return "SelectionChangedCause.tap";
    case SelectionChangedCause::doubleTap:
        return "SelectionChangedCause.doubleTap";
    case SelectionChangedCause::longPress:
        return "SelectionChangedCause.longPress";
    case SelectionChangedCause::forcePress:
        return "SelectionChangedCause.forcePress";
    case SelectionChangedCause::keyboard:
        return "SelectionChangedCause.keyboard";
    case SelectionChangedCause::toolbar:
        return "SelectionChangedCause.toolbar";
    case SelectionChangedCause::drag:
        return "SelectionChangedCause.drag";
    case SelectionChangedCause::stylusHandwriting:
        return "SelectionChangedCause.stylusHandwriting";
    // none breaks out of the switch, as does any value outside the enumerators, so both give
    // "null".
    case SelectionChangedCause::none:
        break;
    }
    return "null";
}

} // namespace quilvane
