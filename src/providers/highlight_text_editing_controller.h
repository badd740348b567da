#pragma once

#include "models/search_match.h"
#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/render/mongol_render_editable.h"

#include <QList>

#include <optional>
#include <vector>

namespace quilvane {

struct TextSpan;
struct TextStyle;

// A piece of the text as the highlighting controller shows it.
struct HighlightSegment {
    enum class Kind { plain, match, currentMatch };

    int start = 0;
    int end = 0;
    Kind kind = Kind::plain;

    friend bool operator==(const HighlightSegment &, const HighlightSegment &) = default;
};

// The text controller shared by the editor's fields; besides the editing value it holds the
// search matches to highlight and their colours (ARGB). Owned by EditorProvider. Matches go stale
// when the text changes; the search side replaces them.
class HighlightTextEditingController : public TextEditingController {
    Q_OBJECT

public:
    explicit HighlightTextEditingController(const QString &text = {}, QObject *parent = nullptr);

    const QList<SearchMatch> &matches() const { return m_matches; }
    int currentMatchIndex() const { return m_currentMatchIndex; } // -1: none
    quint32 highlightColor() const { return m_highlightColor; }
    quint32 currentMatchColor() const { return m_currentMatchColor; }
    // Text colour of a match that is not current; none: the style's colour.
    std::optional<quint32> textColor() const { return m_textColor; }

    // Stores the matches (in text order) and the index of the current one; emits
    // highlightsChanged() (not changed(): the value is the same) when either differs from what
    // was stored.
    void updateMatches(const QList<SearchMatch> &matches, int currentMatchIndex);
    void clearMatches();
    // Sets the colour of other matches and their text colour; the current match keeps its fixed
    // colour. Does not notify: callers set colours while building, before matches are updated.
    void setHighlightColors(quint32 highlightColor, std::optional<quint32> textColor);

    // The text cut into plain and highlighted pieces, in order, covering the whole text once.
    // Matches that lie beyond the text or start inside an earlier match are skipped, so stale or
    // overlapping matches never repeat text.
    std::vector<HighlightSegment> highlightSegments() const;

    // The styled text the fields show, in `style`. Without matches the composing range is
    // underlined when `withComposing` is set; with matches, the segments above are styled (the
    // current match bold and white on its colour) and no composing mark is shown.
    TextSpan buildTextSpan(const TextStyle &style, bool withComposing) const;
    // The matches as ranges painted behind the text, the current one in its own colour; the
    // text itself stays as it is, so showing or moving matches lays nothing out again.
    std::vector<TextHighlight> highlights() const;

private:
    // Calls `visit(end of the match before, match, whether current)` for each match shown, in
    // order, skipping those that are stale or overlap; returns where the last one ends.
    template <typename Visit>
    qsizetype forEachShownMatch(Visit visit) const;

    QList<SearchMatch> m_matches;
    int m_currentMatchIndex = -1;
    quint32 m_highlightColor = searchHighlight::lightMatch;
    quint32 m_currentMatchColor = searchHighlight::currentMatch;
    std::optional<quint32> m_textColor;
};

} // namespace quilvane
