#pragma once

#include "models/replace_result.h"
#include "models/search_match.h"
#include "vertical_text/editing/edit.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace quilvane {

// State of the find and replace panel: keyword, replacement, options, the matches of the last
// search and the current one. It never holds the document: operations that need the text take
// it, and operations that change the text return the new text for the caller to apply. An edit
// of the document moves the matches after it and drops those it touched (applyEdit), and the
// search runs again once typing pauses (refresh), so what the panel shows is never stale.
class SearchProvider : public QObject {
    Q_OBJECT

public:
    explicit SearchProvider(QObject *parent = nullptr);

    const QString &keyword() const { return m_keyword; }
    const QString &replacement() const { return m_replacement; }
    const QList<SearchMatch> &matches() const { return m_matches; } // in text order
    int currentIndex() const { return m_currentIndex; } // -1 when there is no current match
    bool caseSensitive() const { return m_caseSensitive; }
    bool isVisible() const { return m_isVisible; }
    bool showReplace() const { return m_showReplace; }

    bool hasMatches() const { return !m_matches.isEmpty(); }
    // Empty without a keyword, "无结果" without matches, otherwise e.g. "2 / 5".
    QString matchInfo() const;

    void show();
    void showWithReplace();
    void hide(); // forgets the matches; keyword, replacement and case option stay
    void toggleReplace();

    void toggleCaseSensitive(const QString &text);
    void updateKeyword(const QString &keyword, const QString &text);
    void updateReplacement(const QString &replacement); // does not notify

    // Step the current match, wrapping around; caret and scrolling are left to the views.
    void nextMatch();
    void previousMatch();

    // The text with the current match replaced, or none when there is no current match or
    // it no longer holds the keyword in text (then the matches are searched again).
    std::optional<QString> replaceCurrent(const QString &text);
    // None without a keyword; otherwise the result of replacing every match, after which
    // the matches are cleared.
    std::optional<ReplaceResult> replaceAllMatches(const QString &text);
    // The document was edited: matches after the edit move with the text, matches it touched
    // are dropped until the next search; the current match stays the same occurrence, or the
    // next one when it was dropped.
    void applyEdit(const Edit &edit);
    // Searches `text` again while the panel shows a keyword (after an edit, once typing pauses);
    // the current match becomes the first one at or after where it was.
    void refresh(const QString &text);

signals:
    // Emitted once at the end of every operation that changed a field.
    void changed();

private:
    // Searches text again with the current keyword and option; true when the matches or
    // the current index changed. Leaves notifying to the caller.
    bool performSearch(const QString &text);
    void setPanel(bool visible, bool showReplace);
    void step(int delta);

    QString m_keyword;
    QString m_replacement;
    QList<SearchMatch> m_matches;
    int m_currentIndex = -1;
    bool m_caseSensitive = false;
    bool m_isVisible = false;
    bool m_showReplace = false;
};

} // namespace quilvane
