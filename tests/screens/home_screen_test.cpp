/*
 * Drives the main window end to end through a full test app: keys go through the window handle,
 * clicks go to real buttons, and drags and closes arrive as Qt events. Each test then checks the
 * editor text, the document flags, the file bytes on disk, the settings and which widgets show.
 * The fixture's prompt and dialog fakes get their scripted answers before the action, and their
 * call counters are read after it. Most tests build a fresh fixture for each case so no state
 * carries over. Several tests move the window width across the 600/601 pixel boundary where the
 * compact layout takes over.
 */
#include "screens/home_screen.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/mongol_text_field.h"
#include "views/app_test_fakes.h"
#include "views/search_panel.h"
#include "views/snack_bar.h"
#include "views/status_bar.h"
#include "views/toolbar/desktop_menu_bar.h"
#include "views/toolbar/mobile_toolbar.h"
#include "views/vertical_editor.h"
#include "views/zoom_buttons.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace quilvane {
namespace {

// Every binding in the shortcut table is listed once with Ctrl and once with Meta, so both
// modifiers are checked for the same action.
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers meta = Qt::MetaModifier;

// Reads the file straight from disk, so checks see what was really written rather than what the
// editor holds; if the file cannot be opened the result is an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A root whose document was opened from a.txt ("abc") and then edited to "abcd".
struct EditedDocument : AppFixture {
    // The order matters: the file is opened first so the document has a path, the edit then makes
    // it modified, and the window must be active before any press so the window's shortcuts
    // receive the keys.
    EditedDocument()
    {
        start();
        path = writeFile(QStringLiteral("a.txt"), "abc");
        other = writeFile(QStringLiteral("b.txt"), "second");
        EXPECT_TRUE(editor().openFilePath(path));
        editor().controller().setText(QStringLiteral("abcd"));
        screen().show();
        screen().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen()));
    }

    EditorProvider &editor() const { return app->editor(); }
    SettingsProvider &settings() const { return app->settings(); }
    SearchProvider &search() const { return app->search(); }
    HomeScreen &screen() const { return app->homeScreen(); }

    // Presses keys the way a user does: through the window, to the window's shortcuts and the
    // focused field (the editor's).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) const
    {
        // Sending to the QWindow rather than to a widget lets Qt's shortcut handling and the
        // focused field both see the key, as they would for a real keystroke.
        QTest::keyClick(screen().windowHandle(), key, modifiers);
    }

    // a.txt, holding "abc" on disk; the edit to "abcd" is never saved unless a case saves it.
    QString path;
    // b.txt, holding "second"; used as the open dialog's answer and as the dropped file.
    QString other;
};

TEST(HomeScreenTest, EveryShortcutRunsItsAction)
{
    using Check = std::function<void(const EditedDocument &)>;
    // Baseline for a key that must change nothing: text, modified flag, file bytes and a font size
    // of 22 all stay, and no prompt or dialog opens.
    const Check untouched = [](const EditedDocument &f) {
        EXPECT_EQ(f.editor().text(), QStringLiteral("abcd"));
        EXPECT_TRUE(f.editor().document().isModified);
        EXPECT_EQ(f.dialogs.saveCalls + f.dialogs.openCalls + f.prompt.calls, 0);
        EXPECT_EQ(fileBytes(f.path), "abc");
        EXPECT_FALSE(f.search().isVisible());
        EXPECT_EQ(f.settings().fontSize(), 22);
    };
    // The document is modified, so the prompt is asked once; since the cases answer "discard", the
    // editor is cleared and left without a path.
    const Check newDocument = [](const EditedDocument &f) {
        EXPECT_EQ(f.prompt.calls, 1);
        EXPECT_TRUE(f.editor().text().isEmpty());
        EXPECT_FALSE(f.editor().document().filePath.has_value());
    };
    // After the prompt, the open dialog answers b.txt, which replaces the text and becomes the
    // only recent file.
    const Check open = [](const EditedDocument &f) {
        EXPECT_EQ(f.prompt.calls, 1);
        EXPECT_EQ(f.editor().text(), QStringLiteral("second"));
        EXPECT_EQ(f.editor().document().filePath, f.other);
        EXPECT_EQ(f.settings().recentFiles(), QStringList{f.other});
    };
    // The document already has a path, so save writes "abcd" there with no dialog and clears the
    // modified flag.
    const Check save = [](const EditedDocument &f) {
        EXPECT_EQ(f.dialogs.saveCalls, 0);
        EXPECT_EQ(fileBytes(f.path), "abcd");
        EXPECT_FALSE(f.editor().document().isModified);
    };
    const Check saveAs = [](const EditedDocument &f) {
        EXPECT_EQ(f.dialogs.saveCalls, 1); // cancelled
        EXPECT_EQ(fileBytes(f.path), "abc");
        EXPECT_TRUE(f.editor().document().isModified);
    };
    // Find shows the search without its replace row, and the panel widget itself is no longer
    // hidden.
    const Check find = [](const EditedDocument &f) {
        EXPECT_TRUE(f.search().isVisible());
        EXPECT_FALSE(f.search().showReplace());
        EXPECT_FALSE(f.screen().searchPanel()->isHidden());
    };
    const Check replace = [](const EditedDocument &f) {
        EXPECT_TRUE(f.search().isVisible());
        EXPECT_TRUE(f.search().showReplace());
    };
    const Check typed = [](const EditedDocument &f) { // the field types it; no action runs
        EXPECT_EQ(f.editor().text(), QStringLiteral("abcds"));
        EXPECT_EQ(f.dialogs.saveCalls + f.dialogs.openCalls + f.prompt.calls, 0);
        EXPECT_EQ(fileBytes(f.path), "abc");
    };
    // One zoom step moves the size by 2 from the starting 22: up to 24, or down to 20.
    const Check zoomIn = [](const EditedDocument &f) { EXPECT_EQ(f.settings().fontSize(), 24); };
    const Check zoomOut = [](const EditedDocument &f) { EXPECT_EQ(f.settings().fontSize(), 20); };

    // Each check is held by reference to one of the lambdas above, which live for the whole test.
    const struct {
        const char *keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const Check &check;
    } cases[] = {
        {"Ctrl+N", Qt::Key_N, ctrl, newDocument},
        {"Meta+N", Qt::Key_N, meta, newDocument},
        {"Ctrl+O", Qt::Key_O, ctrl, open},
        {"Meta+O", Qt::Key_O, meta, open},
        {"Ctrl+S", Qt::Key_S, ctrl, save},
        {"Meta+S", Qt::Key_S, meta, save},
        {"Ctrl+Shift+S", Qt::Key_S, ctrl | Qt::ShiftModifier, saveAs},
        {"Meta+Shift+S", Qt::Key_S, meta | Qt::ShiftModifier, saveAs},
        {"Ctrl+F", Qt::Key_F, ctrl, find},
        {"Meta+F", Qt::Key_F, meta, find},
        {"Ctrl+H", Qt::Key_H, ctrl, replace},
        {"Meta+H", Qt::Key_H, meta, replace},
        {"Ctrl+=", Qt::Key_Equal, ctrl, zoomIn},
        {"Meta+=", Qt::Key_Equal, meta, zoomIn},
        {"Ctrl+-", Qt::Key_Minus, ctrl, zoomOut},
        {"Meta+-", Qt::Key_Minus, meta, zoomOut},
        {"Ctrl++", Qt::Key_Plus, ctrl | Qt::ShiftModifier, zoomIn},
        {"Ctrl+keypad +", Qt::Key_Plus, ctrl | Qt::KeypadModifier, zoomIn},
        {"Ctrl+keypad -", Qt::Key_Minus, ctrl | Qt::KeypadModifier, zoomOut},
        // Ctrl+Alt is no shortcut; it is how AltGr arrives on Windows, so its text is typed.
        {"Ctrl+Alt+S", Qt::Key_S, ctrl | Qt::AltModifier, typed},
        {"Ctrl+Shift+F", Qt::Key_F, ctrl | Qt::ShiftModifier, untouched},
        {"S", Qt::Key_S, Qt::NoModifier, typed},
    };
    // A new fixture per case keeps one shortcut's effects from reaching the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        EditedDocument f;
        // false answers "discard", so New and Open can go ahead without saving.
        f.prompt.answer = false; // discard
        f.dialogs.openAnswers = {f.other};
        f.press(c.key, c.modifiers);
        c.check(f);
    }
}

// Each case scripts the prompt and the save dialog, presses Ctrl+N on an untitled, modified
// document and checks whether the text was replaced and whether a file was written.
TEST(HomeScreenTest, NewOnAModifiedDocumentGoesAsTheUnsavedPromptAnswers)
{
    const struct {
        const char *name;
        std::optional<bool> answer;
        std::optional<QString> savePath; // the save dialog's answer for an untitled document
        bool replaced;
        bool written;
    } cases[] = {
        {"cancel", std::nullopt, std::nullopt, false, false},
        {"discard", false, std::nullopt, true, false},
        {"save, save dialog cancelled", true, std::nullopt, false, false},
        {"save to a chosen path", true, QStringLiteral("saved.txt"), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        QuilvaneApp &app = f.start();
        app.editor().controller().setText(QStringLiteral("unsaved"));
        f.prompt.answer = c.answer;
        // Built for every case; when no save path is given it is just the folder's path and is
        // never used.
        const QString target = f.dir.filePath(c.savePath.value_or(QString()));
        // nullopt as the scripted save answer stands for a cancelled save dialog.
        if (c.savePath)
            f.dialogs.saveAnswers = {target};
        else
            f.dialogs.saveAnswers = {std::nullopt};

        app.homeScreen().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.homeScreen()));
        QTest::keyClick(app.homeScreen().windowHandle(), Qt::Key_N, ctrl);

        EXPECT_EQ(f.prompt.calls, 1);
        // Only the "save" answer opens the save dialog: nullopt (cancel) and false (discard) both
        // fall back to false, giving 0 calls.
        EXPECT_EQ(f.dialogs.saveCalls, c.answer.value_or(false) ? 1 : 0);
        EXPECT_EQ(app.editor().text(), c.replaced ? QString() : QStringLiteral("unsaved"));
        EXPECT_EQ(app.editor().document().isModified, !c.replaced);
        // Even after saving to a chosen path the new empty document has no path, so all four cases
        // end untitled.
        EXPECT_FALSE(app.editor().document().filePath.has_value());
        // For the cases with nothing written this compares an empty array with "", which always
        // holds; only the written case reads the chosen file and expects "unsaved".
        EXPECT_EQ(c.written ? fileBytes(target) : QByteArray(), c.written ? "unsaved" : "");
    }
}

// Cancelling at either step must leave text, path, modified flag and recent files exactly as they
// were.
TEST(HomeScreenTest, OpenStopsWithoutChangeWhenThePromptOrTheFileDialogIsCancelled)
{
    const struct {
        const char *name;
        std::optional<bool> promptAnswer;
        int fileDialogCalls;
    } cases[] = {
        {"prompt cancelled", std::nullopt, 0},
        {"file dialog cancelled", false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditedDocument f;
        // Seeds the recent files so the test can see that a cancelled open adds nothing.
        f.settings().addRecentFile(f.path);
        f.prompt.answer = c.promptAnswer;
        // The open dialog, if it is reached, is cancelled.
        f.dialogs.openAnswers = {std::nullopt};
        f.press(Qt::Key_O, ctrl);
        EXPECT_EQ(f.dialogs.openCalls, c.fileDialogCalls);
        EXPECT_EQ(f.editor().text(), QStringLiteral("abcd"));
        EXPECT_EQ(f.editor().document().filePath, f.path);
        EXPECT_TRUE(f.editor().document().isModified);
        EXPECT_EQ(f.settings().recentFiles(), QStringList{f.path});
    }
}

// 600 pixels and below is compact: the mobile toolbar and zoom buttons replace the menu bar, while
// the editor and status bar stay in both layouts. The widths go back and forth so the switch is
// checked in both directions.
TEST(HomeScreenTest, CommandAreaAndZoomButtonsSwitchAcross600Pixels)
{
    AppFixture f;
    HomeScreen &screen = f.start().homeScreen();
    screen.show();
    const struct {
        int width;
        bool compact;
    } cases[] = {{601, false}, {600, true}, {320, true}, {1400, false}, {600, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        screen.resize(c.width, 500);
        EXPECT_EQ(screen.isCompact(), c.compact);
        EXPECT_EQ(screen.desktopMenuBar()->isVisible(), !c.compact);
        EXPECT_EQ(screen.mobileToolbar()->isVisible(), c.compact);
        EXPECT_EQ(screen.zoomButtons()->isVisible(), c.compact);
        EXPECT_TRUE(screen.verticalEditor()->isVisible());
        EXPECT_TRUE(screen.statusBar()->isVisible());
    }
}

// At the compact width of 600, read mode hides only the zoom buttons; the toolbar stays, and a
// second toggle brings the buttons back.
TEST(HomeScreenTest, ReadModeHidesTheZoomButtonsOfTheCompactLayout)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    HomeScreen &screen = app.homeScreen();
    screen.show();
    screen.resize(600, 500);
    app.settings().toggleReadMode();
    EXPECT_FALSE(screen.zoomButtons()->isVisible());
    EXPECT_TRUE(screen.mobileToolbar()->isVisible());
    app.settings().toggleReadMode();
    EXPECT_TRUE(screen.zoomButtons()->isVisible());
}

// At 400 pixels the window is compact, so the zoom buttons show and can be clicked.
TEST(HomeScreenTest, ZoomButtonsZoomAndFloatAboveTheStatusBar)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    HomeScreen &screen = app.homeScreen();
    screen.show();
    screen.resize(400, 500);
    ZoomButtons &buttons = *screen.zoomButtons();

    // One click in gives 24; two clicks out from there give 20.
    QTest::mouseClick(buttons.zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(app.settings().fontSize(), 24);
    QTest::mouseClick(buttons.zoomOutButton(), Qt::LeftButton);
    QTest::mouseClick(buttons.zoomOutButton(), Qt::LeftButton);
    EXPECT_EQ(app.settings().fontSize(), 20);

    const QRect plus = buttons.zoomInButton()->geometry();
    const QRect minus = buttons.zoomOutButton()->geometry();
    // QRect::bottom() is top + height - 1, so the extra -1 turns the difference into the empty
    // gap: a plus button ending at y 39 and a minus button starting at 48 leave 8 pixels between
    // them.
    EXPECT_EQ(minus.top() - plus.bottom() - 1, 8);
    EXPECT_TRUE(screen.rect().contains(buttons.geometry()));
    EXPECT_LT(buttons.geometry().bottom(), screen.statusBar()->geometry().top());
}

// An element that takes every key itself, as a text field does with the keys it binds.
// A field that keeps every key for itself, as a text field keeps its editing keys.
class KeyEatingField : public QWidget {
public:
    // Strong focus lets setFocus give the field the keyboard, so the keys reach it first.
    explicit KeyEatingField(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    bool event(QEvent *event) override
    {
        // Accepting ShortcutOverride tells Qt the focused widget wants this key itself, so window
        // shortcuts do not fire for it.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    // Accepting the press stops it from going on to the parent editor.
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
};

// A key the focused element claims stays with it; once the editor's own field has focus again, the
// same Ctrl+H opens the search.
TEST(HomeScreenTest, KeysTheFocusedElementHandlesStayWithIt)
{
    EditedDocument f;
    auto *field = new KeyEatingField(f.screen().verticalEditor());
    field->show();
    field->setFocus();
    f.press(Qt::Key_H, ctrl);
    EXPECT_FALSE(f.search().isVisible());
    f.screen().verticalEditor()->editableText()->setFocus();
    f.press(Qt::Key_H, ctrl);
    EXPECT_TRUE(f.search().isVisible());
}

// What each answer of the unsaved-changes prompt does when the window is closed or a file is
// dropped on it.
TEST(HomeScreenTest, CloseAndDropAskAboutUnsavedChanges)
{
    // Each answer of the prompt is tried both for closing the window and for dropping b.txt on it.
    const struct {
        const char *name;
        std::optional<bool> answer;
        bool goesOn;  // the window closes / the dropped file opens
        bool written; // the edit reached the file
    } answers[] = {
        {"cancel", std::nullopt, false, false},
        {"discard", false, true, false},
        {"save", true, true, true},
    };
    for (const bool drop : {false, true}) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(drop ? "drop, " : "close, ") + a.name);
            EditedDocument f;
            f.screen().show();
            f.prompt.answer = a.answer;
            if (drop) {
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(f.other)});
                // The screen must accept the drag-enter for file URLs, or a real drag would never
                // deliver the drop.
                QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                                      Qt::NoModifier);
                QApplication::sendEvent(&f.screen(), &enter);
                EXPECT_TRUE(enter.isAccepted());
                QDropEvent dropEvent(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                                     Qt::NoModifier);
                QApplication::sendEvent(&f.screen(), &dropEvent);
                EXPECT_EQ(f.editor().text(),
                          a.goesOn ? QStringLiteral("second") : QStringLiteral("abcd"));
                EXPECT_EQ(f.settings().recentFiles(),
                          a.goesOn ? QStringList{f.other} : QStringList{});
            } else {
                // close() returns whether the window really closed, so it must match the answer's
                // goesOn.
                EXPECT_EQ(f.screen().close(), a.goesOn);
                EXPECT_EQ(f.screen().isVisible(), !a.goesOn);
            }
            EXPECT_EQ(f.prompt.calls, 1);
            // Only "save" writes the edit to a.txt, whether the prompt came from a close or from a
            // drop.
            EXPECT_EQ(fileBytes(f.path), a.written ? "abcd" : "abc");
        }
    }

    // Without changes nothing is asked, and a drop of something that is not a file is refused.
    AppFixture f;
    QuilvaneApp &app = f.start();
    app.homeScreen().show();
    QMimeData text;
    // Plain text carries no file URL, so the screen must not accept it.
    text.setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Qt events start out accepted, so the flag is cleared first; only an accept by the screen
    // could set it again.
    enter.ignore();
    QApplication::sendEvent(&app.homeScreen(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // With no edits the window closes at once and the prompt is never asked.
    EXPECT_TRUE(app.homeScreen().close());
    EXPECT_EQ(f.prompt.calls, 0);
}

// The document's file is replaced by a folder, so Ctrl+S fails; the cause must show in a snack bar
// above the status bar, drawn in the theme's error color.
TEST(HomeScreenTest, AFailedCtrlSShowsItsCauseAboveTheStatusBar)
{
    AppFixture f;
    ASSERT_TRUE(f.showAt(900, 600));
    QuilvaneApp &app = *f.app;
    HomeScreen &screen = app.homeScreen();
    const QString path = f.writeFile(QStringLiteral("a.txt"), "abc");
    ASSERT_TRUE(app.editor().openFilePath(path));
    app.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    ASSERT_TRUE(QFile::remove(path));
    // Creating a subfolder at the old file's path turns that path into a folder, so the save hits
    // something that is not a regular file.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside"))); // a folder took its place
    // Sends the keys to the focused widget as a real keystroke would, or to the screen if nothing
    // has focus.
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : &screen;
    QTest::keyClick(focused, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.dialogs.saveCalls, 0) << "no save dialog in the home folder";
    SnackBar &snack = *screen.snackBar();
    ASSERT_TRUE(snack.isVisible());
    // The expected text is a fixed lead followed by the cause in parentheses.
    EXPECT_EQ(
        snack.text(),
        QStringLiteral("ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ ᠪᠦᠲᠦᠭᠡᠳᠦᠢ (保存失败：不是普通文件（文件夹、管道或设备）)"));
    // The save failed, so the title still carries the unsaved mark.
    EXPECT_EQ(app.homeScreen().windowTitle(), QStringLiteral("a.txt * - Quilvane"));
    EXPECT_LT(snack.geometry().bottom(), screen.statusBar()->geometry().top());
    // A pixel two rows down in the middle of the bar shows the theme's error color.
    EXPECT_EQ(snack.grab().toImage().pixel(snack.width() / 2, 2),
              screen.theme().colorScheme.error.rgba());
}

} // namespace
} // namespace quilvane

namespace quilvane {
namespace {

// Crossing the compact boundary must keep the document, the caret, the search keyword and the
// current match, and it must reuse the same editor field rather than build a new one.
TEST(HomeScreenTest, SwitchingBetween600And601PixelsKeepsDocumentCaretAndSearch)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    HomeScreen &screen = app.homeScreen();
    screen.resize(601, 500);
    screen.show();
    screen.activateWindow();
    const QString text = QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ ᠮᠣᠩᠭᠣᠯ");
    app.editor().controller().setText(text);
    app.editor().controller().setSelection(TextSelection::collapsed(9));
    // Opens the search with its replace row directly, without going through a key press.
    screen.handleShortcut(QStringLiteral("replace"));
    QCoreApplication::processEvents();
    MongolEditableTextWidget &keyword = screen.searchPanel()->keywordField()->editable();
    // An input-method commit types the keyword into the panel's field the way an on-screen or IME
    // keyboard would.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    QApplication::sendEvent(&keyword, &commit);
    // Moves from the first match to the second, which is why the checks below expect "2 / 3" and
    // the zero-based current index 1.
    app.search().nextMatch();
    const MongolEditableTextWidget *field = screen.verticalEditor()->editableText();
    ASSERT_NE(field, nullptr);

    // 600 is compact and 601 is not, so this order crosses the boundary both ways.
    for (const int width : {600, 601, 600}) {
        screen.resize(width, 500);
        QCoreApplication::processEvents();
        const bool compact = width <= 600;
        EXPECT_EQ(screen.mobileToolbar()->isVisible(), compact) << width;
        EXPECT_EQ(screen.desktopMenuBar()->isVisible(), !compact) << width;
        EXPECT_EQ(screen.zoomButtons()->isVisible(), compact) << width;
        EXPECT_EQ(app.editor().text(), text) << width;
        EXPECT_EQ(app.editor().controller().selection(), TextSelection::collapsed(9)) << width;
        EXPECT_EQ(app.search().matchInfo(), QStringLiteral("2 / 3")) << width;
        EXPECT_TRUE(screen.searchPanel()->isVisible()) << width;
        EXPECT_EQ(screen.searchPanel()->keywordController().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
        EXPECT_EQ(app.editor().controller().matches().size(), 3) << width;
        EXPECT_EQ(app.editor().controller().currentMatchIndex(), 1) << width;
        // The same field shows the document throughout: nothing was rebuilt.
        EXPECT_EQ(screen.verticalEditor()->editableText(), field) << width;
    }
}

} // namespace
} // namespace quilvane

namespace quilvane {
namespace {

TEST(HomeScreenLayoutTest, ALongFileNameLeavesTheWindowFreeToBecomeCompact)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    // A 60-character name could force the window wider if the title kept its full width.
    const QString path = f.writeFile(QString(60, u'长') + QStringLiteral(".txt"), "abc");
    ASSERT_TRUE(app.editor().openFilePath(path));
    HomeScreen &screen = app.homeScreen();
    screen.show();
    // The size hint must stay small enough that the resize to 500 below is not blocked, so the
    // window can still turn compact.
    EXPECT_LE(screen.minimumSizeHint().width(), 400);
    screen.resize(500, 720);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.width(), 500);
    EXPECT_TRUE(screen.mobileToolbar()->isVisible());
    // The title is cut with an ellipsis; the whole name is its tooltip.
    EXPECT_TRUE(screen.mobileToolbar()->titleLabel()->text().contains(u'…'));
    EXPECT_TRUE(screen.mobileToolbar()->titleLabel()->toolTip().startsWith(u'长'));
}

TEST(HomeScreenLayoutTest, TheCompactMenuFitsA720PixelWindowAndTheZoomButtonsCoverNoText)
{
    AppFixture f;
    ASSERT_TRUE(f.showAt(500, 720));
    QuilvaneApp &app = *f.app;
    HomeScreen &screen = app.homeScreen();
    const int below = MobileToolbar::barHeight;
    // The compact menu must fit in the height left under the toolbar's bar.
    EXPECT_LE(screen.mobileToolbar()->menu()->sizeHint().height(), 720 - below);

    const ZoomButtons &zoom = *screen.zoomButtons();
    ASSERT_TRUE(zoom.isVisible());
    // Maps the editor's origin into the screen's coordinates so its rectangle can be compared with
    // the buttons' geometry.
    const QRect editor(screen.verticalEditor()->mapTo(&screen, QPoint(0, 0)),
                       screen.verticalEditor()->size());
    EXPECT_FALSE(editor.intersects(zoom.geometry()));
    // Without the buttons the editor takes the whole width again.
    app.settings().toggleReadMode();
    // Makes the layout apply the hidden buttons now, before the width is read.
    screen.layout()->activate();
    EXPECT_EQ(screen.verticalEditor()->width(), screen.width());
}

// The size of a closed window must come back when the app starts again.
TEST(HomeScreenLayoutTest, TheWindowComesBackWithItsLastSize)
{
    AppFixture f;
    {
        ASSERT_TRUE(f.showAt(700, 500));
        QuilvaneApp &app = *f.app;
        EXPECT_TRUE(app.homeScreen().close());
        // Destroys the first app before starting a second one, so the second can only get the size
        // from what the first stored.
        f.app.reset();
    }
    QuilvaneApp &again = f.start();
    EXPECT_EQ(again.homeScreen().size(), QSize(700, 500));
}

} // namespace
} // namespace quilvane
