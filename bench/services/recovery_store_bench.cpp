// Time to write the recovery file of an unsaved document, for the sizes a user edits: what a
// kill -9 can lose is this time plus the delay after an edit.
#include "services/recovery_store.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace quilvane {
namespace {

void BM_WriteRecoveryFile(benchmark::State &state)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/recovery-bench-XXXXXX"));
    RecoveryStore store(dir.filePath(QStringLiteral("recovery")));
    // Mongolian letters take three bytes in UTF-8: this many letters make a file of that size.
    const qsizetype letters = qsizetype(state.range(0)) / 3;
    RecoveredDocument document{QString(letters, QChar(0x1820)), QStringLiteral("/home/u/a.txt"),
                               QStringLiteral("UTF-8"), false, QDateTime::currentDateTime()};
    for (auto _ : state) {
        if (!store.write(document))
            state.SkipWithError("the recovery file could not be written");
    }
    state.SetBytesProcessed(state.iterations() * letters * 2);
    state.counters["file_MiB"] = double(state.range(0)) / (1 << 20);
}
BENCHMARK(BM_WriteRecoveryFile)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quilvane
