#pragma once

namespace quilvane {

// What made a selection change; passed along with every change the user makes.
enum class SelectionChangedCause {
    tap,
    doubleTap,
    longPress,
    forcePress,
    keyboard,
    toolbar,
    drag,
    stylusHandwriting,
    none,
};

// "SelectionChangedCause.keyboard" and so on, for log lines.
const char *selectionChangedCauseName(SelectionChangedCause cause);

} // namespace quilvane
