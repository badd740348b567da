// One keystroke through the whole editing path: the input-method event, the controller, the
// undo history, the relayout, the caret rectangle and the repaint of the visible window; in the
// middle of a text laid out whole, and near the start of one still being laid out. One frame is
// 16 ms.
#include "support/running_text.h"
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quilvane {
namespace {

constexpr int megabyte = 1 << 20;
const QSizeF window(800.0, 600.0);

using bench::Random;
using bench::runningText;

bool largeBenchmarksWanted()
{
    return !qEnvironmentVariableIsEmpty("QUILVANE_BENCH_LARGE");
}

// Keystrokes at `caretAt` (a fraction of the text) of `megabytes` of text, through the whole
// editing path up to the window painted. With `laidOut`, the text is laid out whole before the
// first keystroke; otherwise typing starts as soon as the first window is on screen, while the
// rest is still to be laid out. Background layout runs between keystrokes in slices of its own
// (see BM_BackgroundSlices in the paragraph benchmarks); here only posted events run.
void keystrokes(benchmark::State &state, int megabytes, double caretAt, bool laidOut)
{
    if (megabytes > 1 && !largeBenchmarksWanted()) {
        state.SkipWithError("set QUILVANE_BENCH_LARGE=1 to run");
        return;
    }
    registerBundledFonts();
    const QString text = runningText(megabytes * megabyte);
    TextEditingController controller;
    controller.setValue({text, TextSelection::collapsed(0), TextRange::empty()});
    MongolEditableText config;
    config.controller = &controller;
    config.style.fontFamily = registerBundledFonts();
    config.style.fontSize = 22.0;
    config.style.color = Qt::black;
    MongolEditableTextState editable(config);
    MongolRenderEditable &render = editable.renderEditable();
    render.layout(BoxConstraints::tight(window));
    editable.handleFocusChanged(true);
    if (laidOut) {
        while (render.continueLayout(std::chrono::steady_clock::now() + std::chrono::hours(1))) {}
    }

    const int caret = int(text.size() * caretAt);
    controller.setSelection(TextSelection::collapsed(caret));
    editable.bringIntoView({caret});
    QCoreApplication::sendPostedEvents();

    QImage image(window.toSize(), QImage::Format_ARGB32_Premultiplied);
    Random letters(7);
    int typed = 0;
    // Types new words: letters, and a space after every seventh, so most keystrokes make a
    // run the cache has not seen.
    const auto keystroke = [&] {
        const bool space = ++typed % 8 == 0;
        QInputMethodEvent commit;
        commit.setCommitString(space ? QStringLiteral(" ")
                                     : QString(QChar(char16_t(0x1820 + letters.between(0, 0x22)))));
        editable.handleInputMethodEvent(commit);
        editable.ensureLayout();
        const QRectF caretRect = render.getLocalRectForCaret(controller.selection().extent());
        benchmark::DoNotOptimize(caretRect);
        QCoreApplication::sendPostedEvents(); // the scheduled caret reveal
        image.fill(Qt::white);
        QPainter painter(&image);
        render.paint(painter, {0.0, 0.0});
    };
    for (int i = 0; i < 8; ++i)
        keystroke(); // warm the glyph caches outside the timed loop

    const std::size_t shapedBefore = ShapedRunCache::shared()->misses();
    for (auto _ : state)
        keystroke();
    state.counters["runs_shaped_per_keystroke"] =
        double(ShapedRunCache::shared()->misses() - shapedBefore) / double(state.iterations());
    state.counters["text_code_units"] = double(text.size());
}

void BM_KeystrokeInTheMiddleOfAMegabyte(benchmark::State &state)
{
    keystrokes(state, 1, 0.5, true);
}

void BM_KeystrokeNearTheStartOfAMegabyteWhileLaidOut(benchmark::State &state)
{
    keystrokes(state, 1, 0.001, false);
}

void BM_KeystrokeInTheMiddleOf20MB(benchmark::State &state)
{
    keystrokes(state, 20, 0.5, true);
}

void BM_KeystrokeNearTheStartOf20MBWhileLaidOut(benchmark::State &state)
{
    keystrokes(state, 20, 0.001, false);
}

BENCHMARK(BM_KeystrokeInTheMiddleOfAMegabyte)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KeystrokeNearTheStartOfAMegabyteWhileLaidOut)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_KeystrokeInTheMiddleOf20MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KeystrokeNearTheStartOf20MBWhileLaidOut)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace quilvane
