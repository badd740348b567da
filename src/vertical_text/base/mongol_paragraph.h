#pragma once

#include "vertical_text/base/block_list.h"
#include "vertical_text/base/mongol_line_metrics.h"
#include "vertical_text/base/mongol_paragraph_constraints.h"
#include "vertical_text/base/mongol_paragraph_options.h"
#include "vertical_text/base/run_shaper.h"
#include "vertical_text/base/shaped_run.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/base/text_range.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

namespace quilvane {

class MongolParagraphBuilder;

// The columns a paragraph has laid out at one height, shared with the record of its build so that
// a rebuild of an edited text takes over the columns before the edit. A line that holds nothing
// but a run of line feeds stands for one empty column per line feed, side by side.
struct LaidOutLines {
    struct Line {
        int firstRun = -1; // -1 for the empty line after a trailing line feed
        int endRun = -1;
        // The run whose place made the line end: the line depends on no run after it.
        int decidedAt = std::numeric_limits<int>::max();
        int column = 0; // the number of the line's (first) column
        // Extent along the column as painted: the runs' lengths, less a trailing space that
        // hangs past the layout height.
        double height = 0.0;
        double fullHeight = 0.0; // the runs' lengths, a hanging space included
        double thickness = 0.0;
        double left = 0.0; // x of the column's left edge in the paragraph frame
        // A word longer than a column is parted between grapheme clusters: the text offset
        // inside the first run where the line starts, and inside the last run where it ends
        // (-1: at the run's edge).
        int startCut = -1;
        int endCut = -1;
    };
    std::optional<double> height;
    BlockList<Line> lines; // closed lines; the open one is added when complete
};

// Styled text laid out in vertical columns: each column runs top to bottom, columns advance
// left to right. In the paragraph's frame x grows to the right across columns and y downwards
// along a column. Made by MongolParagraphBuilder; its shaped runs are fixed at build time, so
// layout at any height only re-adds their lengths. Lines, width and intrinsic heights are
// stale after a layout at another height.
//
// A long text may come from the builder only partly shaped. Its layout then covers a start of
// the text and grows: each query lays out as far as it needs (a position, a point, the columns a
// painter shows), continueLayout() goes on a slice at a time, and queries about the whole
// (lineCount, line metrics, intrinsic heights) finish it first. Every answer is the one a paragraph
// shaped at once would give; width() is that of the columns laid out so far.
class MongolParagraph {
public:
    MongolParagraph(const MongolParagraph &) = delete;
    MongolParagraph &operator=(const MongolParagraph &) = delete;
    ~MongolParagraph();

    // Breaks the text into columns of at most constraints.height, only where the line breaking
    // rules of Unicode allow (so closing punctuation never starts a column and opening
    // punctuation never ends one). A space at the end of a column hangs: it never makes the
    // column break. Text with no place to break that is longer than the height (a long word)
    // is parted between grapheme clusters where the column is full, as a browser parts a word
    // longer than the line; only what cannot be parted (one upright cluster, right-to-left
    // letters) overflows a column of its own. A layout at the previous height does nothing.
    void layout(const MongolParagraphConstraints &constraints);
    // Layouts done by every paragraph of the process (a layout at the previous height is none),
    // so a caller can tell that painting or an idle caret laid nothing out.
    static long layoutsDone();
    // What this paragraph was built from and the runs it got, for the next build of an edited
    // text to take runs over from (MongolParagraphBuilder::setEarlierBuild).
    const std::shared_ptr<const BuildRecord> &buildRecord() const { return m_buildRecord; }

    const QString &text() const { return m_text; }
    const MongolParagraphOptions &options() const { return m_options; }
    MongolTextAlign textAlign() const { return m_options.textAlign; }
    std::optional<int> maxLines() const { return m_options.maxLines; }

    // Whether every column is laid out; a layout of a partly shaped paragraph lays out a first
    // stretch of columns, at least firstLayoutExtent wide.
    bool isComplete() const { return !m_shaper && m_linesClosed; }
    static constexpr double firstLayoutExtent = 2048.0;
    // The most code units a column of a finite height holds (unless one run is longer); only
    // text that takes no room (control characters) reaches it.
    static constexpr int maxUnitsPerColumn = 1024;
    // Lays out more columns, a stretch at a time, as long as the next stretch is expected to end
    // before `deadline` (at least one); true while some remain.
    bool continueLayout(std::chrono::steady_clock::time_point deadline);
    // Lays out every column.
    void completeLayout() const;
    // The text offset up to which columns are laid out: the end of the text once complete.
    int laidOutEnd() const;
    // Lays out columns until they reach past `x` (or every column).
    void ensureLaidOutThroughX(double x) const;

    // Sum of the column thicknesses, of the columns laid out so far; 0 before the first layout.
    double width() const { return m_width; }
    // The height of the last layout; 0 before the first.
    double height() const { return m_height; }
    // The longest run: at a smaller height a word is parted between columns (or overflows its
    // column when it cannot be parted). 0 before layout.
    double minIntrinsicHeight() const
    {
        completeLayout();
        updateIntrinsicHeights();
        return m_minIntrinsicHeight;
    }
    // The height below which the current line breaking would change; positive infinity before
    // layout.
    double maxIntrinsicHeight() const
    {
        completeLayout();
        updateIntrinsicHeights();
        return m_maxIntrinsicHeight;
    }
    double alphabeticBaseline() const;
    double ideographicBaseline() const;
    bool didExceedMaxLines() const { return m_didExceedMaxLines; }
    int lineCount() const
    {
        completeLayout();
        return columnCount();
    }

    // Paints with the paragraph's top-left corner at `offset`, rotated 90° clockwise, upright
    // runs turned back. Only columns that intersect the painter's clip (or its device, when it
    // does not clip) are drawn.
    void draw(QPainter &painter, QPointF offset) const;

    // Rectangles covering [start, end) in the paragraph frame, one per column touched; empty
    // when start is outside the text. Boxes lie where the text is painted, alignment included.
    std::vector<QRectF> getBoxesForRange(int start, int end) const;
    // The text position nearest to `offset` (a point in the paragraph frame).
    TextPosition getPositionForOffset(QPointF offset) const;
    // The run around the position, without its trailing space or line feed; the break character
    // alone when the position is on it. (length, offset) at or past the text end.
    TextRange getWordBoundary(TextPosition position) const;
    // The column around the position, without a final line feed; (-1, -1) past the text end.
    TextRange getLineBoundary(TextPosition position) const;
    // The metrics of every column; with `throughX`, of the columns laid out once the layout
    // reaches past that x (the first of them, all if the layout is complete).
    std::vector<MongolLineMetrics>
    computeLineMetrics(double throughX = std::numeric_limits<double>::infinity()) const;
    // The metrics of the columns that reach into [fromX, throughX], laid out past throughX: a
    // caret moving across columns asks about the few around it, wherever it is.
    std::vector<MongolLineMetrics> computeLineMetricsBetween(double fromX, double throughX) const;

private:
    friend class MongolParagraphBuilder;

    using TextRun = BuiltRun;
    using LineInfo = LaidOutLines::Line;

    // The line being filled while breaking runs into lines, so breaking can go on when more runs
    // are shaped.
    struct OpenLine {
        std::size_t nextRun = 0; // the first run not yet placed
        int start = 0;           // the first run of the open line
        int startCut = -1;       // where in it the open line starts, when inside it
        double extent = 0.0;     // the lengths of the runs on the open line
        int lastBreak = -1; // the last run after `start` on the open line a line may start with
        double extentAtBreak = 0.0;
        bool lastEndedWithNewLine = false;
    };
    // How far the running intrinsic heights have looked.
    struct IntrinsicScan {
        std::size_t runs = 0;
        std::size_t lines = 0; // lines whose successor has been looked at
        double hardMaximum = 0.0;
        std::optional<double> softMinimum;
    };

    MongolParagraph() = default;

    // Shapes the next stretch of the text, places its runs and updates the width; false when
    // there was nothing left to shape.
    bool extendOnce();
    void finishShaping();
    // Lays out until `done` holds or the layout is complete. Const queries use it: the paragraph
    // lays itself out lazily, and its answers never depend on how far it got.
    template <typename Done>
    void extendUntil(Done done) const;
    void ensureLaidOutThrough(int offset) const;

    // The part of a run that lies on a line: text offsets, and where along the run it starts
    // and ends (the whole run unless the line parts it).
    struct RunPart {
        int start = 0;
        int end = 0;
        double from = 0.0;
        double to = 0.0;
        double length() const { return to - from; }
    };

    // How the run at runIndex (-1: the ellipsis) is painted.
    const std::vector<PaintPiece> &paintFor(int runIndex) const;
    QStringView runText(const TextRun &run) const;
    bool runEndsWithNewLine(int runIndex) const;
    void placeRuns();
    void breakLines();
    void closeLines();
    void updateIntrinsicHeights() const;
    bool admitLine();
    // Closes the open line (from its start, `start`) before run `end`, or inside run `end - 1`
    // at text offset `endCut`.
    void addLine(int start, int end, double layoutHeight,
                 int decidedAt = std::numeric_limits<int>::max(), int endCut = -1);
    // The open line starts afresh at run `run`, inside it at text offset `cut` when not -1.
    void startOpenLine(int run, int cut = -1);
    // Places run `runIndex` on the open line, parting it between grapheme clusters into as many
    // columns as it needs when it does not fit; answers where along the run its part on the
    // open line starts.
    double placeRunParts(int runIndex);
    RunPart partOf(const LineInfo &line, int runIndex) const;
    double partVisibleLength(const RunPart &part, int runIndex) const;
    int lineStart(const LineInfo &line) const;
    // The empty columns a line of nothing but line feeds stands for (one per line feed); 0 for
    // any other line.
    int lineFeedColumns(const LineInfo &line) const;
    int columnsOf(const LineInfo &line) const { return std::max(1, lineFeedColumns(line)); }
    // Where the line's last column ends across the paragraph: its columns' thicknesses added one
    // by one, as the columns after it are placed.
    double rightOf(const LineInfo &line) const;
    // The columns laid out so far.
    int columnCount() const;
    // Line metrics of each column of m_lines[index], appended after those of the columns before.
    void addLineMetrics(int index, std::vector<MongolLineMetrics> &metrics) const;
    // Brings m_columnChain up to the lines laid out.
    void extendColumnChain() const;
    // The boxes of [start, end) on the empty columns of a line of line feeds; false once past
    // the range.
    bool addLineFeedBoxes(int index, int start, int end, std::vector<QRectF> &boxes) const;
    int lineEnd(const LineInfo &line) const;
    bool endsWithNewLine(const LineInfo &line) const;
    void takeOverLines();
    void addEmptyLine();
    double justifyGap(int lineIndex) const;
    double lineTop(const LineInfo &line) const;
    double paintedExtent(int lineIndex) const;
    double centralLine(const LineInfo &line) const;
    // `along`: the stretch along the column, in the paragraph frame, that is painted.
    void drawLine(QPainter &painter, int lineIndex, bool shouldDrawEllipsis,
                  std::pair<double, double> along) const;
    void drawRun(QPainter &painter, const TextRun &run, const std::vector<PaintPiece> &paint,
                 double position, double centre) const;
    // Draws the part of run `runIndex` on the line at `position`, clipped to it when parted.
    void drawPart(QPainter &painter, const LineInfo &line, int runIndex, double position,
                  double centre) const;
    // The part of the paragraph frame the painter may paint; none when it cannot tell.
    std::optional<QRectF> paintedArea(const QPainter &painter, QPointF offset) const;
    std::pair<int, int> visibleLines(const std::optional<QRectF> &area) const;
    QRectF boxFromLine(int lineIndex, int start, int end) const;
    int runFromOffset(int offset) const;
    double alignmentOffset(double lineHeight) const;

    QString m_text;
    // In text order; runs never overlap and leave no gaps. Shared with the build's record, which
    // later builds take runs over from.
    std::shared_ptr<RunList> m_sharedRuns = std::make_shared<RunList>();
    RunList &m_runs = *m_sharedRuns;
    RunPaint m_paint;
    // While the text is partly shaped: what shapes the rest and where the shaped runs end.
    std::shared_ptr<RunShaper> m_shaper;
    int m_coveredEnd = 0;
    int m_shapingStretch = 0; // code units shaped at a time
    // The record of this build, completed when the last run is shaped.
    std::shared_ptr<const BuildRecord> m_buildRecord;
    std::optional<TextRun> m_ellipsis;
    int m_ellipsisPaint = 0;
    MongolParagraphOptions m_options;

    std::shared_ptr<LaidOutLines> m_sharedLines = std::make_shared<LaidOutLines>();
    BlockList<LineInfo> &m_lines = m_sharedLines->lines;
    // Columns of an earlier build at some height, whose runs before `runs` this one shares.
    struct InheritedLines {
        std::shared_ptr<const LaidOutLines> lines;
        int runs = 0;
    };
    std::optional<InheritedLines> m_inheritedLines;
    OpenLine m_openLine;
    bool m_linesClosed = false;        // every run placed and the last line added
    mutable IntrinsicScan m_intrinsic; // brought up to date when intrinsic heights are asked
    // For each line, what the metrics of the column after it build on: the baseline and the
    // ascent of its last column. Found when metrics of columns in the middle are asked for.
    struct ColumnChainLink {
        double baseline = 0.0;
        double ascent = 0.0;
    };
    mutable std::vector<ColumnChainLink> m_columnChain;
    std::optional<double> m_layoutHeight;
    double m_width = 0.0;
    double m_height = 0.0;
    mutable double m_minIntrinsicHeight = 0.0;
    mutable double m_maxIntrinsicHeight = std::numeric_limits<double>::infinity();
    bool m_didExceedMaxLines = false;
};

} // namespace quilvane
