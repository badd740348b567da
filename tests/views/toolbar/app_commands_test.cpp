#include "views/toolbar/app_commands.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "vertical_text/editing/physical_keys.h"
#include "views/app_test_fakes.h"
#include "views/toolbar/desktop_menu_bar.h"
#include "views/toolbar/mobile_toolbar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace quilvane {
namespace {

QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings.append(message);
}

// A shown, active window whose document is "abc", with the fakes answering every dialog with
// cancel; modal dialogs Qt opens itself (printing) are closed as soon as they show.
struct CommandFixture : AppFixture {
    CommandFixture()
    {
        start();
        screen().resize(1000, 600);
        screen().show();
        screen().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen()));
        app->editor().controller().setText(QStringLiteral("abc"));
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        closer.start(20);
    }

    HomeScreen &screen() const { return app->homeScreen(); }
    AppCommands &commands() const { return screen().commands(); }

    QTimer closer;
};

// The X11 key code of the key a US keyboard has at `key`'s place, from the one table.
std::uint32_t xkbKeycodeOf(Qt::Key key)
{
    for (std::uint32_t code = 8; code < 256; ++code) {
        if (physicalLatinKey(NativeKeySource::xkbKeycode, code, 0) == key)
            return code;
    }
    return 0;
}

TEST(AppCommandsTest, EachCommandHasOneActionSharedByTheMenusAndEachShortcutOneOwner)
{
    CommandFixture f;
    // The bars show the table's own actions, not copies.
    const DesktopMenuBar &bar = *f.screen().desktopMenuBar();
    const MobileToolbar &toolbar = *f.screen().mobileToolbar();
    std::map<QString, QSet<QAction *>> byKey;
    for (const QMenu *menu :
         {bar.fileMenu(), bar.editMenu(), bar.viewMenu(), bar.helpMenu(), toolbar.menu()}) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && !action->data().toString().isEmpty())
                byKey[action->data().toString()].insert(action);
        }
    }
    for (const auto &[key, actions] : byKey) {
        SCOPED_TRACE(key.toStdString());
        if (key.startsWith(QLatin1String("recent:")) || key.startsWith(QLatin1String("font:")))
            continue;
        EXPECT_EQ(actions.size(), 1);
        EXPECT_EQ(*actions.begin(), f.commands().action(key));
    }
    // No key sequence belongs to two actions or shortcuts of the window.
    std::map<QString, int> owners;
    QSet<QAction *> windowActions;
    for (QAction *action : f.screen().findChildren<QAction *>())
        windowActions.insert(action);
    for (QAction *action : f.screen().actions())
        windowActions.insert(action);
    for (QAction *action : std::as_const(windowActions)) {
        for (const QKeySequence &keys : action->shortcuts())
            ++owners[keys.toString()];
    }
    for (const QShortcut *shortcut : f.screen().findChildren<QShortcut *>())
        ++owners[shortcut->key().toString()];
    for (const auto &[keys, count] : owners)
        EXPECT_EQ(count, 1) << keys.toStdString();
    // Menus show the shortcut in the platform's notation, never inside the text.
    for (QAction *action : f.commands().actions())
        EXPECT_FALSE(action->text().contains(u'\t')) << action->text().toStdString();
}

TEST(AppCommandsTest, EveryShortcutRunsItsCommandUnderALatinAndAMongolianLayout)
{
    CommandFixture f;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    int mongolianLetter = 0x1820;
    for (QAction *action : f.commands().actions()) {
        for (const QKeySequence &keys : action->shortcuts()) {
            const QKeyCombination combination = keys[0];
            SCOPED_TRACE(keys.toString().toStdString());
            int triggered = 0;
            const auto watch =
                QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
            // A dialog the last key opened may have left the window inactive. Nothing holds the
            // focus, so no field claims an editing key first.
            f.screen().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f.screen()));
            if (QWidget *focused = QApplication::focusWidget())
                focused->clearFocus();
            action->setEnabled(true);
            QTest::keyClick(f.screen().windowHandle(), combination.key(),
                            combination.keyboardModifiers());
            EXPECT_EQ(triggered, 1) << "us layout";

            const std::uint32_t code = xkbKeycodeOf(combination.key());
            if (code != 0 && !(combination.keyboardModifiers() & Qt::KeypadModifier)) {
                // The same key under a Mongolian layout: another key symbol, the same key code.
                action->setEnabled(true);
                const auto key = Qt::Key(mongolianLetter++);
                QKeyEvent press(QEvent::KeyPress, key, combination.keyboardModifiers(), code, 0, 0);
                QApplication::sendEvent(&f.screen(), &press);
                EXPECT_EQ(triggered, 2) << "Mongolian layout";
            }
            QObject::disconnect(watch);
        }
    }
    qInstallMessageHandler(previous);
    for (const QString &warning : std::as_const(warnings))
        EXPECT_FALSE(warning.contains(QLatin1String("Ambiguous"))) << warning.toStdString();
}

TEST(AppCommandsTest, RedoTakesCtrlYAndCtrl0ReturnsToTheDefaultSize)
{
    CommandFixture f;
    EditorProvider &editor = f.app->editor();
    f.screen().handleShortcut(QStringLiteral("undo"));
    ASSERT_TRUE(editor.text().isEmpty());
    QTest::keyClick(f.screen().windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), QStringLiteral("abc"));

    SettingsProvider &settings = f.app->settings();
    settings.setFontSize(30);
    QTest::keyClick(f.screen().windowHandle(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(settings.fontSize(), SettingsProvider::defaultFontSize);
}

} // namespace
} // namespace quilvane
