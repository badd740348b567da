/*
 * Tests the boundaries the editor moves and selects by. Character boundaries follow grapheme
 * clusters, and a cluster stays whole however long it is. The tests also cover the whitespace
 * class with its boundary, and the wrappers that look before or after a collapsed caret. The
 * document boundary and a mixed boundary built from two others are checked last.
 */
#include "vertical_text/editing/text_boundaries.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

const QChar fvs1(0x180B);
const QChar nnbsp(0x202F);

TEST(TextBoundariesTest, CharactersAreUserPerceivedCharacters)
{
    // Offsets run a=0, GA=1, FVS1=2, CR=3, LF=4, the emoji at 5 and 6, b=7, and the end at 8. An
    // offset inside a cluster gives the whole cluster, and the end gives the empty range 8..8.
    const QString text = QStringLiteral("a") + QChar(0x182D) + fvs1 + QStringLiteral("\r\n")
                         + QString::fromUtf8("😀") + QStringLiteral("b");
    // a | GA FVS1 | CR LF | 😀 (two units) | b
    const struct {
        int offset;
        TextRange range;
    } cases[] = {
        {0, {0, 1}}, {1, {1, 3}}, {2, {1, 3}}, {3, {3, 5}},
        {5, {5, 7}}, {6, {5, 7}}, {7, {7, 8}}, {8, {8, 8}},
    };
    const TextBoundaryPtr boundary = makeCharacterBoundary({text, TextSelection::collapsed(0)});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(boundary->range({c.offset}), c.range);
    }
}

TEST(TextBoundariesTest, ClustersLongerThanTheSearchWindowAreWhole)
{
    QString text = QStringLiteral("x");
    text += QChar(0x1820);
    for (int i = 0; i < 100; ++i)
        text += QChar(0x0301); // combining acute accents
    text += QStringLiteral("y");
    // The hundred accents after the letter make one cluster of 101 units, from 1 to 102. Any
    // offset inside it, such as 60, gives the whole cluster, and 102 starts the one-unit cluster
    // of y.
    EXPECT_EQ(graphemeClusterAt(text, 60), (TextRange{1, 102}));
    EXPECT_EQ(graphemeClusterAt(text, 1), (TextRange{1, 102}));
    EXPECT_EQ(graphemeClusterAt(text, 102), (TextRange{102, 103}));
}

TEST(TextBoundariesTest, WhitespaceIncludesTheNarrowNoBreakSpace)
{
    EXPECT_TRUE(isEditingWhitespace(0x202F));
    EXPECT_TRUE(isEditingWhitespace(u' '));
    EXPECT_TRUE(isEditingWhitespace(0x3000));
    EXPECT_FALSE(isEditingWhitespace(0x180E)) << "MVS is part of the word";
    EXPECT_FALSE(isEditingWhitespace(0x1820));

    const QString text = QStringLiteral("ab") + nnbsp + QStringLiteral(" cd");
    const TextBoundaryPtr boundary = makeWhitespaceBoundary({text, {}});
    // Offsets are a=0, b=1, the narrow no-break space at 2, the space at 3, c=4, d=5 and the end
    // at 6. Trailing from 2 skips both spaces and c, reaching 5.
    EXPECT_EQ(boundary->leading({3}).offset, 1) << "back over the spaces to the letter";
    EXPECT_EQ(boundary->trailing({2}).offset, 5) << "past the spaces and the next letter";
    // At either end of the text there is nothing to skip, so the offset stays where it is.
    EXPECT_EQ(boundary->leading({0}).offset, 0);
    EXPECT_EQ(boundary->trailing({6}).offset, 6);
}

TEST(TextBoundariesTest, BackwardCollapsedBoundariesLookBeforeTheCaret)
{
    const TextEditingValue value{QStringLiteral("ab"), TextSelection::collapsed(1)};
    const TextBoundaryPtr backward =
        makeCollapsedSelectionBoundary(makeCharacterBoundary(value), false);
    // Looking before the caret at 1 gives the character a, 0..1. At 0 nothing lies before, so the
    // range is empty at 0.
    EXPECT_EQ(backward->range({1}), (TextRange{0, 1}));
    EXPECT_EQ(backward->range({0}), (TextRange{0, 0}));
    const TextBoundaryPtr forward =
        makeCollapsedSelectionBoundary(makeCharacterBoundary(value), true);
    EXPECT_EQ(forward->range({1}), (TextRange{1, 2}));
    EXPECT_EQ(forward->value(), value);

    const TextBoundaryPtr document = makeDocumentBoundary(value);
    const TextBoundaryPtr mixed = makeMixedBoundary(document, makeCharacterBoundary(value));
    EXPECT_EQ(mixed->range({1}), (TextRange{0, 2}));
    // The document's trailing end is the text length, here 2, with upstream affinity.
    EXPECT_EQ(document->trailing({0}), (TextPosition{2, TextAffinity::upstream}));
}

} // namespace
} // namespace quilvane
