#include "vertical_text/base/shaped_run_cache.h"

#include <algorithm>
#include <iterator>

namespace quilvane {

ShapedRunCache::ShapedRunCache(std::size_t capacity, std::size_t byteBudget)
    : m_capacity(std::max<std::size_t>(capacity, 1)), m_byteBudget(byteBudget)
{
}

const std::shared_ptr<ShapedRunCache> &ShapedRunCache::shared()
{
    static const auto cache = std::make_shared<ShapedRunCache>();
    return cache;
}

ShapedRunPointer ShapedRunCache::shape(const QString &text,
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
        m_order.splice(m_order.begin(), m_order, found->second.place);
        return found->second.run;
    }
    ++m_misses;
    auto run = ShapedRun::make(text, pieces);
    // The key's text shares its characters with the run's; the signature is its own.
    const std::size_t bytes = run->memoryBytes() + sizeof(Key) + sizeof(Entry) + 5 * sizeof(void *)
                              + std::size_t(key.signature.size()) * sizeof(QChar);
    if (bytes > m_byteBudget / 4)
        return run;
    while (!m_order.empty() && (m_index.size() >= m_capacity || m_bytes + bytes > m_byteBudget))
        evictOldest();
    const auto added = m_index.emplace(std::move(key), Entry{run, bytes, {}}).first;
    m_order.push_front(&added->first);
    added->second.place = m_order.begin();
    m_bytes += bytes;
    return run;
}

std::vector<ShapedRunPointer>
ShapedRunCache::shapeMany(const std::vector<ShapeRequest> &requests)
{
    std::vector<ShapedRunPointer> runs;
    runs.reserve(requests.size());
    for (const ShapeRequest &request : requests)
        runs.push_back(shape(request.text, request.pieces));
    return runs;
}

void ShapedRunCache::rememberBuild(std::shared_ptr<const BuildRecord> record,
                                   const BuildRecord *replaces)
{
    // A few builds cover the usual case of several texts on screen, each rebuilt in turn.
    constexpr std::size_t recentBuildCount = 4;
    if (replaces) {
        m_builds.remove_if([replaces](const auto &build) { return build.get() == replaces; });
    }
    m_builds.push_front(std::move(record));
    if (m_builds.size() > recentBuildCount) {
        // The fewest runs, and of those the oldest; never the build just made.
        auto smallest = std::next(m_builds.begin());
        for (auto build = smallest; build != m_builds.end(); ++build) {
            if ((*build)->runs->size() <= (*smallest)->runs->size())
                smallest = build;
        }
        m_builds.erase(smallest);
    }
}

void ShapedRunCache::clear()
{
    m_builds.clear();
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
}

void ShapedRunCache::evictOldest()
{
    if (m_order.empty())
        return;
    const auto oldest = m_index.find(*m_order.back());
    m_bytes -= oldest->second.bytes;
    m_order.pop_back();
    m_index.erase(oldest);
}

} // namespace quilvane
