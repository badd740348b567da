#pragma once

#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/base/mongol_paragraph_builder.h"
#include "vertical_text/base/text_style.h"

#include <QString>

#include <climits>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quilvane::testing {

constexpr double unbounded = std::numeric_limits<double>::infinity();

// A style in the bundled font, so every figure is the same on every machine.
inline TextStyle bundledStyle(double fontSize = 20.0)
{
    TextStyle style;
    style.fontFamily = registerBundledFonts();
    style.fontSize = fontSize;
    style.color = QColor(Qt::black);
    return style;
}

// The paragraph's options plus the run cache to build through.
struct ParagraphOptions {
    MongolParagraphOptions paragraph;
    std::shared_ptr<ShapedRunCache> cache; // null: a fresh one, so counts start at zero
    std::optional<MongolParagraphBuilder::LazyShaping> lazyShaping;
    std::shared_ptr<const BuildRecord> earlierBuild; // null: none to take runs over from
    std::optional<TextChange> change;                // of the earlier build's text
    std::optional<int> lineFeedsPerRun;              // unset: the builder's own

    ParagraphOptions &withAlign(MongolTextAlign value)
    {
        paragraph.textAlign = value;
        return *this;
    }
    ParagraphOptions &withMaxLines(int value)
    {
        paragraph.maxLines = value;
        return *this;
    }
    ParagraphOptions &withEllipsis(const QString &value)
    {
        paragraph.ellipsis = value;
        return *this;
    }
    // Shapes the text `stretch` code units at a time, or at once without a stretch.
    ParagraphOptions &withLazyShaping(std::optional<int> stretch)
    {
        lazyShaping = stretch ? MongolParagraphBuilder::LazyShaping{1, *stretch}
                              : MongolParagraphBuilder::LazyShaping{INT_MAX, 0};
        return *this;
    }
    ParagraphOptions &withLineFeedsPerRun(int value)
    {
        lineFeedsPerRun = value;
        return *this;
    }
    ParagraphOptions &withCache(std::shared_ptr<ShapedRunCache> value)
    {
        cache = std::move(value);
        return *this;
    }
    // Takes runs over from `earlier`, whose text changed as `edit` says (unset: compared).
    ParagraphOptions &withEarlierBuild(const MongolParagraph &earlier,
                                       std::optional<TextChange> edit = std::nullopt)
    {
        earlierBuild = earlier.buildRecord();
        change = edit;
        return *this;
    }
};

// Builds a paragraph of texts, each added with its own style (all in the bundled font).
inline std::unique_ptr<MongolParagraph>
buildParagraph(const std::vector<std::pair<QString, TextStyle>> &pieces,
               const ParagraphOptions &options = {})
{
    MongolParagraphBuilder builder(bundledStyle(), options.paragraph);
    builder.setShapedRunCache(options.cache ? options.cache : std::make_shared<ShapedRunCache>());
    if (options.lazyShaping)
        builder.setLazyShaping(*options.lazyShaping);
    if (options.lineFeedsPerRun)
        builder.setLineFeedsPerRun(*options.lineFeedsPerRun);
    builder.setEarlierBuild(options.earlierBuild, options.change);
    for (const auto &[text, style] : pieces) {
        builder.pushStyle(style);
        builder.addText(text);
        builder.pop();
    }
    return builder.build();
}

inline std::unique_ptr<MongolParagraph> buildParagraph(const QString &text,
                                                       const ParagraphOptions &options = {})
{
    return buildParagraph({{text, bundledStyle()}}, options);
}

inline std::unique_ptr<MongolParagraph> layoutParagraph(const QString &text, double height,
                                                        const ParagraphOptions &options = {})
{
    auto paragraph = buildParagraph(text, options);
    paragraph->layout({height});
    return paragraph;
}

// The length along the column of `text` set as one line in the default test style.
inline double lengthOf(const QString &text)
{
    return layoutParagraph(text, unbounded)->maxIntrinsicHeight();
}

// The thickness of one column of `text` in the default test style.
inline double thicknessOf(const QString &text)
{
    return layoutParagraph(text, unbounded)->width();
}

} // namespace quilvane::testing
