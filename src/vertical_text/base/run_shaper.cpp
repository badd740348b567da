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

} // namespace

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
        LineBreaker breaker(m_text.mid(start, end - start));
        int position = start;
        while (breaker.moveNext()) {
            const RotatableString &segment = breaker.current();
            const int length = static_cast<int>(segment.text.size());
            segments.push_back({position, position + length, piece->style, segment.upright});
            position += length;
        }
    }
}

bool RunShaper::shapeRange(int from, int to, const std::optional<NextRun> &next,
                           std::vector<BuiltRun> &runs) const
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
        const ResolvedStyle &style = styleAt(segment.style);
        const bool emoji = segment.upright && LineBreaker::isEmojiCluster(text(segment));
        const ShapingStyle *shaping = emoji ? &style.emojiShaping : &style.shaping;
        // Pieces of one word that differ only in colour shape as one piece.
        if (!pieces.empty() && pieces.back().style->signature == shaping->signature)
            pieces.back().length += segment.end - segment.start;
        else
            pieces.push_back({segment.end - segment.start, shaping});

        bool nonBreaking = !segment.upright && !endsWithBreak(segment);
        if (i + 1 < segments.size()) {
            nonBreaking = nonBreaking && !segments[i + 1].upright
                          && !startsWithBreak(segments[i + 1]);
        } else if (next) {
            if (nonBreaking && !next->upright && !next->startsWithBreak) {
                runs.resize(firstNew);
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
        requests.push_back({m_text.mid(runStart, segment.end - runStart - unshaped),
                            std::move(pieces)});
        runs.push_back({runStart, segment.end, segment.upright, nullptr});
        runStart = segment.end;
        pieces.clear();
    }
    std::vector<std::shared_ptr<const ShapedRun>> shaped = m_cache->shapeMany(requests);
    for (std::size_t i = 0; i < shaped.size(); ++i)
        runs[firstNew + i].shaped = std::move(shaped[i]);
    return true;
}

int RunShaper::shapeAhead(int from, int length, std::vector<BuiltRun> &runs) const
{
    // Stop after a space or line feed that a letter follows: a run always ends there and the
    // cutting of the text after it does not depend on what came before, so the runs are those of
    // the whole text.
    int to = from + std::max(1, length);
    while (to < m_text.size()) {
        const QChar before = m_text.at(to - 1);
        if ((before == u' ' || before == u'\n') && startsCleanCluster(m_text.at(to)))
            break;
        ++to;
    }
    to = std::min(to, this->length());
    shapeRange(from, to, std::nullopt, runs);
    return to;
}

void RunShaper::startPaint(RunPaint &paint) const
{
    // One paint list per style, the last for unstyled text; single-style runs share them.
    paint.styles.clear();
    for (const ResolvedStyle &style : m_styles) {
        PaintPiece whole = style.paint;
        whole.start = 0;
        whole.length = INT_MAX;
        paint.styles.push_back({whole});
    }
    PaintPiece unstyled = m_unstyled->paint;
    unstyled.start = 0;
    unstyled.length = INT_MAX;
    paint.styles.push_back({unstyled});
}

void RunShaper::paintRuns(const std::vector<BuiltRun> &runs, std::size_t firstRun,
                          RunPaint &paint) const
{
    const int unstyledPaint = static_cast<int>(m_styles.size());
    const auto paintIndex = [&](int style) { return style < 0 ? unstyledPaint : style; };
    paint.ofRun.resize(runs.size(), unstyledPaint);
    if (firstRun >= runs.size())
        return;
    auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), runs[firstRun].start,
                                  [](int offset, const AddedText &p) { return offset < p.end(); });
    for (std::size_t r = firstRun; r < runs.size(); ++r) {
        const BuiltRun &run = runs[r];
        while (piece != m_pieces.end() && piece->end() <= run.start)
            ++piece;
        if (piece == m_pieces.end())
            break;
        if (piece->end() >= run.end) {
            paint.ofRun[r] = paintIndex(piece->style);
            continue;
        }
        const int shapedEnd = run.end - lineBreakLength(m_text, run.start, run.end);
        std::vector<PaintPiece> pieces;
        for (auto p = piece; p != m_pieces.end() && p->start < shapedEnd; ++p) {
            PaintPiece part = styleAt(p->style).paint;
            part.start = std::max(p->start, run.start) - run.start;
            part.length = std::min(p->end(), shapedEnd) - run.start - part.start;
            if (part.length <= 0)
                continue;
            if (!pieces.empty() && samePaint(pieces.back(), part))
                pieces.back().length += part.length;
            else
                pieces.push_back(part);
        }
        if (pieces.size() <= 1) {
            paint.ofRun[r] = paintIndex(piece->style);
        } else {
            paint.ofRun[r] = -1;
            paint.mixed.emplace(static_cast<int>(r), std::move(pieces));
        }
    }
}

int RunShaper::ellipsisPaint() const
{
    const int style = m_pieces.empty() ? -1 : m_pieces.back().style;
    return style < 0 ? static_cast<int>(m_styles.size()) : style;
}

std::shared_ptr<const ShapedRun> RunShaper::shapeEllipsis(const QString &ellipsis) const
{
    const ResolvedStyle &style = styleAt(m_pieces.empty() ? -1 : m_pieces.back().style);
    const ShapingPiece piece{static_cast<int>(ellipsis.size()), &style.shaping};
    return m_cache->shape(ellipsis, {piece});
}

} // namespace quilvane
