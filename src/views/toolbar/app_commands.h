#pragma once

#include "theme/app_theme.h"
#include "views/command_context.h"

#include <QList>
#include <QObject>

#include <functional>
#include <initializer_list>

class QAction;
class QKeySequence;
class QMenu;
class QWidget;

namespace quilvane {

class MongolEditableTextWidget;

// The one table of application commands: one QAction per command (text, icon, shortcuts,
// enabled and checked state, and what it runs), named by its action key ("new", "save_as",
// "zoom_in", ...: the action's object name and data). The menu bar, the compact toolbar's menu
// and the window's keyboard shortcuts all use these same actions. Owned by the home screen;
// texts and enabled states follow the editor and the settings.
class AppCommands : public QObject {
    Q_OBJECT

public:
    // `window` is where the shortcuts act and dialogs belong; `typingField` answers the text
    // field the clipboard and select-all commands act on (the focused one, else the
    // document's), or null.
    AppCommands(const CommandContext &context, QWidget *window,
                std::function<MongolEditableTextWidget *()> typingField);

    // The action of `key`; null for a key that names no command.
    QAction *action(const QString &key) const;
    const QList<QAction *> &actions() const { return m_actions; }
    // Adds the actions of `keys` to `menu` in order; a null key adds a divider.
    void addToMenu(QMenu *menu, std::initializer_list<const char *> keys) const;
    // The action one of whose shortcuts is `keys`; null when none is.
    QAction *actionForShortcut(const QKeySequence &keys) const;

    void setTheme(const ThemeData &theme);
    const ThemeData &theme() const { return m_theme; }
    const CommandContext &context() const { return m_context; }

    // Opens a recent file after the unsaved-changes question.
    void openRecent(const QString &path);

signals:
    // A print or export failed; the screen shows the message on the error colour.
    void errorMessage(const QString &text);
    // The compact layout's font sheet was asked for.
    void fontSheetRequested();

private:
    QAction *add(const QString &key, const QString &label, const QString &symbol,
                 const QList<QKeySequence> &shortcuts, std::function<void()> run);
    void addFileCommands();
    void addEditCommands();
    void addViewCommands();
    void addHelpCommands();
    void refresh();
    void drawIcons();

    CommandContext m_context;
    QWidget *m_window;
    std::function<MongolEditableTextWidget *()> m_typingField;
    ThemeData m_theme;
    QList<QAction *> m_actions;
};

} // namespace quilvane
