/*
 * Keeps search matches beside the editing text and turns them into either styled spans or
 * background highlight ranges. Callers store matches and the current index with updateMatches, or
 * drop them with clearMatches, and set colours first with setHighlightColors. The views then read
 * highlightSegments, buildTextSpan or highlights. Each of these three walks the matches through
 * forEachShownMatch, so stale, overlapping or malformed matches are skipped the same way
 * everywhere.
 */
#include "providers/highlight_text_editing_controller.h"

#include "vertical_text/base/text_span.h"
#include "vertical_text/base/text_style.h"

#include <QColor>

namespace quilvane {

HighlightTextEditingController::HighlightTextEditingController(const QString &text, QObject *parent)
    : TextEditingController(text, parent)
{
}

void HighlightTextEditingController::updateMatches(const QList<SearchMatch> &matches,
                                                   int currentMatchIndex)
{
    // QList equality compares every match, so an identical search result with the same current
    // index sends no notification.
    if (matches == m_matches && currentMatchIndex == m_currentMatchIndex)
        return;
    m_matches = matches;
    m_currentMatchIndex = currentMatchIndex;
    notifyHighlightsChanged();
}

void HighlightTextEditingController::clearMatches()
{
    updateMatches({}, -1);
}

void HighlightTextEditingController::setHighlightColors(quint32 highlightColor,
                                                        std::optional<quint32> textColor)
{
    m_highlightColor = highlightColor;
    // The current-match colour is reset to its fixed value here, so only the other matches follow
    // the caller's colour.
    m_currentMatchColor = searchHighlight::currentMatch;
    m_textColor = textColor;
}

template <typename Visit>
qsizetype HighlightTextEditingController::forEachShownMatch(Visit visit) const
{
    const qsizetype length = text().size();
    qsizetype pos = 0;
    for (qsizetype i = 0; i < m_matches.size(); ++i) {
        const SearchMatch &match = m_matches[i];
        // Stale (beyond the text), overlapping (starting inside an earlier match) or malformed.
        if (match.start > length || match.end > length || match.start < pos
            || match.end < match.start)
            continue;
        // The current flag is tested against the index in m_matches, so a current match that is
        // skipped leaves no match drawn as current.
        visit(pos, match, i == m_currentMatchIndex);
        // An empty match (start equal to end) is still visited and moves pos.
        pos = match.end;
    }
    // In the example this returns 9.
    return pos;
}

std::vector<HighlightSegment> HighlightTextEditingController::highlightSegments() const
{
    using Kind = HighlightSegment::Kind;
    std::vector<HighlightSegment> segments;
    auto add = [&segments](qsizetype start, qsizetype end, Kind kind) {
        // Empty pieces are dropped, so adjacent matches or a match at 0 add no plain segment of
        // length zero.
        if (start < end)
            segments.push_back({int(start), int(end), kind});
    };
    const qsizetype pos =
        forEachShownMatch([&](qsizetype from, const SearchMatch &match, bool current) {
            add(from, match.start, Kind::plain);
            add(match.start, match.end, current ? Kind::currentMatch : Kind::match);
        });
    // In the example the segments are plain 0–2, match 2–4, plain 4–7, match 7–9 and plain 9–10.
    add(pos, text().size(), Kind::plain);
    return segments;
}

// Asked after every keystroke while matches show: the matches alone, not the pieces between.
std::vector<TextHighlight> HighlightTextEditingController::highlights() const
{
    std::vector<TextHighlight> result;
    if (m_matches.isEmpty())
        return result;
    result.reserve(std::size_t(m_matches.size()));
    const QColor match = QColor::fromRgba(m_highlightColor);
    const QColor current = QColor::fromRgba(m_currentMatchColor);
    forEachShownMatch([&](qsizetype, const SearchMatch &shown, bool isCurrent) {
        // Zero-length matches would paint nothing, so they are left out.
        if (shown.start < shown.end)
            result.push_back({{int(shown.start), int(shown.end)}, isCurrent ? current : match});
    });
    return result;
}

TextSpan HighlightTextEditingController::buildTextSpan(const TextStyle &style,
                                                       bool withComposing) const
{
    const QString &fullText = text();
    if (m_matches.isEmpty()) {
        const TextRange range = composing();
        // The composing range is drawn only when it is valid, normalized and ends within the text;
        // otherwise the text is one plain span.
        const bool showComposing = withComposing && range.isValid() && range.isNormalized()
                                   && range.end <= fullText.size();
        if (!showComposing)
            return TextSpan{fullText, style, {}};
        TextStyle underlined = style;
        underlined.underline = true;
        // The root carries the style and no text, and the children give the text before, inside
        // and after the range, so only the middle child needs its own style.
        return TextSpan{std::nullopt,
                        style,
                        {TextSpan{range.textBefore(fullText), std::nullopt, {}},
                         TextSpan{range.textInside(fullText), underlined, {}},
                         TextSpan{range.textAfter(fullText), std::nullopt, {}}}};
    }

    TextStyle matchStyle = style;
    matchStyle.backgroundColor = QColor::fromRgba(m_highlightColor);
    // Without a stored text colour, matches keep the colour of the style.
    if (m_textColor)
        matchStyle.color = QColor::fromRgba(*m_textColor);
    TextStyle currentStyle = style;
    currentStyle.backgroundColor = QColor::fromRgba(m_currentMatchColor);
    currentStyle.color = QColor(Qt::white);
    currentStyle.fontWeight = 700;

    TextSpan root{std::nullopt, style, {}};
    for (const HighlightSegment &segment : highlightSegments()) {
        const QString piece = fullText.mid(segment.start, segment.end - segment.start);
        switch (segment.kind) {
        case HighlightSegment::Kind::plain:
            root.children.push_back({piece, style, {}});
            break;
        case HighlightSegment::Kind::match:
            root.children.push_back({piece, matchStyle, {}});
            break;
        case HighlightSegment::Kind::currentMatch:
            root.children.push_back({piece, currentStyle, {}});
            break;
        }
    }
    return root;
}

} // namespace quilvane
