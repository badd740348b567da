// Layout and painting of a large vertical paragraph: the first window, the whole layout cold, the
// slices of background layout, rebuild after one keystroke, layout at a new height, and painting
// one window. Percentages compare with the cold build.
#include "support/deterministic_random.h"
#include "support/process_memory.h"
#include "support/synthetic_text.h"
#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/base/mongol_paragraph_builder.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/base/text_style.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace quilvane {
namespace {

constexpr double layoutHeight = 800.0;
constexpr double fontSize = 22.0;
constexpr int megabyte = 1 << 20;

using bench::heapBytesInUse;
using bench::peakResidentMiB;
using bench::Random;
using bench::peakResidentMiB;
using bench::syntheticText;

const QString &megabyteText()
{
    static const QString text = syntheticText(megabyte);
    return text;
}

TextStyle editorStyle()
{
    TextStyle style;
    style.fontFamily = "OyunHaraTig";
    style.fontFamilyFallback =
        QStringList{"PingFang SC", "Microsoft YaHei", "SimSun", "sans-serif"};
    style.fontSize = fontSize;
    style.color = QColor(Qt::black);
    return style;
}

enum class Extent { firstWindow, whole };

// Builds and lays out `text`: only its first columns (as an editor shows a text it opens), or
// every column.
std::unique_ptr<MongolParagraph> buildAndLayout(const QString &text,
                                                const std::shared_ptr<ShapedRunCache> &cache,
                                                Extent extent = Extent::whole,
                                                double height = layoutHeight)
{
    MongolParagraphBuilder builder(editorStyle());
    builder.setShapedRunCache(cache);
    builder.pushStyle(editorStyle());
    builder.addText(text);
    builder.pop();
    auto paragraph = builder.build();
    paragraph->layout({height});
    if (extent == Extent::whole)
        paragraph->completeLayout();
    return paragraph;
}

#include "support/process_memory.h"
#include "support/synthetic_text.h"
// The 20 MB figures take tens of seconds and a few GiB; they run only when asked for.
bool largeBenchmarksWanted()
{
    return !qEnvironmentVariableIsEmpty("QUILVANE_BENCH_LARGE");
}

const QString &textOfMegabytes(int megabytes)
{
    static std::map<int, QString> texts;
    auto found = texts.find(megabytes);
    if (found == texts.end())
        found = texts.emplace(megabytes, syntheticText(megabytes * megabyte)).first;
    return found->second;
}

using Clock = std::chrono::steady_clock;
double coldSeconds = 0.0; // mean time of one cold build and layout, once measured

double secondsPerIteration(Clock::time_point start, const benchmark::State &state)
{
    return std::chrono::duration<double>(Clock::now() - start).count()
           / static_cast<double>(state.iterations());
}

void reportShare(benchmark::State &state, double seconds)
{
    if (coldSeconds > 0.0)
        state.counters["pct_of_cold"] = 100.0 * seconds / coldSeconds;
}

void BM_ColdBuildAndLayout(benchmark::State &state)
{
    const QString &text = megabyteText();
    (void)buildAndLayout(syntheticText(4096, 1), std::make_shared<ShapedRunCache>()); // load fonts
    std::size_t shaped = 0;
    int lines = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        auto cache = std::make_shared<ShapedRunCache>();
        auto paragraph = buildAndLayout(text, cache);
        shaped = cache->misses();
        lines = paragraph->lineCount();
        benchmark::DoNotOptimize(paragraph->width());
    }
    coldSeconds = secondsPerIteration(start, state);
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
    state.counters["runs_shaped"] = static_cast<double>(shaped);
    state.counters["columns"] = lines;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

void BM_RebuildAfterOneKeystroke(benchmark::State &state)
{
    QString text = megabyteText();
    auto cache = std::make_shared<ShapedRunCache>();
    (void)buildAndLayout(text, cache);
    const std::size_t before = cache->misses();
    const qsizetype middle = text.size() / 2;
    const auto start = Clock::now();
    for (auto _ : state) {
        text.insert(middle, QChar(0x1820));
        // What a keystroke waits for: the columns up to the caret laid out; the rest follows in
        // the background.
        auto paragraph = buildAndLayout(text, cache, Extent::firstWindow);
        benchmark::DoNotOptimize(paragraph->getBoxesForRange(int(middle), int(middle) + 1));
    }
    reportShare(state, secondsPerIteration(start, state));
    state.counters["runs_shaped_per_rebuild"] =
        static_cast<double>(cache->misses() - before) / static_cast<double>(state.iterations());
}

void BM_LayoutAtNewHeight(benchmark::State &state)
{
    auto paragraph = buildAndLayout(megabyteText(), ShapedRunCache::shared());
    double height = layoutHeight;
    const auto start = Clock::now();
    for (auto _ : state) {
        height = height == layoutHeight ? layoutHeight + 37 : layoutHeight;
        paragraph->layout({height});
        benchmark::DoNotOptimize(paragraph->width());
    }
    reportShare(state, secondsPerIteration(start, state));
}

// Paints the 1200 × 800 window over the middle columns of a paragraph of `bytes` of text.
void paintWindow(benchmark::State &state, int bytes)
{
    auto paragraph = buildAndLayout(syntheticText(bytes), ShapedRunCache::shared());
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const QPointF offset(-(paragraph->width() / 2 - 600), 0);
    {
        QPainter painter(&image); // warm the glyph caches outside the timed loop
        paragraph->draw(painter, offset);
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paragraph->draw(painter, offset);
    }
    state.counters["columns"] = paragraph->lineCount();
}

void BM_PaintWindowOf10KB(benchmark::State &state)
{
    paintWindow(state, 10 * 1024);
}

void BM_PaintWindowOf1MB(benchmark::State &state)
{
    paintWindow(state, megabyte);
}

// Cold build and layout of `megabytes` of text with a fresh cache; CPU time is the whole
// process's, so that work spread over threads shows.
void coldBuild(benchmark::State &state, int megabytes)
{
    if (megabytes > 1 && !largeBenchmarksWanted()) {
        state.SkipWithError("set QUILVANE_BENCH_LARGE=1 to run");
        return;
    }
    const QString &text = textOfMegabytes(megabytes);
    (void)buildAndLayout(syntheticText(4096, 1), std::make_shared<ShapedRunCache>()); // load fonts
    for (auto _ : state) {
        auto cache = std::make_shared<ShapedRunCache>();
        auto paragraph = buildAndLayout(text, cache);
        benchmark::DoNotOptimize(paragraph->width());
        state.counters["columns"] = paragraph->lineCount();
    }
}

void BM_ColdBuild1MB(benchmark::State &state)
{
    coldBuild(state, 1);
}

void BM_ColdBuild20MB(benchmark::State &state)
{
    coldBuild(state, 20);
}

// The heap the laid-out paragraph holds, together with its cache, beyond its text.
void paragraphMemory(benchmark::State &state, int megabytes)
{
    if (megabytes > 1 && !largeBenchmarksWanted()) {
        state.SkipWithError("set QUILVANE_BENCH_LARGE=1 to run");
        return;
    }
    const QString &text = textOfMegabytes(megabytes);
    (void)buildAndLayout(syntheticText(4096, 1), std::make_shared<ShapedRunCache>()); // load fonts
    double held = 0.0;
    for (auto _ : state) {
        const double before = heapBytesInUse();
        auto cache = std::make_shared<ShapedRunCache>(ShapedRunCache::defaultCapacity * 40,
                                                      ShapedRunCache::defaultByteBudget * 40);
        auto paragraph = buildAndLayout(text, cache);
        held = heapBytesInUse() - before;
        benchmark::DoNotOptimize(paragraph->width());
    }
    state.counters["held_MiB"] = held / double(1 << 20);
    state.counters["text_MiB"] = double(text.size() * sizeof(QChar)) / double(1 << 20);
}

void BM_ParagraphMemory1MB(benchmark::State &state)
{
    paragraphMemory(state, 1);
}

void BM_ParagraphMemory20MB(benchmark::State &state)
{
    paragraphMemory(state, 20);
}

// From a text to its first window painted: build, layout of the first columns and painting of
// the 1200 × 800 window at the start, with a fresh cache.
void firstPaintedWindow(benchmark::State &state, int megabytes)
{
    if (megabytes > 1 && !largeBenchmarksWanted()) {
        state.SkipWithError("set QUILVANE_BENCH_LARGE=1 to run");
        return;
    }
    const QString &text = textOfMegabytes(megabytes);
    (void)buildAndLayout(syntheticText(4096, 1), std::make_shared<ShapedRunCache>()); // load fonts
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto cache = std::make_shared<ShapedRunCache>();
        auto paragraph = buildAndLayout(text, cache, Extent::firstWindow);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paragraph->draw(painter, QPointF(0, 0));
    }
}

void BM_FirstPaintedWindow1MB(benchmark::State &state)
{
    firstPaintedWindow(state, 1);
}

void BM_FirstPaintedWindow20MB(benchmark::State &state)
{
    firstPaintedWindow(state, 20);
}

// The slices of background layout after the first window of a text: each is asked to end
// within 4 ms; the longest and the mean are reported, with the whole time.
void backgroundSlices(benchmark::State &state, int megabytes)
{
    if (megabytes > 1 && !largeBenchmarksWanted()) {
        state.SkipWithError("set QUILVANE_BENCH_LARGE=1 to run");
        return;
    }
    const QString &text = textOfMegabytes(megabytes);
    (void)buildAndLayout(syntheticText(4096, 1), std::make_shared<ShapedRunCache>()); // load fonts
    double longest = 0.0;
    double total = 0.0;
    int slices = 0;
    int over = 0; // slices that took longer than asked
    for (auto _ : state) {
        // The cache outlives the paragraph, as the application's does: its clearing is no slice.
        auto cache = std::make_shared<ShapedRunCache>();
        auto paragraph = buildAndLayout(text, cache, Extent::firstWindow);
        bool more = true;
        while (more) {
            const auto start = Clock::now();
            more = paragraph->continueLayout(start + std::chrono::milliseconds(4));
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            longest = std::max(longest, seconds);
            over += seconds > 0.004 ? 1 : 0;
            total += seconds;
            ++slices;
        }
        state.counters["columns"] = paragraph->lineCount();
    }
    state.counters["slices"] = slices / double(state.iterations());
    state.counters["longest_slice_ms"] = longest * 1000.0;
    state.counters["mean_slice_ms"] = total * 1000.0 / slices;
    state.counters["slices_over_4ms"] = over / double(state.iterations());
}

void BM_BackgroundSlices1MB(benchmark::State &state)
{
    backgroundSlices(state, 1);
}

void BM_BackgroundSlices20MB(benchmark::State &state)
{
    backgroundSlices(state, 20);
}

BENCHMARK(BM_ColdBuildAndLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ColdBuild1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_ColdBuild20MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_ParagraphMemory1MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParagraphMemory20MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstPaintedWindow1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FirstPaintedWindow20MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_BackgroundSlices1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_BackgroundSlices20MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RebuildAfterOneKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAtNewHeight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWindowOf10KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWindowOf1MB)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quilvane
