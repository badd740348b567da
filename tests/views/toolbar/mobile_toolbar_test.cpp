/*
 * Tests the compact toolbar that the home screen shows in a narrow window. They check that its
 * single menu lists every command in a fixed order with dividers, and that labels and tooltips
 * follow theme and mode. They also check that its buttons undo, save, find and switch the mode,
 * that find and replace move the focus to the keyword field, and that the font sheet lists rows by
 * the document's encoding and stores the choice. ToolbarFixture starts the app, shrinks the window
 * and gives the focus to the editor; choose then triggers menu items by their data key. Results
 * are read back through the providers and through the fakes that record dialogs and launched
 * addresses.
 */
#include "views/toolbar/mobile_toolbar.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "views/app_test_fakes.h"
#include "views/font_picker_sheet.h"
#include "views/search_panel.h"
#include "views/snack_bar.h"
#include "views/toolbar/desktop_menu_bar.h"
#include "views/vertical_editor.h"
#include "views/web_addresses.h"
#include "views/zoom_buttons.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// The menu as "key|label" lines; a divider is "-".
QStringList describe(const QMenu &menu)
{
    QStringList lines;
    // Each action becomes one line so a whole menu compares as one list: a divider has no key and
    // is written as "-", and any other action gives its data key and visible text joined by '|',
    // so a wrong key and a wrong label both make the comparison fail.
    for (const QAction *action : menu.actions())
        lines.append(action->isSeparator() ? QStringLiteral("-")
                                           : action->data().toString() + u'|' + action->text());
    return lines;
}

// A root in a narrow window whose compact toolbar is shown; the editor's field has the focus.
struct ToolbarFixture : AppFixture {
    ToolbarFixture()
    {
        // start() must run first, since every accessor below goes through app.
        start();
        // 400 pixels wide is the size at which the first test expects the mobile toolbar shown and
        // the desktop menu bar hidden.
        screen().resize(400, 600);
        screen().show();
        // Activating the window lets the editor's field take the keyboard focus that the find test
        // asserts before it does anything.
        screen().activateWindow();
        settle();
    }

    static void settle()
    {
        // Three passes, so that events posted while earlier ones were handled, such as follow-up
        // layout or focus changes, also run before a test checks anything.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    EditorProvider &editor() const { return app->editor(); }
    SettingsProvider &settings() const { return app->settings(); }
    SearchProvider &search() const { return app->search(); }
    HomeScreen &screen() const { return app->homeScreen(); }
    MobileToolbar &bar() const { return *screen().mobileToolbar(); }
    // Whether the document's field acts as focused: a pop-up takes its focus events (and the
    // input method) while Qt keeps it as the window's focus widget.
    bool editorHasFocus() const
    {
        // The field is found by its object name; if it is missing, the answer is false rather than
        // a crash.
        auto *field = screen().findChild<MongolEditableTextWidget *>("editableText");
        return field && field->state().hasFocus();
    }

    void choose(const QString &key) const
    {
        // Items are matched by their data key, not their label, so the same key still works after
        // a theme or mode toggle relabels the item.
        for (QAction *action : bar().menu()->actions()) {
            if (action->data().toString() == key) {
                // A fatal assertion here returns only from choose; a disabled item fails at this
                // point instead of being triggered.
                ASSERT_TRUE(action->isEnabled());
                action->trigger();
                // Settling after the trigger lets the slots finish posted work, such as opening a
                // sheet or panel, before the caller asserts.
                settle();
                return;
            }
        }
        // Reached only when no action carries the key.
        FAIL() << "no item " << key.toStdString();
    }

    QString snackText() const
    {
        const SnackBar &snack = *screen().snackBar();
        // A hidden snack bar counts as showing nothing, so text left in it from earlier is not
        // mistaken for a new message.
        return snack.isVisible() ? snack.text() : QString();
    }
};

TEST(MobileToolbarTest, OneMenuHoldsEveryCommandInOrderAndFollowsThemeAndMode)
{
    ToolbarFixture f;
    EXPECT_TRUE(f.bar().isVisible());
    EXPECT_FALSE(f.screen().desktopMenuBar()->isVisible());
    // The compact bar has a fixed height of 48.
    EXPECT_EQ(f.bar().height(), 48);
    EXPECT_EQ(f.bar().menuButton()->toolTip(), QStringLiteral("菜单"));
    EXPECT_EQ(f.bar().titleLabel()->text(), f.editor().displayTitle());
    // The full list, dividers included, so a moved, renamed, added or dropped item breaks this
    // check.
    EXPECT_EQ(describe(*f.bar().menu()), (QStringList{"new|新建",
                                                      "open|打开",
                                                      "save|保存",
                                                      "save_as|另存为",
                                                      "-",
                                                      "undo|撤销",
                                                      "redo|重做",
                                                      "-",
                                                      "find|查找",
                                                      "replace|替换",
                                                      "-",
                                                      "fonts|切换字体",
                                                      "to_unicode|蒙科立 → 标准Unicode",
                                                      "to_menksoft|标准Unicode → 蒙科立",
                                                      "-",
                                                      "menksoft_ime|蒙科立输入法官网",
                                                      "oyun_ime|奥云输入法官网",
                                                      "other_tools|其他工具",
                                                      "share|分享",
                                                      "print|打印…",
                                                      "export_pdf|导出 PDF…",
                                                      "export_picture|导出图片…",
                                                      "-",
                                                      "donate|感谢作者",
                                                      "about|关于 Quilvane",
                                                      "-",
                                                      "toggle_theme|深色模式",
                                                      "toggle_read|阅读模式"}));

    // Both toggles go through the menu, the same path a user takes.
    f.choose(QStringLiteral("toggle_theme"));
    f.choose(QStringLiteral("toggle_read"));
    const QStringList after = describe(*f.bar().menu());
    // mid(size - 2) keeps only the last two lines, the toggle items; their labels change to the
    // other choice.
    EXPECT_EQ(after.mid(after.size() - 2),
              (QStringList{"toggle_theme|浅色模式", "toggle_read|编辑模式"}));
    EXPECT_EQ(f.bar().modeButton()->toolTip(), QStringLiteral("编辑模式"));
    // Read mode hides the zoom buttons of the compact layout.
    EXPECT_FALSE(f.screen().zoomButtons()->isVisible());

    // The fake recorder holds every address launched; exactly one launch is expected.
    f.choose(QStringLiteral("other_tools"));
    EXPECT_EQ(f.urls.launched, QStringList{QString::fromLatin1(webAddresses::otherTools)});
}

TEST(MobileToolbarTest, ButtonsUndoSaveFindAndSwitchTheMode)
{
    ToolbarFixture f;
    // With no edit yet, undo is disabled; setting text makes it available.
    EXPECT_FALSE(f.bar().undoButton()->isEnabled());
    f.editor().controller().setText(QStringLiteral("ᠠ"));
    EXPECT_TRUE(f.bar().undoButton()->isEnabled());
    f.bar().undoButton()->click();
    // One undo takes the single edit back, leaving an empty document.
    EXPECT_TRUE(f.editor().text().isEmpty());

    // The button's save of an untitled document: the dialog opens, a cancel shows nothing.
    f.editor().controller().setText(QStringLiteral("ᠡ"));
    // The document is untitled, so saving opens the save dialog; the fake dialog counts the calls
    // and reports a cancel.
    f.bar().saveButton()->click();
    f.settle();
    EXPECT_EQ(f.dialogs.saveCalls, 1);
    EXPECT_EQ(f.snackText(), QString());
    // Nor does the menu's.
    f.choose(QStringLiteral("save"));
    f.choose(QStringLiteral("save_as"));
    // The button's save, then the menu's save and save-as, make three dialog calls in all.
    EXPECT_EQ(f.dialogs.saveCalls, 3);
    EXPECT_EQ(f.snackText(), QString());

    f.bar().findButton()->click();
    f.settle();
    EXPECT_TRUE(f.search().isVisible());
    // The find button opens search without the replace row.
    EXPECT_FALSE(f.search().showReplace());
    EXPECT_TRUE(f.screen().searchPanel()->isVisible());

    f.bar().modeButton()->click();
    // The mode button switches the settings into read mode.
    EXPECT_TRUE(f.settings().isReadMode());
}

TEST(MobileToolbarTest, FindAndReplaceFromTheMenuPutTheFocusIntoTheKeywordField)
{
    ToolbarFixture f;
    ASSERT_TRUE(f.editorHasFocus());
    // Both keys run from the same state: the search is hidden and the editor is refocused before
    // each one.
    for (const char *key : {"find", "replace"}) {
        f.search().hide();
        f.editor().requestFocus();
        f.settle();
        ASSERT_TRUE(f.editorHasFocus());
        f.choose(QString::fromLatin1(key));
        EXPECT_TRUE(f.search().isVisible());
        // The replace row shows only for the "replace" key.
        EXPECT_EQ(f.search().showReplace(), QByteArray(key) == "replace");
        // Leaving the document's field ends its input-method composition.
        EXPECT_FALSE(f.editorHasFocus()) << key;
        // The search panel's keyword field gets the focus that the document's field gave up.
        EXPECT_TRUE(f.screen().searchPanel()->keywordHasFocus()) << key;
    }
}

TEST(MobileToolbarTest, FontSheetWithAMenksoftDocumentShowsThreeRowsAndPicksAStandardFont)
{
    ToolbarFixture f;
    f.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
    // Converting to the Menksoft encoding changes which fonts the sheet offers.
    f.editor().convertToMenksoft();
    ASSERT_TRUE(f.editor().isMenksoftEncoding());

    f.choose(QStringLiteral("fonts"));
    FontPickerSheet *sheet = f.bar().fontPicker();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(f.editorHasFocus()); // the input method closed first
    // A Menksoft document gets three rows; a standard document gets two, as the end of this test
    // shows.
    ASSERT_EQ(sheet->rows().size(), 3);
    QStringList names;
    for (const QPushButton *row : sheet->rows())
        names.append(row->findChild<QLabel *>(QStringLiteral("name"))->text());
    // None of them is installed here: each says so, and the sheet names what draws the text.
    EXPECT_EQ(names, (QStringList{"OyunHaraTig（未安装）", "OyunAgulaTig（未安装）",
                                  "Menksoft Hara（未安装）"}));
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("drawn"))->text(),
              QStringLiteral("实际显示：Quilvane Menksoft"));
    // In a Menksoft document the checked row is the Menksoft font, not the active font.
    EXPECT_EQ(sheet->checkedFonts(), QStringList{EditorProvider::menksoftFont()});
    // Each name is written in its own font.
    EXPECT_EQ(sheet->rows().at(1)->findChild<QLabel *>(QStringLiteral("name"))->font().family(),
              QStringLiteral("OyunAgulaTig"));
    // The sheet lies along the bottom of the window.
    const QRect window(f.screen().mapToGlobal(QPoint(0, 0)), f.screen().size());
    // Bottom and width both equal the window's, so the sheet spans the full width of the window's
    // lower edge.
    EXPECT_EQ(sheet->geometry().bottom(), window.bottom());
    EXPECT_EQ(sheet->width(), window.width());
    // Pictures are saved only when the environment variable asks for them.
    if (qEnvironmentVariableIsSet("QUILVANE_SAVE_PICTURES"))
        sheet->grab().save(QStringLiteral("font_sheet_menksoft.png"));

    // A QPointer becomes null when the sheet is deleted, so the test can see that the click
    // destroyed it.
    const QPointer<FontPickerSheet> watched(sheet);
    sheet->rows().at(1)->click();
    f.settle();
    // processEvents alone does not run deleteLater requests here, so they are flushed before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()); // closed and gone
    // Row 1 is OyunAgulaTig, and clicking it makes that font the active one.
    EXPECT_EQ(f.editor().activeFont(), QStringLiteral("OyunAgulaTig"));
    // The editor keeps the Menksoft font until the text is back in standard code.
    const TextStyle style =
        VerticalEditor::editorTextStyle(f.editor(), f.settings(), f.screen().theme());
    // In a Menksoft document the style keeps the Menksoft font even though the active font
    // changed.
    EXPECT_EQ(style.fontFamily, EditorProvider::menksoftFont());
    f.editor().convertToUnicode();
    EXPECT_EQ(
        VerticalEditor::editorTextStyle(f.editor(), f.settings(), f.screen().theme()).fontFamily,
        QStringLiteral("OyunAgulaTig"));
    // The choice is stored.
    const QSettings stored(f.settingsPath(), QSettings::IniFormat);
    // The choice is written to the settings file under "font_family".
    EXPECT_EQ(stored.value(QStringLiteral("font_family")).toString(),
              QStringLiteral("OyunAgulaTig"));

    // A standard document: two rows, the active font checked.
    f.bar().showFontPicker();
    ASSERT_NE(f.bar().fontPicker(), nullptr);
    EXPECT_EQ(f.bar().fontPicker()->rows().size(), 2);
    EXPECT_EQ(f.bar().fontPicker()->checkedFonts(), QStringList{"OyunAgulaTig"});
    EXPECT_EQ(f.bar().fontPicker()->findChild<QLabel *>(QStringLiteral("drawn"))->text(),
              QStringLiteral("实际显示：Noto Sans Mongolian"));
    // The sheet is closed so it does not outlive the fixture.
    f.bar().fontPicker()->close();
}

} // namespace
} // namespace quilvane
