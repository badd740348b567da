#include "vertical_text/base/shaped_run_cache.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <bit>
#include <iterator>
#include <latch>
#include <limits>
#include <utility>

namespace quilvane {

namespace {

// Slots per block at most: 160 KiB, allocated as the cache fills.
constexpr int maxBlockShift = 12;
constexpr std::size_t firstIndexSize = 16;
// Slot numbers and index positions stay below 2^32.
constexpr std::size_t maxEntries = std::size_t(1) << 30;

int ceilLog2(std::size_t value)
{
    return value <= 1 ? 0 : std::bit_width(value - 1);
}

// The key's hash from its text's and its signature id.
quint32 keyHash(std::size_t textHash, quint32 signature)
{
    const quint64 wide = textHash;
    return quint32(wide ^ (wide >> 32)) ^ (signature * 0x9E3779B9u);
}

// The threads that shape alongside the calling thread: a pool of their own, so that its threads
// live on between calls (each keeps its font cache warm) and work in the global pool never holds
// shaping up. Never deleted: its threads wait for work until the process ends, and none of their
// font caches is torn down after the application object has gone.
QThreadPool &shapingPool()
{
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return *pool;
}

// A copy of `font` that shares nothing with it. Copies of a QFont share their private data, which
// caches the font engines of the thread that last used it: a worker shaping with a copy of the
// calling thread's font would race with that thread. Any change detaches a copy; the kerning
// changed there and back, with the same properties set, leaves it equal to the font.
QFont detachedCopy(const QFont &font)
{
    QFont copy = font;
    copy.setKerning(!font.kerning());
    copy.setKerning(font.kerning());
    copy.setResolveMask(font.resolveMask());
    Q_ASSERT(!copy.isCopyOf(font) && copy == font);
    return copy;
}

} // namespace

// One run for shapeMany() to shape: a worker leaves a draft, the calling thread the run.
struct ShapedRunCache::ShapingJob {
    const ShapeRequest *request = nullptr;
    ShapedRunPointer run;
    std::shared_ptr<ShapedRunDraft> draft;
};

ShapedRunCache::ShapedRunCache(std::size_t capacity, std::size_t byteBudget)
    : m_capacity(std::max<std::size_t>(capacity, 1)), m_byteBudget(byteBudget),
      // A small cache takes a small block.
      m_blockShift(std::min(ceilLog2(m_capacity), maxBlockShift))
{
}

ShapedRunCache::~ShapedRunCache() = default;

const std::shared_ptr<ShapedRunCache> &ShapedRunCache::shared()
{
    static const auto cache = std::make_shared<ShapedRunCache>();
    return cache;
}

QString ShapedRunCache::signatureOf(const std::vector<ShapingPiece> &pieces)
{
    if (pieces.size() == 1)
        return pieces.front().style->signature;
    QString signature;
    for (const ShapingPiece &piece : pieces)
        signature += QString::number(piece.length) + u':' + piece.style->signature + u';';
    return signature;
}

ShapedRunPointer ShapedRunCache::shape(const QString &text, const std::vector<ShapingPiece> &pieces)
{
    return shapeWithSignature(text, pieces, signatureOf(pieces), nullptr);
}

bool ShapedRunCache::contains(const QString &text, const QString &signature)
{
    const quint32 id = findSignature(signature);
    return id != noSlot && find(keyHash(qHash(QStringView(text)), id), id, text) != noSlot;
}

ShapedRunPointer ShapedRunCache::shapeWithSignature(const QString &text,
                                                    const std::vector<ShapingPiece> &pieces,
                                                    const QString &signature,
                                                    ShapedRunPointer *shaped)
{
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
    ShapedRunPointer run;
    if (shaped)
        run = std::exchange(*shaped, ShapedRunPointer());
    if (!run)
        run = ShapedRun::make(text, pieces);
    const std::size_t bytes = run->memoryBytes() + slotBytes;
    // A signature no cached run has yet is kept, and charged, once for all runs that have it.
    const std::size_t added = bytes + (id == noSlot ? signatureBytes(signature) : 0);
    if (added > m_byteBudget / 4 || bytes > std::numeric_limits<quint32>::max())
        return run;
    // The run about to be added keeps its signature through the evictions.
    if (id != noSlot)
        ++m_signatures[id].uses;
    const std::size_t countLimit = std::min(m_capacity, maxEntries);
    while (m_size > 0 && (m_size >= countLimit || m_bytes + added > m_byteBudget))
        evictOldest();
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
    insertIntoIndex(number);
    return run;
}

void ShapedRunCache::shapeJobs(std::vector<ShapingJob> &jobs) const
{
    const int workers = QThread::idealThreadCount() - 1;
    if (!m_parallelShaping || jobs.size() < minParallelRuns || workers < 1) {
        for (ShapingJob &job : jobs)
            job.run = ShapedRun::make(job.request->text, job.request->pieces);
        return;
    }

    // Runs with a part too long to keep as plain data keep a layout of the thread that shapes
    // them: the calling thread shapes those. The rest are taken one by one by whichever thread is
    // free: the calling thread shapes with the requests' fonts, the workers into drafts.
    std::vector<ShapingJob *> longJobs;
    std::vector<ShapingJob *> shared;
    for (ShapingJob &job : jobs)
        (job.request->text.size() > ShapedRun::maxCompactUnits ? longJobs : shared).push_back(&job);

    // Each worker shapes with fonts of its own, copied here before it starts, so that it never
    // reads a font the calling thread is using.
    std::vector<const ShapingStyle *> styles;
    for (const ShapingJob *job : shared) {
        for (const ShapingPiece &piece : job->request->pieces) {
            if (std::find(styles.begin(), styles.end(), piece.style) == styles.end())
                styles.push_back(piece.style);
        }
    }
    std::vector<std::vector<ShapingStyle>> workerStyles(static_cast<std::size_t>(workers));
    for (std::vector<ShapingStyle> &copies : workerStyles) {
        copies.reserve(styles.size());
        for (const ShapingStyle *style : styles)
            copies.push_back({detachedCopy(style->font), style->lineHeight, style->signature});
    }

    // Jobs are taken in turn through `next`: its first value is stored after everything above,
    // and each taking reads it, so all of that is seen by the thread that takes a job. The latch
    // in turn makes the workers' drafts seen here. (Both in standard atomics, which thread
    // checkers follow, unlike the pool's own locks.)
    std::atomic<std::size_t> next;
    next.store(0, std::memory_order_release);
    const auto take = [&]() -> ShapingJob * {
        const std::size_t i = next.fetch_add(1, std::memory_order_acq_rel);
        return i < shared.size() ? shared[i] : nullptr;
    };
    std::latch finished(workers);
    for (std::vector<ShapingStyle> &copies : workerStyles) {
        shapingPool().start([&, own = &copies] {
            std::vector<ShapingPiece> pieces;
            while (ShapingJob *job = take()) {
                pieces = job->request->pieces;
                for (ShapingPiece &piece : pieces) {
                    const auto style = std::find(styles.begin(), styles.end(), piece.style);
                    piece.style = &(*own)[std::size_t(style - styles.begin())];
                }
                job->draft = ShapedRun::draft(job->request->text, pieces);
            }
            // The fonts now hold this thread's font engines: they go on this thread.
            own->clear();
            finished.count_down();
        });
    }
    for (ShapingJob *job : longJobs)
        job->run = ShapedRun::make(job->request->text, job->request->pieces);
    while (ShapingJob *job = take())
        job->run = ShapedRun::make(job->request->text, job->request->pieces);
    finished.wait();

    // The drafts become runs here, with the requests' fonts; a run whose draft failed or whose
    // fonts cannot be matched on this thread is shaped here.
    for (ShapingJob &job : jobs) {
        if (job.run)
            continue;
        if (job.draft)
            job.run = ShapedRun::finish(*job.draft, job.request->pieces);
        job.draft.reset();
        if (!job.run)
            job.run = ShapedRun::make(job.request->text, job.request->pieces);
    }
}

std::vector<ShapedRunPointer> ShapedRunCache::shapeMany(const std::vector<ShapeRequest> &requests)
{
    std::vector<ShapedRunPointer> runs;
    runs.reserve(requests.size());
    if (!m_parallelShaping || requests.size() < minParallelRuns
        || QThread::idealThreadCount() < 2) {
        for (const ShapeRequest &request : requests)
            runs.push_back(shape(request.text, request.pieces));
        return runs;
    }

    // Every request is looked up first, without changing the cache, and each run not in it is
    // shaped once (on several threads when there are enough).
    std::vector<QString> signatures;
    signatures.reserve(requests.size());
    std::vector<ShapingJob> jobs;
    std::vector<std::size_t> jobOfRequest(requests.size(), jobs.max_size());
    QHash<std::pair<QString, QString>, std::size_t> jobOfKey;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        signatures.push_back(signatureOf(requests[i].pieces));
        if (contains(requests[i].text, signatures.back()))
            continue;
        std::pair<QString, QString> key(requests[i].text, signatures.back());
        auto job = jobOfKey.constFind(key);
        if (job == jobOfKey.cend()) {
            job = jobOfKey.insert(std::move(key), jobs.size());
            jobs.push_back({&requests[i], {}, nullptr});
        }
        jobOfRequest[i] = job.value();
    }
    shapeJobs(jobs);

    // Then the cache is used as shape() would use it one request after another. A run shaped
    // above serves the first miss of its key; a later miss of the same key (its run was too large
    // to keep, or was evicted by the runs before it) shapes the run again, as shape() would.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const std::size_t job = jobOfRequest[i];
        ShapedRunPointer *shaped = job < jobs.size() ? &jobs[job].run : nullptr;
        runs.push_back(
            shapeWithSignature(requests[i].text, requests[i].pieces, signatures[i], shaped));
    }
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
