/*
 * Keeps shaped runs keyed by their text and the signature of their shaping pieces, so that shaping
 * the same text with the same styles again returns the run already made. Each signature string is
 * stored once under a numeric id with a count of the runs using it. Each run sits in a numbered
 * slot in blocks allocated as needed, on a list from newest to oldest use, and is found through a
 * hash index with linear probing. shape() looks up, and on a miss shapes, evicts the oldest
 * entries until the count limit and byte budget allow, then inserts. Freed slots and ids are
 * reused.
 */
#include "vertical_text/base/shaped_run_cache.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <utility>

namespace quilvane {

namespace {

// Slots per block at most: 160 KiB, allocated as the cache fills.
constexpr int maxBlockShift = 12;
// The index starts with this many positions and doubles; its size must stay a power of two, since
// positions are masked with size - 1.
constexpr std::size_t firstIndexSize = 16;
// Slot numbers and index positions stay below 2^32.
constexpr std::size_t maxEntries = std::size_t(1) << 30;

// The smallest k with 2^k >= value: 1000 gives bit_width(999) = 10, so 1024; 0 and 1 give 0.
int ceilLog2(std::size_t value)
{
    return value <= 1 ? 0 : std::bit_width(value - 1);
}

// The key's hash from its text's and its signature id.
quint32 keyHash(std::size_t textHash, quint32 signature)
{
    // Folds a 64-bit text hash to 32 bits and mixes in the id multiplied by an odd constant, so
    // runs of one text under different signatures land apart.
    const quint64 wide = textHash;
    return quint32(wide ^ (wide >> 32)) ^ (signature * 0x9E3779B9u);
}

} // namespace

// A capacity of 100 gives ceilLog2 = 7, so blocks of 128 slots; large capacities stop at 4096
// slots per block.
ShapedRunCache::ShapedRunCache(std::size_t capacity, std::size_t byteBudget)
    : m_capacity(std::max<std::size_t>(capacity, 1)), m_byteBudget(byteBudget),
      // A small cache takes a small block.
      m_blockShift(std::min(ceilLog2(m_capacity), maxBlockShift))
{
}

ShapedRunCache::~ShapedRunCache() = default;

// One cache for the whole process, built with the default arguments on first call.
const std::shared_ptr<ShapedRunCache> &ShapedRunCache::shared()
{
    static const auto cache = std::make_shared<ShapedRunCache>();
    return cache;
}

// Several pieces give each length with its style's signature, such as "3:a;5:b;", so the same
// styles split at different offsets get different signatures.
QString ShapedRunCache::signatureOf(const std::vector<ShapingPiece> &pieces)
{
    if (pieces.size() == 1)
        return pieces.front().style->signature;
    QString signature;
    for (const ShapingPiece &piece : pieces)
        signature += QString::number(piece.length) + u':' + piece.style->signature + u';';
    return signature;
}

// The key hash needs the signature's id, so a signature with no id yet is a miss without probing
// the index.
ShapedRunPointer ShapedRunCache::shape(const QString &text, const std::vector<ShapingPiece> &pieces)
{
    const QString signature = signatureOf(pieces);
    quint32 id = findSignature(signature);
    const size_t textHash = qHash(QStringView(text));
    quint32 hash = 0;
    if (id != noSlot) {
        hash = keyHash(textHash, id);
        if (const quint32 found = find(hash, id, text); found != noSlot) {
            ++m_hits;
            makeNewest(found);
            return slot(found).run;
        }
    }
    ++m_misses;
    ShapedRunPointer run = ShapedRun::make(text, pieces);
    const std::size_t bytes = run->memoryBytes() + slotBytes;
    // A signature no cached run has yet is kept, and charged, once for all runs that have it.
    const std::size_t added = bytes + (id == noSlot ? signatureBytes(signature) : 0);
    // Such a run is returned uncached before the use count below is raised, so nothing needs
    // undoing.
    if (added > m_byteBudget / 4 || bytes > std::numeric_limits<quint32>::max())
        return run;
    // The run about to be added keeps its signature through the evictions.
    if (id != noSlot)
        ++m_signatures[id].uses;
    const std::size_t countLimit = std::min(m_capacity, maxEntries);
    // The m_size > 0 test stops eviction once the cache is empty.
    while (m_size > 0 && (m_size >= countLimit || m_bytes + added > m_byteBudget))
        evictOldest();
    // Added only after evicting, since evictions can free ids that addSignature then reuses; it
    // starts the use count at 1 and charges the signature's bytes.
    if (id == noSlot) {
        id = addSignature(signature);
        hash = keyHash(textHash, id);
    }
    const quint32 number = takeFreeSlot();
    Slot &kept = slot(number);
    kept.run = run;
    kept.hash = hash;
    kept.signature = id;
    kept.bytes = quint32(bytes);
    m_bytes += bytes;
    ++m_size;
    linkAsNewest(number);
    // Comes after ++m_size because insertIntoIndex sizes the index by the count including this
    // slot.
    insertIntoIndex(number);
    return run;
}

std::vector<ShapedRunPointer> ShapedRunCache::shapeMany(const std::vector<ShapeRequest> &requests)
{
    std::vector<ShapedRunPointer> runs;
    runs.reserve(requests.size());
    for (const ShapeRequest &request : requests)
        runs.push_back(shape(request.text, request.pieces));
    return runs;
}

// Every run reference held by the cache is dropped with its block; the hit and miss counts are
// left as they are.
void ShapedRunCache::clear()
{
    m_blocks.clear();
    m_slotsUsed = 0;
    m_freeSlots = noSlot;
    m_newest = noSlot;
    m_oldest = noSlot;
    m_index.clear();
    m_index.shrink_to_fit();
    m_signatures.clear();
    m_freeIds.clear();
    m_signatureIds.clear();
    m_lastSignature.clear();
    m_lastSignatureId = noSlot;
    m_size = 0;
    m_bytes = 0;
}

// Caches the last signature found so repeated shaping with one style skips the table lookup.
quint32 ShapedRunCache::findSignature(const QString &signature)
{
    // The same string as last time is known by its characters' address: this keeps them alive,
    // and a shared string is copied before it changes.
    if (m_lastSignatureId != noSlot
        && ((signature.constData() == m_lastSignature.constData()
             && signature.size() == m_lastSignature.size())
            || signature == m_lastSignature)) {
        return m_lastSignatureId;
    }
    const auto found = m_signatureIds.constFind(signature);
    if (found == m_signatureIds.cend())
        return noSlot;
    m_lastSignature = signature;
    m_lastSignatureId = found.value();
    return found.value();
}

quint32 ShapedRunCache::addSignature(const QString &signature)
{
    quint32 id;
    if (!m_freeIds.empty()) {
        id = m_freeIds.back();
        m_freeIds.pop_back();
    } else {
        id = quint32(m_signatures.size());
        m_signatures.emplace_back();
    }
    m_signatures[id] = Signature{signature, 1};
    m_signatureIds.insert(signature, id);
    m_bytes += signatureBytes(signature);
    m_lastSignature = signature;
    m_lastSignatureId = id;
    return id;
}

// At zero uses the string leaves the table, its bytes are uncharged, and its id goes on the free
// list for addSignature.
void ShapedRunCache::releaseSignature(quint32 id)
{
    Signature &signature = m_signatures[id];
    if (--signature.uses > 0)
        return;
    m_bytes -= signatureBytes(signature.text);
    m_signatureIds.remove(signature.text);
    signature.text = QString();
    m_freeIds.push_back(id);
    if (m_lastSignatureId == id) {
        m_lastSignature = QString();
        m_lastSignatureId = noSlot;
    }
}

std::size_t ShapedRunCache::signatureBytes(const QString &signature)
{
    // Its characters, shared by the table and the list of ids, and an entry in each.
    return std::size_t(signature.size()) * sizeof(QChar) + sizeof(Signature) + sizeof(QString)
           + 2 * sizeof(quint32) + 32;
}

// Probing ends at the first empty position; insertIntoIndex keeps the index at most half full, so
// one always exists. Hash and id are compared before the text.
quint32 ShapedRunCache::find(quint32 hash, quint32 signature, QStringView text) const
{
    if (m_index.empty())
        return noSlot;
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t position = hash & mask;; position = (position + 1) & mask) {
        const quint32 number = m_index[position];
        if (number == noSlot)
            return noSlot;
        const Slot &candidate = slot(number);
        if (candidate.hash == hash && candidate.signature == signature
            && candidate.run->textView() == text) {
            return number;
        }
    }
}

void ShapedRunCache::insertIntoIndex(quint32 number)
{
    // With 16 positions, adding the ninth slot gives 18 > 16 and the index grows to 32.
    if (m_size * 2 > m_index.size()) // m_size counts the slot to add
        growIndex();
    const std::size_t mask = m_index.size() - 1;
    std::size_t position = slot(number).hash & mask;
    while (m_index[position] != noSlot)
        position = (position + 1) & mask;
    m_index[position] = number;
}

void ShapedRunCache::removeFromIndex(quint32 number)
{
    const std::size_t mask = m_index.size() - 1;
    std::size_t hole = slot(number).hash & mask;
    while (m_index[hole] != number)
        hole = (hole + 1) & mask;
    // Entries after the hole that would no longer be found past it move back into it, so a
    // search can stop at the first empty place.
    for (std::size_t next = (hole + 1) & mask; m_index[next] != noSlot; next = (next + 1) & mask) {
        // For example, with mask 15, hole 14 and next 1: homes 15 and 0 stay, while home 14 moves
        // into the hole.
        const std::size_t home = slot(m_index[next]).hash & mask;
        // Stays when its home lies cyclically in (hole, next].
        const bool stays =
            hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            m_index[hole] = m_index[next];
            hole = next;
        }
    }
    m_index[hole] = noSlot;
}

void ShapedRunCache::growIndex()
{
    // Builds the doubled index, swaps it in, and reinserts each old entry from its home position
    // under the new mask.
    std::vector<quint32> old(std::max(firstIndexSize, m_index.size() * 2), noSlot);
    old.swap(m_index);
    const std::size_t mask = m_index.size() - 1;
    for (const quint32 number : old) {
        if (number == noSlot)
            continue;
        std::size_t position = slot(number).hash & mask;
        while (m_index[position] != noSlot)
            position = (position + 1) & mask;
        m_index[position] = number;
    }
}

// Freed slots are chained through their older field; otherwise the next unused number is taken,
// and with 128-slot blocks number 128 allocates a second block.
quint32 ShapedRunCache::takeFreeSlot()
{
    if (m_freeSlots != noSlot) {
        const quint32 number = m_freeSlots;
        m_freeSlots = slot(number).older;
        return number;
    }
    if ((m_slotsUsed >> m_blockShift) == m_blocks.size())
        m_blocks.push_back(std::make_unique<Slot[]>(std::size_t(1) << m_blockShift));
    return m_slotsUsed++;
}

void ShapedRunCache::makeNewest(quint32 number)
{
    if (m_newest == number)
        return;
    unlinkFromOrder(number);
    linkAsNewest(number);
}

void ShapedRunCache::linkAsNewest(quint32 number)
{
    Slot &entry = slot(number);
    entry.newer = noSlot;
    entry.older = m_newest;
    (m_newest != noSlot ? slot(m_newest).newer : m_oldest) = number;
    m_newest = number;
}

void ShapedRunCache::unlinkFromOrder(quint32 number)
{
    Slot &entry = slot(number);
    (entry.newer != noSlot ? slot(entry.newer).older : m_newest) = entry.older;
    (entry.older != noSlot ? slot(entry.older).newer : m_oldest) = entry.newer;
    entry.newer = noSlot;
    entry.older = noSlot;
}

// The slot leaves the index while its hash is still set; resetting the run drops only the cache's
// reference, and the slot joins the free chain.
void ShapedRunCache::evictOldest()
{
    if (m_oldest == noSlot)
        return;
    const quint32 number = m_oldest;
    removeFromIndex(number);
    unlinkFromOrder(number);
    Slot &entry = slot(number);
    m_bytes -= entry.bytes;
    --m_size;
    releaseSignature(entry.signature);
    entry.run.reset();
    entry.older = m_freeSlots;
    m_freeSlots = number;
}

} // namespace quilvane
