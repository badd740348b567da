/*
 * Drives the shown home screen with real mouse clicks and key presses to check where typed letters
 * land. The cases are clicks on controls that take no focus, clicks on the find panel's buttons,
 * menus closed with Escape, menu commands, and a dialog. ShownWindow builds on AppFixture: it
 * starts the app, shows and activates the window, and puts "abc" in the document with the caret at
 * the end and the focus. Each action ends with settle(), so deferred focus changes and layout
 * finish before the next check.
 */
#include "screens/home_screen.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/mongol_text_field.h"
#include "views/app_test_fakes.h"
#include "views/search_panel.h"
#include "views/status_bar.h"
#include "views/toolbar/desktop_menu_bar.h"
#include "views/toolbar/mobile_toolbar.h"
#include "views/vertical_editor.h"
#include "views/zoom_buttons.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// A shown, active window whose document holds "abc" with the caret at the end and the focus.
// Clicks and keys travel Qt's real path: mouse clicks on the real child widgets, key presses
// through the window (so they reach whatever holds the focus, after the shortcut map).
struct ShownWindow : AppFixture {
    // A width of 500 gives the compact layout with zoom buttons and the mobile toolbar.
    explicit ShownWindow(int width = 1000)
    {
        start();
        screen().resize(width, 600);
        screen().show();
        screen().activateWindow();
        // Keys are sent to the window handle, which only delivers them once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen()));
        editor().controller().setText(QStringLiteral("abc"));
        editor().controller().setSelection(TextSelection::collapsed(3));
        editable()->setFocus(Qt::MouseFocusReason);
        settle();
    }

    EditorProvider &editor() const { return app->editor(); }
    SearchProvider &search() const { return app->search(); }
    HomeScreen &screen() const { return app->homeScreen(); }
    MongolEditableTextWidget *editable() const { return screen().verticalEditor()->editableText(); }
    MongolEditableTextWidget &keywordEditable() const
    {
        return screen().searchPanel()->keywordField()->editable();
    }
    QString keyword() const { return screen().searchPanel()->keywordController().text(); }

    static void settle()
    {
        // Deferred focus hand-overs and layout run on the event loop.
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }

    void click(QWidget *widget, QPoint at = {}) const
    {
        // A failed ASSERT here returns from click only; the calling test goes on.
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        settle();
    }

    void typeLetter() const
    {
        // Sent to the window rather than a widget, so shortcuts get the key first and a plain
        // letter reaches the focus widget.
        QTest::keyClick(screen().windowHandle(), Qt::Key_X);
        settle();
    }

    void expectLetterReachesDocument() const
    {
        // Comparing sizes checks that exactly one letter arrived, and the focus must still be on
        // the document.
        const qsizetype before = editor().text().size();
        typeLetter();
        EXPECT_EQ(editor().text().size(), before + 1);
        EXPECT_EQ(QApplication::focusWidget(), editable());
    }

    // Opens the find panel with its keyword field focused, as Ctrl+F does.
    void openPanel() const
    {
        QTest::keyClick(screen().windowHandle(), Qt::Key_F, Qt::ControlModifier);
        settle();
    }

    // Opens `menu` with a click on its label and clicks the item named `key`.
    void chooseFromMenu(int label, QMenu *menu, const QString &key) const
    {
        // Labels are 0 for File, 1 for Edit, 2 for View and 3 for Help. The item is matched by its
        // action data or object name, then clicked at the centre of its geometry.
        click(screen().desktopMenuBar()->menuLabel(label));
        ASSERT_TRUE(menu->isVisible());
        for (QAction *action : menu->actions()) {
            if (action->data().toString() == key || action->objectName() == key) {
                click(menu, menu->actionGeometry(action).center());
                return;
            }
        }
        // Reached only when no action of the menu matches key.
        FAIL() << "no item " << key.toStdString();
    }
};

TEST(HomeScreenFocusTest, ClickingAControlThatTakesNoFocusLeavesItWithTheDocument)
{
    ShownWindow f;
    const DesktopMenuBar &bar = *f.screen().desktopMenuBar();
    const struct {
        const char *name;
        QWidget *widget;
    } cases[] = {
        {"undo", bar.undoButton()},   {"redo", bar.redoButton()},
        {"theme", bar.themeButton()}, {"status bar", f.screen().statusBar()},
        {"title", bar.titleLabel()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each control must leave the focus in the document, so the next letter lands there.
        f.click(c.widget);
        f.expectLetterReachesDocument();
    }
}

TEST(HomeScreenFocusTest, ShortcutsWorkAfterAClickOnTheBar)
{
    ShownWindow f;
    f.typeLetter();
    f.click(f.screen().desktopMenuBar()->redoButton());
    // After a click on redo, Ctrl+Z still reaches the undo shortcut and removes the typed letter,
    // giving "abc" again.
    QTest::keyClick(f.screen().windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    f.settle();
    EXPECT_EQ(f.editor().text(), QStringLiteral("abc"));
}

TEST(HomeScreenFocusTest, ClickingTheCompactLayoutsButtonsLeavesTheFocusWithTheDocument)
{
    ShownWindow f(500);
    const ZoomButtons &zoom = *f.screen().zoomButtons();
    const MobileToolbar &toolbar = *f.screen().mobileToolbar();
    // The casts give the initializer list one element type.
    for (QWidget *button :
         {static_cast<QWidget *>(zoom.zoomInButton()), static_cast<QWidget *>(zoom.zoomOutButton()),
          static_cast<QWidget *>(toolbar.undoButton())}) {
        SCOPED_TRACE(button->objectName().toStdString());
        f.click(button);
        f.expectLetterReachesDocument();
    }
}

TEST(HomeScreenFocusTest, ClickingThePanelsButtonsLeavesTheFocusInTheKeywordField)
{
    ShownWindow f;
    f.openPanel();
    ASSERT_EQ(QApplication::focusWidget(), &f.keywordEditable());
    const SearchPanel &panel = *f.screen().searchPanel();
    const struct {
        const char *name;
        QWidget *widget;
    } cases[] = {
        {"previous", panel.previousButton()}, {"next", panel.nextButton()},
        {"case", panel.caseToggle()},         {"replace toggle", panel.replaceToggle()},
        {"panel", f.screen().searchPanel()},  {"match info", panel.matchInfoLabel()},
    };
    QString expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The panel itself is clicked at (4,4) rather than at the centre, which is where QTest
        // clicks when given a null point.
        f.click(c.widget, c.widget == f.screen().searchPanel() ? QPoint(4, 4) : QPoint());
        f.typeLetter();
        expected += u'x';
        // Each click leaves the focus in the keyword field, so the letters build up there and the
        // document stays "abc".
        EXPECT_EQ(f.keyword(), expected);
        EXPECT_EQ(f.editor().text(), QStringLiteral("abc"));
    }
}

TEST(HomeScreenFocusTest, EnterStepsToTheNextMatchAfterAClickOnTheCaseToggle)
{
    ShownWindow f;
    f.editor().controller().setText(QStringLiteral("xa xb xc"));
    f.openPanel();
    // Typing "x" into the keyword finds three matches in "xa xb xc", with the first current.
    f.typeLetter();
    ASSERT_EQ(f.search().currentIndex(), 0);
    f.click(f.screen().searchPanel()->caseToggle());
    // Return must still step to the next match after the toggle took the click.
    QTest::keyClick(f.screen().windowHandle(), Qt::Key_Return);
    f.settle();
    EXPECT_EQ(f.search().currentIndex(), 1);
}

TEST(HomeScreenFocusTest, LettersTypedIntoTheDocumentStayThereWhileTheKeywordIsEmpty)
{
    ShownWindow f;
    f.openPanel();
    ASSERT_EQ(QApplication::focusWidget(), &f.keywordEditable());
    // Back to the document with a click on its text.
    f.click(f.editable(), QPoint(20, 20));
    ASSERT_EQ(QApplication::focusWidget(), f.editable());
    const qsizetype before = f.editor().text().size();
    for (int i = 0; i < 3; ++i)
        f.typeLetter();
    EXPECT_EQ(f.editor().text().size(), before + 3);
    EXPECT_EQ(f.editor().text().count(u'x'), 3);
    // Letters typed into the document never reach the empty keyword.
    EXPECT_TRUE(f.keyword().isEmpty());
    // A click on the keyword field takes the letters there again.
    f.click(&f.keywordEditable(), QPoint(10, 10));
    f.typeLetter();
    EXPECT_EQ(f.keyword(), QStringLiteral("x"));
}

TEST(HomeScreenFocusTest, AMenuClosedWithEscapeLeavesTheFocusWhereItWas)
{
    ShownWindow f;
    DesktopMenuBar &bar = *f.screen().desktopMenuBar();
    // Each menu is opened and closed with Escape, then a letter is typed. The count of x in the
    // document grows by one per menu.
    for (int label = 0; label < 4; ++label) {
        SCOPED_TRACE(label);
        f.click(bar.menuLabel(label));
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Escape);
        f.settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        f.typeLetter();
        EXPECT_EQ(f.editor().text().count(u'x'), label + 1);
    }
    // From the keyword field too.
    f.openPanel();
    // With the keyword field focused, Escape on the Edit menu returns the letters to that field.
    f.click(bar.menuLabel(1));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    f.settle();
    f.typeLetter();
    EXPECT_EQ(f.keyword(), QStringLiteral("x"));
}

TEST(HomeScreenFocusTest, AfterAMenuCommandTheLettersGoWhereTheUserWasTyping)
{
    const struct {
        const char *key;
        int label;
        bool fromKeyword;
    } cases[] = {
        {"undo", 1, false},         {"copy", 1, false},        {"to_menksoft", 1, false},
        {"to_unicode", 1, false},   {"zoom_in", 2, false},     {"zoom_out", 2, false},
        {"toggle_theme", 2, false}, {"save_as", 0, false},     {"new", 0, false},
        {"zoom_in", 2, true},       {"toggle_theme", 2, true}, {"to_menksoft", 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.fromKeyword ? " from the keyword field" : ""));
        ShownWindow f;
        f.prompt.answer = false; // discard, for "new"
        if (c.fromKeyword)
            f.openPanel();
        DesktopMenuBar &bar = *f.screen().desktopMenuBar();
        // The array is indexed by the same label numbers as chooseFromMenu.
        QMenu *menus[] = {bar.fileMenu(), bar.editMenu(), bar.viewMenu(), bar.helpMenu()};
        f.chooseFromMenu(c.label, menus[c.label], QString::fromLatin1(c.key));
        // The text is read after the command, since commands such as new or the conversions may
        // change it.
        const QString text = f.editor().text();
        f.typeLetter();
        // Typing resumes wherever the user last typed: the keyword field when the panel was open,
        // otherwise the document.
        if (c.fromKeyword) {
            EXPECT_EQ(f.keyword(), QStringLiteral("x"));
        } else {
            EXPECT_EQ(f.editor().text().size(), text.size() + 1);
            EXPECT_TRUE(f.editor().text().contains(u'x'));
        }
    }
}

TEST(HomeScreenFocusTest, FindAndReplaceFromTheMenuPutTheLettersIntoTheKeywordField)
{
    for (const char *key : {"find", "replace"}) {
        SCOPED_TRACE(key);
        ShownWindow f;
        DesktopMenuBar &bar = *f.screen().desktopMenuBar();
        // Both commands open the panel with the keyword field focused, so the letter goes there
        // and the document keeps "abc".
        f.chooseFromMenu(1, bar.editMenu(), QString::fromLatin1(key));
        f.typeLetter();
        EXPECT_EQ(f.keyword(), QStringLiteral("x"));
        EXPECT_EQ(f.editor().text(), QStringLiteral("abc"));
    }
}

TEST(HomeScreenFocusTest, AfterADialogTheLettersGoToTheDocument)
{
    ShownWindow f;
    DesktopMenuBar &bar = *f.screen().desktopMenuBar();
    // The dialog is closed with Escape as soon as it shows.
    QTimer closer;
    // The modal dialog runs its own event loop inside chooseFromMenu. This timer fires inside that
    // loop and sends Escape to whatever modal widget is active.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    closer.start(50);
    f.chooseFromMenu(3, bar.helpMenu(), QStringLiteral("about"));
    // The timer stops once the dialog has closed and chooseFromMenu has returned.
    closer.stop();
    f.settle();
    f.typeLetter();
    // The letter lands at the end of the document, after "abc".
    EXPECT_EQ(f.editor().text(), QStringLiteral("abcx"));
}

} // namespace
} // namespace quilvane
