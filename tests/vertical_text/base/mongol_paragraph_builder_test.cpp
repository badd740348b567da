#include "vertical_text/base/mongol_paragraph_builder.h"

#include "paragraph_snapshot.h"

#include <gtest/gtest.h>

namespace quilvane::testing {
namespace {

using Pieces = std::vector<std::pair<QString, TextStyle>>;

const QString sample = u"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠤᠨ\nᠨᠣᠮ\u202Fᠤᠨ 中文 ᠬᠡᠯᠡ abc ᠰᠠᠢᠨ ᠪᠠᠶᠠᠷ\r\nᠲᠡᠷᠭᠡ ᠬᠦᠮᠦᠨ"_qs;

Pieces plain(const QString &text)
{
    return {{text, bundledStyle()}};
}

QString edited(QString text, int position, int removed, const QString &inserted)
{
    return text.replace(position, removed, inserted);
}

// A rebuild through a cache that remembers an earlier build must equal a build from scratch,
// whatever the edit did to the segments around it.
TEST(MongolParagraphBuilderTest, ARebuildAfterAnEditEqualsABuildFromScratch)
{
    TextStyle highlight = bundledStyle();
    highlight.backgroundColor = QColor(Qt::yellow);
    TextStyle larger = bundledStyle(26);
    const int inWord = sample.indexOf(u"ᠬᠡᠯᠡ"_qs) + 2;
    const int atSpace = sample.indexOf(u" ᠬᠡᠯᠡ"_qs);
    const int afterReturn = sample.indexOf(u'\r') + 1;
    const struct {
        const char *name;
        Pieces before;
        Pieces after;
    } cases[] = {
        {"unchanged", plain(sample), plain(sample)},
        {"letter typed inside a word", plain(sample), plain(edited(sample, inWord, 0, u"ᠠ"_qs))},
        {"letter deleted", plain(sample), plain(edited(sample, inWord, 1, ""))},
        {"space joins two words", plain(sample), plain(edited(sample, atSpace, 1, ""))},
        {"space splits a word", plain(sample), plain(edited(sample, inWord, 0, " "))},
        {"line feed splits a word", plain(sample), plain(edited(sample, inWord, 0, "\n"))},
        {"line feed removed", plain(sample), plain(edited(sample, sample.indexOf(u'\n'), 1, ""))},
        {"upright character inside a word", plain(sample),
         plain(edited(sample, inWord, 0, u"字"_qs))},
        {"combining mark after a space", plain(sample),
         plain(edited(sample, atSpace + 1, 0, u"\u0301"_qs))},
        {"line feed parted from its return", plain(sample),
         plain(edited(sample, afterReturn, 0, "x"))},
        {"typed at the start", plain(sample), plain("a" + sample)},
        {"typed at the end", plain(sample), plain(sample + u"ᠠ"_qs)},
        {"everything replaced", plain(sample), plain(u"ᠠᠪᠤ ᠡᠵᠢ"_qs)},
        {"emptied", plain(sample), plain("")},
        {"from empty", plain(""), plain(sample)},
        {"a match highlighted",
         plain(sample),
         {{sample.left(atSpace + 1), bundledStyle()},
          {sample.mid(atSpace + 1, 4), highlight},
          {sample.mid(atSpace + 5), bundledStyle()}}},
        {"highlight cleared",
         {{sample.left(atSpace + 1), bundledStyle()},
          {sample.mid(atSpace + 1, 4), highlight},
          {sample.mid(atSpace + 5), bundledStyle()}},
         plain(sample)},
        {"highlight moved inside a word",
         {{sample.left(inWord), bundledStyle()},
          {sample.mid(inWord, 1), highlight},
          {sample.mid(inWord + 1), bundledStyle()}},
         {{sample.left(inWord + 1), bundledStyle()},
          {sample.mid(inWord + 1, 1), highlight},
          {sample.mid(inWord + 2), bundledStyle()}}},
        {"part of a word enlarged",
         plain(sample),
         {{sample.left(inWord), bundledStyle()}, {sample.mid(inWord), larger}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = std::make_shared<ShapedRunCache>();
        (void)buildParagraph(c.before, ParagraphOptions().withCache(cache));
        auto rebuilt = buildParagraph(c.after, ParagraphOptions().withCache(cache));
        auto fresh = buildParagraph(c.after);
        EXPECT_EQ(rebuilt->text(), fresh->text());
        EXPECT_EQ(snapshot(*rebuilt), snapshot(*fresh));
        EXPECT_EQ(snapshot(*rebuilt, unbounded), snapshot(*fresh, unbounded));
    }
}

TEST(MongolParagraphBuilderTest, StylesNestAndMergeOverTheParagraphStyle)
{
    // The paragraph style supplies the size; a pushed style that sets none keeps it.
    TextStyle paragraphStyle = bundledStyle(30);
    TextStyle red;
    red.color = QColor(Qt::red);
    MongolParagraphBuilder builder(paragraphStyle, {.textScaleFactor = 2.0});
    builder.setShapedRunCache(std::make_shared<ShapedRunCache>());
    builder.pushStyle(red);
    builder.addText("ab ");
    TextStyle small;
    small.fontSize = 10; // scaled to 20
    builder.pushStyle(small);
    builder.addText("cd");
    builder.pop();
    builder.pop();
    builder.pop(); // one pop too many does nothing
    builder.addText(" ef");
    auto paragraph = builder.build();
    paragraph->layout({unbounded});
    EXPECT_EQ(paragraph->text(), "ab cd ef");
    EXPECT_DOUBLE_EQ(paragraph->getBoxesForRange(3, 5).front().height(), lengthOf("cd"));
    auto large = buildParagraph({{"ab", bundledStyle(30)}});
    large->layout({unbounded});
    EXPECT_DOUBLE_EQ(paragraph->getBoxesForRange(0, 2).front().height(),
                     large->maxIntrinsicHeight());
}

} // namespace
} // namespace quilvane::testing
