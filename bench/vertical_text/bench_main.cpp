// Entry point of the vertical-text benchmarks: shaping and painting need a GUI application, so
// one is created (offscreen unless a platform was asked for) before the benchmarks run.
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/large_text_allocation.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

int main(int argc, char **argv)
{
    quilvane::keepLargeTextsInHeap(); // as the editor does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    quilvane::registerBundledFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
