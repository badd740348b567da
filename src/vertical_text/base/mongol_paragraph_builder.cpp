#include "vertical_text/base/mongol_paragraph_builder.h"

#include "vertical_text/base/common_affixes.h"

#include "vertical_text/base/line_breaker.h"

#include <algorithm>
#include <climits>

namespace quilvane {

// Which runs of a remembered build are taken over: runs [0, prefixRuns) as they are, runs from
// suffixFrom on shifted by the change in length; [middleStart, middleEnd) of the new text is
// segmented and shaped afresh. Without a suffix (`lazyRest`), everything after the prefix is left
// for the paragraph to shape as it is asked for.
namespace {

// Where the runs of a build end. A build still being shaped adds runs after where its own build
// stopped (coveredEnd), each as a shaping of the whole text gives it, ending where a run ends.
int shapedEndOf(const BuildRecord &record)
{
    const RunList &runs = *record.runs;
    return runs.empty() ? record.coveredEnd : std::max(record.coveredEnd, runs.back().end);
}

bool isPartial(const BuildRecord &record)
{
    return shapedEndOf(record) < record.text.size();
}

} // namespace

struct MongolParagraphBuilder::ReusePlan {
    std::shared_ptr<const BuildRecord> record;
    int prefixRuns = 0;
    int suffixFrom = 0;
    int middleStart = 0;
    int middleEnd = 0;
    bool lazyRest = false;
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

void MongolParagraphBuilder::setEarlierBuild(std::shared_ptr<const BuildRecord> record,
                                             std::optional<TextChange> change)
{
    m_earlierBuild = std::move(record);
    m_change = change;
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
    m_pieces.push_back(
        {static_cast<int>(m_plainText.size()), static_cast<int>(text.size()), style});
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

// The change the text went through, when it was given and fits both lengths; else found by
// comparing the texts.
std::pair<int, int> MongolParagraphBuilder::unchangedEnds(const QString &oldText) const
{
    const int oldLength = static_cast<int>(oldText.size());
    const int newLength = static_cast<int>(m_plainText.size());
    if (const std::optional<TextChange> &change = m_change;
        change && change->start >= 0 && change->removedLength >= 0
        && change->start + change->removedLength <= oldLength
        && oldLength - change->removedLength + change->insertedLength == newLength) {
        const int suffix = oldLength - change->start - change->removedLength;
        Q_ASSERT(QStringView(oldText).first(change->start)
                 == QStringView(m_plainText).first(change->start));
        Q_ASSERT(QStringView(oldText).last(suffix) == QStringView(m_plainText).last(suffix));
        return {change->start, suffix};
    }
    const int prefix = static_cast<int>(commonPrefixLength(oldText, m_plainText));
    const int suffix = static_cast<int>(commonSuffixLength(
        QStringView(oldText).sliced(prefix), QStringView(m_plainText).sliced(prefix)));
    return {prefix, suffix};
}

MongolParagraphBuilder::ReusePlan MongolParagraphBuilder::planReuse() const
{
    ReusePlan best;
    int bestReused = 0;
    const int newLength = static_cast<int>(m_plainText.size());
    if (const std::shared_ptr<const BuildRecord> &record = m_earlierBuild) {
        if (record->textScaleFactor != m_options.textScaleFactor
            || !(record->paragraphStyle == m_paragraphStyle) || shapedEndOf(*record) == 0)
            return best;
        const QString &oldText = record->text;
        const int oldLength = static_cast<int>(oldText.size());
        const auto [prefix, suffix] = unchangedEnds(oldText);
        // Of a build that was still being shaped, the runs it has so far are taken over; after
        // them a lazy build shapes on as the paragraph gets there. A build shaped at once takes
        // over only the runs at the start.
        const int shapedEnd = shapedEndOf(*record);
        const bool suffixUsable =
            shapedEnd >= oldLength || (!m_options.maxLines && !m_options.ellipsis);
        const int prefixLimit = std::min({prefix, piecePrefixLimit(*record), shapedEnd});
        const int suffixLimit = suffixUsable ? std::min(suffix, pieceSuffixLimit(*record)) : 0;

        // A run is taken over only when the run after it (before it, at the end) lies in the
        // unchanged part too: that run's first cluster decides where this one ends.
        const RunList &runs = *record->runs;
        const int runCount = static_cast<int>(runs.size());
        const auto endsBefore =
            std::lower_bound(runs.begin(), runs.end(), prefixLimit,
                             [](const BuiltRun &run, int limit) { return run.end < limit; });
        const int prefixRuns = std::max(0, static_cast<int>(endsBefore - runs.begin()) - 1);
        const auto startsAfter =
            std::upper_bound(runs.begin(), runs.end(), oldLength - suffixLimit,
                             [](int limit, const BuiltRun &run) { return limit < run.start; });
        const int suffixFrom = std::min(runCount, static_cast<int>(startsAfter - runs.begin()) + 1);
        if (suffixFrom < prefixRuns)
            return best;
        ReusePlan plan{
            record, prefixRuns, suffixFrom, prefixRuns > 0 ? runs[prefixRuns - 1].end : 0,
            (suffixFrom < runCount ? runs[suffixFrom].start : oldLength) + (newLength - oldLength)};
        // A long stretch to shape afresh (a whole text replaced) is left to the paragraph too;
        // the runs after it come from the cache as it gets there.
        if (!suffixUsable || plan.middleEnd - plan.middleStart >= m_lazyShaping.threshold) {
            plan.suffixFrom = runCount;
            plan.middleEnd = plan.middleStart;
            plan.lazyRest = true;
        }
        const int reused = prefixRuns + (runCount - plan.suffixFrom);
        if (plan.middleEnd >= plan.middleStart && reused > bestReused) {
            best = plan;
            bestReused = reused;
        }
    }
    return best;
}

// ---- Building

// Takes over the runs of the plan's record and shapes the middle; returns where the runs end (the
// text's length unless the rest is left lazy).
int MongolParagraphBuilder::buildFromPlan(const ReusePlan &plan, RunShaper &shaper,
                                          RunList &runs) const
{
    const RunList &oldRuns = *plan.record->runs;
    const int length = shaper.length();
    runs.assignPrefix(oldRuns, static_cast<std::size_t>(plan.prefixRuns));
    // Everything after the prefix shaped afresh: at once where the line count is limited (the
    // ellipsis needs the whole), else left for the paragraph to shape as it gets there.
    const auto shapeRest = [&] {
        if (!m_options.maxLines && !m_options.ellipsis)
            return plan.middleStart;
        shaper.shapeRange(plan.middleStart, length, std::nullopt, runs);
        return length;
    };
    if (plan.lazyRest)
        return shapeRest();
    std::optional<RunShaper::NextRun> next;
    if (plan.suffixFrom < static_cast<int>(oldRuns.size())) {
        next = RunShaper::NextRun{
            oldRuns[plan.suffixFrom].upright,
            LineBreaker::startsWithBreak(QStringView(m_plainText).sliced(plan.middleEnd))};
    }
    if (!shaper.shapeRange(plan.middleStart, plan.middleEnd, next, runs)) {
        // The edit moved where the runs after it end (inside a long word cut into pieces): the
        // runs before it still hold, and the rest is shaped afresh as the paragraph gets there.
        runs.shrink(static_cast<std::size_t>(plan.prefixRuns));
        return shapeRest();
    }
    const int shift = length - static_cast<int>(plan.record->text.size());
    const int suffixLength = length - plan.middleEnd;
    if (!m_options.maxLines && !m_options.ellipsis
        && (suffixLength >= m_lazyShaping.threshold || isPartial(*plan.record))) {
        // A long suffix, or the runs a build still being shaped has, are taken over as the
        // paragraph gets there.
        shaper.setTail(plan.record, static_cast<std::size_t>(plan.suffixFrom), shift);
        return plan.middleEnd;
    }
    const std::size_t firstSuffix = runs.size();
    for (auto run = oldRuns.begin() + plan.suffixFrom; run != oldRuns.end(); ++run) {
        runs.push_back(*run);
        runs.back().start += shift;
        runs.back().end += shift;
    }
    RunShaper::refreshBreaksAfter(m_plainText, runs, firstSuffix);
    return length;
}

std::shared_ptr<BuildRecord> MongolParagraphBuilder::recordOf(std::shared_ptr<const RunList> runs,
                                                              int coveredEnd) const
{
    auto record = std::make_shared<BuildRecord>();
    record->paragraphStyle = m_paragraphStyle;
    record->textScaleFactor = m_options.textScaleFactor;
    record->text = m_plainText;
    record->pieces.reserve(m_pieces.size());
    for (const AddedText &piece : m_pieces) {
        record->pieces.push_back(
            {piece.start, piece.length,
             piece.style < 0 ? std::nullopt : std::optional<TextStyle>(m_styles[piece.style])});
    }
    record->runs = std::move(runs);
    record->coveredEnd = coveredEnd;
    return record;
}

std::unique_ptr<MongolParagraph> MongolParagraphBuilder::build()
{
    std::unique_ptr<MongolParagraph> paragraph(new MongolParagraph());
    auto shaper = std::make_shared<RunShaper>(m_plainText, m_pieces, m_styles, m_paragraphStyle,
                                              m_options.textScaleFactor, m_cache);
    const int length = shaper->length();
    const bool mayBeLazy = !m_options.maxLines && !m_options.ellipsis;
    shaper->setLineFeedsPerRun(mayBeLazy ? m_lineFeedsPerRun : 1);

    RunList &runs = paragraph->m_runs;
    const ReusePlan plan = planReuse();
    int covered = -1;
    if (plan.record) {
        covered = buildFromPlan(plan, *shaper, runs);
        if (covered >= 0 && plan.record->lines && plan.prefixRuns > 0)
            paragraph->m_inheritedLines =
                MongolParagraph::InheritedLines{plan.record->lines, plan.prefixRuns};
    }
    if (covered < 0) {
        if (mayBeLazy && length >= m_lazyShaping.threshold) {
            covered = 0;
        } else {
            shaper->shapeRange(0, length, std::nullopt, runs);
            covered = length;
        }
    }

    if (const std::optional<QString> &ellipsis = m_options.ellipsis) {
        BuiltRun run;
        run.start = run.end = -1;
        run.shaped = shaper->shapeEllipsis(*ellipsis);
        run.length = run.visibleLength = run.shaped->length();
        run.thickness = run.shaped->thickness();
        paragraph->m_ellipsis = std::move(run);
    }
    paragraph->m_ellipsisPaint = shaper->ellipsisPaint();
    paragraph->m_paint = shaper->paint();

    paragraph->m_text = m_plainText;
    paragraph->m_options = m_options;
    auto record = recordOf(paragraph->m_sharedRuns, covered);
    record->lines = paragraph->m_sharedLines;
    paragraph->m_buildRecord = std::move(record);
    if (covered < length) {
        paragraph->m_shaper = std::move(shaper);
        paragraph->m_coveredEnd = covered;
        paragraph->m_shapingStretch = m_lazyShaping.stretch;
    }
    return paragraph;
}

} // namespace quilvane
