#pragma once

#include "vertical_text/base/run_list.h"
#include "vertical_text/base/shaped_run.h"
#include "vertical_text/base/text_style.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quilvane {

struct LaidOutLines;

// One run to shape: its text and the shaping pieces that cover it.
struct ShapeRequest {
    QString text;
    std::vector<ShapingPiece> pieces;
};

// What a paragraph was built from and the runs it got, so that the next build of a mostly equal
// text can take over the runs of the unchanged start and end without segmenting them again.
struct BuildRecord {
    struct Piece {
        int start = 0;
        int length = 0;
        std::optional<TextStyle> style; // as in force when the text was added
    };

    TextStyle paragraphStyle;
    double textScaleFactor = 1.0;
    QString text;
    std::vector<Piece> pieces; // the added texts, in order
    // The runs of the paragraph built, shared with it: while it is still being laid out it adds
    // runs after coveredEnd, and those before never change.
    std::shared_ptr<const RunList> runs;
    int coveredEnd = 0; // the runs cover [0, coveredEnd) of the text
    // The columns the paragraph has laid out, at the height of its latest layout.
    std::shared_ptr<const LaidOutLines> lines;

    // Whether the runs cover the whole text; a build still being shaped covers a start of it.
    bool complete() const { return coveredEnd >= text.size(); }
};

// Shaped runs reused across paragraph rebuilds, plus a record of the last few builds. The key
// holds everything that changes glyphs (text and shaping styles); colours are applied when
// painting. Shared by the paragraphs built on the UI thread; bounded both by a count of runs and
// by the memory the runs hold (ShapedRun::memoryBytes), least recently used entries go first.
// Clear it when fonts are added or removed: both go stale then.
class ShapedRunCache {
public:
    // About twice the runs of a 1 MB text; one word run with its glyphs and its place in the
    // cache takes about 0.8 KiB.
    static constexpr std::size_t defaultCapacity = 100000;
    // 128 MiB: well above the runs of a 1 MB text of ordinary words (about 40 MiB), while runs
    // of long words, which take memory in proportion to their length, cannot pile up past it.
    static constexpr std::size_t defaultByteBudget = std::size_t(128) << 20;

    explicit ShapedRunCache(std::size_t capacity = defaultCapacity,
                            std::size_t byteBudget = defaultByteBudget);
    ShapedRunCache(const ShapedRunCache &) = delete;
    ShapedRunCache &operator=(const ShapedRunCache &) = delete;

    // The cache paragraph builders use unless given another.
    static const std::shared_ptr<ShapedRunCache> &shared();

    // The run shaped from `text` in `pieces` (whose lengths add up to the text's length), from
    // the cache when it holds one. A run that would take more than a quarter of the byte budget
    // is shaped but not kept: it would push out many runs that are more likely to come again.
    ShapedRunPointer shape(const QString &text,
                                           const std::vector<ShapingPiece> &pieces);

    // The runs of `requests`, in their order, as shape() would give them one by one.
    std::vector<ShapedRunPointer> shapeMany(const std::vector<ShapeRequest> &requests);

    // A few recent builds made through this cache, most recent first.
    const std::list<std::shared_ptr<const BuildRecord>> &recentBuilds() const { return m_builds; }
    // Remembers `record` in place of `replaces` (the build it was derived from), so one text
    // edited again and again keeps one place. When too many are remembered, the build with the
    // fewest runs (the oldest of those) goes: small paragraphs are cheap to build from scratch.
    void rememberBuild(std::shared_ptr<const BuildRecord> record,
                       const BuildRecord *replaces = nullptr);

    // Forgets every shaped run and every build.
    void clear();
    std::size_t size() const { return m_index.size(); }
    std::size_t capacity() const { return m_capacity; }
    std::size_t bytes() const { return m_bytes; } // held by the cached runs, never above the budget
    std::size_t byteBudget() const { return m_byteBudget; }
    std::size_t hits() const { return m_hits; }
    std::size_t misses() const { return m_misses; } // runs actually shaped

private:
    struct Key {
        QString text;
        QString signature;
        friend bool operator==(const Key &, const Key &) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key &key) const
        {
            return qHash(key.text) ^ (qHash(key.signature) * 31u);
        }
    };
    // A cached run and its place in the order of use, which refers to the key kept in the index.
    struct Entry {
        ShapedRunPointer run;
        std::size_t bytes = 0; // the run and its key
        std::list<const Key *>::iterator place;
    };

    void evictOldest();

    std::size_t m_capacity;
    std::size_t m_byteBudget;
    std::size_t m_bytes = 0;
    std::list<const Key *> m_order; // most recently used first
    std::unordered_map<Key, Entry, KeyHash> m_index;
    std::list<std::shared_ptr<const BuildRecord>> m_builds;
    std::size_t m_hits = 0;
    std::size_t m_misses = 0;
};

} // namespace quilvane
