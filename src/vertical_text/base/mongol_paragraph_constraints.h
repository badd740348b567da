#pragma once

#include <QString>

namespace quilvane {

// The one constraint a vertical paragraph is laid out with: the height of its columns.
struct MongolParagraphConstraints {
    double height = 0.0;

    // "MongolParagraphConstraints(height: 100.0)".
    QString toString() const;

    friend bool operator==(const MongolParagraphConstraints &,
                           const MongolParagraphConstraints &) = default;
};

} // namespace quilvane
