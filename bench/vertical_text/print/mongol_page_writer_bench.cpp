// Printing the 1 MB benchmark text to PDF pages (A4, 20 mm margins, 24 px type) into a file, as
// the editor's export does: time, pages, the PDF's size and the process's peak memory. Run it
// alone (--benchmark_filter=PrintPdf/1, then /4) for a peak that belongs to it: with pages laid out
// and drawn one at a time, 4 MB should need little more memory than 1 MB beyond the text itself.
#include "support/process_memory.h"
#include "support/synthetic_text.h"
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/text_style.h"
#include "vertical_text/print/mongol_page_writer.h"

#include <benchmark/benchmark.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

namespace quilvane {
namespace {

constexpr int megabyte = 1 << 20;
using bench::peakResidentMiB;

void PrintPdf(benchmark::State &state)
{
    const QString text = bench::syntheticText(int(state.range(0)) * megabyte);
    TextStyle style;
    style.fontFamily = registerBundledFonts();
    style.fontSize = 24.0;
    style.color = QColor(Qt::black);
    const MongolPageWriter writer(text, style);
    const double baseMiB = peakResidentMiB();
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QTemporaryFile file;
        if (!file.open()) {
            state.SkipWithError("cannot create a temporary file");
            return;
        }
        {
            QPdfWriter pdf(&file);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF());
            QPainter painter(&pdf);
            pages = writer.print(painter, pdf).pages;
        }
        file.flush();
        bytes = file.size();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = double(bytes) / megabyte;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
    state.counters["rss_before_MiB"] = baseMiB;
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(PrintPdf)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace quilvane
