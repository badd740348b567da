/*
 * Lays out a paragraph at one height and gathers all it exposes into a Snapshot: its size,
 * intrinsic heights, line metrics, word and line boundaries at every offset, boxes for overlapping
 * ranges, hit-test results at a spread of points, and a drawing. Two builds of the same text can
 * then be compared with one `==`. PrintTo lets gtest print a failed comparison field by field. The
 * metrics must be computed before the width is read, because that call finishes the layout of a
 * lazily shaped paragraph.
 */
#pragma once

#include "paragraph_test_support.h"
#include "vertical_text/base/ink.h"

#include <QPainter>

#include <ostream>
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

    // The defaulted comparison checks each field in turn, the image pixel by pixel, and compares
    // the doubles exactly, so two builds must agree to the last bit.
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// Prints every field, so a failed comparison of two snapshots shows where they part.
inline void PrintTo(const Snapshot &snapshot, std::ostream *out)
{
    // Prints a labelled line, then each item after a space, using the printer passed in.
    const auto list = [out](const char *name, const auto &items, const auto &print) {
        *out << "\n  " << name << ":";
        for (const auto &item : items) {
            *out << ' ';
            print(item);
        }
    };
    const auto range = [out](const TextRange &r) { *out << '[' << r.start << ',' << r.end << ')'; };
    const auto rect = [out](const QRectF &r) {
        *out << '(' << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
    };
    *out << "Snapshot{width " << snapshot.width << ", minIntrinsicHeight "
         << snapshot.minIntrinsicHeight << ", maxIntrinsicHeight " << snapshot.maxIntrinsicHeight;
    list("metrics", snapshot.metrics,
         [out](const MongolLineMetrics &m) { *out << "\n    " << m.toString().toStdString(); });
    list("words", snapshot.words, range);
    list("lines", snapshot.lines, range);
    // Each range's boxes are wrapped in braces, so an empty result still shows as {}.
    list("boxes", snapshot.boxes, [&](const std::vector<QRectF> &boxes) {
        *out << '{';
        for (const QRectF &box : boxes)
            rect(box);
        *out << '}';
    });
    // Prints the offset followed by its affinity, as in 4u or 7d.
    list("positions", snapshot.positions, [out](const TextPosition &p) {
        *out << p.offset << (p.affinity == TextAffinity::upstream ? 'u' : 'd');
    });
    // The image is summed up rather than dumped: its size, the bounding box from inkRect, and a
    // hash of its raw bytes.
    const QRect ink = inkRect(snapshot.image);
    *out << "\n  image: " << snapshot.image.width() << 'x' << snapshot.image.height() << ", ink ("
         << ink.x() << ',' << ink.y() << ' ' << ink.width() << 'x' << ink.height()
         << "), pixel checksum "
         << qHashBits(snapshot.image.constBits(), snapshot.image.sizeInBytes()) << "}";
}

inline Snapshot snapshot(MongolParagraph &paragraph, double height = 120)
{
    paragraph.layout({height});
    // The metrics first: they lay out every column of a paragraph shaped lazily, whose width is
    // that of the columns laid out so far.
    std::vector<MongolLineMetrics> metrics = paragraph.computeLineMetrics();
    // Reads the width only after the metrics are computed, for the reason given above.
    Snapshot result{paragraph.width(),
                    paragraph.minIntrinsicHeight(),
                    paragraph.maxIntrinsicHeight(),
                    std::move(metrics),
                    {},
                    {},
                    {},
                    {},
                    transparentCanvas(300, 150)};
    const int length = static_cast<int>(paragraph.text().size());
    // Runs up to and including `length`, so the offset at the end of the text is probed too.
    for (int offset = 0; offset <= length; ++offset) {
        result.words.push_back(paragraph.getWordBoundary({offset}));
        result.lines.push_back(paragraph.getLineBoundary({offset}));
    }
    // Ranges of five start every three units, so neighbours overlap by two; for a length of 7 they
    // are [0,5), [3,8) and [6,11).
    for (int start = 0; start < length; start += 3)
        result.boxes.push_back(paragraph.getBoxesForRange(start, start + 5));
    // x takes the values 0, 17, … up to 289, and y is x % 130, so the points fold back up the
    // page: x=136 gives y=6.
    for (int x = 0; x < 300; x += 17)
        result.positions.push_back(paragraph.getPositionForOffset(QPointF(x, x % 130)));
    QPainter painter(&result.image);
    paragraph.draw(painter, {});
    return result;
}

} // namespace quilvane::testing
