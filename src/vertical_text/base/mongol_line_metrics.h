#pragma once

#include <QString>

namespace quilvane {

// Metrics of one column of a laid-out vertical paragraph. Along the column: height and top;
// across it: width (the thickness) and baseline (x from the paragraph's left edge).
struct MongolLineMetrics {
    bool hardBreak = false; // the column ends with a line feed
    double ascent = 0.0;
    double descent = 0.0;
    double unscaledAscent = 0.0;
    double height = 0.0; // extent along the column
    double width = 0.0;  // thickness of the column
    double top = 0.0;    // alignment offset from the paragraph top
    double baseline = 0.0;
    int lineNumber = 0;

    // "LineMetrics(hardBreak: true, ascent: 1.0, ..., lineNumber: 0)".
    QString toString() const;

    friend bool operator==(const MongolLineMetrics &, const MongolLineMetrics &) = default;
};

} // namespace quilvane
