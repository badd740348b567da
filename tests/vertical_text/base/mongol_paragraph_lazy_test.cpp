// A paragraph shaped a stretch at a time answers exactly as one shaped at once, whatever order
// it is asked in.
#include "vertical_text/base/line_breaker.h"
#include "vertical_text/base/mongol_paragraph.h"

#include "paragraph_snapshot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <functional>

namespace quilvane::testing {
namespace {

// Running text with what makes cutting it into runs hard: line feeds (CR LF, blank lines, one at
// the end), several spaces, punctuation that may not start or end a column, upright ideographs
// and emoji, Latin, a word longer than a stretch, and pieces in other styles and colours.
std::vector<std::pair<QString, TextStyle>> variedPieces()
{
    TextStyle red = bundledStyle();
    red.color = QColor(Qt::red);
    TextStyle large = bundledStyle(28);
    const QString words =
        u"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠦᠨ ᠬᠡᠯᠡ ᠪᠡᠷ ᠪᠢᠴᠢᠭᠰᠡᠨ ᠨᠣᠮ ᠂ ᠰᠣᠨᠢᠨ ᠤ ᠳᠡᠭᠡᠳᠦ ᠰᠤᠷᠭᠠᠭᠤᠯᠢ ᠃\n"_qs;
    const QString mixed =
        u"《ᠮᠣᠩᠭᠣᠯ》 ᠬᠡᠯᠡ  ᠪᠠ 中文字 ᠪᠢᠴᠢᠭ 😀👍🏽 Unicode 2026 ᠨᠣᠮ\r\n\n"_qs;
    const QString longWord = QString(u"ᠠᠪᠤ"_qs).repeated(12) + u' ';
    std::vector<std::pair<QString, TextStyle>> pieces;
    for (int i = 0; i < 24; ++i) {
        pieces.push_back({words, bundledStyle()});
        pieces.push_back({u"ᠮᠣᠩ"_qs, bundledStyle()});
        pieces.push_back({u"ᠭᠣᠯ "_qs, red}); // one word in two colours
        pieces.push_back({mixed, i % 3 == 0 ? large : bundledStyle()});
        pieces.push_back({longWord, bundledStyle()});
    }
    pieces.push_back({words, bundledStyle()}); // ends with a line feed
    return pieces;
}

QImage drawWindow(const MongolParagraph &paragraph, double left)
{
    QImage image = transparentCanvas(240, 150);
    QPainter painter(&image);
    paragraph.draw(painter, QPointF(-left, 0));
    return image;
}

TEST(MongolParagraphLazyTest, ShapedAStretchAtATimeItAnswersAsShapedAtOnce)
{
    const auto pieces = variedPieces();
    auto eager = buildParagraph(pieces, ParagraphOptions().withLazyShaping(std::nullopt));
    ASSERT_TRUE(eager->isComplete() || eager->width() == 0.0);
    eager->layout({120});
    ASSERT_TRUE(eager->isComplete());
    const double middle = eager->width() / 2;
    const QImage eagerMiddle = drawWindow(*eager, middle);
    ASSERT_FALSE(inkRect(eagerMiddle).isEmpty());

    using Clock = std::chrono::steady_clock;
    const struct {
        const char *name;
        std::function<void(MongolParagraph &)> firstQueries;
    } orders[] = {
        {"in text order", [](MongolParagraph &) {}},
        {"a window in the middle painted first",
         [&](MongolParagraph &p) { EXPECT_EQ(drawWindow(p, middle), eagerMiddle); }},
        {"a point past the laid-out columns",
         [&](MongolParagraph &p) {
             EXPECT_EQ(p.getPositionForOffset({middle * 1.5, 40}),
                       eager->getPositionForOffset({middle * 1.5, 40}));
         }},
        {"boxes and a line near the end",
         [&](MongolParagraph &p) {
             const int near = static_cast<int>(p.text().size()) - 30;
             EXPECT_EQ(p.getBoxesForRange(near, near + 9), eager->getBoxesForRange(near, near + 9));
             EXPECT_EQ(p.getLineBoundary({near}), eager->getLineBoundary({near}));
         }},
        {"slices of background layout",
         [](MongolParagraph &p) {
             while (p.continueLayout(Clock::now())) {}
             EXPECT_TRUE(p.isComplete());
         }},
    };
    for (const int stretch : {7, 64, 2048}) {
        for (const auto &order : orders) {
            SCOPED_TRACE(::testing::Message() << order.name << ", stretch " << stretch);
            auto lazy = buildParagraph(pieces, ParagraphOptions().withLazyShaping(stretch));
            lazy->layout({120});
            if (stretch < 2048)
                EXPECT_FALSE(lazy->isComplete());
            order.firstQueries(*lazy);
            EXPECT_EQ(snapshot(*lazy), snapshot(*eager));
            EXPECT_EQ(drawWindow(*lazy, middle), eagerMiddle);
        }
    }
}

TEST(MongolParagraphLazyTest, ALayoutLaysOutTheFirstColumnsOnly)
{
    auto lazy = buildParagraph(variedPieces(), ParagraphOptions().withLazyShaping(64));
    lazy->layout({120});
    const int firstEnd = lazy->laidOutEnd();
    EXPECT_GT(lazy->width(), 0.0);
    EXPECT_LT(firstEnd, lazy->text().size() / 2);
    // A painter over the first columns needs nothing more.
    (void)drawWindow(*lazy, 0);
    EXPECT_EQ(lazy->laidOutEnd(), firstEnd);
    // The whole is laid out only when something asks about the whole.
    EXPECT_GT(lazy->lineCount(), 0);
    EXPECT_TRUE(lazy->isComplete());
    EXPECT_EQ(lazy->laidOutEnd(), lazy->text().size());
}

TEST(MongolParagraphLazyTest, ARebuildOfAPartlyShapedTextEqualsAFreshBuild)
{
    const auto pieces = variedPieces();
    QString text;
    for (const auto &piece : pieces)
        text += piece.first;
    const int near = 300;
    const int far = static_cast<int>(text.size()) - 200;
    // The word that starts the fifth column, cut to its first letter, fits at the end of the
    // fourth: the fourth column changes though nothing in it did.
    auto whole = buildParagraph(text, ParagraphOptions().withLazyShaping(std::nullopt));
    whole->layout({120});
    const int columnStart = [&] {
        int start = 0;
        for (int column = 0; column < 4; ++column) {
            start = whole->getLineBoundary({start}).end;
            start += text.at(start) == u'\n' ? 1 : 0;
        }
        return start;
    }();
    const int wordEnd = text.indexOf(u' ', columnStart);
    const struct {
        const char *name;
        QString edited;
    } edits[] = {
        {"letter typed in the laid-out part", QString(text).insert(near, u"ᠠ"_qs)},
        {"letter typed past the laid-out part", QString(text).insert(far, u"ᠠ"_qs)},
        {"word removed in the laid-out part", QString(text).remove(near, 6)},
        {"word starting a column shortened",
         QString(text).remove(columnStart + 1, wordEnd - columnStart - 1)},
        {"whole text replaced", QString(text).replace(u'ᠠ', u'ᠡ')},
    };
    for (const auto &edit : edits) {
        for (const bool firstComplete : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << edit.name
                         << (firstComplete ? ", after a whole layout" : ", during layout"));
            auto cache = std::make_shared<ShapedRunCache>();
            const auto lazily = ParagraphOptions().withCache(cache).withLazyShaping(64);
            auto first = buildParagraph(text, lazily);
            first->layout({120});
            ASSERT_FALSE(first->isComplete());
            if (firstComplete)
                first->completeLayout();
            // A second edit too, so that a build taken over while still being laid out is met,
            // told where the text changed or not. Each build is compared once the next is made:
            // comparing lays it out whole.
            std::vector<std::pair<std::unique_ptr<MongolParagraph>, QString>> builds;
            const MongolParagraph *earlier = first.get();
            for (int typed = 0; typed < 2; ++typed) {
                const QString edited =
                    typed == 0 ? edit.edited : QString(edit.edited).insert(near, u' ');
                if (typed == 1) {
                    builds.emplace_back(
                        buildParagraph(edited, ParagraphOptions(lazily).withEarlierBuild(
                                                   *earlier, TextChange{near, 0, 1})),
                        edited);
                    builds.back().first->layout({120});
                }
                builds.emplace_back(
                    buildParagraph(edited, ParagraphOptions(lazily).withEarlierBuild(*earlier)),
                    edited);
                builds.back().first->layout({120});
                earlier = builds.back().first.get();
            }
            for (auto &[rebuilt, edited] : builds) {
                auto fresh =
                    buildParagraph(edited, ParagraphOptions().withLazyShaping(std::nullopt));
                EXPECT_EQ(snapshot(*rebuilt), snapshot(*fresh));
            }
            // Completed, a build's record is whole: a rebuild takes its runs over.
            first = buildParagraph(text, lazily);
            first->layout({120});
            first->completeLayout();
            const std::size_t shapedBefore = cache->misses();
            auto again =
                buildParagraph(text + u"ᠠ"_qs, ParagraphOptions().withCache(cache).withEarlierBuild(
                                                   *first, TextChange{int(text.size()), 0, 1}));
            again->layout({120});
            EXPECT_TRUE(again->isComplete());
            EXPECT_LE(cache->misses() - shapedBefore, 2u);
        }
    }
}

// Typing into a text still being laid out (a long text, typed into quickly) shapes again only
// the word typed into: the runs the earlier build has on both sides of it are taken over.
TEST(MongolParagraphLazyTest, ARebuildOfAPartlyShapedTextShapesOnlyAroundTheEdit)
{
    QString text;
    for (const auto &piece : variedPieces())
        text += piece.first;
    const int near = 300;
    auto cache = std::make_shared<ShapedRunCache>();
    // As the editor shapes: lazily from a length on, so that an edit's own words are shaped at
    // once and the rest taken over.
    auto lazily = ParagraphOptions().withCache(cache);
    lazily.lazyShaping = MongolParagraphBuilder::LazyShaping{1024, 64};
    ASSERT_GT(text.size(), 1024);
    const auto runsLookedUp = [&cache] { return cache->hits() + cache->misses(); };
    std::size_t lookedUp = runsLookedUp();
    auto first = buildParagraph(text, lazily);
    first->layout({120});
    ASSERT_FALSE(first->isComplete());
    const std::size_t firstLayout = runsLookedUp() - lookedUp;
    auto earlier = std::move(first);
    for (int typed = 0; typed < 3; ++typed) {
        SCOPED_TRACE(typed);
        text.insert(near + typed, u"ᠠ"_qs);
        lookedUp = runsLookedUp();
        auto rebuilt = buildParagraph(text, ParagraphOptions(lazily).withEarlierBuild(
                                                *earlier, TextChange{near + typed, 0, 1}));
        rebuilt->layout({120});
        rebuilt->getBoxesForRange(near, near + 1);
        ASSERT_FALSE(rebuilt->isComplete());
        EXPECT_LE(runsLookedUp() - lookedUp, 4u) << "of " << firstLayout << " for the first layout";
        earlier = std::move(rebuilt);
    }
}

// Texts with nowhere for a stretch of shaping to stop but inside them, and with columns by the
// hundred: laid out lazily (and rebuilt after an edit) they give the columns of a whole layout.
TEST(MongolParagraphLazyTest, PathologicalTextsLaidOutLazilyGiveTheColumnsOfAWholeLayout)
{
    const QString word = u"ᠮᠣᠩᠭᠣᠯ"_qs;
    const struct {
        const char *name;
        QString text;
        // Which font draws some control characters still depends on what the thread shaped
        // before; where they stand does not.
        bool sameInk = true;
    } texts[] = {
        {"line feeds", QString(400, u'\n')},
        {"CR LF pairs", QString(u"\r\n"_qs).repeated(150)},
        {"NUL characters", QString(700, QChar(0))},
        {"control characters", QString(u"\u0001\t\u007F\r\u001B\u0085"_qs).repeated(100), false},
        {"one long word", word.repeated(100)},
        {"a letter with endless marks", u"a"_qs + QString(500, QChar(0x0301)) + u" b"_qs},
        {"a long word among words", u"ᠪᠢᠴᠢᠭ ᠦᠨ "_qs + word.repeated(80) + u" ᠬᠡᠯᠡ\n"_qs},
        {"spaces", QString(600, u' ') + u"ᠠ"_qs},
    };
    const auto options = [] {
        return ParagraphOptions().withCache(std::make_shared<ShapedRunCache>());
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(t.name);
        const auto snapshotOf = [&](MongolParagraph &paragraph) {
            Snapshot result = snapshot(paragraph);
            if (!t.sameInk)
                result.image = QImage();
            return result;
        };
        auto whole = buildParagraph(t.text, options().withLazyShaping(std::nullopt));
        const Snapshot expected = snapshotOf(*whole);
        for (const int stretch : {7, 64}) {
            SCOPED_TRACE(stretch);
            auto lazy = buildParagraph(t.text, options().withLazyShaping(stretch));
            lazy->layout({120});
            EXPECT_EQ(snapshotOf(*lazy), expected);
        }
        const int middle = static_cast<int>(t.text.size()) / 2;
        for (const QString &edited :
             {QString(t.text).insert(middle, u"ᠠ"_qs), QString(t.text).remove(middle, 3)}) {
            const ParagraphOptions lazily = options().withLazyShaping(16);
            auto first = buildParagraph(t.text, lazily);
            first->layout({120});
            auto rebuilt = buildParagraph(edited, lazily);
            auto fresh = buildParagraph(edited, options().withLazyShaping(std::nullopt));
            EXPECT_EQ(snapshotOf(*rebuilt), snapshotOf(*fresh));
        }
    }
}

TEST(MongolParagraphLazyTest, RunsThatTakeNoRoomFillAColumnAfterAFixedLength)
{
    // NUL characters take no room: without a limit the first column would hold the whole text.
    const QString text(8 * MongolParagraph::maxUnitsPerColumn + 77, QChar(0));
    auto lazy = buildParagraph(text, ParagraphOptions().withLazyShaping(64));
    lazy->layout({120});
    auto whole = buildParagraph(text, ParagraphOptions().withLazyShaping(std::nullopt));
    whole->layout({120});
    EXPECT_GT(whole->lineCount(), 8);
    for (const TextRange column : {lazy->getLineBoundary({0}), lazy->getLineBoundary({5000})})
        EXPECT_LE(column.end - column.start, MongolParagraph::maxUnitsPerColumn);
    EXPECT_EQ(lazy->computeLineMetrics(), whole->computeLineMetrics());
    for (int offset = 0; offset < text.size(); offset += 997)
        EXPECT_EQ(lazy->getLineBoundary({offset}), whole->getLineBoundary({offset})) << offset;
}

// Line feeds in a row are kept as one run and one line, which stands for a column per line feed:
// every answer is the one a run per line feed gives, however the text was shaped.
TEST(MongolParagraphLazyTest, EmptyLinesKeptTogetherAnswerAsALineEach)
{
    const QString word = u"ᠮᠣᠩᠭᠣᠯ"_qs;
    const TextStyle large = bundledStyle(31);
    const struct {
        const char *name;
        std::vector<std::pair<QString, TextStyle>> pieces;
    } texts[] = {
        {"more than a run holds", {{QString(300, u'\n'), bundledStyle()}}},
        {"between words", {{word + QString(5, u'\n') + word + u"\n\n"_qs + word, bundledStyle()}}},
        {"at the end", {{word + QString(9, u'\n'), bundledStyle()}}},
        {"after an upright character", {{u"中\n\n\n\n文"_qs, bundledStyle()}}},
        {"after CR LF", {{u"ᠠ\r\n\n\n\r\n\nᠡ"_qs, bundledStyle()}}},
        {"in two sizes", {{word + u"\n\n\n"_qs, bundledStyle()}, {u"\n\n\n"_qs + word, large}}},
    };
    const auto options = [] {
        return ParagraphOptions().withCache(std::make_shared<ShapedRunCache>());
    };
    // Hit tests at the middle of every column, beside the snapshot's.
    const auto observed = [](MongolParagraph &paragraph, double height) {
        Snapshot result = snapshot(paragraph, height);
        for (const MongolLineMetrics &column : result.metrics)
            result.positions.push_back(paragraph.getPositionForOffset({column.baseline, 3.0}));
        return result;
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(t.name);
        for (const double height : {120.0, std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(height);
            auto aRunEach = buildParagraph(
                t.pieces, options().withLazyShaping(std::nullopt).withLineFeedsPerRun(1));
            const Snapshot expected = observed(*aRunEach, height);
            auto atOnce = buildParagraph(t.pieces, options().withLazyShaping(std::nullopt));
            EXPECT_EQ(observed(*atOnce, height), expected);
            auto lazy = buildParagraph(t.pieces, options().withLazyShaping(7));
            EXPECT_EQ(observed(*lazy, height), expected);
            // Rebuilt after an edit among the line feeds.
            std::vector<std::pair<QString, TextStyle>> edited = t.pieces;
            const int middle = static_cast<int>(edited.front().first.size()) / 2;
            edited.front().first.remove(middle, 1);
            auto earlier = buildParagraph(edited, options().withLazyShaping(7));
            earlier->layout({height});
            auto rebuilt = buildParagraph(
                t.pieces, options().withLazyShaping(7).withEarlierBuild(*earlier, {}));
            EXPECT_EQ(observed(*rebuilt, height), expected);
        }
    }
}

TEST(MongolParagraphLazyTest, ManyEmptyLinesKeepFewRuns)
{
    auto paragraph = buildParagraph(QString(100000, u'\n'));
    paragraph->layout({120});
    EXPECT_EQ(paragraph->lineCount(), 100001); // and the empty line after the last line feed
    EXPECT_LT(paragraph->buildRecord()->runs->size(), 1000u);
}

} // namespace
} // namespace quilvane::testing
