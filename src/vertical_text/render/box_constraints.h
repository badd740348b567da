#pragma once

#include <QSizeF>

#include <algorithm>
#include <limits>

namespace quilvane {

// The size range a render object may take: its parent hands it down before layout.
// Unbounded maxima are positive infinity.
struct BoxConstraints {
    double minWidth = 0.0;
    double maxWidth = std::numeric_limits<double>::infinity();
    double minHeight = 0.0;
    double maxHeight = std::numeric_limits<double>::infinity();

    static BoxConstraints tight(QSizeF size)
    {
        return {size.width(), size.width(), size.height(), size.height()};
    }

    // The size nearest to `size` that satisfies these constraints.
    QSizeF constrain(QSizeF size) const
    {
        return {std::clamp(size.width(), minWidth, std::max(minWidth, maxWidth)),
                std::clamp(size.height(), minHeight, std::max(minHeight, maxHeight))};
    }

    friend bool operator==(const BoxConstraints &, const BoxConstraints &) = default;
};

// How text that does not fit its box is shown.
enum class TextOverflow { clip, fade, ellipsis, visible };

} // namespace quilvane
