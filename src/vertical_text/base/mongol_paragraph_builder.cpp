#include "vertical_text/base/mongol_paragraph_builder.h"

#include "vertical_text/base/bundled_font.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <cmath>

namespace quilvane {

namespace {

// What text added without any style is painted with.
const QColor defaultTextColor = QColor::fromRgba(0xFFFFFFFF);
// What styled text that sets no colour is painted with.
const QColor unsetTextColor = QColor::fromRgba(0xFF000000);

// A run style ready for building: how it shapes and how it paints.
struct ResolvedStyle {
    ShapingStyle shaping;
    ShapingStyle emojiShaping; // the same, with the colour-emoji families among the fallbacks
    PaintPiece paint; // start and length filled in per run
};

ResolvedStyle resolve(const TextStyle &style, const QColor &defaultColor)
{
    ResolvedStyle resolved;
    QFont font = style.toFont();
    const double fontPixels = font.pixelSize();
    resolved.shaping.lineHeight = style.height ? std::max(0.0, *style.height * fontPixels) : 0.0;
    resolved.shaping.signature = font.families().join(u',') + u'|'
                                 + QString::number(font.pixelSize()) + u'|'
                                 + QString::number(font.weight()) + u'|'
                                 + QString::number(resolved.shaping.lineHeight);
    resolved.emojiShaping = resolved.shaping;
    resolved.emojiShaping.font = font;
    resolved.emojiShaping.font.setFamilies(withColourEmoji(font.families()));
    resolved.emojiShaping.signature += QStringLiteral("|emoji");
    resolved.shaping.font = std::move(font);
    resolved.paint.color = style.color.value_or(defaultColor);
    resolved.paint.backgroundColor = style.backgroundColor;
    resolved.paint.underline = style.underline.value_or(false);
    return resolved;
}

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

// One segment of the text, as LineBreaker cut it.
struct Segment {
    int start = 0;
    int end = 0;
    int style = -1;
    bool upright = false;
};

} // namespace

// Every style of the builder resolved once, plus the style of unstyled text.
struct MongolParagraphBuilder::Resolved {
    std::vector<ResolvedStyle> styles;
    ResolvedStyle unstyled;
    const ResolvedStyle &at(int index) const { return index < 0 ? unstyled : styles[index]; }
};

// The segment that follows a range being segmented, when runs taken over follow it.
struct MongolParagraphBuilder::NextSegment {
    bool upright = false;
    bool startsWithBreak = false;
};

// Which runs of a remembered build are taken over: runs [0, prefixRuns) as they are, runs from
// suffixFrom on shifted by the change in length; [middleStart, middleEnd) of the new text is
// segmented and shaped afresh.
struct MongolParagraphBuilder::ReusePlan {
    const BuildRecord *record = nullptr;
    int prefixRuns = 0;
    int suffixFrom = 0;
    int middleStart = 0;
    int middleEnd = 0;
};

MongolParagraphBuilder::MongolParagraphBuilder(const TextStyle &paragraphStyle,
                                               MongolParagraphOptions options)
    : m_paragraphStyle(paragraphStyle), m_options(std::move(options)),
      m_cache(ShapedRunCache::shared())
{
}

MongolParagraphBuilder::~MongolParagraphBuilder() = default;

void MongolParagraphBuilder::setShapedRunCache(std::shared_ptr<ShapedRunCache> cache)
{
    m_cache = cache ? std::move(cache) : ShapedRunCache::shared();
}

int MongolParagraphBuilder::internStyle(const TextStyle &style)
{
    const auto found = std::find(m_styles.begin(), m_styles.end(), style);
    if (found != m_styles.end())
        return static_cast<int>(found - m_styles.begin());
    m_styles.push_back(style);
    return static_cast<int>(m_styles.size()) - 1;
}

void MongolParagraphBuilder::pushStyle(const TextStyle &style)
{
    if (m_styleStack.empty())
        m_styleStack.push_back(internStyle(style));
    else
        m_styleStack.push_back(internStyle(m_styles[m_styleStack.back()].merge(style)));
}

void MongolParagraphBuilder::pop()
{
    if (!m_styleStack.empty())
        m_styleStack.pop_back();
}

void MongolParagraphBuilder::addText(const QString &text)
{
    if (text.isEmpty())
        return;
    // Segmenting waits for build(): parts that an earlier build already segmented are skipped.
    const int style = m_styleStack.empty() ? -1 : m_styleStack.back();
    m_pieces.push_back({static_cast<int>(m_plainText.size()), static_cast<int>(text.size()), style});
    m_plainText += text;
}

// ---- Taking over runs of an earlier build

bool MongolParagraphBuilder::sameStyle(const std::optional<TextStyle> &recorded, int style) const
{
    if (style < 0)
        return !recorded.has_value();
    return recorded.has_value() && *recorded == m_styles[style];
}

// The offset up to which the added texts and their styles are the same in both builds.
int MongolParagraphBuilder::piecePrefixLimit(const BuildRecord &record) const
{
    const std::size_t count = std::min(record.pieces.size(), m_pieces.size());
    for (std::size_t i = 0; i < count; ++i) {
        const BuildRecord::Piece &old = record.pieces[i];
        const AddedText &now = m_pieces[i];
        if (old.start != now.start || !sameStyle(old.style, now.style))
            return std::min(old.start, now.start);
        if (old.length != now.length)
            return std::min(old.start + old.length, now.start + now.length);
    }
    return INT_MAX;
}

// The distance from the text end up to which the added texts and their styles are the same.
int MongolParagraphBuilder::pieceSuffixLimit(const BuildRecord &record) const
{
    const int oldLength = static_cast<int>(record.text.size());
    const int newLength = static_cast<int>(m_plainText.size());
    const std::size_t count = std::min(record.pieces.size(), m_pieces.size());
    for (std::size_t i = 1; i <= count; ++i) {
        const BuildRecord::Piece &old = record.pieces[record.pieces.size() - i];
        const AddedText &now = m_pieces[m_pieces.size() - i];
        const int oldEnd = oldLength - (old.start + old.length);
        const int newEnd = newLength - now.end();
        if (oldEnd != newEnd || !sameStyle(old.style, now.style))
            return std::min(oldEnd, newEnd);
        if (oldLength - old.start != newLength - now.start)
            return std::min(oldLength - old.start, newLength - now.start);
    }
    return INT_MAX;
}

MongolParagraphBuilder::ReusePlan MongolParagraphBuilder::planReuse() const
{
    ReusePlan best;
    int bestReused = 0;
    const int newLength = static_cast<int>(m_plainText.size());
    for (const auto &record : m_cache->recentBuilds()) {
        if (record->textScaleFactor != m_options.textScaleFactor
            || !(record->paragraphStyle == m_paragraphStyle) || record->runs.empty())
            continue;
        const QString &oldText = record->text;
        const int oldLength = static_cast<int>(oldText.size());
        const int common = std::min(oldLength, newLength);
        const char16_t *oldData = reinterpret_cast<const char16_t *>(oldText.constData());
        const char16_t *newData = reinterpret_cast<const char16_t *>(m_plainText.constData());
        const int prefix =
            static_cast<int>(std::mismatch(oldData, oldData + common, newData).first - oldData);
        int suffix = 0;
        while (suffix < common - prefix
               && oldData[oldLength - 1 - suffix] == newData[newLength - 1 - suffix])
            ++suffix;
        const int prefixLimit = std::min(prefix, piecePrefixLimit(*record));
        const int suffixLimit = std::min(suffix, pieceSuffixLimit(*record));

        // A run is taken over only when the run after it (before it, at the end) lies in the
        // unchanged part too: that run's first cluster decides where this one ends.
        const std::vector<BuiltRun> &runs = record->runs;
        const int runCount = static_cast<int>(runs.size());
        const auto endsBefore = std::lower_bound(
            runs.begin(), runs.end(), prefixLimit,
            [](const BuiltRun &run, int limit) { return run.end < limit; });
        const int prefixRuns = std::max(0, static_cast<int>(endsBefore - runs.begin()) - 1);
        const auto startsAfter = std::upper_bound(
            runs.begin(), runs.end(), oldLength - suffixLimit,
            [](int limit, const BuiltRun &run) { return limit < run.start; });
        const int suffixFrom =
            std::min(runCount, static_cast<int>(startsAfter - runs.begin()) + 1);
        if (suffixFrom < prefixRuns)
            continue;
        ReusePlan plan{record.get(), prefixRuns, suffixFrom,
                       prefixRuns > 0 ? runs[prefixRuns - 1].end : 0,
                       (suffixFrom < runCount ? runs[suffixFrom].start : oldLength)
                           + (newLength - oldLength)};
        const int reused = prefixRuns + (runCount - suffixFrom);
        if (plan.middleEnd >= plan.middleStart && reused > bestReused) {
            best = plan;
            bestReused = reused;
        }
    }
    return best;
}

// ---- Segmenting and shaping

// Segments [from, to) of the plain text and appends its shaped runs. When `next` describes a
// segment that follows (a run taken over), the range must end where a run ends; if it does not,
// nothing is appended and the answer is false.
bool MongolParagraphBuilder::shapeRange(int from, int to, const std::optional<NextSegment> &next,
                                        const Resolved &resolved,
                                        std::vector<BuiltRun> &runs) const
{
    if (next && to < m_plainText.size()) {
        // The range must end on a cluster boundary of the whole text.
        const int windowEnd = std::min(static_cast<int>(m_plainText.size()), to + 32);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                                   QStringView(m_plainText).sliced(from, windowEnd - from));
        finder.setPosition(to - from);
        if (!finder.isAtBoundary())
            return false;
    }

    std::vector<Segment> segments;
    auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), from,
                                  [](int offset, const AddedText &p) { return offset < p.end(); });
    for (; piece != m_pieces.end() && piece->start < to; ++piece) {
        const int start = std::max(from, piece->start);
        const int end = std::min(to, piece->end());
        LineBreaker breaker(m_plainText.mid(start, end - start));
        int position = start;
        while (breaker.moveNext()) {
            const RotatableString &segment = breaker.current();
            const int length = static_cast<int>(segment.text.size());
            segments.push_back({position, position + length, piece->style, segment.upright});
            position += length;
        }
    }

    const auto text = [this](const Segment &s) {
        return QStringView(m_plainText).sliced(s.start, s.end - s.start);
    };
    const auto endsWithBreak = [&](const Segment &s) {
        return LineBreaker::trailingBreakLength(text(s)) > 0;
    };
    const auto startsWithBreak = [&](const Segment &s) {
        return LineBreaker::startsWithBreak(text(s));
    };

    const std::size_t firstNew = runs.size();
    std::vector<ShapingPiece> pieces;
    int runStart = from;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment &segment = segments[i];
        const ResolvedStyle &style = resolved.at(segment.style);
        const bool emoji = segment.upright
                           && LineBreaker::isEmojiCluster(QStringView(m_plainText).sliced(
                               segment.start, segment.end - segment.start));
        const ShapingStyle *shaping = emoji ? &style.emojiShaping : &style.shaping;
        const int length = segment.end - segment.start;
        // Pieces of one word that differ only in colour shape as one piece.
        if (!pieces.empty() && pieces.back().style->signature == shaping->signature)
            pieces.back().length += length;
        else
            pieces.push_back({length, shaping});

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
        const int unshaped = lineBreakLength(m_plainText, runStart, segment.end);
        pieces.back().length -= unshaped;
        const QString shapedText = m_plainText.mid(runStart, segment.end - runStart - unshaped);
        runs.push_back({runStart, segment.end, segment.upright, m_cache->shape(shapedText, pieces)});
        runStart = segment.end;
        pieces.clear();
    }
    return true;
}

// ---- Paint

void MongolParagraphBuilder::assignPaint(MongolParagraph &paragraph,
                                         const Resolved &resolved) const
{
    // One paint list per style (the last for unstyled text); single-style runs share them.
    for (const ResolvedStyle &style : resolved.styles) {
        PaintPiece whole = style.paint;
        whole.start = 0;
        whole.length = INT_MAX;
        paragraph.m_paintStyles.push_back({whole});
    }
    PaintPiece unstyled = resolved.unstyled.paint;
    unstyled.start = 0;
    unstyled.length = INT_MAX;
    paragraph.m_paintStyles.push_back({unstyled});
    const int unstyledPaint = static_cast<int>(paragraph.m_paintStyles.size()) - 1;
    const auto paintIndex = [&](int style) { return style < 0 ? unstyledPaint : style; };

    const std::vector<BuiltRun> &runs = paragraph.m_runs;
    paragraph.m_runPaint.resize(runs.size());
    auto piece = m_pieces.begin();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const BuiltRun &run = runs[r];
        while (piece != m_pieces.end() && piece->end() <= run.start)
            ++piece;
        if (piece == m_pieces.end())
            break;
        if (piece->end() >= run.end) {
            paragraph.m_runPaint[r] = paintIndex(piece->style);
            continue;
        }
        const int shapedEnd = run.end - lineBreakLength(m_plainText, run.start, run.end);
        std::vector<PaintPiece> paint;
        for (auto p = piece; p != m_pieces.end() && p->start < shapedEnd; ++p) {
            PaintPiece part = resolved.at(p->style).paint;
            part.start = std::max(p->start, run.start) - run.start;
            part.length = std::min(p->end(), shapedEnd) - run.start - part.start;
            if (part.length <= 0)
                continue;
            if (!paint.empty() && samePaint(paint.back(), part))
                paint.back().length += part.length;
            else
                paint.push_back(part);
        }
        if (paint.size() <= 1) {
            paragraph.m_runPaint[r] = paintIndex(piece->style);
        } else {
            paragraph.m_runPaint[r] = -1;
            paragraph.m_mixedPaint.emplace(static_cast<int>(r), std::move(paint));
        }
    }
    if (paragraph.m_ellipsis)
        paragraph.m_ellipsisPaint = paintIndex(m_pieces.empty() ? -1 : m_pieces.back().style);
}

void MongolParagraphBuilder::rememberBuild(const MongolParagraph &paragraph,
                                           const BuildRecord *derivedFrom) const
{
    auto record = std::make_shared<BuildRecord>();
    record->paragraphStyle = m_paragraphStyle;
    record->textScaleFactor = m_options.textScaleFactor;
    record->text = m_plainText;
    record->pieces.reserve(m_pieces.size());
    for (const AddedText &piece : m_pieces) {
        record->pieces.push_back({piece.start, piece.length,
                                  piece.style < 0 ? std::nullopt
                                                  : std::optional<TextStyle>(m_styles[piece.style])});
    }
    record->runs = paragraph.m_runs;
    m_cache->rememberBuild(std::move(record), derivedFrom);
}

// ---- Building

std::unique_ptr<MongolParagraph> MongolParagraphBuilder::build()
{
    std::unique_ptr<MongolParagraph> paragraph(new MongolParagraph());

    // Each distinct style is resolved once: the paragraph style fills what it leaves unset, and
    // its font size is scaled (the paragraph style's own size is already scaled).
    Resolved resolved;
    resolved.styles.reserve(m_styles.size());
    for (const TextStyle &style : m_styles) {
        TextStyle scaled = style;
        if (scaled.fontSize)
            *scaled.fontSize *= m_options.textScaleFactor;
        resolved.styles.push_back(resolve(m_paragraphStyle.merge(scaled), unsetTextColor));
    }
    resolved.unstyled = resolve(m_paragraphStyle, defaultTextColor);

    std::vector<BuiltRun> &runs = paragraph->m_runs;
    const int length = static_cast<int>(m_plainText.size());
    bool built = false;
    const ReusePlan plan = planReuse();
    if (plan.record) {
        const std::vector<BuiltRun> &oldRuns = plan.record->runs;
        runs.reserve(oldRuns.size() + 16);
        runs.assign(oldRuns.begin(), oldRuns.begin() + plan.prefixRuns);
        std::optional<NextSegment> next;
        if (plan.suffixFrom < static_cast<int>(oldRuns.size())) {
            next = NextSegment{oldRuns[plan.suffixFrom].upright,
                               LineBreaker::startsWithBreak(
                                   QStringView(m_plainText).sliced(plan.middleEnd))};
        }
        if (shapeRange(plan.middleStart, plan.middleEnd, next, resolved, runs)) {
            const int shift = length - static_cast<int>(plan.record->text.size());
            for (auto run = oldRuns.begin() + plan.suffixFrom; run != oldRuns.end(); ++run) {
                runs.push_back(*run);
                runs.back().start += shift;
                runs.back().end += shift;
            }
            built = true;
        } else {
            runs.clear();
        }
    }
    if (!built)
        shapeRange(0, length, std::nullopt, resolved, runs);

    if (const std::optional<QString> &ellipsis = m_options.ellipsis) {
        const ResolvedStyle &style = resolved.at(m_pieces.empty() ? -1 : m_pieces.back().style);
        const ShapingPiece piece{static_cast<int>(ellipsis->size()), &style.shaping};
        paragraph->m_ellipsis = BuiltRun{-1, -1, false, m_cache->shape(*ellipsis, {piece})};
    }
    assignPaint(*paragraph, resolved);

    paragraph->m_text = m_plainText;
    paragraph->m_options = m_options;
    rememberBuild(*paragraph, built ? plan.record : nullptr);
    return paragraph;
}

} // namespace quilvane
