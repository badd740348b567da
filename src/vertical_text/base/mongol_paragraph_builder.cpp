#include "vertical_text/base/mongol_paragraph_builder.h"

#include <QStringList>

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
    PaintPiece paint; // start and length filled in per run
};

ResolvedStyle resolve(const TextStyle &style, double textScaleFactor, const QColor &defaultColor)
{
    ResolvedStyle resolved;
    QFont font = style.toFont(textScaleFactor);
    const double fontPixels = font.pixelSize();
    resolved.shaping.lineHeight = style.height ? std::max(0.0, *style.height * fontPixels) : 0.0;
    resolved.shaping.signature = font.families().join(u',') + u'|'
                                 + QString::number(font.pixelSize()) + u'|'
                                 + QString::number(font.weight()) + u'|'
                                 + QString::number(resolved.shaping.lineHeight);
    resolved.shaping.font = std::move(font);
    resolved.paint.color = style.color.value_or(defaultColor);
    resolved.paint.backgroundColor = style.backgroundColor;
    resolved.paint.underline = style.underline.value_or(false);
    return resolved;
}

bool endsWithBreak(const QString &text)
{
    return text.endsWith(u' ') || text.endsWith(u'\n');
}

bool startsWithBreak(const QString &text)
{
    return text.startsWith(u' ') || text.startsWith(u'\n') || text.startsWith(u"\r\n");
}

// The text a segment adds to its run's shaped text: a line feed (or CR LF) that ends it is never
// shaped.
QStringView shapedPart(const QString &segment)
{
    QStringView view(segment);
    if (view.endsWith(u'\n')) {
        view.chop(1);
        if (view.endsWith(u'\r'))
            view.chop(1);
    }
    return view;
}

bool samePaint(const PaintPiece &a, const PaintPiece &b)
{
    return a.color == b.color && a.backgroundColor == b.backgroundColor
           && a.underline == b.underline;
}

} // namespace

MongolParagraphBuilder::MongolParagraphBuilder(const TextStyle &paragraphStyle,
                                               MongolTextAlign textAlign, double textScaleFactor,
                                               std::optional<int> maxLines,
                                               std::optional<QString> ellipsis)
    : m_paragraphStyle(paragraphStyle), m_textAlign(textAlign),
      m_textScaleFactor(textScaleFactor), m_maxLines(maxLines), m_ellipsis(std::move(ellipsis)),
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
    m_plainText += text;
    const int style = m_styleStack.empty() ? -1 : m_styleStack.back();
    LineBreaker breaker(text);
    while (breaker.moveNext())
        m_rawRuns.push_back({style, breaker.current()});
}

std::unique_ptr<MongolParagraph> MongolParagraphBuilder::build()
{
    std::unique_ptr<MongolParagraph> paragraph(new MongolParagraph());

    // Each distinct style is resolved once: the paragraph style fills what it leaves unset, and
    // its font size is scaled (the paragraph style's own size is already scaled).
    std::vector<ResolvedStyle> resolved;
    resolved.reserve(m_styles.size());
    for (const TextStyle &style : m_styles) {
        TextStyle scaled = style;
        if (scaled.fontSize)
            *scaled.fontSize *= m_textScaleFactor;
        resolved.push_back(resolve(m_paragraphStyle.merge(scaled), 1.0, unsetTextColor));
    }
    const ResolvedStyle unstyled = resolve(m_paragraphStyle, 1.0, defaultTextColor);
    const auto styleAt = [&](int index) -> const ResolvedStyle & {
        return index < 0 ? unstyled : resolved[index];
    };

    // Paint styles of single-style runs are shared by index; the paragraph keeps one list per
    // resolved style (the last one for unstyled text).
    for (const ResolvedStyle &style : resolved)
        paragraph->m_paintStyles.push_back({PaintPiece{0, INT_MAX, style.paint.color,
                                                       style.paint.backgroundColor,
                                                       style.paint.underline}});
    paragraph->m_paintStyles.push_back({PaintPiece{0, INT_MAX, unstyled.paint.color,
                                                   unstyled.paint.backgroundColor,
                                                   unstyled.paint.underline}});
    const int unstyledPaint = static_cast<int>(paragraph->m_paintStyles.size()) - 1;

    QString runText;
    std::vector<ShapingPiece> pieces;
    std::vector<int> pieceStyles;
    int start = 0;
    int end = 0;
    const int rawCount = static_cast<int>(m_rawRuns.size());
    paragraph->m_runs.reserve(rawCount);
    for (int i = 0; i < rawCount; ++i) {
        const RawStyledTextRun &raw = m_rawRuns[i];
        const QStringView shaped = shapedPart(raw.segment.text);
        const ShapingStyle *shaping = &styleAt(raw.style).shaping;
        if (!pieces.empty() && pieceStyles.back() == raw.style) {
            pieces.back().length += static_cast<int>(shaped.size());
        } else {
            pieces.push_back({static_cast<int>(shaped.size()), shaping});
            pieceStyles.push_back(raw.style);
        }
        runText += shaped;
        end += static_cast<int>(raw.segment.text.size());

        const bool last = i + 1 == rawCount;
        const bool nonBreaking = !raw.segment.upright && !endsWithBreak(raw.segment.text) && !last
                                 && !m_rawRuns[i + 1].segment.upright
                                 && !startsWithBreak(m_rawRuns[i + 1].segment.text);
        if (nonBreaking)
            continue;

        // Pieces of one word styled alike but for colour shape as one piece.
        std::vector<ShapingPiece> shapingPieces;
        for (const ShapingPiece &piece : pieces) {
            if (!shapingPieces.empty()
                && shapingPieces.back().style->signature == piece.style->signature)
                shapingPieces.back().length += piece.length;
            else
                shapingPieces.push_back(piece);
        }

        MongolParagraph::TextRun run;
        run.start = start;
        run.end = end;
        run.upright = raw.segment.upright;
        run.shaped = m_cache->shape(runText, shapingPieces);
        if (pieceStyles.size() == 1) {
            run.paintStyle = pieceStyles.front() < 0 ? unstyledPaint : pieceStyles.front();
        } else {
            run.paintStyle = -1;
            std::vector<PaintPiece> paint;
            int pieceStart = 0;
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                PaintPiece piece = styleAt(pieceStyles[p]).paint;
                piece.start = pieceStart;
                piece.length = pieces[p].length;
                pieceStart += piece.length;
                if (!paint.empty() && samePaint(paint.back(), piece))
                    paint.back().length += piece.length;
                else
                    paint.push_back(piece);
            }
            if (paint.size() == 1) {
                run.paintStyle = pieceStyles.front() < 0 ? unstyledPaint : pieceStyles.front();
            } else {
                paragraph->m_mixedPaint.emplace(static_cast<int>(paragraph->m_runs.size()),
                                                std::move(paint));
            }
        }
        paragraph->m_runs.push_back(std::move(run));

        start = end;
        runText.clear();
        pieces.clear();
        pieceStyles.clear();
    }

    if (m_ellipsis) {
        const int lastStyle = m_rawRuns.empty() ? -1 : m_rawRuns.back().style;
        const ResolvedStyle &style = styleAt(lastStyle);
        MongolParagraph::TextRun ellipsis;
        ellipsis.start = -1;
        ellipsis.end = -1;
        ellipsis.upright = false;
        ellipsis.paintStyle = lastStyle < 0 ? unstyledPaint : lastStyle;
        ellipsis.shaped = m_cache->shape(*m_ellipsis, {ShapingPiece{
                                                          static_cast<int>(m_ellipsis->size()),
                                                          &style.shaping}});
        paragraph->m_ellipsis = std::move(ellipsis);
    }

    paragraph->m_text = m_plainText;
    paragraph->m_maxLines = m_maxLines;
    paragraph->m_textAlign = m_textAlign;
    return paragraph;
}

} // namespace quilvane
