#include "vertical_text/base/mongol_paragraph.h"

#include "vertical_text/base/line_breaker.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace quilvane {

namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The places a run may be parted: between grapheme clusters, and better where the line breaking
// rules allow a break (after a comma inside the run). Found once for all the parts of a run.
class RunBoundaries {
public:
    explicit RunBoundaries(QStringView text)
        : m_text(text), m_clusters(QTextBoundaryFinder::Grapheme, text.data(), text.size())
    {
    }

    // Where a part that starts at `from` (an offset in the run's text) ends to fit `space`: the
    // last place the rules allow a break, else the last cluster boundary, before `visibleEnd`
    // whose caret lies within `space` of from's; `from` itself when not even one cluster fits.
    // nullopt when the part cannot be parted: a single cluster, or carets that do not run
    // forward (right-to-left text).
    std::optional<int> fittingCut(const ShapedRun &shaped, int from, int visibleEnd, double space)
    {
        m_clusters.setPosition(from);
        const double start = shaped.cursorToX(from);
        double previous = start;
        int fitting = from;
        bool parted = false;
        for (qsizetype next = m_clusters.toNextBoundary(); next > 0 && next < visibleEnd;
             next = m_clusters.toNextBoundary()) {
            const double x = shaped.cursorToX(static_cast<int>(next));
            if (x < previous)
                return std::nullopt;
            previous = x;
            parted = true;
            if (x - start > space)
                break;
            fitting = static_cast<int>(next);
        }
        if (!parted)
            return std::nullopt;
        if (!m_rules)
            m_rules.emplace(QTextBoundaryFinder::Line, m_text.data(), m_text.size());
        m_rules->setPosition(from);
        int allowed = from;
        for (qsizetype next = m_rules->toNextBoundary(); next > 0 && next <= fitting;
             next = m_rules->toNextBoundary())
            allowed = static_cast<int>(next);
        return allowed > from ? allowed : fitting;
    }

    // The first cluster boundary after `from`.
    int nextCluster(int from)
    {
        m_clusters.setPosition(from);
        const qsizetype next = m_clusters.toNextBoundary();
        return next > from ? static_cast<int>(next) : static_cast<int>(m_text.size());
    }

private:
    QStringView m_text;
    QTextBoundaryFinder m_clusters;
    std::optional<QTextBoundaryFinder> m_rules;
};

} // namespace

MongolParagraph::~MongolParagraph() = default;

const std::vector<PaintPiece> &MongolParagraph::paintFor(int runIndex) const
{
    if (runIndex < 0)
        return m_paint.ofStyle(m_ellipsisPaint);
    return m_paint.ofRun(runIndex, m_runs[runIndex]);
}

QStringView MongolParagraph::runText(const TextRun &run) const
{
    return QStringView(m_text).sliced(run.start, run.end - run.start);
}

bool MongolParagraph::runEndsWithNewLine(int runIndex) const
{
    return LineBreaker::lineBreakLength(runText(m_runs[runIndex])) > 0;
}

double MongolParagraph::alphabeticBaseline() const
{
    ensureLaidOutThrough(0);
    return m_runs.empty() ? 0.0 : m_runs.front().shaped->alphabeticBaseline();
}

double MongolParagraph::ideographicBaseline() const
{
    ensureLaidOutThrough(0);
    return m_runs.empty() ? 0.0 : m_runs.front().shaped->ideographicBaseline();
}

// ---- Layout

namespace {
// Paragraphs are built and laid out on more than one thread (printing, pictures).
std::atomic<long> layoutCounter{0};
} // namespace

long MongolParagraph::layoutsDone()
{
    return layoutCounter.load(std::memory_order_relaxed);
}

void MongolParagraph::layout(const MongolParagraphConstraints &constraints)
{
    if (m_layoutHeight && *m_layoutHeight == constraints.height)
        return;
    layoutCounter.fetch_add(1, std::memory_order_relaxed);
    m_height = constraints.height;
    m_layoutHeight = constraints.height;
    m_sharedLines->height = constraints.height;
    m_lines.clear();
    m_columnChain.clear();
    m_openLine = {};
    m_intrinsic = {};
    m_linesClosed = false;
    m_didExceedMaxLines = false;
    m_width = 0.0;
    m_minIntrinsicHeight = 0.0;
    m_maxIntrinsicHeight = 0.0;
    takeOverLines();
    placeRuns();
    ensureLaidOutThroughX(firstLayoutExtent);
}

// The columns of the earlier build that end before the first run this build does not share, and
// that no run from there on helped to end, are this build's columns too.
void MongolParagraph::takeOverLines()
{
    const std::optional<InheritedLines> inherited = std::exchange(m_inheritedLines, std::nullopt);
    if (!inherited || inherited->lines->height != m_height || m_options.maxLines)
        return;
    // Lines are decided in order, by runs further and further on.
    const BlockList<LineInfo> &lines = inherited->lines->lines;
    const auto end = std::partition_point(lines.begin(), lines.end(), [&](const LineInfo &line) {
        return line.firstRun >= 0 && line.decidedAt < inherited->runs;
    });
    m_lines.assignPrefix(lines, static_cast<std::size_t>(end - lines.begin()));
    if (m_lines.empty())
        return;
    const LineInfo &last = m_lines.back();
    m_width = rightOf(last);
    // After a column that parts a run, the next one starts inside that run.
    const int resume = last.endCut >= 0 ? last.endRun - 1 : last.endRun;
    m_openLine.nextRun = static_cast<std::size_t>(resume);
    m_openLine.start = resume;
    m_openLine.startCut = last.endCut;
}

// Places the shaped runs not yet placed; once every run is shaped, the last line too.
void MongolParagraph::placeRuns()
{
    breakLines();
    if (!m_shaper)
        closeLines();
}

bool MongolParagraph::extendOnce()
{
    if (!m_shaper)
        return false;
    m_coveredEnd = m_shaper->shapeAhead(m_coveredEnd, m_shapingStretch, m_runs);
    if (m_coveredEnd >= m_shaper->length())
        finishShaping();
    if (m_layoutHeight)
        placeRuns();
    return true;
}

void MongolParagraph::finishShaping()
{
    // Later builds of this text take its runs over from the completed record.
    if (m_buildRecord) {
        auto complete = std::make_shared<BuildRecord>(*m_buildRecord);
        complete->coveredEnd = static_cast<int>(m_text.size());
        m_buildRecord = std::move(complete);
    }
    m_shaper.reset();
}

template <typename Done>
void MongolParagraph::extendUntil(Done done) const
{
    // The paragraph is never const itself (the builder hands it out as a unique_ptr to a
    // mutable object); laying out more never changes an answer, only how soon it is ready.
    auto *self = const_cast<MongolParagraph *>(this);
    if (!m_layoutHeight)
        return;
    while (!isComplete() && !done()) {
        if (!self->extendOnce()) {
            self->placeRuns();
            break;
        }
    }
}

void MongolParagraph::ensureLaidOutThrough(int offset) const
{
    extendUntil([this, offset] { return laidOutEnd() > offset; });
}

void MongolParagraph::ensureLaidOutThroughX(double x) const
{
    extendUntil([this, x] { return m_width > x; });
}

void MongolParagraph::completeLayout() const
{
    extendUntil([] { return false; });
}

bool MongolParagraph::continueLayout(std::chrono::steady_clock::time_point deadline)
{
    // Another stretch is begun only when one as long as the last still ends before the deadline.
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> last;
    extendUntil([&] {
        const Clock::time_point now = Clock::now();
        const bool done = last && now + (now - *last) > deadline;
        last = now;
        return done;
    });
    return !isComplete();
}

int MongolParagraph::laidOutEnd() const
{
    if (isComplete())
        return static_cast<int>(m_text.size());
    if (m_lines.empty() || m_lines.back().endRun <= 0)
        return 0;
    return lineEnd(m_lines.back());
}

void MongolParagraph::breakLines()
{
    OpenLine &open = m_openLine;
    const std::size_t count = m_runs.size();
    const double height = m_height;
    for (; open.nextRun < count; ++open.nextRun) {
        const int i = static_cast<int>(open.nextRun);
        const TextRun &run = m_runs[i];
        const double visible = run.visibleLength;
        // Runs that take no room (control characters) never fill a column: at a height that
        // can be filled, a column ends after so much text, so a window needs only the start of
        // such a text shaped and laid out.
        const int openStart = open.startCut >= 0 ? open.startCut : m_runs[open.start].start;
        if (open.start < i && run.end - openStart > maxUnitsPerColumn && std::isfinite(height)) {
            addLine(open.start, i, height, i);
            startOpenLine(i);
            if (m_didExceedMaxLines)
                break;
        }
        // A run of nothing but a space (or a line break) hangs like the space before it.
        if (open.start < i && visible > 0.0 && open.extent + visible > height) {
            if (run.breakBefore) {
                addLine(open.start, i, height, i);
                startOpenLine(i);
            } else if (open.lastBreak > open.start) {
                // The run may not start a line: the runs since the last opportunity go with it
                // (a word cut into runs moves whole, and is parted below if it still does not
                // fit).
                addLine(open.start, open.lastBreak, height, i);
                open.start = open.lastBreak;
                open.startCut = -1;
                open.extent -= open.extentAtBreak;
                open.lastBreak = -1;
            }
            if (m_didExceedMaxLines)
                break;
        }
        if (open.start < i && run.breakBefore) {
            open.lastBreak = i;
            open.extentAtBreak = open.extent;
        }
        open.extent += run.length - placeRunParts(i);
        open.lastEndedWithNewLine = runEndsWithNewLine(i);
        if (open.lastEndedWithNewLine) {
            addLine(open.start, i + 1, height, i);
            open.start = i + 1;
            open.startCut = -1;
            open.extent = 0.0;
            open.lastBreak = -1;
        }
        if (m_didExceedMaxLines)
            break;
    }
    if (m_didExceedMaxLines)
        open.nextRun = count; // nothing more is placed
}

void MongolParagraph::startOpenLine(int run, int cut)
{
    OpenLine &open = m_openLine;
    open.start = run;
    open.startCut = cut;
    open.extent = 0.0;
    open.lastBreak = -1;
}

double MongolParagraph::placeRunParts(int runIndex)
{
    OpenLine &open = m_openLine;
    const TextRun &run = m_runs[runIndex];
    const ShapedRun &shaped = *run.shaped;
    int from = open.start == runIndex && open.startCut >= 0 ? open.startCut - run.start : 0;
    const auto along = [&] { return from == 0 ? 0.0 : shaped.cursorToX(from); };
    if (run.upright || !std::isfinite(m_height))
        return along();
    // As a browser breaks a word that does not fit an empty line: between any two clusters.
    const QStringView text = runText(run);
    const int visibleEnd = static_cast<int>(text.size()) - LineBreaker::trailingBreakLength(text);
    std::optional<RunBoundaries> boundaries;
    while (!m_didExceedMaxLines && open.extent + run.visibleLength - along() > m_height) {
        if (!boundaries)
            boundaries.emplace(text);
        std::optional<int> cut =
            boundaries->fittingCut(shaped, from, visibleEnd, m_height - open.extent);
        if (!cut) {
            // A piece of a word that cannot be parted (right-to-left letters) starts a column.
            if (!run.insideWord || open.start == runIndex)
                break;
            addLine(open.start, runIndex, m_height, runIndex);
            startOpenLine(runIndex);
            continue;
        }
        if (*cut == from) {
            if (open.start < runIndex) {
                // Not a cluster fits after the runs before it: the run starts the next column.
                addLine(open.start, runIndex, m_height, runIndex);
                startOpenLine(runIndex);
                continue;
            }
            cut = boundaries->nextCluster(from); // a column holds at least one cluster
        }
        addLine(open.start, runIndex + 1, m_height, runIndex, run.start + *cut);
        startOpenLine(runIndex, run.start + *cut);
        from = *cut;
    }
    return along();
}

MongolParagraph::RunPart MongolParagraph::partOf(const LineInfo &line, int runIndex) const
{
    const TextRun &run = m_runs[runIndex];
    RunPart part{run.start, run.end, 0.0, run.shaped->length()};
    if (runIndex == line.firstRun && line.startCut >= 0) {
        part.start = line.startCut;
        part.from = run.shaped->cursorToX(line.startCut - run.start);
    }
    if (runIndex == line.endRun - 1 && line.endCut >= 0) {
        part.end = line.endCut;
        part.to = run.shaped->cursorToX(line.endCut - run.start);
    }
    return part;
}

double MongolParagraph::partVisibleLength(const RunPart &part, int runIndex) const
{
    const TextRun &run = m_runs[runIndex];
    return part.end == run.end ? run.visibleLength - part.from : part.length();
}

int MongolParagraph::lineStart(const LineInfo &line) const
{
    return line.startCut >= 0 ? line.startCut : m_runs[line.firstRun].start;
}

int MongolParagraph::lineEnd(const LineInfo &line) const
{
    return line.endCut >= 0 ? line.endCut : m_runs[line.endRun - 1].end;
}

int MongolParagraph::lineFeedColumns(const LineInfo &line) const
{
    if (line.firstRun < 0 || line.endRun != line.firstRun + 1 || line.startCut >= 0)
        return 0;
    const TextRun &run = m_runs[line.firstRun];
    return m_text[run.start] == u'\n' ? run.end - run.start : 0;
}

double MongolParagraph::rightOf(const LineInfo &line) const
{
    double right = line.left + line.thickness;
    for (int column = columnsOf(line); column > 1; --column)
        right += line.thickness;
    return right;
}

int MongolParagraph::columnCount() const
{
    return m_lines.empty() ? 0 : m_lines.back().column + columnsOf(m_lines.back());
}

bool MongolParagraph::endsWithNewLine(const LineInfo &line) const
{
    return line.endCut < 0 && runEndsWithNewLine(line.endRun - 1);
}

void MongolParagraph::closeLines()
{
    if (m_linesClosed)
        return;
    m_linesClosed = true;
    const int count = static_cast<int>(m_runs.size());
    if (count == 0)
        return;
    if (m_openLine.start < count)
        addLine(m_openLine.start, count, m_height);
    if (m_openLine.lastEndedWithNewLine)
        addEmptyLine();
}

bool MongolParagraph::admitLine()
{
    // The empty line after a trailing line feed counts too.
    m_didExceedMaxLines = m_options.maxLines && columnCount() >= *m_options.maxLines;
    return !m_didExceedMaxLines;
}

void MongolParagraph::addLine(int start, int end, double layoutHeight, int decidedAt, int endCut)
{
    if (!admitLine())
        return;
    LineInfo line;
    line.firstRun = start;
    line.endRun = end;
    line.decidedAt = decidedAt;
    line.startCut = m_openLine.startCut;
    line.endCut = endCut;
    line.column = columnCount();
    line.left = m_width;
    double visible = 0.0; // where the last thing other than a space or line break ends
    for (int i = start; i < end; ++i) {
        const TextRun &run = m_runs[i];
        const RunPart part = partOf(line, i);
        const double partVisible = partVisibleLength(part, i);
        if (partVisible > 0.0)
            visible = line.fullHeight + partVisible;
        line.fullHeight += part.length();
        line.thickness = std::max(line.thickness, run.thickness);
    }
    // Spaces that run past the height hang: the column ends where its text does.
    line.height =
        line.fullHeight > layoutHeight && visible <= layoutHeight ? visible : line.fullHeight;
    m_lines.push_back(line);
    m_width = rightOf(line);
}

void MongolParagraph::addEmptyLine()
{
    if (!admitLine())
        return;
    LineInfo line;
    line.column = columnCount();
    if (!m_lines.empty()) {
        line.thickness = m_lines.back().thickness;
        line.left = m_width;
    }
    m_lines.push_back(line);
    m_width += line.thickness;
}

void MongolParagraph::updateIntrinsicHeights() const
{
    if (!m_layoutHeight)
        return; // unknown before the first layout
    IntrinsicScan &scan = m_intrinsic;
    for (; scan.runs < m_runs.size(); ++scan.runs)
        m_minIntrinsicHeight = std::max(m_minIntrinsicHeight, m_runs[scan.runs].length);

    // Each line but the last once the line after it is known.
    for (; scan.lines + 1 < m_lines.size(); ++scan.lines) {
        const LineInfo &line = m_lines[scan.lines];
        if (line.endRun < 0 || endsWithNewLine(line)) {
            scan.hardMaximum = std::max(scan.hardMaximum, line.fullHeight);
            continue;
        }
        // The height at which the next line's first runs that cannot be parted would join
        // this line.
        const LineInfo &next = m_lines[scan.lines + 1];
        double nextRuns = 0.0;
        if (next.firstRun >= 0) {
            int r = next.firstRun;
            while (r + 1 < next.endRun && !m_runs[r + 1].breakBefore)
                nextRuns += partOf(next, r++).length();
            nextRuns += partVisibleLength(partOf(next, r), r);
        }
        const double candidate = line.fullHeight + nextRuns;
        scan.softMinimum = scan.softMinimum ? std::min(*scan.softMinimum, candidate) : candidate;
    }
    const double last = m_lines.empty() ? 0.0 : m_lines.back().fullHeight;
    m_maxIntrinsicHeight =
        std::max(std::max(scan.hardMaximum, last), scan.softMinimum.value_or(0.0));
}

// ---- Painting

double MongolParagraph::alignmentOffset(double lineHeight) const
{
    const double room = m_height - lineHeight;
    if (!std::isfinite(room) || alignmentFraction(m_options.textAlign) == 0.0)
        return 0.0;
    return alignmentFraction(m_options.textAlign) * room;
}

double MongolParagraph::lineTop(const LineInfo &line) const
{
    return alignmentOffset(line.height);
}

double MongolParagraph::justifyGap(int lineIndex) const
{
    const LineInfo &line = m_lines[lineIndex];
    const int runCount = line.endRun - line.firstRun;
    // Before the layout is complete, the last line laid out is not the paragraph's last.
    const bool lastLine = lineIndex + 1 >= static_cast<int>(m_lines.size()) && m_linesClosed;
    if (m_options.textAlign != MongolTextAlign::justify || lastLine || runCount < 2)
        return 0.0;
    return finiteOr((m_height - line.height) / (runCount - 1), 0.0);
}

double MongolParagraph::paintedExtent(int lineIndex) const
{
    const LineInfo &line = m_lines[lineIndex];
    const int runCount = std::max(0, line.endRun - line.firstRun);
    return line.height + justifyGap(lineIndex) * std::max(0, runCount - 1);
}

double MongolParagraph::centralLine(const LineInfo &line) const
{
    // Upright characters stand centred on the central baseline of the text lying on its side,
    // as in vertical layout on the web; a column of upright characters alone centres them.
    std::optional<double> central;
    for (int i = line.firstRun; i < line.endRun; ++i) {
        const TextRun &run = m_runs[i];
        if (!run.upright && run.shaped->length() > 0.0)
            central = std::max(central.value_or(0.0), run.shaped->centralBaseline());
    }
    return central.value_or(line.thickness / 2);
}

std::optional<QRectF> MongolParagraph::paintedArea(const QPainter &painter, QPointF offset) const
{
    QRectF area;
    if (painter.hasClipping()) {
        area = painter.clipBoundingRect();
    } else if (const QPaintDevice *device = painter.device();
               device && device->width() > 0 && device->height() > 0) {
        area = painter.worldTransform().inverted().mapRect(
            QRectF(0, 0, device->width(), device->height()));
    } else {
        return std::nullopt;
    }
    return area.translated(-offset);
}

std::pair<int, int> MongolParagraph::visibleLines(const std::optional<QRectF> &area) const
{
    if (!area) {
        completeLayout();
        return {0, static_cast<int>(m_lines.size())};
    }
    const double left = area->left();
    const double right = area->right();
    // One column past the area is drawn too (see below), so the layout reaches past it.
    ensureLaidOutThroughX(right);
    ensureLaidOutThroughX(m_lines.empty() ? right : right + m_lines.back().thickness);
    const int count = static_cast<int>(m_lines.size());
    // Columns are sorted by x; glyphs may overhang their column a little, so one column more
    // on either side is drawn.
    const auto first =
        std::lower_bound(m_lines.begin(), m_lines.end(), left,
                         [this](const LineInfo &line, double x) { return rightOf(line) < x; });
    const auto last =
        std::upper_bound(m_lines.begin(), m_lines.end(), right,
                         [](double x, const LineInfo &line) { return x < line.left; });
    const int begin = std::max(0, static_cast<int>(first - m_lines.begin()) - 1);
    const int end = std::min(count, static_cast<int>(last - m_lines.begin()) + 1);
    return {begin, std::max(begin, end)};
}

void MongolParagraph::draw(QPainter &painter, QPointF offset) const
{
    const std::optional<QRectF> area = paintedArea(painter, offset);
    const auto [begin, end] = visibleLines(area);
    if (m_lines.empty())
        return;
    const bool shouldDrawEllipsis = m_didExceedMaxLines && m_ellipsis.has_value();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, double> along =
        area ? std::pair(area->top(), area->bottom()) : std::pair(-infinity, infinity);
    painter.save();
    painter.translate(offset);
    painter.rotate(90.0);
    for (int i = begin; i < end; ++i) {
        const LineInfo &line = m_lines[i];
        painter.save();
        // In the rotated frame x runs down the column and y leftwards on screen: the line's
        // right edge on screen is at y = -(left + thickness).
        painter.translate(0.0, -(line.left + line.thickness));
        drawLine(painter, i, shouldDrawEllipsis && i + 1 == static_cast<int>(m_lines.size()),
                 along);
        painter.restore();
    }
    painter.restore();
}

void MongolParagraph::drawLine(QPainter &painter, int lineIndex, bool shouldDrawEllipsis,
                               std::pair<double, double> along) const
{
    const LineInfo &line = m_lines[lineIndex];
    if (line.firstRun < 0)
        return;
    double position = lineTop(line);
    const double gap = justifyGap(lineIndex);
    std::optional<double> centre; // found only for a column that holds upright runs
    // Runs wholly outside the area along the column are not drawn (a column may hold hundreds
    // of thousands of runs that draw nothing); glyphs may overhang their run by about the
    // column's thickness.
    const double first = along.first - line.thickness;
    const double last = along.second + line.thickness;

    for (int i = line.firstRun; i < line.endRun; ++i) {
        const TextRun &run = m_runs[i];
        if (run.upright && !centre)
            centre = centralLine(line);
        if (shouldDrawEllipsis && i + 1 == line.endRun) {
            if (maxIntrinsicHeight() + m_ellipsis->shaped->thickness() < m_height) {
                drawPart(painter, line, i, position, centre.value_or(0.0));
                position += partOf(line, i).length();
            }
            m_ellipsis->shaped->draw(painter, QPointF(position, 0.0), paintFor(-1));
            break;
        }
        const double length = partOf(line, i).length();
        if (position > last && gap >= 0.0 && !shouldDrawEllipsis)
            break;
        // Runs that take no room after one that took none would only pile up on one spot.
        const bool pilesUp =
            length == 0.0 && gap == 0.0 && i > line.firstRun && m_runs[i - 1].length == 0.0;
        if (position + length >= first && position <= last && !pilesUp)
            drawPart(painter, line, i, position, centre.value_or(0.0));
        position += length + gap;
    }
}

void MongolParagraph::drawPart(QPainter &painter, const LineInfo &line, int runIndex,
                               double position, double centre) const
{
    const TextRun &run = m_runs[runIndex];
    const RunPart part = partOf(line, runIndex);
    if (part.start == run.start && part.end == run.end) {
        drawRun(painter, run, paintFor(runIndex), position, centre);
        return;
    }
    // Only runs on their side are parted; across the column the glyphs may overhang a little.
    painter.save();
    painter.setClipRect(QRectF(position, -line.thickness, part.length(), 3 * line.thickness),
                        Qt::IntersectClip);
    drawRun(painter, run, paintFor(runIndex), position - part.from, centre);
    painter.restore();
}

void MongolParagraph::drawRun(QPainter &painter, const TextRun &run,
                              const std::vector<PaintPiece> &paint, double position,
                              double centre) const
{
    const ShapedRun &shaped = *run.shaped;
    if (!run.upright) {
        shaped.draw(painter, QPointF(position, 0.0), paint);
        return;
    }
    // Turned back upright, the run's top-to-bottom extent lies along the column: centre the em box
    // of the font that draws it on the run's place there, and its advance across the column on
    // the column's central line.
    painter.save();
    painter.translate(position + shaped.length() / 2 - shaped.drawnEmBoxCentre(),
                      centre - shaped.length() / 2);
    painter.rotate(-90.0);
    painter.translate(-shaped.length(), 0.0);
    shaped.draw(painter, QPointF(0.0, 0.0), paint);
    painter.restore();
}

// ---- Line metrics

std::vector<MongolLineMetrics> MongolParagraph::computeLineMetrics(double throughX) const
{
    if (std::isfinite(throughX))
        ensureLaidOutThroughX(throughX);
    else
        completeLayout();
    std::vector<MongolLineMetrics> metrics;
    metrics.reserve(static_cast<std::size_t>(columnCount()));
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        addLineMetrics(static_cast<int>(i), metrics);
    return metrics;
}

std::vector<MongolLineMetrics> MongolParagraph::computeLineMetricsBetween(double fromX,
                                                                          double throughX) const
{
    if (std::isfinite(throughX))
        ensureLaidOutThroughX(throughX);
    else
        completeLayout();
    extendColumnChain();
    auto first =
        std::lower_bound(m_lines.begin(), m_lines.end(), fromX,
                         [this](const LineInfo &line, double x) { return rightOf(line) < x; });
    // The empty line after a trailing line feed copies the whole column before it.
    if (first != m_lines.begin() && first != m_lines.end() && first->firstRun < 0)
        --first;
    const auto end = std::upper_bound(first, m_lines.end(), throughX,
                                      [](double x, const LineInfo &line) { return x < line.left; });
    std::vector<MongolLineMetrics> metrics;
    const int firstIndex = static_cast<int>(first - m_lines.begin());
    if (firstIndex > 0) {
        // The column before, as far as the columns after it build on it.
        MongolLineMetrics before;
        before.baseline = m_columnChain[firstIndex - 1].baseline;
        before.ascent = m_columnChain[firstIndex - 1].ascent;
        metrics.push_back(before);
    }
    for (int i = firstIndex; i < static_cast<int>(end - m_lines.begin()); ++i)
        addLineMetrics(i, metrics);
    if (firstIndex > 0)
        metrics.erase(metrics.begin());
    return metrics;
}

void MongolParagraph::extendColumnChain() const
{
    std::vector<MongolLineMetrics> metrics;
    for (std::size_t i = m_columnChain.size(); i < m_lines.size(); ++i) {
        if (i > 0 && m_lines[i].firstRun < 0)
            break; // the empty line after a trailing line feed: nothing builds on it
        metrics.clear();
        if (i > 0) {
            MongolLineMetrics before;
            before.baseline = m_columnChain[i - 1].baseline;
            before.ascent = m_columnChain[i - 1].ascent;
            metrics.push_back(before);
        }
        addLineMetrics(static_cast<int>(i), metrics);
        m_columnChain.push_back({metrics.back().baseline, metrics.back().ascent});
    }
}

void MongolParagraph::addLineMetrics(int index, std::vector<MongolLineMetrics> &metrics) const
{
    const LineInfo &line = m_lines[index];
    MongolLineMetrics current;
    if (line.firstRun < 0) {
        if (!metrics.empty()) {
            const MongolLineMetrics &previous = metrics.back();
            current = previous;
            current.baseline = previous.baseline + previous.ascent + previous.descent;
        }
        current.hardBreak = true;
    } else {
        for (int r = line.firstRun; r < line.endRun; ++r) {
            const ShapedRun &shaped = *m_runs[r].shaped;
            current.ascent = std::max(current.ascent, shaped.ascent());
            current.descent = std::max(current.descent, shaped.descent());
            current.unscaledAscent = std::max(current.unscaledAscent, shaped.unscaledAscent());
            current.width = std::max(current.width, shaped.thickness());
        }
        current.height = line.height;
        current.hardBreak = endsWithNewLine(line);
    }
    current.top = alignmentOffset(current.height);
    // A line of line feeds has a column for each, all alike but for where they stand.
    for (int column = 0; column < columnsOf(line); ++column) {
        if (line.firstRun >= 0) {
            current.baseline =
                metrics.empty() ? current.descent
                                : metrics.back().baseline + metrics.back().ascent + current.descent;
        }
        current.lineNumber = line.column + column;
        metrics.push_back(current);
    }
}

// ---- Positions and boxes

TextPosition MongolParagraph::getPositionForOffset(QPointF offset) const
{
    ensureLaidOutThroughX(offset.x());
    if (m_lines.empty())
        return {0, TextAffinity::downstream};
    const double dx = offset.x();
    auto found =
        std::lower_bound(m_lines.begin(), m_lines.end(), dx,
                         [this](const LineInfo &line, double x) { return rightOf(line) < x; });
    if (found == m_lines.end())
        found = std::prev(m_lines.end());
    const LineInfo &line = *found;
    // The empty line after a trailing line feed holds only the end of the text.
    if (line.firstRun < 0)
        return {static_cast<int>(m_text.size()), TextAffinity::downstream};

    // Along the column, measured from where the line is painted; a point in a justify gap
    // belongs to the nearer run.
    const double dy = offset.y() - lineTop(line);
    if (const int columns = lineFeedColumns(line); columns > 0) {
        // The empty column of one line feed of the run that the point lies in.
        int column = 0;
        for (double right = line.left + line.thickness; column + 1 < columns && right < dx;
             right += line.thickness)
            ++column;
        const TextRun &run = m_runs[line.firstRun];
        const int start = run.start + column;
        const int result = std::clamp(start + run.shaped->offsetForX(dy), start, start + 1);
        return {result, result == start + 1 ? TextAffinity::upstream : TextAffinity::downstream};
    }
    const double gap = justifyGap(static_cast<int>(found - m_lines.begin()));
    int runIndex = line.endRun - 1;
    double position = 0.0;
    double runStart = 0.0;
    bool hit = false;
    for (int i = line.firstRun; i < line.endRun; ++i) {
        const double length = partOf(line, i).length();
        if (position + length + gap / 2 >= dy) {
            runIndex = i;
            runStart = position;
            hit = true;
            break;
        }
        position += length + gap;
    }
    const RunPart part = partOf(line, runIndex);
    if (!hit)
        runStart = position - gap - part.length();
    const TextRun &run = m_runs[runIndex];
    const int result = std::clamp(run.start + run.shaped->offsetForX(dy - runStart + part.from),
                                  part.start, part.end);
    return {result, result == part.end ? TextAffinity::upstream : TextAffinity::downstream};
}

std::vector<QRectF> MongolParagraph::getBoxesForRange(int start, int end) const
{
    const int length = static_cast<int>(m_text.size());
    std::vector<QRectF> boxes;
    if (start < 0 || start > length)
        return boxes;
    const int clampedEnd = std::min(end, length);
    if (end > length)
        completeLayout(); // the empty line after a final line feed may take a box
    else
        ensureLaidOutThrough(clampedEnd);
    // Lines are in text order: skip those that end before the range at once.
    const auto first =
        std::partition_point(m_lines.begin(), m_lines.end(), [&](const LineInfo &line) {
            return line.firstRun >= 0 && lineEnd(line) - 1 < start;
        });
    for (int index = static_cast<int>(first - m_lines.begin());
         index < static_cast<int>(m_lines.size()); ++index) {
        const LineInfo &line = m_lines[index];
        if (line.firstRun < 0) {
            if (end > length) {
                const double top = lineTop(line);
                boxes.emplace_back(QPointF(line.left, top),
                                   QPointF(line.left + line.thickness, top));
            }
            continue;
        }
        if (lineFeedColumns(line) > 0) {
            if (!addLineFeedBoxes(index, start, clampedEnd, boxes))
                break;
            continue;
        }
        const int firstCharacter = lineStart(line);
        const int lastCharacter = lineEnd(line) - 1;
        if (lastCharacter < start)
            continue;
        if (firstCharacter < start || lastCharacter >= clampedEnd) {
            const QRectF box = boxFromLine(index, start, clampedEnd);
            if (!box.isNull())
                boxes.push_back(box);
            if (lastCharacter >= clampedEnd - 1)
                break;
        } else {
            boxes.emplace_back(line.left, lineTop(line), line.thickness, paintedExtent(index));
        }
    }
    return boxes;
}

bool MongolParagraph::addLineFeedBoxes(int index, int start, int end,
                                       std::vector<QRectF> &boxes) const
{
    const LineInfo &line = m_lines[index];
    const int first = m_runs[line.firstRun].start;
    double left = line.left;
    for (int column = 0; column < lineFeedColumns(line); ++column, left += line.thickness) {
        if (first + column >= end)
            return false;
        if (first + column >= start)
            boxes.emplace_back(left, lineTop(line), line.thickness, paintedExtent(index));
    }
    return true;
}

QRectF MongolParagraph::boxFromLine(int lineIndex, int start, int end) const
{
    const LineInfo &line = m_lines[lineIndex];
    const double lineStart = lineTop(line);
    const double gap = justifyGap(lineIndex);
    double position = lineStart; // where the current run starts
    double top = 0.0;
    double bottom = 0.0;
    bool covered = false;
    double thickness = 0.0;
    for (int i = line.firstRun; i < line.endRun; ++i) {
        const TextRun &run = m_runs[i];
        const RunPart part = partOf(line, i);
        const double length = part.length();
        if (part.start >= end)
            break;
        if (part.end > start) {
            double from = 0.0;
            double to = length;
            double runThickness = run.shaped->thickness();
            if (part.start < start || part.end > end) {
                const std::vector<QRectF> parts = run.shaped->boxesForRange(
                    std::max(start, part.start) - run.start, std::min(end, part.end) - run.start);
                if (parts.empty()) {
                    if (part.end >= end)
                        break;
                    position += length + gap;
                    continue;
                }
                from = parts.front().left() - part.from;
                to = parts.front().right() - part.from;
                runThickness = parts.front().bottom();
            }
            if (!covered)
                top = position + from;
            bottom = position + to;
            covered = true;
            thickness = std::max(thickness, runThickness);
            if (part.end >= end)
                break;
        }
        position += length + gap;
    }
    // A hanging space is squeezed into the end of the column.
    const double limit = lineStart + paintedExtent(lineIndex);
    top = std::min(top, limit);
    bottom = std::min(bottom, limit);
    if (!covered || thickness == 0.0 || bottom <= top)
        return {};
    return QRectF(QPointF(line.left, top), QPointF(line.left + thickness, bottom));
}

// ---- Boundaries

int MongolParagraph::runFromOffset(int offset) const
{
    const auto found =
        std::upper_bound(m_runs.begin(), m_runs.end(), offset,
                         [](int value, const TextRun &run) { return value < run.end; });
    if (found == m_runs.end() || found->start > offset)
        return -1;
    return static_cast<int>(found - m_runs.begin());
}

TextRange MongolParagraph::getWordBoundary(TextPosition position) const
{
    const int offset = position.offset;
    const int length = static_cast<int>(m_text.size());
    if (offset >= length)
        return {length, offset};
    ensureLaidOutThrough(offset);
    const int index = runFromOffset(offset);
    if (index < 0)
        return {};
    const TextRun &run = m_runs[index];
    if (m_text[run.start] == u'\n')
        return {offset, offset + 1}; // one of a run of line feeds
    const int breakLength = LineBreaker::trailingBreakLength(runText(run));
    const int breakStart = run.end - breakLength;
    if (breakLength == 0)
        return {run.start, run.end};
    if (offset >= breakStart)
        return {breakStart, run.end};
    return {run.start, breakStart};
}

TextRange MongolParagraph::getLineBoundary(TextPosition position) const
{
    const int offset = position.offset;
    const int length = static_cast<int>(m_text.size());
    if (offset > length || offset < 0)
        return {};
    if (offset == length)
        completeLayout();
    else
        ensureLaidOutThrough(offset);
    // Only lines with runs take part; the empty line after a trailing line feed has none.
    int low = 0;
    int high = static_cast<int>(m_lines.size()) - 1;
    if (high >= 0 && m_lines[high].firstRun < 0) {
        if (offset == length)
            return {length, length};
        --high;
    }
    int probed = -1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const LineInfo &line = m_lines[middle];
        probed = middle;
        if (offset < lineStart(line)) {
            high = middle - 1;
        } else if (offset >= lineEnd(line)) {
            low = middle + 1;
        } else {
            break;
        }
    }
    if (probed < 0)
        return {};
    const LineInfo &line = m_lines[probed];
    if (lineFeedColumns(line) > 0)
        return {offset, offset}; // the empty column of one line feed
    if (line.endCut >= 0)
        return {lineStart(line), line.endCut};
    const TextRun &last = m_runs[line.endRun - 1];
    return {lineStart(line), last.end - LineBreaker::lineBreakLength(runText(last))};
}

} // namespace quilvane
