#pragma once

#include <QString>

namespace quilvane {

// A double as the text forms of the vertical-text records show it: shortest round-trip digits,
// always with a fraction ("100.0", "12.5"), "Infinity", "-Infinity" or "NaN".
QString doubleText(double value);

} // namespace quilvane
