/*
 * Exercises EditableTextClipboard against a host that applies every update straight to its own
 * value and a fake clipboard that reads and writes one optional string. Each Fixture wires these
 * together. A test runs one clipboard operation and then reads back the host's text and selection,
 * the clipboard string, the edit kinds and revealed offsets the host logged, and the overlay's two
 * flags. The overlay exists only once ensureSelectionOverlay has been called, so the toolbar tests
 * either create it first or check what happens without it.
 */
#include "vertical_text/widgets/editable_text_clipboard.h"

#include "vertical_text/editing/text_editing_actions.h"
#include "vertical_text/widgets/editable_test_support.h"
#include "vertical_text/widgets/text_selection_overlay.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace quilvane {
namespace {

// An overlay that only remembers whether its toolbar and handles show.
class OverlayRecord final : public TextSelectionOverlay {
public:
    void showToolbar(std::optional<QPointF>) override { toolbar = true; }
    // hide clears the handles as well as the toolbar, while hideToolbar leaves the handles alone;
    // this is how the tests tell a full hide from a toolbar-only one.
    void hide() override { toolbar = handles = false; }
    void hideToolbar() override { toolbar = false; }
    bool toolbarIsVisible() const override { return toolbar; }

    bool toolbar = false;
    // Starts true so that only a call to hide can make it false.
    bool handles = true;
};

// The editable text state as the clipboard operations see it: a value that user updates and
// replacements change, and what was asked of it.
class HostRecord final : public EditableTextClipboard::Host {
public:
    const TextEditingValue &textEditingValue() const override { return value; }
    bool readOnly() const override { return isReadOnly; }
    void userUpdateTextEditingValue(const TextEditingValue &newValue,
                                    SelectionChangedCause) override
    {
        value = newValue;
    }
    void replaceRange(const ReplaceTextIntent &intent, EditKind kind) override
    {
        // The new value is built from the intent's own current value, range and text, and each
        // kind passed in is logged in call order.
        value = replacedValue(intent.currentTextEditingValue, intent.replacementRange,
                              intent.replacementText);
        kinds.push_back(kind);
    }
    // Logs only the offset, in call order; an empty list means nothing was brought into view.
    void bringIntoView(TextPosition position) override { revealed.push_back(position.offset); }
    TextSelectionOverlay *selectionOverlay() const override { return overlay.get(); }
    TextSelectionOverlay &ensureSelectionOverlay() override
    {
        // Created on the first request and kept; until then selectionOverlay returns null.
        if (!overlay)
            overlay = std::make_unique<OverlayRecord>();
        return *overlay;
    }

    TextEditingValue value;
    bool isReadOnly = false;
    std::vector<EditKind> kinds;
    std::vector<int> revealed;
    std::unique_ptr<OverlayRecord> overlay;
};

struct Fixture {
    // Members are built in declaration order: host and clipboardText exist before clipboard, which
    // receives the host and the address of clipboardText, so the fake clipboard reads and writes
    // the fixture's own string.
    explicit Fixture(TextEditingValue value, std::optional<QString> onClipboard = std::nullopt,
                     bool readOnly = false)
        : clipboardText(std::move(onClipboard)),
          clipboard(host, std::make_unique<testing::FakeClipboard>(&clipboardText))
    {
        host.value = std::move(value);
        host.isReadOnly = readOnly;
    }

    HostRecord host;
    std::optional<QString> clipboardText;
    EditableTextClipboard clipboard;
};

using Operation = std::function<void(EditableTextClipboard &, SelectionChangedCause)>;

const Operation copy = [](EditableTextClipboard &c, SelectionChangedCause cause) {
    c.copySelection(cause);
};
const Operation cut = [](EditableTextClipboard &c, SelectionChangedCause cause) {
    c.cutSelection(cause);
};
const Operation paste = [](EditableTextClipboard &c, SelectionChangedCause cause) {
    c.pasteText(cause);
};
const Operation selectAll = [](EditableTextClipboard &c, SelectionChangedCause cause) {
    c.selectAll(cause);
};

TEST(EditableTextClipboardTest, OperationsChangeTheTextAndTheClipboardAsDesktopEditorsDo)
{
    // In "abcde", {1, 4} selects "bcd" and the caret sits between b and c. Cut leaves "ae" with
    // the caret at 1, pasting "XY" over the selection gives "aXYe" with the caret at 1 + 2 = 3,
    // and pasting "X\nY" (three code units) at 2 puts the caret at 5.
    const TextSelection bcd{1, 4};
    const TextSelection caret = TextSelection::collapsed(2);
    const TextSelection none = TextSelection::invalid();
    const struct {
        const char *name;
        Operation operation;
        TextSelection selection;
        std::optional<QString> clipboardBefore;
        bool readOnly;
        QString text;
        TextSelection selectionAfter;
        std::optional<QString> clipboardAfter;
    } cases[] = {
        {"copy of a selection", copy, bcd, std::nullopt, false, "abcde", bcd, "bcd"},
        {"copy of a caret keeps the clipboard", copy, caret, "old", false, "abcde", caret, "old"},
        {"copy in a read-only text", copy, bcd, std::nullopt, true, "abcde", bcd, "bcd"},
        {"cut of a selection", cut, bcd, std::nullopt, false, "ae", TextSelection::collapsed(1),
         "bcd"},
        {"cut of a caret", cut, caret, "old", false, "abcde", caret, "old"},
        {"cut in a read-only text", cut, bcd, "old", true, "abcde", bcd, "old"},
        {"paste over a selection", paste, bcd, "XY", false, "aXYe", TextSelection::collapsed(3),
         "XY"},
        {"paste at a caret", paste, caret, "XY", false, "abXYcde", TextSelection::collapsed(4),
         "XY"},
        {"paste keeps line breaks", paste, caret, "X\nY", false, "abX\nYcde",
         TextSelection::collapsed(5), "X\nY"},
        {"paste of an empty clipboard", paste, caret, std::nullopt, false, "abcde", caret,
         std::nullopt},
        {"paste of empty text deletes the selection", paste, bcd, "", false, "ae",
         TextSelection::collapsed(1), ""},
        {"paste without a selection", paste, none, "XY", false, "abcde", none, "XY"},
        {"paste in a read-only text", paste, caret, "XY", true, "abcde", caret, "XY"},
        {"select all", selectAll, caret, std::nullopt, false, "abcde", {0, 5}, std::nullopt},
        {"select all in a read-only text",
         selectAll,
         caret,
         std::nullopt,
         true,
         "abcde",
         {0, 5},
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so no clipboard text, overlay or logged state carries
        // over between cases.
        Fixture f({QStringLiteral("abcde"), c.selection}, c.clipboardBefore, c.readOnly);
        c.operation(f.clipboard, SelectionChangedCause::keyboard);
        EXPECT_EQ(f.host.value.text, c.text);
        EXPECT_EQ(f.host.value.selection, c.selectionAfter);
        EXPECT_EQ(f.clipboardText, c.clipboardAfter);
    }
}

TEST(EditableTextClipboardTest, ACutIsAnEditOfItsOwnNotADeletion)
{
    Fixture f({QStringLiteral("abcde"), {1, 4}});
    f.clipboard.cutSelection(SelectionChangedCause::keyboard);
    // The cut's replacement is logged exactly once, with EditKind::other.
    EXPECT_EQ(f.host.kinds, std::vector<EditKind>{EditKind::other});
}

// A toolbar button closes the toolbar and shows the caret; the keyboard leaves both alone.
TEST(EditableTextClipboardTest, ToolbarButtonsCloseTheToolbarAndRevealTheCaret)
{
    // With {1, 4} selected, copy reveals the extent 4, cut leaves a caret at 1, pasting "XY"
    // leaves one at 3, and select all ends at 5.
    const struct {
        const char *name;
        Operation operation;
        bool handlesAfter; // copy closes only the toolbar
        std::vector<int> revealed;
    } cases[] = {
        {"copy", copy, true, {4}},
        {"cut", cut, false, {1}},
        {"paste", paste, false, {3}},
        {"select all", selectAll, false, {5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const SelectionChangedCause cause :
             {SelectionChangedCause::keyboard, SelectionChangedCause::toolbar}) {
            const bool fromToolbar = cause == SelectionChangedCause::toolbar;
            Fixture f({QStringLiteral("abcde"), {1, 4}}, QStringLiteral("XY"));
            // The overlay must exist before showToolbar, which returns true here because the
            // toolbar was hidden.
            f.host.ensureSelectionOverlay();
            EXPECT_TRUE(f.clipboard.showToolbar());
            c.operation(f.clipboard, cause);
            QCoreApplication::processEvents(); // a changed text is revealed after its layout
            EXPECT_EQ(f.host.overlay->toolbar, !fromToolbar);
            // Keyboard operations leave the handles as they were; from the toolbar, only copy
            // keeps them.
            EXPECT_EQ(f.host.overlay->handles, !fromToolbar || c.handlesAfter);
            EXPECT_EQ(f.host.revealed, fromToolbar ? c.revealed : std::vector<int>{});
        }
    }
}

TEST(EditableTextClipboardTest, TheToolbarShowsOnlyWithAnOverlayAndToggles)
{
    Fixture f({QStringLiteral("abc"), TextSelection::collapsed(1)});
    EXPECT_FALSE(f.clipboard.showToolbar()) << "no overlay yet";
    EXPECT_FALSE(f.clipboard.hideToolbarIfVisible());

    // With no overlay yet, toggling creates one and shows its toolbar.
    f.clipboard.toggleToolbar(QPointF(3, 4));
    ASSERT_TRUE(f.host.overlay) << "toggling creates the overlay";
    EXPECT_TRUE(f.host.overlay->toolbar);
    EXPECT_FALSE(f.clipboard.showToolbar()) << "already shown";

    EXPECT_TRUE(f.clipboard.hideToolbarIfVisible());
    EXPECT_FALSE(f.host.overlay->toolbar);
    EXPECT_TRUE(f.host.overlay->handles) << "only the toolbar closes";
    EXPECT_FALSE(f.clipboard.hideToolbarIfVisible());

    // The first toggle shows the toolbar again; the second turns it off through a full hide.
    f.clipboard.toggleToolbar();
    f.clipboard.toggleToolbar();
    EXPECT_FALSE(f.host.overlay->toolbar);
    EXPECT_FALSE(f.host.overlay->handles) << "toggling off hides the handles too";
}

} // namespace
} // namespace quilvane
