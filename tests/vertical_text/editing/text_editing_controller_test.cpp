/*
 * Tests the text value types and the controller that holds one. Selections order their offsets and
 * have a validity rule. The controller emits one changed signal per real change and announces
 * edits with their ranges and removed text. It clamps the selection and the composing range to the
 * text.
 */
#include "vertical_text/editing/text_editing_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quilvane {
namespace {

TEST(TextSelectionTest, StartAndEndOrderTheOffsets)
{
    // A selection stores its base first and its extent second. start and end order the two, and
    // the base carries the affinity.
    const TextSelection backwards{7, 3, TextAffinity::upstream};
    EXPECT_EQ(backwards.start(), 3);
    EXPECT_EQ(backwards.end(), 7);
    EXPECT_EQ(backwards.range(), (TextRange{3, 7}));
    EXPECT_EQ(backwards.base(), (TextPosition{7, TextAffinity::upstream}));
    EXPECT_TRUE(backwards.isValid());
    EXPECT_FALSE(backwards.isCollapsed());
    // One negative offset makes the whole selection invalid.
    EXPECT_FALSE((TextSelection{-1, 2}).isValid());
    EXPECT_TRUE(TextSelection::collapsed(4).isCollapsed());
    EXPECT_EQ(TextRange::empty(), (TextRange{-1, -1}));
    EXPECT_EQ((TextRange{1, 3}).textInside(u"abcde"_qs), u"bc"_qs);
}

TEST(TextEditingControllerTest, NotifiesOncePerChangeAndNeverForAnEqualValue)
{
    TextEditingController controller;
    QSignalSpy changed(&controller, &TextEditingController::changed);

    controller.setValue({u"abc"_qs, TextSelection::collapsed(2), TextRange{0, 3}});
    EXPECT_EQ(changed.count(), 1);
    // Setting an equal value, or the selection already held, emits nothing.
    controller.setValue(controller.value());
    controller.setSelection(TextSelection::collapsed(2));
    EXPECT_EQ(changed.count(), 1);

    controller.setSelection({0, 1});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(controller.composing(), (TextRange{0, 3})) << "selection alone keeps composing";

    // setText counts as one change even though it also resets the selection and the composing
    // range.
    controller.setText(u"xyz"_qs);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(controller.selection().isValid()) << "a replaced text has no caret";
    EXPECT_EQ(controller.composing(), TextRange::empty());
}

TEST(TextEditingControllerTest, AnnouncesEachChangeOfTheTextAsAnEditWithItsRange)
{
    TextEditingController controller(u"abc def"_qs);
    controller.setSelection(TextSelection::collapsed(3));
    std::vector<Edit> edits;
    QObject::connect(&controller, &TextEditingController::edited,
                     [&edits](const Edit &edit) { edits.push_back(edit); });
    QSignalSpy changed(&controller, &TextEditingController::changed);

    // A value found to differ by comparison, and an edit applied as given.
    controller.setValue({u"abcx def"_qs, TextSelection::collapsed(4)}, EditKind::typing);
    // Removes four units from 4, the text " def", leaving abcx. The announced edit adds the
    // selection before the edit and the removed text.
    controller.applyEdit({4, 4, {}, {}, TextSelection::collapsed(4), EditKind::deleting});
    controller.setSelection(TextSelection::collapsed(0)); // no edit of the text
    // Start 9 lies past the end of the four-unit text abcx, so it is clamped to 4 with nothing
    // removed, and tail is appended.
    controller.applyEdit({9, 5, u"tail"_qs, {}, TextSelection::collapsed(8)}); // clamped

    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0], (Edit{3,
                              0,
                              u"x"_qs,
                              TextSelection::collapsed(3),
                              TextSelection::collapsed(4),
                              EditKind::typing,
                              {}}));
    EXPECT_EQ(edits[1], (Edit{4,
                              4,
                              {},
                              TextSelection::collapsed(4),
                              TextSelection::collapsed(4),
                              EditKind::deleting,
                              u" def"_qs}));
    EXPECT_EQ(edits[2].start, 4);
    EXPECT_EQ(edits[2].removedLength, 0);
    EXPECT_EQ(controller.text(), u"abcxtail"_qs);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(8));
    // The count covers the two value changes, the selection change and the clamped edit.
    EXPECT_EQ(changed.count(), 4) << "one changed() per change, edit or not";
}

TEST(TextEditingControllerTest, ClampsSelectionAndComposingToTheText)
{
    // Selection 1..9 on three units clamps its extent to 3, while the composing range 2..9 past
    // the end is dropped rather than cut. One negative offset invalidates the selection but leaves
    // a valid composing range. A reversed composing range is dropped.
    const struct {
        const char *name;
        TextEditingValue in;
        TextSelection selection;
        TextRange composing;
    } cases[] = {
        {"beyond the end", {u"abc"_qs, {1, 9}, {2, 9}}, {1, 3}, TextRange::empty()},
        {"half invalid", {u"abc"_qs, {-1, 2}, {0, 1}}, TextSelection::invalid(), {0, 1}},
        {"reversed composing", {u"abc"_qs, {0, 0}, {2, 1}}, {0, 0}, TextRange::empty()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextEditingController controller;
        controller.setValue(c.in);
        EXPECT_EQ(controller.selection(), c.selection);
        EXPECT_EQ(controller.composing(), c.composing);
    }
}

} // namespace
} // namespace quilvane
