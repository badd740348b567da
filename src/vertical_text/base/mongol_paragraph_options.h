#pragma once

#include "vertical_text/base/mongol_text_align.h"

#include <QString>

#include <optional>

namespace quilvane {

// How a paragraph is laid out besides its text and styles: alignment along the columns, the
// factor font sizes are scaled by, the most columns it may take and the text that ends the last
// column when it takes more. Handed from the text painter through the builder to the paragraph.
struct MongolParagraphOptions {
    MongolTextAlign textAlign = MongolTextAlign::top;
    double textScaleFactor = 1.0;
    std::optional<int> maxLines;
    std::optional<QString> ellipsis;

    friend bool operator==(const MongolParagraphOptions &,
                           const MongolParagraphOptions &) = default;
};

} // namespace quilvane
