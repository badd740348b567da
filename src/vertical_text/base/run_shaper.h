#pragma once

#include "vertical_text/base/shaped_run.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/base/text_style.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quilvane {

// One addText call of a paragraph builder: its range in the text and the style in force (-1:
// none pushed).
struct AddedText {
    int start = 0;
    int length = 0;
    int style = -1;
    int end() const { return start + length; }
};

// How the runs of a paragraph are painted, worked out for a run when it is painted: the paint
// list of the style of the text it lies in (one per style, the last for unstyled text), or for a
// run across texts painted differently a list of its own, kept once made.
class RunPaint {
public:
    RunPaint() = default;
    RunPaint(QString text, std::vector<AddedText> pieces,
             std::vector<std::vector<PaintPiece>> styles);

    const std::vector<PaintPiece> &ofRun(int runIndex, const BuiltRun &run) const;
    const std::vector<PaintPiece> &ofStyle(int style) const;

private:
    QString m_text;
    std::vector<AddedText> m_pieces;
    std::vector<std::vector<PaintPiece>> m_styles;
    mutable std::unordered_map<int, std::vector<PaintPiece>> m_mixed; // run index → pieces
};

// Cuts a paragraph's styled text into runs and shapes them through a ShapedRunCache. Made by the
// paragraph builder with everything it collected; a paragraph that is laid out a stretch at a
// time keeps it to shape the rest.
class RunShaper {
public:
    using AddedText = quilvane::AddedText;
    // The run that follows a range being shaped, when runs of an earlier build follow it.
    struct NextRun {
        bool upright = false;
        bool startsWithBreak = false;
    };

    RunShaper(QString text, std::vector<AddedText> pieces, const std::vector<TextStyle> &styles,
              const TextStyle &paragraphStyle, double textScaleFactor,
              std::shared_ptr<ShapedRunCache> cache);
    ~RunShaper();
    RunShaper(const RunShaper &) = delete;
    RunShaper &operator=(const RunShaper &) = delete;

    const QString &text() const { return m_text; }
    int length() const { return static_cast<int>(m_text.size()); }
    const std::vector<AddedText> &pieces() const { return m_pieces; }
    ShapedRunCache &cache() const { return *m_cache; }

    // Cuts [from, to) into runs and appends them shaped. When `next` describes a run that
    // follows, the range must end where a run ends; if it does not, nothing is appended and the
    // answer is false.
    bool shapeRange(int from, int to, const std::optional<NextRun> &next, RunList &runs) const;
    // Appends the runs that start at `from` (where a run starts) and end within about `length`
    // code units, at least one; returns where the last one ends, the text's length at the end.
    // The runs are those a whole-text shapeRange gives there.
    int shapeAhead(int from, int length, RunList &runs);
    // Takes the runs of `record` from `firstRun` on, moved by `shift`, as they are, when
    // shapeAhead() gets to where the first of them starts: the unchanged end of a text edited.
    void setTail(std::shared_ptr<const BuildRecord> record, std::size_t firstRun, int shift);

    // Finds for runs[first, end) of `text` whether a column may start with each (the line
    // breaking rules of Unicode); never before the first run.
    static void findBreaksBefore(const QString &text, RunList &runs, std::size_t first,
                                 std::size_t end);

    // Finds it again for runs[first] and the runs after it whose rules look back to before it,
    // when what stands before runs[first] changed.
    static void refreshBreaksAfter(const QString &text, RunList &runs, std::size_t first);

    // Line feeds in a row after a line break make one run of at most `count` (one run per line
    // feed when 1): a text of many empty lines then keeps one run and one column entry for a
    // stretch of them, as MongolParagraph reads such a run as one empty column per line feed.
    void setLineFeedsPerRun(int count) { m_lineFeedsPerRun = std::max(1, count); }

    // How the runs of the text are painted.
    RunPaint paint() const;
    // The paint list of the ellipsis: that of the last text added.
    int ellipsisPaint() const;
    // The ellipsis shaped in the style of the last text added.
    ShapedRunPointer shapeEllipsis(const QString &ellipsis) const;

private:
    // How far past the stretch asked for shapeAhead() looks for a place to stop.
    static constexpr int safeStopSearch = 256;

    struct ResolvedStyle;
    struct Segment;
    const ResolvedStyle &styleAt(int index) const;
    void segment(int from, int to, std::vector<Segment> &segments) const;
    int shapeWindow(int from, int windowEnd, RunList &runs);
    bool endsAddedText(int offset) const;
    bool extendsLineFeeds(const RunList &runs, std::size_t firstNew, const Segment &segment,
                          int previousStyle) const;

    QString m_text;
    std::vector<AddedText> m_pieces; // in text order, none empty
    std::vector<ResolvedStyle> m_styles;
    std::unique_ptr<ResolvedStyle> m_unstyled;
    std::shared_ptr<ShapedRunCache> m_cache;
    std::shared_ptr<const BuildRecord> m_tail; // null when there is none, or once it is taken
    std::size_t m_tailNext = 0;
    std::size_t m_tailFirst = 0;
    int m_tailShift = 0;
    int m_lineFeedsPerRun = 1;
};

} // namespace quilvane
