#include "providers/highlight_text_editing_controller.h"

namespace quilvane {

HighlightTextEditingController::HighlightTextEditingController(const QString &text,
                                                               QObject *parent)
    : TextEditingController(text, parent)
{
}

void HighlightTextEditingController::updateMatches(const QList<SearchMatch> &matches,
                                                   int currentMatchIndex)
{
    if (matches == m_matches && currentMatchIndex == m_currentMatchIndex)
        return;
    m_matches = matches;
    m_currentMatchIndex = currentMatchIndex;
    notifyChanged();
}

void HighlightTextEditingController::clearMatches()
{
    updateMatches({}, -1);
}

void HighlightTextEditingController::setHighlightColors(quint32 highlightColor,
                                                        std::optional<quint32> textColor)
{
    m_highlightColor = highlightColor;
    m_currentMatchColor = defaultCurrentMatchColor;
    m_textColor = textColor;
}

std::vector<HighlightSegment> HighlightTextEditingController::highlightSegments() const
{
    using Kind = HighlightSegment::Kind;
    const qsizetype length = text().size();
    std::vector<HighlightSegment> segments;
    auto add = [&segments](qsizetype start, qsizetype end, Kind kind) {
        if (start < end)
            segments.push_back({int(start), int(end), kind});
    };

    qsizetype pos = 0;
    for (qsizetype i = 0; i < m_matches.size(); ++i) {
        const SearchMatch &match = m_matches[i];
        // Stale (beyond the text), overlapping (starting inside an earlier match) or malformed.
        if (match.start > length || match.end > length || match.start < pos
            || match.end < match.start)
            continue;
        add(pos, match.start, Kind::plain);
        add(match.start, match.end, i == m_currentMatchIndex ? Kind::currentMatch : Kind::match);
        pos = match.end;
    }
    add(pos, length, Kind::plain);
    return segments;
}

} // namespace quilvane
