// Memory the document history holds for one-letter edits of a large text, and the time a
// step costs to record and to undo.
#include "vertical_text/editing/edit_history.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace quilvane {
namespace {

void BM_HundredOneLetterEdits(benchmark::State &state)
{
    const QString start(qsizetype(state.range(0)), QChar(0x1820));
    std::size_t held = 0;
    for (auto _ : state) {
        EditHistory history(100);
        QString text = start;
        for (int i = 0; i < 100; ++i) {
            const Edit edit{int(text.size() / 2 + i), 0, QString(QChar(0x1821))};
            history.record(edit, QString());
            edit.applyTo(text);
        }
        held = history.heldBytes();
        while (const std::optional<Edit> undo = history.undo(text))
            undo->applyTo(text);
        benchmark::DoNotOptimize(text);
    }
    state.counters["held_KiB"] = double(held) / 1024;
    state.counters["text_MiB"] = double(start.size() * 2) / (1024 * 1024);
}
BENCHMARK(BM_HundredOneLetterEdits)
    ->Arg(512 * 1024)
    ->Arg(10 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quilvane

BENCHMARK_MAIN();
