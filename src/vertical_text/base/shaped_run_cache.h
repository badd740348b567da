#pragma once

#include "vertical_text/base/run_list.h"
#include "vertical_text/base/shaped_run.h"
#include "vertical_text/base/text_style.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <optional>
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
};

// Shaped runs reused across paragraph rebuilds. The key
// holds everything that changes glyphs (text and shaping styles); colours are applied when
// painting. Shared by the paragraphs built on the UI thread; bounded both by a count of runs and
// by the memory the runs hold (ShapedRun::memoryBytes), least recently used entries go first.
// Clear it when fonts are added or removed: the runs go stale then.
//
// A large text brings tens of thousands of distinct runs, so the bookkeeping per run is kept
// small and in few places: each run has a slot of 40 bytes in blocks that never move (the run,
// its key's signature as a number, the key's hash, its neighbours in the order of use and what
// it is charged), found through an open-addressing index of slot numbers. The key's text is the
// run's own; each distinct signature is kept once, for as long as a cached run has it.
class ShapedRunCache {
public:
    // About twice the runs of a 1 MB text; one word run with its glyphs takes about 150 bytes, its
    // place in the cache 48 to 56 bytes.
    static constexpr std::size_t defaultCapacity = 100000;
    // 128 MiB: well above the runs of a 1 MB text of ordinary words (about 10 MiB), while runs
    // of long words, which take memory in proportion to their length, cannot pile up past it.
    static constexpr std::size_t defaultByteBudget = std::size_t(128) << 20;

    explicit ShapedRunCache(std::size_t capacity = defaultCapacity,
                            std::size_t byteBudget = defaultByteBudget);
    ~ShapedRunCache();
    ShapedRunCache(const ShapedRunCache &) = delete;
    ShapedRunCache &operator=(const ShapedRunCache &) = delete;

    // The cache paragraph builders use unless given another.
    static const std::shared_ptr<ShapedRunCache> &shared();

    // The run shaped from `text` in `pieces` (whose lengths add up to the text's length), from
    // the cache when it holds one. A run that would take more than a quarter of the byte budget
    // is shaped but not kept: it would push out many runs that are more likely to come again.
    ShapedRunPointer shape(const QString &text, const std::vector<ShapingPiece> &pieces);

    // The runs of `requests`, in their order, as shape() gives them one by one. Shaping on other
    // threads as well made a cold build slower on the two-core machine it was measured on,
    // loaded or not, and gained nothing with a free core: every run is shaped here.
    std::vector<ShapedRunPointer> shapeMany(const std::vector<ShapeRequest> &requests);

    // Forgets every shaped run.
    void clear();
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    // Held by the cached runs with their slots and signatures, never above the budget.
    std::size_t bytes() const { return m_bytes; }
    std::size_t byteBudget() const { return m_byteBudget; }
    std::size_t hits() const { return m_hits; }
    std::size_t misses() const { return m_misses; } // runs actually shaped

private:
    static constexpr quint32 noSlot = 0xFFFFFFFFu; // also: no signature
    // A cached run, or a free slot (null run) linked to the next free one through `older`.
    struct Slot {
        ShapedRunPointer run;
        quint32 hash = 0;       // of the run's text and the signature
        quint32 signature = 0;  // an index into m_signatures
        quint32 newer = noSlot; // neighbours in the order of use
        quint32 older = noSlot;
        quint32 bytes = 0; // charged for the run, its slot and its share of the index
    };
    static_assert(sizeof(void *) != 8 || sizeof(Slot) <= 40);
    // What a cached run is charged beyond ShapedRun::memoryBytes: its slot, and the index kept
    // at most half full.
    static constexpr std::size_t slotBytes = sizeof(Slot) + 2 * sizeof(quint32);
    // A distinct signature and the number of cached runs that have it.
    struct Signature {
        QString text;
        quint32 uses = 0;
    };

    // The signature of the key of a run shaped in `pieces`.
    static QString signatureOf(const std::vector<ShapingPiece> &pieces);

    Slot &slot(quint32 number) const
    {
        return m_blocks[number >> m_blockShift][number & ((quint32(1) << m_blockShift) - 1)];
    }
    // The id of `signature`, noSlot when no cached run has it.
    quint32 findSignature(const QString &signature);
    // A new id for `signature`, which no cached run has, charged to m_bytes.
    quint32 addSignature(const QString &signature);
    void releaseSignature(quint32 id);
    static std::size_t signatureBytes(const QString &signature);
    // The slot holding `text` with `signature`, noSlot when none does.
    quint32 find(quint32 hash, quint32 signature, QStringView text) const;
    void insertIntoIndex(quint32 number);
    void removeFromIndex(quint32 number);
    void growIndex();
    quint32 takeFreeSlot();
    void makeNewest(quint32 number);
    void linkAsNewest(quint32 number); // a slot not in the order
    void unlinkFromOrder(quint32 number);
    void evictOldest();

    std::size_t m_capacity;
    std::size_t m_byteBudget;
    std::size_t m_bytes = 0;
    std::size_t m_size = 0;
    // Slots in blocks of 2^m_blockShift; those below m_slotsUsed have been handed out.
    int m_blockShift;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    quint32 m_slotsUsed = 0;
    quint32 m_freeSlots = noSlot;
    quint32 m_newest = noSlot; // the order of use, most recent first
    quint32 m_oldest = noSlot;
    // Slot numbers by the key's hash, linear probing from hash & (size - 1); noSlot where empty.
    // A power of two in size, at most half full.
    std::vector<quint32> m_index;
    std::vector<Signature> m_signatures; // by id; unused ones have no uses and are in m_freeIds
    std::vector<quint32> m_freeIds;
    QHash<QString, quint32> m_signatureIds;
    // The signature looked up last, kept to spare hashing it again for the next run, which in
    // most texts has the same style.
    QString m_lastSignature;
    quint32 m_lastSignatureId = noSlot;
    std::size_t m_hits = 0;
    std::size_t m_misses = 0;
};

} // namespace quilvane
