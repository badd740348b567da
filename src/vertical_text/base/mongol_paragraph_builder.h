#pragma once

#include "vertical_text/base/line_breaker.h"
#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/base/mongol_paragraph_options.h"
#include "vertical_text/base/run_shaper.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/base/text_style.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quilvane {

// Collects styled text and builds a MongolParagraph from it. Used once: push and pop styles, add
// texts, then build(). `paragraphStyle` supplies what the pushed styles leave unset (font size,
// families); its font size is taken as already scaled. Text without any pushed style is painted
// opaque white. Runs are shaped through a ShapedRunCache (the shared one unless set), so a
// rebuild of mostly unchanged text shapes only the changed runs. Given the earlier build of the
// same text (MongolParagraph::buildRecord()) and where the text changed since, the runs before
// and after the change are taken over without segmenting them again; without the change, the
// texts are compared for their common start and end. A long text that no earlier build covers is
// shaped lazily: the paragraph shapes the stretch it is asked about first, and the rest a stretch
// at a time.
class MongolParagraphBuilder {
public:
    explicit MongolParagraphBuilder(const TextStyle &paragraphStyle,
                                    MongolParagraphOptions options = {});
    MongolParagraphBuilder(const MongolParagraphBuilder &) = delete;
    MongolParagraphBuilder &operator=(const MongolParagraphBuilder &) = delete;
    ~MongolParagraphBuilder();

    void setShapedRunCache(std::shared_ptr<ShapedRunCache> cache);
    // The build this one follows, and where its text changed (unset: compare the texts). A
    // change that does not fit the two texts' lengths is treated as unknown.
    void setEarlierBuild(std::shared_ptr<const BuildRecord> record,
                         std::optional<TextChange> change = std::nullopt);

    // Pushes `style` merged over the current top style (fields `style` sets win).
    void pushStyle(const TextStyle &style);
    // Pops the top style; does nothing on an empty stack.
    void pop();
    void addText(const QString &text);

    std::unique_ptr<MongolParagraph> build();

    const MongolParagraphOptions &options() const { return m_options; }

    // When a text is shaped lazily: from `threshold` code units on (about a hundred columns of
    // running text), `stretch` code units at a time (a few columns, about a millisecond).
    struct LazyShaping {
        int threshold = 16384;
        int stretch = 512;
    };
    void setLazyShaping(LazyShaping lazyShaping) { m_lazyShaping = lazyShaping; }
    // Empty lines in a row are kept as one run of up to `count` line feeds (1: a run each). A
    // paragraph with a limit on its lines always keeps a run for each.
    void setLineFeedsPerRun(int count) { m_lineFeedsPerRun = count; }
    static constexpr int defaultLineFeedsPerRun = 256;

private:
    using AddedText = RunShaper::AddedText;
    struct ReusePlan;

    int internStyle(const TextStyle &style);
    bool sameStyle(const std::optional<TextStyle> &recorded, int style) const;
    int piecePrefixLimit(const BuildRecord &record) const;
    int pieceSuffixLimit(const BuildRecord &record) const;
    ReusePlan planReuse() const;
    // The lengths of the start and the end the earlier build's text shares with this text.
    std::pair<int, int> unchangedEnds(const QString &oldText) const;
    int buildFromPlan(const ReusePlan &plan, RunShaper &shaper, RunList &runs) const;
    std::shared_ptr<BuildRecord> recordOf(std::shared_ptr<const RunList> runs,
                                          int coveredEnd) const;

    TextStyle m_paragraphStyle;
    MongolParagraphOptions m_options;
    std::shared_ptr<ShapedRunCache> m_cache;
    LazyShaping m_lazyShaping;
    int m_lineFeedsPerRun = defaultLineFeedsPerRun;
    std::shared_ptr<const BuildRecord> m_earlierBuild;
    std::optional<TextChange> m_change; // of the earlier build's text into this one

    QString m_plainText;
    std::vector<TextStyle> m_styles; // distinct styles in force when text was added
    std::vector<int> m_styleStack;   // indices into m_styles
    std::vector<AddedText> m_pieces; // in text order, none empty; style: index into m_styles
};

} // namespace quilvane
