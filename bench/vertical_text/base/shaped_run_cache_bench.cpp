// The shaped-run cache at its worst: 100 000 distinct long runs, none ever asked for twice, so
// every run is shaped and stored until the byte budget pushes older ones out. Reports what the
// cache holds against what the same runs take in all, and the process's peak memory.
//
// And the shaping of many distinct word runs into an empty cache, one run after another: runs
// shaped per second, wall time and the CPU time of the whole process.
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/base/text_style.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSet>

#include <cstdint>
#include <vector>

namespace quilvane {
namespace {

constexpr int runCount = 100000;
constexpr int runLength = 256; // code units: a long word, far above the usual 5 to 10

double residentMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble()
                   / 1024.0;
    }
    return 0.0;
}

// The i-th of the distinct runs: Mongolian letters picked by a fixed generator.
QString distinctRun(std::uint64_t &state)
{
    QString text(runLength, Qt::Uninitialized);
    for (QChar &c : text) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        c = QChar(char16_t(0x1820 + (state >> 33) % 0x23));
    }
    return text;
}

void BM_DistinctLongRunsThroughTheCache(benchmark::State &state)
{
    TextStyle style;
    style.fontFamily = registerBundledFonts();
    style.fontSize = 22.0;
    const ShapingStyle shaping{style.toFont(), 0.0, QStringLiteral("bench")};
    for (auto _ : state) {
        ShapedRunCache cache;
        std::uint64_t seed = 20261215;
        double allRunsBytes = 0.0;
        std::size_t mostBytes = 0;
        for (int i = 0; i < runCount; ++i) {
            const QString text = distinctRun(seed);
            const auto run = cache.shape(text, {{runLength, &shaping}});
            allRunsBytes += double(run->memoryBytes());
            mostBytes = std::max(mostBytes, cache.bytes());
        }
        state.counters["runs"] = runCount;
        state.counters["misses"] = double(cache.misses());
        state.counters["kept_runs"] = double(cache.size());
        state.counters["cache_MiB"] = double(cache.bytes()) / (1 << 20);
        state.counters["cache_peak_MiB"] = double(mostBytes) / (1 << 20);
        state.counters["budget_MiB"] = double(cache.byteBudget()) / (1 << 20);
        state.counters["unbounded_MiB"] = allRunsBytes / (1 << 20);
        state.counters["rss_MiB"] = residentMiB("VmRSS:");
        state.counters["peak_rss_MiB"] = residentMiB("VmHWM:");
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * runCount);
}
BENCHMARK(BM_DistinctLongRunsThroughTheCache)->Iterations(1)->Unit(benchmark::kSecond);

constexpr int distinctWordCount = 46000; // about the distinct words of 1 MB of text

// Distinct Mongolian words of 2 to 10 letters, each with the space that ends its run.
const std::vector<QString> &distinctWords()
{
    static const std::vector<QString> words = [] {
        std::vector<QString> made;
        QSet<QString> seen;
        std::uint64_t state = 46000;
        while (made.size() < std::size_t(distinctWordCount)) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            QString word(2 + int((state >> 33) % 9), Qt::Uninitialized);
            for (QChar &c : word) {
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                c = QChar(char16_t(0x1820 + (state >> 33) % 0x23));
            }
            word += u' ';
            if (!seen.contains(word)) {
                seen.insert(word);
                made.push_back(word);
            }
        }
        return made;
    }();
    return words;
}

void BM_DistinctWordsOneByOne(benchmark::State &state)
{
    TextStyle style;
    style.fontFamily = registerBundledFonts();
    style.fontSize = 22.0;
    const ShapingStyle shaping{style.toFont(), 0.0, QStringLiteral("bench")};
    const std::vector<QString> &words = distinctWords();
    // Fonts loaded before timing.
    (void)ShapedRunCache().shape(words.front(), {{int(words.front().size()), &shaping}});

    for (auto _ : state) {
        ShapedRunCache cache;
        for (const QString &word : words)
            benchmark::DoNotOptimize(cache.shape(word, {{int(word.size()), &shaping}}));
        state.counters["misses"] = double(cache.misses());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * distinctWordCount);
}

BENCHMARK(BM_DistinctWordsOneByOne)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
} // namespace quilvane
