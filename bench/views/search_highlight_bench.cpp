// Find, highlight and type in a 1 MB document, through the editor view the home screen shows:
// the search of the whole text for a common word, the highlights handed to the editor's
// controller, the repaint of one 800 x 600 window of the editor with every visible match and the
// current one marked, a keystroke with and without matches on show, the memory that typing with
// pauses holds, and what an idle caret costs. One frame is 16 ms.
//
// Measured on the 2-core build machine while other builds ran (release, offscreen, CPU time),
// 1 MB of text (398 440 code units), the most frequent word found 16 001 times, before the
// matches became ranges painted over the layout: the search alone 5.6 ms; search, highlights
// and repaint 30-36 ms; the next match with its scroll and repaint 54-94 ms. With the matches
// painted as ranges and the paragraph rebuilt around each edit's range (load average 2 to 5,
// the same run of the program varying by a third): search 3.6-4.4 ms; search, highlights and
// repaint 4.8-6.7 ms; next match 1.5-2.4 ms; a keystroke 1.5-2.3 ms without matches and
// 1.9-2.6 ms with 2 000 (1.1 to 1.4 times as long); 200 keystrokes with pauses hold 78-114 KiB
// more than one (934 KiB while the shared run cache kept the last four builds of the text);
// ten blink periods of an idle caret, no paragraph layout. With a change of the matches only
// repainted, the caret's line counted from the edit, the runs of a paragraph still being laid out
// taken over, and the matches filled one path per colour (pinned to one core, load average 2 to
// 4, two sessions of eight repetitions, minimum / median): a keystroke 0.85-0.90 / 0.90-1.0 ms
// without matches and 0.87-0.98 / 1.16-1.24 ms with 2 000 (1.2 to 1.4 times as long), where the
// code before took 1.72-1.80 / 1.81-1.84 ms and 1.81-1.93 / 2.05-2.16 ms in the same sessions.
#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "services/file_dialogs.h"
#include "services/file_service.h"
#include "services/search_service.h"
#include "services/share_facility.h"
#include "support/deterministic_random.h"
#include "support/process_memory.h"
#include "theme/app_theme.h"
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "views/status_bar.h"
#include "views/vertical_editor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quilvane {
namespace {

constexpr int megabyte = 1 << 20;

using bench::Random;

// Running Mongolian text of at least `bytes` UTF-8 bytes from a vocabulary of 5000 words with
// Zipf frequencies, a line feed every few dozen words. `vocabulary` receives the words, the
// most frequent first.
QString runningText(int bytes, std::vector<QString> &vocabulary)
{
    Random random(20261215);
    vocabulary.clear();
    for (int i = 0; i < 5000; ++i) {
        QString word;
        const int letters = random.between(2, 9);
        for (int j = 0; j < letters; ++j)
            word += QChar(char16_t(0x1820 + random.between(0, 0x22)));
        vocabulary.push_back(word);
    }
    std::vector<double> cumulative;
    double sum = 0.0;
    for (int i = 1; i <= int(vocabulary.size()); ++i)
        cumulative.push_back(sum += 1.0 / i);
    QString text;
    int utf8 = 0;
    int untilLineFeed = random.between(20, 60);
    while (utf8 < bytes) {
        const double pick = sum * (random.next() / 4294967296.0);
        const auto found = std::lower_bound(cumulative.begin(), cumulative.end(), pick);
        QString word =
            vocabulary[std::min<std::size_t>(found - cumulative.begin(), vocabulary.size() - 1)];
        word += --untilLineFeed == 0 ? u'\n' : u' ';
        if (untilLineFeed == 0)
            untilLineFeed = random.between(20, 60);
        utf8 += int(word.toUtf8().size());
        text += word;
    }
    return text;
}

class NoDialogs : public FileDialogs {
public:
    std::optional<QString> pickFileToOpen(const QStringList &) override { return std::nullopt; }
    std::optional<QString> pickFileToSave(const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

class NoShare : public ShareFacility {
public:
    bool shareFile(const QString &, const QString &, QString *) override { return false; }
};

// The three state holders and the editor view in edit mode, 800 x 600, holding the 1 MB text.
// The document history reads the time from `now`, so a benchmark decides when typing pauses.
struct EditorWithDocument {
    EditorWithDocument()
        : files(dialogs), editor(files, share, nullptr, [this] { return now; }),
          settings(settingsDir.filePath(QStringLiteral("settings.ini")))
    {
        text = runningText(megabyte, vocabulary);
        editor.setText(text);
        view = std::make_unique<VerticalEditor>(
            CommandContext{&settings, &editor, &search, nullptr, nullptr});
        view->setTheme(AppTheme::light());
        view->resize(800, 600);
        view->show();
        QCoreApplication::processEvents();
        search.show();
    }

    void paint()
    {
        QCoreApplication::processEvents(); // the scroll to the current match
        image.fill(Qt::white);
        view->render(&image);
    }

    // The editable text, focused in an active window, the caret in the middle of the text, and
    // the whole text laid out, so that only what comes next is measured. Null when the editor
    // shows no editable text.
    MongolEditableTextWidget *focusField()
    {
        auto *field = view->findChild<MongolEditableTextWidget *>();
        if (!field)
            return nullptr;
        view->activateWindow();
        QApplication::setActiveWindow(view.get());
        field->setFocus();
        editor.controller().setSelection(TextSelection::collapsed(int(text.size() / 2)));
        paint();
        finishLayout(*field);
        return field;
    }

    static void finishLayout(MongolEditableTextWidget &field)
    {
        while (field.state().isBackgroundLayoutActive())
            QCoreApplication::processEvents();
    }

    // Shows the matches of the word whose matches come nearest to `count` (none for 0).
    void showMatchesNear(int count)
    {
        if (count == 0)
            return;
        const auto distance = [&](const QString &word) {
            return std::abs(int(SearchService::findAll(text, word, false).size()) - count);
        };
        const auto nearest = std::min_element(
            vocabulary.begin(), vocabulary.begin() + 50,
            [&](const QString &a, const QString &b) { return distance(a) < distance(b); });
        search.updateKeyword(*nearest, editor.text());
        paint();
    }

    // A letter typed into the editable text as the input method commits it, and everything the
    // event queue then holds, among them the repaint of the editor's window; a space after every
    // seventh letter, as the editable text's own keystroke benchmark types. The background
    // layout's timer would run a slice of its own, which comes after the frame.
    void type(MongolEditableTextWidget &field)
    {
        const bool space = ++typed % 8 == 0;
        QInputMethodEvent event;
        event.setCommitString(space ? QStringLiteral(" ")
                                    : QString(QChar(char16_t(0x1820 + letters.between(0, 0x22)))));
        QCoreApplication::sendEvent(&field, &event);
        QCoreApplication::sendPostedEvents();
    }

    NoDialogs dialogs;
    NoShare share;
    FileService files;
    EditorProvider editor;
    QTemporaryDir settingsDir;
    SettingsProvider settings;
    SearchProvider search;
    std::vector<QString> vocabulary;
    QString text;
    std::unique_ptr<VerticalEditor> view;
    QImage image{800, 600, QImage::Format_ARGB32_Premultiplied};
    std::chrono::steady_clock::time_point now;
    int typed = 0;
    Random letters{7};
};

// The search alone: every occurrence of the most frequent word in 1 MB.
void BM_FindAllOfACommonWord(benchmark::State &state)
{
    std::vector<QString> vocabulary;
    const QString text = runningText(megabyte, vocabulary);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<SearchMatch> matches = SearchService::findAll(text, vocabulary[0], false);
        found = matches.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
    state.counters["text_code_units"] = double(text.size());
}
BENCHMARK(BM_FindAllOfACommonWord)->Unit(benchmark::kMillisecond);

// A keystroke in the keyword field: the whole text searched again (two common words in turn,
// so the matches change every time), the matches highlighted in the editor, the visible window
// repainted.
void BM_SearchAndRepaintTheHighlights(benchmark::State &state)
{
    EditorWithDocument f;
    int turn = 0;
    const auto keystroke = [&] {
        f.search.updateKeyword(f.vocabulary[turn++ % 2], f.editor.text());
        f.paint();
    };
    keystroke(); // warm the glyph caches outside the timed loop
    keystroke();
    for (auto _ : state)
        keystroke();
    state.counters["matches"] = double(f.search.matches().size());
    state.counters["highlighted"] = double(f.editor.controller().matches().size());
}
BENCHMARK(BM_SearchAndRepaintTheHighlights)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Enter in the keyword field: the next match becomes current (scrolled into view when it lies
// beyond the window) and the visible window is repainted.
void BM_StepToTheNextMatchAndRepaint(benchmark::State &state)
{
    EditorWithDocument f;
    f.search.updateKeyword(f.vocabulary[0], f.editor.text());
    f.paint();
    for (auto _ : state) {
        f.search.nextMatch();
        f.paint();
    }
    state.counters["matches"] = double(f.search.matches().size());
}
BENCHMARK(BM_StepToTheNextMatchAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A letter typed in the middle of the 1 MB document through everything a keystroke reaches in
// the editor: the input event, the editable text and its paragraph, the document and its
// history, the status bar's counts, the matches on show (the argument: about that many), and
// the repaint of the editor's window (800 x 600). Target: with 2 000 matches within 1.5 times
// the keystroke without, and at most 2 ms.
void BM_KeystrokeInTheEditorView(benchmark::State &state)
{
    EditorWithDocument f;
    StatusBar statusBar(f.editor);
    f.showMatchesNear(int(state.range(0)));
    MongolEditableTextWidget *field = f.focusField();
    if (!field) {
        state.SkipWithError("the editor shows no editable text");
        return;
    }
    f.type(*field); // warm the glyph caches outside the timed loop
    for (auto _ : state)
        f.type(*field);
    state.counters["matches"] = double(f.editor.controller().matches().size());
    state.counters["text_code_units"] = double(f.editor.text().size());
    state.counters["status"] = double(statusBar.characterText().size());
}
BENCHMARK(BM_KeystrokeInTheEditorView)
    ->Arg(0)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// What the editor holds after 200 keystrokes, each after a pause (so each is an undo step of its
// own), against the same text after one keystroke: heap bytes in use, the whole text laid out
// both times. Target: under 1 MiB more.
void BM_MemoryAfterKeystrokesWithPauses(benchmark::State &state)
{
    constexpr int keystrokes = 200;
    for (auto _ : state) {
        EditorWithDocument f;
        MongolEditableTextWidget *field = f.focusField();
        if (!field) {
            state.SkipWithError("the editor shows no editable text");
            return;
        }
        const auto pauseAndType = [&] {
            f.now += std::chrono::seconds(2);
            f.type(*field);
            QCoreApplication::processEvents();
        };
        pauseAndType();
        EditorWithDocument::finishLayout(*field);
        const double afterOne = bench::heapBytesInUse();
        for (int i = 1; i < keystrokes; ++i)
            pauseAndType();
        EditorWithDocument::finishLayout(*field);
        const double afterAll = bench::heapBytesInUse();
        state.counters["grown_KiB"] = (afterAll - afterOne) / 1024;
        state.counters["history_KiB"] = double(f.editor.history().heldBytes()) / 1024;
        state.counters["text_code_units"] = double(f.editor.text().size());
    }
}
BENCHMARK(BM_MemoryAfterKeystrokesWithPauses)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The editor left alone with its caret shown, the text laid out: the event loop runs for ten
// blink periods (a real minute is too long for a benchmark). Target: no paragraph layout at all;
// the caret repaints only its own column.
void BM_IdleCaretBlink(benchmark::State &state)
{
    constexpr int blinkPeriods = 10;
    constexpr int blinkMs = 530;
    for (auto _ : state) {
        EditorWithDocument f;
        MongolEditableTextWidget *field = f.focusField();
        if (!field || !field->state().isCursorTimerActive()) {
            state.SkipWithError("the editor's caret does not blink");
            return;
        }
        PaintCounter counter;
        field->installEventFilter(&counter);
        const long layoutsBefore = MongolParagraph::layoutsDone();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < blinkPeriods * blinkMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.counters["paragraph_layouts"] =
            double(MongolParagraph::layoutsDone() - layoutsBefore);
        state.counters["paints"] = double(counter.paints);
        state.counters["blink_periods"] = blinkPeriods;
    }
}
BENCHMARK(BM_IdleCaretBlink)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quilvane

// Widgets need an application object (offscreen unless a platform was asked for).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    quilvane::registerBundledFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
