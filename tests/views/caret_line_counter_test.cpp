/*
 * Checks that CaretLineCounter's count of line feeds before an offset matches a count from
 * scratch. The counter may keep its count between calls on one controller, and the tests change
 * the text or move the offset between calls. They also switch to another controller. countedAfresh
 * is the reference count. replacing builds the Edit that each row applies through the controller.
 */
#include "views/caret_line_counter.h"

#include "vertical_text/editing/text_editing_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quilvane {
namespace {

// The reference: line feeds in the text before the offset, with the offset clamped to [0, size].
// For example, offset 99 in the 11-character "ab\ncd\nef\ngh" clamps to 11 and counts all 3.
qsizetype countedAfresh(const TextEditingController &controller, int offset)
{
    return QStringView(controller.text())
        .left(std::clamp<qsizetype>(offset, 0, controller.text().size()))
        .count(u'\n');
}

// Removes removedLength characters at start, inserts the new text and leaves the caret collapsed
// just after it. For example, replacing(1, 0, "\n\n") leaves the caret at 3.
Edit replacing(int start, int removedLength, const QString &inserted)
{
    Edit edit;
    edit.start = start;
    edit.removedLength = removedLength;
    edit.inserted = inserted;
    edit.selectionAfter = TextSelection::collapsed(start + int(inserted.size()));
    return edit;
}

// Each row changes the text (or not) after a count at offset 6 of "ab\ncd\nef\ngh" and then
// counts at another offset: the kept count, moved by the change, equals a count from scratch.
TEST(CaretLineCounterTest, KeptCountEqualsACountFromScratch)
{
    using Change = std::function<void(TextEditingController &)>;
    // Each row has a name for the failure trace, the change made between the two counts, and the
    // offset of the second count.
    const struct {
        const char *name;
        Change change;
        int offset;
    } cases[] = {
        {"caret moves on", [](TextEditingController &) {}, 11},
        {"caret moves back", [](TextEditingController &) {}, 1},
        {"typing at the count", [](auto &c) { c.applyEdit(replacing(6, 0, u"x"_qs)); }, 7},
        {"line feed typed before", [](auto &c) { c.applyEdit(replacing(1, 0, u"\n\n"_qs)); }, 9},
        {"line feed deleted before", [](auto &c) { c.applyEdit(replacing(2, 1, {})); }, 5},
        {"edit across the count", [](auto &c) { c.applyEdit(replacing(4, 4, u"\n"_qs)); }, 5},
        {"edit after the count", [](auto &c) { c.applyEdit(replacing(8, 1, {})); }, 10},
        {"two edits between counts",
         [](auto &c) {
             // Inserting "\n" at 0 and then removing "\nab" leaves "\ncd\nef\ngh". The line feeds
             // before 6 then come from two edits the counter never saw one by one.
             c.applyEdit(replacing(0, 0, u"\n"_qs));
             c.applyEdit(replacing(0, 3, {}));
         },
         6},
        {"whole new text", [](auto &c) { c.setText(u"\n\n\n"_qs); }, 3},
        {"offset beyond the text", [](TextEditingController &) {}, 99},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller and counter for each row, so no kept count carries from one row into
        // the next.
        TextEditingController controller(u"ab\ncd\nef\ngh"_qs);
        CaretLineCounter counter;
        // Offset 6 falls just after the second line feed of "ab\ncd\n", so 2. This is the count
        // the counter may keep for the second call.
        EXPECT_EQ(counter.lineFeedsBefore(controller, 6), 2);
        c.change(controller);
        EXPECT_EQ(counter.lineFeedsBefore(controller, c.offset),
                  countedAfresh(controller, c.offset));
    }
}

TEST(CaretLineCounterTest, AnotherControllerIsCountedAfresh)
{
    // The first count has 4 before offset 4. The second controller's "a\nb" must give 1 at offset
    // 3, not a figure carried over from the first.
    TextEditingController first(u"\n\n\n\n"_qs);
    TextEditingController second(u"a\nb"_qs);
    CaretLineCounter counter;
    EXPECT_EQ(counter.lineFeedsBefore(first, 4), 4);
    EXPECT_EQ(counter.lineFeedsBefore(second, 3), 1);
}

} // namespace
} // namespace quilvane
