/*
 * Checks that building a paragraph from an earlier build gives the same text, snapshots and
 * unbounded snapshots as building it from scratch, for edits to the text and for edits to styles
 * only. It also checks how the builder's style stack merges pushed styles over the paragraph
 * style. The earlier and the rebuilt paragraph share one ShapedRunCache, while the fresh build is
 * made with default options, so the two results can be compared.
 */
#include "vertical_text/base/mongol_paragraph_builder.h"

#include "paragraph_snapshot.h"

#include <gtest/gtest.h>

namespace quilvane::testing {
namespace {

using Pieces = std::vector<std::pair<QString, TextStyle>>;

// The sample mixes Mongolian words, a suffix after NNBSP, ideographs, Latin, a bare line feed and
// a CR LF pair, so the edits below reach each kind of boundary.
const QString sample = u"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠤᠨ\nᠨᠣᠮ\u202Fᠤᠨ 中文 ᠬᠡᠯᠡ abc ᠰᠠᠢᠨ ᠪᠠᠶᠠᠷ\r\nᠲᠡᠷᠭᠡ ᠬᠦᠮᠦᠨ"_qs;

Pieces plain(const QString &text)
{
    return {{text, bundledStyle()}};
}

// The sample with `removed` code units at `position` replaced by `inserted`, and that change.
struct EditedSample {
    QString text;
    TextChange change;
};
// The change records the inserted length in UTF-16 code units. For example, edited(atSpace, 1, "")
// gives the change {atSpace, 1, 0}.
EditedSample edited(int position, int removed, const QString &inserted)
{
    return {QString(sample).replace(position, removed, inserted),
            {position, removed, int(inserted.size())}};
}

// A rebuild from an earlier build must equal a build from scratch, whatever the edit did to the
// segments around it, whether the builder is told where the text changed or compares the texts.
TEST(MongolParagraphBuilderTest, ARebuildAfterAnEditEqualsABuildFromScratch)
{
    TextStyle highlight = bundledStyle();
    highlight.backgroundColor = QColor(Qt::yellow);
    TextStyle larger = bundledStyle(26);
    // The Mongolian letters here are one code unit each, so +2 lands between the second and third
    // letters of the four-letter word.
    const int inWord = sample.indexOf(u"ᠬᠡᠯᠡ"_qs) + 2;
    const int atSpace = sample.indexOf(u" ᠬᠡᠯᠡ"_qs);
    const int afterReturn = sample.indexOf(u'\r') + 1;
    const int length = int(sample.size());
    // The text with the word after `atSpace` highlighted.
    const auto highlightedIn = [&](const QString &text) -> Pieces {
        // The highlighted piece is the 4 code units of ᠬᠡᠯᠡ after the space. This split stays
        // right for an edited text only when the edit lies after that word.
        return {{text.left(atSpace + 1), bundledStyle()},
                {text.mid(atSpace + 1, 4), highlight},
                {text.mid(atSpace + 5), bundledStyle()}};
    };
    const Pieces highlighted = highlightedIn(sample);
    // Style edits leave the text unchanged, so they pass this default change.
    const TextChange none;
    const struct {
        const char *name;
        Pieces before;
        EditedSample after;
    } textEdits[] = {
        {"unchanged", plain(sample), {sample, none}},
        {"letter typed inside a word", plain(sample), edited(inWord, 0, u"ᠠ"_qs)},
        {"letter deleted", plain(sample), edited(inWord, 1, "")},
        {"space joins two words", plain(sample), edited(atSpace, 1, "")},
        {"space splits a word", plain(sample), edited(inWord, 0, " ")},
        {"line feed splits a word", plain(sample), edited(inWord, 0, "\n")},
        {"line feed removed", plain(sample), edited(int(sample.indexOf(u'\n')), 1, "")},
        {"upright character inside a word", plain(sample), edited(inWord, 0, u"字"_qs)},
        {"combining mark after a space", plain(sample), edited(atSpace + 1, 0, u"\u0301"_qs)},
        {"line feed parted from its return", plain(sample), edited(afterReturn, 0, "x")},
        {"typed at the start", plain(sample), edited(0, 0, "a")},
        {"typed at the end", plain(sample), edited(length, 0, u"ᠠ"_qs)},
        {"everything replaced", plain(sample), edited(0, length, u"ᠠᠪᠤ ᠡᠵᠢ"_qs)},
        {"emptied", plain(sample), edited(0, length, "")},
        {"from empty", plain(""), {sample, {0, 0, length}}},
        {"edited after a highlighted word", highlighted, edited(afterReturn + 3, 0, u"ᠠ"_qs)},
    };
    const struct {
        const char *name;
        Pieces before;
        Pieces after;
    } styleEdits[] = {
        {"a match highlighted", plain(sample), highlighted},
        {"highlight cleared", highlighted, plain(sample)},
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
    const auto expectRebuiltEqualsFresh = [](const Pieces &before, const Pieces &after,
                                             std::optional<TextChange> change) {
        // A new cache for each check, so one case's shaped runs never reach another.
        auto cache = std::make_shared<ShapedRunCache>();
        auto earlier = buildParagraph(before, ParagraphOptions().withCache(cache));
        auto rebuilt = buildParagraph(
            after, ParagraphOptions().withCache(cache).withEarlierBuild(*earlier, change));
        auto fresh = buildParagraph(after);
        EXPECT_EQ(rebuilt->text(), fresh->text());
        EXPECT_EQ(snapshot(*rebuilt), snapshot(*fresh));
        // The unbounded snapshot compares the paragraph with no column breaks as well.
        EXPECT_EQ(snapshot(*rebuilt, unbounded), snapshot(*fresh, unbounded));
    };
    for (const auto &c : textEdits) {
        SCOPED_TRACE(c.name);
        // A single-piece before stays plain. The one highlighted case edits after the highlighted
        // word (afterReturn comes later than atSpace), so the same offsets still mark that word.
        const Pieces after =
            c.before.size() == 1 ? plain(c.after.text) : highlightedIn(c.after.text);
        // Each edit is tried twice: once where the builder must find the change by comparing
        // texts, and once where it is told the exact change.
        expectRebuiltEqualsFresh(c.before, after, std::nullopt);
        expectRebuiltEqualsFresh(c.before, after, c.after.change);
    }
    for (const auto &c : styleEdits) {
        SCOPED_TRACE(c.name);
        expectRebuiltEqualsFresh(c.before, c.after, std::nullopt);
        expectRebuiltEqualsFresh(c.before, c.after, none);
    }
}

TEST(MongolParagraphBuilderTest, StylesNestAndMergeOverTheParagraphStyle)
{
    // The paragraph style supplies the size; a pushed style that sets none keeps it.
    TextStyle paragraphStyle = bundledStyle(30);
    TextStyle red;
    red.color = QColor(Qt::red);
    // The 2.0 scale factor is applied to sizes set by pushed styles, as with small below.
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
    // Two styles were pushed, so the third pop finds none left.
    builder.pop(); // one pop too many does nothing
    // After the pops, " ef" is added under the paragraph style alone.
    builder.addText(" ef");
    auto paragraph = builder.build();
    // The paragraph is laid out in one unbounded column before any boxes are asked for.
    paragraph->layout({unbounded});
    EXPECT_EQ(paragraph->text(), "ab cd ef");
    // Offsets 3 to 5 cover "cd", drawn at the pushed size 10.
    EXPECT_DOUBLE_EQ(paragraph->getBoxesForRange(3, 5).front().height(), lengthOf("cd"));
    auto large = buildParagraph({{"ab", bundledStyle(30)}});
    large->layout({unbounded});
    // "ab" was drawn under red, which sets no size, so it must measure as "ab" in a paragraph
    // styled at size 30.
    EXPECT_DOUBLE_EQ(paragraph->getBoxesForRange(0, 2).front().height(),
                     large->maxIntrinsicHeight());
}

} // namespace
} // namespace quilvane::testing
