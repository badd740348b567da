#include "vertical_text/base/shaped_run_cache.h"

namespace quilvane {

ShapedRunCache::ShapedRunCache(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1))
{
}

const std::shared_ptr<ShapedRunCache> &ShapedRunCache::shared()
{
    static const auto cache = std::make_shared<ShapedRunCache>();
    return cache;
}

std::shared_ptr<const ShapedRun> ShapedRunCache::shape(const QString &text,
                                                       const std::vector<ShapingPiece> &pieces)
{
    Key key{text, {}};
    if (pieces.size() == 1) {
        key.signature = pieces.front().style->signature;
    } else {
        for (const ShapingPiece &piece : pieces)
            key.signature += QString::number(piece.length) + u':' + piece.style->signature + u';';
    }
    if (const auto found = m_index.find(key); found != m_index.end()) {
        ++m_hits;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->run;
    }
    ++m_misses;
    auto run = std::make_shared<const ShapedRun>(text, pieces);
    if (m_index.size() >= m_capacity)
        evictOldest();
    m_entries.push_front(Entry{key, run});
    m_index.emplace(std::move(key), m_entries.begin());
    return run;
}

void ShapedRunCache::rememberBuild(std::shared_ptr<const BuildRecord> record)
{
    // A few builds cover the usual case of one text shown by several paragraphs in turn.
    constexpr std::size_t recentBuildCount = 4;
    m_builds.push_front(std::move(record));
    if (m_builds.size() > recentBuildCount)
        m_builds.pop_back();
}

void ShapedRunCache::clear()
{
    m_builds.clear();
    m_index.clear();
    m_entries.clear();
}

void ShapedRunCache::evictOldest()
{
    if (m_entries.empty())
        return;
    m_index.erase(m_entries.back().key);
    m_entries.pop_back();
}

} // namespace quilvane
