#include "vertical_text/base/shaped_run_cache.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <latch>

namespace quilvane {

namespace {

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
    std::shared_ptr<const ShapedRun> run;
    std::shared_ptr<ShapedRunDraft> draft;
};

void ShapedRunCache::shapeJobs(std::vector<ShapingJob> &jobs)
{
    const int workers = QThread::idealThreadCount() - 1;
    if (jobs.size() < minParallelRuns || workers < 1) {
        for (ShapingJob &job : jobs)
            job.run = std::make_shared<const ShapedRun>(job.request->text, job.request->pieces);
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
        job->run = std::make_shared<const ShapedRun>(job->request->text, job->request->pieces);
    while (ShapingJob *job = take())
        job->run = std::make_shared<const ShapedRun>(job->request->text, job->request->pieces);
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
            job.run = std::make_shared<const ShapedRun>(job.request->text, job.request->pieces);
    }
}

ShapedRunCache::ShapedRunCache(std::size_t capacity, std::size_t byteBudget)
    : m_capacity(std::max<std::size_t>(capacity, 1)), m_byteBudget(byteBudget)
{
}

const std::shared_ptr<ShapedRunCache> &ShapedRunCache::shared()
{
    static const auto cache = std::make_shared<ShapedRunCache>();
    return cache;
}

ShapedRunCache::Key ShapedRunCache::keyOf(const QString &text,
                                          const std::vector<ShapingPiece> &pieces)
{
    Key key{text, {}};
    if (pieces.size() == 1) {
        key.signature = pieces.front().style->signature;
    } else {
        for (const ShapingPiece &piece : pieces)
            key.signature += QString::number(piece.length) + u':' + piece.style->signature + u';';
    }
    return key;
}

std::shared_ptr<const ShapedRun> ShapedRunCache::shape(const QString &text,
                                                       const std::vector<ShapingPiece> &pieces)
{
    Key key = keyOf(text, pieces);
    if (const auto found = m_index.find(key); found != m_index.end()) {
        ++m_hits;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->run;
    }
    ++m_misses;
    auto run = std::make_shared<const ShapedRun>(text, pieces);
    insert(std::move(key), run);
    return run;
}

void ShapedRunCache::insert(Key key, const std::shared_ptr<const ShapedRun> &run)
{
    // The key's text shares its characters with the run's; the signature is its own.
    const std::size_t bytes = run->memoryBytes() + sizeof(Entry) + 2 * sizeof(void *)
                              + std::size_t(key.signature.size()) * sizeof(QChar);
    if (bytes > m_byteBudget / 4)
        return;
    while (!m_entries.empty() && (m_index.size() >= m_capacity || m_bytes + bytes > m_byteBudget))
        evictOldest();
    m_entries.push_front(Entry{key, run, bytes});
    m_index.emplace(std::move(key), m_entries.begin());
    m_bytes += bytes;
}

std::vector<std::shared_ptr<const ShapedRun>>
ShapedRunCache::shapeMany(const std::vector<ShapeRequest> &requests)
{
    // Every request is looked up first, without changing the cache, and each run not in it is
    // shaped once (on several threads when there are enough).
    std::vector<Key> keys;
    keys.reserve(requests.size());
    std::vector<ShapingJob> jobs;
    std::unordered_map<Key, std::size_t, KeyHash> jobOfKey;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        keys.push_back(keyOf(requests[i].text, requests[i].pieces));
        if (!m_index.contains(keys.back()) && jobOfKey.emplace(keys.back(), jobs.size()).second)
            jobs.push_back({&requests[i], nullptr, nullptr});
    }
    shapeJobs(jobs);

    // Then the cache is used as shape() would use it one request after another. A run shaped
    // above serves the first miss of its key; a later miss of the same key (its run was too large
    // to keep, or was evicted by the runs before it) shapes the run again, as shape() would.
    std::vector<std::shared_ptr<const ShapedRun>> runs;
    runs.reserve(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (const auto found = m_index.find(keys[i]); found != m_index.end()) {
            ++m_hits;
            m_entries.splice(m_entries.begin(), m_entries, found->second);
            runs.push_back(found->second->run);
            continue;
        }
        ++m_misses;
        std::shared_ptr<const ShapedRun> run;
        if (const auto job = jobOfKey.find(keys[i]); job != jobOfKey.end())
            run = std::move(jobs[job->second].run);
        if (!run)
            run = std::make_shared<const ShapedRun>(requests[i].text, requests[i].pieces);
        insert(std::move(keys[i]), run);
        runs.push_back(std::move(run));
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
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
}

void ShapedRunCache::evictOldest()
{
    if (m_entries.empty())
        return;
    m_index.erase(m_entries.back().key);
    m_bytes -= m_entries.back().bytes;
    m_entries.pop_back();
}

} // namespace quilvane
