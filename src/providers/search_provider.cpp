/*
 * Holds the find-and-replace state and turns panel actions into searches through SearchService.
 * The document text is passed in by the caller, and any replaced text is returned to the caller.
 * Most operations finish with a single changed() emission, and they skip it when nothing differs.
 * Edits to the document move the stored matches through applyEdit, and refresh searches the text
 * again afterwards. performSearch, setPanel and step share the same compare-then-store pattern.
 */
#include "providers/search_provider.h"

#include "services/search_service.h"

#include <algorithm>

namespace quilvane {

SearchProvider::SearchProvider(QObject *parent) : QObject(parent) {}

QString SearchProvider::matchInfo() const
{
    if (m_keyword.isEmpty())
        return {};
    if (m_matches.isEmpty())
        return QStringLiteral("无结果");
    // The counter is 1-based, so index 1 of 5 matches shows "2 / 5".
    return QStringLiteral("%1 / %2").arg(m_currentIndex + 1).arg(m_matches.size());
}

void SearchProvider::show()
{
    setPanel(true, false);
}

void SearchProvider::showWithReplace()
{
    setPanel(true, true);
}

void SearchProvider::toggleReplace()
{
    // Visibility stays as it is; only the replace row is flipped.
    setPanel(m_isVisible, !m_showReplace);
}

void SearchProvider::hide()
{
    // Returns early when there is nothing to clear, so an already hidden panel does not notify.
    if (!m_isVisible && m_matches.isEmpty() && m_currentIndex == -1)
        return;
    m_isVisible = false;
    m_matches.clear();
    m_currentIndex = -1;
    emit changed();
}

void SearchProvider::toggleCaseSensitive(const QString &text)
{
    m_caseSensitive = !m_caseSensitive;
    performSearch(text);
    emit changed(); // the option itself changed, whatever the matches did
}

void SearchProvider::updateKeyword(const QString &keyword, const QString &text)
{
    // The keyword change is tracked separately because matchInfo depends on it. For example, two
    // keywords that both find nothing leave the matches equal, yet the panel must still update.
    const bool keywordChanged = keyword != m_keyword;
    m_keyword = keyword;
    if (performSearch(text) || keywordChanged)
        emit changed();
}

void SearchProvider::updateReplacement(const QString &replacement)
{
    m_replacement = replacement;
}

void SearchProvider::nextMatch()
{
    step(1);
}

void SearchProvider::previousMatch()
{
    step(-1);
}

std::optional<QString> SearchProvider::replaceCurrent(const QString &text)
{
    if (m_currentIndex < 0 || m_currentIndex >= m_matches.size())
        return std::nullopt;

    // The matches were found in the text of the last search; typing since may have moved
    // them. Replace only a range that still holds the keyword, or the wrong text is lost.
    const SearchMatch current = m_matches.at(m_currentIndex);
    // The current match is looked up in a fresh search, and binary_search depends on findAll
    // returning matches ordered by start and then by end.
    const QList<SearchMatch> fresh = SearchService::findAll(text, m_keyword, m_caseSensitive);
    if (!std::binary_search(fresh.cbegin(), fresh.cend(), current,
                            [](const SearchMatch &a, const SearchMatch &b) {
                                return a.start != b.start ? a.start < b.start : a.end < b.end;
                            })) {
        // The stored matches were stale, so they are replaced, and changed() is emitted only if
        // the new search differs.
        if (performSearch(text))
            emit changed();
        return std::nullopt;
    }

    const QString replaced = SearchService::replaceSingle(text, current, m_replacement);
    // The index is kept, so the match after the replaced one becomes current. For example, with
    // matches at 0, 5 and 9 and index 1 replaced by text without the keyword, index 1 then points
    // to the match that was third. Past the end, the index wraps to 0.
    m_matches = SearchService::findAll(replaced, m_keyword, m_caseSensitive);
    if (m_currentIndex >= m_matches.size())
        m_currentIndex = m_matches.isEmpty() ? -1 : 0;
    emit changed();
    return replaced;
}

std::optional<ReplaceResult> SearchProvider::replaceAllMatches(const QString &text)
{
    if (m_keyword.isEmpty())
        return std::nullopt;
    // replaceAll searches the text itself, so it does not rely on the stored matches.
    ReplaceResult result =
        SearchService::replaceAll(text, m_keyword, m_replacement, m_caseSensitive);
    if (!m_matches.isEmpty() || m_currentIndex != -1) {
        m_matches.clear();
        m_currentIndex = -1;
        emit changed();
    }
    return result;
}

void SearchProvider::applyEdit(const Edit &edit)
{
    if (m_matches.isEmpty())
        return;
    // Example: an edit at 4 that removes 2 and inserts 5 gives removedEnd 6 and shift +3. Match
    // [1,3] is kept as it is, [6,8] becomes [9,11], and [3,5] is dropped. A match that ends
    // exactly at the start of the edit counts as before it.
    const qsizetype removedEnd = edit.start + edit.removedLength;
    const qsizetype shift = edit.insertedLength() - edit.removedLength;
    QList<SearchMatch> kept;
    kept.reserve(m_matches.size());
    int current = -1;
    for (int i = 0; i < m_matches.size(); ++i) {
        const SearchMatch &match = m_matches[i];
        const bool before = match.end <= edit.start;
        const bool after = match.start >= removedEnd;
        if (!before && !after)
            continue; // touched by the edit
        // The first kept match at or after the old current index becomes current, so a dropped
        // current match passes to the next survivor.
        if (i >= m_currentIndex && current < 0 && m_currentIndex >= 0)
            current = int(kept.size());
        kept.append(before ? match : SearchMatch{match.start + shift, match.end + shift});
    }
    if (kept.isEmpty())
        current = -1;
    else if (current < 0 && m_currentIndex >= 0)
        current = 0; // the current match and all after it were dropped: wrap around
    m_matches = std::move(kept);
    m_currentIndex = current;
    emit changed();
}

void SearchProvider::refresh(const QString &text)
{
    if (!m_isVisible || m_keyword.isEmpty())
        return;
    // Without a usable current match, the position 0 picks the first match.
    const qsizetype currentStart = m_currentIndex >= 0 && m_currentIndex < m_matches.size()
                                       ? m_matches[m_currentIndex].start
                                       : 0;
    QList<SearchMatch> matches = SearchService::findAll(text, m_keyword, m_caseSensitive);
    int index = -1;
    if (!matches.isEmpty()) {
        const auto at =
            std::find_if(matches.begin(), matches.end(),
                         [currentStart](const SearchMatch &m) { return m.start >= currentStart; });
        // When no match starts at or after the old position, the current match wraps to the first.
        index = at == matches.end() ? 0 : int(at - matches.begin());
    }
    if (matches == m_matches && index == m_currentIndex)
        return;
    m_matches = std::move(matches);
    m_currentIndex = index;
    emit changed();
}

bool SearchProvider::performSearch(const QString &text)
{
    QList<SearchMatch> matches = SearchService::findAll(text, m_keyword, m_caseSensitive);
    // A new search always makes the first match current.
    const int index = matches.isEmpty() ? -1 : 0;
    if (matches == m_matches && index == m_currentIndex)
        return false;
    m_matches = std::move(matches);
    m_currentIndex = index;
    return true;
}

void SearchProvider::setPanel(bool visible, bool showReplace)
{
    if (visible == m_isVisible && showReplace == m_showReplace)
        return;
    m_isVisible = visible;
    m_showReplace = showReplace;
    emit changed();
}

void SearchProvider::step(int delta)
{
    const auto count = int(m_matches.size());
    if (count == 0)
        return;
    // Adding count before the second modulo keeps stepping back from index 0 in range: with 3
    // matches, (−1 % 3 + 3) % 3 gives 2.
    const int index = ((m_currentIndex + delta) % count + count) % count;
    // With a single match, stepping lands on the same index and nothing is emitted.
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit changed();
}

} // namespace quilvane
