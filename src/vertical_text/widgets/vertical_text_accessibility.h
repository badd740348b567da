#pragma once

namespace quilvane {

// Makes Qt's accessibility describe the vertical text widgets with their own interfaces
// (editable and read-only text); installed once, by the first such widget.
void installVerticalTextAccessibility();

} // namespace quilvane
