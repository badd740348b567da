#include "vertical_text/base/run_shaper.h"

#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/line_breaker.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>

namespace quilvane {

namespace {

// What text added without any style is painted with.
const QColor defaultTextColor = QColor::fromRgba(0xFFFFFFFF);
// What styled text that sets no colour is painted with.
const QColor unsetTextColor = QColor::fromRgba(0xFF000000);

// How many code units at the end of [start, end) are a line break that is never shaped.
int lineBreakLength(const QString &text, int start, int end)
{
    return LineBreaker::lineBreakLength(QStringView(text).sliced(start, end - start));
}

bool samePaint(const PaintPiece &a, const PaintPiece &b)
{
    return a.color == b.color && a.backgroundColor == b.backgroundColor
           && a.underline == b.underline;
}

// A character that always begins a grapheme cluster of its own and never joins a space before it
// into a run: letters of Mongolian and of Basic Latin, digits, and ideographs.
bool startsCleanCluster(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1820 && u <= 0x1878) || (u >= 0x1880 && u <= 0x18A8) || (u >= u'a' && u <= u'z')
           || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || (u >= 0x4E00 && u <= 0x9FFF);
}

// Whether runs cut from `offset` on are those of the whole text: a run ends before it and it
// starts a grapheme cluster whatever stands before the break.
bool isSafeStop(const QString &text, int offset)
{
    const QChar before = text.at(offset - 1);
    if (before == u'\n')
        return true; // nothing joins a line feed, and it ends its segment and run
    const QChar first = text.at(offset);
    return before == u' ' && (startsCleanCluster(first) || first == u' ' || first == u'\n');
}

// Letters and digits below U+2E80, for which no rule of UAX #14 forbids a break after spaces.
// Later letters are left to the rules themselves (some kana and marks of iteration never start
// a line).
bool isWordCharacter(QChar c)
{
    return c.unicode() < 0x2E80 && !c.isSurrogate() && c.isLetterOrNumber();
}

// Ideographs and Hangul syllables: a line may break before and after them, except next to
// punctuation.
bool isIdeographic(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF)
           || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xAC00 && u <= 0xD7A3);
}

// Opening punctuation, after which no line ends even across spaces.
bool mayOpen(QChar c)
{
    return c.isSurrogate() || c.category() == QChar::Punctuation_Open || c == u'\u00A1'
           || c == u'\u00BF';
}

// A line break other than a line feed or a carriage return: a vertical tab, a form feed, a next
// line, a line or a paragraph separator.
bool isHardBreak(QChar c)
{
    return c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

// Whether a column may start at `offset` (> 0), for the common cases of UAX #14, so that a
// boundary finder is asked only about the others.
std::optional<bool> knownBreakBefore(const QString &text, int offset)
{
    const QChar first = text.at(offset);
    const QChar previous = text.at(offset - 1);
    if (previous == u'\n' || (previous == u'\r' && first != u'\n') || isHardBreak(previous))
        return true; // the line has ended anyway
    // Never before a space or a line break. Decided here: a boundary finder answers otherwise
    // when its window reaches a letter of a script whose breaks Qt finds by rules of its own
    // (Myanmar, Khmer, Thai, Lao), across the text of no script before it.
    if (first == u' ' || first == u'\n' || first == u'\r' || isHardBreak(first))
        return false;
    const bool word = isWordCharacter(first);
    if (!word && !isIdeographic(first))
        return std::nullopt;
    if (previous == u' ') {
        // After spaces, unless opening punctuation stands before them.
        int before = offset - 1;
        while (before >= 0 && text.at(before) == u' ')
            --before;
        if (before < 0 || !mayOpen(text.at(before)))
            return true;
        return std::nullopt;
    }
    // Between a letter and an ideograph, either way round, and between ideographs.
    if (isIdeographic(previous) || (!word && isWordCharacter(previous)))
        return true;
    return std::nullopt;
}

} // namespace

namespace {

// What the line breaking rules look back across to the character before: combining marks and
// the joiner (which take the class of what they follow), spaces, and the second half of a
// surrogate pair.
bool isLookedBackAcross(QChar c)
{
    return c.isMark() || c == QChar(0x200D) || c == u' ' || c.isLowSurrogate();
}

} // namespace

void RunShaper::findBreaksBefore(const QString &text, RunList &runs, std::size_t first,
                                 std::size_t end)
{
    std::vector<std::size_t> toAsk; // runs whose start needs the line break rules themselves
    for (std::size_t i = first; i < end; ++i) {
        BuiltRun &run = runs[i];
        run.insideWord = run.start > 0 && i > 0 && !run.upright && !runs[i - 1].upright
                         && !LineBreaker::isBreakChar(QStringView(text).sliced(run.start - 1, 1));
        if (run.start == 0) {
            run.breakBefore = false;
        } else if (const std::optional<bool> known = knownBreakBefore(text, run.start)) {
            run.breakBefore = *known;
        } else {
            toAsk.push_back(i);
        }
    }
    // The break opportunities of UAX #14 for the rest, from a finder over a window of the text
    // around them: the rules look a few characters back and ahead, and back across any number of
    // combining marks and spaces to the character before them. A window that started among
    // those would see them without that character, and the answer would depend on where the
    // window starts: on which runs were asked about together, so on what was built before.
    constexpr int context = 64;
    constexpr int longestLookBack = 1024;
    const auto startOfWindowBefore = [&text](int offset) {
        const int start = std::max(0, offset - context);
        int before = start;
        while (before > 0 && start - before < longestLookBack && isLookedBackAcross(text[before]))
            --before;
        return before;
    };
    for (std::size_t groupFirst = 0; groupFirst < toAsk.size();) {
        const int windowStart = startOfWindowBefore(runs[toAsk[groupFirst]].start);
        std::size_t last = groupFirst;
        while (last + 1 < toAsk.size()
               && runs[toAsk[last + 1]].start - runs[toAsk[last]].start < 2 * context)
            ++last;
        const int windowEnd =
            std::min(static_cast<int>(text.size()), runs[toAsk[last]].start + context);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line,
                                   QStringView(text).sliced(windowStart, windowEnd - windowStart));
        for (std::size_t k = groupFirst; k <= last; ++k) {
            finder.setPosition(runs[toAsk[k]].start - windowStart);
            runs[toAsk[k]].breakBefore = finder.isAtBoundary();
        }
        groupFirst = last + 1;
    }
}

void RunShaper::refreshBreaksAfter(const QString &text, RunList &runs, std::size_t first)
{
    // The rules look back across spaces to the last other character: runs of nothing but
    // spaces pass the change on.
    std::size_t end = first;
    while (end < runs.size()) {
        ++end;
        const BuiltRun &before = runs[end - 1];
        const QStringView passed =
            QStringView(text).sliced(before.start, before.end - before.start);
        if (std::any_of(passed.begin(), passed.end(), [](QChar c) { return c != u' '; }))
            break;
    }
    findBreaksBefore(text, runs, first, end);
}

// A run style ready for building: how it shapes and how it paints.
struct RunShaper::ResolvedStyle {
    ShapingStyle shaping;
    ShapingStyle emojiShaping; // the same, with the colour-emoji families among the fallbacks
    PaintPiece paint;          // start and length filled in per run

    ResolvedStyle(const TextStyle &style, const QColor &defaultColor)
    {
        QFont font = style.toFont();
        const double fontPixels = font.pixelSize();
        shaping.lineHeight = style.height ? std::max(0.0, *style.height * fontPixels) : 0.0;
        shaping.signature = font.families().join(u',') + u'|' + QString::number(font.pixelSize())
                            + u'|' + QString::number(font.weight()) + u'|'
                            + QString::number(shaping.lineHeight);
        emojiShaping = shaping;
        emojiShaping.font = font;
        emojiShaping.font.setFamilies(withColourEmoji(font.families()));
        // Qt keeps one merged font engine per thread for each first family, size, weight and
        // style strategy, whatever families follow the first: without a difference there, the
        // style made first on a thread would lend its fallbacks to the other (digits drawn by
        // the colour-emoji font, or emoji by a black-and-white one), depending on which runs that
        // thread happened to shape first. PreferQuality changes nothing else on this platform.
        emojiShaping.font.setStyleStrategy(
            QFont::StyleStrategy(font.styleStrategy() | QFont::PreferQuality));
        emojiShaping.signature += QStringLiteral("|emoji");
        shaping.font = std::move(font);
        paint.color = style.color.value_or(defaultColor);
        paint.backgroundColor = style.backgroundColor;
        paint.underline = style.underline.value_or(false);
    }
};

// One segment of the text, as LineBreaker cut it.
struct RunShaper::Segment {
    int start = 0;
    int end = 0;
    int style = -1;
    bool upright = false;
    bool continuesWord = false;
};

RunShaper::RunShaper(QString text, std::vector<AddedText> pieces,
                     const std::vector<TextStyle> &styles, const TextStyle &paragraphStyle,
                     double textScaleFactor, std::shared_ptr<ShapedRunCache> cache)
    : m_text(std::move(text)), m_pieces(std::move(pieces)), m_cache(std::move(cache))
{
    // Each distinct style is resolved once: the paragraph style fills what it leaves unset, and
    // its font size is scaled (the paragraph style's own size is already scaled).
    m_styles.reserve(styles.size());
    for (const TextStyle &style : styles) {
        TextStyle scaled = style;
        if (scaled.fontSize)
            *scaled.fontSize *= textScaleFactor;
        m_styles.emplace_back(paragraphStyle.merge(scaled), unsetTextColor);
    }
    m_unstyled = std::make_unique<ResolvedStyle>(paragraphStyle, defaultTextColor);
}

RunShaper::~RunShaper() = default;

const RunShaper::ResolvedStyle &RunShaper::styleAt(int index) const
{
    return index < 0 ? *m_unstyled : m_styles[index];
}

void RunShaper::segment(int from, int to, std::vector<Segment> &segments) const
{
    auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), from,
                                  [](int offset, const AddedText &p) { return offset < p.end(); });
    for (; piece != m_pieces.end() && piece->start < to; ++piece) {
        const int start = std::max(from, piece->start);
        const int end = std::min(to, piece->end());
        int position = start;
        while (position < end) {
            // A line feed where a segment starts is one of its own; the text up to the line feed
            // that ends the next empty line is cut by the line breaker, as the whole would be.
            if (m_text[position] == u'\n') {
                segments.push_back({position, position + 1, piece->style, false, false});
                ++position;
                continue;
            }
            const int emptyLine = static_cast<int>(
                QStringView(m_text).sliced(position, end - position).indexOf(u"\n\n"));
            const int stretchEnd = emptyLine < 0 ? end : position + emptyLine + 1;
            LineBreaker breaker(m_text.mid(position, stretchEnd - position));
            while (breaker.moveNext()) {
                const RotatableString &segment = breaker.current();
                const int length = static_cast<int>(segment.text.size());
                segments.push_back({position, position + length, piece->style, segment.upright,
                                    segment.continuesWord});
                position += length;
            }
        }
    }
}

bool RunShaper::shapeRange(int from, int to, const std::optional<NextRun> &next,
                           RunList &runs) const
{
    if (next && to < m_text.size()) {
        // The range must end on a cluster boundary of the whole text.
        const int windowEnd = std::min(length(), to + 32);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                                   QStringView(m_text).sliced(from, windowEnd - from));
        finder.setPosition(to - from);
        if (!finder.isAtBoundary())
            return false;
    }

    std::vector<Segment> segments;
    segment(from, to, segments);

    const auto text = [this](const Segment &s) {
        return QStringView(m_text).sliced(s.start, s.end - s.start);
    };
    const auto endsWithBreak = [&](const Segment &s) {
        return LineBreaker::trailingBreakLength(text(s)) > 0;
    };
    const auto startsWithBreak = [&](const Segment &s) {
        return LineBreaker::startsWithBreak(text(s));
    };

    // Runs are cut first and shaped together afterwards, so the cache can spread the work.
    const std::size_t firstNew = runs.size();
    std::vector<ShapeRequest> requests;
    std::vector<ShapingPiece> pieces;
    int runStart = from;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment &segment = segments[i];
        if (extendsLineFeeds(runs, firstNew, segment, i > 0 ? segments[i - 1].style : -1)) {
            runs.back().end = segment.end;
            runStart = segment.end;
            continue;
        }
        const ResolvedStyle &style = styleAt(segment.style);
        const bool emoji = segment.upright && LineBreaker::isEmojiCluster(text(segment));
        const ShapingStyle *shaping = emoji ? &style.emojiShaping : &style.shaping;
        // Pieces of one word that differ only in colour shape as one piece.
        if (!pieces.empty() && pieces.back().style->signature == shaping->signature)
            pieces.back().length += segment.end - segment.start;
        else
            pieces.push_back({segment.end - segment.start, shaping});

        // A word in many styles is cut as the segmenter cuts a long one.
        const bool longEnough = segment.end - runStart >= LineBreaker::maxSegmentLength;
        bool nonBreaking =
            !segment.upright && !endsWithBreak(segment) && !segment.continuesWord && !longEnough;
        if (i + 1 < segments.size()) {
            nonBreaking =
                nonBreaking && !segments[i + 1].upright && !startsWithBreak(segments[i + 1]);
        } else if (next) {
            // The whole text is cut here too only where an added text ends, or where the next
            // run stands upright. Inside an added text a space or a line feed after the range
            // ends the segment it follows: a run that starts with one (after a word cut for its
            // length in an earlier build) does not follow this range.
            const bool cutAnyway =
                next->upright || (next->startsWithBreak && endsAddedText(segment.end));
            if (nonBreaking && !cutAnyway) {
                runs.shrink(firstNew);
                return false;
            }
            nonBreaking = false;
        } else {
            nonBreaking = false;
        }
        if (nonBreaking)
            continue;

        // A line feed that ends the run is never shaped.
        const int unshaped = lineBreakLength(m_text, runStart, segment.end);
        pieces.back().length -= unshaped;
        requests.push_back(
            {m_text.mid(runStart, segment.end - runStart - unshaped), std::move(pieces)});
        BuiltRun run;
        run.start = runStart;
        run.end = segment.end;
        run.upright = segment.upright;
        runs.push_back(std::move(run));
        runStart = segment.end;
        pieces.clear();
    }
    std::vector<ShapedRunPointer> shaped = m_cache->shapeMany(requests);
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        BuiltRun &run = runs[firstNew + i];
        run.shaped = std::move(shaped[i]);
        run.length = run.shaped->length();
        run.visibleLength =
            m_text.at(run.end - 1) == u' ' ? run.shaped->lengthWithoutTrailingSpace() : run.length;
        run.thickness = run.shaped->thickness();
    }
    findBreaksBefore(m_text, runs, firstNew, runs.size());
    return true;
}

// Whether `segment`, a lone line feed, joins the run of line feeds just cut before it (in the
// same style), which started right after a line break: each of its line feeds is then an empty
// column of its own, and the run is never shaped.
bool RunShaper::extendsLineFeeds(const RunList &runs, std::size_t firstNew, const Segment &segment,
                                 int previousStyle) const
{
    if (runs.size() <= firstNew || segment.style != previousStyle
        || segment.end - segment.start != 1 || m_text[segment.start] != u'\n')
        return false;
    const BuiltRun &last = runs.back();
    return last.end == segment.start && last.end - last.start < m_lineFeedsPerRun
           && m_text[last.start] == u'\n' && (last.start == 0 || m_text[last.start - 1] == u'\n');
}

bool RunShaper::endsAddedText(int offset) const
{
    const auto piece =
        std::lower_bound(m_pieces.begin(), m_pieces.end(), offset,
                         [](const AddedText &p, int value) { return p.end() < value; });
    return piece != m_pieces.end() && piece->end() == offset;
}

void RunShaper::setTail(std::shared_ptr<const BuildRecord> record, std::size_t firstRun, int shift)
{
    m_tail = firstRun < record->runs->size() ? std::move(record) : nullptr;
    m_tailNext = m_tailFirst = firstRun;
    m_tailShift = shift;
}

int RunShaper::shapeAhead(int from, int length, RunList &runs)
{
    if (m_tail) {
        const RunList &tail = *m_tail->runs;
        if (tail[m_tailNext].start + m_tailShift == from) {
            const std::size_t first = runs.size();
            const int limit = from + std::max(1, length);
            do {
                BuiltRun run = tail[m_tailNext++];
                run.start += m_tailShift;
                run.end += m_tailShift;
                runs.push_back(std::move(run));
            } while (m_tailNext < tail.size() && runs.back().end < limit);
            if (m_tailNext - (runs.size() - first) == m_tailFirst)
                refreshBreaksAfter(m_text, runs, first); // what stands before it changed
            const int end = runs.back().end;
            if (m_tailNext == tail.size())
                m_tail.reset();
            return end;
        }
        m_tail.reset(); // shaping did not meet it
    }
    // Stop after a line feed, or after a space that a letter follows: a run always ends there
    // and the cutting of the text after it does not depend on what came before, so the runs are
    // those of the whole text.
    const int wanted = std::min(this->length(), from + std::max(1, length));
    const int scanLimit = std::min(this->length(), wanted + safeStopSearch);
    for (int to = wanted; to <= scanLimit; ++to) {
        if (to == this->length() || isSafeStop(m_text, to)) {
            shapeRange(from, to, std::nullopt, runs);
            return to;
        }
    }
    return shapeWindow(from, scanLimit, runs);
}

// Text without such a place nearby (one long word, control characters): the runs of a window of
// the text are those of the whole text except the last ones, which the window may cut short.
int RunShaper::shapeWindow(int from, int windowEnd, RunList &runs)
{
    const std::size_t first = runs.size();
    while (true) {
        shapeRange(from, windowEnd, std::nullopt, runs);
        if (windowEnd == length())
            return windowEnd;
        // The last run may be cut short, and the one before it ended by how the next began.
        if (runs.size() >= first + 3) {
            runs.shrink(runs.size() - 2);
            return runs.back().end;
        }
        runs.shrink(first);
        windowEnd = std::min(length(), windowEnd + 2 * safeStopSearch);
    }
}

RunPaint RunShaper::paint() const
{
    std::vector<std::vector<PaintPiece>> styles;
    for (const ResolvedStyle &style : m_styles)
        styles.push_back({style.paint});
    styles.push_back({m_unstyled->paint});
    for (std::vector<PaintPiece> &list : styles) {
        list.front().start = 0;
        list.front().length = INT_MAX;
    }
    return RunPaint(m_text, m_pieces, std::move(styles));
}

RunPaint::RunPaint(QString text, std::vector<AddedText> pieces,
                   std::vector<std::vector<PaintPiece>> styles)
    : m_text(std::move(text)), m_pieces(std::move(pieces)), m_styles(std::move(styles))
{
}

const std::vector<PaintPiece> &RunPaint::ofStyle(int style) const
{
    return m_styles[style < 0 ? m_styles.size() - 1 : std::size_t(style)];
}

const std::vector<PaintPiece> &RunPaint::ofRun(int runIndex, const BuiltRun &run) const
{
    const auto piece =
        std::upper_bound(m_pieces.begin(), m_pieces.end(), run.start,
                         [](int offset, const AddedText &p) { return offset < p.end(); });
    if (piece == m_pieces.end())
        return ofStyle(-1);
    if (piece->end() >= run.end)
        return ofStyle(piece->style);
    if (const auto known = m_mixed.find(runIndex); known != m_mixed.end())
        return known->second;
    const int shapedEnd = run.end - lineBreakLength(m_text, run.start, run.end);
    std::vector<PaintPiece> pieces;
    for (auto p = piece; p != m_pieces.end() && p->start < shapedEnd; ++p) {
        PaintPiece part = ofStyle(p->style).front();
        part.start = std::max(p->start, run.start) - run.start;
        part.length = std::min(p->end(), shapedEnd) - run.start - part.start;
        if (part.length <= 0)
            continue;
        if (!pieces.empty() && samePaint(pieces.back(), part))
            pieces.back().length += part.length;
        else
            pieces.push_back(part);
    }
    if (pieces.size() <= 1)
        return ofStyle(piece->style);
    return m_mixed.emplace(runIndex, std::move(pieces)).first->second;
}

int RunShaper::ellipsisPaint() const
{
    const int style = m_pieces.empty() ? -1 : m_pieces.back().style;
    return style < 0 ? static_cast<int>(m_styles.size()) : style;
}

ShapedRunPointer RunShaper::shapeEllipsis(const QString &ellipsis) const
{
    const ResolvedStyle &style = styleAt(m_pieces.empty() ? -1 : m_pieces.back().style);
    const ShapingPiece piece{static_cast<int>(ellipsis.size()), &style.shaping};
    return m_cache->shape(ellipsis, {piece});
}

} // namespace quilvane
