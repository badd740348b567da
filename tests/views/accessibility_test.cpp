/*
 * Runs the whole app with Qt's accessibility layer on. It checks that every visible button in the
 * bars, the search panel, the status bar and the zoom buttons has a name at two widths, and that
 * menu items report their name and shortcut apart. It also checks that the editor's text interface
 * gives columns as lines and -1 for points off the text, and that read mode exposes its text
 * read-only. AccessibleWindow starts the app, shows and activates the home screen, then turns
 * accessibility on, and turns it off again when destroyed.
 */
#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/mongol_rich_text.h"
#include "views/app_test_fakes.h"
#include "views/search_panel.h"
#include "views/status_bar.h"
#include "views/toolbar/desktop_menu_bar.h"
#include "views/toolbar/mobile_toolbar.h"
#include "views/vertical_editor.h"
#include "views/zoom_buttons.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// A shown window with the accessibility bridge on, as under a screen reader.
struct AccessibleWindow : AppFixture {
    // The window is resized, shown and awaited as active before accessibility is switched on. A
    // failed wait is reported but does not end the test.
    explicit AccessibleWindow(int width = 1000)
    {
        start();
        screen().resize(width, 600);
        screen().show();
        screen().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen()));
        QAccessible::setActive(true);
    }
    // Switching the bridge off again keeps accessibility from carrying over into the next test in
    // the same process.
    ~AccessibleWindow() { QAccessible::setActive(false); }

    HomeScreen &screen() const { return app->homeScreen(); }
    MongolEditableTextWidget *editable() const { return screen().verticalEditor()->editableText(); }
    QAccessibleTextInterface *textInterface() const
    {
        return QAccessible::queryAccessibleInterface(editable())->textInterface();
    }
};

QString accessibleName(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(QAccessible::Name) : QString();
}

TEST(AccessibilityTest, EveryControlOfTheBarsThePanelAndTheStatusBarHasAName)
{
    // Each width gets a fresh window. Areas hidden at one width are skipped by the visibility
    // check below and may be covered at the other width.
    for (const int width : {1000, 500}) {
        SCOPED_TRACE(width);
        AccessibleWindow f(width);
        // The search panel is opened with replace, and events are processed so it is visible
        // before the buttons are collected.
        f.app->search().showWithReplace();
        QCoreApplication::processEvents();
        for (QWidget *area : {static_cast<QWidget *>(f.screen().desktopMenuBar()),
                              static_cast<QWidget *>(f.screen().mobileToolbar()),
                              static_cast<QWidget *>(f.screen().searchPanel()),
                              static_cast<QWidget *>(f.screen().statusBar()),
                              static_cast<QWidget *>(f.screen().zoomButtons())}) {
            if (!area->isVisible())
                continue;
            for (QAbstractButton *button : area->findChildren<QAbstractButton *>()) {
                if (button->isVisible()) {
                    EXPECT_FALSE(accessibleName(button).isEmpty())
                        << button->objectName().toStdString();
                }
            }
        }
    }
}

TEST(AccessibilityTest, MenuItemsAreNamedWithoutTheirShortcutWhichIsTheirAccelerator)
{
    AccessibleWindow f;
    QMenu *edit = f.screen().desktopMenuBar()->editMenu();
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(menu, nullptr);
    // The first child of the edit menu is undo. Its name is the label alone, and the platform's
    // native text of the standard undo shortcut comes back separately as the accelerator.
    QAccessibleInterface *undo = menu->child(0);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(QAccessible::Name), QStringLiteral("撤销"));
    EXPECT_EQ(undo->text(QAccessible::Accelerator),
              QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
}

TEST(AccessibilityTest, LinesAreColumnsAndAPointOffTheTextIsOnNoCharacter)
{
    AccessibleWindow f;
    // One paragraph long enough to wrap into several columns.
    QStringList words;
    // Sixty copies of the word joined by spaces form one paragraph. The short wait lets it be laid
    // out before the interface is queried.
    for (int i = 0; i < 60; ++i)
        words.append(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    const QString paragraph = words.join(u' ');
    f.app->editor().controller().setText(paragraph);
    QTest::qWait(20);
    QAccessibleTextInterface *text = f.textInterface();
    ASSERT_NE(text, nullptr);
    int start = -1;
    int end = -1;
    // The first line starts at 0, ends before the paragraph's end and matches that prefix. The
    // next line, found from offset 0, starts where this one ended.
    const QString first = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_GT(end, 0);
    EXPECT_LT(end, paragraph.size()); // a column, not the whole paragraph
    EXPECT_EQ(first, paragraph.left(end));
    int nextStart = -1;
    int nextEnd = -1;
    text->textAfterOffset(0, QAccessible::LineBoundary, &nextStart, &nextEnd);
    EXPECT_EQ(nextStart, end);

    // Far right of the last column, and outside the field: no character.
    MongolEditableTextWidget *field = f.editable();
    // Two pixels from the field's right edge lies past the last column, and (-50, -50) lies
    // outside the field, so both give -1. The centre of character 3's rectangle maps back to 3.
    EXPECT_EQ(text->offsetAtPoint(field->mapToGlobal(QPoint(field->width() - 2, 10))), -1);
    EXPECT_EQ(text->offsetAtPoint(field->mapToGlobal(QPoint(-50, -50))), -1);
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(3).center()), 3);
}

} // namespace
} // namespace quilvane

namespace quilvane {
namespace {

TEST(AccessibilityReadModeTest, ReadModeExposesItsTextToScreenReaders)
{
    AccessibleWindow f;
    // "ab\ncd" has five characters, and characters 3 to 5 are "cd". In read mode the text view
    // reports a name, a read-only state and the whole text as its value, and gives -1 for a point
    // outside it.
    f.app->editor().controller().setText(QStringLiteral("ab\ncd"));
    f.app->settings().toggleReadMode();
    QCoreApplication::processEvents();
    QWidget *view = f.screen().verticalEditor()->textView();
    ASSERT_NE(view, nullptr);
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(interface, nullptr);
    EXPECT_FALSE(interface->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(interface->state().readOnly);
    QAccessibleTextInterface *text = interface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->text(3, 5), QStringLiteral("cd"));
    EXPECT_EQ(interface->text(QAccessible::Value), QStringLiteral("ab\ncd"));
    EXPECT_EQ(text->offsetAtPoint(view->mapToGlobal(QPoint(-40, -40))), -1);
}

} // namespace
} // namespace quilvane
