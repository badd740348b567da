// Throughput of the two conversions against a plain pass that copies every code unit, on a
// large synthetic Mongolian text and on the real text of the corpus. Each conversion should take
// at most ten times the plain pass.
//
// The corpus is read at run time from QUILVANE_CORPUS_DIR, or from the folder the build names
// (tests/corpus in the source tree); its benchmarks report an error when it is absent.

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "support/conversion_inputs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace std::literals;

using quilvane::conversion_inputs::corpusDir;
using quilvane::conversion_inputs::Random;
using quilvane::conversion_inputs::utf16FromUtf8;

// Real words, and suffixes that follow NNBSP.
constexpr std::u16string_view realWords[] = {
    u"ᠬᠦᠮᠦᠨ"sv,    u"ᠪᠦᠷ"sv,   u"ᠲᠥᠷᠥᠵᠦ"sv,    u"ᠮᠡᠨᠳᠡᠯᠡᠬᠦ"sv, u"ᠡᠷᠬᠡ"sv,   u"ᠴᠢᠯᠥᠭᠡ"sv,
    u"ᠠᠳᠠᠯᠢᠬᠠᠨ"sv, u"ᠨᠡᠷ᠎ᠡ"sv, u"ᠢᠵᠢᠯ"sv,      u"ᠪᠠᠢᠠᠭ"sv,     u"ᠣᠶᠤᠨ"sv,   u"ᠤᠬᠠᠭᠠᠨ"sv,
    u"ᠨᠠᠨᠳᠢᠨ"sv,   u"ᠴᠢᠨᠠᠷ"sv, u"ᠵᠠᠶᠠᠭᠠᠰᠠᠨ"sv, u"ᠬᠡᠭᠴᠢ"sv,     u"ᠥᠭᠡᠷ᠎ᠡ"sv, u"ᠠᠬᠠᠨ"sv,
    u"ᠳᠡᠭᠦᠦ"sv,    u"ᠦᠵᠢᠯ"sv,  u"ᠮᠣᠩᠭᠣᠯ"sv,    u"ᠪᠢᠴᠢᠭ"sv,     u"ᠨᠠ"sv,     u"ᠮᠠ"sv,
};
constexpr std::u16string_view suffixes[] = {
    u"ᠤᠨ"sv, u"ᠢᠨ"sv, u"ᠲᠡᠢ"sv, u"ᠲᠠᠢ"sv, u"ᠳᠤ"sv, u"ᠳᠦ"sv, u"ᠶᠢ"sv, u"ᠢ"sv, u"ᠪᠠᠷ"sv, u"ᠢᠶᠠᠷ"sv,
};
constexpr std::u16string_view consonants = u"ᠨᠪᠬᠭᠮᠯᠰᠱᠲᠳᠴᠵᠶᠷᠸ"sv;
constexpr std::u16string_view masculineVowels = u"ᠠᠣᠤᠢ"sv;
constexpr std::u16string_view feminineVowels = u"ᠡᠥᠦᠢ"sv;
constexpr std::u16string_view punctuation = u"᠂᠃"sv;

template <typename Sequence>
auto pick(Random &random, const Sequence &items)
{
    return items[random.below(static_cast<std::uint32_t>(std::size(items)))];
}

// A word of one to five syllables in one vowel harmony.
void appendMadeUpWord(Random &random, std::u16string &text)
{
    const std::u16string_view vowels = random.chance(50) ? masculineVowels : feminineVowels;
    const std::uint32_t syllables = 1 + random.below(5);
    for (std::uint32_t s = 0; s < syllables; ++s) {
        if (s > 0 || random.chance(70))
            text += pick(random, consonants);
        text += pick(random, vowels);
    }
    if (random.chance(50))
        text += pick(random, consonants);
}

// At least `minimumUnits` code units: words of mixed lengths, suffixes after NNBSP, punctuation
// and line feeds.
std::u16string syntheticMongolianText(std::size_t minimumUnits)
{
    Random random(20240517);
    std::u16string text;
    std::uint32_t wordsInLine = 0;
    while (text.size() < minimumUnits) {
        if (random.chance(40))
            text += pick(random, realWords);
        else
            appendMadeUpWord(random, text);
        if (random.chance(30)) {
            text += u'\u202F';
            text += pick(random, suffixes);
        }
        if (random.chance(10))
            text += pick(random, punctuation);
        if (++wordsInLine >= 8 + random.below(10)) {
            text += u'\n';
            wordsInLine = 0;
        } else {
            text += u' ';
        }
    }
    return text;
}

const std::u16string &unicodeText()
{
    static const std::u16string text = syntheticMongolianText(600'000); // 1.2 MB as UTF-16
    return text;
}

const std::u16string &menksoftText()
{
    static const std::u16string text = quilvane::convertUnicodeToMenksoft(unicodeText());
    return text;
}

// ---- The corpus ----

// The running text of the corpus: the UDHR article, the Google Fonts samples, and the Mongolian
// column of the vocabulary and of the script-notes examples, one line per entry. Empty when the
// corpus is absent.
std::u16string corpusRunningText()
{
    const struct {
        const char *file;
        int column; // -1: the whole line
    } sources[] = {
        {"udhr_khk_mong_article1.txt", -1},
        {"googlefonts_mong_samples.tsv", 2},
        {"r12a_mongolian_vocabulary.tsv", 0},
        {"r12a_script_notes_examples.tsv", 0},
    };
    std::u16string text;
    for (const auto &source : sources) {
        std::ifstream in(corpusDir() / source.file, std::ios::binary);
        std::string line;
        bool header = source.column >= 0;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            if (std::exchange(header, false))
                continue;
            std::string_view field = line;
            for (int column = 0; column < source.column; ++column)
                field.remove_prefix(std::min(field.find('\t') + 1, field.size()));
            if (source.column >= 0)
                field = field.substr(0, field.find('\t'));
            for (std::size_t at; (at = field.find("\\n")) != std::string_view::npos;) {
                text += utf16FromUtf8(field.substr(0, at)) + u'\n';
                field.remove_prefix(at + 2);
            }
            text += utf16FromUtf8(field);
            text += u'\n';
        }
    }
    return text;
}

// The corpus text repeated to the size of the synthetic text, so that both are timed alike; the
// corpus alone is under ten thousand code units.
const std::u16string &corpusUnicodeText()
{
    static const std::u16string text = [] {
        const std::u16string once = corpusRunningText();
        std::u16string repeated;
        while (!once.empty() && repeated.size() < unicodeText().size())
            repeated += once;
        return repeated;
    }();
    return text;
}

const std::u16string &corpusMenksoftText()
{
    static const std::u16string text = quilvane::convertUnicodeToMenksoft(corpusUnicodeText());
    return text;
}

bool skipWithoutCorpus(benchmark::State &state)
{
    if (!corpusUnicodeText().empty())
        return false;
    state.SkipWithError(("no corpus at '" + corpusDir().string() + "'").c_str());
    return true;
}

void reportSize(benchmark::State &state, const std::u16string &input)
{
    const auto bytes = static_cast<std::int64_t>(input.size() * sizeof(char16_t));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["input_bytes"] = static_cast<double>(bytes);
}

// The yardstick: read every code unit and append it to an output string.
std::u16string copyEveryUnit(const std::u16string &input)
{
    std::u16string out;
    out.reserve(input.size());
    for (const char16_t c : input)
        out += c;
    return out;
}

void plainPass(benchmark::State &state, const std::u16string &input)
{
    for (auto _ : state) {
        std::u16string out = copyEveryUnit(input);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportSize(state, input);
}

// Fastest of a few plain passes over `input`, in seconds.
double plainPassSeconds(const std::u16string &input)
{
    double fastest = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::u16string out = copyEveryUnit(input);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        fastest = run == 0 ? took.count() : std::min(fastest, took.count());
    }
    return fastest;
}

void BM_PlainPassUnicode(benchmark::State &state)
{
    plainPass(state, unicodeText());
}

void BM_PlainPassMenksoft(benchmark::State &state)
{
    plainPass(state, menksoftText());
}

void convert(benchmark::State &state, const std::u16string &input,
             std::u16string (*conversion)(std::u16string_view))
{
    const double plainSeconds = plainPassSeconds(input);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::u16string out = conversion(input);
        benchmark::DoNotOptimize(out.data());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    reportSize(state, input);
    // The target is at most ten times the plain pass, measured here next to the conversion so
    // that both see the same machine load.
    if (state.iterations() > 0 && plainSeconds > 0)
        state.counters["x_plain_pass"] =
            took.count() / static_cast<double>(state.iterations()) / plainSeconds;
}

void BM_ConvertUnicodeToMenksoft(benchmark::State &state)
{
    convert(state, unicodeText(), quilvane::convertUnicodeToMenksoft);
}

void BM_ConvertMenksoftToUnicode(benchmark::State &state)
{
    convert(state, menksoftText(), quilvane::convertMenksoftToUnicode);
}

void BM_PlainPassCorpusUnicode(benchmark::State &state)
{
    if (!skipWithoutCorpus(state))
        plainPass(state, corpusUnicodeText());
}

void BM_ConvertCorpusUnicodeToMenksoft(benchmark::State &state)
{
    if (!skipWithoutCorpus(state))
        convert(state, corpusUnicodeText(), quilvane::convertUnicodeToMenksoft);
}

void BM_PlainPassCorpusMenksoft(benchmark::State &state)
{
    if (!skipWithoutCorpus(state))
        plainPass(state, corpusMenksoftText());
}

void BM_ConvertCorpusMenksoftToUnicode(benchmark::State &state)
{
    if (!skipWithoutCorpus(state))
        convert(state, corpusMenksoftText(), quilvane::convertMenksoftToUnicode);
}

BENCHMARK(BM_PlainPassUnicode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertUnicodeToMenksoft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPassMenksoft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertMenksoftToUnicode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPassCorpusUnicode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCorpusUnicodeToMenksoft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPassCorpusMenksoft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCorpusMenksoftToUnicode)->Unit(benchmark::kMillisecond);

} // namespace
