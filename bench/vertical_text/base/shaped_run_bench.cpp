// Layout time of one grapheme cluster of many combining marks against ordinary words of the same
// size: with an overlong cluster shaped by its first units only, both grow linearly with the
// text and at about the same rate (s_per_MB).
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/base/mongol_paragraph_builder.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/base/text_style.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace quilvane {
namespace {

TextStyle benchStyle()
{
    TextStyle style;
    style.fontFamily = registerBundledFonts();
    style.fontSize = 22.0;
    style.color = QColor(Qt::black);
    return style;
}

void layOut(benchmark::State &state, const QString &text)
{
    const double megabytes = double(text.toUtf8().size()) / (1 << 20);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        MongolParagraphBuilder builder(benchStyle());
        builder.setShapedRunCache(std::make_shared<ShapedRunCache>());
        builder.addText(text);
        auto paragraph = builder.build();
        paragraph->layout({800.0});
        benchmark::DoNotOptimize(paragraph->width());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.toUtf8().size());
    state.counters["MB"] = megabytes;
    state.counters["s_per_MB"] = seconds / double(state.iterations()) / megabytes;
}

// A Mongolian letter followed by combining marks (U+18A9, three bytes of UTF-8 each)
// up to about `bytes` of UTF-8.
void BM_LayoutOfOneLongCluster(benchmark::State &state)
{
    const int bytes = int(state.range(0));
    layOut(state, QStringLiteral("ᠠ") + QString(bytes / 3, QChar(0x18A9)));
}
BENCHMARK(BM_LayoutOfOneLongCluster)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

// Words of six letters from a fixed generator (nearly all distinct) and a space, about `bytes`
// of UTF-8.
void BM_LayoutOfOrdinaryWords(benchmark::State &state)
{
    const int bytes = int(state.range(0));
    std::uint64_t seed = 20261215;
    QString text;
    while (text.size() * 3 < bytes) {
        for (int k = 0; k < 6; ++k) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            text += QChar(char16_t(0x1820 + (seed >> 33) % 0x23));
        }
        text += u' ';
    }
    layOut(state, text);
}
BENCHMARK(BM_LayoutOfOrdinaryWords)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quilvane
