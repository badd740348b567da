#pragma once

#include "vertical_text/base/ink.h"
#include "paragraph_test_support.h"

#include <QPainter>

#include <vector>

namespace quilvane::testing {

// Everything a caller can observe of a paragraph laid out at `height`, to compare builds.
struct Snapshot {
    double width;
    double minIntrinsicHeight;
    double maxIntrinsicHeight;
    std::vector<MongolLineMetrics> metrics;
    std::vector<TextRange> words;
    std::vector<TextRange> lines;
    std::vector<std::vector<QRectF>> boxes;
    std::vector<TextPosition> positions;
    QImage image;

    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

inline Snapshot snapshot(MongolParagraph &paragraph, double height = 120)
{
    paragraph.layout({height});
    Snapshot result{paragraph.width(), paragraph.minIntrinsicHeight(),
                    paragraph.maxIntrinsicHeight(), paragraph.computeLineMetrics(),
                    {}, {}, {}, {}, transparentCanvas(300, 150)};
    const int length = static_cast<int>(paragraph.text().size());
    for (int offset = 0; offset <= length; ++offset) {
        result.words.push_back(paragraph.getWordBoundary({offset}));
        result.lines.push_back(paragraph.getLineBoundary({offset}));
    }
    for (int start = 0; start < length; start += 3)
        result.boxes.push_back(paragraph.getBoxesForRange(start, start + 5));
    for (int x = 0; x < 300; x += 17)
        result.positions.push_back(paragraph.getPositionForOffset(QPointF(x, x % 130)));
    QPainter painter(&result.image);
    paragraph.draw(painter, {});
    return result;
}

} // namespace quilvane::testing
