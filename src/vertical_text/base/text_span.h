#pragma once

#include "vertical_text/base/text_style.h"

#include <QString>

#include <optional>
#include <vector>

namespace quilvane {

// A tree of styled text: a span's style applies to its own text and, merged under theirs, to its
// children. Its plain text is its own text followed by its children's, in order.
struct TextSpan {
    std::optional<QString> text;
    std::optional<TextStyle> style;
    std::vector<TextSpan> children;

    // The texts of the whole tree concatenated in order.
    QString toPlainText() const;

    // The most significant difference from `other` over the whole tree: layout when the texts,
    // the tree shape or a style's layout fields differ; paint when only paint fields differ.
    RenderComparison compareTo(const TextSpan &other) const;

    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

} // namespace quilvane
