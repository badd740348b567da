// Opening and typing into 20 MB texts of unusual shapes (nothing but line feeds, nothing but NUL
// characters, one word without a space) beside 20 MB of running text, through the editable text
// as the editor shows it: the first window painted, a keystroke after opening, the caret taken
// to the end (Ctrl+End), a keystroke there and a step to the column before. Each reports the heap
// the editor holds beyond its text. One frame is 16 ms.
#include "support/deterministic_random.h"
#include "support/process_memory.h"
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

#include <map>
#include <memory>

namespace quilvane {
namespace {

constexpr int textBytes = 20 << 20; // of UTF-8, as the file on disk
const QSizeF window(800.0, 600.0);

enum class Shape { lineFeeds, nulCharacters, oneWord, runningText };

QString generate(Shape shape)
{
    switch (shape) {
    case Shape::lineFeeds:
        return QString(textBytes, u'\n');
    case Shape::nulCharacters:
        return QString(textBytes, QChar(0));
    case Shape::oneWord: {
        bench::Random random(20261215);
        QString word(textBytes / 3, Qt::Uninitialized); // three bytes per Mongolian letter
        for (QChar &letter : word)
            letter = QChar(char16_t(0x1820 + random.between(0, 0x22)));
        return word;
    }
    case Shape::runningText:
        return bench::runningText(textBytes);
    }
    return {};
}

const QString &textOf(Shape shape)
{
    static std::map<Shape, QString> texts;
    auto found = texts.find(shape);
    if (found == texts.end())
        found = texts.emplace(shape, generate(shape)).first;
    return found->second;
}

// A text opened in the editable text the editor uses, at the editor's font size, its window
// painted into an image.
class OpenText {
public:
    explicit OpenText(const QString &text)
    {
        m_controller.setValue({text, TextSelection::collapsed(0), TextRange::empty()});
        MongolEditableText config;
        config.controller = &m_controller;
        config.style.fontFamily = registerBundledFonts();
        config.style.fontSize = 22.0;
        config.style.color = Qt::black;
        m_editable = std::make_unique<MongolEditableTextState>(config);
        m_editable->renderEditable().layout(BoxConstraints::tight(window));
        m_editable->handleFocusChanged(true);
        paintWindow();
    }

    // Ctrl+End: the caret at the end of the text, brought into view.
    void moveCaretToTheEnd()
    {
        const int end = static_cast<int>(m_controller.text().size());
        m_controller.setSelection(TextSelection::collapsed(end));
        m_editable->bringIntoView({end});
        QCoreApplication::sendPostedEvents();
        paintWindow();
    }

    // The left arrow: the caret to the column before, at the same height, and back.
    void moveAColumnBackAndForth()
    {
        MongolRenderEditable &render = m_editable->renderEditable();
        const std::unique_ptr<CaretMovementRun> run =
            render.startHorizontalCaretMovement(m_controller.selection().extent());
        run->movePrevious();
        benchmark::DoNotOptimize(run->current());
        run->moveNext();
        benchmark::DoNotOptimize(run->current());
    }

    // Types a letter at the caret, or a space after every seventh, and paints the window.
    void type()
    {
        const bool space = ++m_typed % 8 == 0;
        QInputMethodEvent commit;
        commit.setCommitString(space
                                   ? QStringLiteral(" ")
                                   : QString(QChar(char16_t(0x1820 + m_letters.between(0, 0x22)))));
        m_editable->handleInputMethodEvent(commit);
        m_editable->ensureLayout();
        benchmark::DoNotOptimize(
            m_editable->renderEditable().getLocalRectForCaret(m_controller.selection().extent()));
        QCoreApplication::sendPostedEvents(); // the scheduled caret reveal
        paintWindow();
    }

private:
    void paintWindow()
    {
        m_image.fill(Qt::white);
        QPainter painter(&m_image);
        m_editable->renderEditable().paint(painter, {0.0, 0.0});
    }

    TextEditingController m_controller;
    std::unique_ptr<MongolEditableTextState> m_editable;
    QImage m_image{window.toSize(), QImage::Format_ARGB32_Premultiplied};
    bench::Random m_letters{7};
    int m_typed = 0;
};

// Starts each benchmark as a newly started editor would: with no runs shaped.
const QString &prepare(Shape shape)
{
    registerBundledFonts();
    const QString &text = textOf(shape);
    ShapedRunCache::shared()->clear();
    return text;
}

// The texts are 20 MB: these run only when asked for, as the other benchmarks of 20 MB do.
bool skippedUnlessLarge(benchmark::State &state)
{
    if (!qEnvironmentVariableIsEmpty("QUILVANE_BENCH_LARGE"))
        return false;
    state.SkipWithError("set QUILVANE_BENCH_LARGE=1 to run");
    return true;
}

void reportMemory(benchmark::State &state, const QString &text, double heapBefore)
{
    state.counters["held_MiB"] = (bench::heapBytesInUse() - heapBefore) / double(1 << 20);
    state.counters["text_MiB"] = double(text.size() * sizeof(QChar)) / double(1 << 20);
    state.counters["peak_rss_MiB"] = bench::peakResidentMiB();
}

void BM_FirstWindow(benchmark::State &state, Shape shape)
{
    if (skippedUnlessLarge(state))
        return;
    const QString &text = prepare(shape);
    for (auto _ : state) {
        state.PauseTiming();
        ShapedRunCache::shared()->clear();
        const double before = bench::heapBytesInUse();
        state.ResumeTiming();
        OpenText open(text);
        state.PauseTiming();
        reportMemory(state, text, before);
        state.ResumeTiming();
    }
}

void BM_KeystrokeAfterOpening(benchmark::State &state, Shape shape)
{
    if (skippedUnlessLarge(state))
        return;
    const QString &text = prepare(shape);
    const double before = bench::heapBytesInUse();
    OpenText open(text);
    for (auto _ : state)
        open.type();
    reportMemory(state, text, before);
}

void BM_CaretToTheEnd(benchmark::State &state, Shape shape)
{
    if (skippedUnlessLarge(state))
        return;
    const QString &text = prepare(shape);
    for (auto _ : state) {
        state.PauseTiming();
        const double before = bench::heapBytesInUse();
        auto open = std::make_unique<OpenText>(text);
        state.ResumeTiming();
        open->moveCaretToTheEnd();
        state.PauseTiming();
        reportMemory(state, text, before);
        open.reset();
        state.ResumeTiming();
    }
}

// Times `step` over and over with the caret at the end of the text.
void measureAtTheEnd(benchmark::State &state, Shape shape, void (OpenText::*step)())
{
    if (skippedUnlessLarge(state))
        return;
    const QString &text = prepare(shape);
    const double before = bench::heapBytesInUse();
    OpenText open(text);
    open.moveCaretToTheEnd();
    for (auto _ : state)
        (open.*step)();
    reportMemory(state, text, before);
}

void BM_KeystrokeAtTheEnd(benchmark::State &state, Shape shape)
{
    measureAtTheEnd(state, shape, &OpenText::type);
}

void BM_ColumnStepAtTheEnd(benchmark::State &state, Shape shape)
{
    measureAtTheEnd(state, shape, &OpenText::moveAColumnBackAndForth);
}

#define QUILVANE_FOR_EVERY_SHAPE(benchmarkFunction, ...)                                           \
    BENCHMARK_CAPTURE(benchmarkFunction, line_feeds, Shape::lineFeeds) __VA_ARGS__;                \
    BENCHMARK_CAPTURE(benchmarkFunction, nul_characters, Shape::nulCharacters) __VA_ARGS__;        \
    BENCHMARK_CAPTURE(benchmarkFunction, one_word, Shape::oneWord) __VA_ARGS__;                    \
    BENCHMARK_CAPTURE(benchmarkFunction, running_text, Shape::runningText) __VA_ARGS__

QUILVANE_FOR_EVERY_SHAPE(
    BM_FirstWindow, ->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime());
QUILVANE_FOR_EVERY_SHAPE(BM_KeystrokeAfterOpening, ->Unit(benchmark::kMillisecond)->MinTime(1.0));
QUILVANE_FOR_EVERY_SHAPE(
    BM_CaretToTheEnd, ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime());
QUILVANE_FOR_EVERY_SHAPE(BM_KeystrokeAtTheEnd, ->Unit(benchmark::kMillisecond)->MinTime(1.0));
QUILVANE_FOR_EVERY_SHAPE(BM_ColumnStepAtTheEnd, ->Unit(benchmark::kMillisecond)->MinTime(1.0));

} // namespace
} // namespace quilvane
