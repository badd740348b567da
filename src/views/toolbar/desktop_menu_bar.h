#pragma once

#include "theme/app_theme.h"
#include "views/command_context.h"
#include "views/elided_label.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace quilvane {

class AppCommands;

// The command area of a wide window: the menus 文件, 编辑, 视图 and 帮助, the document's title
// in the middle, and undo, redo, theme and read-mode buttons at the right. The menus and buttons
// show the actions of the command table (named by their action keys), with the shortcuts in the
// platform's notation; only the recent-file and font items are the bar's own. Listens to the
// editor and the settings and rebuilds what they change.
class DesktopMenuBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 44;

    explicit DesktopMenuBar(AppCommands &commands, QWidget *parent = nullptr);

    void setTheme(const ThemeData &theme);

    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *editMenu() const { return m_editMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }
    ElidedLabel *titleLabel() const { return m_title; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QToolButton *themeButton() const { return m_themeButton; }
    QToolButton *modeButton() const { return m_modeButton; }
    QPushButton *menuLabel(int index) const { return m_menuLabels.value(index); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void handleListItem(const QString &key);
    void rebuildFileMenu();
    void rebuildViewMenu();
    void refresh();
    QAction *addItem(QMenu *menu, const QString &key, const QString &symbol, const QString &label);
    QAction *addHeading(QMenu *menu, const QString &label);
    QPushButton *addMenuLabel(const QString &label, QMenu *menu);
    QToolButton *addButton(const QString &key, const QString &toolTip);

    AppCommands &m_commands;
    CommandContext m_context;
    ThemeData m_theme;
    QMenu *m_fileMenu;
    QMenu *m_editMenu;
    QMenu *m_viewMenu;
    QMenu *m_helpMenu;
    QList<QPushButton *> m_menuLabels;
    ElidedLabel *m_title;
    QToolButton *m_undo;
    QToolButton *m_redo;
    QToolButton *m_themeButton;
    QToolButton *m_modeButton;
    QStringList m_shownState; // what the icons and menus were last built from
};

} // namespace quilvane
