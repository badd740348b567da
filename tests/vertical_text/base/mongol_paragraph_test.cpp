/*
 * Tests MongolParagraph, which lays styled text out in vertical columns. Each test builds a
 * paragraph from plain text or styled pieces and lays it out at a column height. It then queries
 * line and word boundaries, boxes, hit-test positions, line metrics and intrinsic heights, or
 * paints the paragraph into images and compares the pixels. Expected values are mostly built from
 * lengths and thicknesses measured in the same bundled style, so they follow the font rather than
 * fixed numbers. Queries come after layout, except where a test checks the state before any
 * layout.
 */
#include "vertical_text/base/mongol_paragraph.h"

#include "paragraph_test_support.h"
#include "vertical_text/base/ink.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>

namespace quilvane::testing {
namespace {

// Three Mongolian words: three runs, the first two ending with their space.
const QString threeWords = u"ᠠᠪᠤ ᠡᠵᠢ ᠠᠬᠠ"_qs;

// Every query on an empty paragraph must return a neutral answer: zero sizes, no lines, no boxes,
// no metrics. Before layout the maximum intrinsic height is unbounded, and after layout it drops
// to zero.
TEST(MongolParagraphTest, EmptyTextHasNoRunsOrLines)
{
    auto paragraph = buildParagraph("");
    EXPECT_EQ(paragraph->width(), 0.0);
    EXPECT_EQ(paragraph->height(), 0.0);
    EXPECT_EQ(paragraph->maxIntrinsicHeight(), unbounded); // before any layout
    paragraph->layout({100});
    EXPECT_EQ(paragraph->lineCount(), 0);
    EXPECT_EQ(paragraph->width(), 0.0);
    EXPECT_EQ(paragraph->minIntrinsicHeight(), 0.0);
    EXPECT_EQ(paragraph->maxIntrinsicHeight(), 0.0);
    EXPECT_EQ(paragraph->alphabeticBaseline(), 0.0);
    // There is no text to land in, so any point, however far from the origin, resolves to offset 0
    // downstream.
    EXPECT_EQ(paragraph->getPositionForOffset({30, 40}),
              (TextPosition{0, TextAffinity::downstream}));
    EXPECT_TRUE(paragraph->getBoxesForRange(0, 1).empty());
    EXPECT_TRUE(paragraph->computeLineMetrics().empty());
    // The word at offset 0 of empty text is the collapsed range 0..0.
    EXPECT_EQ(paragraph->getWordBoundary({0}), (TextRange{0, 0}));
}

// Each case builds a paragraph from one or more styled pieces and checks the word boundary at one
// offset. Differently styled pieces with no space between them form one word, so the boundary
// spans both, while a space at either piece edge splits them. Upright CJK characters, a line feed
// and a CR LF pair are each a word of their own, and U+202F keeps a suffix in its word. An offset
// past the end gives end..offset, and a negative offset gives -1..-1.
TEST(MongolParagraphTest, RunsFollowSegmentsAndJoinDifferentlyStyledPiecesOfOneWord)
{
    TextStyle red = bundledStyle();
    red.color = QColor(Qt::red);
    const struct {
        const char *name;
        std::vector<std::pair<QString, TextStyle>> pieces;
        int offset;
        TextRange word;
    } cases[] = {
        {"word before its space", {{"ab cd", bundledStyle()}}, 1, {0, 2}},
        {"the space alone", {{"ab cd", bundledStyle()}}, 2, {2, 3}},
        {"last word", {{"ab cd", bundledStyle()}}, 3, {3, 5}},
        {"text end", {{"ab cd", bundledStyle()}}, 5, {5, 5}},
        {"past the end", {{"ab cd", bundledStyle()}}, 7, {5, 7}},
        {"two styles, one word", {{"ab", bundledStyle()}, {"cd", red}}, 1, {0, 4}},
        {"two styles, one word, second part", {{"ab", bundledStyle()}, {"cd", red}}, 3, {0, 4}},
        {"space ends the first piece", {{"ab ", bundledStyle()}, {"cd", red}}, 1, {0, 2}},
        {"space starts the second piece", {{"ab", bundledStyle()}, {" cd", red}}, 1, {0, 2}},
        {"before an upright character", {{u"ᠠ中ᠡ"_qs, bundledStyle()}}, 0, {0, 1}},
        {"upright character", {{u"ᠠ中ᠡ"_qs, bundledStyle()}}, 1, {1, 2}},
        {"after an upright character", {{u"ᠠ中ᠡ"_qs, bundledStyle()}}, 2, {2, 3}},
        {"line feed", {{"ab\ncd", bundledStyle()}}, 2, {2, 3}},
        {"carriage return and line feed", {{"ab\r\ncd", bundledStyle()}}, 3, {2, 4}},
        {"suffix after U+202F", {{u"ᠨᠣᠮ\u202Fᠤᠨ ᠪᠠ"_qs, bundledStyle()}}, 4, {0, 6}},
        {"negative offset", {{"ab", bundledStyle()}}, -1, {-1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto paragraph = buildParagraph(c.pieces);
        // With an unbounded height everything stays in one column, so only segmentation, not
        // wrapping, decides the answers.
        paragraph->layout({unbounded});
        EXPECT_EQ(paragraph->getWordBoundary({c.offset}), c.word);
    }
}

TEST(MongolParagraphTest, APieceOfAWordIsNeverBrokenFromTheRest)
{
    TextStyle red = bundledStyle();
    red.color = QColor(Qt::red);
    // The word fits a column of its own: it moves there whole instead of parting at the style.
    auto joined = buildParagraph({{"xyz ab", bundledStyle()}, {"cd", red}});
    // The height is the larger of the first piece and the joined word, so either fits alone. The
    // assertion below confirms that the whole text does not fit, which forces a wrap at the space
    // before the word.
    const double height = std::max(lengthOf("xyz ab"), lengthOf("abcd"));
    ASSERT_GT(lengthOf("xyz abcd"), height);
    joined->layout({height});
    EXPECT_EQ(joined->lineCount(), 2);
    // Offsets 4..8 are the red and default pieces of the word together, so the second column holds
    // the word whole.
    EXPECT_EQ(joined->getLineBoundary({4}), (TextRange{4, 8}));
    // Shaped as one run, the word measures as if written in one style.
    EXPECT_DOUBLE_EQ(joined->minIntrinsicHeight(), lengthOf("abcd"));

    // Here a space ends the first piece, so the pieces are separate words. A height just under the
    // full length must wrap them into two lines.
    auto separate = buildParagraph({{"ab ", bundledStyle()}, {"cd", red}});
    separate->layout({lengthOf("ab cd") - 1});
    EXPECT_EQ(separate->lineCount(), 2);
}

// The same three words are laid out at heights derived from their runs, and the test checks line
// ranges and sizes. A run's length includes its trailing space, so the three runs exactly fill one
// line, and 0.01 less pushes the last run over. Width is one thickness per line, and height is
// always the requested height, unbounded included.
TEST(MongolParagraphTest, BreaksLinesWhereTheNextRunWouldExceedTheHeight)
{
    const double first = lengthOf(u"ᠠᠪᠤ "_qs);
    const double second = lengthOf(u"ᠡᠵᠢ "_qs);
    const double third = lengthOf(u"ᠠᠬᠠ"_qs);
    const double thickness = thicknessOf(threeWords);
    const struct {
        const char *name;
        QString text;
        double height;
        std::vector<TextRange> lines; // the line boundary of each line's first offset
    } cases[] = {
        {"all on one line", threeWords, unbounded, {{0, 11}}},
        {"exactly fits", threeWords, first + second + third, {{0, 11}}},
        {"a hair less", threeWords, first + second + third - 0.01, {{0, 8}, {8, 11}}},
        {"one run per line",
         threeWords,
         std::max({first, second, third}),
         {{0, 4}, {4, 8}, {8, 11}}},
        // Runs longer than the height are parted between clusters, a cluster to a column (a
        // trailing space stays with its cluster), with no empty line before them.
        {"every run too long",
         threeWords,
         1,
         {{0, 1}, {1, 2}, {2, 4}, {4, 5}, {5, 6}, {6, 8}, {8, 9}, {9, 10}, {10, 11}}},
        {"hard break", u"ᠠᠪᠤ\nᠡᠵᠢ"_qs, unbounded, {{0, 3}, {4, 7}}},
        {"hard break then a wrap", u"ᠠᠪᠤ\nᠡᠵᠢ ᠠᠬᠠ"_qs, second, {{0, 3}, {4, 8}, {8, 11}}},
        {"empty line between", "a\n\nb", unbounded, {{0, 1}, {2, 2}, {3, 4}}},
    };
    // A hard break leaves the line feed outside both lines: "hard break" yields 0..3 and 4..7. In
    // "a\n\nb" the empty middle line is the collapsed range 2..2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto paragraph = layoutParagraph(c.text, c.height);
        ASSERT_EQ(paragraph->lineCount(), static_cast<int>(c.lines.size()));
        for (const TextRange &line : c.lines)
            EXPECT_EQ(paragraph->getLineBoundary({line.start}), line);
        // Every line, empty ones included, must add exactly one thickness measured from the three
        // words.
        EXPECT_DOUBLE_EQ(paragraph->width(), thickness * c.lines.size());
        EXPECT_EQ(paragraph->height(), c.height);
    }
}

// The columns of a laid-out paragraph, as text ranges in order.
std::vector<TextRange> columnsOf(const MongolParagraph &paragraph)
{
    std::vector<TextRange> columns;
    for (int offset = 0; offset < paragraph.text().size(); ++offset) {
        const TextRange line = paragraph.getLineBoundary({offset});
        // Consecutive offsets of one column report the same range, so a new entry starts only
        // where the reported range changes. Text with no characters gives an empty list.
        if (columns.empty() || !(columns.back() == line))
            columns.push_back(line);
    }
    return columns;
}

// A long word made of two-code-unit clusters is laid out at heights shorter than the word, so it
// must be split inside. The test checks several things: the first word gets column 0..7 (six
// letters and its space), every column starts at a grapheme boundary, no column exceeds the
// height, inner columns are nearly full, and hit tests and boxes agree with the columns.
TEST(MongolParagraphTest, AWordLongerThanAColumnIsBrokenInsideBetweenGraphemeClusters)
{
    // Letters with variation selectors and Latin letters with accents: clusters of two code
    // units, which a break must never part.
    const QString pattern = u"ᠭ\u180Bᠠa\u0301ᠪ"_qs;
    const double patternLength = lengthOf(pattern);
    const struct {
        const char *name;
        int repeats;
        double height;
    } cases[] = {
        {"a word a few columns long", 12, 2.5 * patternLength},
        // Longer than a run may be: its pieces join where a column ends.
        {"a word of many runs", 300, 3000},
        {"a column of a few letters", 60, 17 * patternLength / 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString word = pattern.repeated(c.repeats);
        // The word starts at offset 7, right after the first word's space, and is followed by a
        // space and a last word.
        const QString text = u"ᠮᠣᠩᠭᠣᠯ "_qs + word + u" ᠪᠢᠴᠢᠭ"_qs;
        auto paragraph = layoutParagraph(text, c.height);
        const std::vector<TextRange> columns = columnsOf(*paragraph);
        // With fewer than four columns, no column between the first and the last would be left to
        // check as a full one.
        ASSERT_GT(columns.size(), 3u);
        // As a browser does: the word first goes to a column of its own, and only then breaks.
        EXPECT_EQ(columns.front(), TextRange(0, 7));
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        const std::vector<MongolLineMetrics> metrics = paragraph->computeLineMetrics();
        ASSERT_EQ(metrics.size(), columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            SCOPED_TRACE(i);
            clusters.setPosition(columns[i].start);
            // A column start inside a cluster would part a variation selector or combining accent
            // from its base letter.
            EXPECT_TRUE(clusters.isAtBoundary()) << columns[i].start;
            EXPECT_LE(metrics[i].height, c.height);
            if (i + 2 < columns.size() && i > 0) { // the columns the word fills are full
                // Each cluster is part of the pattern, so a gap as large as a whole pattern would
                // have held at least the next cluster. A larger gap means the column broke early.
                EXPECT_GT(metrics[i].height, c.height - patternLength);
                // A hit test at a column's top finds the column's first letter, and a box
                // over the parted word has one rectangle in each column.
                const double x =
                    (paragraph->getBoxesForRange(columns[i].start, columns[i].start + 1))
                        .front()
                        .center()
                        .x();
                EXPECT_EQ(paragraph->getPositionForOffset({x, 0.5}).offset, columns[i].start);
            }
        }
        // wordEnd is the first offset after the word. Every column overlapping 7..wordEnd must
        // contribute exactly one box.
        const int wordEnd = 7 + static_cast<int>(word.size());
        const auto holdingWord = std::count_if(columns.begin(), columns.end(), [&](TextRange r) {
            return r.start < wordEnd && r.end > 7;
        });
        EXPECT_EQ(static_cast<qsizetype>(paragraph->getBoxesForRange(7, wordEnd).size()),
                  holdingWord);
    }
}

// Each text mixes Mongolian, CJK, Latin and other scripts with paired punctuation, and is laid out
// at every height from 10 to 400 in steps of 3, which is 131 layouts per text. Some columns start
// at a UAX #14 break opportunity. For those, the first non-space character must not be closing
// punctuation. When the next column also starts at such a break, the last character must not be
// opening punctuation. Columns that start elsewhere are counted as parted words.
TEST(MongolParagraphTest, ClosingPunctuationNeverStartsAColumnNorOpeningPunctuationEndsOne)
{
    const QString closing = u"，。、：；！？》」』）︾〉】〕᠂᠃"_qs;
    const QString opening = u"《「『（︽〈【〔"_qs;
    const QString texts[] = {
        u"ᠮᠣᠩᠭᠣᠯ 中文》，ᠪᠢᠴᠢᠭ 《ᠮᠣᠩᠭᠣᠯ》 「中」。ᠠᠪᠤ ᠡᠵᠢ"_qs,
        u"中文中文》，中文（ᠮᠣᠩᠭᠣᠯ）、『字』！中文中文"_qs,
        u"ᠬᠦᠮᠦᠨ ᠪᠦᠷ ︽ᠲᠥᠷᠥᠵᠦ︾ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ，ᠡᠷᠬᠡ 《中》， ᠴᠢᠯᠥᠭᠡ ᠲᠡᠢ᠂ ᠠᠳᠠᠯᠢᠬᠠᠨ"_qs,
        u"abc 中》，def 「한국어」 😀》 ᠠᠪᠤ"_qs,
        u"( ᠠᠪᠤ ) ᠡᠵᠢ ¿ᠠᠬᠠ? 中々 ᠪᠠ，中 ー ᠠ 1,234 ᠠ‍ᠠ 🇲🇳🇲🇳 ᠮᠣᠩᠭᠣᠯ"_qs,
    };
    int columnsSeen = 0;
    int partedSeen = 0;
    for (const QString &text : texts) {
        // One paragraph per text is reused across all heights, so each layout replaces the
        // previous columns.
        auto paragraph = buildParagraph(text);
        for (double height = 10; height <= 400; height += 3) {
            SCOPED_TRACE((text + " at " + QString::number(height)).toStdString());
            paragraph->layout({height});
            const std::vector<TextRange> columns = columnsOf(*paragraph);
            columnsSeen += static_cast<int>(columns.size());
            QTextBoundaryFinder rules(QTextBoundaryFinder::Line, text);
            const auto atRule = [&](int offset) {
                rules.setPosition(offset);
                return rules.isAtBoundary();
            };
            for (std::size_t i = 0; i < columns.size(); ++i) {
                // Trimming removes hanging or leading spaces so they do not hide the punctuation
                // being checked. A column of only spaces would fail the emptiness check.
                const QString column = columns[i].textInside(text).trimmed();
                ASSERT_FALSE(column.isEmpty());
                // Every column starts where the rules of UAX #14 allow a break, unless what
                // cannot be parted there is longer than the column: a browser then parts it
                // between clusters (checked on its own below).
                if (!atRule(columns[i].start)) {
                    ++partedSeen;
                    continue;
                }
                if (i > 0)
                    EXPECT_FALSE(closing.contains(column.front())) << column.toStdString();
                // The opening-punctuation check needs the next column to start at a rule break,
                // because a parted word's column may end anywhere.
                if (i + 1 < columns.size() && atRule(columns[i + 1].start))
                    EXPECT_FALSE(opening.contains(column.back())) << column.toStdString();
            }
        }
    }
    EXPECT_GT(partedSeen, 0);               // the shortest columns part words
    EXPECT_LT(partedSeen, columnsSeen / 2); // but most columns break where the rules allow
    EXPECT_GT(columnsSeen, 1000);           // the heights break the texts in many places
}

// The height holds the two words plus half a space. The space after the second word therefore
// hangs past the column end instead of pushing that word to a new column. The column's metric
// height stops at the letters, and its one box stays within the height.
TEST(MongolParagraphTest, ASpaceEndingAColumnHangsInsteadOfBreakingIt)
{
    const double words = lengthOf(u"ᠠᠪᠤ ᠡᠵᠢ"_qs);
    const double space = lengthOf(u"ᠠᠪᠤ ᠡᠵᠢ "_qs) - words;
    // A space of more than a unit makes the half-space margin wide enough to tell a hanging space
    // from one that fits.
    ASSERT_GT(space, 1.0);
    // The height holds both words but not the space after the second.
    auto paragraph = layoutParagraph(u"ᠠᠪᠤ ᠡᠵᠢ ᠠᠬᠠ"_qs, words + space / 2);
    ASSERT_EQ(paragraph->lineCount(), 2);
    // Offsets 0..8 cover both words and the hanging space after the second one.
    EXPECT_EQ(paragraph->getLineBoundary({0}), (TextRange{0, 8}));
    // The column ends where its letters do; the caret after the space stays in it.
    const auto metrics = paragraph->computeLineMetrics();
    EXPECT_DOUBLE_EQ(metrics[0].height, words);
    const std::vector<QRectF> boxes = paragraph->getBoxesForRange(0, 8);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_LE(boxes[0].bottom(), words + space / 2);

    // A second space neither takes a column of its own nor breaks one.
    auto doubled = layoutParagraph(u"ᠠᠪᠤ ᠡᠵᠢ  ᠠᠬᠠ"_qs, words + space / 2);
    // Both spaces hang at the end of the first column, 0..9, and the third word starts the next
    // column at 9.
    EXPECT_EQ(columnsOf(*doubled), (std::vector<TextRange>{{0, 9}, {9, 12}}));
}

// Text ending in a line feed gets a second, empty line. Its ascent, descent, height and width copy
// the first line's, and its baseline lies one line thickness (ascent plus descent) further out.
// Both lines report a hard break, and the first line's baseline equals its descent.
TEST(MongolParagraphTest, ATrailingLineFeedAddsAnEmptyLine)
{
    auto paragraph = layoutParagraph("a\n", unbounded);
    ASSERT_EQ(paragraph->lineCount(), 2);
    const auto metrics = paragraph->computeLineMetrics();
    ASSERT_EQ(metrics.size(), 2u);
    const MongolLineMetrics &first = metrics[0];
    const MongolLineMetrics &empty = metrics[1];
    EXPECT_TRUE(first.hardBreak);
    EXPECT_GT(first.ascent, 0.0);
    EXPECT_DOUBLE_EQ(first.height, lengthOf("a"));
    EXPECT_DOUBLE_EQ(first.width, thicknessOf("a"));
    EXPECT_DOUBLE_EQ(first.baseline, first.descent);
    EXPECT_TRUE(empty.hardBreak);
    EXPECT_EQ(empty.height, first.height);
    EXPECT_EQ(empty.width, first.width);
    EXPECT_EQ(empty.ascent, first.ascent);
    EXPECT_EQ(empty.descent, first.descent);
    EXPECT_DOUBLE_EQ(empty.baseline, first.baseline + first.ascent + first.descent);
    EXPECT_EQ(empty.lineNumber, 1);
    // The empty line takes the previous line's thickness.
    EXPECT_DOUBLE_EQ(paragraph->width(), 2 * first.width);
    // Its line boundary is the text end; the line before excludes the line feed.
    EXPECT_EQ(paragraph->getLineBoundary({2}), (TextRange{2, 2}));
    EXPECT_EQ(paragraph->getLineBoundary({0}), (TextRange{0, 1}));
}

// maxLines counts the empty line after a trailing line feed. "abc\n" with one allowed line exceeds
// the limit and keeps one line, while two allowed lines hold both. When the limit is exceeded,
// exactly maxLines lines remain, whether the extra lines come from hard breaks or from wraps at
// height 1.
TEST(MongolParagraphTest, MaxLinesCountsTheTrailingEmptyLine)
{
    const struct {
        QString text;
        double height;
        int maxLines;
        bool exceeded;
        int lines;
    } cases[] = {
        {"abc\n", unbounded, 1, true, 1},  {"abc", unbounded, 1, false, 1},
        {"abc\n", unbounded, 2, false, 2}, {"a\nb\nc", unbounded, 2, true, 2},
        {"a b c", 1, 2, true, 2},          {"a b c", 1, 3, false, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.text + " max " + QString::number(c.maxLines)).toStdString());
        auto paragraph =
            layoutParagraph(c.text, c.height, ParagraphOptions().withMaxLines(c.maxLines));
        EXPECT_EQ(paragraph->didExceedMaxLines(), c.exceeded);
        EXPECT_EQ(paragraph->lineCount(), c.lines);
    }
    // A later layout with more room clears the flag.
    auto paragraph = layoutParagraph("a b c", 1, ParagraphOptions().withMaxLines(1));
    EXPECT_TRUE(paragraph->didExceedMaxLines());
    // At unbounded height "a b c" fits in one line, so even with one allowed line the flag must
    // drop.
    paragraph->layout({unbounded});
    EXPECT_FALSE(paragraph->didExceedMaxLines());
}

// minIntrinsicHeight is the longest unbreakable run, its trailing space included.
// maxIntrinsicHeight is the longest line of an unwrapped layout, here the three runs before the
// line feed, and it is unchanged when the layout wraps.
TEST(MongolParagraphTest, IntrinsicHeightsDescribeTheLineBreaking)
{
    const QString text = u"ᠠᠪᠤ ᠡᠵᠢ ᠠᠬᠠ\nᠪᠠ"_qs;
    const double first = lengthOf(u"ᠠᠪᠤ "_qs);
    const double second = lengthOf(u"ᠡᠵᠢ "_qs);
    const double third = lengthOf(u"ᠠᠬᠠ"_qs);
    const double longest = std::max({first, second, third, lengthOf(u"ᠪᠠ"_qs)});

    auto paragraph = layoutParagraph(text, unbounded);
    EXPECT_DOUBLE_EQ(paragraph->minIntrinsicHeight(), longest);
    EXPECT_DOUBLE_EQ(paragraph->maxIntrinsicHeight(), first + second + third);

    // Wrapped after two runs, the soft line plus the next run is the height that would undo
    // the wrap.
    paragraph->layout({first + second});
    EXPECT_DOUBLE_EQ(paragraph->minIntrinsicHeight(), longest);
    EXPECT_DOUBLE_EQ(paragraph->maxIntrinsicHeight(), first + second + third);
    // The space ending a column hangs: the next word joins once its letters fit.
    paragraph->layout({first});
    EXPECT_DOUBLE_EQ(paragraph->maxIntrinsicHeight(),
                     std::min(first + lengthOf(u"ᠡᠵᠢ"_qs), second + third));
}

// Top, bottom and centre move the single line by all, none or half of its leftover room in the
// 200-unit height. Justify leaves an only line at the top. Boxes and hit tests must move with the
// line, so each is compared with a top-aligned reference shifted by the expected top.
TEST(MongolParagraphTest, AlignmentMovesLinesWithTheirBoxesAndPositions)
{
    const double height = 200;
    const double lineHeight = lengthOf(threeWords);
    const struct {
        MongolTextAlign align;
        double top;
    } cases[] = {
        {MongolTextAlign::top, 0},
        {MongolTextAlign::bottom, height - lineHeight},
        {MongolTextAlign::center, (height - lineHeight) / 2},
        {MongolTextAlign::justify, 0},
    };
    auto reference = layoutParagraph(threeWords, height);
    for (const auto &c : cases) {
        SCOPED_TRACE(toString(c.align).toStdString());
        auto paragraph = layoutParagraph(threeWords, height, ParagraphOptions().withAlign(c.align));
        const auto metrics = paragraph->computeLineMetrics();
        ASSERT_EQ(metrics.size(), 1u);
        EXPECT_DOUBLE_EQ(metrics[0].top, c.top);
        std::vector<QRectF> shifted = reference->getBoxesForRange(1, 6);
        for (QRectF &box : shifted)
            box.translate(0, c.top);
        EXPECT_EQ(paragraph->getBoxesForRange(1, 6), shifted);
        // A point 30 units into the aligned line must resolve like the same point in the
        // reference. Hit testing must therefore account for the line's shifted top.
        EXPECT_EQ(paragraph->getPositionForOffset({5, 30 + c.top}),
                  reference->getPositionForOffset({5, 30}));
    }
}

// A range gives one box per line it touches, each one column thick, and a range reaching a line
// feed covers its whole line. Out-of-range starts and collapsed ranges give no boxes, an end past
// the text is cut at the text end, and the line feed alone gives nothing.
TEST(MongolParagraphTest, BoxesCoverTheRangeLineByLine)
{
    // Two lines: "ab cd\n" and "ef".
    const QString text = "ab cd\nef";
    auto paragraph = layoutParagraph(text, unbounded);
    const double thickness = thicknessOf("a");
    const double firstLine = lengthOf("ab cd");
    const double secondLine = lengthOf("ef");
    const QRectF wholeFirst(0, 0, thickness, firstLine);
    // The second line starts one thickness to the right, because columns advance left to right.
    const QRectF wholeSecond(thickness, 0, thickness, secondLine);
    const struct {
        const char *name;
        int start;
        int end;
        std::vector<QRectF> boxes;
    } cases[] = {
        {"start before the text", -1, 3, {}},
        {"start after the text", 9, 10, {}},
        {"collapsed", 2, 2, {}},
        {"first line with its line feed", 0, 6, {wholeFirst}},
        {"both lines", 0, 8, {wholeFirst, wholeSecond}},
        {"end beyond the text", 0, 20, {wholeFirst, wholeSecond}},
        {"second word up to the line feed",
         3,
         5,
         {QRectF(0, lengthOf("ab "), thickness, lengthOf("cd"))}},
        {"first word without its space", 0, 2, {QRectF(0, 0, thickness, lengthOf("ab"))}},
        {"second line only", 6, 8, {wholeSecond}},
        {"line feed alone", 5, 6, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto boxes = paragraph->getBoxesForRange(c.start, c.end);
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // The boxes and the expected lengths are computed separately in floating point, so
            // they are compared within 1e-9.
            EXPECT_NEAR(boxes[i].left(), c.boxes[i].left(), 1e-9);
            EXPECT_NEAR(boxes[i].top(), c.boxes[i].top(), 1e-9);
            EXPECT_NEAR(boxes[i].width(), c.boxes[i].width(), 1e-9);
            EXPECT_NEAR(boxes[i].height(), c.boxes[i].height(), 1e-9);
        }
    }

    // A range running into the empty line after a trailing line feed gets a flat box there.
    auto withEmptyLine = layoutParagraph("a\n", unbounded);
    const auto boxes = withEmptyLine->getBoxesForRange(0, 3);
    ASSERT_EQ(boxes.size(), 2u);
    // The range 0..3 runs past the text end of 2, yet the empty line still gets a zero-height box
    // one thickness to the right.
    EXPECT_EQ(boxes[1], QRectF(thickness, 0, thickness, 0));
}

// Hit tests pick the nearest offset. Points before everything map to 0. Points below a hard-broken
// line map to the offset before its line feed. A point beyond all lines maps to the text end with
// upstream affinity. In the empty line after a trailing line feed, the text end is downstream.
TEST(MongolParagraphTest, PositionsResolveToTheNearestOffset)
{
    const QString text = "ab cd\nef";
    auto paragraph = layoutParagraph(text, unbounded);
    const double thickness = thicknessOf("a");
    // Half a thickness puts a probe in the horizontal middle of a column.
    const double mid = thickness / 2;
    const struct {
        const char *name;
        QPointF point;
        TextPosition position;
    } cases[] = {
        {"above and left of everything", {-5, -5}, {0, TextAffinity::downstream}},
        {"start of the second word", {mid, lengthOf("ab ") + 0.5}, {3, TextAffinity::downstream}},
        // Below the end of a line that ends with a line feed: before the line feed.
        {"below a hard line end", {mid, 1000}, {5, TextAffinity::downstream}},
        {"start of the second line", {thickness + mid, 0}, {6, TextAffinity::downstream}},
        {"right of all lines, below their end", {1000, 1000}, {8, TextAffinity::upstream}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paragraph->getPositionForOffset(c.point), c.position);
    }

    // The empty line after a trailing line feed holds the text end.
    auto withEmptyLine = layoutParagraph("ab\n", unbounded);
    EXPECT_EQ(withEmptyLine->getPositionForOffset({thickness + mid, 3}),
              (TextPosition{3, TextAffinity::downstream}));
}

// A line boundary includes the line's trailing space, giving 0..6 for "ab cd ". Offset 8, the text
// end, belongs to the last line, and offset 9, past the end, gives -1..-1. A CR LF pair belongs to
// neither neighbouring line.
TEST(MongolParagraphTest, LineBoundariesComeFromTheLaidOutLines)
{
    // Lines "ab cd " and "ef" at a height that fits two runs.
    auto paragraph = layoutParagraph("ab cd ef", lengthOf("ab cd "));
    ASSERT_EQ(paragraph->lineCount(), 2);
    const struct {
        int offset;
        TextRange line;
    } cases[] = {
        {0, {0, 6}}, {5, {0, 6}}, {6, {6, 8}}, {8, {6, 8}}, {9, {-1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(paragraph->getLineBoundary({c.offset}), c.line);
    }
    auto crlf = layoutParagraph("ab\r\ncd", unbounded);
    EXPECT_EQ(crlf->getLineBoundary({1}), (TextRange{0, 2}));
    EXPECT_EQ(crlf->getLineBoundary({4}), (TextRange{4, 6}));
}

// Text forms print doubles with at least one decimal and an unbounded height as Infinity. The
// metrics form lists its nine fields in the order the initializer gives them.
TEST(MongolParagraphTest, RecordsHaveTheirTextForms)
{
    EXPECT_EQ(MongolParagraphConstraints{100}.toString(),
              "MongolParagraphConstraints(height: 100.0)");
    EXPECT_EQ(MongolParagraphConstraints{12.5}.toString(),
              "MongolParagraphConstraints(height: 12.5)");
    EXPECT_EQ(MongolParagraphConstraints{unbounded}.toString(),
              "MongolParagraphConstraints(height: Infinity)");
    EXPECT_EQ((MongolParagraphConstraints{3}), (MongolParagraphConstraints{3}));
    EXPECT_EQ(toString(MongolTextAlign::top), "MongolTextAlign.top");
    EXPECT_EQ(toString(MongolTextAlign::bottom), "MongolTextAlign.bottom");
    EXPECT_EQ(toString(MongolTextAlign::center), "MongolTextAlign.center");
    EXPECT_EQ(toString(MongolTextAlign::justify), "MongolTextAlign.justify");
    const MongolLineMetrics metrics{true, 1, 2.5, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(metrics.toString(),
              "LineMetrics(hardBreak: true, ascent: 1.0, descent: 2.5, unscaledAscent: 3.0, "
              "height: 4.0, width: 5.0, top: 6.0, baseline: 7.0, lineNumber: 8)");
}

// The paragraph is drawn at offset onto a fresh transparent image of the given size, so images
// from separate layouts can be compared pixel for pixel.
QImage paintAll(const MongolParagraph &paragraph, QSize size, QPointF offset = {})
{
    QImage image = transparentCanvas(size.width(), size.height());
    QPainter painter(&image);
    paragraph.draw(painter, offset);
    return image;
}

// Forty one-word columns are painted once whole and once under a clip window. Pixels inside the
// window must match, and no ink may fall outside it. The same paragraph drawn at a negative x
// offset onto a device only as large as the window must also give exactly the window's pixels.
TEST(MongolParagraphTest, PaintingAWindowDrawsWhatPaintingEverythingDrawsThere)
{
    // One word per column, many columns.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += u"ᠮᠣᠩᠭᠣᠯ "_qs;
    auto paragraph = layoutParagraph(text, lengthOf(u"ᠮᠣᠩᠭᠣᠯ "_qs));
    ASSERT_EQ(paragraph->lineCount(), 40);
    const QSize size(qCeil(paragraph->width()), 100);
    const QImage everything = paintAll(*paragraph, size);

    const QRect window(333, 0, 150, 100);
    QImage clipped = transparentCanvas(size.width(), size.height());
    {
        QPainter painter(&clipped);
        painter.setClipRect(window);
        paragraph->draw(painter, {});
    }
    EXPECT_EQ(clipped.copy(window), everything.copy(window));
    // The union with the window equals the window only if all the ink lies inside it.
    EXPECT_EQ(inkRect(clipped) | window, window);

    // A device smaller than the paragraph, with the paragraph scrolled left.
    const QImage scrolled = paintAll(*paragraph, window.size(), QPointF(-window.left(), 0));
    EXPECT_EQ(scrolled, everything.copy(window));
}

// Ink from bottom and centre layouts is compared with a top-aligned layout. It must move down by
// all or half of the leftover room, within a pixel for rounding, and keep its horizontal position.
TEST(MongolParagraphTest, PaintingPlacesLinesByAlignment)
{
    const double height = 300;
    const QSize size(200, 300);
    const QRect top = inkRect(paintAll(*layoutParagraph(threeWords, height), size));
    ASSERT_FALSE(top.isNull());
    const double room = height - lengthOf(threeWords);
    const struct {
        MongolTextAlign align;
        double shift;
    } cases[] = {
        {MongolTextAlign::bottom, room},
        {MongolTextAlign::center, room / 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(toString(c.align).toStdString());
        const auto aligned =
            layoutParagraph(threeWords, height, ParagraphOptions().withAlign(c.align));
        const QRect ink = inkRect(paintAll(*aligned, size));
        EXPECT_NEAR(ink.top() - top.top(), c.shift, 1.0);
        EXPECT_EQ(ink.left(), top.left());
    }

    // Justified: a wrapped line spreads its runs over the height, the last line does not.
    const QString twoLines = threeWords + u" ᠪᠠ"_qs;
    // One unit more than the three words and their space keeps them in column one and wraps the
    // last word to column two.
    const double wrapAt = lengthOf(threeWords + " ") + 1;
    auto justified =
        layoutParagraph(twoLines, wrapAt, ParagraphOptions().withAlign(MongolTextAlign::justify));
    auto plain = layoutParagraph(twoLines, wrapAt);
    ASSERT_EQ(justified->lineCount(), 2);
    // The column width is rounded to whole pixels so each image can be cut into its first and
    // second column.
    const int column = qRound(thicknessOf("a"));
    const QImage justifiedImage = paintAll(*justified, size);
    const QImage plainImage = paintAll(*plain, size);
    const QRect firstJustified = inkRect(justifiedImage.copy(0, 0, column, 300));
    const QRect firstPlain = inkRect(plainImage.copy(0, 0, column, 300));
    // Justifying spreads the first column's runs, so its last ink sits lower while its first ink
    // stays put. The last column must paint exactly as without justify.
    EXPECT_GT(firstJustified.bottom(), firstPlain.bottom());
    EXPECT_EQ(firstJustified.top(), firstPlain.top());
    EXPECT_EQ(justifiedImage.copy(column, 0, column, 300), plainImage.copy(column, 0, column, 300));
}

// One word is made of two pieces, one blue and one red on green. Pixel counts above the red
// piece's box and inside it show that each piece keeps its own colour and background.
TEST(MongolParagraphTest, PiecesOfOneRunKeepTheirOwnColoursAndBackgrounds)
{
    TextStyle blue = bundledStyle(40);
    blue.color = QColor(Qt::blue);
    TextStyle red = blue;
    red.color = QColor(Qt::red);
    red.backgroundColor = QColor(Qt::green);
    auto paragraph = buildParagraph({{u"ᠮᠣᠩ"_qs, blue}, {u"ᠭᠣᠯ"_qs, red}});
    paragraph->layout({unbounded});
    const QRectF redBox = paragraph->getBoxesForRange(3, 6).front();
    const QImage image = paintAll(*paragraph, QSize(100, 300));
    const auto count = [&](QRect area, QColor colour) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    const QRect blueArea(0, 0, qFloor(redBox.right()), qFloor(redBox.top()));
    // The red area is trimmed one pixel at each end so rounded box edges do not catch the blue
    // piece's pixels.
    const QRect redArea = redBox.toAlignedRect().adjusted(0, 1, 0, -1);
    EXPECT_GT(count(blueArea, Qt::blue), 20);
    EXPECT_EQ(count(blueArea, Qt::red) + count(blueArea, Qt::green), 0);
    EXPECT_GT(count(redArea, Qt::red), 20);
    EXPECT_GT(count(redArea, Qt::green), 100);
    EXPECT_EQ(count(redArea, Qt::blue), 0);
}

// Only one line is allowed and an ellipsis is given. The painting must equal "ab " followed by the
// ellipsis, laid out unbounded: the ellipsis takes the place of the line's last run.
TEST(MongolParagraphTest, AnEllipsisReplacesTheLastRunThatDidNotFit)
{
    auto truncated = layoutParagraph("ab cd ef", lengthOf("ab cd "),
                                     ParagraphOptions().withMaxLines(1).withEllipsis(u"\u2026"_qs));
    ASSERT_TRUE(truncated->didExceedMaxLines());
    auto expected = layoutParagraph(u"ab \u2026"_qs, unbounded);
    const QSize size(100, 200);
    EXPECT_EQ(paintAll(*truncated, size), paintAll(*expected, size));

    // Without an ellipsis the first line is painted as it is.
    auto cut = layoutParagraph("ab cd ef", lengthOf("ab cd "), ParagraphOptions().withMaxLines(1));
    // Without an ellipsis the cut line must paint exactly like "ab cd " on its own.
    EXPECT_EQ(paintAll(*cut, size), paintAll(*layoutParagraph("ab cd ", unbounded), size));
}

} // namespace
} // namespace quilvane::testing
