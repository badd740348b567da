/*
 * Checks how the controller turns search matches into highlight segments and styled spans.
 * updateMatches hands in the matches and the current index. highlightSegments must then cover the
 * text exactly once, in order, and drop any match that runs past the text, ends before it starts,
 * or overlaps a match already kept. The other tests check two more things: only real match changes
 * emit highlightsChanged, and buildTextSpan styles either the matches or, when there are none, the
 * composing range.
 */
#include "providers/highlight_text_editing_controller.h"

#include "vertical_text/base/text_span.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quilvane {
namespace {

using Kind = HighlightSegment::Kind;

TEST(HighlightTextEditingControllerTest, SegmentsCoverTheTextOnceAndSkipStaleOrOverlappingMatches)
{
    // Every case runs on the ten-character text "0123456789". In "overlapping", {2,5} starts
    // inside the kept {1,4} and is dropped, while {4,6} starts exactly where {1,4} ends and is
    // kept. The current index 1 names the dropped match, so no segment comes out as currentMatch.
    // In "stale", {8,11} is dropped whole rather than clipped to 10.
    const struct {
        const char *name;
        QList<SearchMatch> matches;
        int current;
        std::vector<HighlightSegment> segments;
    } cases[] = {
        {"no matches", {}, -1, {{0, 10, Kind::plain}}},
        {"current and other",
         {{1, 3}, {5, 7}},
         1,
         {{0, 1, Kind::plain},
          {1, 3, Kind::match},
          {3, 5, Kind::plain},
          {5, 7, Kind::currentMatch},
          {7, 10, Kind::plain}}},
        {"whole text", {{0, 10}}, 0, {{0, 10, Kind::currentMatch}}},
        {"overlapping: only the first of the group",
         {{1, 4}, {2, 5}, {4, 6}},
         1,
         {{0, 1, Kind::plain}, {1, 4, Kind::match}, {4, 6, Kind::match}, {6, 10, Kind::plain}}},
        {"stale: beyond the text", {{8, 11}, {12, 14}}, -1, {{0, 10, Kind::plain}}},
        {"malformed: end before start", {{5, 2}}, 0, {{0, 10, Kind::plain}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HighlightTextEditingController controller(u"0123456789"_qs);
        controller.updateMatches(c.matches, c.current);
        EXPECT_EQ(controller.highlightSegments(), c.segments);
    }
    // A default controller has empty text, so there is nothing to cover and not even a single
    // plain segment comes out.
    EXPECT_TRUE(HighlightTextEditingController().highlightSegments().empty());
}

TEST(HighlightTextEditingControllerTest, MatchUpdatesNotifyColourChangesDoNot)
{
    HighlightTextEditingController controller(u"abcabc"_qs);
    // The spy names cross their signals: valueChanged watches TextEditingController::changed,
    // while changed counts highlightsChanged.
    QSignalSpy valueChanged(&controller, &TextEditingController::changed);
    QSignalSpy changed(&controller, &TextEditingController::highlightsChanged);
    EXPECT_EQ(controller.currentMatchIndex(), -1);
    EXPECT_EQ(controller.highlightColor(), 0x66FFEB3Bu);
    EXPECT_EQ(controller.currentMatchColor(), 0xAAFF9800u);
    // The text colour is optional and has no value until setHighlightColors gives one.
    EXPECT_FALSE(controller.textColor());

    const QList<SearchMatch> matches{{0, 3}, {3, 6}};
    controller.updateMatches(matches, 0);
    // Moving the current index from 0 to 1 over the same matches counts as a highlight change, so
    // the two calls give two signals.
    controller.updateMatches(matches, 1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(controller.matches(), matches);
    EXPECT_EQ(controller.currentMatchIndex(), 1);

    controller.updateMatches(matches, 1); // unchanged: nothing to repaint
    EXPECT_EQ(changed.count(), 2);

    // setHighlightColors sets the other-match colour and the text colour and leaves the
    // current-match colour as it was. It emits no highlightsChanged, so the count stays at 2.
    controller.setHighlightColors(0xFF112233, 0xFF000000);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(controller.highlightColor(), 0xFF112233u);
    EXPECT_EQ(controller.currentMatchColor(), 0xAAFF9800u);
    EXPECT_EQ(controller.textColor(), 0xFF000000u);

    // Clearing counts as one highlight change, resets the current index to -1 and leaves the text
    // and the editing value untouched.
    controller.clearMatches();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(controller.matches().isEmpty());
    EXPECT_EQ(controller.currentMatchIndex(), -1);
    EXPECT_EQ(controller.text(), u"abcabc"_qs);
    EXPECT_EQ(valueChanged.count(), 0) << "the value stayed as it was";
}

TEST(HighlightTextEditingControllerTest, BuildsStyledSpansForMatchesOrTheComposingRange)
{
    TextStyle style;
    style.color = QColor(0xFF101010);
    style.fontWeight = 400;
    HighlightTextEditingController controller;
    // The caret sits at 3 and the composing range is {1,3}, which is "bc".
    controller.setValue({u"abcdef"_qs, TextSelection::collapsed(3), TextRange{1, 3}});

    // With the composing flag off and no matches, the result is the whole text in the base style
    // with no children.
    EXPECT_EQ(controller.buildTextSpan(style, false), (TextSpan{u"abcdef"_qs, style, {}}));
    const TextSpan composing = controller.buildTextSpan(style, true);
    ASSERT_EQ(composing.children.size(), 3u);
    EXPECT_EQ(composing.toPlainText(), u"abcdef"_qs);
    EXPECT_EQ(composing.children[1].text, u"bc"_qs);
    EXPECT_EQ(composing.children[1].style->underline, true);

    controller.setHighlightColors(0x66123456, std::nullopt);
    // Of {0,2}, {1,3} and {4,6}, {1,3} overlaps {0,2} and is dropped. That leaves three children:
    // "ab" as the other match, "cd" plain in the base style, and "ef" as the current match (index
    // 2). Once matches exist, the composing underline is no longer drawn.
    controller.updateMatches({{0, 2}, {1, 3}, {4, 6}}, 2);
    const TextSpan highlighted = controller.buildTextSpan(style, true);
    EXPECT_EQ(highlighted.toPlainText(), u"abcdef"_qs) << "overlaps never repeat text";
    ASSERT_EQ(highlighted.children.size(), 3u);
    const TextStyle &other = *highlighted.children[0].style;
    EXPECT_EQ(other.backgroundColor, QColor::fromRgba(0x66123456));
    EXPECT_EQ(other.color, style.color);
    EXPECT_EQ(other.fontWeight, 400);
    EXPECT_EQ(highlighted.children[1].style, style);
    // The current match gets white text at weight 700 whatever the base style says. The other
    // match keeps the base colour and weight and only gains the background.
    const TextStyle &current = *highlighted.children[2].style;
    EXPECT_EQ(current.backgroundColor, QColor::fromRgba(0xAAFF9800));
    EXPECT_EQ(current.color, QColor(Qt::white));
    EXPECT_EQ(current.fontWeight, 700);
}

} // namespace
} // namespace quilvane
