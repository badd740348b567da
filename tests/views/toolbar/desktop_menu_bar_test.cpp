/*
 * Drives the desktop menu bar of a shown 1000×600 home screen through MenuFixture. describe turns
 * a menu into "key|label|shortcut" lines, item finds an entry by its data key, and choose triggers
 * it only when it exists and is enabled. Dialog, prompt and web-page requests go to the fixture's
 * fakes, which take scripted answers and count calls. closeNextDialog queues a zero-delay timer
 * before opening something, so the timer runs inside that dialog's own event loop, records its
 * object name and closes it.
 */
#include "views/toolbar/desktop_menu_bar.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "views/app_test_fakes.h"
#include "views/qr_image_widget.h"
#include "views/snack_bar.h"
#include "views/web_addresses.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace quilvane {
namespace {

// A menu as "key|label|shortcut" lines (the shortcut as the menu shows it); a divider is "-", a
// heading "heading|label".
QStringList describe(const QMenu &menu)
{
    QStringList lines;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            lines.append(QStringLiteral("-"));
            continue;
        }
        // Entries without a data key are the headings, such as the font-group titles in the view
        // menu.
        const QString key = action->data().toString();
        if (key.isEmpty())
            lines.append(QStringLiteral("heading|") + action->text());
        else
            lines.append(key + u'|' + action->text() + u'|'
                         + action->shortcut().toString(QKeySequence::NativeText));
    }
    return lines;
}

// Returns the first entry whose data equals key, or nullptr when no entry matches.
QAction *item(const QMenu &menu, const QString &key)
{
    for (QAction *action : menu.actions()) {
        if (action->data().toString() == key)
            return action;
    }
    return nullptr;
}

// A root in a wide window whose menu bar is shown.
struct MenuFixture : AppFixture {
    // start() comes first, because screen() and the other accessors reach through the app it
    // creates.
    MenuFixture()
    {
        start();
        screen().resize(1000, 600);
        screen().show();
    }

    EditorProvider &editor() const { return app->editor(); }
    SettingsProvider &settings() const { return app->settings(); }
    HomeScreen &screen() const { return app->homeScreen(); }
    DesktopMenuBar &bar() const { return *screen().desktopMenuBar(); }

    // Chooses an item the way a click on it does.
    void choose(QMenu *menu, const QString &key) const
    {
        // An ASSERT that fails here returns only from choose. The calling test then goes on, but
        // the failure is still reported.
        QAction *action = item(*menu, key);
        ASSERT_NE(action, nullptr) << key.toStdString();
        ASSERT_TRUE(action->isEnabled()) << key.toStdString();
        action->trigger();
    }

    QString snackText() const
    {
        const SnackBar &snack = *screen().snackBar();
        // A hidden snack bar reads as an empty string, so tests can expect "" when nothing was
        // shown.
        return snack.isVisible() ? snack.text() : QString();
    }
};

// A popup takes precedence over a modal dialog when both are active.
QWidget *shownDialog()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeModalWidget();
}

// Closes the next dialog once it is shown, and tells which one it was.
QString closeNextDialog(const std::function<void()> &open)
{
    QString seen;
    // The timer fires once open() enters the dialog's event loop. If no popup or modal widget is
    // active at that moment, seen stays empty.
    QTimer::singleShot(0, [&seen] {
        if (QWidget *dialog = shownDialog()) {
            seen = dialog->objectName();
            dialog->close();
        }
    });
    open();
    return seen;
}

TEST(DesktopMenuBarTest, FileMenuListsItsItemsAndTheNewestFiveRecentFiles)
{
    MenuFixture f;
    // The file menu ends with a divider even when there are no recent files, so clearing the
    // recent files returns exactly to this list.
    const QStringList fixed{"new|新建|Ctrl+N",
                            "open|打开|Ctrl+O",
                            "-",
                            "save|保存|Ctrl+S",
                            "save_as|另存为|Ctrl+Shift+S",
                            "-",
                            "share|分享|",
                            "-",
                            "print|打印…|Ctrl+P",
                            "print_preview|打印预览…|",
                            "export_pdf|导出 PDF…|",
                            "export_picture|导出图片…|",
                            "-"};
    EXPECT_EQ(describe(*f.bar().fileMenu()), fixed);

    // Seven files are added, but only the newest five show, newest first. file1 and file2 drop
    // out.
    for (int i = 1; i <= 6; ++i)
        f.settings().addRecentFile(QStringLiteral("/docs/file%1.txt").arg(i));
    f.settings().addRecentFile(QStringLiteral("C:\\docs\\windows.txt"));
    QStringList expected = fixed;
    // The slash paths show only their file names, while the backslash path shows whole. Each
    // entry's key is "recent:" plus the full path.
    expected << "recent:C:\\docs\\windows.txt|C:\\docs\\windows.txt|"
             << "recent:/docs/file6.txt|file6.txt|"
             << "recent:/docs/file5.txt|file5.txt|"
             << "recent:/docs/file4.txt|file4.txt|"
             << "recent:/docs/file3.txt|file3.txt|"
             << "-"
             << "clear_recent|清除最近文件|";
    EXPECT_EQ(describe(*f.bar().fileMenu()), expected);

    f.choose(f.bar().fileMenu(), QStringLiteral("clear_recent"));
    EXPECT_TRUE(f.settings().recentFiles().isEmpty());
    EXPECT_EQ(describe(*f.bar().fileMenu()), fixed);
}

TEST(DesktopMenuBarTest, EditAndHelpMenusListTheirItems)
{
    MenuFixture f;
    EXPECT_EQ(
        describe(*f.bar().editMenu()),
        (QStringList{"undo|撤销|Ctrl+Z", "redo|重做|Ctrl+Shift+Z", "-", "cut|剪切|Ctrl+X",
                     "copy|复制|Ctrl+C", "paste|粘贴|Ctrl+V", "select_all|全选|Ctrl+A", "-",
                     "find|查找|Ctrl+F", "replace|替换|Ctrl+H", "-",
                     "to_unicode|蒙科立 → 标准Unicode|", "to_menksoft|标准Unicode → 蒙科立|"}));
    EXPECT_EQ(describe(*f.bar().helpMenu()),
              (QStringList{"donate|感谢作者|", "-", "menksoft_ime|蒙科立输入法官网|",
                           "oyun_ime|奥云输入法官网|", "other_tools|其他工具|", "-",
                           "about|关于 Quilvane|"}));
    // Nothing to undo or redo yet.
    EXPECT_FALSE(item(*f.bar().editMenu(), QStringLiteral("undo"))->isEnabled());
    // Both undo and redo start disabled. A single setText is enough to enable undo.
    EXPECT_FALSE(item(*f.bar().editMenu(), QStringLiteral("redo"))->isEnabled());
    f.editor().controller().setText(QStringLiteral("a"));
    EXPECT_TRUE(item(*f.bar().editMenu(), QStringLiteral("undo"))->isEnabled());
}

TEST(DesktopMenuBarTest, ViewMenuMarksTheCurrentFontAndEnablesOnlyFontsOfTheTextsCode)
{
    MenuFixture f;
    // None of the requested families is installed here; the bundled font draws the text.
    for (const char *family : {"OyunHaraTig", "OyunAgulaTig", "MenksoftHara"}) {
        // The expected labels assume none of these families is installed, so the test skips on
        // machines that have any of them.
        if (QFontDatabase::hasFamily(family))
            GTEST_SKIP() << family << " is installed on this machine";
    }
    // Uninstalled fonts keep their entries with a marker appended. A further heading names the
    // family that actually draws the text.
    const QStringList top{"zoom_in|放大|Ctrl+=",
                          "zoom_out|缩小|Ctrl+-",
                          "zoom_reset|默认大小|Ctrl+0",
                          "-",
                          "heading|── 标准编码字体 ──",
                          "font:OyunHaraTig|OyunHaraTig（未安装）|",
                          "font:OyunAgulaTig|OyunAgulaTig（未安装）|",
                          "heading|── 蒙科立编码字体 ──",
                          "font:MenksoftHara|MenksoftHara（未安装）|",
                          "heading|实际显示：Noto Sans Mongolian",
                          "-"};
    EXPECT_EQ(describe(*f.bar().viewMenu()),
              top + (QStringList{"toggle_theme|深色模式|", "toggle_read|阅读模式|"}));

    struct State {
        bool enabled;
        bool checked;
    };
    // Reads the enabled and checked state of the three font entries, in the order listed.
    const auto fonts = [&f] {
        std::vector<State> states;
        for (const char *name : {"font:OyunHaraTig", "font:OyunAgulaTig", "font:MenksoftHara"}) {
            const QAction *action = item(*f.bar().viewMenu(), QString::fromLatin1(name));
            states.push_back({action->isEnabled(), action->isChecked()});
        }
        return states;
    };
    const auto expectFonts = [&](std::initializer_list<State> expected) {
        const std::vector<State> shown = fonts();
        size_t i = 0;
        for (const State &state : expected) {
            EXPECT_EQ(shown[i].enabled, state.enabled) << i;
            EXPECT_EQ(shown[i].checked, state.checked) << i;
            ++i;
        }
    };
    // With standard code, both standard fonts are enabled and the first is current, while the
    // Menksoft font is disabled.
    expectFonts({{true, true}, {true, false}, {false, false}});
    const auto textColor = [&f](const char *name) {
        return item(*f.bar().viewMenu(), QString::fromLatin1(name))
            ->property("quilvaneTextColor")
            .value<QColor>();
    };
    // Not installed: faint, the current one too (it is bold).
    for (const char *name : {"font:OyunHaraTig", "font:OyunAgulaTig", "font:MenksoftHara"})
        EXPECT_NEAR(textColor(name).alphaF(), 0.25, 0.01) << name;
    // The current font is shown in bold, so faintness alone marks it as uninstalled.
    EXPECT_TRUE(item(*f.bar().viewMenu(), "font:OyunHaraTig")->font().bold());

    f.choose(f.bar().viewMenu(), QStringLiteral("font:OyunAgulaTig"));
    EXPECT_EQ(f.editor().activeFont(), QStringLiteral("OyunAgulaTig"));
    expectFonts({{true, false}, {true, true}, {false, false}});

    f.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    f.editor().convertToMenksoft();
    ASSERT_TRUE(f.editor().isMenksoftEncoding());
    // After conversion, only the Menksoft font is enabled and checked, and the heading names
    // another drawing family.
    expectFonts({{false, false}, {false, false}, {true, true}});
    EXPECT_TRUE(describe(*f.bar().viewMenu()).contains("heading|实际显示：Quilvane Menksoft"));

    f.choose(f.bar().viewMenu(), QStringLiteral("toggle_theme"));
    f.choose(f.bar().viewMenu(), QStringLiteral("toggle_read"));
    EXPECT_EQ(f.settings().themeMode(), ThemeMode::dark);
    EXPECT_TRUE(f.settings().isReadMode());
    // Only the two toggle labels change. Each now names the other mode.
    EXPECT_EQ(describe(*f.bar().viewMenu()).mid(top.size()),
              (QStringList{"toggle_theme|浅色模式|", "toggle_read|编辑模式|"}));
    EXPECT_EQ(f.bar().modeButton()->toolTip(), QStringLiteral("编辑模式"));

    f.choose(f.bar().viewMenu(), QStringLiteral("zoom_in"));
    EXPECT_EQ(f.settings().fontSize(), 24);
    f.choose(f.bar().viewMenu(), QStringLiteral("zoom_out"));
    f.choose(f.bar().viewMenu(), QStringLiteral("zoom_out"));
    // The font size goes from 24 down to 20 in two steps, so each zoom step is 2.
    EXPECT_EQ(f.settings().fontSize(), 20);
}

TEST(DesktopMenuBarTest, ButtonsFollowTheUndoStateTitleThemeAndMode)
{
    MenuFixture f;
    const QString path = f.writeFile(QStringLiteral("a.txt"), "abc");
    ASSERT_TRUE(f.editor().openFilePath(path));
    EXPECT_EQ(f.bar().titleLabel()->text(), QStringLiteral("a.txt"));
    EXPECT_FALSE(f.bar().undoButton()->isEnabled());
    EXPECT_FALSE(f.bar().redoButton()->isEnabled());

    f.editor().controller().setText(QStringLiteral("abcd"));
    // The title shows the file name, followed by " *" while there are unsaved changes.
    EXPECT_EQ(f.bar().titleLabel()->text(), QStringLiteral("a.txt *"));
    EXPECT_TRUE(f.bar().undoButton()->isEnabled());
    QTest::mouseClick(f.bar().undoButton(), Qt::LeftButton);
    EXPECT_EQ(f.editor().text(), QStringLiteral("abc"));
    EXPECT_TRUE(f.bar().redoButton()->isEnabled());
    QTest::mouseClick(f.bar().redoButton(), Qt::LeftButton);
    EXPECT_EQ(f.editor().text(), QStringLiteral("abcd"));

    EXPECT_EQ(f.bar().themeButton()->toolTip(), QStringLiteral("切换主题"));
    QTest::mouseClick(f.bar().themeButton(), Qt::LeftButton);
    EXPECT_EQ(f.settings().themeMode(), ThemeMode::dark);
    EXPECT_EQ(f.bar().modeButton()->toolTip(), QStringLiteral("阅读模式"));
    QTest::mouseClick(f.bar().modeButton(), Qt::LeftButton);
    EXPECT_TRUE(f.settings().isReadMode());
}

TEST(DesktopMenuBarTest, AMenuLabelOpensItsMenuBelowTheBar)
{
    MenuFixture f;
    QPushButton *label = f.bar().menuLabel(2);
    EXPECT_EQ(label->text(), QStringLiteral("视图"));
    EXPECT_EQ(label->toolTip(), QStringLiteral("视图"));
    QTest::mouseClick(label, Qt::LeftButton);
    QMenu *menu = f.bar().viewMenu();
    ASSERT_TRUE(menu->isVisible());
    // The menu opens at the label's left edge, barHeight below the bar's top, in global
    // coordinates.
    EXPECT_EQ(menu->pos(), f.bar().mapToGlobal(QPoint(label->x(), DesktopMenuBar::barHeight)));
    menu->close();
}

TEST(DesktopMenuBarTest, FailedSavesNameTheirCauseAndACancelledDialogShowsNothing)
{
    {
        MenuFixture f;
        f.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
        // An untitled document asks for a path on both save and save_as. Cancelling twice makes
        // two calls, shows no message and leaves the changes unsaved.
        f.dialogs.saveAnswers = {std::nullopt, std::nullopt};
        f.choose(f.bar().fileMenu(), QStringLiteral("save"));
        f.choose(f.bar().fileMenu(), QStringLiteral("save_as"));
        EXPECT_EQ(f.dialogs.saveCalls, 2);
        EXPECT_EQ(f.snackText(), QString()) << "a cancelled dialog is no failure";
        EXPECT_TRUE(f.editor().document().isModified);
    }
    {
        MenuFixture f;
        const QString path = f.writeFile(QStringLiteral("a.txt"), "abc");
        ASSERT_TRUE(f.editor().openFilePath(path));
        f.editor().controller().setText(QStringLiteral("abcd"));
        ASSERT_TRUE(QFile::remove(path));
        // The document already has a path, so save asks no question (saveCalls 0). The folder now
        // at that path makes the save fail with a message, and the changes stay unsaved.
        ASSERT_TRUE(QDir().mkdir(path)); // replaced by a folder since it was opened
        f.choose(f.bar().fileMenu(), QStringLiteral("save"));
        EXPECT_EQ(f.dialogs.saveCalls, 0);
        EXPECT_EQ(
            f.snackText(),
            QStringLiteral("ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ ᠪᠦᠲᠦᠭᠡᠳᠦᠢ (保存失败：不是普通文件（文件夹、管道或设备）)"));
        EXPECT_TRUE(f.editor().document().isModified);

        // The folder "gone" does not exist, so save_as fails and shows a message of its own.
        f.dialogs.saveAnswers = {f.dir.filePath(QStringLiteral("gone/b.txt"))};
        f.choose(f.bar().fileMenu(), QStringLiteral("save_as"));
        EXPECT_EQ(f.snackText(),
                  QStringLiteral("ᠥᠪᠡᠷ ᠪᠡᠷ ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ ᠪᠦᠲᠦᠭᠡᠳᠦᠢ (另存为失败：文件夹不存在)"));
    }

    // A save that succeeds shows nothing.
    MenuFixture f;
    const QString path = f.writeFile(QStringLiteral("a.txt"), "abc");
    ASSERT_TRUE(f.editor().openFilePath(path));
    f.editor().controller().setText(QStringLiteral("abcd"));
    f.choose(f.bar().fileMenu(), QStringLiteral("save"));
    EXPECT_FALSE(f.editor().document().isModified);
    EXPECT_TRUE(f.snackText().isEmpty());
}

TEST(DesktopMenuBarTest, NewOpenAndRecentGoAsTheUnsavedPromptAnswers)
{
    // The prompt's answer: nullopt cancels, false discards the changes, and true saves them before
    // going on.
    const struct {
        const char *name;
        std::optional<bool> answer;
        bool replaced;
    } answers[] = {
        {"cancel", std::nullopt, false},
        {"discard", false, true},
        {"save", true, true},
    };
    // Each of the nine combinations runs in a fresh fixture, so no state carries from one to the
    // next.
    for (const char *key : {"new", "open", "recent"}) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(key) + ", " + a.name);
            MenuFixture f;
            const QString path = f.writeFile(QStringLiteral("a.txt"), "abc");
            const QString other = f.writeFile(QStringLiteral("b.txt"), "second");
            ASSERT_TRUE(f.editor().openFilePath(path));
            f.editor().controller().setText(QStringLiteral("abcd"));
            f.settings().addRecentFile(other);
            f.prompt.answer = a.answer;
            f.dialogs.openAnswers = {other};
            const QString itemKey = QString::fromLatin1(key) == QLatin1String("recent")
                                        ? QStringLiteral("recent:") + other
                                        : QString::fromLatin1(key);
            f.choose(f.bar().fileMenu(), itemKey);

            EXPECT_EQ(f.prompt.calls, 1);
            // When the document is replaced, new leaves it empty, while open and recent load
            // b.txt, which holds "second".
            const QString replacement = QString::fromLatin1(key) == QLatin1String("new")
                                            ? QString()
                                            : QStringLiteral("second");
            EXPECT_EQ(f.editor().text(), a.replaced ? replacement : QStringLiteral("abcd"));
            QFile saved(path);
            saved.open(QIODevice::ReadOnly);
            // a.txt gains the edit only when the prompt answered save. Otherwise it keeps the text
            // it was written with.
            EXPECT_EQ(saved.readAll(), a.answer == true ? "abcd" : "abc");
            // The other file was already in the recent list, and it ends as the only entry.
            EXPECT_EQ(f.settings().recentFiles().size(), 1); // never a second entry
        }
    }
}

TEST(DesktopMenuBarTest, EditItemsReachTheEditorAndTheSearch)
{
    MenuFixture f;
    f.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    f.choose(f.bar().editMenu(), QStringLiteral("to_menksoft"));
    EXPECT_TRUE(f.editor().isMenksoftEncoding());
    f.choose(f.bar().editMenu(), QStringLiteral("to_unicode"));
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    f.choose(f.bar().editMenu(), QStringLiteral("undo"));
    // Undo steps back over the conversion to Unicode, so the text returns to Menksoft code. Redo
    // then reapplies that conversion.
    EXPECT_TRUE(f.editor().isMenksoftEncoding());
    f.choose(f.bar().editMenu(), QStringLiteral("redo"));
    EXPECT_FALSE(f.editor().isMenksoftEncoding());
    f.choose(f.bar().editMenu(), QStringLiteral("find"));
    EXPECT_TRUE(f.app->search().isVisible());
    // find opens the search without the replace field, while replace shows it.
    EXPECT_FALSE(f.app->search().showReplace());
    f.choose(f.bar().editMenu(), QStringLiteral("replace"));
    EXPECT_TRUE(f.app->search().showReplace());
}

TEST(DesktopMenuBarTest, HelpItemsOpenTheWebPagesAndTheDialogs)
{
    MenuFixture f;
    for (const char *key : {"menksoft_ime", "oyun_ime", "other_tools"})
        f.choose(f.bar().helpMenu(), QString::fromLatin1(key));
    // The fake records each launched address, in the order the items were chosen.
    EXPECT_EQ(f.urls.launched,
              (QStringList{webAddresses::menksoftInputMethod, webAddresses::oyunInputMethod,
                           webAddresses::otherTools}));

    EXPECT_EQ(closeNextDialog([&] { f.choose(f.bar().helpMenu(), QStringLiteral("about")); }),
              QStringLiteral("AboutDialog"));
    EXPECT_EQ(closeNextDialog([&] { f.choose(f.bar().helpMenu(), QStringLiteral("donate")); }),
              QStringLiteral("DonationDialog"));

    // A click outside the thank-you dialog closes it.
    bool closedByClick = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        // The point (-20, -20) lies outside the dialog, up and to the left of its corner.
        QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
        closedByClick = !dialog->isVisible();
        // If the click did not close it, the dialog is closed here, so that choose can return and
        // the test can report the failure.
        if (!closedByClick)
            dialog->close();
    });
    f.choose(f.bar().helpMenu(), QStringLiteral("donate"));
    EXPECT_TRUE(closedByClick);
}

} // namespace
} // namespace quilvane
