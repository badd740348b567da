// Paragraph layout: any text, in two styles, laid out at several heights. A paragraph rebuilt
// from an earlier build of an edited text, taking over its runs and columns, equals one built
// from scratch, in its columns, boxes, words and hit tests; all geometry is finite; the width is
// the sum of the column widths; a second layout at the same height changes nothing.
#include "fuzz_check.h"
#include "gui_application.h"

#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/mongol_paragraph.h"
#include "vertical_text/base/mongol_paragraph_builder.h"
#include "vertical_text/base/shaped_run_cache.h"
#include "vertical_text/base/text_style.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace quilvane;

TextStyle styleOfSize(double fontSize)
{
    TextStyle style;
    style.fontFamily = registerBundledFonts();
    style.fontSize = fontSize;
    style.color = QColor(Qt::black);
    return style;
}

// The text in two pieces: the second, from `split` on, in a larger style; taking runs over from
// `earlier`, when given, whose text changed as `change` says.
std::unique_ptr<MongolParagraph> build(const QString &text, qsizetype split,
                                       const std::shared_ptr<ShapedRunCache> &cache,
                                       const MongolParagraph *earlier = nullptr,
                                       std::optional<TextChange> change = std::nullopt)
{
    MongolParagraphBuilder builder(styleOfSize(20.0));
    builder.setShapedRunCache(cache);
    if (earlier)
        builder.setEarlierBuild(earlier->buildRecord(), change);
    builder.pushStyle(styleOfSize(20.0));
    builder.addText(text.left(split));
    builder.pop();
    builder.pushStyle(styleOfSize(31.0));
    builder.addText(text.mid(split));
    builder.pop();
    return builder.build();
}

bool isFinite(const QRectF &box)
{
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width())
           && std::isfinite(box.height());
}

// What a caller sees of a paragraph laid out at `height`, checked as it is gathered.
struct Observed {
    double width = 0.0;
    double minIntrinsicHeight = 0.0;
    double maxIntrinsicHeight = 0.0;
    std::vector<MongolLineMetrics> lines;
    std::vector<std::vector<QRectF>> boxes;
    std::vector<TextRange> words;

    friend bool operator==(const Observed &, const Observed &) = default;
};

Observed observe(MongolParagraph &paragraph, double height)
{
    paragraph.layout({height});
    // The line metrics lay out every column; before that, width() is that of the columns laid
    // out so far.
    std::vector<MongolLineMetrics> lines = paragraph.computeLineMetrics();
    Observed seen{paragraph.width(),
                  paragraph.minIntrinsicHeight(),
                  paragraph.maxIntrinsicHeight(),
                  std::move(lines),
                  {},
                  {}};
    FUZZ_CHECK(std::isfinite(seen.width) && seen.width >= 0.0);
    FUZZ_CHECK(std::isfinite(seen.minIntrinsicHeight) && seen.minIntrinsicHeight >= 0.0);
    FUZZ_CHECK(!std::isnan(seen.maxIntrinsicHeight));
    double columns = 0.0;
    for (const MongolLineMetrics &line : seen.lines) {
        FUZZ_CHECK(std::isfinite(line.height) && std::isfinite(line.width)
                   && std::isfinite(line.ascent) && std::isfinite(line.descent)
                   && std::isfinite(line.top) && std::isfinite(line.baseline));
        columns += line.width;
    }
    FUZZ_CHECK(std::abs(columns - seen.width) <= 1e-6 * std::max(1.0, seen.width));

    const int length = static_cast<int>(paragraph.text().size());
    const int step = std::max(1, length / 24);
    for (int offset = 0; offset <= length; offset += step) {
        seen.boxes.push_back(paragraph.getBoxesForRange(offset, offset + step + 1));
        for (const QRectF &box : seen.boxes.back())
            FUZZ_CHECK(isFinite(box));
        const TextRange word = paragraph.getWordBoundary({offset});
        if (offset < length)
            FUZZ_CHECK(word.start >= 0 && word.start <= offset && word.end <= length);
        seen.words.push_back(word);
    }
    return seen;
}

// Where two of four points land: the top of the first column and one a third of the way across
// (`secondPair` false), or one two thirds across and one on the far edge of the last column. A
// hit test shapes its run again, so the two pairs take turns from one height to the next.
std::vector<int> hitTest(MongolParagraph &paragraph, const Observed &seen, bool secondPair)
{
    const int length = static_cast<int>(paragraph.text().size());
    const double along = std::max(1.0, seen.maxIntrinsicHeight);
    std::vector<int> offsets;
    for (int i = secondPair ? 2 : 0; i < (secondPair ? 4 : 2); ++i) {
        const TextPosition position =
            paragraph.getPositionForOffset(QPointF(seen.width * i / 3, std::fmod(97.0 * i, along)));
        FUZZ_CHECK(position.offset >= 0 && position.offset <= length);
        offsets.push_back(position.offset);
    }
    return offsets;
}

// A cache with room for every run of an input, in blocks small enough to be reused between
// inputs rather than mapped and unmapped each time.
std::shared_ptr<ShapedRunCache> cacheForOneInput()
{
    return std::make_shared<ShapedRunCache>(2048);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startGuiApplication(argc, argv);
    registerBundledFonts();
    // Look up the fallback fonts once (Latin, CJK, emoji) before the first input.
    const QString sample = QStringLiteral("ᠮᠣᠩᠭᠣᠯ abc 中文 😀 \u0301\uFFFD\u0001") + QChar(0);
    build(sample, 0, std::make_shared<ShapedRunCache>())->layout({120.0});
    build(sample, sample.size(), std::make_shared<ShapedRunCache>())->layout({120.0});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose where the style changes and which part the earlier build
    // lacked; the rest is the text, as UTF-8 (bad sequences become U+FFFD).
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const qsizetype split = text.isEmpty() ? 0 : data[0] % (text.size() + 1);
    const qsizetype cut = text.isEmpty() ? 0 : data[1] % (text.size() + 1);
    QString edited = text;
    edited.remove(cut, std::min<qsizetype>(3, text.size() - cut));
    edited.insert(cut / 2, QStringLiteral("ᠠ"));

    // Rebuilt: the edited text was built and laid out before, as an editor lays out the
    // paragraph it shows, so these builds take over its runs where the texts agree, and at the
    // same height its columns before the change; one is told where the texts differ (one change
    // from `cut / 2` to the end of the removed part), the other compares them. Each input gets
    // caches of its own, so that a failure replays from the input alone. The fresh paragraph
    // shapes the text through an empty small cache, which makes runs go and come back within the
    // build; the paragraph rebuilt after it through that cache meets runs it pushed out and runs
    // it kept. Layout depends on the text and the styles alone, never on what was shaped or laid
    // out before, so the rebuilt paragraphs equal the fresh one.
    constexpr double earlierHeight = 120.0;
    const auto cache = cacheForOneInput();
    const auto smallCache = std::make_shared<ShapedRunCache>(8, 64 * 1024);
    const auto earlier = build(edited, std::min(split, edited.size()), cache);
    earlier->layout({earlierHeight});
    const int removedEnd = int(std::min<qsizetype>(cut + 3, text.size()));
    const TextChange change{int(cut / 2), int(cut - cut / 2) + 1, removedEnd - int(cut / 2)};
    const std::unique_ptr<MongolParagraph> rebuilt =
        build(text, split, cache, earlier.get(), change);
    const std::unique_ptr<MongolParagraph> fresh = build(text, split, smallCache);
    const std::unique_ptr<MongolParagraph> rebuiltSmall =
        build(text, split, smallCache, earlier.get());
    FUZZ_CHECK(rebuilt->text() == text && fresh->text() == text);

    // The earlier build's height first: a rebuilt paragraph takes columns over in its first
    // layout only.
    bool secondPair = false;
    for (const double height :
         {earlierHeight, 1.0, 37.0, std::numeric_limits<double>::infinity()}) {
        const Observed seen = observe(*fresh, height);
        fresh->layout({height}); // the same height again changes nothing
        FUZZ_CHECK(fresh->computeLineMetrics() == seen.lines && fresh->width() == seen.width);
        FUZZ_CHECK(observe(*rebuilt, height) == seen);
        FUZZ_CHECK(observe(*rebuiltSmall, height) == seen);
        FUZZ_CHECK(hitTest(*rebuilt, seen, secondPair) == hitTest(*fresh, seen, secondPair));
        secondPair = !secondPair;
    }
    return 0;
}
